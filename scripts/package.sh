#!/usr/bin/env bash
# Makes the installer from the program folder build/bin:
#   build/dist/installer          one file: the installer with the suite packed behind it
#   build/dist/softlng/           the setup language files, which travel beside it
# Copy both to the machine and start ./installer there (it needs a display).
# Extra arguments go to quelmark-pack, e.g. --update for an update package or
# --notes FILE for update notes on the welcome page.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target quelmark quelmark_resources installer uninstall quelmark-pack \
  quelmark-send quelmarklaunch

bin=build/bin
# The installed programs find their libraries beside them: every program and
# library of the folder must carry the run path $ORIGIN and nothing else.
for f in "$bin"/quelmark "$bin"/quelmark-send "$bin"/uninstall "$bin"/*.so; do
  runpath=$(readelf -d "$f" | sed -n 's/.*(R\(UN\)\?PATH).*\[\(.*\)\]/\2/p')
  if [[ -n $runpath && $runpath != '$ORIGIN' ]]; then
    echo "package.sh: $f looks for libraries in '$runpath', not only beside itself" >&2
    exit 1
  fi
done

dist=build/dist
rm -rf "$dist"
mkdir -p "$dist"
# Tests, benchmarks, test tools, screenshots and the setup programs' own
# files stay out; the settings begin as the factory copy Config.bak.
"$bin"/quelmark-pack \
  --exclude '*_tests' --exclude '*_bench' --exclude '*_fuzz' --exclude 'controller_sim*' \
  --exclude 'screenshots/*' --exclude 'installer' --exclude 'quelmark-pack' \
  --exclude 'Config.ini' --exclude 'softlng/*' \
  "$@" "$bin/installer" "$bin" "$dist/installer"
cp -r setup/softlng "$dist/softlng"
echo "package.sh: $dist/installer and $dist/softlng are ready"
