#!/usr/bin/env bash
# Installs what is missing and builds the programs into build/bin/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
quorvel_require_packages "${QUORVEL_BUILD_PACKAGES[@]}"
cmake --preset release
cmake --build --preset release
