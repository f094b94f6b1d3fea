#!/bin/sh
# SPDX-License-Identifier: MIT
# The long fuzz run, for when a reader changes: each target for SECONDS (default 900),
# side by side, in build-asan/ (configured with Clang and the sanitizers when missing).
#   tests/fuzz/long.sh [SECONDS] [png|particles|script ...]
# Inputs it finds stay in build-asan/tests/fuzz/TARGET/found; a failing input is written
# there as crash-* (or leak-*, timeout-*, oom-*) and the run ends non-zero. Mend the reader
# and keep the input in tests/fuzz/corpus/TARGET/regressions/.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-900}
[ $# -gt 0 ] && shift
targets=${*:-png particles script}
asan=${BUILD:-$root/build-asan}
if [ ! -f "$asan/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$asan" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DTIDEPOOL_SANITIZE=ON -DTIDEPOOL_BUILD_ASSETS=OFF -DTIDEPOOL_BUILD_BENCH=OFF
fi
for t in $targets; do cmake --build "$asan" -j"${JOBS:-2}" --target "fuzz_$t"; done
pids=""
for t in $targets; do
  work=$asan/tests/fuzz/$t
  mkdir -p "$work"
  echo "== fuzz_$t for $seconds s (log: $work/long.log)"
  "$root/tests/fuzz/run.sh" long "$asan/tests/fuzz/fuzz_$t" "$root/tests/fuzz/corpus/$t" "$work" \
      "$seconds" >"$work/long.log" 2>&1 &
  pids="$pids $!"
done
status=0
for p in $pids; do wait "$p" || status=1; done
for t in $targets; do
  work=$asan/tests/fuzz/$t
  echo "fuzz_$t: $(grep -E '^#[0-9]+ *DONE' "$work/long.log" | tail -n 1 || true)"
  ls "$work" | grep -E '^(crash|leak|timeout|oom)-' | sed "s|^|  found: $work/|" || true
done
exit $status
