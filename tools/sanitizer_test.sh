#!/usr/bin/env bash
# Runs one test command of the sanitizer build (CMake puts it in front of every test program
# there, and the tests that start the game's programs themselves put it in front of those)
# and passes on its output, its errors and its exit status. Clang 14's LeakSanitizer now and then
# crashes in its own tracer at exit, while it stops the process's threads to look for leaks
# ("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal error"): the run
# then ends with status 1 and no leak verdict at all. Only in exactly that case the command
# is run once more, and the second run's verdict is the result, so a leak still fails (it is
# reported by the run whose checker worked) and any other failure counts at once.
#   sanitizer_test.sh COMMAND [ARG...]
set -u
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
if [ $status -ne 0 ] && tracer_crashed; then
  cat "$out"
  cat "$err" >&2
  echo "sanitizer_test.sh: LeakSanitizer's tracer crashed and gave no verdict; running once more" >&2
  run "$@"
fi
cat "$out"
cat "$err" >&2
exit $status
