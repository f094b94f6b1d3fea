// SPDX-License-Identifier: MIT
// PNG decoding and encoding by the browser. The page decodes every picture of the asset
// pack ahead of time (createImageBitmap, no colour conversion); decoding here hands its
// pixels over synchronously. Encoding draws the rows on a canvas and takes its PNG.
// The JavaScript half is hosts/web/runtime.js (Module.tidepool.pictures).
#include <emscripten.h>

#include <cstdio>

#include "engine/render/png_io.h"

namespace reef {
namespace {

// Size of the decoded picture at `path`: 1 with the size, 0 when the browser could not
// decode it, -1 when the page holds no decoded picture for that path.
EM_JS(int, js_picture_size, (const char* path, int* w, int* h),
      { return Module.tidepool.pictures.size(UTF8ToString(path), w, h); });
EM_JS(int, js_picture_pixels, (const char* path, unsigned char* rgba, int w, int h),
      { return Module.tidepool.pictures.pixels(UTF8ToString(path), rgba, w, h); });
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
  int w = 0, h = 0;
  int state = js_picture_size(path.c_str(), &w, &h);
  if (state < 0) {
    why = "not among the pictures the page decoded";
    return false;
  }
  if (state == 0) {
    why = "the browser cannot decode it";
    return false;
  }
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    why = "size " + std::to_string(w) + " x " + std::to_string(h) + " is over the limit of " +
          std::to_string(maxSide);
    return false;
  }
  std::vector<uint8_t> px(size_t(w) * h * 4);
  if (!js_picture_pixels(path.c_str(), px.data(), w, h)) {
    why = "the browser gave no pixels";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba = std::move(px);
  return true;
}

bool decodePNGMemory(const uint8_t* data, size_t size, int maxSide, Image& out, std::string& why) {
  why = data && size ? "pictures in memory are not decoded in the browser build"
                     : "no picture data";
  return false;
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
