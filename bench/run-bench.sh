#!/usr/bin/env bash
# Throughput of file-md5 against md5sum and openssl on a cached 1 GiB file of random bytes,
# and the peak memory of file-md5 on 1 GiB and 4 GiB files. Prints medians and ratios.
# Usage: bench/run-bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
tool="$build/bench/file-md5"
[ -x "$tool" ] || { echo "build first: $tool is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

head -c $((1 << 30)) /dev/urandom >"$work/1g.bin"
truncate -s 4G "$work/4g.bin"
cat "$work/1g.bin" >/dev/null # warm the page cache

seconds() { # median wall time of a command over $rounds runs
    local times=()
    for _ in $(seq "$rounds"); do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        times+=("$(echo "$end - $start" | bc -l)")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

t_ours=$(seconds "$tool" "$work/1g.bin")
t_md5sum=$(seconds md5sum "$work/1g.bin")
t_openssl=$(seconds openssl dgst -md5 "$work/1g.bin")
mib=1024
printf 'file-md5           %7.0f MiB/s (median of %d)\n' "$(echo "$mib / $t_ours" | bc -l)" "$rounds"
printf 'md5sum             %7.0f MiB/s\n' "$(echo "$mib / $t_md5sum" | bc -l)"
printf 'openssl dgst -md5  %7.0f MiB/s\n' "$(echo "$mib / $t_openssl" | bc -l)"
printf 'file-md5 / md5sum  %7.3f\n' "$(echo "$t_md5sum / $t_ours" | bc -l)"
printf 'file-md5 / openssl %7.3f\n' "$(echo "$t_openssl / $t_ours" | bc -l)"
t_observed=$(seconds "$tool" --observe "$work/1g.bin")
printf 'with observer      %7.0f MiB/s\n' "$(echo "$mib / $t_observed" | bc -l)"
printf 'observed / plain   %7.3f\n' "$(echo "$t_ours / $t_observed" | bc -l)"

peak() { /usr/bin/time -f '%M' "$tool" "$1" 2>&1 >/dev/null | tail -1; }
printf 'peak memory 1 GiB  %7d KiB\n' "$(peak "$work/1g.bin")"
printf 'peak memory 4 GiB  %7d KiB\n' "$(peak "$work/4g.bin")"
