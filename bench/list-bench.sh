#!/usr/bin/env bash
# A whole checksum list: list-check (the list window offscreen, two files at once) against
# md5sum -c, sha256sum -c and sha512sum -c, in alternating rounds, on 4 cached files of random
# bytes; then the peak memory of list-check as the files grow in number and in size (sparse
# files, read as zeros). BUSY=1 keeps the other core busy meanwhile (a spinning process).
# Usage: bench/list-bench.sh [BUILD_DIR] [ROUNDS] [MIB_A_FILE]
set -euo pipefail
build=${1:-build}
rounds=${2:-7}
mib=${3:-256}
check="$build/bench/list-check"
[ -x "$check" ] || { echo "build first: $check is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for i in 1 2 3 4; do
    head -c $((mib << 20)) /dev/urandom >"$work/part-$i.bin"
done
(cd "$work" && md5sum part-*.bin >MD5SUMS && sha256sum part-*.bin >SHA256SUMS &&
    sha512sum part-*.bin >SHA512SUMS)
cat "$work"/part-*.bin >/dev/null # warm the page cache

# shellcheck source=bench/measures.sh
source "$(dirname "$0")/measures.sh"

if [ "${BUSY:-0}" = 1 ]; then
    nice -n 0 bash -c 'while :; do :; done' &
    spinner=$!
    trap 'kill $spinner; rm -rf "$work"' EXIT
fi

# compare LIST TOOL TARGET: list-check against "TOOL -c LIST", alternating.
compare() {
    local list=$1 tool=$2 target=$3
    "$check" "$work/$list" | grep -qx 'Correspondent : 4 · Ne correspondent pas : 0 · Absents : 0 · Illisibles : 0' ||
        { echo "list-check disagrees with $tool on $list" >&2; exit 1; }
    tool_c() { (cd "$work" && "$tool" -c --quiet "$list"); }
    rm -f "$work/ours" "$work/theirs"
    for _ in $(seq "$rounds"); do
        wall "$check" "$work/$list" >>"$work/ours"
        wall tool_c >>"$work/theirs"
    done
    local t_ours t_theirs total r
    t_ours=$(median "$work/ours")
    t_theirs=$(median "$work/theirs")
    total=$((4 * mib))
    r=$(ratio "$t_theirs" "$t_ours")
    printf 'list-check, %-10s %7.0f MiB/s (4 files of %d MiB, medians of %d rounds)\n' \
        "$list" "$(ratio $total "$t_ours")" "$mib" "$rounds"
    printf '%-22s %7.0f MiB/s\n' "$tool -c" "$(ratio $total "$t_theirs")"
    printf 'list-check / %-9s %5.3f (target >= %s: %s)\n' "$tool -c" "$r" "$target" \
        "$(verdict "$r" '>=' "$target")"
}
compare MD5SUMS md5sum 1.5
compare SHA256SUMS sha256sum 3
compare SHA512SUMS sha512sum 3

# Memory: 4 files of MIB, 16 files of MIB, 4 files of 4 x MIB.
sparse_list() { # folder, count, MiB a file
    mkdir -p "$1"
    truncate -s $(($3 << 20)) "$1/zero.bin"
    local sum
    sum=$(md5sum "$1/zero.bin" | cut -c1-32)
    for i in $(seq "$2"); do
        cp --sparse=always "$1/zero.bin" "$1/z-$i.bin"
        echo "$sum  z-$i.bin" >>"$1/MD5SUMS"
    done
    rm "$1/zero.bin"
}
sparse_list "$work/small" 4 "$mib"
sparse_list "$work/many" 16 "$mib"
sparse_list "$work/large" 4 $((4 * mib))
p_small=$(peak "$check" "$work/small/MD5SUMS")
p_many=$(peak "$check" "$work/many/MD5SUMS")
p_large=$(peak "$check" "$work/large/MD5SUMS")
printf 'peak memory, list-check %7d KiB (4 x %d MiB) %7d KiB (16 x %d MiB) %7d KiB (4 x %d MiB)\n' \
    "$p_small" "$mib" "$p_many" "$mib" "$p_large" $((4 * mib))
growth=$((p_many > p_large ? p_many - p_small : p_large - p_small))
printf 'growth                  %7d KiB (target: flat, under 1 MiB: %s)\n' "$growth" \
    "$(verdict "$growth" '<' 1024)"
