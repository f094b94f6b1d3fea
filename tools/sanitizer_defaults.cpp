// SPDX-License-Identifier: MIT
// Runtime settings built into every program and library of the sanitizer build, so that a
// program behaves the same when a test, a script or a developer starts it. The environment's
// ASAN_OPTIONS still comes after these and can change them.
//
// intercept_tls_get_addr=0: the runtime watches __tls_get_addr to learn where each thread's
// blocks of dynamically loaded libraries' thread-local storage are, and the leak check scans
// those ranges. It measures a block that starts 16 bytes past a page from a header that older
// C libraries put in front of it. glibc 2.36 takes the block from malloc, so that "header" is
// the sanitizer's own chunk header: the recorded range then starts at the chunk's
// allocation context (thread id << 32 | stack id, a small number on the main thread), its
// length is the header's first word (the block's size << 32 and more), and the leak check
// at exit faults on its first word (the runtime's tracer reports "Tracer caught signal 11:
// addr=0x<small>" and the run ends with no verdict).
// libLLVM's 24-byte block, which Mesa's shader compiler touches on the main thread, is a
// 48-byte chunk and starts at such an address in one heap layout in 256.
// Without the interception the leak check still takes every allocation the dynamic linker
// made (these blocks among them) as a root, so what a library keeps in thread-local storage
// is still no leak, and leaks elsewhere are still reported.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
