#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the screenshots of a shot script with the headless runner.
#   tools/shots.sh [SCRIPT] [OUT]   (default tools/shots/menus.script into build/shots)
# BUILD (default build/) must hold a built tidepool-headless and its assets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
script=${1:-$root/tools/shots/menus.script}
out=${2:-$build/shots/$(basename "$script" .script)}
mkdir -p "$out"
"$build/hosts/headless/tidepool-headless" --script "$script" --out "$out" --seed 1 --log "$out/log.txt"
echo "shots in $out"
