// SPDX-License-Identifier: MIT
#include "engine/audio/audio_call.h"

#include <cstdio>

namespace reef {
namespace {

// File names are quoted; quotes, backslashes and control characters are escaped so that
// one call always stays one readable line.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

std::string AudioCall::text() const {
  if (call == "effect") return call + " " + quoted(file);
  if (call == "effect-loop") return call + " " + quoted(file) + " id=" + std::to_string(id);
  if (call == "stop") return call + " id=" + std::to_string(id);
  if (call == "music") return call + " " + quoted(file) + (loop ? " loop" : " once");
  if (call == "effects-volume" || call == "music-volume") return call + " " + number(volume);
  return call;
}

}  // namespace reef
