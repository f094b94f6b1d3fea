// SPDX-License-Identifier: MIT
// The command-line options that the programs on a computer share (the desktop program, the
// headless runner, the soak), read by one parser with one set of rules.
#pragma once
#include <cstdint>
#include <string>

namespace host {

struct SharedOptions {
  int width = 0, height = 0;  // --size WxH; 0 x 0 when not given
  std::string assets;         // --assets DIR
  std::string writable;       // --writable DIR
  bool seeded = false;        // --seed N
  uint64_t seed = 0;
};

// The largest surface side a host accepts, in pixels.
constexpr int kMostPixels = 16384;

// "WxH" (or "WXH"): two whole numbers of 1 to kMostPixels written in digits only, and
// nothing else ("64x64junk", " 64x64", "+64x64" and "0x5" are refused).
bool parseSize(const std::string& text, int& width, int& height);

// A whole number of 0 or more in decimal digits that fits 64 bits.
bool parseSeed(const std::string& text, uint64_t& seed);

enum class OptionRead { NotShared, Taken, Refused };

// Reads argv[i] when it is a shared option: its value is argv[i + 1], and `i` is moved
// onto the value. NotShared leaves everything as it was (the host reads the option itself);
// Refused sets `why` to a sentence for the usage error. An empty value is refused.
OptionRead readSharedOption(int argc, char** argv, int& i, SharedOptions& options,
                            std::string& why);

// The usage text of the shared options, for a host's usage line.
constexpr const char* kSharedUsage = "[--size WxH] [--assets DIR] [--writable DIR] [--seed N]";

}  // namespace host
