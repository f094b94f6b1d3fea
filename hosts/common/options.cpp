// SPDX-License-Identifier: MIT
#include "hosts/common/options.h"

#include <cctype>
#include <limits>

namespace host {
namespace {

bool digitsOnly(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A side of 1 to kMostPixels in digits only.
bool side(const std::string& s, int& out) {
  if (!digitsOnly(s) || s.size() > 9) return false;
  long v = std::stol(s);
  if (v < 1 || v > kMostPixels) return false;
  out = int(v);
  return true;
}

}  // namespace

bool parseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

bool parseSeed(const std::string& text, uint64_t& seed) {
  if (!digitsOnly(text)) return false;
  uint64_t v = 0;
  for (char c : text) {
    uint64_t d = uint64_t(c - '0');
    if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
    v = v * 10 + d;
  }
  seed = v;
  return true;
}

OptionRead readSharedOption(int argc, char** argv, int& i, SharedOptions& o, std::string& why) {
  const std::string a = argv[i];
  const bool known = a == "--size" || a == "--assets" || a == "--writable" || a == "--seed";
  if (!known) return OptionRead::NotShared;
  if (i + 1 >= argc || !*argv[i + 1]) {
    why = a + " wants a value";
    return OptionRead::Refused;
  }
  const std::string v = argv[++i];
  if (a == "--size") {
    if (!parseSize(v, o.width, o.height)) {
      why = "--size wants WxH, two positive whole numbers of pixels up to " +
            std::to_string(kMostPixels);
      return OptionRead::Refused;
    }
  } else if (a == "--seed") {
    if (!parseSeed(v, o.seed)) {
      why = "--seed wants a whole number";
      return OptionRead::Refused;
    }
    o.seeded = true;
  } else {
    (a == "--assets" ? o.assets : o.writable) = v;
  }
  return OptionRead::Taken;
}

}  // namespace host
