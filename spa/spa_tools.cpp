// SPDX-License-Identifier: MIT
// The spa's tools, one row each: picture, place and pages on the panel, what picking it up
// does, how a move drags it and what putting it back does. Building the panel, the page
// changes, the pick-up, the move and the release all read this table.
#include "engine/audio/audio_engine.h"
#include "shell/layout.h"
#include "spa/spa.h"

using namespace reef;

namespace {
// Page n maps to bit n - 1, so page(1) is 1, page(3) is 4 and page(5) is 16; the shower's three
// pages combine to 7 and the towel's four to 23. n must be at least 1, since page(0) would shift
// by -1, which is undefined.
constexpr unsigned page(int n) { return 1u << (n - 1); }
}  // namespace

// Row order matters to touches: touchesBegan tests the rows from the top and stops at the first
// hit unless that row has passOn. A row with a number other than kNoTool also needs a move,
// because touchesMoved calls it without a null check. Designated initializers have to follow the
// order in which ToolRow declares its fields.
const spa::ToolRow spa::kToolTable[14] = {
    {.sprite = &spa::soapTray,
     .picture = "soap_tray.png",
     .rest = {130.54f, 167.50f},
     .pages = page(1)},
    {.sprite = &spa::soap,
     .picture = "soap.png",
     .rest = {117.46f, 191.49f},
     .pages = page(1),
     .number = kSoap,
     .freshCount = true,
     // The shower lies over the soap's corner: a touch there takes the shower.
     .passOn = true,
     .move = [](spa& s, Vec2 p) { s.moveSoap(p); },
     .overlay = &spa::soapFoam,
     .loops = true,
     .forgetsCover = true},
    {.sprite = &spa::shower,
     .picture = "shower_1.png",
     .rest = {390.97f, 166.63f},
     .pages = page(1) | page(2) | page(3),
     .number = kShower,
     .beforePickUp =
         [](spa& s) {
           // Placed while the shower still lies where it was touched and before afterPickUp shows
           // the spray, which would otherwise appear at the far point where the last release left
           // it.
           s.showerSpray->setPosition(s.shower->getPosition() + layout::designPoint(-60, 80));
         },
     .heldPicture = "shower_2.png",
     .freshCount = true,
     .afterPickUp = [](spa& s) { s.showerSpray->setVisible(true); },
     .move = [](spa& s, Vec2 p) { s.moveShower(p); },
     .loops = true,
     // The spray stays visible, far outside the window.
     .onRelease = [](spa& s) { s.showerSpray->setPosition(102100, 1542); }},
    {.sprite = &spa::towel,
     .picture = "towel.png",
     .rest = {633.57f, 169.66f},
     .pages = page(1) | page(2) | page(3) | page(5),
     .number = kTowel,
     .pickUpSound = "Tap_Sound.mp3",
     .heldPicture = "towel_1.png",
     .freshCount = true,
     .move = [](spa& s, Vec2 p) { s.moveTowel(p); },
     .loops = true,
     .forgetsCover = true},
    {.sprite = &spa::maskPot1,
     .picture = "mask_p_1.png",
     .rest = {106.55f, 158.64f},
     .pages = page(2)},
    {.sprite = &spa::maskBrush1,
     .picture = "spa_brush_1.png",
     .rest = {139.51f, 195.59f},
     .pages = page(2),
     .number = kMaskBrush1,
     .beforePickUp =
         [](spa&) {
           // The stop has to come before the voice line, or it would cut that line too. The tap
           // sound is unaffected, because pickUp plays it after this hook.
           audio().stopAllEffects();
           audio().playEffect("25_a facial mask is my favourite.mp3");
         },
     .pot = &spa::maskPot1,
     .pickUpSound = "Tap_Sound.mp3",
     .freshCount = true,
     .move = [](spa& s, Vec2 p) { s.moveMaskBrush(1, p); },
     .overlay = &spa::faceMask1,
     .loops = true,
     .forgetsCover = true},
    {.sprite = &spa::maskPot2,
     .picture = "mask_p_2.png",
     .rest = {106.55f, 158.64f},
     .pages = page(3)},
    {.sprite = &spa::maskBrush2,
     .picture = "spa_brush_2.png",
     .rest = {139.51f, 195.59f},
     .pages = page(3),
     .number = kMaskBrush2,
     // Other sounds keep playing under this one.
     .beforePickUp = [](spa&) { audio().playEffect("09_wonderful.mp3"); },
     .pot = &spa::maskPot2,
     .pickUpSound = "Tap_Sound.mp3",
     .freshCount = true,
     .move = [](spa& s, Vec2 p) { s.moveMaskBrush(2, p); },
     .overlay = &spa::faceMask2,
     .loops = true,
     .forgetsCover = true},
    {.sprite = &spa::tweezers,
     .picture = "puker_1.png",
     .rest = {235.25f, 196.46f},
     .pages = page(4),
     .number = kTweezers,
     // Their line is heard once, at the first pick-up after their page was first shown.
     .beforePickUp =
         [](spa& s) {
           // State 1 alone lets the line play: the initial 0 is silent, and the 2 stored below
           // keeps later pick-ups silent.
           if (s.browVoiceState != 1) return;
           audio().playEffect("26_time to get my eyebrows trimmed now.mp3");
           s.browVoiceState = 2;
         },
     .pickUpSound = "Tap_Sound.mp3",
     .brushScale = 0.3f,
     .move = [](spa& s, Vec2 p) { s.moveTweezers(p); },
     .releaseScale = 1},
    {.sprite = &spa::pimpleRemover,
     .picture = "pimple_remover.png",
     .rest = {496.87f, 195.59f},
     .pages = page(4),
     .number = kPimpleRemover,
     // Its line is heard at the second pick-up only.
     .beforePickUp =
         [](spa& s) {
           // The count is tested before it is raised: the first pick-up sees 0, the second sees 1
           // and speaks, the third sees 2 and is silent.
           if (s.pimpleVoiceCount == 1) {
             audio().stopAllEffects();
             audio().playEffect("23_the pimples are gone.mp3");
           }
           s.pimpleVoiceCount += 1;
         },
     .pickUpSound = "Tap_Sound.mp3",
     .brushScale = 0.3f,
     .move = [](spa& s, Vec2 p) { s.movePimpleRemover(p); },
     .releaseScale = 1},
    {.sprite = &spa::cucumberTray,
     .picture = "cuke_tray.png",
     .rest = {181, 168},
     .pages = page(5)},
    {.sprite = &spa::cucumber1,
     .picture = "cucumber_2.png",
     .rest = {131, 168},
     .scale = 0.6f,
     .pages = page(5),
     .number = kCucumber1,
     .beforePickUp = [](spa& s) { s.catchSlice(s.cucumber1); },
     .pickUpSound = "tap.mp3",
     .heldPicture = "cucumber_1.png",
     .settles = true,
     .move = [](spa& s, Vec2 p) { s.moveCucumber(1, p); },
     // A quick tap would otherwise let the pulse end at full size on the tray.
     .onRelease = [](spa& s) { s.endPulse(s.cucumber1); },
     .releaseScale = 0.6f},
    {.sprite = &spa::cucumber2,
     .picture = "cucumber_2.png",
     .rest = {231, 168},
     .scale = 0.6f,
     .pages = page(5),
     .number = kCucumber2,
     .beforePickUp = [](spa& s) { s.catchSlice(s.cucumber2); },
     .pickUpSound = "tap.mp3",
     .heldPicture = "cucumber_1.png",
     .settles = true,
     .move = [](spa& s, Vec2 p) { s.moveCucumber(2, p); },
     .onRelease = [](spa& s) { s.endPulse(s.cucumber2); },
     .releaseScale = 0.6f},
    {.sprite = &spa::steamer,
     .picture = "steamer.png",
     .rest = {413, 215},
     .pages = page(5),
     .number = kSteamer,
     .pickUpSound = "tap.mp3",
     .brushScale = 1,
     .afterPickUp =
         [](spa& s) {
           // The hook receives no point, so it uses touchLocation, which readTouch set at the
           // start of this touch. From the first move on, moveSteamer places the steam.
           s.steam->setPosition(s.touchLocation + layout::designPoint(0, 50));
           s.steam->setVisible(true);
           // One more than the 10 that pickUp has just given the steamer.
           s.steam->setZOrder(11);
         },
     .move = [](spa& s, Vec2 p) { s.moveSteamer(p); },
     .loops = true,
     .onRelease = [](spa& s) { s.steam->setVisible(false); }},
};

// The row is looked up afresh for each move and release. When moveCucumber settles a slice it sets
// `activeTool` to 0, so later moves and the lift find no row and the slice stays on the eye.
const spa::ToolRow* spa::heldRow() const {
  // Trays and pots carry kNoTool as well, so without this return the loop would hand back the soap
  // tray's row, which has no move.
  if (activeTool == kNoTool) return nullptr;
  for (const ToolRow& row : kToolTable)
    if (row.number == activeTool) return &row;
  // Reached when no row has the number, as with the unused 6.
  return nullptr;
}

// Two passes over the table give the order: page 5 yields the cucumber tray, both slices and the
// steamer, then the towel.
std::vector<const spa::ToolRow*> spa::pageTools(int n) const {
  std::vector<const ToolRow*> tools;
  // Also keeps page() from shifting by a negative amount, as it would for 0, the initial
  // `currentPage`.
  if (n < 1 || n > 5) return tools;
  for (const ToolRow& row : kToolTable)
    if (row.pages == page(n)) tools.push_back(&row);
  // The inequality leaves out what the first pass took, so no tool is listed twice. On page 2 the
  // shower passes: 7 & 2 is not zero, and 7 is not 2.
  for (const ToolRow& row : kToolTable)
    if ((row.pages & page(n)) && row.pages != page(n)) tools.push_back(&row);
  return tools;
}
