// SPDX-License-Identifier: MIT
// The shared engine, the recording backend and the trace decorator (no sound device needed).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording/recording_audio.h"
#include "engine/audio/trace_audio.h"
#include "engine/base/log.h"

using ::testing::ElementsAre;

namespace reef {
namespace {

// Passing nullptr installs a silent engine, not an empty slot, so audio() can be called at once.
// Even without sound it keeps volumes and hands out distinct non-zero ids, so callers need no
// special case.
TEST(SharedAudio, SilentDefaultKeepsVolumesAndInstalledEngineIsReplaceable) {
  setAudioEngine(nullptr);
  audio().setEffectsVolume(0.0f);
  audio().setBackgroundMusicVolume(0.4f);
  EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
  EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.4f);
  unsigned a = audio().playEffect("Tap_Sound.mp3");
  unsigned b = audio().playEffect("Tap_Sound.mp3", true);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);

  RecordingAudio& rec = installRecordingAudio();
  EXPECT_EQ(&audio(), &rec);
  audio().playEffect("Twizzer.mp3");
  // setAudioEngine hands back ownership of the engine it replaces. Holding it in previous keeps
  // rec alive, so the address comparisons below are meaningful: no new engine can occupy the same
  // memory.
  std::unique_ptr<AudioEngine> previous = setAudioEngine(nullptr);
  EXPECT_EQ(previous.get(), &rec);
  EXPECT_NE(&audio(), &rec);
  // The 0.0 set at the start belonged to an earlier silent engine; volumes do not carry over to
  // the next one.
  EXPECT_EQ(audio().getEffectsVolume(), 1.0f) << "a fresh silent engine starts at full volume";
}

// NaN needs its own case because every ordered comparison with it is false, so a plain clamp would
// let it through; it must end as 0. Infinity ends as 1 like any value too large. Both engines are
// held to the same rule through the base class.
TEST(SharedAudio, VolumesAreClampedIntoRange) {
  struct Case {
    float asked, kept;
  } cases[] = {{-0.5f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
  std::unique_ptr<AudioEngine> engines[] = {createSilentAudio(),
                                            std::make_unique<RecordingAudio>()};
  for (auto& engine : engines) {
    for (const Case& c : cases) {
      engine->setEffectsVolume(c.asked);
      engine->setBackgroundMusicVolume(c.asked);
      EXPECT_EQ(engine->getEffectsVolume(), c.kept) << c.asked;
      EXPECT_EQ(engine->getBackgroundMusicVolume(), c.kept) << c.asked;
    }
  }
}

// One run of calls is checked twice: as the list of lines, and as the state those calls leave
// behind.
TEST(RecordingAudio, RecordsCallsInOrderAndTracksState) {
  RecordingAudio rec;
  rec.playBackgroundMusic("BG.mp3", true);
  rec.setBackgroundMusicVolume(0.4f);
  unsigned tap = rec.playEffect("Tap_Sound.mp3");
  unsigned shower = rec.playEffect("Shower.mp3", true);
  unsigned mask = rec.playEffect("Mask.mp3", true);
  rec.stopEffect(shower);
  // Stopping an id that was never given out is still recorded, but changes no state.
  rec.stopEffect(12345);
  rec.setEffectsVolume(0.0f);
  rec.pauseBackgroundMusic();
  rec.pauseAllEffects();

  std::set<unsigned> ids{tap, shower, mask};
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids.count(0u), 0u);
  EXPECT_THAT(rec.effectsPlayed(), ElementsAre("Tap_Sound.mp3", "Shower.mp3", "Mask.mp3"));
  EXPECT_THAT(rec.lines(),
              ElementsAre("music \"BG.mp3\" loop", "music-volume 0.4", "effect \"Tap_Sound.mp3\"",
                          "effect-loop \"Shower.mp3\" id=" + std::to_string(shower),
                          "effect-loop \"Mask.mp3\" id=" + std::to_string(mask),
                          "stop id=" + std::to_string(shower), "stop id=12345", "effects-volume 0",
                          "music-pause", "pause-all"));
  // Index 3 is the shower loop, after the music, its volume and the tap. Fields not named here
  // must hold their defaults.
  EXPECT_EQ(rec.calls()[3],
            (AudioCall{.call = "effect-loop", .file = "Shower.mp3", .loop = true, .id = shower}));
  // The tap was never a loop and the shower was stopped, so only the mask remains. Pausing does
  // not take it out.
  EXPECT_EQ(rec.loopingIds(), std::set<unsigned>{mask});
  EXPECT_EQ(rec.music(), "BG.mp3");
  EXPECT_TRUE(rec.musicPaused());
  EXPECT_TRUE(rec.effectsPaused());
  EXPECT_EQ(rec.getEffectsVolume(), 0.0f);

  rec.clear();
  EXPECT_TRUE(rec.calls().empty());
  EXPECT_TRUE(rec.isLooping(mask)) << "clear forgets calls, not state";
  // Ids are not reused after clear, so one kept from earlier cannot come to mean a newer effect.
  EXPECT_GT(rec.playEffect("Tap_Sound.mp3"), mask) << "ids go on after clear";
  rec.stopAllEffects();
  rec.stopBackgroundMusic();
  EXPECT_TRUE(rec.loopingIds().empty());
  // Pausing kept the file name above; only stopping empties it.
  EXPECT_EQ(rec.music(), "");
}

TEST(TraceAudio, WritesOneLinePerCallAndForwards) {
  std::vector<std::string> lines;
  setLogSink([&](const std::string& l) { lines.push_back(l); });
  setTraceEnabled(true);
  auto owned = std::make_unique<RecordingAudio>();
  // The decorator takes ownership in the next line, so this reference is valid as long as traced
  // lives.
  RecordingAudio& inner = *owned;
  std::unique_ptr<AudioEngine> traced = withTrace(std::move(owned));

  // The cases run in order on one engine and depend on it: the shower is the second effect played,
  // hence id=2, and the stop after it uses that id. An effect inserted before them would shift the
  // number.
  struct Case {
    std::function<void(AudioEngine&)> call;
    std::string line;
  } cases[] = {
      {[](AudioEngine& a) { a.playEffect("Tap_Sound.mp3"); }, "audio: effect \"Tap_Sound.mp3\""},
      {[](AudioEngine& a) { a.playEffect("Shower.mp3", true); },
       "audio: effect-loop \"Shower.mp3\" id=2"},
      {[](AudioEngine& a) { a.stopEffect(2); }, "audio: stop id=2"},
      {[](AudioEngine& a) { a.stopAllEffects(); }, "audio: stop-all"},
      {[](AudioEngine& a) { a.setEffectsVolume(0.0f); }, "audio: effects-volume 0"},
      {[](AudioEngine& a) { a.setEffectsVolume(1.0f); }, "audio: effects-volume 1"},
      {[](AudioEngine& a) { a.playBackgroundMusic("BG.mp3", true); },
       "audio: music \"BG.mp3\" loop"},
      {[](AudioEngine& a) { a.playBackgroundMusic("BG.mp3", false); },
       "audio: music \"BG.mp3\" once"},
      {[](AudioEngine& a) { a.setBackgroundMusicVolume(0.4f); }, "audio: music-volume 0.4"},
      {[](AudioEngine& a) { a.setBackgroundMusicVolume(0.2f); }, "audio: music-volume 0.2"},
      {[](AudioEngine& a) { a.pauseAllEffects(); }, "audio: pause-all"},
      {[](AudioEngine& a) { a.resumeAllEffects(); }, "audio: resume-all"},
      {[](AudioEngine& a) { a.pauseBackgroundMusic(); }, "audio: music-pause"},
      {[](AudioEngine& a) { a.resumeBackgroundMusic(); }, "audio: music-resume"},
      {[](AudioEngine& a) { a.stopBackgroundMusic(); }, "audio: music-stop"},
      // A name that would break the line is escaped.
      {[](AudioEngine& a) { a.playEffect("a\"b\nc.mp3"); }, "audio: effect \"a\\\"b\\x0ac.mp3\""},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so ElementsAre also proves that a call writes exactly one line.
    lines.clear();
    c.call(*traced);
    EXPECT_THAT(lines, ElementsAre(c.line));
  }
  EXPECT_EQ(inner.calls().size(), std::size(cases)) << "every call reaches the wrapped engine";
  // Getters pass through too: both sides should report 0.2, the last music volume set above.
  EXPECT_FLOAT_EQ(traced->getBackgroundMusicVolume(), inner.getBackgroundMusicVolume());

  // The switch is read at each call, not when the engine is wrapped: the same decorator now writes
  // nothing.
  setTraceEnabled(false);
  lines.clear();
  traced->playEffect("Tap_Sound.mp3");
  EXPECT_TRUE(lines.empty());
  // The sink refers to the local lines, so it must go before the test returns.
  setLogSink({});
}

}  // namespace
}  // namespace reef
