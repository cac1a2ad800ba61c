#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) in build-fuzz/
# and runs each one from its committed seed corpus.
#   scripts/fuzz.sh              every target for 30 seconds (what CI runs)
#   scripts/fuzz.sh 3600 shx     targets whose name contains "shx", an hour each
# The seeds are copied first, so the committed corpus never changes; crashes
# land in build-fuzz/artifacts/<target>/. Each target runs in a folder of its
# own, build-fuzz/run/<target>/, which gets whatever the code under test writes
# into the current folder (the geometry library's zbq.log), so a run leaves
# nothing in the checkout and parallel targets never share such a file.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# ccache matches paths relative to the checkout, so any clone of the tree
# reuses what another clone compiled.
export CCACHE_BASEDIR="$PWD"
seconds=${1:-30}
filter=${2:-}

bash scripts/install-deps.sh
mapfile -t sources < <(find . -path ./build\* -prune -o -path '*/fuzz/*_fuzz.cpp' -print | sort)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELMARK_FUZZ=ON \
  -DQUELMARK_WERROR=ON >/dev/null
# Only the fuzz programs and the libraries they link.
targets=()
for src in "${sources[@]}"; do targets+=("$(basename "$src" .cpp)"); done
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"
failed=()
running=0
run_one() {
  local src=$1 stem target corpus work artifacts folder
  stem=$(basename "$src" .cpp)
  target=$root/build-fuzz/bin/$stem
  corpus=$(dirname "$src")/corpus/${stem%_fuzz}
  work=$root/build-fuzz/corpus/$stem
  artifacts=$root/build-fuzz/artifacts/$stem
  folder=$root/build-fuzz/run/$stem
  rm -rf "$work" "$folder" && mkdir -p "$work" "$artifacts" "$folder"
  [[ -d $corpus ]] && cp -r "$corpus"/. "$work"/
  local rc=0
  (cd "$folder" && "$target" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" -print_final_stats=1) >"build-fuzz/$stem.log" 2>&1 || rc=$?
  echo "$rc" >"build-fuzz/$stem.rc"
}
stems=()
for src in "${sources[@]}"; do
  stem=$(basename "$src" .cpp)
  [[ -n $filter && $stem != *"$filter"* ]] && continue
  stems+=("$stem")
  run_one "$src" &
  running=$((running + 1))
  if ((running >= $(nproc))); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
for stem in "${stems[@]}"; do
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "build-fuzz/$stem.log" | grep -Eo '[0-9]+$' || echo '?')
  echo "$stem: $runs runs"
  [[ $(cat "build-fuzz/$stem.rc") == 0 ]] || failed+=("$stem")
done
if ((${#failed[@]})); then
  for stem in "${failed[@]}"; do
    echo "== $stem failed:"; tail -n 40 "build-fuzz/$stem.log"
  done
  exit 1
fi
