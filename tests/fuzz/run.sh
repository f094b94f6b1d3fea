#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one fuzz target.
#   run.sh short TARGET CORPUS WORK RUNS    every committed input, then RUNS new ones from
#                                           seed 1 (what CTest runs)
#   run.sh long  TARGET CORPUS WORK SECONDS new inputs for SECONDS, seeded by the clock;
#                                           what it finds stays in WORK/found
# CORPUS holds seeds/ (real assets and hand-made edge files) and regressions/ (every input
# that once broke the reader). A failing input is written to WORK/ as crash-* (or leak-*,
# timeout-*, oom-*); keep it in CORPUS/regressions once the reader is mended.
set -eu
mode=$1 target=$2 corpus=$3 work=$4 amount=$5
mkdir -p "$work/found"
# The sanitizers stop at the first fault; leaks are checked when the run ends.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Folders of committed inputs that exist (git keeps no empty folder).
inputs=""
for d in "$corpus/seeds" "$corpus/regressions"; do [ -d "$d" ] && inputs="$inputs $d"; done
common="-artifact_prefix=$work/ -max_len=65536 -rss_limit_mb=2048 -timeout=20 -print_final_stats=1"
case $mode in
  short)
    rm -rf "$work/found" && mkdir -p "$work/found"
    # shellcheck disable=SC2086
    exec "$target" $common -seed=1 -runs="$amount" "$work/found" $inputs
    ;;
  long)
    # shellcheck disable=SC2086
    exec "$target" $common -max_total_time="$amount" "$work/found" $inputs
    ;;
  *) echo "usage: run.sh short|long TARGET CORPUS WORK RUNS|SECONDS" >&2; exit 2 ;;
esac
