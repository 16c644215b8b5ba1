#!/usr/bin/env bash
# Every test built with AddressSanitizer and UndefinedBehaviorSanitizer, leaks reported, in
# build-asan/; then the digest core's and the behaviour's tests built with ThreadSanitizer in build-tsan/. Any
# report fails the run. The suppressions in tests/sanitize/ name Qt's and the system's own
# libraries only, never our code.
# Usage: scripts/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/utf8_locale.sh
source scripts/utf8_locale.sh
root=$(pwd)
scripts/install-deps.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Built at -O1 with line tables only: the sanitizers' advice for readable reports, and about half
# the compile time of -O2 with whole debug information, which was most of this stage.
configure() { # FOLDER SANITIZERS
    local flags="-fsanitize=$2 -fno-omit-frame-pointer"
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
}

echo "== AddressSanitizer and UndefinedBehaviorSanitizer: the whole suite"
configure build-asan address,undefined
cmake --build build-asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/sanitize/ubsan.supp
(cd build-asan && ctest --output-on-failure -j "$(nproc)")

# The MD5 lanes' tests and the list's check through them (Md5Lanes*, ListCheckLanes*) are among
# the digest core's: their reading threads, cancels and held reads run under ThreadSanitizer.
echo "== ThreadSanitizer: the digest core and the window's behaviour (its check on a worker)"
configure build-tsan thread
cmake --build build-tsan --target digest_tests behaviour_tests
# The 4 GiB file proves nothing more about threads than the smaller ones, and takes minutes.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    build-tsan/tests/digest_tests --gtest_filter='-FileMd5.FileOverFourGibibytes'
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/tests/behaviour_tests
