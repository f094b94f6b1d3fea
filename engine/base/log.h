// SPDX-License-Identifier: MIT
// The engine's debug log: printf-style lines to a replaceable sink.
#pragma once
#include <functional>
#include <string>

namespace reef {

// Writes one line (a trailing newline in the format is dropped).
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Replaces where lines go (default: standard error). Pass an empty function to restore it.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

// Trace lines ("scene: ...", "audio: ...", "host: ...") are written only when tracing is on.
void setTraceEnabled(bool on);
bool traceEnabled();
void trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace reef
