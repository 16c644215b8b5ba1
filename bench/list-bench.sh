#!/usr/bin/env bash
# Whole checksum lists, timed as the user waits: list-check (the program started on the list, the
# list window offscreen) from its start to the summary, the program's start and the list's
# reading included, against md5sum -c on the same cached files, in alternating rounds, medians.
# First the lists people make of a folder (`find . -type f | xargs md5sum`): 5,000 files of
# 1-64 KiB and 20,000 of 0-4 KiB, with the peak memory of the second and how long keys wait in
# the window meanwhile; then a list of 200,000 entries naming mostly absent files, with its
# peak memory; then 4 large files of random bytes against md5sum -c, sha256sum -c and
# sha512sum -c, and the peak memory as large files grow in number and in size (sparse files,
# read as zeros). BUSY=1 keeps one core busy meanwhile, as another program would. Prints the
# load average first: the machine may be shared.
# Usage: bench/list-bench.sh [BUILD_DIR] [ROUNDS] [MIB_A_FILE]
set -euo pipefail
build=${1:-build}
rounds=${2:-7}
mib=${3:-256}
check="$build/bench/list-check"
[ -x "$check" ] || { echo "build first: $check is missing" >&2; exit 1; }
# shellcheck source=bench/measures.sh
source "$(dirname "$0")/measures.sh"

work=$(mktemp -d)
trap '[ -n "$busy_pid" ] && kill "$busy_pid"; rm -rf "$work"' EXIT
keep_one_core_busy

# folder, count, least and most bytes a file: files of random bytes in 20 subfolders, and the
# list md5sum makes of them.
many_files() {
    mkdir -p "$1"
    perl -e '
        my ($dir, $count, $least, $most) = @ARGV;
        srand(27);
        open(my $random, "<:raw", "/dev/urandom") or die;
        for my $i (1 .. $count) {
            my $sub = sprintf("%s/d%02d", $dir, $i % 20);
            mkdir $sub;
            my $size = $least + int(rand($most - $least + 1));
            my $bytes = "";
            while (length($bytes) < $size) {
                sysread($random, my $piece, $size - length($bytes)) or die "urandom: $!";
                $bytes .= $piece;
            }
            open(my $out, ">:raw", sprintf("%s/f%05d.bin", $sub, $i)) or die "$sub: $!";
            print $out $bytes;
            close $out;
        }' "$1" "$2" "$3" "$4"
    (cd "$1" && find . -type f -name '*.bin' | sort | xargs md5sum >MD5SUMS)
}

# label, folder, list, summary, target: list-check's whole run, from its start to the summary,
# against md5sum -c's, medians of alternating rounds.
compare() {
    local label=$1 dir=$2 list=$3 summary=$4 target=$5
    find "$dir" -type f -exec cat {} + >/dev/null # warm the page cache
    { "$check" "$dir/$list" || true; } | grep -qx "$summary" ||
        { echo "list-check disagrees with md5sum on $label" >&2; exit 1; }
    : >"$work/ours" && : >"$work/ours-process" && : >"$work/md5sum"
    for _ in $(seq "$rounds"); do
        local start end
        start=$(date +%s.%N)
        { "$check" "$dir/$list" || true; } | sed -n 's/^seconds //p' >>"$work/ours"
        end=$(date +%s.%N)
        echo "$end - $start" | bc -l >>"$work/ours-process"
        wall sh -c "cd '$dir' && md5sum -c --quiet '$list' >/dev/null 2>&1; true" >>"$work/md5sum"
    done
    local t_ours t_process t_md5sum r
    t_ours=$(median "$work/ours")
    t_process=$(median "$work/ours-process")
    t_md5sum=$(median "$work/md5sum")
    r=$(ratio "$t_md5sum" "$t_process")
    printf '%-24s list-check %6.3f s (from the list handed over %6.3f s), md5sum -c %6.3f s: %5.2f x (target >= %s: %s)\n' \
        "$label" "$t_process" "$t_ours" "$t_md5sum" "$r" "$target" "$(verdict "$r" '>=' "$target")"
}
all_match() { echo "Correspondent : $1 · Ne correspondent pas : 0 · Absents : 0 · Illisibles : 0"; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
many_files "$work/small" 20000 0 4096
many_files "$work/medium" 5000 1024 65536
compare "5,000 x 1-64 KiB" "$work/medium" MD5SUMS "$(all_match 5000)" 3
compare "20,000 x 0-4 KiB" "$work/small" MD5SUMS "$(all_match 20000)" 1.75
p_list=$(peak "$check" "$work/small/MD5SUMS")
printf 'peak memory, list-check %7d KiB (20,000 entries; target <= 65536 KiB: %s)\n' \
    "$p_list" "$(verdict "$p_list" '<=' 65536)"
for list in small medium; do
    keys=$("$check" "$work/$list/MD5SUMS" --keys | sed -n 's/^keys //p')
    most=$(awk '{print $3}' <<<"$keys")
    printf 'keys in the window, %-6s %s (target: most <= 100 ms: %s)\n' "$list" "$keys" \
        "$(verdict "$most" '<=' 100)"
done
# 200,000 entries: the 5,000 files of the medium folder, then 195,000 names of no file.
awk '{print} END {for (i = 1; i <= 195000; i++) printf "%032x  ./gone/g%06d.bin\n", i, i}' \
    "$work/medium/MD5SUMS" >"$work/medium/LONG.md5"
compare "200,000, mostly absent" "$work/medium" LONG.md5 \
    "Correspondent : 5000 · Ne correspondent pas : 0 · Absents : 195000 · Illisibles : 0" 1
p_long=$(peak "$check" "$work/medium/LONG.md5")
printf 'peak memory, list-check %7d KiB (200,000 entries; target <= 131072 KiB: %s)\n' \
    "$p_long" "$(verdict "$p_long" '<=' 131072)"
rm -rf "$work/small" "$work/medium"

for i in 1 2 3 4; do
    head -c $((mib << 20)) /dev/urandom >"$work/part-$i.bin"
done
(cd "$work" && md5sum part-*.bin >MD5SUMS && sha256sum part-*.bin >SHA256SUMS &&
    sha512sum part-*.bin >SHA512SUMS)
cat "$work"/part-*.bin >/dev/null # warm the page cache

# compare_large LIST TOOL TARGET: list-check against "TOOL -c LIST" on the 4 large files.
compare_large() {
    local list=$1 tool=$2 target=$3
    "$check" "$work/$list" | grep -qx 'Correspondent : 4 · Ne correspondent pas : 0 · Absents : 0 · Illisibles : 0' ||
        { echo "list-check disagrees with $tool on $list" >&2; exit 1; }
    tool_c() { (cd "$work" && "$tool" -c --quiet "$list"); }
    : >"$work/ours" && : >"$work/theirs"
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
compare_large MD5SUMS md5sum 1.5
compare_large SHA256SUMS sha256sum 3
compare_large SHA512SUMS sha512sum 3
rm -f "$work"/part-*.bin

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
sparse_list "$work/few" 4 "$mib"
sparse_list "$work/many" 16 "$mib"
sparse_list "$work/large" 4 $((4 * mib))
p_small=$(peak "$check" "$work/few/MD5SUMS")
p_many=$(peak "$check" "$work/many/MD5SUMS")
p_large=$(peak "$check" "$work/large/MD5SUMS")
printf 'peak memory, list-check %7d KiB (4 x %d MiB) %7d KiB (16 x %d MiB) %7d KiB (4 x %d MiB)\n' \
    "$p_small" "$mib" "$p_many" "$mib" "$p_large" $((4 * mib))
growth=$((p_many > p_large ? p_many - p_small : p_large - p_small))
printf 'growth                  %7d KiB (target: flat, under 1 MiB: %s)\n' "$growth" \
    "$(verdict "$growth" '<' 1024)"
