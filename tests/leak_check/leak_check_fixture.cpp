// SPDX-License-Identifier: MIT
// Places the main thread's block of a loaded library's thread-local storage 16 bytes past a
// page, makes it and a second thread's block the only holders of a heap allocation each,
// leaves the second thread running, and exits for the leak check.
//   leak_check_fixture LIBRARY held|leak
// "leak" also drops a 4321-byte allocation. Exit status 3: the block could not be placed.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBlockBytes = 24;  // the library's thread-local storage
constexpr uintptr_t kPage = 4096;

void* (*tlsBlock)();
void (*tlsHold)(size_t);

// Allocations of the block's size come one after another from the same run of chunks:
// allocate until the next one would start 16 bytes past a page.
void placeNextBlock(std::vector<void*>& kept) {
  void* prev = std::malloc(kBlockBytes);
  kept.push_back(prev);
  while (kept.size() < kept.capacity()) {
    void* p = std::malloc(kBlockBytes);
    kept.push_back(p);
    const uintptr_t step = uintptr_t(p) - uintptr_t(prev);
    if ((uintptr_t(p) + step) % kPage == 16) return;
    prev = p;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "held") != 0 && std::strcmp(argv[2], "leak") != 0)) {
    std::fprintf(stderr, "usage: leak_check_fixture LIBRARY held|leak\n");
    return 2;
  }
  void* lib = dlopen(argv[1], RTLD_NOW);
  if (!lib) {
    std::fprintf(stderr, "leak_check_fixture: %s\n", dlerror());
    return 2;
  }
  tlsBlock = reinterpret_cast<void* (*)()>(dlsym(lib, "tlsBlock"));
  tlsHold = reinterpret_cast<void (*)(size_t)>(dlsym(lib, "tlsHold"));
  if (!tlsBlock || !tlsHold) {
    std::fprintf(stderr, "leak_check_fixture: the library lacks its functions\n");
    return 2;
  }

  // Reachable to the end: a static vector would be destroyed before the check.
  static auto* kept = new std::vector<void*>;
  kept->reserve(16384);
  placeNextBlock(*kept);
  const uintptr_t block = uintptr_t(tlsBlock());
  if (block % kPage != 16) {
    std::fprintf(stderr, "leak_check_fixture: the block (%#zx) is not 16 bytes past a page start\n",
                 size_t(block));
    return 3;
  }
  tlsHold(1000);

  // Kept to the end: the thread may still be returning from set_value when main returns.
  static auto* holding = new std::promise<void>;
  std::thread([] {
    tlsHold(2000);
    holding->set_value();
    for (;;) pause();
  }).detach();
  holding->get_future().wait();

  // Dropped on a thread that ends, so that no stale copy stays on a stack the check scans.
  if (std::strcmp(argv[2], "leak") == 0)
    std::thread([] { std::printf("dropped %p\n", std::malloc(4321)); }).join();
  std::printf("block of the main thread at %#zx\n", size_t(block));
  return 0;
}
