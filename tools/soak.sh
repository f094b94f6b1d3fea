#!/bin/sh
# SPDX-License-Identifier: MIT
# The long soak: the monkey plays the whole game for FRAMES frames (default 120,000, about
# half an hour of play at 60 frames a second) in the sanitizer build, for each seed given.
#   tools/soak.sh [FRAMES] [SEED...]
# BUILD (default build-soak-asan) is configured with -DTIDEPOOL_SANITIZE=ON when missing;
# ASSETS (default build/assets, what tools/test.sh and tools/play.sh build; built there
# first when it is missing) is the built asset folder; SIZE (default 768x1024) the frame size.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-120000}
[ $# -gt 0 ] && shift
seeds=${*:-1}
build=${BUILD:-$root/build-soak-asan}
assets=${ASSETS:-$root/build/assets}
if [ -z "${ASSETS:-}" ] && [ ! -f "$assets/BG.mp3" ]; then
  echo "== building the assets in $root/build"
  [ -f "$root/build/CMakeCache.txt" ] || cmake -S "$root" -B "$root/build"
  cmake --build "$root/build" -j2 --target assets
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DTIDEPOOL_SANITIZE=ON -DTIDEPOOL_BUILD_ASSETS=OFF \
        -DTIDEPOOL_BUILD_BENCH=OFF -DTIDEPOOL_ASSETS_DIR="$assets"
fi
cmake --build "$build" -j2 --target tidepool-soak
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=32}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp}
status=0
for seed in $seeds; do
  echo "== seed $seed, $frames frames"
  "$build/tests/soak/tidepool-soak" --frames "$frames" --seed "$seed" --size "${SIZE:-768x1024}" \
      --assets "$assets" --require-tools || status=1
done
exit $status
