#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test: in build/ (the default preset: with the assets and
# the benchmarks; its tests include the staged install), the browser build and its tests,
# the release tree (the release preset) with its Debian package checked, and build-asan/
# (the sanitizer preset: Clang under AddressSanitizer and UndefinedBehaviorSanitizer with
# float-to-integer overflow checks, no assets or benchmarks of its own: its tests use
# build/'s assets), where a short run of each fuzz target joins the tests. Needs the
# developer set (tools/install-deps.sh --dev). Stops at the first failure with a non-zero
# status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
build=$root/build
release=$root/build-release
asan=$root/build-asan
cd "$root"

echo "== normal build ($build)"
cmake --preset default
cmake --build "$build" -j"$jobs"
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600)
echo "== web build and browser tests"; JOBS=$jobs bash "$root/tools/web.sh"; node --test tests/web/*.test.mjs

echo "== release build and Debian package ($release)"
# The normal build's assets are the same bytes; the package takes them from there.
cmake --preset release -DTIDEPOOL_BUILD_ASSETS=OFF -DTIDEPOOL_ASSETS_DIR="$build/assets"
cmake --build "$release" -j"$jobs"
rm -f "$release"/tidepool-salon_*.deb
(cd "$release" && cpack -G DEB)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")
# CI (a throwaway machine, as root) also installs the package with apt and removes it.
install=0
if [ "${CI:-}" = true ] && [ "$(id -u)" = 0 ]; then install=1; fi
INSTALL=$install bash tests/install/package_test.sh "$release/tidepool-salon_${version}_$(dpkg --print-architecture).deb" \
  "$build/assets" "$version" "$release/package-check"

echo "== sanitizer build ($asan)"
# A tree configured earlier by another compiler starts afresh.
if [ -f "$asan/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$asan/CMakeCache.txt"; then
  rm -rf "$asan/CMakeCache.txt" "$asan/CMakeFiles"
fi
cmake --preset sanitizer
cmake --build "$asan" -j"$jobs"
(cd "$asan" && ctest --output-on-failure -j"$jobs" --timeout 900)
echo "== all tests passed in every build"
