// SPDX-License-Identifier: MIT
#include "engine/base/memory.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace reef {

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  // A fixed threshold also stops glibc from raising it after each large free, which would
  // send the next pictures into the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace reef
