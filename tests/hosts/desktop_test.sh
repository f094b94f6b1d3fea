#!/usr/bin/env bash
# The desktop program in a real window under a virtual X display: it starts, shows the
# splash and then the title, and quits cleanly when asked, also while a message box is up
# (SIGTERM, and the window's close). Usage: desktop_test.sh PROGRAM ASSETS WORKDIR
set -uo pipefail
program=$1 assets=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed; skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool is not installed; skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
# In a sanitizer build the program is leak-checked at exit; what the system's libraries keep
# to the end (the GL driver, D-Bus) is named in the one suppression file.
export LSAN_OPTIONS="suppressions=$here/../../tools/lsan.supp:print_suppressions=0"
fail() { echo "FAILED: $*"; tail -n 40 "$work/log.txt"; exit 1; }

# SIGTERM reaches SDL as a quit request; the program must then end by itself with 0.
XDG_DATA_HOME="$work/data" xvfb-run -a -s "-screen 0 800x900x24" \
  timeout --preserve-status -s TERM 8 "$program" --trace --assets "$assets" --size 576x768 \
  >"$work/out.txt" 2>"$work/log.txt"
rc=$?
[ $rc -eq 0 ] || fail "exit status $rc"
grep -q '^scene: SplashScreen$' "$work/log.txt" || fail "the splash never ran"
grep -q '^scene: Main_screen$' "$work/log.txt" || fail "the title never ran"
grep -q '^audio: music "BG.mp3" loop$' "$work/log.txt" || fail "no background music"
[ -d "$work/data/tidepool-salon" ] || fail "the writable folder was not made"

# The exit dialog up (Back on the title), then the program is told to go.
cat >"$work/dialog.sh" <<'EOF'
#!/usr/bin/env bash
# dialog.sh PROGRAM ASSETS WORK HOW(term|close) CLOSER
program=$1 assets=$2 work=$3 how=$4 closer=$5
log="$work/log-$how.txt"
"$program" --trace --assets "$assets" --writable "$work/data" --size 576x768 >/dev/null 2>"$log" &
pid=$!
# Waits up to 20 s for a condition, checking every tenth of a second.
until_() { for _ in $(seq 200); do eval "$1" && return 0; sleep 0.1; done; return 1; }
boxes() { xwininfo -root -tree | grep -c '"Tidepool Salon": ()'; }
until_ "grep -q '^scene: Main_screen$' '$log'" || { echo "no title"; kill -KILL $pid; exit 1; }
wid=$(xdotool search --pid $pid | head -1)
until_ "xdotool key --window $wid Escape; grep -q '^host: showExitDialog$' '$log'" || { echo "no dialog asked"; kill -KILL $pid; exit 1; }
until_ '[ "$(boxes)" -ge 1 ]' || { echo "no box shown"; kill -KILL $pid; exit 1; }
if [ "$how" = term ]; then kill -TERM $pid; else "$closer" "$wid"; fi
until_ "! kill -0 $pid 2>/dev/null" || { echo "still running with the box up"; kill -KILL $pid; exit 1; }
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "exit status $rc"; exit 1; }
until_ '[ "$(boxes)" -eq 0 ]' || { echo "the box outlived the program"; exit 1; }
echo "quit with the box up ($how)"
EOF
chmod +x "$work/dialog.sh"
for how in term close; do
  xvfb-run -a -s "-screen 0 800x900x24" "$work/dialog.sh" "$program" "$assets" "$work" "$how" \
    "$here/x11_close.py" >"$work/dialog-$how.txt" 2>&1 || { cat "$work/dialog-$how.txt"; fail "quitting with the box up ($how)"; }
done
echo "desktop under Xvfb: passed"
