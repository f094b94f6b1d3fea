// SPDX-License-Identifier: MIT
// The audio engine: one background-music track and any number of sound effects.
// Backends live in subfolders (sdl_mixer/, recording/); the game talks only to this interface.
#pragma once
#include <memory>
#include <string>

namespace reef {

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  // Background music: one track at a time, read from the asset folder by name.
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;  // 0..1
  virtual float getBackgroundMusicVolume() const = 0;

  // Sound effects. playEffect always returns a non-zero id, also for a file that could
  // not be played (stopping that id is then a no-op). Unknown ids are ignored.
  virtual unsigned int playEffect(const std::string& file, bool loop = false) = 0;
  virtual void stopEffect(unsigned int id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;  // 0..1, also for effects already playing
  virtual float getEffectsVolume() const = 0;
};

// The shared audio engine. Until a backend is installed, a silent one that only keeps
// volumes is used, so the game never needs to check.
AudioEngine& audio();
// Installs a backend (takes ownership); returns the previous one. nullptr restores the silent one.
std::unique_ptr<AudioEngine> setAudioEngine(std::unique_ptr<AudioEngine> engine);

// A backend that plays nothing: it hands out ids and keeps the two volumes (both start at 1).
// The shared engine uses it until another is installed; hosts without sound may install it.
std::unique_ptr<AudioEngine> createSilentAudio();

// Volumes outside 0..1 are clamped into it; NaN counts as 0.
inline float clampVolume(float volume) {
  if (!(volume > 0.0f)) return 0.0f;
  return volume > 1.0f ? 1.0f : volume;
}

// Effect ids as every backend hands them out: 1, 2, 3, ... never 0, never repeated
// (the counter skips 0 should it ever wrap).
class EffectIdSource {
 public:
  unsigned int next() {
    if (++last_ == 0) ++last_;
    return last_;
  }

 private:
  unsigned int last_ = 0;
};

}  // namespace reef
