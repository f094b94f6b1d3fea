// SPDX-License-Identifier: MIT
// The settings panel on a small activity-like screen that carries the backdrop.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/render/png_io.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "settings/setting_pannel.h"
#include "shell/backdrop.h"
#include "shell/layout.h"
#include "support/game_test.h"

using reef::MenuItemImage;
using reef::Vec2;

namespace {

// Like the activity screens: backdrop, fish, the squeezed tall-screen layout and the
// panel at z 200. Counts the touches that reach it.
class Salon : public reef::Layer {
 public:
  static Salon* create() { return reef::createNode<Salon>(); }
  bool init() override {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    reef::Size win = layout::winSize();
    float sx = layout::winScaleX(win), sy = layout::winScaleY(win);
    reef::Sprite* bg = backdrop::addBackground(this, "m_background.png", sx, sy);
    backdrop::addBubbles(this);
    reef::Sprite* fish[5];
    backdrop::addFishSchool(this, 0, fish, sx, sy);
    // The layer's scale multiplies that of its children, so the backdrop ends at 0.75 * 1.35 =
    // 1.0125 of its height and still covers the screen, while the fish and the panel stay
    // squeezed.
    setScaleY(0.75f);
    bg->setScaleY(1.35f);
    panel = SettingPannel::create();
    addChild(panel, 200);
    return true;
  }
  // Adds one for each call, however many fingers the set holds. The tests read it to tell a touch
  // the menu kept from one that fell through to the activity.
  void touchesBegan(const reef::TouchSet&) override { ++touchesSeen; }

  SettingPannel* panel = nullptr;
  int touchesSeen = 0;
};

// The anchor is taken in the node's own space and carried up through its parents, so the layer's
// squeeze is included and the result can be handed to tap().
Vec2 onScreen(reef::Node* n) { return n->convertToWorldSpace(n->getAnchorPointInPoints()); }

// The picture an item shows (its normal image).
std::string pictureOf(MenuItemImage* item) {
  // Goes by visibility, not by role: while an item is selected this gives its held picture, which
  // the toggle test relies on.
  for (reef::Node* c : item->getChildren())
    if (auto* s = dynamic_cast<reef::Sprite*>(c); s && s->isVisible())
      return s->getTexture()->name();
  // With no visible sprite the name is empty, so a comparison with a picture name fails instead of
  // crashing.
  return "";
}

class SettingPannelTest : public testing_support::GameTest {
 protected:
  // The order matters: creating the Salon creates its panel, so the volumes to be undone must be
  // set before that.
  void SetUp() override {
    GameTest::SetUp();
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tidepool-settings-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    reef::setWritableDir(dir);
    // A muted state left by an earlier screen; a new panel must undo it.
    reef::audio().setEffectsVolume(0);
    // Both 0 and 0.4 differ from the 1 and 0.2 expected later, so those checks can pass only if
    // the panel set the volumes itself.
    reef::audio().setBackgroundMusicVolume(0.4f);
    auto* scene = reef::Scene::create();
    salon = Salon::create();
    scene->addChild(salon);
    start(scene);
    panel = salon->panel;
  }
  // rmdir removes only an empty directory, so the files tests leave are deleted first; removing
  // one that is not there just fails. A test that writes another file must add it here.
  void TearDown() override {
    std::remove((dir + "/Image_Save.png").c_str());
    std::remove((dir + "/blocker").c_str());
    rmdir(dir.c_str());
    reef::setWritableDir("");
    GameTest::TearDown();
  }

  // Left to right as the unfolded row stands: level, sound, music, share. The table of expected
  // offsets follows the same order.
  MenuItemImage* row(int i) {
    MenuItemImage* items[] = {panel->levelButton, panel->soundButton, panel->musicButton,
                              panel->shareButton};
    return items[i];
  }
  // Measured between two item positions in the menu's own coordinates, so the screen's squeeze
  // plays no part.
  float offsetOf(MenuItemImage* item) {
    return item->getPositionX() - panel->settingButton->getPositionX();
  }
  // A running total of the recorded effects, so a test compares it with all presses so far, not
  // with the latest one.
  int taps() {
    auto played = audio->effectsPlayed();
    return int(std::count(played.begin(), played.end(), "Tap_Sound.mp3"));
  }
  // Calls the handler directly, past the menu's hit test and enabled state; use tap() where the
  // way through the menu is what is tested.
  void press(MenuItemImage* item) { panel->menuItemFunction(item); }
  // One second lets the slowest hop, the level button's, land before the test goes on.
  void unfold() {
    press(panel->settingButton);
    seconds(1);
  }

  std::string dir;
  Salon* salon = nullptr;
  SettingPannel* panel = nullptr;
};

TEST_F(SettingPannelTest, StartsFoldedWithSoundAndMusicOn) {
  EXPECT_EQ(panel->settingButton->getPosition(), layout::designPoint(-320, 580));
  EXPECT_FLOAT_EQ(panel->settingButton->getScaleX(), 0.8f * panel->winScaleX);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(row(i)->getPosition(), panel->settingButton->getPosition());
    EXPECT_FALSE(row(i)->isVisible());
    EXPECT_FALSE(row(i)->isEnabled());
  }
  EXPECT_TRUE(panel->settingButton->isEnabled());
  const auto& items = panel->panelMenu->getChildren();
  ASSERT_EQ(items.size(), 5u);
  // All five items start on one spot, so their order among the children decides which one covers
  // the others.
  int order[] = {1002, 1003, 1005, 1004, 1001};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(items[i]->getTag(), order[i]);
  EXPECT_EQ(pictureOf(panel->soundButton), "volume.png");
  EXPECT_EQ(pictureOf(panel->musicButton), "music_on.png");
  EXPECT_EQ(audio->getEffectsVolume(), 1);
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.2f);
  // In the squeezed screen the button sits near the top-left corner.
  Vec2 p = onScreen(panel->settingButton);
  EXPECT_LT(p.x, 150);
  EXPECT_GT(p.y, 850);
  EXPECT_LT(p.y, 1024);
}

// The panel picks its layout when it is created, so the window size is changed first and a second
// panel made; the fixture's own panel keeps its upright layout.
TEST_F(SettingPannelTest, LandscapeButtonPlace) {
  auto& d = reef::Director::instance();
  d.setFrameSize(1024, 768);
  d.setDesignResolutionSize(1024, 768, reef::ResolutionPolicy::ExactFit);
  SettingPannel* wide = SettingPannel::create();
  EXPECT_TRUE(wide->isLandscape);
  EXPECT_EQ(wide->settingButton->getPosition(), layout::designPoint(-440, 310));
}

TEST_F(SettingPannelTest, UnfoldsAndFoldsTheRowWithHops) {
  tap(onScreen(panel->settingButton));  // through the menu
  EXPECT_EQ(panel->isPanelOpen, 1);
  EXPECT_EQ(taps(), 1);
  EXPECT_EQ(salon->touchesSeen, 0);  // the menu took it
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(row(i)->isEnabled());
  EXPECT_FALSE(panel->levelButton->isVisible());  // waits 0.2 s
  seconds(0.3);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(row(i)->isVisible());
  seconds(0.75);                            // the level button, last to start, lands at 1 s
  float expected[] = {112, 220, 336, 448};  // level, sound, music, share
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(offsetOf(row(i)), expected[i], 0.01) << i;
    EXPECT_NEAR(row(i)->getPositionY(), panel->settingButton->getPositionY(), 0.01);
  }

  press(panel->settingButton);
  EXPECT_EQ(panel->isPanelOpen, 0);
  // The row is disabled at once, while it is still hopping home, so its moving buttons cannot be
  // tapped.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(row(i)->isEnabled());
  seconds(1.05);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(offsetOf(row(i)), 0, 0.01);
    EXPECT_FALSE(row(i)->isVisible());
  }
  // Where the share button stood, a touch now reaches the activity.
  tap(onScreen(panel->settingButton) + Vec2(448, 0));
  EXPECT_EQ(salon->touchesSeen, 1);
}

TEST_F(SettingPannelTest, PressWhileTheRowMovesOnlyTaps) {
  press(panel->settingButton);
  seconds(0.5);
  press(panel->settingButton);  // share button still hops
  // The refused press still plays its sound: two taps, yet the panel stays open.
  EXPECT_EQ(taps(), 2);
  EXPECT_EQ(panel->isPanelOpen, 1);
  seconds(0.4);  // 0.9 s: the share button has settled (the level button lands at 1 s)
  // Accepted at 0.9 s with the level button still on its way, so it is the share button's motion
  // that holds a fold back.
  press(panel->settingButton);
  EXPECT_EQ(panel->isPanelOpen, 0);
  seconds(1.1);
  for (int i = 0; i < 4; ++i) {  // the overlapping hops still end at home
    EXPECT_NEAR(offsetOf(row(i)), 0, 0.01) << i;
    EXPECT_NEAR(row(i)->getPositionY(), panel->settingButton->getPositionY(), 0.01);
    EXPECT_FALSE(row(i)->isVisible());
  }

  unfold();
  press(panel->shareButton);  // pulses for 0.4 s
  // 0.2 s into the 0.4 s pulse the gear is refused; 0.25 s later, at 0.45 s, it folds the row.
  seconds(0.2);
  press(panel->settingButton);
  EXPECT_EQ(panel->isPanelOpen, 1);
  seconds(0.25);
  press(panel->settingButton);
  EXPECT_EQ(panel->isPanelOpen, 0);
}

TEST_F(SettingPannelTest, SoundAndMusicToggleVolumesAndPictures) {
  unfold();
  // Pointers to members let one loop run the same steps on both buttons; each row pairs a button
  // with its volume getter, flag, pictures and unmuted volume.
  struct Case {
    MenuItemImage* SettingPannel::*button;
    float (reef::AudioEngine::*volume)() const;
    int SettingPannel::*muted;
    const char* off;
    const char* on;
    float onVolume;
  } cases[] = {
      {&SettingPannel::soundButton, &reef::AudioEngine::getEffectsVolume,
       &SettingPannel::isSoundMuted, "mute.png", "volume.png", 1},
      {&SettingPannel::musicButton, &reef::AudioEngine::getBackgroundMusicVolume,
       &SettingPannel::isMusicMuted, "music_off.png", "music_on.png", 0.2f},
  };
  for (const Case& c : cases) {
    MenuItemImage* b = panel->*c.button;
    press(b);
    EXPECT_EQ(panel->*c.muted, 1);
    // The parentheses are needed: a call binds tighter than ->*.
    EXPECT_EQ((audio->*c.volume)(), 0);
    EXPECT_EQ(pictureOf(b), c.off);
    b->setSelected(true);  // the held picture matches
    EXPECT_EQ(pictureOf(b), c.off);
    b->setSelected(false);
    seconds(0.5);
    press(b);
    EXPECT_EQ(panel->*c.muted, 0);
    EXPECT_FLOAT_EQ((audio->*c.volume)(), c.onVolume);
    EXPECT_EQ(pictureOf(b), c.on);
  }
}

TEST_F(SettingPannelTest, LevelButtonFadesToActivitySelectionAndMutedMusicStays) {
  unfold();
  press(panel->musicButton);
  // Drops the taps of unfolding and muting, so the list below holds just what the level button
  // causes.
  audio->clear();
  press(panel->levelButton);
  EXPECT_EQ(audio->lines(), (std::vector<std::string>{"effect \"Tap_Sound.mp3\"", "stop-all",
                                                      "effect \"Tap_Sound.mp3\""}));
  seconds(1.2);
  // From here on salon and panel point at destroyed nodes and must not be used.
  EXPECT_EQ(screen<Salon>(), nullptr);  // the activity is gone
  EXPECT_NE(running(), nullptr);
  EXPECT_EQ(audio->getBackgroundMusicVolume(), 0);  // still muted here
  SettingPannel::create();                          // the next activity's panel
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.2f);
  EXPECT_EQ(audio->getEffectsVolume(), 1);
}

TEST_F(SettingPannelTest, ShareSavesTheScreenWithoutTheButtonsThenAsksTheHost) {
  if (!useGL()) GTEST_SKIP() << "no GL ES device";
  unfold();
  frames(1);
  press(panel->shareButton);
  ASSERT_EQ(host.count("ShowShareDailog"), 1);

  // The same frame drawn to the screen, with and without the panel's buttons.
  auto& d = reef::Director::instance();
  d.drawScene();
  std::vector<unsigned char> withButtons = surface()->readRGB();
  panel->panelMenu->setVisible(false);
  d.drawScene();
  std::vector<unsigned char> without = surface()->readRGB();
  panel->panelMenu->setVisible(true);

  std::string path = dir + "/Image_Save.png";
  std::ifstream f(path, std::ios::binary);
  ASSERT_TRUE(f.good());
  // Up to the colour type: 8 bytes of signature, 8 of chunk length and name, 8 of width and
  // height, then the bit depth at 24 and the colour type at 25.
  char header[26];
  f.read(header, sizeof header);
  EXPECT_EQ(header[25], 2) << "colour type RGB";

  reef::Image img;
  std::string why;
  ASSERT_TRUE(reef::decodePNGFile(path, 4096, img, why)) << why;
  ASSERT_EQ(img.width, 768);
  ASSERT_EQ(img.height, 1024);
  int worst = 0, differFromButtons = 0;
  // The decoded picture has four bytes a pixel and the screen three, so the two indexes advance at
  // different steps.
  for (size_t i = 0, j = 0; j < without.size(); i += 4, j += 3) {
    for (int k = 0; k < 3; ++k) {
      worst = std::max(worst, std::abs(int(img.rgba[i + k]) - int(without[j + k])));
      if (img.rgba[i + k] != withButtons[j + k]) ++differFromButtons;
    }
  }
  EXPECT_LE(worst, 2);  // the screen, upright, without the buttons
  // Guards the check above: it shows the buttons do change the picture, and it fails if the loop
  // compared nothing.
  EXPECT_GT(differFromButtons, 1000);
  EXPECT_TRUE(panel->panelMenu->isVisible());
}

TEST_F(SettingPannelTest, ShareThatCannotWriteSendsNoRequest) {
  unfold();
  // A file where the directory should be: nothing can be written under it.
  std::string blocker = dir + "/blocker";
  // The temporary stream closes at the end of the statement, so the file exists before the share
  // is tried.
  std::ofstream(blocker) << "x";
  reef::setWritableDir(blocker);
  press(panel->shareButton);
  EXPECT_EQ(host.count("ShowShareDailog"), 0);
  EXPECT_TRUE(logged("share: \"Image_Save.png\" could not be written; no share request"));
  // The failed write must still bring the hidden buttons back.
  EXPECT_TRUE(panel->panelMenu->isVisible());
}

}  // namespace
