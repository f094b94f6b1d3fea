// SPDX-License-Identifier: MIT
// The process-wide random source. Hosts and tests seed it for repeatable runs.
#pragma once
#include <cstdint>

namespace reef {

void seedRandom(uint64_t seed);
// Uniform 32-bit unsigned value.
uint32_t randomU32();
// Uniform in [0, 1).
float randomFloat();
// Uniform in [-1, 1].
float randomMinus1To1();

}  // namespace reef
