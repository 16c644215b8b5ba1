#!/usr/bin/env bash
# Makes the OpenPGP fixtures of the signature tests with gpg: test keys, and lists and images
# signed as the distributions frame them. Run once, its output committed: generating RSA 4096 at
# each test run would cost seconds, and the Windows tests have no gpg. Dates are fixed (keys made
# on 1 November 2026, signatures on 9 November 2026), so that the tests read the same each time.
# Usage: make.sh   (writes beside itself)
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
fpr_of() { g $made --with-colons --list-keys "$1" | awk -F: '/^fpr/ {print $10; exit}'; }
key() { # name uid algo usage
    g $made --quick-gen-key "$2" "$3" "$4" 0
    fpr_of "$2" >"$1.fpr"
    g $made --export "$(cat "$1.fpr")" >"$1.pgp"
}

# The signed data.
printf '%s\n' \
    'b1a1d2c3e4f5061728394a5b6c7d8e9f00112233445566778899aabbccddeeff  debian-12.8.0-amd64-netinst.iso' \
    '0f1e2d3c4b5a69788796a5b4c3d2e1f0ffeeddccbbaa99887766554433221100  debian-12.8.0-amd64-DVD-1.iso' \
    '- 1111111111111111111111111111111111111111111111111111111111111111  tiret.iso' \
    '2222222222222222222222222222222222222222222222222222222222222222  blancs.iso  ' \
    >SHA256SUMS
printf '# Fedora-Workstation-41-1.4-x86_64-CHECKSUM\nSHA256 (Fedora-Workstation-Live-x86_64-41-1.4.iso) = 3333333333333333333333333333333333333333333333333333333333333333\n-----not armour-----\n' >CHECKSUM
head -c 65536 /dev/urandom >image.iso

key rsa2048 'Alice Martin <alice@example.org>' rsa2048 sign
key rsa4096 'Bob Durand <bob@example.org>' rsa4096 sign
key ed25519 'Arch Test <arch@example.org>' ed25519 sign
key p256 'Fedora Test <fedora@example.org>' nistp256 sign
key p384 'Pierre Quatre <p384@example.org>' nistp384 sign
key dsa 'Denise Sa <dsa@example.org>' dsa2048 sign
key stranger 'Inconnu <inconnu@example.org>' ed25519 sign

# A primary key that only certifies, and a signing subkey (with its back-signature).
g $made --quick-gen-key 'Debian Test <cd@example.org>' ed25519 cert 0
fpr_of cd@example.org >subkey.fpr
g $made --quick-add-key "$(cat subkey.fpr)" rsa2048 sign 0
g $made --export "$(cat subkey.fpr)" >subkey.pgp
g $made --armor --export "$(cat subkey.fpr)" >subkey.asc

# Debian: SHA256SUMS.sign, armoured, by the subkey.
g $signed --armor --detach-sign -u "$(cat subkey.fpr)" -o SHA256SUMS.sign SHA256SUMS
# Ubuntu: SHA256SUMS.gpg, armoured, RSA 4096.
g $signed --armor --detach-sign -u "$(cat rsa4096.fpr)" -o SHA256SUMS.gpg SHA256SUMS
# Mint: sha256sum.txt.gpg, armoured, a text signature.
cp SHA256SUMS sha256sum.txt
g $signed --armor --textmode --detach-sign -u "$(cat rsa2048.fpr)" -o sha256sum.txt.gpg sha256sum.txt
# Fedora: a clear-signed CHECKSUM, ECDSA P-256.
g $signed --clearsign -u "$(cat p256.fpr)" -o CHECKSUM.asc CHECKSUM
# A clear-signed list with dash-escaped lines and trailing blanks, SHA-512, RSA 2048.
g $signed --clearsign --digest-algo SHA512 -u "$(cat rsa2048.fpr)" -o SHA256SUMS.asc SHA256SUMS
# Arch: image.iso.sig, binary, Ed25519.
g $signed --detach-sign -u "$(cat ed25519.fpr)" -o image.iso.sig image.iso
# Each other kind of key, and the hashes.
g $signed --detach-sign -u "$(cat p384.fpr)" --digest-algo SHA384 -o SHA256SUMS.p384.sig SHA256SUMS
g $signed --detach-sign -u "$(cat dsa.fpr)" -o SHA256SUMS.dsa.sig SHA256SUMS
g $signed --detach-sign -u "$(cat rsa2048.fpr)" --digest-algo SHA224 -o SHA256SUMS.sha224.sig SHA256SUMS
g $signed --detach-sign -u "$(cat rsa2048.fpr)" --digest-algo SHA1 -o SHA256SUMS.sha1.sig SHA256SUMS
g $signed --detach-sign -u "$(cat stranger.fpr)" -o SHA256SUMS.stranger.sig SHA256SUMS
# A signature that expired a day after it was made.
g $signed --detach-sign -u "$(cat rsa2048.fpr)" --default-sig-expire 1d -o SHA256SUMS.expiredsig.sig SHA256SUMS

# A key that had expired when it signed: made without end, it signs after a week, then a newer
# self-signature gives it a life of one day.
g $made --quick-gen-key 'Expired Key <expired@example.org>' ed25519 sign 0
fpr_of expired@example.org >expired.fpr
g $signed --detach-sign -u "$(cat expired.fpr)" -o SHA256SUMS.expiredkey.sig SHA256SUMS
g 20261101T130000 --quick-set-expire "$(cat expired.fpr)" 1d
g $made --export "$(cat expired.fpr)" >expired.pgp

# A key revoked after it signed (no reason given: every signature of it is void).
g $made --quick-gen-key 'Revoked Key <revoked@example.org>' ed25519 sign 0
fpr_of revoked@example.org >revoked.fpr
g $signed --detach-sign -u "$(cat revoked.fpr)" -o SHA256SUMS.revoked.sig SHA256SUMS
sed 's/^:-----/-----/' "$home/openpgp-revocs.d/$(cat revoked.fpr).rev" >revocation.asc
g 20261110T120000 --import revocation.asc
g $made --export "$(cat revoked.fpr)" >revoked.pgp
rm revocation.asc
ls
