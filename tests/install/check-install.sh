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
desktop=$prefix/share/applications/empreinte.desktop
grep -qx 'Exec=empreinte %f' "$desktop" || { echo "the desktop entry does not pass the file"; status=1; }
for type in application/octet-stream application/x-cd-image text/x-md5; do
    grep -q "^MimeType=\(.*;\)\?$type;" "$desktop" || { echo "not offered for $type"; status=1; }
done
grep -q '^MIT License' "$prefix/share/doc/empreinte/copyright" || { echo "no licence"; status=1; }

# The checksum-list type: a MIME database built from our package alone must know its names.
mime_log=$(update-mime-database "$prefix/share/mime" 2>&1) || { echo "$mime_log"; status=1; }
for name in '\*.md5' MD5SUMS; do
    grep -q "^[0-9]*:text/x-md5:$name\(:\|$\)" "$prefix/share/mime/globs2" ||
        { echo "$name is no text/x-md5"; status=1; }
done

# Each screenshot the metainfo shows is committed, at the size it states.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
metainfo=$prefix/share/metainfo/io.github.empreinte.metainfo.xml
shots=$(grep -o '<image type="source" width="[0-9]*" height="[0-9]*">[^<]*' "$metainfo" |
    sed 's/.*width="\([0-9]*\)" height="\([0-9]*\)">.*\/\([^/]*\)$/\3 \1 x \2/')
[ -n "$shots" ] || { echo "no screenshot in the metainfo"; status=1; }
png_size() { # width x height from the PNG header, nothing when it is no PNG
    [ "$(head -c 8 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 0
    od -An -tu1 -j16 -N8 "$1" |
        awk '{ printf "%d x %d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}
while read -r png size; do
    [ -n "$png" ] || continue
    [ "$(png_size "$source_dir/resources/screenshots/$png")" = "$size" ] ||
        { echo "screenshot $png missing or not $size"; status=1; }
done <<<"$shots"
[ $status -eq 0 ] && echo "install: every file present and valid"
exit $status
