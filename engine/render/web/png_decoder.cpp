// SPDX-License-Identifier: MIT
#include "engine/render/web/png_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace reef {
namespace {

// ---- inflate ----

constexpr int kFastBits = 10;

// A canonical Huffman code: a table for codes of up to kFastBits bits, and the counts and
// sorted symbols for the longer ones.
struct Huffman {
  // A stored entry is never 0, even for symbol 0, because its length is at least 1. The largest
  // symbol, 287, shifted by 4 still fits 16 bits.
  uint16_t fast[1 << kFastBits];  // symbol << 4 | length, 0 when the code is longer
  uint16_t count[16];
  uint16_t symbol[320];
  int maxLength = 0;

  // Needs every length below 16 and n at most 320. Too many codes give false, but an incomplete
  // code is accepted: its unassigned bit patterns make decode() return -1.
  bool build(const uint8_t* lengths, int n) {
    std::memset(count, 0, sizeof count);
    std::memset(fast, 0, sizeof fast);
    for (int i = 0; i < n; ++i) count[lengths[i]]++;
    count[0] = 0;
    // `left` counts the codes still free at each length and doubles with each added bit. Three
    // codes of length 1 give 2 - 3 = -1 and are refused.
    int left = 1;
    for (int len = 1; len < 16; ++len) {
      left = (left << 1) - count[len];
      if (left < 0) return false;  // more codes than the lengths allow
    }
    // Where each length's symbols begin in `symbol`. Lengths {2, 1, 2} give offsets 0 and 1 for
    // lengths 1 and 2, so `symbol` becomes {1, 0, 2} and the codes are 0, 10 and 11.
    uint16_t offset[16];
    offset[1] = 0;
    for (int len = 1; len < 15; ++len) offset[len + 1] = uint16_t(offset[len] + count[len]);
    for (int i = 0; i < n; ++i)
      if (lengths[i]) symbol[offset[lengths[i]]++] = uint16_t(i);
    // Codes in order: shorter first, then by symbol.
    maxLength = 0;
    int code = 0, k = 0;
    for (int len = 1; len < 16; ++len) {
      for (int j = 0; j < count[len]; ++j, ++k, ++code) {
        maxLength = len;
        if (len > kFastBits) continue;
        // Codes are packed from their top bit but the buffer is read from its lowest, so the index
        // is the code reversed. Code 10 becomes 01 and fills entries 1, 5, 9 and so on: each index
        // whose low two bits match, whatever bits follow.
        int reversed = 0;
        for (int b = 0; b < len; ++b) reversed |= ((code >> b) & 1) << (len - 1 - b);
        for (int e = reversed; e < (1 << kFastBits); e += 1 << len)
          fast[e] = uint16_t(symbol[k] << 4 | len);
      }
      code <<= 1;
    }
    return true;
  }
};

// Reads bits lowest first through `bits` and writes to a buffer of fixed size owned by the caller.
// Back references copy from that same buffer, so no separate window is kept. After a failure `why`
// holds the reason and the output is partial.
struct Inflater {
  const uint8_t* in = nullptr;
  size_t size = 0, pos = 0;
  uint64_t bits = 0;
  int count = 0;      // bits held in `bits`
  size_t padded = 0;  // zero bytes added past the end of the input
  uint8_t* out = nullptr;
  size_t outSize = 0, outPos = 0;
  std::string why;

  // Leaves 57 to 64 bits in the buffer. Zeros stand in past the end so that decode() can look
  // ahead on the last symbols. Padding lies above the real bits: with 3 padded bytes and 20 bits
  // left, 24 > 20 shows that padding was consumed.
  void refill() {
    while (count <= 56) {
      uint64_t byte = 0;
      if (pos < size)
        byte = in[pos++];
      else
        ++padded;
      bits |= byte << count;
      count += 8;
    }
  }
  // Whether more bits were used than the input holds (padding is zeros past its end).
  bool overrun() const { return padded * 8 > size_t(count); }
  uint32_t take(int n) {
    if (count < n) refill();
    uint32_t v = uint32_t(bits & ((uint64_t(1) << n) - 1));
    bits >>= n;
    count -= n;
    return v;
  }
  // Keeps the first reason given, and returns false so that callers can fail in one statement.
  bool fail(const char* reason) {
    if (why.empty()) why = reason;
    return false;
  }
  // The next symbol of `h`, or -1.
  int decode(const Huffman& h) {
    // The longest code has 15 bits, so one refill here is enough for both paths below.
    if (count < 16) refill();
    uint16_t e = h.fast[bits & ((1u << kFastBits) - 1)];
    if (e) {
      int len = e & 15;
      bits >>= len;
      count -= len;
      return e >> 4;
    }
    // A longer code, bit by bit.
    int code = 0, first = 0, index = 0;
    // `first` is the first code of this length and `index` its place in `symbol`. With lengths {2,
    // 1, 2} and bits 1, 1: after one bit, first is 2 and index 1; after two, code is 3 and 3 - 2 <
    // 2, so the result is symbol[1 + 1], which is 2.
    for (int len = 1; len < 16; ++len) {
      code |= int(bits & 1);
      bits >>= 1;
      --count;
      int n = h.count[len];
      if (code - n < first) return h.symbol[index + (code - first)];
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    // Reached when the bits match no assigned code, which an incomplete code allows.
    return -1;
  }

  bool stored() {
    // The buffer is filled in whole bytes, so count & 7 is what remains of the byte being read.
    // With 61 bits held, 5 are dropped.
    take(count & 7);  // to a byte boundary
    // The bit buffer may hold whole bytes read ahead: they are the next input bytes.
    uint32_t len = take(16), nlen = take(16);
    if ((len ^ 0xffff) != nlen || overrun()) return fail("corrupt stored block");
    // After the alignment `count` is a multiple of 8, so this loop ends with the block finished or
    // the buffer empty. Only then does in[pos] hold the next byte of the block, as the copy below
    // needs.
    while (len > 0 && count >= 8) {
      if (outPos >= outSize) return fail("more picture data than its size");
      out[outPos++] = uint8_t(take(8));
      --len;
    }
    if (overrun() || len > size - pos) return fail("picture data cut short");
    if (len > outSize - outPos) return fail("more picture data than its size");
    std::memcpy(out + outPos, in + pos, len);
    pos += len;
    outPos += len;
    return true;
  }

  // Symbols below 256 are literal bytes, 256 ends the block and higher ones are copy lengths.
  // Symbol 265 has index 8: base 11 plus one extra bit, so 11 or 12 bytes. Distance symbol 4
  // likewise means 5 or 6 bytes back.
  bool codes(const Huffman& lit, const Huffman& dist) {
    static const uint16_t kLenBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                          15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                          67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const uint16_t kDistBase[30] = {
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
      int sym = decode(lit);
      if (sym < 0) return fail("corrupt picture data");
      // Tested before the symbol is used, since past the end of the input it would be made of
      // padding.
      if (padded && overrun()) return fail("picture data cut short");
      if (sym < 256) {
        if (outPos >= outSize) return fail("more picture data than its size");
        out[outPos++] = uint8_t(sym);
        continue;
      }
      if (sym == 256) return true;
      sym -= 257;
      // The fixed code also assigns symbols 286 and 287, which have no entry in the length tables.
      if (sym >= 29) return fail("corrupt picture data");
      size_t len = kLenBase[sym] + take(kLenExtra[sym]);
      int d = decode(dist);
      if (d < 0 || d >= 30) return fail("corrupt picture data");
      size_t distance = kDistBase[d] + take(kDistExtra[d]);
      // A distance may not reach back before the first output byte. In an empty output every
      // distance is refused, as the smallest is 1.
      if (distance > outPos) return fail("corrupt picture data");
      if (len > outSize - outPos) return fail("more picture data than its size");
      uint8_t* to = out + outPos;
      const uint8_t* from = to - distance;
      if (distance >= len) {
        std::memcpy(to, from, len);
      } else {
        // Source and target overlap, and the copy must read bytes it has just written. Distance 1
        // with length 5 repeats the last byte five times, so memcpy or memmove would not do.
        for (size_t i = 0; i < len; ++i) to[i] = from[i];
      }
      outPos += len;
    }
  }

  // Builds both tables on the first call and keeps them. The distance code fills 30 of its 32
  // places; the other two patterns decode to -1 and are refused in codes().
  bool fixedBlock() {
    static Huffman lit, dist;
    static bool built = false;
    if (!built) {
      uint8_t l[288];
      for (int i = 0; i < 144; ++i) l[i] = 8;
      for (int i = 144; i < 256; ++i) l[i] = 9;
      for (int i = 256; i < 280; ++i) l[i] = 7;
      for (int i = 280; i < 288; ++i) l[i] = 8;
      lit.build(l, 288);
      uint8_t d[30];
      std::memset(d, 5, sizeof d);
      dist.build(d, 30);
      built = true;
    }
    return codes(lit, dist);
  }

  bool dynamicBlock() {
    static const uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                       11, 4,  12, 3, 13, 2, 14, 1, 15};
    int nlen = int(take(5)) + 257, ndist = int(take(5)) + 1, ncode = int(take(4)) + 4;
    // These limits also keep the two runs of lengths within the array: 286 + 30 = 316 of 320.
    if (nlen > 286 || ndist > 30) return fail("corrupt picture data");
    uint8_t lengths[320] = {};
    // The lengths arrive in the order of kOrder, and those not sent stay 0, meaning unused.
    for (int i = 0; i < ncode; ++i) lengths[kOrder[i]] = uint8_t(take(3));
    Huffman lencode;
    if (!lencode.build(lengths, 19)) return fail("corrupt picture data");
    std::memset(lengths, 0, sizeof lengths);
    // Literal and distance lengths form one continuous run, so a repeat may start in the first
    // group and end in the second.
    for (int i = 0; i < nlen + ndist;) {
      int sym = decode(lencode);
      if (sym < 0 || (padded && overrun())) return fail("corrupt picture data");
      if (sym < 16) {
        lengths[i++] = uint8_t(sym);
        continue;
      }
      int repeat, value = 0;
      // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18 writes
      // 11 to 138.
      if (sym == 16) {
        if (i == 0) return fail("corrupt picture data");
        value = lengths[i - 1];
        repeat = 3 + int(take(2));
      } else if (sym == 17) {
        repeat = 3 + int(take(3));
      } else {
        repeat = 11 + int(take(7));
      }
      if (i + repeat > nlen + ndist) return fail("corrupt picture data");
      while (repeat--) lengths[i++] = uint8_t(value);
    }
    // Without a code for symbol 256 the block could not end.
    if (lengths[256] == 0) return fail("corrupt picture data");
    Huffman lit, dist;
    if (!lit.build(lengths, nlen) || !dist.build(lengths + nlen, ndist))
      return fail("corrupt picture data");
    return codes(lit, dist);
  }

  bool run() {
    if (size < 2) return fail("no picture data");
    int cmf = in[0], flg = in[1];
    // The header must name deflate with a window of at most 32 KB, be a multiple of 31 and ask for
    // no preset dictionary. Bytes 120 and 156 pass: 120 * 256 + 156 = 30876 = 31 * 996.
    if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 32))
      return fail("not zlib data");
    pos = 2;
    for (bool last = false; !last;) {
      last = take(1) != 0;
      uint32_t type = take(2);
      bool ok = type == 0   ? stored()
                : type == 1 ? fixedBlock()
                : type == 2 ? dynamicBlock()
                            : fail("corrupt picture data");
      if (!ok) return false;
      if (overrun()) return fail("picture data cut short");
    }
    if (outPos != outSize) return fail("picture data cut short");
    return true;
  }
};

// ---- PNG ----

uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Picks the neighbour closest to a + b - c: left, above or above left. For 10, 20 and 12 the
// estimate is 18 and the result 20. Ties must go to a, then b, or the pixels differ from those
// encoded.
int paeth(int a, int b, int c) {
  int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p,
      pc = p > c ? p - c : c - p;
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the filters of `rows` rows of `stride` bytes (each after its filter byte), in place.
bool unfilter(uint8_t* data, size_t rows, size_t stride, size_t bpp) {
  // The first row has no row above it, which counts as zeros.
  const uint8_t* prior = nullptr;
  for (size_t y = 0; y < rows; ++y) {
    uint8_t* row = data + y * (stride + 1);
    int filter = row[0];
    uint8_t* px = row + 1;
    switch (filter) {
      case 0: break;
      case 1:
        // Must run left to right, because px[x - bpp] has to be restored already. The first bpp
        // bytes have no left neighbour and stay as they are; sums wrap modulo 256.
        for (size_t x = bpp; x < stride; ++x) px[x] = uint8_t(px[x] + px[x - bpp]);
        break;
      case 2:
        if (prior)
          for (size_t x = 0; x < stride; ++x) px[x] = uint8_t(px[x] + prior[x]);
        break;
      case 3:
        for (size_t x = 0; x < stride; ++x) {
          // Kept as int so that the sum does not wrap before it is halved: 200 and 100 give 150.
          int a = x >= bpp ? px[x - bpp] : 0, b = prior ? prior[x] : 0;
          px[x] = uint8_t(px[x] + ((a + b) >> 1));
        }
        break;
      case 4:
        for (size_t x = 0; x < stride; ++x) {
          int a = x >= bpp ? px[x - bpp] : 0, b = prior ? prior[x] : 0,
              c = prior && x >= bpp ? prior[x - bpp] : 0;
          px[x] = uint8_t(px[x] + paeth(a, b, c));
        }
        break;
      default: return false;
    }
    prior = px;
  }
  return true;
}

struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, color = 0, interlace = 0;
  int channels() const {
    return color == 0 ? 1 : color == 2 ? 3 : color == 3 ? 1 : color == 4 ? 2 : 4;
  }
  // Rows end on a whole byte: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
  size_t stride(uint32_t w) const { return (size_t(w) * channels() * depth + 7) / 8; }
  // The filters' distance to the left neighbour, in bytes. It is 1 for pixels smaller than a byte
  // and 6 for 16-bit RGB.
  size_t bpp() const { return std::max<size_t>(1, size_t(channels()) * depth / 8); }
};

struct Extras {
  std::array<uint8_t, 256 * 4> palette{};  // RGBA
  int paletteSize = 0;
  bool keyed = false;  // a transparent colour (grey or RGB) for pictures without alpha
  uint16_t key[3] = {};
};

// One row of a picture (or of an interlace pass) to RGBA, every `step`-th pixel of `dst`.
void expandRow(const Header& h, const Extras& e, const uint8_t* src, uint32_t w, uint8_t* dst,
               size_t step) {
  const int d = h.depth;
  auto sample = [&](uint32_t i) -> uint16_t {  // the i-th sample of the row, at its own depth
    if (d == 8) return src[i];
    if (d == 16) return uint16_t(src[2 * i] << 8 | src[2 * i + 1]);
    int perByte = 8 / d;
    // The leftmost sample sits in the highest bits. At depth 2, sample 5 is in byte 1 with shift 8
    // - 2 * 2 = 4.
    int shift = 8 - d * (1 + int(i % uint32_t(perByte)));
    return uint16_t((src[i / uint32_t(perByte)] >> shift) & ((1 << d) - 1));
  };
  auto to8 = [&](uint16_t v) -> uint8_t {
    if (d == 16) return uint8_t(v >> 8);
    if (d == 8) return uint8_t(v);
    // Stretches the depth's range to 0..255: at depth 2, the value 2 becomes 2 * 255 / 3 = 170.
    return uint8_t(v * 255 / ((1 << d) - 1));
  };
  const int ch = h.channels();
  for (uint32_t x = 0; x < w; ++x, dst += step * 4) {
    switch (h.color) {
      case 0: {
        uint16_t g = sample(x);
        dst[0] = dst[1] = dst[2] = to8(g);
        // Compared at the picture's own depth, since two 16-bit greys may differ and still share
        // the high byte that is kept.
        dst[3] = e.keyed && g == e.key[0] ? 0 : 255;
        break;
      }
      case 2: {
        uint16_t r = sample(x * 3), g = sample(x * 3 + 1), b = sample(x * 3 + 2);
        dst[0] = to8(r);
        dst[1] = to8(g);
        dst[2] = to8(b);
        dst[3] = e.keyed && r == e.key[0] && g == e.key[1] && b == e.key[2] ? 0 : 255;
        break;
      }
      case 3: {
        uint16_t i = sample(x);
        // An index past the palette gives opaque black instead of failing the picture.
        if (i < e.paletteSize) {
          std::memcpy(dst, &e.palette[size_t(i) * 4], 4);
        } else {
          dst[0] = dst[1] = dst[2] = 0;
          dst[3] = 255;
        }
        break;
      }
      case 4:
        dst[0] = dst[1] = dst[2] = to8(sample(x * 2));
        dst[3] = to8(sample(x * 2 + 1));
        break;
      default:
        for (int c = 0; c < ch; ++c) dst[c] = to8(sample(x * uint32_t(ch) + uint32_t(c)));
        break;
    }
  }
}

struct Pass {
  uint32_t x0, y0, dx, dy;
};
// Start and spacing of each pass, in the order the passes are stored. Together they cover each
// pixel exactly once.
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

}  // namespace

// The output gets its full size up front, so the pointer given to the inflater stays valid. `in`
// may be null when size is 0, as run() refuses short input before reading it.
bool inflateZlib(const uint8_t* in, size_t size, std::vector<uint8_t>& out, size_t expected,
                 std::string& why) {
  out.assign(expected, 0);
  Inflater z;
  z.in = in;
  z.size = size;
  z.out = out.data();
  z.outSize = expected;
  if (!z.run()) {
    why = z.why;
    return false;
  }
  return true;
}

// Walks the chunks, gathers the compressed data, inflates it in one go, then undoes the filters
// and expands the rows. Width and height are set only on success; after an unknown filter `rgba`
// may already hold some of the picture.
bool decodePNGBytes(const uint8_t* data, size_t size, int maxSide, int& width, int& height,
                    std::vector<uint8_t>& rgba, std::string& why) {
  static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) {
    why = size == 0 ? "no picture data" : "not a PNG picture";
    return false;
  }
  Header h;
  Extras e;
  std::vector<uint8_t> idat;
  bool seenHeader = false, seenEnd = false;
  for (size_t pos = 8; pos < size && !seenEnd;) {
    // A chunk is its length, type and checksum, 4 bytes each, around the body. This test also
    // keeps the subtraction below from wrapping, and comparing against what is left avoids adding
    // an unchecked length to `pos`.
    if (size - pos < 12) {
      why = "picture cut short";
      return false;
    }
    uint32_t len = be32(data + pos);
    const uint8_t* type = data + pos + 4;
    if (len > size - pos - 12) {
      why = "picture cut short";
      return false;
    }
    const uint8_t* body = data + pos + 8;
    pos += 12 + size_t(len);
    // Reading tRNS depends on the colour type, so the header has to be known first.
    if (!seenHeader && std::memcmp(type, "IHDR", 4) != 0) {
      why = "not a PNG picture (no header first)";
      return false;
    }
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (seenHeader || len != 13) {
        why = "corrupt picture header";
        return false;
      }
      seenHeader = true;
      h.width = be32(body);
      h.height = be32(body + 4);
      h.depth = body[8];
      h.color = body[9];
      h.interlace = body[12];
      // Stays false for an unknown colour type, which is refused with the bad depths.
      bool depthOk = false;
      switch (h.color) {
        case 0:
          depthOk = h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8 || h.depth == 16;
          break;
        case 3: depthOk = h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8; break;
        case 2:
        case 4:
        case 6: depthOk = h.depth == 8 || h.depth == 16; break;
      }
      if (!depthOk || body[10] != 0 || body[11] != 0 || h.interlace > 1) {
        why = "corrupt picture header";
        return false;
      }
      if (h.width == 0 || h.height == 0 || h.width > uint32_t(maxSide) ||
          h.height > uint32_t(maxSide)) {
        why = "size " + std::to_string(h.width) + " x " + std::to_string(h.height) +
              " is over the limit of " + std::to_string(maxSide);
        return false;
      }
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      if (len % 3 != 0 || len / 3 > 256 || len == 0) {
        why = "corrupt palette";
        return false;
      }
      e.paletteSize = int(len / 3);
      for (int i = 0; i < e.paletteSize; ++i) {
        std::memcpy(&e.palette[size_t(i) * 4], body + i * 3, 3);
        // Opaque until a tRNS chunk says otherwise. That chunk may be shorter than the palette,
        // and the entries it leaves out keep this value.
        e.palette[size_t(i) * 4 + 3] = 255;
      }
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      if (h.color == 3) {
        for (uint32_t i = 0; i < len && i < 256; ++i) e.palette[i * 4 + 3] = body[i];
      } else if (h.color == 0 && len >= 2) {
        e.keyed = true;
        e.key[0] = uint16_t(body[0] << 8 | body[1]);
      } else if (h.color == 2 && len >= 6) {
        e.keyed = true;
        for (int c = 0; c < 3; ++c) e.key[c] = uint16_t(body[2 * c] << 8 | body[2 * c + 1]);
      }
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // The zlib stream may be split between chunks at any byte, so the pieces are joined before
      // inflating.
      idat.insert(idat.end(), body, body + len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      seenEnd = true;
    } else if (!(type[0] & 32)) {
      why = "unknown critical chunk in the picture";
      return false;
    }
  }
  if (!seenHeader) {
    why = "not a PNG picture";
    return false;
  }
  if (h.color == 3 && e.paletteSize == 0) {
    why = "palette picture without a palette";
    return false;
  }
  // The filtered rows: one picture, or seven interlace passes one after the other.
  struct Part {
    uint32_t w, h;
    const Pass* pass;
  };
  std::vector<Part> parts;
  size_t expected = 0;
  if (h.interlace == 0) {
    parts.push_back({h.width, h.height, nullptr});
  } else {
    for (const Pass& p : kAdam7) {
      // Rounds up the number of pixels the pass has in a row. For the pass starting at 4 with
      // spacing 8, a width of 5 gives 1 and a width of 4 gives 0.
      uint32_t w = h.width > p.x0 ? (h.width - p.x0 + p.dx - 1) / p.dx : 0;
      uint32_t hh = h.height > p.y0 ? (h.height - p.y0 + p.dy - 1) / p.dy : 0;
      // An empty pass has no bytes in the stream, not even filter bytes, so it must not count
      // towards `expected`.
      if (w && hh) parts.push_back({w, hh, &p});
    }
  }
  for (const Part& p : parts) expected += (h.stride(p.w) + 1) * p.h;
  std::vector<uint8_t> raw;
  if (!inflateZlib(idat.data(), idat.size(), raw, expected, why)) return false;
  // Releases the compressed bytes before the pixels are allocated, to lower the peak memory use.
  idat.clear();
  idat.shrink_to_fit();
  rgba.assign(size_t(h.width) * h.height * 4, 0);
  uint8_t* at = raw.data();
  for (const Part& p : parts) {
    size_t stride = h.stride(p.w);
    // Called once per pass, as the first row of a pass must not be predicted from the pass before.
    if (!unfilter(at, p.h, stride, h.bpp())) {
      why = "corrupt picture data (unknown filter)";
      return false;
    }
    for (uint32_t y = 0; y < p.h; ++y) {
      const uint8_t* src = at + y * (stride + 1) + 1;
      // Maps the pass's row to the picture's: in the second pass, row 1 lands on row 8, starting
      // at column 4 and filling each eighth pixel.
      uint32_t row = p.pass ? p.pass->y0 + y * p.pass->dy : y;
      uint32_t col = p.pass ? p.pass->x0 : 0;
      size_t step = p.pass ? p.pass->dx : 1;
      expandRow(h, e, src, p.w, rgba.data() + (size_t(row) * h.width + col) * 4, step);
    }
    at += (stride + 1) * p.h;
  }
  width = int(h.width);
  height = int(h.height);
  return true;
}

}  // namespace reef
