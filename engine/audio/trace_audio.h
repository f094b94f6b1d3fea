// SPDX-License-Identifier: MIT
// Wraps an audio engine so that each call is also written to the trace log as one line,
// `audio: <call> <arguments>` (see AudioCall::text), after the wrapped engine has run it.
// Lines appear only while tracing is on (reef::setTraceEnabled).
#pragma once
#include <memory>

#include "engine/audio/audio_engine.h"

namespace reef {

// nullptr wraps a silent engine.
std::unique_ptr<AudioEngine> withTrace(std::unique_ptr<AudioEngine> inner);

}  // namespace reef
