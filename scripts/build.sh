#!/usr/bin/env bash
# Configures and builds empreinte in build/ (Release with debug info).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMPREINTE_WERROR=ON >/dev/null
cmake --build build
