#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test twice: in build/ (with the assets and the
# benchmarks) and in build-asan/, built by Clang under AddressSanitizer and
# UndefinedBehaviorSanitizer with float-to-integer overflow checks (no assets or benchmarks
# of its own: its tests use build/'s assets), where a short run of each fuzz target joins
# the tests. Stops at the first failure with a non-zero status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
build=$root/build
asan=$root/build-asan

echo "== normal build ($build)"
cmake -S "$root" -B "$build" -DTIDEPOOL_BUILD_ASSETS=ON -DTIDEPOOL_BUILD_BENCH=ON -DTIDEPOOL_WERROR=ON
cmake --build "$build" -j"$jobs"
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600)
echo "== web build and browser tests"; JOBS=$jobs bash "$root/tools/web.sh"; (cd "$root" && node --test tests/web/*.test.mjs)

echo "== sanitizer build ($asan)"
# A tree configured earlier by another compiler starts afresh.
if [ -f "$asan/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$asan/CMakeCache.txt"; then
  rm -rf "$asan/CMakeCache.txt" "$asan/CMakeFiles"
fi
cmake -S "$root" -B "$asan" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DTIDEPOOL_SANITIZE=ON -DTIDEPOOL_WERROR=ON -DTIDEPOOL_BUILD_ASSETS=OFF \
      -DTIDEPOOL_BUILD_BENCH=OFF -DTIDEPOOL_ASSETS_DIR="$build/assets"
cmake --build "$asan" -j"$jobs"
(cd "$asan" && ctest --output-on-failure -j"$jobs" --timeout 900)
echo "== all tests passed in both builds"
