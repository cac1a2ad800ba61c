#!/usr/bin/env bash
# Builds the suite and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
if [[ -x build/bin/quelmark ]]; then
  exec build/bin/quelmark "$@"
fi
echo "The libraries are built in build/bin; the desktop program itself is not part of the suite yet."
