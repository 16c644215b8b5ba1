#!/usr/bin/env bash
# Cross-builds the digest core, the command-line reader, the probe file-md5.exe (with the
# program's resources) and their GoogleTest suites for 64-bit Windows with mingw-w64 into
# build-windows/, and runs the suites with ctest under wine. Installs what is missing first.
# Extra arguments go to ctest (-LE slow leaves out the file over 4 GiB, say).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
          googletest libgcrypt-mingw-w64-dev)
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=build-windows
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DEMPREINTE_WINDOW=OFF -DEMPREINTE_WERROR=ON \
  "${launcher[@]}" >/dev/null

# wine's own folder inside the build, quiet, with no display and no installer of Mono or Gecko
# asked for; its server is stopped at the end whatever happens.
export WINEPREFIX="$PWD/$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1 || true

cmake --build "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
wineserver -w
