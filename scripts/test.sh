#!/usr/bin/env bash
# Builds everything and runs the whole test suite; a compiler warning in the
# project's code fails the build.
#   scripts/test.sh              release build (-O2), in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UBSan build, in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache matches paths relative to the checkout, so any clone of the tree
# reuses what another clone compiled.
export CCACHE_BASEDIR="$PWD"

bash scripts/install-deps.sh

build=build
extra=(-DCMAKE_BUILD_TYPE=Release)
if [[ "${1:-}" == "--sanitize" ]]; then
  build=build-asan
  extra=(-DCMAKE_BUILD_TYPE=Release -DQUELMARK_SANITIZE=ON -DQUELMARK_BUILD_BENCH=OFF)
fi
# scripts/run.sh configures build/ with the same options, so the program and
# the tests share one build and one compiler cache.
extra+=(-DQUELMARK_WERROR=ON)

jobs=$(nproc)
# CI runs the suites only; benchmarks build in every developer build. Every
# header compiled alone is two fifths of the release build's compile: a CI
# machine of fewer than four cores leaves it to the developer builds, which
# always compile it, so that the whole CI run stays within its time there.
header_check=ON
if [[ "${CI:-}" == "true" ]]; then
  extra+=(-DQUELMARK_BUILD_BENCH=OFF)
  ((jobs >= 4)) || header_check=OFF
fi
extra+=(-DQUELMARK_HEADER_CHECK=$header_check)

cmake -S . -B "$build" -G Ninja "${extra[@]}"
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
