#!/usr/bin/env bash
# The desktop program in a real window under a virtual X display: it starts, shows the
# splash and then the title, and quits cleanly when asked. Usage: desktop_test.sh PROGRAM ASSETS WORKDIR
set -uo pipefail
program=$1 assets=$2 work=$3
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed; skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
# In a sanitizer build, SDL's D-Bus and the X11 GL driver keep memory to the end; what the
# game itself does is leak-checked by the headless runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# SIGTERM reaches SDL as a quit request; the program must then end by itself with 0.
XDG_DATA_HOME="$work/data" xvfb-run -a -s "-screen 0 800x900x24" \
  timeout --preserve-status -s TERM 8 "$program" --trace --assets "$assets" --size 576x768 \
  >"$work/out.txt" 2>"$work/log.txt"
rc=$?
fail() { echo "FAILED: $*"; tail -n 40 "$work/log.txt"; exit 1; }
[ $rc -eq 0 ] || fail "exit status $rc"
grep -q '^scene: SplashScreen$' "$work/log.txt" || fail "the splash never ran"
grep -q '^scene: Main_screen$' "$work/log.txt" || fail "the title never ran"
grep -q '^audio: music "BG.mp3" loop$' "$work/log.txt" || fail "no background music"
[ -d "$work/data/tidepool-salon" ] || fail "the writable folder was not made"
echo "desktop under Xvfb: passed"
