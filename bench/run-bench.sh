#!/usr/bin/env bash
# Throughput on a cached 1 GiB file of random bytes: file-md5 (the digest core), the window's
# check (window-check: the real main window offscreen, from the click to the digest), md5sum
# and openssl dgst -md5, in alternating rounds; our MD5 block function against OpenSSL's in
# memory; the peak memory of file-md5 and of the window on 1 GiB and 4 GiB files; then a whole
# checksum list against md5sum -c (bench/list-bench.sh). Prints
# medians, ratios and the targets they are held to.
# Usage: bench/run-bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build}
rounds=${2:-7}
tool="$build/bench/file-md5"
window="$build/bench/window-check"
speed="$build/bench/md5-speed"
for program in "$tool" "$window" "$speed"; do
    [ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

file="$work/1g.bin"
head -c $((1 << 30)) /dev/urandom >"$file"
truncate -s 4G "$work/4g.bin"
cat "$file" >/dev/null # warm the page cache

expected=$(md5sum "$file" | cut -c1-32)
[ "$("$tool" "$file")" = "$expected" ] || { echo "file-md5 disagrees with md5sum" >&2; exit 1; }
"$window" "$file" 1 | grep -qx "digest $expected" ||
    { echo "the window's digest disagrees with md5sum" >&2; exit 1; }

# shellcheck source=bench/measures.sh
source "$(dirname "$0")/measures.sh"

# The commands take turns in every round, so a busy moment of the machine falls on all of them.
for _ in $(seq "$rounds"); do
    wall "$tool" "$file" >>"$work/ours"
    wall md5sum "$file" >>"$work/md5sum"
    wall openssl dgst -md5 "$file" >>"$work/openssl"
    wall "$tool" --observe "$file" >>"$work/observed"
    "$window" "$file" 1 |
        awk -v w="$work/window" -v a="$work/alone" -v wc="$work/window-cpu" -v ac="$work/alone-cpu" \
            '$1 == "window" {print $2 >>w; print $4 >>a; print $8 >>wc; print $10 >>ac}'
done
t_ours=$(median "$work/ours")
t_md5sum=$(median "$work/md5sum")
t_openssl=$(median "$work/openssl")
t_observed=$(median "$work/observed")
t_window=$(median "$work/window")
t_alone=$(median "$work/alone")
c_window=$(median "$work/window-cpu")
c_alone=$(median "$work/alone-cpu")

mib=1024
r_ours=$(ratio "$t_md5sum" "$t_ours")
r_window=$(ratio "$t_md5sum" "$t_window")
cost=$(echo "100 * ($t_window - $t_alone) / $t_alone" | bc -l)
cost_cpu=$(echo "100 * ($c_window - $c_alone) / $c_alone" | bc -l)
printf 'file-md5             %7.0f MiB/s (medians of %d rounds)\n' "$(ratio $mib "$t_ours")" "$rounds"
printf 'window check         %7.0f MiB/s (click to digest shown)\n' "$(ratio $mib "$t_window")"
printf 'md5sum               %7.0f MiB/s\n' "$(ratio $mib "$t_md5sum")"
printf 'openssl dgst -md5    %7.0f MiB/s\n' "$(ratio $mib "$t_openssl")"
printf 'file-md5 / md5sum    %7.3f (target >= 1.10: %s)\n' "$r_ours" "$(verdict "$r_ours" '>=' 1.10)"
printf 'window / md5sum      %7.3f (target >= 1.05: %s)\n' "$r_window" "$(verdict "$r_window" '>=' 1.05)"
printf 'file-md5 / openssl   %7.3f\n' "$(ratio "$t_openssl" "$t_ours")"
printf "window's updates     %+7.1f %% of the digest alone, in time\n" "$cost"
printf "                     %+7.1f %% in the processor time (target <= 3 %%: %s)\n" \
    "$cost_cpu" "$(verdict "$cost_cpu" '<=' 3)"
printf 'observed / plain     %7.3f (file-md5 --observe)\n' "$(ratio "$t_ours" "$t_observed")"
"$speed" 512 "$rounds"

p1=$(peak "$tool" "$file")
p4=$(peak "$tool" "$work/4g.bin")
w1=$(peak "$window" "$file")
w4=$(peak "$window" "$work/4g.bin")
printf 'peak memory, file-md5 %7d KiB (1 GiB) %7d KiB (4 GiB)\n' "$p1" "$p4"
printf 'peak memory, window   %7d KiB (1 GiB) %7d KiB (4 GiB)\n' "$w1" "$w4"
growth=$((p4 - p1 > w4 - w1 ? p4 - p1 : w4 - w1))
printf 'growth 1 -> 4 GiB     %7d KiB (target: flat, under 1 MiB: %s)\n' "$growth" \
    "$(verdict "$growth" '<' 1024)"

# A whole checksum list against md5sum -c.
"$(dirname "$0")/list-bench.sh" "$build" "$rounds"
