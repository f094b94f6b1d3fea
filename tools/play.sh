#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game (program and assets) in build/ and starts it in a window. Without a
# display it plays the menus through the headless runner instead and says where the
# pictures went. Extra arguments go to the program (e.g. --size 768x1024, --fullscreen).
# Needs only what tools/install-deps.sh installs (without --dev): a tree it configures
# first builds no tests and no benchmarks; a tree configured before keeps its settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build"
else
  cmake -S "$root" -B "$build" -DBUILD_TESTING=OFF -DTIDEPOOL_BUILD_BENCH=OFF
fi
cmake --build "$build" -j"$jobs" --target assets tidepool-salon tidepool-headless
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/hosts/desktop/tidepool-salon" "$@"
fi
out="$build/play-shots"
echo "No display here (DISPLAY is not set): playing the menus with the headless runner instead."
"$build/hosts/headless/tidepool-headless" --script "$root/tools/shots/menus.script" --out "$out" \
  --log "$out/log.txt"
echo "Screenshots of the splash, title and activity selection are in $out (the log is log.txt)."
