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
# Default opener of checksum lists only: no other program's file types are taken over.
types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | grep -v '^$' | LC_ALL=C sort -u | tr '\n' ';')
[ "$types" = "text/x-b2;text/x-checksums;text/x-md5;text/x-sha1;text/x-sha256;text/x-sha512;" ] ||
    { echo "the desktop entry claims other types: $types"; status=1; }
# ... and no mailcap entry: a package file of ours without entries keeps update-mime from
# making one out of the desktop entry.
mailcap=$prefix/lib/mime/packages/empreinte
if [ ! -f "$mailcap" ]; then
    echo "no mailcap package file: update-mime would make entries from the desktop entry"
    status=1
elif grep -qv '^\s*\(#\|$\)' "$mailcap"; then
    echo "mailcap entries:"; grep -v '^\s*\(#\|$\)' "$mailcap"; status=1
fi

# "Vérifier avec empreinte" for any file: a Dolphin service menu and a Nemo action.
action_key() { # FILE GROUP KEY: the key's value in that group
    awk -v group="[$2]" -v key="$3" '/^\[/ { inside = ($0 == group) }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2) }' "$1"
}
menu=$prefix/share/kio/servicemenus/empreinte-verifier.desktop
nemo=$prefix/share/nemo/actions/empreinte.nemo_action
for file in "$menu" "$nemo"; do [ -f "$file" ] || { echo "missing: $file"; status=1; }; done
if [ -f "$menu" ]; then
    [ "$(action_key "$menu" "Desktop Entry" MimeType)" = "all/allfiles;" ] ||
        { echo "the service menu is not for every file"; status=1; }
    action=$(action_key "$menu" "Desktop Entry" Actions)
    [ "$(action_key "$menu" "Desktop Action ${action%;}" Name)" = "Vérifier avec empreinte" ] &&
        [ "$(action_key "$menu" "Desktop Action ${action%;}" Exec)" = "empreinte %f" ] ||
        { echo "the service menu's action is not \"Vérifier avec empreinte\""; status=1; }
fi
if [ -f "$nemo" ]; then
    [ "$(action_key "$nemo" "Nemo Action" Name)" = "Vérifier avec empreinte" ] &&
        [ "$(action_key "$nemo" "Nemo Action" Exec)" = "empreinte %F" ] &&
        [ "$(action_key "$nemo" "Nemo Action" Selection)" = "s" ] &&
        [ "$(action_key "$nemo" "Nemo Action" Extensions)" = "nodirs;" ] ||
        { echo "the Nemo action is not \"Vérifier avec empreinte\" for one file"; status=1; }
fi

# "Créer une liste de checksums": for one folder, and for several files or folders.
for kind in dossier fichiers; do
    menu=$prefix/share/kio/servicemenus/empreinte-creer-liste-$kind.desktop
    nemo=$prefix/share/nemo/actions/empreinte-creer-liste-$kind.nemo_action
    for file in "$menu" "$nemo"; do [ -f "$file" ] || { echo "missing: $file"; status=1; }; done
    [ -f "$menu" ] && [ -f "$nemo" ] || continue
    action=$(action_key "$menu" "Desktop Entry" Actions)
    for name in "$(action_key "$menu" "Desktop Action ${action%;}" Name)" \
        "$(action_key "$nemo" "Nemo Action" Name)"; do
        [ "$name" = "Créer une liste de checksums" ] ||
            { echo "the $kind action is named \"$name\""; status=1; }
    done
    for exec in "$(action_key "$menu" "Desktop Action ${action%;}" Exec)" \
        "$(action_key "$nemo" "Nemo Action" Exec)"; do
        [ "$exec" = "empreinte --create-list -- %F" ] ||
            { echo "the $kind action runs \"$exec\""; status=1; }
    done
done
[ "$(action_key "$prefix/share/kio/servicemenus/empreinte-creer-liste-dossier.desktop" \
    "Desktop Entry" MimeType)" = "inode/directory;" ] &&
    [ "$(action_key "$prefix/share/nemo/actions/empreinte-creer-liste-dossier.nemo_action" \
        "Nemo Action" Extensions)" = "dir;" ] ||
    { echo "the folder's list action is not for folders"; status=1; }

# The French manual page: installed compressed, read by man without a warning, every section.
page=$prefix/share/man/man1/empreinte.1.gz
if [ -f "$page" ]; then
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >/dev/null 2>"$prefix/man.err"
    [ -s "$prefix/man.err" ] && { echo "man:"; cat "$prefix/man.err"; status=1; }
    source=$(gzip -dc "$page")
    for section in NOM SYNOPSIS OPTIONS "LISTES DE CHECKSUMS" "CR.*ATION D'UNE LISTE" \
        "CODE DE RETOUR"; do
        grep -q "^\.SH \"\?$section\"\?\$" <<<"$source" || { echo "the manual page lacks $section"; status=1; }
    done
    for option in help version create\\\\-list; do
        grep -q "\\\\-\\\\-$option" <<<"$source" || { echo "the manual page lacks --$option"; status=1; }
    done
else
    echo "missing: share/man/man1/empreinte.1.gz"; status=1
fi
# As man shows it: the French page for a French locale, the same page for any other; no
# accent becomes a question mark, a C locale shows the bare letters.
# MANPATH, not -M: man looks into its folders' language subfolders.
man_in() { # LANG [OPTION]: the page as man renders it for that locale, on one line
    env -i PATH="$PATH" LANG="$1" MANPATH="$prefix/share/man" MANWIDTH=80 man ${2:-} empreinte 2>&1 |
        tr '\n' ' ' | tr -s ' '
}
[ "$(man_in fr_FR.UTF-8 -w)" = \
    "$prefix/share/man/fr/man1/empreinte.1.gz " ] || { echo "no French page for man"; status=1; }
for locale in C fr_FR.UTF-8; do
    shown=$(man_in $locale)
    grep -q '?' <<<"$shown" && { echo "man in $locale shows a question mark: $shown"; status=1; }
done
grep -q 'verifier un fichier avec son checksum MD5' <<<"$(man_in C)" ||
    { echo "man in C does not show the bare letters"; status=1; }
french=$(man_in fr_FR.UTF-8)
for text in 'vérifier un fichier avec son checksum MD5' 'fenêtre à part' 'MD5(nom)= HASH'; do
    grep -q "$text" <<<"$french" || { echo "man in French lacks: $text"; status=1; }
done
# The program finds its libraries where the system keeps them: no search path of its own.
runpath=$(readelf -d "$prefix/bin/empreinte" | grep -E 'R(UN)?PATH' || true)
[ -z "$runpath" ] || { echo "the program carries a search path: $runpath"; status=1; }
grep -q '^MIT License' "$prefix/share/doc/empreinte/copyright" || { echo "no licence"; status=1; }

# The checksum-list types: a MIME database built from our package alone must know their names,
# and every type the desktop entry claims is defined there.
mime_log=$(update-mime-database "$prefix/share/mime" 2>&1) || { echo "$mime_log"; status=1; }
for pair in 'md5 \*.md5' 'md5 \*.md5sum' 'md5 MD5SUMS' 'md5 md5sum.txt' \
    'sha1 \*.sha1' 'sha1 \*.sha1sum' 'sha1 SHA1SUMS' 'sha1 sha1sum.txt' \
    'sha256 \*.sha256' 'sha256 \*.sha256sum' 'sha256 SHA256SUMS' 'sha256 sha256sum.txt' \
    'sha512 \*.sha512' 'sha512 \*.sha512sum' 'sha512 SHA512SUMS' 'sha512 sha512sum.txt'; do
    read -r kind name <<<"$pair"
    grep -q "^[0-9]*:text/x-$kind:$name\(:\|$\)" "$prefix/share/mime/globs2" ||
        { echo "$name is no text/x-$kind"; status=1; }
done
defined=$(cut -d: -f2 "$prefix/share/mime/globs2" | grep -v '^#' | LC_ALL=C sort -u | tr '\n' ';')
[ "$defined" = "$types" ] || { echo "types defined ($defined) are not those claimed ($types)"; status=1; }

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
