#!/usr/bin/env bash
# Installs what building and running empreinte needs, builds the program alone and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --program
scripts/build.sh --program
exec build/app/empreinte
