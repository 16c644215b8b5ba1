#!/usr/bin/env bash
# Making checksum lists, timed as the user waits: list-create-window (the program started, the
# creation window offscreen, "Créer" then "Enregistrer" pressed, until the list is saved), and
# list-create (the creation's engine alone: walk, digests, atomic write), against
# `find . -type f -print0 | LC_ALL=C sort -z | xargs -0 TOOL` on the same cached files, in
# alternating rounds, with sha256sum and md5sum: 5,000 files of 1-64 KiB and 4 files of
# MIB_A_FILE MiB; then the peak memory for 20,000 entries, and how long a user's keys wait in the
# window while they are listed. BUSY=1 keeps one core busy meanwhile,
# as another program would.
# Usage: bench/list-create-bench.sh [BUILD_DIR] [ROUNDS] [MIB_A_FILE]
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
mib=${3:-256}
create="$build/bench/list-create"
window="$build/bench/list-create-window"
for program in "$create" "$window"; do
    [ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
done
create=$(realpath "$create")
window=$(realpath "$window")
# shellcheck source=bench/measures.sh
source "$(dirname "$0")/measures.sh"

work=$(mktemp -d)
trap '[ -n "$busy_pid" ] && kill "$busy_pid"; rm -rf "$work"' EXIT
keep_one_core_busy

# folder, count, least and most bytes a file: files of random bytes in 20 subfolders.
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
            sysread($random, my $bytes, $size) == $size or die "urandom: $!";
            open(my $out, ">:raw", sprintf("%s/f%05d.bin", $sub, $i)) or die "$sub: $!";
            print $out $bytes;
            close $out;
        }' "$1" "$2" "$3" "$4"
}

# label, folder, tool, option: the whole program's time and the engine's against the
# pipeline's, medians of rounds; the target holds the whole program.
compare() {
    local label=$1 dir=$2 tool=$3 option=$4 list
    case $tool in md5sum) list=MD5SUMS ;; *) list=SHA256SUMS ;; esac
    find "$dir" -type f -exec cat {} + >/dev/null # warm the page cache
    "$window" "$option" "$dir" >/dev/null
    (cd "$dir" && "$tool" -c --quiet "$list") ||
        { echo "$tool -c disagrees with the list of $label" >&2; exit 1; }
    rm -f "$dir/$list"
    : >"$work/whole" && : >"$work/ours" && : >"$work/theirs"
    for _ in $(seq "$rounds"); do
        wall "$window" "$option" "$dir" >>"$work/whole"
        rm -f "$dir/$list"
        wall "$create" "$option" "$dir" >>"$work/ours"
        rm -f "$dir/$list"
        wall sh -c "cd '$dir' && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 $tool >'$work/theirs.list'" >>"$work/theirs"
    done
    local t_whole t_ours t_theirs r r_engine
    t_whole=$(median "$work/whole")
    t_ours=$(median "$work/ours")
    t_theirs=$(median "$work/theirs")
    r=$(ratio "$t_theirs" "$t_whole")
    r_engine=$(ratio "$t_theirs" "$t_ours")
    printf '%-18s %-9s window %7.3f s (engine %7.3f s), find|sort|xargs %7.3f s: %5.2f x, engine %5.2f x (target >= 1.5: %s)\n' \
        "$label" "$tool" "$t_whole" "$t_ours" "$t_theirs" "$r" "$r_engine" "$(verdict "$r" '>=' 1.5)"
}

many_files "$work/medium" 5000 1024 65536
compare "5,000 x 1-64 KiB" "$work/medium" sha256sum --sha256
compare "5,000 x 1-64 KiB" "$work/medium" md5sum --md5
rm -rf "$work/medium"

mkdir -p "$work/large"
for i in 1 2 3 4; do
    head -c $((mib << 20)) /dev/urandom >"$work/large/part-$i.bin"
done
compare "4 x $mib MiB" "$work/large" sha256sum --sha256
compare "4 x $mib MiB" "$work/large" md5sum --md5
rm -rf "$work/large"

many_files "$work/small" 20000 0 4096
p_create=$(peak "$create" --sha256 "$work/small")
printf 'peak memory, list-create %7d KiB (20,000 entries; target <= 65536 KiB: %s)\n' \
    "$p_create" "$(verdict "$p_create" '<=' 65536)"
rm -f "$work/small/SHA256SUMS"
keys=$("$window" --keys "$work/small" | sed -n 's/^keys //p')
printf 'keys in the window, 20,000 entries: %s (target: most <= 100 ms: %s)\n' "$keys" \
    "$(verdict "$(awk '{print $3}' <<<"$keys")" '<=' 100)"
