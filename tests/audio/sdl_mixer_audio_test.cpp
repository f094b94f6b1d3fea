// SPDX-License-Identifier: MIT
// The SDL2_mixer backend, heard through SDL's disk driver: the mixed output goes to a raw
// file (signed 16-bit stereo, written in real time) that the tests read back.
// Fixture sounds are sine tones on one stereo side only, so one window of output tells
// the music (left) from the effect (right).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/sdl_mixer/sdl_mixer_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"

namespace fs = std::filesystem;

namespace reef {
namespace {

// Runs the mixer backend and judges it by peak levels in the output file. The fixture writes tones
// into a temporary asset folder, collects log lines and points SDL at the disk driver through
// environment variables; this happens before an engine exists, because SDL reads them when audio
// starts. A test then calls open(), asks the engine for a sound and calls listen(), which waits in
// real time until the file covers the wanted window and reduces it to a Heard. Windows start about
// 93 ms after the call, so tone lengths and offsets must fit together.
constexpr int kRate = 44100;
constexpr int kBytesPerFrame = 4;  // 16-bit stereo

enum class Side { Left, Right };

// A 16-bit stereo PCM WAV file with a sine tone on one side.
void writeTone(const fs::path& path, double seconds, Side side) {
  const int frames = static_cast<int>(seconds * kRate);
  std::vector<int16_t> pcm(frames * 2, 0);
  // The comparison adds 1 for Right, picking the second sample of the interleaved pair; the other
  // keeps its initial zero. The peak of 12000 lies far above the 2000 that Heard takes as sound.
  for (int i = 0; i < frames; ++i)
    pcm[i * 2 + (side == Side::Right)] = static_cast<int16_t>(
        12000 * std::sin(2 * M_PI * 440.0 * i / kRate));
  auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
  const uint32_t dataBytes = frames * kBytesPerFrame;
  std::ofstream o(path, std::ios::binary);
  o.write("RIFF", 4);
  // A RIFF size counts what follows it: 4 bytes of WAVE, 24 of the format chunk and 8 of the data
  // chunk's header make 36. Half a second of tone has 88200 data bytes, so the field holds 88236.
  u32(o, 36 + dataBytes);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);  // PCM
  u16(o, 2);
  u32(o, kRate);
  u32(o, kRate * kBytesPerFrame);
  u16(o, kBytesPerFrame);
  u16(o, 16);
  o.write("data", 4);
  u32(o, dataBytes);
  o.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

// A peak from 16 to 2000 counts as neither sounding nor silent, so a faint tone fails a test of
// either kind. The sounding and silent checks are therefore not opposites.
struct Heard {
  int left = 0, right = 0;  // peak sample on each side
  bool leftSounds() const { return left > 2000; }
  bool rightSounds() const { return right > 2000; }
  bool leftSilent() const { return left < 16; }
  bool rightSilent() const { return right < 16; }
};

std::ostream& operator<<(std::ostream& o, const Heard& h) {
  return o << "peaks left " << h.left << ", right " << h.right;
}

class SdlMixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/reef-audio-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    assets_ = dir_ / "assets";
    fs::create_directories(assets_);
    writeTone(assets_ / "left.wav", 0.3, Side::Left);
    writeTone(assets_ / "right.wav", 0.5, Side::Right);
    writeTone(assets_ / "short_right.wav", 0.2, Side::Right);
    setAssetRoot(assets_.string());
    // The sink keeps this fixture's address, so TearDown has to take it away again.
    setLogSink([this](const std::string& l) { logLines_.push_back(l); });
    out_ = dir_ / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
  }

  // The engine goes first, while the log sink and the output folder still exist, so whatever it
  // logs or writes on closing has somewhere to go.
  void TearDown() override {
    engine_.reset();
    setLogSink({});
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Opens the engine on the disk driver.
  void open() {
    engine_ = createSdlMixerAudio();
    ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // listen() turns milliseconds into byte offsets with kRate and kBytesPerFrame, so a device
    // opened with another rate, format or channel count would shift its windows.
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    ASSERT_EQ(freq, kRate);
    ASSERT_EQ(format, AUDIO_S16LSB);
    ASSERT_EQ(channels, 2);
  }

  int64_t written() const {
    struct stat st;
    return stat(out_.c_str(), &st) == 0 ? st.st_size : 0;
  }

  // What the output holds in a window of `ms` that begins `afterMs` after the sound mixed
  // from now on. The first ~90 ms are skipped: they may have been mixed before the call
  // just made (mixer buffer plus the file's write buffer).
  Heard listen(int ms, int afterMs = 0) {
    constexpr int64_t kLatency = 16384;
    // Dividing before multiplying by the frame size keeps the result at whole frames, so even
    // samples stay left. For listen(100, 300) the offset is 13230 frames or 52920 bytes, and the
    // window 4410 frames or 17640 bytes.
    auto bytes = [](int t) { return static_cast<int64_t>(t) * kRate / 1000 * kBytesPerFrame; };
    const int64_t from = written() + kLatency + bytes(afterMs);
    const int64_t to = from + bytes(ms);
    // Ten seconds is a limit, not a wait: the loop ends as soon as the window is on disk. If the
    // driver stalls, the expectation below fails instead of the test hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (written() < to && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(written(), to) << "the disk driver stopped writing";
    std::ifstream in(out_, std::ios::binary);
    in.seekg(from);
    std::vector<int16_t> pcm((to - from) / 2);
    in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    Heard h;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
      h.left = std::max(h.left, std::abs(static_cast<int>(pcm[i])));
      h.right = std::max(h.right, std::abs(static_cast<int>(pcm[i + 1])));
    }
    return h;
  }

  fs::path dir_, assets_, out_;
  std::vector<std::string> logLines_;
  std::unique_ptr<AudioEngine> engine_;
};

TEST_F(SdlMixerAudioTest, EffectSounds) {
  open();
  EXPECT_TRUE(listen(60).rightSilent());
  unsigned id = engine_->playEffect("right.wav");
  EXPECT_NE(id, 0u);
  Heard h = listen(100);
  EXPECT_TRUE(h.rightSounds()) << h;
  EXPECT_TRUE(h.leftSilent()) << h;
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(logLines_.empty()) << logLines_.front();
}

TEST_F(SdlMixerAudioTest, Mp3EffectAndMusicDecode) {
  if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
  std::string cmd = "lame --quiet -b 128 '" + (assets_ / "right.wav").string() + "' '" +
                    (assets_ / "tone.mp3").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  open();
  engine_->playEffect("tone.mp3");
  Heard h = listen(100);
  EXPECT_TRUE(h.rightSounds()) << h;
  // Effect and music are the same right-hand tone, so the effect has to stop first or it could
  // pass for the music.
  engine_->stopAllEffects();
  engine_->playBackgroundMusic("tone.mp3", true);
  h = listen(100);
  EXPECT_TRUE(h.rightSounds()) << h;
  EXPECT_TRUE(logLines_.empty()) << logLines_.front();
}

TEST_F(SdlMixerAudioTest, LoopingEffectSoundsPastItsLength) {
  open();
  for (bool loop : {false, true}) {
    unsigned id = engine_->playEffect("short_right.wav", loop);  // 0.2 s long
    // The window opens about 393 ms after the call, well past the 200 ms tone, so what sounds
    // there can only be a repeat.
    Heard h = listen(100, 300);
    EXPECT_EQ(h.rightSounds(), loop) << "loop " << loop << ": " << h;
    EXPECT_EQ(h.rightSilent(), !loop) << "loop " << loop << ": " << h;
    engine_->stopEffect(id);
  }
}

TEST_F(SdlMixerAudioTest, EffectsVolumeAppliesToPlayingAndLaterEffectsNotMusic) {
  open();
  engine_->playBackgroundMusic("left.wav", true);
  engine_->playEffect("right.wav", true);
  Heard h = listen(80);
  ASSERT_TRUE(h.leftSounds() && h.rightSounds()) << h;

  engine_->setEffectsVolume(0.0f);
  h = listen(80);
  EXPECT_TRUE(h.rightSilent()) << "the playing effect: " << h;
  EXPECT_TRUE(h.leftSounds()) << h;

  engine_->playEffect("right.wav");
  h = listen(80);
  EXPECT_TRUE(h.rightSilent()) << "a later effect: " << h;
  EXPECT_TRUE(h.leftSounds()) << h;

  // The looping effect has kept running at volume zero, so it is heard again without a new
  // playEffect call.
  engine_->setEffectsVolume(1.0f);
  h = listen(80);
  EXPECT_TRUE(h.rightSounds()) << h;
  EXPECT_EQ(engine_->getEffectsVolume(), 1.0f);
}

TEST_F(SdlMixerAudioTest, MusicVolumeZeroSilencesMusicOnly) {
  open();
  engine_->setBackgroundMusicVolume(0.0f);
  engine_->playBackgroundMusic("left.wav", true);  // a volume set before the track holds for it
  engine_->playEffect("right.wav", true);
  Heard h = listen(80);
  EXPECT_TRUE(h.leftSilent()) << h;
  EXPECT_TRUE(h.rightSounds()) << h;

  engine_->setBackgroundMusicVolume(0.4f);
  h = listen(80);
  EXPECT_TRUE(h.leftSounds()) << h;
  EXPECT_FLOAT_EQ(engine_->getBackgroundMusicVolume(), 0.4f);
}

TEST_F(SdlMixerAudioTest, StoppingOneLoopLeavesTheOtherPlaying) {
  open();
  unsigned left = engine_->playEffect("left.wav", true);
  unsigned right = engine_->playEffect("right.wav", true);
  ASSERT_NE(left, right);
  engine_->stopEffect(left);
  engine_->stopEffect(left);   // again: a no-op
  engine_->stopEffect(99999);  // unknown
  engine_->stopEffect(0);
  Heard h = listen(80);
  EXPECT_TRUE(h.leftSilent()) << h;
  EXPECT_TRUE(h.rightSounds()) << h;

  engine_->stopAllEffects();
  h = listen(80);
  EXPECT_TRUE(h.rightSilent()) << h;
}

TEST_F(SdlMixerAudioTest, PauseAllEffectsThenResumeLeavesMusicAlone) {
  open();
  engine_->playBackgroundMusic("left.wav", true);
  unsigned loop = engine_->playEffect("right.wav", true);
  engine_->pauseAllEffects();
  Heard h = listen(80);
  EXPECT_TRUE(h.rightSilent()) << h;
  EXPECT_TRUE(h.leftSounds()) << h;

  engine_->resumeAllEffects();
  h = listen(80);
  EXPECT_TRUE(h.rightSounds()) << h;

  engine_->pauseAllEffects();
  engine_->stopEffect(loop);  // a paused effect can still be stopped
  // Had the stop been lost on a paused effect, the loop would come back here.
  engine_->resumeAllEffects();
  h = listen(80);
  EXPECT_TRUE(h.rightSilent()) << h;
}

TEST_F(SdlMixerAudioTest, MusicPausesResumesStopsAndIsOneTrack) {
  open();
  engine_->playBackgroundMusic("right.wav", true);
  engine_->playBackgroundMusic("left.wav", true);  // replaces the first track
  engine_->playEffect("short_right.wav");          // an effect does not silence the music
  // The window opens about 343 ms in, after the 200 ms effect has ended. The first track looped on
  // the right, so silence there shows that it was replaced and not mixed in.
  Heard h = listen(80, 250);
  EXPECT_TRUE(h.leftSounds()) << h;
  EXPECT_TRUE(h.rightSilent()) << h;

  engine_->pauseBackgroundMusic();
  h = listen(80);
  EXPECT_TRUE(h.leftSilent()) << h;
  engine_->resumeBackgroundMusic();
  h = listen(80);
  EXPECT_TRUE(h.leftSounds()) << h;

  engine_->pauseBackgroundMusic();
  engine_->playBackgroundMusic("left.wav", false);  // a new track plays even after a pause
  h = listen(80);
  EXPECT_TRUE(h.leftSounds()) << h;
  h = listen(80, 350);  // played once: over after 0.3 s
  EXPECT_TRUE(h.leftSilent()) << h;

  // Looping, so the silence that follows comes from the stop and not from the track's end.
  engine_->playBackgroundMusic("left.wav", true);
  engine_->stopBackgroundMusic();
  h = listen(80);
  EXPECT_TRUE(h.leftSilent()) << h;
}

TEST_F(SdlMixerAudioTest, ManyEffectsPlayAtOnce) {
  open();
  std::set<unsigned> ids;
  // SDL_mixer starts with 8 mixing channels, so 40 loops need the engine to provide more. The last
  // one plays on the other side to be told apart from these 39.
  for (int i = 0; i < 39; ++i) ids.insert(engine_->playEffect("left.wav", true));
  ids.insert(engine_->playEffect("right.wav", true));
  EXPECT_EQ(ids.size(), 40u);
  Heard h = listen(80);
  EXPECT_TRUE(h.rightSounds()) << "the 40th effect: " << h;
  EXPECT_TRUE(logLines_.empty()) << logLines_.front();
}

TEST_F(SdlMixerAudioTest, MissingCorruptAndOutsideFilesAreHarmless) {
  {
    // A RIFF header that promises a WAVE and holds none (the NULs are part of it).
    const char corrupt[] = "RIFF\x10\0\0\0WAVEnot really a sound";
    std::ofstream(assets_ / "corrupt.wav").write(corrupt, sizeof corrupt - 1);
  }
  { std::ofstream(assets_ / "empty.mp3"); }
  writeTone(dir_ / "outside.wav", 0.5, Side::Right);  // a real sound, but outside the asset folder
  open();
  std::set<unsigned> ids;
  for (const char* name :
       {"missing.mp3", "corrupt.wav", "empty.mp3", "../outside.wav", "/etc/passwd"}) {
    for (bool music : {false, true}) {
      // Emptied each time, so that one line means this very attempt logged once.
      logLines_.clear();
      if (music) {
        engine_->playBackgroundMusic(name, true);
      } else {
        unsigned id = engine_->playEffect(name, true);
        // A sound that can't be played still gets an id of its own, which can be stopped like any
        // other; the five names give five ids below.
        EXPECT_NE(id, 0u);
        ids.insert(id);
        engine_->stopEffect(id);
      }
      ASSERT_EQ(logLines_.size(), 1u) << name << (music ? " as music" : " as effect");
      EXPECT_NE(logLines_[0].find(name), std::string::npos) << logLines_[0];
    }
  }
  EXPECT_EQ(ids.size(), 5u);
  engine_->playEffect("missing.mp3");
  Heard h = listen(80);
  EXPECT_TRUE(h.leftSilent() && h.rightSilent()) << h;

  engine_->playEffect("right.wav");  // the engine carries on
  h = listen(80);
  EXPECT_TRUE(h.rightSounds()) << h;
}

TEST_F(SdlMixerAudioTest, WithoutAnAudioDeviceFallsBackToSilentOutput) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine_ = createSdlMixerAudio();
  ASSERT_NE(engine_, nullptr);
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  EXPECT_EQ(logLines_.size(), 1u);
  unsigned a = engine_->playEffect("right.wav");
  unsigned b = engine_->playEffect("right.wav", true);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  engine_->playBackgroundMusic("left.wav", true);
  engine_->setEffectsVolume(0.0f);
  EXPECT_EQ(engine_->getEffectsVolume(), 0.0f);
  engine_->stopEffect(b);
  engine_.reset();
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

TEST_F(SdlMixerAudioTest, LeavesTheHostsSdlSubsystemsRunning) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // SDL counts the starts of each subsystem. The host's start here and the engine's are counted
  // separately, so closing the engine gives back its own and the host's remains.
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
  open();
  engine_->playEffect("right.wav");
  engine_.reset();
  EXPECT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
  EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO)) << "the host's own use of audio stays";
  open();  // and a second engine still plays
  engine_->playEffect("right.wav");
  EXPECT_TRUE(listen(80).rightSounds());
  engine_.reset();
  // SDL_Quit shuts down every subsystem whatever its count, so the engine has to be gone first.
  SDL_Quit();
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace reef
