#!/usr/bin/env bash
# Configures and builds empreinte in build/ (Release with debug info): everything, or with
# --program the program alone, without the tests and benchmarks or what they need.
# Usage: scripts/build.sh [--program]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/utf8_locale.sh
source scripts/utf8_locale.sh
testing=ON target=()
[ "${1:-}" = --program ] && testing=OFF target=(--target empreinte)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMPREINTE_WERROR=ON \
  -DBUILD_TESTING=$testing >/dev/null
cmake --build build "${target[@]}"
