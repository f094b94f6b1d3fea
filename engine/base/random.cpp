// SPDX-License-Identifier: MIT
#include "engine/base/random.h"

#include <chrono>
#include <random>

namespace reef {
namespace {
// Draws all values from one generator, seeded from the clock on first use until a caller reseeds
// it.
std::mt19937& engine() {
  static std::mt19937 e(
      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return e;
}
}  // namespace

void seedRandom(uint64_t seed) { engine().seed(static_cast<uint32_t>(seed ^ (seed >> 32))); }
uint32_t randomU32() { return engine()(); }
// The top 24 bits fit a float exactly; the largest, 16777215 / 16777216, stays below 1.
float randomFloat() { return static_cast<float>(engine()() >> 8) * (1.0f / 16777216.0f); }
float randomMinus1To1() { return randomFloat() * 2.0f - 1.0f; }

}  // namespace reef
