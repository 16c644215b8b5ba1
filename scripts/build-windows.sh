#!/usr/bin/env bash
# Builds what a Windows user installs, with mingw-w64 and NSIS, into dist-windows/:
# empreinte.exe (no DLL beyond Windows' own), a portable zip, the installer
# empreinte-VERSION-setup.exe (per user, no elevation), and empreinte-VERSION-relink.zip (the
# program's own objects, for the LGPL). Installs what is missing first.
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

# libgcrypt and libgpg-error (LGPL 2.1 or later) are linked statically: the program's own
# objects and the command that links them go in empreinte-VERSION-relink.zip, so that anyone can
# link the program again with their own build of those libraries.
relink="empreinte-$version-relink"
mkdir -p "$dist/$relink"
link=$(cd "$build" && ninja -t commands win32/empreinte.exe | tail -n 1)
for input in $link; do
    case "$input" in
    *.obj | *.res | *.a)
        if [ -f "$build/$input" ]; then install -D -m 644 "$build/$input" "$dist/$relink/$input"; fi ;;
    esac
done
printf '%s\n' "$link" >"$dist/$relink/link-command.txt"
cat >"$dist/$relink/README.txt" <<TEXT
empreinte $version: the program's own objects, to link it again with another build of
libgcrypt and libgpg-error (LGPL 2.1 or later), which empreinte.exe holds linked statically.

With mingw-w64 (x86_64, POSIX threads) and your libgcrypt.a and libgpg-error.a in a folder
LIBS, run from this folder the command of link-command.txt with -LLIBS added before -lgcrypt.
It writes win32/empreinte.exe. The sources of empreinte are under the MIT licence (LICENSE.txt).
TEXT
cp LICENSE "$dist/$relink/LICENSE.txt"
(cd "$dist" && zip -q -r -X "$relink.zip" "$relink")
rm -rf "${dist:?}/$relink"

makensis -V2 -DVERSION="$version" -DPROGRAM="$PWD/$dist/empreinte.exe" -DLICENSE="$PWD/LICENSE" \
  -DOUTFILE="$PWD/$dist/empreinte-$version-setup.exe" resources/windows/empreinte.nsi
ls -l "$dist"
