#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compiles the Java host (with the given TidepoolActivity variant), runs it in a JVM
# against libtidepool, and checks its log. Usage:
#   run_jvm_test.sh VARIANT LIBDIR HELPERDIR ASSETS WORKDIR SOURCES...
set -euo pipefail
variant=$1 libdir=$2 helperdir=$3 assets=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
java_src=$6
rm -rf "$work"
mkdir -p "$work/classes" "$work/writable"
javac -d "$work/classes" "$here/HostTest.java" "$here/$variant/org/tidepool/salon/TidepoolActivity.java" \
  "$java_src/org/tidepool/salon/TidepoolRenderer.java"
# A library built with the sanitizers needs their runtimes loaded first; the JVM's own
# signal handling and its memory are none of their business. The list is read whole
# before it is searched: `ldd | grep -q` under pipefail fails now and then, when grep stops
# at the first match and ldd dies writing into the closed pipe. (GCC's libasan and
# libubsan, or Clang's one libclang_rt.asan, as the library found them.)
libs=$(ldd "$libdir/libtidepool.so")
preload=$(awk '/libasan|libubsan|libclang_rt\.asan/ { printf " %s", $3 }' <<<"$libs")
if [ -n "$preload" ]; then
  # A small quarantine: what the sanitizer holds of freed memory would otherwise grow the
  # resident figures the test compares.
  export ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:quarantine_size_mb=16
fi
set +e
# The JVM's own heap is small, fixed and touched at start, so the resident memory the test
# compares is the library's and the driver's, not the Java heap's pages coming into use.
LD_PRELOAD="${preload# }" java -Xcheck:jni -Xms64m -Xmx64m -XX:+AlwaysPreTouch -Djava.awt.headless=true -Djava.library.path="$libdir:$helperdir" -cp "$work/classes" \
  HostTest "$assets" "$work/writable" >"$work/out.txt" 2>"$work/log.txt"
rc=$?
set -e
cat "$work/out.txt"
fail() { echo "FAILED: $*"; echo "--- log ---"; tail -n 60 "$work/log.txt"; exit 1; }
[ $rc -eq 0 ] || fail "the JVM exited with $rc"
grep -q '^host test passed$' "$work/out.txt" || fail "the host test did not finish"
grep -q 'event_come_to_foreground posted' "$work/log.txt" || fail "no notification after the new context"
grep -q '^scene: spa$' "$work/log.txt" || fail "the spa never started"
grep -q 'WARNING in native method' "$work/log.txt" && fail "JNI misuse reported by -Xcheck:jni"
[ -s "$work/writable/Image_Save.png" ] || fail "no Image_Save.png was written before the share request"
if [ "$variant" = partial ]; then
  grep -q 'host: moreApps skipped' "$work/log.txt" || fail "the missing moreApps was not logged"
  grep -q 'host: sharePictureFailed skipped' "$work/log.txt" || fail "the missing sharePictureFailed was not logged"
else
  grep -q '^host: sharePictureFailed$' "$work/log.txt" || fail "no sharePictureFailed request logged"
fi
echo "jvm host test ($variant): passed"
