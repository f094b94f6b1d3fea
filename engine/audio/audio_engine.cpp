// SPDX-License-Identifier: MIT
// The shared audio engine and the silent backend it starts with.
#include "engine/audio/audio_engine.h"

namespace reef {
namespace {

// Keeps the one engine that audio() hands out and lets setAudioEngine replace it. The holder
// starts with a silent engine and nullptr is swapped for a fresh silent one, so audio() can
// dereference without a check.
class SilentAudio final : public AudioEngine {
 public:
  void playBackgroundMusic(const std::string&, bool) override {}
  void stopBackgroundMusic() override {}
  void pauseBackgroundMusic() override {}
  void resumeBackgroundMusic() override {}
  void setBackgroundMusicVolume(float volume) override { musicVolume_ = clampVolume(volume); }
  float getBackgroundMusicVolume() const override { return musicVolume_; }

  unsigned int playEffect(const std::string&, bool) override { return ids_.next(); }
  void stopEffect(unsigned int) override {}
  void stopAllEffects() override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void setEffectsVolume(float volume) override { effectsVolume_ = clampVolume(volume); }
  float getEffectsVolume() const override { return effectsVolume_; }

 private:
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  EffectIdSource ids_;
};

// Built on the first call, so a static initialiser in another file can already use audio().
std::unique_ptr<AudioEngine>& current() {
  static std::unique_ptr<AudioEngine> engine = createSilentAudio();
  return engine;
}

}  // namespace

std::unique_ptr<AudioEngine> createSilentAudio() { return std::make_unique<SilentAudio>(); }

AudioEngine& audio() { return *current(); }

std::unique_ptr<AudioEngine> setAudioEngine(std::unique_ptr<AudioEngine> engine) {
  if (!engine) engine = createSilentAudio();
  // After the swap the parameter holds the previous engine. References from earlier audio() calls
  // still point to that one and dangle once the caller drops it.
  current().swap(engine);
  return engine;
}

}  // namespace reef
