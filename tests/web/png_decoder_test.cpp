// SPDX-License-Identifier: MIT
// The browser build's PNG decoder gives libpng's pixels: for every picture of the game, and
// for pictures of every colour type, bit depth and interlacing; broken files are refused
// with a reason and never read outside their bytes.
#include "engine/render/web/png_decoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

// A file that cannot be opened gives an empty vector, not an error; the decoders then fail on it,
// so the caller's assertion reports the path.
std::vector<uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// libpng's simplified reader, as the native build decodes.
bool libpngDecode(const std::vector<uint8_t>& bytes, int& w, int& h, std::vector<uint8_t>& rgba) {
  png_image img;
  // libpng requires the struct to be zeroed and its version set before the first call.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
  // The begin call fills in the width, the height and the file's own format. Replacing that format
  // with RGBA asks libpng to convert every picture to four 8-bit channels, and it must happen
  // before PNG_IMAGE_SIZE, which computes the buffer size from these fields.
  img.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(img));
  bool ok = png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr) != 0;
  w = int(img.width);
  h = int(img.height);
  png_image_free(&img);
  return ok;
}

// libpng's write callback: it receives the encoded file piece by piece and appends each piece to
// the vector registered with png_set_write_fn.
void appendTo(png_structp p, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
  out->insert(out->end(), data, data + n);
}

// A w x h picture of random samples, written by libpng's full writer.
std::vector<uint8_t> writePicture(int w, int h, int color, int depth, bool interlace, bool trns,
                                  uint32_t seed, std::vector<uint8_t>* samples = nullptr) {
  // A fixed seed gives the same picture on every run, so a failure can be repeated.
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  // libpng reports errors by jumping back here. The caller then gets an empty vector, which no
  // decoder accepts, so a failed write cannot pass as a good picture.
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    return {};
  }
  png_set_write_fn(p, &out, appendTo, nullptr);
  png_set_IHDR(p, info, png_uint_32(w), png_uint_32(h), depth, color,
               interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (color == PNG_COLOR_TYPE_PALETTE) {
    png_color pal[256];
    for (auto& c : pal) c = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    // The palette has one entry for each value a sample can hold, 4 at depth 2 and 256 at depth 8,
    // so random samples never index past it.
    png_set_PLTE(p, info, pal, 1 << depth);
    if (trns) {
      png_byte alpha[256];
      for (auto& a : alpha) a = uint8_t(rng());
      // At depth 8 only 128 of the 256 entries get an alpha; PNG treats the rest as opaque, so a
      // short tRNS chunk is covered too.
      png_set_tRNS(p, info, alpha, 1 << std::min(depth, 7), nullptr);
    }
  } else if (trns && (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_RGB)) {
    // For these colour types tRNS names one transparent colour instead of a list: grey 1, or red,
    // green and blue all 1.
    png_color_16 key{};
    key.gray = key.red = key.green = key.blue = 1;
    png_set_tRNS(p, info, nullptr, 0, &key);
  }
  png_write_info(p, info);
  // Bytes per row, rounded up to whole bytes: 37 one-bit pixels take 5.
  size_t stride = png_get_rowbytes(p, info);
  std::vector<uint8_t> rows(stride * size_t(h));
  // Runs of repeated samples among random ones, so that the writer uses back-references.
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i] = (i / 7) % 3 == 0 ? uint8_t(i % 5) : uint8_t(rng());
  if (samples) *samples = rows;
  std::vector<png_bytep> ptrs(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) ptrs[size_t(y)] = rows.data() + size_t(y) * stride;
  // Takes the whole picture at once because libpng then runs the interlace passes itself.
  png_write_image(p, ptrs.data());
  png_write_end(p, info);
  png_destroy_write_struct(&p, &info);
  return out;
}

TEST(PngDecoder, EveryGamePictureDecodesAsLibpngDecodesIt) {
  const char* dir = std::getenv("TIDEPOOL_ASSETS_DIR");
  if (!dir) dir = TIDEPOOL_ASSETS_DIR;
  ASSERT_TRUE(dir && std::filesystem::is_directory(dir)) << "no assets folder";
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".png") continue;
    std::vector<uint8_t> bytes = readFile(entry.path());
    int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    std::vector<uint8_t> want, got;
    std::string why;
    ASSERT_TRUE(libpngDecode(bytes, w0, h0, want)) << entry.path();
    ASSERT_TRUE(reef::decodePNGBytes(bytes.data(), bytes.size(), 4096, w1, h1, got, why))
        << entry.path() << ": " << why;
    ASSERT_EQ(w0, w1);
    ASSERT_EQ(h0, h1);
    // Compared inside ASSERT_TRUE so that a mismatch prints the path and not two whole pixel
    // buffers.
    ASSERT_TRUE(want == got) << entry.path();
    ++n;
  }
  // Without this, a folder holding no pictures would pass.
  EXPECT_GT(n, 0);
}

// One picture layout for writePicture, which ignores trns for colour types that carry their own
// alpha.
struct Kind {
  int color, depth;
  bool interlace, trns;
};

TEST(PngDecoder, EveryColourTypeDepthAndInterlacingAsLibpng) {
  const Kind kinds[] = {
      {PNG_COLOR_TYPE_GRAY, 1, false, false},       {PNG_COLOR_TYPE_GRAY, 2, true, false},
      {PNG_COLOR_TYPE_GRAY, 4, false, true},        {PNG_COLOR_TYPE_GRAY, 8, true, true},
      {PNG_COLOR_TYPE_RGB, 8, false, false},        {PNG_COLOR_TYPE_RGB, 8, true, true},
      {PNG_COLOR_TYPE_PALETTE, 1, false, true},     {PNG_COLOR_TYPE_PALETTE, 2, true, false},
      {PNG_COLOR_TYPE_PALETTE, 4, false, false},    {PNG_COLOR_TYPE_PALETTE, 8, true, true},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false}, {PNG_COLOR_TYPE_RGBA, 8, false, false},
      {PNG_COLOR_TYPE_RGBA, 8, true, false},
  };
  // Odd sizes: partial bytes at row ends, interlace passes that are empty.
  const int sizes[][2] = {{1, 1}, {3, 5}, {37, 19}, {130, 64}};
  // 13 kinds in 4 sizes make 52 pictures, each decoded by both decoders.
  for (const Kind& k : kinds)
    for (const auto& s : sizes) {
      std::vector<uint8_t> bytes = writePicture(s[0], s[1], k.color, k.depth, k.interlace, k.trns,
                                                7);
      int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
      std::vector<uint8_t> want, got;
      std::string why;
      std::string what = "colour " + std::to_string(k.color) + " depth " + std::to_string(k.depth) +
                         (k.interlace ? " interlaced" : "") + (k.trns ? " tRNS" : "") + " " +
                         std::to_string(s[0]) + "x" + std::to_string(s[1]);
      ASSERT_TRUE(libpngDecode(bytes, w0, h0, want)) << what;
      ASSERT_TRUE(reef::decodePNGBytes(bytes.data(), bytes.size(), 4096, w1, h1, got, why))
          << what << ": " << why;
      ASSERT_EQ(want.size(), got.size()) << what;
      EXPECT_TRUE(want == got) << what;
    }
}

TEST(PngDecoder, SixteenBitSamplesKeepTheirHighByte) {
  // (libpng's simplified reader takes such samples as linear light, so it is no reference.)
  std::vector<uint8_t> samples;
  std::vector<uint8_t> bytes = writePicture(9, 4, PNG_COLOR_TYPE_RGBA, 16, true, false, 3,
                                            &samples);
  int w = 0, h = 0;
  std::vector<uint8_t> got;
  std::string why;
  ASSERT_TRUE(reef::decodePNGBytes(bytes.data(), bytes.size(), 4096, w, h, got, why)) << why;
  // Two bytes per channel became one: 9 x 4 pixels of four channels are 288 bytes written and 144
  // decoded.
  ASSERT_EQ(got.size(), samples.size() / 2);
  // PNG stores 16-bit samples high byte first, so channel i has its high byte at 2 * i.
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], samples[2 * i]) << i;
}

TEST(PngDecoder, BrokenPicturesAreRefusedWithAReason) {
  std::vector<uint8_t> good = writePicture(40, 30, PNG_COLOR_TYPE_RGBA, 8, false, false, 5);
  // Gives the reason for a refusal, or an empty string when the picture decodes. A refusal without
  // a reason also comes out empty and so fails the checks below.
  auto refused = [](std::vector<uint8_t> bytes, int maxSide = 4096) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string why;
    bool ok = reef::decodePNGBytes(bytes.data(), bytes.size(), maxSide, w, h, px, why);
    return ok ? std::string() : why;
  };
  EXPECT_EQ(refused({}), "no picture data");
  EXPECT_EQ(refused({1, 2, 3}), "not a PNG picture");
  // Only the width breaks this limit; one side too long is enough.
  EXPECT_EQ(refused(good, 39), "size 40 x 30 is over the limit of 39");
  // The cuts fall inside the header chunk (20), in the compressed data (60 and half way), and just
  // before its end: the last 20 bytes are the 12-byte end chunk, the data's checksum and its last
  // four bytes.
  for (size_t cut : {size_t(20), size_t(60), good.size() / 2, good.size() - 20})
    EXPECT_NE(refused(std::vector<uint8_t>(good.begin(), good.begin() + long(cut))), "") << cut;
  // Flipped bytes anywhere: refused or decoded, never a crash (the sanitizer build watches).
  std::mt19937 rng(11);
  for (int i = 0; i < 400; ++i) {
    std::vector<uint8_t> b = good;
    // The 8-byte signature is spared, since damage there would be refused before any chunk is
    // parsed. The xor value is 1 to 255, so each one changes its byte.
    for (int k = 0; k < 3; ++k) b[8 + rng() % (b.size() - 8)] ^= uint8_t(1 + rng() % 255);
    refused(b);
  }
}

}  // namespace
