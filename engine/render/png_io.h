// SPDX-License-Identifier: MIT
// PNG decoding and encoding (libpng's simplified API). The only place that knows the
// picture file format, so another backend (a browser's decoder) can replace it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace reef {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, top row first
};

// Decodes a PNG file or buffer to RGBA. Pictures wider or higher than maxSide are refused
// before their pixels are allocated. On failure returns false with a short reason.
bool decodePNGFile(const std::string& path, int maxSide, Image& out, std::string& why);
bool decodePNGMemory(const uint8_t* data, size_t size, int maxSide, Image& out, std::string& why);

// Writes RGB rows (top row first) as a PNG: into a temporary file beside `path` that is
// renamed into place, so a reader never sees half a file. False with a reason on failure.
bool writePNGFileRGB(const std::string& path, int w, int h, const uint8_t* rgb, std::string& why);

// Straight alpha to premultiplied, in place.
void premultiplyAlpha(std::vector<uint8_t>& rgba);

}  // namespace reef
