// SPDX-License-Identifier: MIT
// An audio backend for tests: plays nothing, records every call in order and keeps the
// state a real engine would have (volumes, the music track, which looping effects still play).
//
//   auto& rec = reef::installRecordingAudio();
//   ... drive the game ...
//   EXPECT_EQ(rec.effectsPlayed(), (std::vector<std::string>{"Tap_Sound.mp3", "Twizzer.mp3"}));
//   EXPECT_EQ(rec.lines().back(), "effects-volume 0");
#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_call.h"
#include "engine/audio/audio_engine.h"

namespace reef {

class RecordingAudio final : public AudioEngine {
 public:
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  void setBackgroundMusicVolume(float volume) override;
  float getBackgroundMusicVolume() const override { return musicVolume_; }

  unsigned int playEffect(const std::string& file, bool loop = false) override;
  void stopEffect(unsigned int id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;
  float getEffectsVolume() const override { return effectsVolume_; }

  // Every call so far, in order (the two volume getters are not calls and are not kept).
  const std::vector<AudioCall>& calls() const { return calls_; }
  // Each call as AudioCall::text(), e.g. `effect "Tap_Sound.mp3"`.
  std::vector<std::string> lines() const;
  // File names of the effects played, once or looping, in order.
  std::vector<std::string> effectsPlayed() const;
  // Forgets the recorded calls; the engine's state (volumes, music, loops) stays.
  void clear() { calls_.clear(); }

  // Looping effects started and not stopped since, by id.
  const std::set<unsigned int>& loopingIds() const { return loops_; }
  bool isLooping(unsigned int id) const { return loops_.count(id) != 0; }
  bool effectsPaused() const { return effectsPaused_; }

  // The music track last started ("" when none or stopped), and whether it loops, is paused.
  const std::string& music() const { return music_; }
  bool musicLoops() const { return musicLoops_; }
  bool musicPaused() const { return musicPaused_; }

 private:
  std::vector<AudioCall> calls_;
  std::set<unsigned int> loops_;
  EffectIdSource ids_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  bool effectsPaused_ = false;
  std::string music_;
  bool musicLoops_ = false;
  bool musicPaused_ = false;
};

// Installs a fresh RecordingAudio as the shared engine and returns it (the shared engine owns it).
RecordingAudio& installRecordingAudio();

}  // namespace reef
