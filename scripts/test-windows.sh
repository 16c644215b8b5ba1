#!/usr/bin/env bash
# Cross-builds the digest core, the window's behaviour, the command-line reader, the probe
# file-md5.exe (with the program's resources) and their GoogleTest suites for 64-bit Windows
# with mingw-w64 into build-windows/, and runs the suites with ctest under wine. Installs what is missing first.
# Extra arguments go to ctest (-LE slow leaves out the file over 4 GiB, say).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --windows

build=build-windows
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DEMPREINTE_WINDOW=OFF -DEMPREINTE_WERROR=ON \
  "${launcher[@]}" >/dev/null

# wine's own folder inside the build, quiet, with no display and no installer of Mono or Gecko
# asked for; its server is stopped at the end whatever happens.
export WINEPREFIX="$PWD/$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# wine makes and opens files whose names are outside ASCII only in a UTF-8 locale: one is set
# here, whatever the caller's (often none at all).
export LC_ALL=C.UTF-8
unset LANGUAGE
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2>/dev/null || true' EXIT
# A new prefix is made once, before the tests, each of which would otherwise wait for it.
wineboot --init >/dev/null 2>&1 || true
wineserver -w

cmake --build "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
wineserver -w
