#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sprite benchmark in one run: reef, SFML's vertex arrays and SDL_Renderer (opengles2),
# the same scene at the same counts on Mesa's rasterizer with LP_NUM_THREADS threads (2 unless
# set), then reef's speed against the faster peer (above 1: reef is faster). The three take
# turns, one count at a time, for ROUNDS rounds (3 unless set); each keeps its best median, so
# a burst of load on a shared machine does not land on one of them only.
#   bench/sprites.sh [N ...]          BUILD (default build/) holds the built benchmarks
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${BUILD:-$root/build}/bench
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000 50000)
[ -x "$bin/bench_sprites_sfml" ] || echo "sfml: not built (libsfml-dev)" >&2
for ((round = 0; round < ${ROUNDS:-3}; round++)); do
  for n in "${counts[@]}"; do
    "$bin/bench_sprites" "$n" >>"$out"
    SDL_VIDEODRIVER=offscreen "$bin/bench_sprites_sdl" "$n" >>"$out" || echo "sdl: did not run" >&2
    if [ -x "$bin/bench_sprites_sfml" ]; then
      xvfb-run -a "$bin/bench_sprites_sfml" "$n" >>"$out" || echo "sfml: did not run" >&2
    fi
  done
done
echo "sprites at 768x1024, LP_NUM_THREADS=$LP_NUM_THREADS; best median ms a frame of ${ROUNDS:-3} rounds (that run's min)"
awk '
  { if (!(($1, $2) in ms) || $3 < ms[$1, $2]) { ms[$1, $2] = $3; lo[$1, $2] = $4 }; n[$2] = 1 }
  END {
    printf "%8s %18s %18s %18s %12s\n", "sprites", "reef", "sfml", "sdl", "reef speed"
    for (k in n) keys[++c] = k + 0
    for (i = 1; i <= c; i++) for (j = i + 1; j <= c; j++) if (keys[j] < keys[i]) { t = keys[i]; keys[i] = keys[j]; keys[j] = t }
    for (i = 1; i <= c; i++) {
      k = keys[i]; best = 0
      line = sprintf("%8d", k)
      split("reef sfml sdl", who, " ")
      for (w = 1; w <= 3; w++) {
        v = ms[who[w], k]
        line = line sprintf(" %18s", v == "" ? "-" : sprintf("%.2f (%.2f)", v, lo[who[w], k]))
        if (w > 1 && v != "" && (best == 0 || v + 0 < best)) best = v + 0
      }
      r = ms["reef", k]
      line = line sprintf(" %12s", (best > 0 && r != "") ? sprintf("%.2fx", best / r) : "-")
      print line
    }
  }' "$out"
