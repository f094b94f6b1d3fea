// SPDX-License-Identifier: MIT
#include "engine/audio/trace_audio.h"

#include "engine/audio/audio_call.h"
#include "engine/base/log.h"

namespace reef {
namespace {

// A decorator that passes each call to the engine it owns and then writes one trace line for it.
// It keeps no audio state of its own: ids and volumes come from the inner engine, and the two
// getters pass through without a line. Since the inner engine runs first, whatever it logs during
// a call comes before that call's trace line.
class TraceAudio final : public AudioEngine {
 public:
  explicit TraceAudio(std::unique_ptr<AudioEngine> inner) : inner_(std::move(inner)) {}

  void playBackgroundMusic(const std::string& file, bool loop) override {
    inner_->playBackgroundMusic(file, loop);
    write({.call = "music", .file = file, .loop = loop});
  }
  void stopBackgroundMusic() override {
    inner_->stopBackgroundMusic();
    write({.call = "music-stop"});
  }
  void pauseBackgroundMusic() override {
    inner_->pauseBackgroundMusic();
    write({.call = "music-pause"});
  }
  void resumeBackgroundMusic() override {
    inner_->resumeBackgroundMusic();
    write({.call = "music-resume"});
  }
  void setBackgroundMusicVolume(float volume) override {
    inner_->setBackgroundMusicVolume(volume);
    // Traces the volume as requested, before any clamping by the inner engine: a call with 2 is
    // traced with 2, whatever the getter then returns.
    write({.call = "music-volume", .volume = volume});
  }
  float getBackgroundMusicVolume() const override { return inner_->getBackgroundMusicVolume(); }

  unsigned int playEffect(const std::string& file, bool loop) override {
    // The id exists only once the inner engine has returned it, and the line needs it so that a
    // later stop can be matched to this play.
    unsigned int id = inner_->playEffect(file, loop);
    write({.call = loop ? "effect-loop" : "effect", .file = file, .loop = loop, .id = id});
    return id;
  }
  void stopEffect(unsigned int id) override {
    inner_->stopEffect(id);
    write({.call = "stop", .id = id});
  }
  void stopAllEffects() override {
    inner_->stopAllEffects();
    write({.call = "stop-all"});
  }
  void pauseAllEffects() override {
    inner_->pauseAllEffects();
    write({.call = "pause-all"});
  }
  void resumeAllEffects() override {
    inner_->resumeAllEffects();
    write({.call = "resume-all"});
  }
  void setEffectsVolume(float volume) override {
    inner_->setEffectsVolume(volume);
    write({.call = "effects-volume", .volume = volume});
  }
  float getEffectsVolume() const override { return inner_->getEffectsVolume(); }

 private:
  static void write(const AudioCall& call) {
    // The check comes first so that no text is formatted while tracing is off.
    if (traceEnabled()) trace("audio: %s", call.text().c_str());
  }

  // Never null when built through withTrace; the methods above rely on that and do not check.
  std::unique_ptr<AudioEngine> inner_;
};

}  // namespace

std::unique_ptr<AudioEngine> withTrace(std::unique_ptr<AudioEngine> inner) {
  if (!inner) inner = createSilentAudio();
  return std::make_unique<TraceAudio>(std::move(inner));
}

}  // namespace reef
