// SPDX-License-Identifier: MIT
// A PNG decoder of our own, for the browser build (where the page offers no synchronous
// decoder): every colour type and bit depth of the format, palettes and their
// transparency, and interlaced pictures, to 8-bit straight-alpha RGBA. Sixteen-bit
// samples keep their high byte; gamma and colour chunks are ignored. Bad input of any
// kind gives false with a reason, never a read outside the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace reef {

// Inflates a zlib stream into exactly `expected` bytes (more is an error, fewer too).
bool inflateZlib(const uint8_t* in, size_t size, std::vector<uint8_t>& out, size_t expected,
                 std::string& why);

// Decodes PNG bytes; pictures wider or higher than maxSide are refused before their
// pixels are allocated.
bool decodePNGBytes(const uint8_t* data, size_t size, int maxSide, int& width, int& height,
                    std::vector<uint8_t>& rgba, std::string& why);

}  // namespace reef
