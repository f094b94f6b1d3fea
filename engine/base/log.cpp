// SPDX-License-Identifier: MIT
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace reef {
namespace {
// Formats printf-style messages into single lines and passes each to the installed sink, or to
// standard error when the sink is empty. Plain and trace lines share one formatter; the trace flag
// is tested before any formatting is done.
LogSink& sink() {
  static LogSink s;
  return s;
}
bool g_trace = false;

void emit(const char* fmt, va_list ap) {
  // The measuring pass uses up its argument list, so it works on a copy and leaves ap for the real
  // pass.
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) return;
  // One more than the measured length, for the terminating NUL.
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, ap);
  std::string line(buf.data(), static_cast<size_t>(n));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (sink()) {
    sink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}
}  // namespace

void log(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  emit(fmt, ap);
  va_end(ap);
}

void trace(const char* fmt, ...) {
  if (!g_trace) return;
  va_list ap;
  va_start(ap, fmt);
  emit(fmt, ap);
  va_end(ap);
}

void setLogSink(LogSink s) { sink() = std::move(s); }
void setTraceEnabled(bool on) { g_trace = on; }
bool traceEnabled() { return g_trace; }

}  // namespace reef
