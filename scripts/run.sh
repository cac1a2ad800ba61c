#!/usr/bin/env bash
# Builds the suite and starts the program from its program folder (build/bin:
# the executable with its libraries, language files, resources and settings).
# It needs a display (X11 or Wayland); QT_QPA_PLATFORM=offscreen runs it
# without one. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target quelmark
exec build/bin/quelmark "$@"
