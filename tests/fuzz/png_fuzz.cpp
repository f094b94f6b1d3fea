// SPDX-License-Identifier: MIT
// Fuzz target: PNG decoding from memory and from a file. Both must agree, and a picture
// they return has the size it says, within the limit asked.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/png_io.h"

namespace {
constexpr int kMaxSide = 1024;  // keeps every picture a fuzzer makes within its memory
std::string g_file;

void broken(const char* promise, const std::string& detail) {
  std::fprintf(stderr, "PNG decoding broke its promise: %s (%s)\n", promise, detail.c_str());
  std::abort();
}

void checkPicture(const reef::Image& img, const char* from) {
  if (img.width < 1 || img.height < 1 || img.width > kMaxSide || img.height > kMaxSide)
    broken("the size is within the limit", from);
  if (img.rgba.size() != size_t(img.width) * size_t(img.height) * 4)
    broken("four bytes a pixel", from);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  g_file = std::string(tmp && *tmp ? tmp : "/tmp") + "/reef-png-fuzz-" + std::to_string(getpid()) +
           ".png";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reef::Image mem, file;
  std::string whyMem, whyFile;
  bool okMem = reef::decodePNGMemory(data, size, kMaxSide, mem, whyMem);
  if (okMem)
    checkPicture(mem, "memory");
  else if (whyMem.empty())
    broken("a failure says why", "memory");

  FILE* f = std::fopen(g_file.c_str(), "wb");
  if (!f) return 0;
  bool written = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return 0;
  bool okFile = reef::decodePNGFile(g_file, kMaxSide, file, whyFile);
  std::remove(g_file.c_str());
  if (okFile)
    checkPicture(file, "file");
  else if (whyFile.empty())
    broken("a failure says why", "file");
  // An empty input is refused in memory before the decoder sees it; a file of no bytes
  // reaches the decoder, which refuses it too.
  if (okMem != okFile) broken("memory and file agree", whyMem + " / " + whyFile);
  if (okMem && (mem.width != file.width || mem.height != file.height || mem.rgba != file.rgba))
    broken("memory and file give the same picture", "");
  return 0;
}
