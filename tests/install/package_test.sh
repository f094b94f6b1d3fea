#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a packager checks it: its control fields, dependencies that
# dpkg-shlibdeps found, exactly the files of a plain install (expected_files.txt) under /usr,
# stripped programs, and lintian's verdict. With INSTALL=1 (CI, as root) it is also
# installed and removed with apt, leaving nothing behind.
# Usage: [INSTALL=1] package_test.sh PACKAGE.deb ASSETS_DIR VERSION WORK
set -uo pipefail
deb=$1 assets=$2 version=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAILED: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work"

dpkg-deb --info "$deb" | tee "$work/info.txt"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tidepool-salon ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[ "$(field Section)" = games ] || fail "section $(field Section)"
depends=$(field Depends)
for lib in libc6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libpng16-16 libgles2 libpugixml1v5 libgl1 libegl1; do
  [[ ", $depends," =~ ,\ $lib[\ ,] ]] || fail "Depends lacks $lib: $depends"
done

dpkg-deb --contents "$deb" >"$work/contents.txt"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
python3 "$here/check_install.py" files "$work/root/usr" "$here/expected_files.txt" "$assets" "$version" games ||
  fail "the package's files"
bad_owner=$(awk '$2 != "root/root"' "$work/contents.txt")
[ -z "$bad_owner" ] || fail "files not owned by root: $bad_owner"
info=$(file -b "$work/root/usr/games/tidepool-salon")
[[ "$info" == *", stripped"* ]] || fail "the program is not stripped: $info"
size=$(stat -c %s "$work/root/usr/games/tidepool-salon")
echo "usr/games/tidepool-salon: $size bytes"

# lintian: every error or warning fails. A build whose maintainer has no address
# (TIDEPOOL_PACKAGE_MAINTAINER "Name <address>" is the publisher's to set) is let off the
# two tags that come of that alone, on the Maintainer field and the changelog's trailer.
command -v lintian >/dev/null || fail "lintian is not installed (tools/install-deps.sh --dev installs it)"
suppress=()
[[ "$(field Maintainer)" == *"<"*"@"*">"* ]] ||
  suppress=(--suppress-tags malformed-contact,syntax-error-in-debian-changelog)
lintian --tag-display-limit 0 "${suppress[@]}" "$deb" >"$work/lintian.txt" 2>&1
cat "$work/lintian.txt"
! grep -q '^[EW]: ' "$work/lintian.txt" || fail "lintian"

if [ "${INSTALL:-0}" = 1 ]; then
  # Only CI asks for this (a throwaway machine): a copy left by an earlier run is replaced.
  DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=300 "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")" \
    >"$work/apt-install.txt" 2>&1 || { cat "$work/apt-install.txt"; fail "apt install"; }
  dpkg -L tidepool-salon >"$work/listed.txt"
  [ "$(/usr/games/tidepool-salon --version | head -1)" = "tidepool-salon (Tidepool Salon) $version" ] ||
    fail "the installed program's --version"
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -o DPkg::Lock::Timeout=300 tidepool-salon >"$work/apt-remove.txt" 2>&1 ||
    { cat "$work/apt-remove.txt"; fail "apt remove"; }
  left=$(while read -r f; do [ -f "$f" ] && echo "$f"; done <"$work/listed.txt")
  [ -z "$left" ] || fail "left after removal: $left"
  echo "installed and removed with apt"
fi
echo "package: passed"
