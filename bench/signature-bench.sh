#!/usr/bin/env bash
# What verifying a detached signature costs: a cached file of MIB MiB of random bytes (4 GiB by
# default) with IMAGE.sig beside it, made here by gpg with a key of the run's own (Ed25519, the
# signature's hash SHA-512, as the distributions sign), checked by MD5 and by SHA-256 alone and
# with the signature verified from the same read, in alternating rounds; the target is at most
# 1.15x the check alone. Then a signed SHA256SUMS of 100 entries read with its signature beside
# it (SHA256SUMS.sign): the target is under 50 ms. The key is kept in a data folder of the run's
# own. BUSY=1 keeps one core busy meanwhile, as another program would.
# Usage: bench/signature-bench.sh [BUILD_DIR] [ROUNDS] [MIB]
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
mib=${3:-4096}
digests="$build/bench/file-digests"
for program in "$digests" "$build/app/empreinte"; do
    [ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
done
command -v gpg >/dev/null || { echo "gpg is needed (package gnupg)" >&2; exit 1; }
# shellcheck source=bench/measures.sh
source "$(dirname "$0")/measures.sh"

work=$(mktemp -d)
trap '[ -n "$busy_pid" ] && kill "$busy_pid"; gpgconf --homedir "$work/gnupg" --kill all 2>/dev/null || true; rm -rf "$work"' EXIT
export GNUPGHOME="$work/gnupg" XDG_DATA_HOME="$work/data"
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key 'Banc <banc@example.org>' ed25519 sign never 2>/dev/null
gpg --batch --quiet --export > "$work/key.pgp"
sign() { gpg --batch --quiet --yes --digest-algo SHA512 --detach-sign -o "$2" "$1"; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
file="$work/image.iso"
head -c $((mib * 1024 * 1024)) /dev/urandom > "$file"
sign "$file" "$file.sig"
plain="$work/plain/image.iso"
mkdir "$work/plain"
ln "$file" "$plain" # the same bytes, with no signature beside them
"$build/app/empreinte" --import-key "$work/key.pgp" >/dev/null
[ "$("$digests" --signed md5 "$file" | tail -1)" = 0 ] ||
    { echo "the signature was not found valid" >&2; exit 1; }
cat "$file" > /dev/null
keep_one_core_busy

for algorithm in md5 sha256; do
    : > "$work/alone" ; : > "$work/signed"
    for ((round = 0; round < rounds; round++)); do
        wall "$digests" "$algorithm" "$plain" >> "$work/alone"
        wall "$digests" --signed "$algorithm" "$file" >> "$work/signed"
    done
    alone=$(median "$work/alone") signed=$(median "$work/signed")
    r=$(ratio "$signed" "$alone")
    printf '%s, %d MiB: alone %.3f s, with the signature %.3f s: %.3fx (target <= 1.15x: %s)\n' \
        "$algorithm" "$mib" "$alone" "$signed" "$r" "$(verdict "$r" '<=' 1.15)"
done

list="$work/SHA256SUMS"
for i in $(seq 100); do printf '%064x  image-%03d.iso\n' "$i" "$i"; done > "$list"
sign "$list" "$list.sign"
read -r seconds verdict_number < <("$digests" --list "$list" 21)
ms=$(echo "$seconds * 1000" | bc -l)
printf 'SHA256SUMS of 100 entries with SHA256SUMS.sign: %.1f ms, verdict %s (target < 50 ms: %s)\n' \
    "$ms" "$verdict_number" "$(verdict "$ms" '<' 50)"
