#!/usr/bin/env bash
# Builds what a Windows user installs, with mingw-w64 and NSIS, into dist-windows/:
# empreinte.exe (no DLL beyond Windows' own), a portable zip, and the installer
# empreinte-VERSION-setup.exe (per user, no elevation). Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --windows

# -O2 as the tests build it (GCC 12 at -O3 warns falsely on the standard library), stripped.
build=build-windows-release
dist=dist-windows
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DEMPREINTE_WINDOW=OFF -DEMPREINTE_WERROR=ON \
  "${launcher[@]}" >/dev/null
cmake --build "$build" --target empreinte

version=$(sed -n 's/^#define EMPREINTE_VERSION "\(.*\)"$/\1/p' "$build/generated/empreinte_version.h")
rm -rf "$dist"
mkdir -p "$dist/empreinte-$version"
x86_64-w64-mingw32-strip -o "$dist/empreinte.exe" "$build/win32/empreinte.exe"

# The portable zip: the program and its licence, nothing to install.
cp "$dist/empreinte.exe" "$dist/empreinte-$version/"
cp LICENSE "$dist/empreinte-$version/LICENSE.txt"
(cd "$dist" && zip -q -r -X "empreinte-$version-portable.zip" "empreinte-$version")
rm -rf "${dist:?}/empreinte-$version"

makensis -V2 -DVERSION="$version" -DPROGRAM="$PWD/$dist/empreinte.exe" -DLICENSE="$PWD/LICENSE" \
  -DOUTFILE="$PWD/$dist/empreinte-$version-setup.exe" resources/windows/empreinte.nsi
ls -l "$dist"
