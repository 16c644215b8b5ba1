#!/usr/bin/env bash
# The benchmark's list-check on small lists: the summary, a time, and exit 0 only when every
# entry corresponds. Usage: check-list-check.sh PATH_TO_LIST_CHECK
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
failures=0

printf 'un' >"$work/un.bin"
printf 'deux' >"$work/deux.bin"
(cd "$work" && md5sum un.bin deux.bin >bon.md5)
{ cat "$work/bon.md5"; echo "00000000000000000000000000000000  un.bin"; } >"$work/mauvais.md5"
(cd "$work" && sha256sum un.bin deux.bin >SHA256SUMS) # a list of one entry fills the main window

# expect LIST STATUS SUMMARY
expect() {
  local got code
  got=$(timeout 60 "$tool" "$work/$1")
  code=$?
  if [ "$code" != "$2" ] || [ "$(head -n1 <<<"$got")" != "$3" ] ||
    ! grep -Eq '^seconds [0-9]+\.[0-9]+$' <<<"$got"; then
    printf 'FAIL %s: exit %s, printed "%s"; expected exit %s, "%s"\n' "$1" "$code" "$got" "$2" "$3"
    failures=$((failures + 1))
  else
    printf 'ok   %s\n' "$1"
  fi
}
expect bon.md5 0 'Correspondent : 2 · Ne correspondent pas : 0 · Absents : 0 · Illisibles : 0'
expect SHA256SUMS 0 'Correspondent : 2 · Ne correspondent pas : 0 · Absents : 0 · Illisibles : 0'
expect mauvais.md5 1 'Correspondent : 2 · Ne correspondent pas : 1 · Absents : 0 · Illisibles : 0'
exit $((failures > 0))
