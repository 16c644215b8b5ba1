#!/usr/bin/env bash
# Builds empreinte and takes the screenshots that the metainfo shows (software centres), from
# the real window drawn offscreen at twice the size, into resources/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build/resources/make-screenshots resources/screenshots
