// SPDX-License-Identifier: MIT
// The engine side keeps ids and volumes and finds the files; the JavaScript half
// (hosts/web/runtime.js, Module.tidepool.audio) decodes each file once with
// decodeAudioData and plays it on a gain node for music or one for effects. A sound whose
// file the page is still downloading is handed over too: the page plays it when it arrives
// (music), or only if it arrives at once (an effect).
#include "engine/audio/web/web_audio.h"

#include <emscripten.h>

#include "engine/base/assets.h"
#include "engine/base/log.h"

namespace reef {
namespace {

EM_JS(void, js_music, (const char* path, const char* name, int loop),
      { Module.tidepool.audio.music(UTF8ToString(path), UTF8ToString(name), !!loop); });
EM_JS(void, js_music_call, (const char* what),
      { Module.tidepool.audio.musicCall(UTF8ToString(what)); });
EM_JS(void, js_volume, (int music, float volume),
      { Module.tidepool.audio.volume(!!music, volume); });
EM_JS(void, js_effect, (unsigned id, const char* path, const char* name, int loop),
      { Module.tidepool.audio.effect(id >>> 0, UTF8ToString(path), UTF8ToString(name), !!loop); });
EM_JS(void, js_effect_call, (const char* what, unsigned id),
      { Module.tidepool.audio.effectCall(UTF8ToString(what), id >>> 0); });
// 1 when the page is downloading the asset file `name` (it is not in the asset folder yet).
EM_JS(int, js_asset_coming, (const char* name), {
  return Module.tidepool.files && Module.tidepool.files.coming(UTF8ToString(name)) ? 1 : 0;
});

class WebAudio final : public AudioEngine {
 public:
  void playBackgroundMusic(const std::string& file, bool loop) override {
    // Stopping comes before the file lookup, so a missing file leaves silence, not the previous
    // track.
    stopBackgroundMusic();
    std::string path = findFile("music", file);
    if (path.empty()) return;
    js_music(path.c_str(), file.c_str(), loop);
    // Means that a track was requested and not stopped since. js_music returns nothing, so a
    // failed decode or a track that has run out does not clear it.
    playing_ = true;
  }
  void stopBackgroundMusic() override {
    if (!playing_) return;
    js_music_call("stop");
    playing_ = false;
  }
  void pauseBackgroundMusic() override {
    if (playing_) js_music_call("pause");
  }
  void resumeBackgroundMusic() override {
    if (playing_) js_music_call("resume");
  }
  void setBackgroundMusicVolume(float volume) override {
    // The clamped value is both kept and sent, so the getter agrees with what the JavaScript half
    // was given.
    musicVolume_ = clampVolume(volume);
    js_volume(1, musicVolume_);
  }
  float getBackgroundMusicVolume() const override { return musicVolume_; }

  unsigned int playEffect(const std::string& file, bool loop) override {
    // The id is taken before the lookup, so a play whose file is missing still uses one up and
    // returns it.
    unsigned int id = ids_.next();
    std::string path = findFile("sound", file);
    if (!path.empty()) js_effect(id, path.c_str(), file.c_str(), loop);
    return id;
  }
  void stopEffect(unsigned int id) override {
    // Id 0 stands for no effect and is dropped here; the calls below pass 0 because they address
    // all effects at once.
    if (id != 0) js_effect_call("stop", id);
  }
  void stopAllEffects() override { js_effect_call("stop-all", 0); }
  void pauseAllEffects() override { js_effect_call("pause-all", 0); }
  void resumeAllEffects() override { js_effect_call("resume-all", 0); }
  void setEffectsVolume(float volume) override {
    effectsVolume_ = clampVolume(volume);
    js_volume(0, effectsVolume_);
  }
  float getEffectsVolume() const override { return effectsVolume_; }

 private:
  // Full path of an asset (where it will be, for one still on its way), or "" after one log
  // line (resolveAsset logs refused names itself).
  static std::string findFile(const char* kind, const std::string& file) {
    std::string path = resolveAsset(file);
    if (path.empty() && isSafeAssetName(file)) {
      if (js_asset_coming(file.c_str())) return assetRoot() + file;
      log("%s \"%s\": file not found", kind, file.c_str());
    }
    return path;
  }

  EffectIdSource ids_;
  bool playing_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

}  // namespace

std::unique_ptr<AudioEngine> createWebAudio() { return std::make_unique<WebAudio>(); }

}  // namespace reef
