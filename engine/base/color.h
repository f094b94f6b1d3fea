// SPDX-License-Identifier: MIT
// Colours: 8-bit RGB tint, RGBA, and float RGBA.
#pragma once
#include <cstdint>

namespace reef {

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color4F&) const = default;
};

}  // namespace reef
