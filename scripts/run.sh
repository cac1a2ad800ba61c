#!/usr/bin/env bash
# Builds what the program loads and starts it from its program folder
# (build/bin: the executable with its libraries, language files, resources,
# default fonts and settings, and the drawing hand-over's quelmark-send and
# libquelmarklaunch.so). It needs a display (X11 or Wayland);
# QT_QPA_PLATFORM=offscreen runs it without one.
#   scripts/run.sh [--simulator] [program arguments...]
# --simulator also starts the bundled simulated controller on 127.0.0.2 and
# lets the program's controller search look for it there; the simulator
# stops when the program ends. Other arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
# The same cache setting as scripts/test.sh: any clone reuses what another
# clone compiled.
export CCACHE_BASEDIR="$PWD"

simulator=0
if [[ "${1:-}" == "--simulator" ]]; then
  simulator=1
  shift
fi

# Packages and configuration once; afterwards the build notices changes itself.
# The options are the test script's (the compiler cache matches whole command
# lines, so a build with other flags would reuse nothing the tests compiled).
if [[ ! -f build/build.ninja ]]; then
  bash scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELMARK_WERROR=ON
fi
# The hand-over's sender and launcher library come along: the README has a
# person hand drawings to the running program with them.
targets=(quelmark quelmark-send quelmarklaunch default_fonts)
if ((simulator)); then targets+=(controller_sim_run); fi
cmake --build build -j "$(nproc)" --target "${targets[@]}"

if ((!simulator)); then exec build/bin/quelmark "$@"; fi

sim_address=127.0.0.2
exec 3< <(exec build/bin/controller_sim_run "$sim_address" 34952 86400)
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
# Its first line says it answers; without it, it could not bind the address.
if ! read -r -t 10 -u 3 _; then
  echo "run.sh: the simulated controller did not start on $sim_address" >&2
  exit 1
fi
status=0
build/bin/quelmark "--loopback-controller=$sim_address" "$@" || status=$?
exit "$status"
