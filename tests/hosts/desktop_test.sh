#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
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
# The errors of every run so far go with a failure (a sanitizer build's leak report, or
# its leak checker's own crash, which tools/sanitizer_test.sh looks for).
fail() { echo "FAILED: $*"; tail -n 40 "$work"/log*.txt; exit 1; }
# The pictures folder is the work folder's, holding what a share killed mid-write left (the
# hidden temporary of a writer that is gone) beside a finished picture.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME" "$work/pictures"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
(exit 0) & gone=$!; wait $gone
leftover="$work/pictures/.Tidepool Salon 2026-01-02 10.00.00.png.tmp$gone"
: >"$leftover"
echo picture >"$work/pictures/Tidepool Salon 2026-01-02 10.00.00.png"

# SIGTERM reaches SDL as a quit request; the program must then end by itself with 0.
XDG_DATA_HOME="$work/data" xvfb-run -a -s "-screen 0 800x900x24" \
  timeout --preserve-status -s TERM 20 "$program" --trace --assets "$assets" --size 576x768 \
  >"$work/out.txt" 2>"$work/log.txt"
rc=$?
[ $rc -eq 0 ] || fail "exit status $rc"
grep -q '^scene: SplashScreen$' "$work/log.txt" || fail "the splash never ran"
grep -q '^scene: Main_screen$' "$work/log.txt" || fail "the title never ran"
grep -q '^audio: music "BG.mp3" loop$' "$work/log.txt" || fail "no background music"
[ -d "$work/data/tidepool-salon" ] || fail "the writable folder was not made"
[ ! -e "$leftover" ] || fail "the half-written picture in the pictures folder was left at start"
[ -s "$work/pictures/Tidepool Salon 2026-01-02 10.00.00.png" ] || fail "a finished picture was removed"

# The exit dialog up (Back on the title), then the program is told to go, or killed.
cat >"$work/dialog.sh" <<'EOF'
#!/usr/bin/env bash
# dialog.sh PROGRAM ASSETS WORK HOW(term|close|kill) CLOSER
program=$1 assets=$2 work=$3 how=$4 closer=$5
log="$work/log-$how.txt"
"$program" --trace --assets "$assets" --writable "$work/data" --size 576x768 >/dev/null 2>"$log" &
pid=$!
# Waits up to 60 s for a condition, checking every tenth of a second.
until_() { for _ in $(seq 600); do eval "$1" && return 0; sleep 0.1; done; return 1; }
boxes() { xwininfo -root -tree | grep -c '"Tidepool Salon": ()'; }
until_ "grep -q '^scene: Main_screen$' '$log'" || { echo "no title"; kill -KILL $pid; exit 1; }
wid=$(xdotool search --pid $pid | head -1)
until_ "xdotool key --window $wid Escape; grep -q '^host: showExitDialog$' '$log'" || { echo "no dialog asked"; kill -KILL $pid; exit 1; }
until_ '[ "$(boxes)" -ge 1 ]' || { echo "no box shown"; kill -KILL $pid; exit 1; }
if [ "$how" = kill ]; then
  # Killed outright, the program can do nothing: the box must see to it that it goes too.
  box=$(cat /proc/$pid/task/*/children 2>/dev/null | tr ' ' '\n' | grep -m1 .)
  [ -n "$box" ] || { echo "no box process"; kill -KILL $pid; exit 1; }
  kill -KILL $pid
  wait $pid
  sleep 1
  left=$(sed 's/.*) //' /proc/$box/stat 2>/dev/null | cut -d' ' -f1 | grep -v Z)
  [ -z "$left" ] || { echo "the box's process outlived the killed program"; kill -KILL $box; exit 1; }
  [ "$(boxes)" -eq 0 ] || { echo "the box's window outlived the killed program"; exit 1; }
  echo "the box went with the killed program"
  exit 0
fi
if [ "$how" = term ]; then kill -TERM $pid; else "$closer" "$wid"; fi
until_ "! kill -0 $pid 2>/dev/null" || { echo "still running with the box up"; kill -KILL $pid; exit 1; }
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "exit status $rc"; exit 1; }
until_ '[ "$(boxes)" -eq 0 ]' || { echo "the box outlived the program"; exit 1; }
echo "quit with the box up ($how)"
EOF
chmod +x "$work/dialog.sh"
for how in term close kill; do
  xvfb-run -a -s "-screen 0 800x900x24" "$work/dialog.sh" "$program" "$assets" "$work" "$how" \
    "$here/x11_close.py" >"$work/dialog-$how.txt" 2>&1 || { cat "$work/dialog-$how.txt"; fail "quitting with the box up ($how)"; }
done
# The window's shape: portrait, resized to landscape and back, and fullscreen on a landscape
# screen. Each time the screenshot must show the 3:4 frame with the sea around it.
cat >"$work/shapes.sh" <<'EOF'
#!/usr/bin/env bash
# shapes.sh PROGRAM ASSETS WORK CHECKER MODE(window|fullscreen)
program=$1 assets=$2 work=$3 checker=$4 mode=$5
log="$work/log-$mode.txt"
extra=""
[ "$mode" = fullscreen ] && extra=--fullscreen
"$program" --trace --assets "$assets" --writable "$work/data" --size 576x768 $extra >/dev/null 2>"$log" &
pid=$!
until_() { for _ in $(seq 600); do eval "$1" && return 0; sleep 0.1; done; return 1; }
until_ "grep -q '^scene: Main_screen$' '$log'" || { echo "no title"; kill -KILL $pid; exit 1; }
wid=$(xdotool search --pid $pid | head -1)
geometry() {
  xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                             /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
# The window as it is now, checked until it has been drawn at its size.
shot() {
  xwd -root -silent >"$work/$1.xwd" && python3 "$checker" "$work/$1.xwd" $(geometry) "$work/$1.png" >"$work/$1.txt" 2>&1
}
check() {
  until_ "shot $1" || { cat "$work/$1.txt"; kill -KILL $pid; exit 1; }
  cat "$work/$1.txt"
}
if [ "$mode" = window ]; then
  check portrait
  xdotool windowmove "$wid" 0 0 windowsize "$wid" 1000 600
  until_ '[ "$(geometry | cut -d" " -f3-)" = "1000 600" ]' || { echo "the window was not resized"; exit 1; }
  check landscape
  xdotool windowsize "$wid" 576 768
  until_ '[ "$(geometry | cut -d" " -f3-)" = "576 768" ]' || { echo "the window was not resized back"; exit 1; }
  check portrait-again
else
  check fullscreen
  [ "$(geometry | cut -d" " -f3-)" = "1280 800" ] || { echo "not fullscreen: $(geometry)"; kill -KILL $pid; exit 1; }
fi
kill -TERM $pid
wait $pid
EOF
chmod +x "$work/shapes.sh"
xvfb-run -a -s "-screen 0 1100x900x24" "$work/shapes.sh" "$program" "$assets" "$work" "$here/xwd_frame_check.py" window \
  >"$work/shapes-window.txt" 2>&1 || { cat "$work/shapes-window.txt"; fail "the window's shapes"; }
xvfb-run -a -s "-screen 0 1280x800x24" "$work/shapes.sh" "$program" "$assets" "$work" "$here/xwd_frame_check.py" fullscreen \
  >"$work/shapes-fullscreen.txt" 2>&1 || { cat "$work/shapes-fullscreen.txt"; fail "fullscreen on a landscape screen"; }
cat "$work/shapes-window.txt" "$work/shapes-fullscreen.txt"
echo "desktop under Xvfb: passed"
