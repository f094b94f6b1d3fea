// SPDX-License-Identifier: MIT
// Decodes pictures before they are needed, on a worker thread, so that the frame that builds
// a screen finds its pictures already decoded. Decoding is pure CPU work; textures are still
// made and uploaded on the drawing thread by the texture cache.
//
// The cache asks take() before it decodes a picture itself. A picture the worker is decoding
// is waited for; one it has not started is dropped from the queue and the cache decodes it as
// before. Either way the cache gets the same pixels in the same frame, so what is drawn never
// depends on the worker's timing; only the time the frame takes does.
//
// Built with REEF_NO_THREADS, requests are ignored and take() finds nothing: the cache
// decodes every picture when it is first asked for, as without prefetch. The browser build,
// which has no threads either, decodes ahead on its main thread between frames
// (render/web/picture_prefetch_browser.cpp).
#pragma once
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/picture_mesh.h"
#include "engine/render/png_io.h"

namespace reef {

// A picture made ready for the texture cache: everything but the GPU upload.
struct DecodedPicture {
  bool ok = false;
  Image image;       // premultiplied alpha when ok
  Rect visible;      // Texture::measureVisible of it
  PictureMesh mesh;  // PictureMesh::build of it
  std::string why;   // the decoder's reason when not ok
};

// Decodes a PNG file, or PNG bytes, at most maxSide on a side, premultiplies it and
// measures what can show (its visible bounds and its mesh). The worker and the cache both make
// pictures through these, so a picture decoded ahead is exactly the one decoded on the spot.
DecodedPicture decodePicture(const std::string& path, int maxSide);
DecodedPicture decodePicture(const uint8_t* png, size_t size, int maxSide);

class PicturePrefetch {
 public:
  static PicturePrefetch& instance();
  // False in a build without threads (other than the browser's), where nothing is ever
  // decoded ahead.
  static constexpr bool decodesAhead() {
#if defined(REEF_NO_THREADS) && !defined(__EMSCRIPTEN__)
    return false;
#else
    return true;
#endif
  }

  // Queues pictures by asset name, decoded at most maxSide on a side. Names already queued or
  // decoded, and names that are not safe asset names, are skipped. Decoded pictures wait
  // until taken or cleared; past `budgetBytes` of them the worker stops until some are taken.
  void request(const std::vector<std::string>& names, int maxSide);
  // The decoded picture for `name`, found now at `path`: true when it was decoded ahead
  // (after waiting for the worker if it is on it right now), false when it was not asked
  // for, not started yet, or decoded from another file or for another maxSide. Either way
  // `name` is no longer queued.
  bool take(const std::string& name, const std::string& path, int maxSide, DecodedPicture& out);
  // Waits until nothing is queued or being decoded, or the budget is full.
  void finish();
  // Names decoded without fault and not yet taken, in the order they were asked for.
  std::vector<std::string> ready() const;
  // Forgets everything queued and decoded.
  void clear();
  // Forgets what is queued or decoded under any name not in `keep`.
  void retainOnly(const std::unordered_set<std::string>& keep);
  // Decoded bytes held now.
  size_t heldBytes() const;
  // Decoded pictures the worker keeps at most before it waits (default 96 MB).
  void setBudget(size_t bytes);

 private:
  PicturePrefetch();
  ~PicturePrefetch();
  struct State;
  State* s_;
};

}  // namespace reef
