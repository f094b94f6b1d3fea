#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one test command of the sanitizer build (CMake puts it in front of every test program
# there, and the tests that start the game's programs themselves put it in front of those)
# and passes on its output, its errors and its exit status. When Clang 14's LeakSanitizer
# crashes in its own tracer at exit, while it stops the process's threads to look for leaks
# ("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal error"), the run
# ends with status 1 and no leak verdict at all. Only in exactly that case the command
# is run again, up to twice, and the last run's verdict is the result, so a leak still fails
# (it is reported by a run whose checker worked) and any other failure counts at once.
# The one cause of that crash seen so far (a thread-local block of a loaded library that
# starts 16 bytes past a page) is switched off in every program of the sanitizer build
# (tools/sanitizer_defaults.cpp); the run once more stays for any other.
#   sanitizer_test.sh COMMAND [ARG...]
#
# Mesa's software rasterizer draws on two threads unless set, so that tests run side by side
# do not start one per core each (its default; the pictures drawn are the same on any
# number). A sanitizer report also prints the process's module map, so that an address in a
# crash like that one can be told to a library afterwards.
set -u
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}print_module_map=1"
out=$(mktemp "${TMPDIR:-/tmp}/sanitizer-test.XXXXXX")
err=$(mktemp "${TMPDIR:-/tmp}/sanitizer-test.XXXXXX")
child=0
trap 'rm -f "$out" "$err"' EXIT
trap '[ $child -gt 0 ] && kill -TERM $child 2>/dev/null; exit 143' TERM INT

run() {
  "$@" >"$out" 2>"$err" &
  child=$!
  wait $child
  status=$?
  child=0
}

# The crash as the runtime reports it, from the program itself or from one it started and
# whose errors it passed on.
tracer_crashed() {
  cat "$out" "$err" | grep -q 'Tracer caught signal' &&
    cat "$out" "$err" | grep -q 'LeakSanitizer has encountered a fatal error'
}

run "$@"
runs=1
while [ $status -ne 0 ] && [ $runs -lt 3 ] && tracer_crashed; do
  cat "$out"
  cat "$err" >&2
  echo "sanitizer_test.sh: LeakSanitizer's tracer crashed and gave no verdict; running again" >&2
  run "$@"
  runs=$((runs + 1))
done
cat "$out"
cat "$err" >&2
exit $status
