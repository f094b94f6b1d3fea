// SPDX-License-Identifier: MIT
// How the C library's allocator treats the process's large blocks.
#pragma once

namespace reef {

// Large blocks (decoded pictures, and the texture storage of a GL that draws in software)
// come and go with every screen. Asks the allocator to map each such block on its own and
// to give it back to the system as soon as it is freed, so that resident memory falls
// when pictures go instead of staying behind as free room in the heap. Called once at
// launch; does nothing where the C library has no such setting.
void returnLargeBlocksWhenFreed();

}  // namespace reef
