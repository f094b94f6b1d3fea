// SPDX-License-Identifier: MIT
// One call made on an audio engine, as the recording backend keeps it and the trace writes it.
#pragma once
#include <string>

namespace reef {

struct AudioCall {
  // "effect", "effect-loop", "stop", "stop-all", "pause-all", "resume-all", "effects-volume",
  // "music", "music-volume", "music-pause", "music-resume", "music-stop".
  std::string call = {};
  std::string file = {};  // effect, effect-loop, music
  float volume = 0.0f;    // effects-volume, music-volume: the value the caller passed
  bool loop = false;      // effect-loop, music
  unsigned int id = 0;    // effect, effect-loop: the id handed out; stop: the id asked for

  // The call as one line without the "audio: " prefix, e.g. `effect-loop "Shower.mp3" id=7`,
  // `music "BG.mp3" loop`, `effects-volume 0`. A one-shot effect shows no id.
  std::string text() const;

  bool operator==(const AudioCall&) const = default;
};

}  // namespace reef
