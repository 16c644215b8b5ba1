#!/usr/bin/env bash
# Makes the signed checksum lists of the list window's tests with gpg, by a key of their own
# (the keys of make.sh are kept without their secret part): an MD5 list of a.txt, b.txt and
# c.txt, clear-signed and with a detached signature beside it. Run once, its output committed.
# Usage: make-lists.sh   (writes beside itself)
set -euo pipefail
cd "$(dirname "$0")"
home=$(mktemp -d)
trap 'gpgconf --homedir "$home" --kill all 2>/dev/null || true; rm -rf "$home"' EXIT
made=20261101T120000
signed=20261109T120000
g() {
    local at=$1; shift
    gpg --homedir "$home" --batch --quiet --pinentry-mode loopback --passphrase '' \
        --faked-system-time "$at!" "$@"
}
g $made --quick-gen-key 'Éditeur Listes <listes@example.org>' ed25519 sign 0
g $made --with-colons --list-keys listes@example.org | awk -F: '/^fpr/ {print $10; exit}' >lists.fpr
g $made --export "$(cat lists.fpr)" >lists.pgp
# a.txt and c.txt hold "abc"; b.txt's checksum is no file's.
printf '%s\n' \
    '900150983cd24fb0d6963f7d28e17f72  a.txt' \
    '00000000000000000000000000000000  b.txt' \
    '900150983cd24fb0d6963f7d28e17f72  c.txt' >MD5SUMS
g $signed --armor --detach-sign -u "$(cat lists.fpr)" -o MD5SUMS.sign MD5SUMS
g $signed --clearsign -u "$(cat lists.fpr)" -o MD5SUMS.clear MD5SUMS
