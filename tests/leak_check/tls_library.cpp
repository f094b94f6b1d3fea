// SPDX-License-Identifier: MIT
// A library loaded at run time whose thread-local storage is one 24-byte block, as large as
// libLLVM's: the C library allocates a thread's block on its first use in that thread.
#include <cstdlib>

namespace {
struct Block {
  void* held;
  char rest[16];
};
thread_local Block block;
}  // namespace

extern "C" __attribute__((visibility("default"))) void* tlsBlock() { return &block; }
extern "C" __attribute__((visibility("default"))) void tlsHold(size_t bytes) {
  block.held = std::malloc(bytes);
}
