// SPDX-License-Identifier: MIT
// Sound through the browser's Web Audio API: one music track and any number of effects,
// with the ids, loops, volumes, pause and resume of the native backend. Browsers start
// audio only after a user gesture; until then music and looping effects wait and
// one-shot effects are skipped.
#pragma once
#include <memory>

#include "engine/audio/audio_engine.h"

namespace reef {

std::unique_ptr<AudioEngine> createWebAudio();

}  // namespace reef
