// SPDX-License-Identifier: MIT
// Fuzz target: the headless runner's script reader, with the promises its header makes.
//   refused: error is "line N: ..." naming a line of the text, and the script is empty;
//   taken:   events in frame order, no more than the cap, each from a line of the text,
//            at a frame of 0 or more, finger positions finite, shots plain .png names,
//            lastFrame the last event's frame.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/common/script.h"

namespace {
void broken(const char* promise, const std::string& detail) {
  std::fprintf(stderr, "script reader broke its promise: %s (%s)\n", promise, detail.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  long lines = 1;
  for (char c : text) lines += c == '\n';
  headless::Script s;
  std::string error;
  if (!headless::parseScript(text, s, error)) {
    long n = 0;
    if (std::sscanf(error.c_str(), "line %ld: ", &n) != 1 || error.find(": ") == std::string::npos)
      broken("an error names its line", error);
    if (n < 1 || n > lines) broken("the line named is in the text", error);
    if (!s.events.empty() || s.lastFrame != 0) broken("a refused script is empty", error);
    return 0;
  }
  if (!error.empty()) broken("no error for a script taken", error);
  if (s.events.size() > headless::kMostEvents) broken("at most the cap of events", "");
  int64_t last = 0;
  for (const headless::Event& e : s.events) {
    if (e.frame < last) broken("events in frame order", std::to_string(e.frame));
    last = e.frame;
    if (e.line < 1 || e.line > lines) broken("each event from a line", std::to_string(e.line));
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) broken("finite positions", "");
    if (e.op == headless::Op::Shot && !headless::isShotName(e.file))
      broken("plain shot names", e.file);
  }
  if (s.lastFrame != (s.events.empty() ? 0 : s.events.back().frame))
    broken("lastFrame is the last event's", std::to_string(s.lastFrame));
  return 0;
}
