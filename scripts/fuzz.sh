#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer in build-fuzz/ and runs each
# for SECONDS (30 when not given), starting from its committed seeds. An input that breaks a
# property is kept as build-fuzz/crash-*; it then belongs in the ordinary tests as a row.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/utf8_locale.sh
source scripts/utf8_locale.sh
seconds=${1:-30}
root=$(pwd)

scripts/install-deps.sh
scripts/install-deps.sh --fuzz

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build build-fuzz

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in checksum_list list_file path_text text_rules command_line md5_lanes openpgp; do
    echo "== fuzz_$target, $seconds s"
    # The seeds are read, never written: what the run finds stays in its own corpus folder.
    corpus="build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    (cd build-fuzz && "./fuzz_$target" -max_total_time="$seconds" -print_final_stats=0 \
        -timeout=10 -rss_limit_mb=1024 "$root/$corpus" "$root/tests/fuzz/seeds/$target" \
        2>&1 | tail -n 4) || status=1
done
exit $status
