#!/usr/bin/env bash
# Digests of one cached file of 1 GiB of random bytes: SHA-256, SHA-512 and BLAKE2b-512 each, and
# SHA-512 with BLAKE2b-512 from one read (what a 128-digit checksum costs), against sha256sum,
# sha512sum and b2sum, in alternating rounds; the target is SHA-512 + BLAKE2b-512 within 1.15x
# the slower of the two alone. Then the search for a checksum beside a file in a folder of
# 10,000 files and 20 publishers' lists; and the window's check of a 64- and a 128-digit
# checksum against the core alone. BUSY=1 keeps one core busy meanwhile, as another
# program would.
# Usage: bench/digest-bench.sh [BUILD_DIR] [ROUNDS] [MIB]
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
mib=${3:-1024}
digests="$build/bench/file-digests"
window="$build/bench/window-check"
for program in "$digests" "$window"; do
    [ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
done
# shellcheck source=bench/measures.sh
source "$(dirname "$0")/measures.sh"

work=$(mktemp -d)
trap '[ -n "$busy_pid" ] && kill "$busy_pid"; rm -rf "$work"' EXIT

if grep -qw sha_ni /proc/cpuinfo; then sha="SHA instructions (SHA-1, SHA-256)"
else sha="no SHA instructions"; fi
echo "processor: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $sha;" \
     "no SHA-512 instructions: $(grep -qw sha512 /proc/cpuinfo && echo no || echo yes)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

file="$work/image.iso"
head -c $((mib * 1024 * 1024)) /dev/urandom > "$file"
cat "$file" > /dev/null
keep_one_core_busy

runs=("$digests sha256" "sha256sum" "$digests sha512" "sha512sum" "$digests b2" "b2sum"
      "$digests sha512+b2")
declare -A times
for ((round = 0; round < rounds; round++)); do
    for run in "${runs[@]}"; do
        # shellcheck disable=SC2086
        wall $run "$file" >> "$work/$(echo "$run" | tr -c 'a-z0-9+\n' _)"
    done
done
for run in "${runs[@]}"; do
    times[$run]=$(median "$work/$(echo "$run" | tr -c 'a-z0-9+\n' _)")
    printf '%-24s %6.2f s  %6.0f MB/s\n' "${run##*/}" "${times[$run]}" \
        "$(echo "$mib * 1.048576 / ${times[$run]}" | bc -l)"
done
slower=${times["$digests sha512"]}
if [ "$(echo "${times["$digests b2"]} > $slower" | bc -l)" = 1 ]; then
    slower=${times["$digests b2"]}
fi
both=$(ratio "${times["$digests sha512+b2"]}" "$slower")
printf 'SHA-512 + BLAKE2b-512 in one read: %.2fx the slower alone (target 1.15): %s\n' \
    "$both" "$(verdict "$both" '<=' 1.15)"

# The window's check (the real main window offscreen, from the click to the digest shown) against
# the digest core alone on the same file, in the same process, round after round.
for digits in 64 128; do
    "$window" "$file" "$rounds" "$digits" |
        awk '$1 == "window" {print $2 >"'"$work/window-$digits"'"; print $4 >"'"$work/alone-$digits"'"}'
    t_window=$(median "$work/window-$digits")
    t_alone=$(median "$work/alone-$digits")
    cost=$(echo "100 * ($t_window - $t_alone) / $t_alone" | bc -l)
    printf "window's check, %3d digits: %6.2f s, the core alone %6.2f s: %+5.1f %% (target <= 5 %%): %s\n" \
        "$digits" "$t_window" "$t_alone" "$cost" "$(verdict "$cost" '<=' 5)"
done

# A folder of downloads: 10,000 files, 20 lists (one naming 500 files, the others 20), the
# chosen file named in SHA256SUMS and b2sums.txt.
folder="$work/downloads"
mkdir "$folder"
(cd "$folder" && seq -f 'file-%05g.iso' 0 9999 | xargs touch)
digits64=$(printf '%064d' 0)
digits128=$(printf '%0128d' 0)
lines() { seq -f "$1  file-%05g.iso" 0 "$2"; }
lines "$digits64" 499 > "$folder/SHA256SUMS"
lines "$digits128" 19 > "$folder/b2sums.txt"
for name in SHA1SUMS MD5SUMS SHA512SUMS B2SUMS CHECKSUM sha256sum.txt sha256sums.txt \
            sha512sums.txt md5sum.txt; do
    lines "$digits64" 19 | sed "s/^0/1/" > "$folder/$name"
done
for i in $(seq 1 9); do lines "$digits64" 19 > "$folder/image-$i-CHECKSUM"; done
echo "lists: $(cd "$folder" && ls | grep -ci -e sums -e checksum -e sum.txt)," \
     "files: $(ls "$folder" | wc -l)"
read -r seconds list _ < <("$digests" --beside "$folder/file-00007.iso" 21 || true)
printf 'checksum beside a file, 10,000 files and 20 lists: %.1f ms (from %s)\n' \
    "$(echo "$seconds * 1000" | bc -l)" "$list"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
