// SPDX-License-Identifier: MIT
// The spa activity: the heroine's face under the treatment, and a tool panel in five
// pages (soap, shower and towel; two face masks; tweezers and pimple remover; steamer and
// cucumber slices). The tools are dragged straight from the panel onto the face.
//
// Painting (soap, masks, shower) works by erasing: a copy of the face is baked into the
// window-sized paint texture, the brush stamps holes into it, and the tool's overlay is
// drawn into exactly those holes.
//
// Files: spa.cpp (scene, layout, pages, snapshot, Back key), spa_tools.cpp (the table of
// tools: what each one is and does), spa_touch.cpp (touch dispatch, pick-up and release),
// spa_paint.cpp (soap, shower, masks), spa_spots.cpp (tweezers, pimple remover),
// spa_wipe.cpp (towel, steamer), spa_cucumber.cpp (slices).
#pragma once
#include <functional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/layer.h"
#include "engine/scene/overlay_refill.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

class SettingPannel;

class spa : public reef::Layer {
 public:
  // The tools' numbers, as `activeTool` holds them (0 while none is held; 6 is unused).
  enum Tool : int {
    kNoTool = 0,
    kSoap = 1,
    kShower = 2,
    kTowel = 3,
    kMaskBrush1 = 4,
    kMaskBrush2 = 5,
    kTweezers = 7,
    kPimpleRemover = 8,
    kCucumber1 = 9,
    kCucumber2 = 10,
    kSteamer = 11,
  };

  static reef::Scene* scene();
  static spa* create();

  ~spa() override;
  bool init() override;
  void touchesBegan(const reef::TouchSet& touches) override;
  void touchesMoved(const reef::TouchSet& touches) override;
  void touchesEnded(const reef::TouchSet& touches) override;
  void keyBackClicked() override;
  // Leaving the screen, by any route, stops the looping tool sound: the finger on the
  // tool never lifts for this screen once it is replaced.
  void onExit() override;

  // Tool pages.
  void next_item();
  void prev_item();
  void Reset();
  // Bakes the face into the paint texture and shows the active tool's overlay.
  void photo_init();
  // Put a knocked-off cucumber slice back on its tray.
  reef::Sprite* useCumcumbar();
  reef::Sprite* useCumcumbar2();
  // Touch input back on after a page change.
  void touch_on_off();

  reef::Size winSize;
  reef::Vec2 touchLocation;
  reef::Vec2 strokePoint;
  reef::Vec2 lastStrokePoint;
  reef::Vec2 lastStampPoint;
  float winScaleX = 0;
  float winScaleY = 0;
  unsigned int loopSoundId = 0;
  int currentPage = 0;
  int activeTool = kNoTool;  // a Tool number
  int coverCount = 0;
  int soundPlaying = 0;
  int browVoiceState = 0;
  int pimpleVoiceCount = 0;
  int pluckCount = 0;
  int burstCount = 0;
  int cucumber2Eye = 0;
  int cucumber1Eye = 0;
  int dirt2State = 0;
  int dirt1State = 0;
  int dirt3State = 0;
  int maskStage = 0;
  reef::Sprite* background = nullptr;
  reef::Sprite* character = nullptr;
  reef::Sprite* fish[5] = {};
  reef::Sprite* browHairs[10] = {};
  reef::Sprite* toolPanel = nullptr;
  reef::Sprite* headTowel = nullptr;
  reef::Sprite* checkDots[30] = {};
  reef::Sprite* soapTray = nullptr;
  reef::Sprite* soap = nullptr;
  reef::Sprite* shower = nullptr;
  reef::Sprite* towel = nullptr;
  reef::Sprite* wipeProbe = nullptr;
  reef::Sprite* drops[10] = {};
  reef::Sprite* maskBrush1 = nullptr;
  reef::Sprite* faceMask1 = nullptr;
  reef::Sprite* maskPot1 = nullptr;
  reef::Sprite* maskPot2 = nullptr;
  reef::Sprite* maskBrush2 = nullptr;
  reef::Sprite* faceMask2 = nullptr;
  reef::Sprite* soapFoam = nullptr;
  reef::Sprite* dirt1 = nullptr;
  reef::Sprite* dirt2 = nullptr;
  reef::Sprite* dirt3 = nullptr;
  reef::Sprite* tweezers = nullptr;
  reef::Sprite* steamer = nullptr;
  reef::Sprite* pimpleRemover = nullptr;
  reef::Sprite* cucumberTray = nullptr;
  reef::Sprite* cucumber1 = nullptr;
  reef::Sprite* cucumber2 = nullptr;
  reef::Sprite* pimples[10] = {};
  reef::Sprite* brush = nullptr;
  reef::Sprite* nextArrow = nullptr;
  reef::Sprite* prevArrow = nullptr;
  SettingPannel* settingPanel = nullptr;
  reef::Layer* toolLayer = nullptr;
  reef::RenderTexture* paintTexture = nullptr;
  // Where the active overlay still has holes to fill in the paint texture.
  reef::OverlayRefill refill{0, 0};
  reef::ParticleSystem* showerSpray = nullptr;
  reef::ParticleSystem* steam = nullptr;
  // True once the current touch has moved: its first move starts the stamp line at its
  // own point instead of continuing from the previous touch.
  bool strokeOpen = false;
  // Id of the finger that picked up the held tool, -1 when none: the spa is played with
  // one finger, and other fingers neither pick up a second tool nor move or drop this one.
  int holdingTouchId = -1;

 private:
  // Tags of the actions that carry a tool along: page slides (a newer slide, the parking
  // of a page change or a pick-up ends one) and a knocked-off slice's fall and return
  // (a page change ends it).
  static constexpr int kSlideTag = 0x534c;
  static constexpr int kFallTag = 0x4641;
  // Everything the spa knows about one of its fourteen tools. The table holds them in panel
  // order: the order in which they are added to the tool layer, parked at a page change
  // and hit-tested by a new touch. Trays and pots are never picked up.
  struct ToolRow {
    reef::Sprite* spa::*sprite;
    const char* picture;  // on the panel
    reef::Vec2 rest;      // its place on the panel (design point)
    float scale = 1;      // s of the design rule at creation
    unsigned pages = 0;   // bit n - 1 set: the tool is on page n
    // The number `activeTool` holds while it is held; kNoTool: never picked up.
    int number = kNoTool;

    // Picking up, in this order: before, the pulse (the pot's first), the sound, the held
    // picture, the brush's scale, `activeTool` and z 10, a fresh coverage count, after.
    void (*beforePickUp)(spa&) = nullptr;
    reef::Sprite* spa::*pot = nullptr;  // pulses with the tool
    const char* pickUpSound = nullptr;
    const char* heldPicture = nullptr;  // `picture` again at release
    float brushScale = 0;               // times the mean factor; 0 leaves the brush
    bool freshCount = false;            // `coverCount` starts from 0
    void (*afterPickUp)(spa&) = nullptr;
    // The tests go on after it is picked up: a tool further on that also holds the
    // point takes the touch.
    bool passOn = false;
    // Tag 1 means it lies on an eye: then it is neither picked up nor released.
    bool settles = false;

    // A move of the finger that holds it; p is the touch in the tool layer's space.
    void (*move)(spa&, reef::Vec2 p) = nullptr;
    // What its strokes paint into the paint texture's holes; its tag marks the texture
    // prepared for the current stroke.
    reef::Sprite* spa::*overlay = nullptr;

    // Release, in this order: the looping sound stopped again, the coverage forgotten,
    // the overlay's tag cleared, onRelease, the picture at rest, z 10, the rest place,
    // the scale at rest, `activeTool` 0.
    bool loops = false;
    bool forgetsCover = false;  // `coverCount` 0 and every check dot free
    void (*onRelease)(spa&) = nullptr;
    float releaseScale = 0;  // taken as is; 0 leaves the scale
  };
  static const ToolRow kToolTable[14];
  // The row of the held tool; null while none is held.
  const ToolRow* heldRow() const;
  // The tools of one page in the order they move: the page's own, then those it shares.
  std::vector<const ToolRow*> pageTools(int page) const;
  // Parks every tool at the design x and brings in the current page's tools.
  void showPage(float parkX);
  // Slides a tool to `to` in 0.2 s after `delay`, ending exactly there.
  void slideTool(reef::Sprite* tool, float delay, reef::Vec2 to);
  void tapNextArrow();
  void tapPrevArrow();

  // Touch helpers.
  reef::Vec2 readTouch(const reef::Touch* touch, bool toolSpace);
  // The touch of the set that this screen follows: the holding finger's while a tool is
  // held, else the first; null when the set holds only other fingers.
  const reef::Touch* followedTouch(const reef::TouchSet& touches) const;
  void pickUpPulse(reef::Node* tool);
  // Ends a pick-up pulse still running, so that a scale set at release stays.
  void endPulse(reef::Node* tool);
  void pickUp(const ToolRow& row);
  // The end of a touch: forget the stroke, stop the looping sound, put the tool back.
  void endStroke();
  void releaseTool();
  void freeCheckDots();
  void startLoopSound(const char* effect);
  void stopLoopSound();
  // The stars and sound that mark a finished treatment step, optionally with the sparkle.
  void completionBurst(bool sparkle);
  reef::Rect faceBox() const;

  // Tool moves; p is the touch in the tool layer's space.
  void moveSoap(reef::Vec2 p);
  void moveShower(reef::Vec2 p);
  void moveMaskBrush(int which, reef::Vec2 p);
  void stampAlongStroke(reef::Vec2 offset, reef::Sprite* overlay);
  // The paint texture is drawn only where it may differ from the face under it.
  void showPainted();
  // Counts the free check dots under the brush; `complete` runs when the count reaches
  // the target.
  void countCoveredDots(int target, const char* format, const std::function<void()>& complete);
  void moveTweezers(reef::Vec2 p);
  void movePimpleRemover(reef::Vec2 p);
  void moveTowel(reef::Vec2 p);
  void wipeDirt();
  void moveSteamer(reef::Vec2 p);
  void moveCucumber(int which, reef::Vec2 p);
  void knockOffCucumbers();
  void knockOff(int which, int eye);
  // A finger that takes a falling slice catches it: its fall and return end there.
  void catchSlice(reef::Sprite* slice);
};
