#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that every file is there and valid.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
for file in bin/empreinte share/applications/empreinte.desktop \
    share/metainfo/io.github.empreinte.metainfo.xml \
    share/icons/hicolor/{16x16,32x32,64x64,128x128,256x256}/apps/empreinte.png; do
    [ -f "$prefix/$file" ] || { echo "missing: $file"; status=1; }
done
desktop-file-validate "$prefix/share/applications/empreinte.desktop" || status=1
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/io.github.empreinte.metainfo.xml" || status=1
grep -q '^Comment\[fr\]=' "$prefix/share/applications/empreinte.desktop" || { echo "no French comment"; status=1; }
[ $status -eq 0 ] && echo "install: every file present and valid"
exit $status
