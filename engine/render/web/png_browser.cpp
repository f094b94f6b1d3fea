// SPDX-License-Identifier: MIT
// PNG decoding and encoding in the browser build. Pictures are decoded by our own decoder
// (png_decoder.h): the page has no synchronous one, and the engine asks for a picture's
// pixels at the moment it makes its texture. Encoding draws the rows on a canvas and takes
// its PNG; the JavaScript half is hosts/web/runtime.js (Module.tidepool.pictures).
#include <emscripten.h>

#include <cstdio>

#include "engine/render/png_io.h"
#include "engine/render/web/png_decoder.h"

namespace reef {
namespace {

// 1 when the PNG was written to `path` (through `tmp`), else 0 with a reason in `why`.
EM_JS(int, js_write_png,
      (const char* path, const char* tmp, int w, int h, const unsigned char* rgb, char* why,
       int whyLen),
      {
        return Module.tidepool.pictures.writePNG(UTF8ToString(path), UTF8ToString(tmp), w, h, rgb,
                                                 why, whyLen);
      });

}  // namespace

bool decodePNGFile(const std::string& path, int maxSide, Image& out, std::string& why) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    why = "cannot be opened";
    return false;
  }
  std::vector<uint8_t> bytes;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long n = std::ftell(f);
    if (n > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
      bytes.resize(size_t(n));
      if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    }
  }
  std::fclose(f);
  if (bytes.empty()) {
    why = "cannot be read";
    return false;
  }
  return decodePNGMemory(bytes.data(), bytes.size(), maxSide, out, why);
}

bool decodePNGMemory(const uint8_t* data, size_t size, int maxSide, Image& out, std::string& why) {
  Image img;
  if (!decodePNGBytes(data, size, maxSide, img.width, img.height, img.rgba, why)) return false;
  out = std::move(img);
  return true;
}

bool writePNGFileRGB(const std::string& path, int w, int h, const uint8_t* rgb, std::string& why) {
  if (w <= 0 || h <= 0 || !rgb) {
    why = "empty picture";
    return false;
  }
  char reason[256] = "";
  std::string tmp = path + ".tmp";
  if (!js_write_png(path.c_str(), tmp.c_str(), w, h, rgb, reason, int(sizeof reason))) {
    why = reason[0] ? reason : "write failed";
    return false;
  }
  return true;
}

}  // namespace reef
