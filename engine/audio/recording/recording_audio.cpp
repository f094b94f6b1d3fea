// SPDX-License-Identifier: MIT
#include "engine/audio/recording/recording_audio.h"

#include <memory>

namespace reef {

// Logs each engine call with the arguments as given, then updates a small model of what would be
// playing. The two can differ: the log keeps the request, the state keeps its effect. lines() and
// effectsPlayed() are built from the log alone, so clearing it empties them while music, loops and
// volumes stay.
void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
  calls_.push_back({.call = "music", .file = file, .loop = loop});
  music_ = file;
  musicLoops_ = loop;
  musicPaused_ = false;
}

void RecordingAudio::stopBackgroundMusic() {
  calls_.push_back({.call = "music-stop"});
  music_.clear();
  musicLoops_ = false;
  musicPaused_ = false;
}

void RecordingAudio::pauseBackgroundMusic() {
  calls_.push_back({.call = "music-pause"});
  // With no track there is nothing to pause: the call is logged but the flag stays false.
  if (!music_.empty()) musicPaused_ = true;
}

void RecordingAudio::resumeBackgroundMusic() {
  calls_.push_back({.call = "music-resume"});
  musicPaused_ = false;
}

void RecordingAudio::setBackgroundMusicVolume(float volume) {
  // The raw value is logged and the clamped one kept: 1.5 is recorded as 1.5, while the getter
  // then returns 1.
  calls_.push_back({.call = "music-volume", .volume = volume});
  musicVolume_ = clampVolume(volume);
}

unsigned int RecordingAudio::playEffect(const std::string& file, bool loop) {
  unsigned int id = ids_.next();
  calls_.push_back({.call = loop ? "effect-loop" : "effect", .file = file, .loop = loop, .id = id});
  // Only loops are tracked, since nothing here tells when a one-shot effect would end.
  if (loop) loops_.insert(id);
  return id;
}

void RecordingAudio::stopEffect(unsigned int id) {
  calls_.push_back({.call = "stop", .id = id});
  // Erasing an id that is unknown, already stopped or not looping changes nothing.
  loops_.erase(id);
}

void RecordingAudio::stopAllEffects() {
  calls_.push_back({.call = "stop-all"});
  loops_.clear();
}

void RecordingAudio::pauseAllEffects() {
  calls_.push_back({.call = "pause-all"});
  effectsPaused_ = true;
}

void RecordingAudio::resumeAllEffects() {
  calls_.push_back({.call = "resume-all"});
  effectsPaused_ = false;
}

void RecordingAudio::setEffectsVolume(float volume) {
  calls_.push_back({.call = "effects-volume", .volume = volume});
  effectsVolume_ = clampVolume(volume);
}

std::vector<std::string> RecordingAudio::lines() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const AudioCall& c : calls_) out.push_back(c.text());
  return out;
}

std::vector<std::string> RecordingAudio::effectsPlayed() const {
  std::vector<std::string> out;
  for (const AudioCall& c : calls_)
    if (c.call == "effect" || c.call == "effect-loop") out.push_back(c.file);
  return out;
}

RecordingAudio& installRecordingAudio() {
  auto engine = std::make_unique<RecordingAudio>();
  RecordingAudio& ref = *engine;
  // The returned previous engine is dropped and so destroyed here. The reference stays valid
  // because moving the pointer does not move the object.
  setAudioEngine(std::move(engine));
  return ref;
}

}  // namespace reef
