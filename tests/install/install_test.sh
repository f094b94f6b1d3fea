#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A family's install: `cmake --install` into a staging folder (DESTDIR) puts exactly the
# files of expected_files.txt under the prefix (the headless runner only with the developer
# component), its desktop entry and metainfo pass their validators, and the program started
# from the staging folder, with no option, plays in a window of the desktop entry's class
# that carries the installed icon. Usage: install_test.sh BUILD WORK VERSION
set -uo pipefail
build=$1 work=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
fail() { echo "FAILED: $*"; exit 1; }
for tool in desktop-file-validate appstreamcli xvfb-run xdotool xprop; do
  command -v $tool >/dev/null || fail "$tool is not installed (tools/install-deps.sh --dev installs it)"
done
assets=$(sed -n 's/^TIDEPOOL_ASSETS_DIR:PATH=//p' "$build/CMakeCache.txt")
rm -rf "$work" && mkdir -p "$work"
stage=$work/stage prefix=$work/stage/usr

DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.txt" 2>&1 || { cat "$work/install.txt"; fail "cmake --install"; }
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:PATH=//p' "$build/CMakeCache.txt")
python3 "$here/check_install.py" files "$prefix" "$here/expected_files.txt" "$assets" "$version" "$bindir" ||
  fail "the installed files"
cmp -s "$prefix/share/icons/hicolor/scalable/apps/org.tidepool.Salon.svg" "$root/hosts/web/icon.svg" ||
  fail "the scalable icon is not the seashell of hosts/web/icon.svg"
DESTDIR=$work/dev cmake --install "$build" --prefix /usr --component developer >"$work/install-dev.txt" 2>&1 ||
  { cat "$work/install-dev.txt"; fail "the developer component"; }
[ "$(cd "$work/dev" && find . -type f)" = "./usr/$bindir/tidepool-headless" ] ||
  fail "the developer component is not just the headless runner: $(cd "$work/dev" && find . -type f)"

desktop-file-validate "$prefix/share/applications/org.tidepool.Salon.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/org.tidepool.Salon.metainfo.xml" || fail "appstreamcli validate"

first=$("$prefix/$bindir/tidepool-salon" --version | head -1)
[ "$first" = "tidepool-salon (Tidepool Salon) $version" ] || fail "--version says \"$first\""

# The staged program with no option: its own assets, a window of its class with its icon.
cat >"$work/window.sh" <<'SH'
#!/usr/bin/env bash
program=$1 prefix=$2 work=$3 here=$4
log=$work/log.txt
HOME=$work/home XDG_DATA_HOME=$work/data "$program" --trace >/dev/null 2>"$log" &
pid=$!
until_() { for _ in $(seq 600); do eval "$1" && return 0; sleep 0.1; done; return 1; }
until_ "grep -q '^scene: Main_screen$' '$log'" || { echo "no title"; tail -20 "$log"; kill -KILL $pid; exit 1; }
wid=$(xdotool search --pid $pid | head -1)
rc=0
class=$(xprop -id "$wid" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "org.tidepool.Salon", "org.tidepool.Salon"' ] || { echo "window class: $class"; rc=1; }
xprop -id "$wid" -notype 32c _NET_WM_ICON >"$work/icon.txt"
python3 "$here/check_install.py" icon "$prefix/share/icons/hicolor/64x64/apps/org.tidepool.Salon.png" "$work/icon.txt" || rc=1
kill -TERM $pid
wait $pid || { echo "exit status $?"; rc=1; }
exit $rc
SH
chmod +x "$work/window.sh"
xvfb-run -a -s "-screen 0 800x900x24" "$work/window.sh" "$prefix/$bindir/tidepool-salon" "$prefix" "$work" "$here" >"$work/window.txt" 2>&1 ||
  { cat "$work/window.txt"; fail "the installed program's window"; }
grep -q 'no game assets' "$work/log.txt" && fail "the installed program found no assets"
echo "install: passed"
