// SPDX-License-Identifier: MIT
// Effects are decoded whole on first use and kept by name; music streams from its file.
// Each effect plays on a mixer channel of its own; the engine remembers which id it put on
// which channel, and a channel counts as ours only while it still plays the chunk we put
// there, so finished effects and reused channels never match a stale id.
#include "engine/audio/sdl_mixer/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"

namespace reef {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kChunkFrames = 1024;  // ~23 ms of latency
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;

int instances = 0;  // Mix_Quit is global: only the last engine calls it

int mixerVolume(float volume) {
  return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME));
}

// Opens SDL's audio subsystem and the mixer on one driver (nullptr: SDL's own choice).
bool openOutput(const char* driver, std::string& why) {
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!ok) {
    why = SDL_GetError();
  } else if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
    why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ok = false;
  }
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return ok;
}

class SdlMixerAudio final : public AudioEngine {
 public:
  SdlMixerAudio() {
    ++instances;
    if (Mix_AllocateChannels(-1) < kFirstChannels) Mix_AllocateChannels(kFirstChannels);
  }

  ~SdlMixerAudio() override {
    stopAllEffects();
    stopBackgroundMusic();
    for (auto& [name, chunk] : effects_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (--instances == 0) Mix_Quit();
  }

  void playBackgroundMusic(const std::string& file, bool loop) override {
    stopBackgroundMusic();
    std::string path = findFile("music", file);
    if (path.empty()) return;
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
      log("music \"%s\": cannot decode (%s)", file.c_str(), Mix_GetError());
      return;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
      log("music \"%s\": cannot play (%s)", file.c_str(), Mix_GetError());
      stopBackgroundMusic();
      return;
    }
    Mix_ResumeMusic();  // a pause of the previous track must not hold the new one
  }

  void stopBackgroundMusic() override {
    if (!music_) return;
    Mix_FreeMusic(music_);  // halts it when it is the track playing
    music_ = nullptr;
  }

  void pauseBackgroundMusic() override {
    if (music_) Mix_PauseMusic();
  }

  void resumeBackgroundMusic() override {
    if (music_) Mix_ResumeMusic();
  }

  void setBackgroundMusicVolume(float volume) override {
    musicVolume_ = clampVolume(volume);
    Mix_VolumeMusic(mixerVolume(musicVolume_));
  }
  float getBackgroundMusicVolume() const override { return musicVolume_; }

  unsigned int playEffect(const std::string& file, bool loop) override {
    unsigned int id = ids_.next();
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return id;
    int channel = freeChannel();
    if (channel < 0) {
      log("sound \"%s\": all %d channels busy", file.c_str(), Mix_AllocateChannels(-1));
      return id;
    }
    // The volume is set before the sound starts, so not one buffer plays louder.
    Mix_Volume(channel, mixerVolume(effectsVolume_));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
      log("sound \"%s\": cannot play (%s)", file.c_str(), Mix_GetError());
      return id;
    }
    if (static_cast<size_t>(channel) >= slots_.size()) slots_.resize(channel + 1);
    slots_[channel] = {id, chunk};
    return id;
  }

  void stopEffect(unsigned int id) override {
    if (id == 0) return;
    for (int ch = 0; ch < static_cast<int>(slots_.size()); ++ch) {
      if (slots_[ch].id == id && ours(ch)) {
        Mix_HaltChannel(ch);
        slots_[ch] = {};
        return;
      }
    }
  }

  void stopAllEffects() override {
    forOurChannels([](int ch) { Mix_HaltChannel(ch); });
    slots_.clear();
  }

  void pauseAllEffects() override {
    forOurChannels([](int ch) { Mix_Pause(ch); });
  }

  void resumeAllEffects() override {
    forOurChannels([](int ch) { Mix_Resume(ch); });
  }

  void setEffectsVolume(float volume) override {
    effectsVolume_ = clampVolume(volume);
    int v = mixerVolume(effectsVolume_);
    forOurChannels([v](int ch) { Mix_Volume(ch, v); });
  }
  float getEffectsVolume() const override { return effectsVolume_; }

 private:
  struct Slot {
    unsigned int id = 0;
    Mix_Chunk* chunk = nullptr;
  };

  // Full path of an asset, or "" after one log line (resolveAsset logs refused names itself).
  static std::string findFile(const char* kind, const std::string& file) {
    std::string path = resolveAsset(file);
    if (path.empty() && isSafeAssetName(file)) log("%s \"%s\": file not found", kind, file.c_str());
    return path;
  }

  // The decoded effect, decoding it on first use; nullptr (logged) when it cannot be read.
  // Failures are not kept, so each failed play logs its own line.
  Mix_Chunk* effect(const std::string& file) {
    auto it = effects_.find(file);
    if (it != effects_.end()) return it->second;
    std::string path = findFile("sound", file);
    if (path.empty()) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      log("sound \"%s\": cannot decode (%s)", file.c_str(), Mix_GetError());
      return nullptr;
    }
    effects_.emplace(file, chunk);
    return chunk;
  }

  // A channel nobody plays on, adding channels when all are busy.
  static int freeChannel() {
    int channel = Mix_GroupAvailable(-1);
    int count = Mix_AllocateChannels(-1);
    if (channel < 0 && count < kMostChannels) {
      Mix_AllocateChannels(count * 2 < kMostChannels ? count * 2 : kMostChannels);
      channel = Mix_GroupAvailable(-1);
    }
    return channel;
  }

  bool ours(int ch) const {
    const Slot& s = slots_[ch];
    return s.id != 0 && Mix_Playing(ch) && Mix_GetChunk(ch) == s.chunk;
  }

  template <typename F>
  void forOurChannels(F f) {
    for (int ch = 0; ch < static_cast<int>(slots_.size()); ++ch)
      if (ours(ch)) f(ch);
  }

  std::unordered_map<std::string, Mix_Chunk*> effects_;
  std::vector<Slot> slots_;  // by channel
  EffectIdSource ids_;
  Mix_Music* music_ = nullptr;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

}  // namespace

std::unique_ptr<AudioEngine> createSdlMixerAudio() {
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
    log("sound: no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
  std::string why;
  if (!openOutput(nullptr, why)) {
    std::string dummyWhy;
    if (!openOutput("dummy", dummyWhy)) {
      log("sound: no audio output (%s; %s); the game stays silent", why.c_str(), dummyWhy.c_str());
      if (instances == 0) Mix_Quit();
      return createSilentAudio();
    }
    log("sound: no audio device (%s); mixing into the silent output", why.c_str());
  }
  // SDL_mixer marks a paused channel with the tick count of the pause, so a pause in the
  // first millisecond after SDL started (tick 0) would be lost.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  return std::make_unique<SdlMixerAudio>();
}

}  // namespace reef
