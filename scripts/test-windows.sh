#!/usr/bin/env bash
# Cross-builds the digest core, the window's behaviour, the command-line reader, the probe
# file-md5.exe (with the program's resources), the window empreinte.exe and their GoogleTest
# suites for 64-bit Windows with mingw-w64 into build-windows/, and runs the suites with ctest
# under wine (the window's on a virtual display). Installs what is missing first.
# Extra arguments go to ctest (-LE slow leaves out the file over 4 GiB, say).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --windows

build=build-windows
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Optimised as shipped; line tables only, enough for wine's backtraces: whole debug information
# is much of the compile time, and nothing here reads it.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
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
# The window's tests need a display: a virtual one of its own, for the whole run, so that wine's
# desktop is made on it.
xvfb_display=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xvfb_display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$xvfb_display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$xvfb_display")
trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -f "$xvfb_display"' EXIT
# A new prefix is made once, before the tests, each of which would otherwise wait for it; it is
# made while the build runs.
wineboot --init >/dev/null 2>&1 &
cmake --build "$build"
wait $! || true
# No window manager runs on the virtual display, and wine waits about 2 s for one at each hide of
# a window it lets a manager handle: it handles its windows itself, and draws them as before.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
wineserver -w
