#!/usr/bin/env bash
# The installer under wine: built with NSIS around the program, installed silently for the user,
# the program started from its Start-menu entry's target, and the uninstaller leaving no file
# and no key. Run by ctest from scripts/test-windows.sh (its wine prefix and display).
# Usage: check-windows-installer.sh PROGRAM.exe SOURCE_FOLDER VERSION
set -euo pipefail
program=$1 source=$2 version=$3
work=$(mktemp -d)
trap 'kill "$started" 2>/dev/null || true; rm -rf "$work"' EXIT
started=
fail() { echo "FAILED: $*"; exit 1; }

makensis -V2 -DVERSION="$version" -DPROGRAM="$program" -DLICENSE="$source/LICENSE" \
  -DOUTFILE="$work/empreinte-setup.exe" "$source/resources/windows/empreinte.nsi"

wine "$work/empreinte-setup.exe" /S
local_data=$(wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
roaming=$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')
folder=$(winepath -u "$local_data\\Programs\\empreinte")
entry=$(winepath -u "$roaming\\Microsoft\\Windows\\Start Menu\\Programs\\empreinte.lnk")
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\empreinte'
# The verb on every kind of checksum list the program reads.
extensions=(.md5 .md5sum .sha1 .sha1sum .sha224 .sha224sum .sha256 .sha256sum .sha384 .sha384sum
            .sha512 .sha512sum .b2 .b2sum)
associations='HKCU\Software\Classes\SystemFileAssociations'
verb_key() { echo "$associations\\$1\\shell\\empreinte"; }
folder_verb_key='HKCU\Software\Classes\Directory\shell\empreinte-liste'

for file in empreinte.exe LICENSE.txt uninstall.exe; do
  [ -f "$folder/$file" ] || fail "$file not installed in $folder"
done
cmp -s "$program" "$folder/empreinte.exe" || fail "the installed program differs"
[ -f "$entry" ] || fail "no Start-menu entry"
wine reg query "$uninstall_key" /v UninstallString >/dev/null || fail "no uninstall entry"
# Exported as UTF-16, since the console writes the OEM code page.
for extension in "${extensions[@]}"; do
  wine reg export "$(verb_key "$extension")" "$(winepath -w "$work/verb.reg")" /y >/dev/null ||
    fail "no verb on $extension files"
  verb=$(iconv -f UTF-16LE -t UTF-8 "$work/verb.reg" | tr -d '\r')
  grep -q '^@="Vérifier avec empreinte"$' <<<"$verb" || fail "the verb's caption on $extension: $verb"
  grep -qF 'empreinte.exe\" \"%1\""' <<<"$verb" || fail "the verb's command on $extension: $verb"
done
wine reg export "$folder_verb_key" "$(winepath -w "$work/folder-verb.reg")" /y >/dev/null ||
  fail "no verb on folders"
verb=$(iconv -f UTF-16LE -t UTF-8 "$work/folder-verb.reg" | tr -d '\r')
grep -q '^@="Créer une liste de checksums"$' <<<"$verb" || fail "the folder verb's caption: $verb"
grep -qF 'empreinte.exe\" --create-list -- \"%1\""' <<<"$verb" ||
  fail "the folder verb's command: $verb"

# The entry's target is the installed program, and it starts.
target=$(strings "$entry" | grep -i -m1 '^[A-Z]:.*\\empreinte\.exe$') || fail "the entry names no program"
[ "$(winepath -u "$target")" = "$folder/empreinte.exe" ] || fail "the entry leads to $target"
wine "$target" &
started=$!
for _ in $(seq 150); do
  xdotool search --name "Calcul ou contrôle d'un Checksum MD5" >/dev/null 2>&1 && break
  sleep 0.2
done
xdotool search --name "Calcul ou contrôle d'un Checksum MD5" >/dev/null || fail "no window"
kill "$started"; wait "$started" 2>/dev/null || true
started=
wineserver -w

# The uninstaller runs from a copy of itself and removes everything.
wine "$folder/uninstall.exe" /S
for _ in $(seq 100); do [ -e "$folder" ] || break; sleep 0.2; done
[ -e "$folder" ] && fail "the folder is left: $(ls -A "$folder")"
[ -e "$entry" ] && fail "the Start-menu entry is left"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is left"
for extension in "${extensions[@]}"; do
  wine reg query "$(verb_key "$extension")" >/dev/null 2>&1 && fail "the verb on $extension is left"
  wine reg query "$associations\\$extension" >/dev/null 2>&1 &&
    fail "the key of $extension is left"
done
wine reg query "$folder_verb_key" >/dev/null 2>&1 && fail "the folder verb is left"
echo "installed, started and uninstalled"
