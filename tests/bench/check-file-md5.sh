#!/usr/bin/env bash
# The probe file-md5 on names that are not UTF-8 and on files that never end, would make it
# wait or fail while read: a digest equal to md5sum's, or at once a message and exit code 1.
# Usage: check-file-md5.sh PATH_TO_FILE_MD5
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
failures=0

# expect LABEL STATUS OUTPUT ARG: runs the probe on ARG, killed after 20 s (a wait never ends).
expect() {
  local label=$1 status=$2 output=$3 got code
  got=$(timeout 20 "$tool" "$4")
  code=$?
  if [ "$code" != "$status" ] || [ "$got" != "$output" ]; then
    printf 'FAIL %s: exit %s, printed "%s"; expected exit %s, "%s"\n' \
      "$label" "$code" "$got" "$status" "$output"
    failures=$((failures + 1))
  else
    printf 'ok   %s\n' "$label"
  fi
}

latin1="$work/caf$(printf '\351').txt"
bytes="$work/$(printf '\377\376')"
printf 'un café' >"$latin1"
printf 'deux' >"$bytes"
mkfifo "$work/fifo"

expect "Latin-1 name" 0 "$(md5sum <"$latin1" | cut -c1-32)" "$latin1"
expect "name of bytes FF FE" 0 "$(md5sum <"$bytes" | cut -c1-32)" "$bytes"
expect "missing name of bytes FF FE, named back" 1 \
  "Impossible d'ouvrir le fichier \"$bytes.absent\". No such file or directory" "$bytes.absent"
expect "/dev/zero" 1 \
  "Impossible d'ouvrir le fichier \"/dev/zero\". Operation not supported" /dev/zero
expect "FIFO without a writer" 1 \
  "Impossible d'ouvrir le fichier \"$work/fifo\". Operation not supported" "$work/fifo"
expect "read failure" 1 \
  "Impossible de lire le fichier \"/proc/self/mem\". Input/output error" /proc/self/mem

[ "$failures" -eq 0 ]
