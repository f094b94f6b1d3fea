// SPDX-License-Identifier: MIT
// Two fingers at once, as small hands rest a finger or a palm on the screen: whatever follows
// one finger (an item list, a held tool) answers only to that finger. One row a case; each
// row writes its fingers' script from the arrival at its activity and checks the run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/journeys/journey_run.h"
#include "tests/journeys/journey_script.h"

using journeys::Activity;
using journeys::Journey;
using journeys::Place;
using journeys::Script;

namespace {

// Times a row's script notes for its check.
struct Marks {
  double other = 0;  // the second finger starts
  double lift = 0;   // the first finger lifts
};

struct TwoFingerCase {
  const char* name;
  Activity activity;
  void (*play)(Script& s, Marks& m);
  void (*check)(const Journey& run, const Marks& m);
};

// Make-up: the eyes list open, a finger resting on its second row.
constexpr Place kEyesRow{journeys::kListX, journeys::kListY[1]};
// The left panel under the eyes list's window (hidden eyes lie there).
constexpr Place kBelowEyes{journeys::kListX, 720};
constexpr Place kEyesButton{journeys::kCategoryX[0], journeys::kCategoryY};
// Dress-up: the tail button, a row of its list, and the panel below the list's window.
constexpr Place kTailButton{675, 578};
constexpr Place kTailRow{100, 500};
constexpr Place kBelowTails{100, 780};
// The heroine's face on the make-up screen.
constexpr Place kFaceTop{380, 300}, kFaceLow{380, 520};
// Spa, page 1: the shower on the tool panel, the next arrow, and points of her face.
constexpr Place kShower{391, 884};
constexpr Place kNextArrow{688, 746};
constexpr Place kCheek{300, 520}, kChin{360, 560}, kBrow{420, 480};

void restOnEyes(Script& s, Marks& m) {
  s.tap(kEyesButton).wait(1.5);
  s.down(1, kEyesRow).wait(0.3);
  m.other = s.now();
}
// The resting finger lifts where it landed: a tap on its own row, the second (click node 1).
void liftFromEyes(Script& s, Marks& m) {
  m.lift = s.now();
  s.up(1, kEyesRow).wait(1.0);
}

void expectOnlyTheRestingFingerChooses(const Journey& run, const Marks& m,
                                       const std::string& chosen) {
  EXPECT_EQ(run.countBetween("click node *", m.other, m.lift - 0.001), 0) << run.dump();
  EXPECT_EQ(run.countBetween(chosen + "*", m.other, m.lift - 0.001), 0) << run.dump();
  EXPECT_NEAR(run.first("click node 1 *", m.lift - 0.01), m.lift, 0.02) << run.dump();
}

// Spa: the soap taken from its tray and held on her cheek.
void holdSoapOnTheCheek(Script& s, Marks& m) {
  s.down(0, journeys::kSoap).stroke(0, journeys::kSoap, kCheek, 20).wait(0.2);
  m.other = s.now();
}
// The soap's own finger foams on and lifts (its release logs "ccp(...)").
void soapOnAndLift(Script& s, Marks& m) {
  m.lift = s.now();
  s.stroke(0, kCheek, kChin, 20).wait(1.0 / 60).up(0, kChin).wait(0.5);
}
void expectTheSoapStaysInHand(const Journey& run, const Marks& m) {
  EXPECT_EQ(run.countBetween("ccp(*", m.other, m.lift - 0.001), 0) << run.dump();
  EXPECT_GT(run.countBetween("flag -> *", m.lift, m.lift + 0.4), 0)
      << "it still foams" << run.dump();
  EXPECT_NEAR(run.first("ccp(*", m.lift), m.lift + 21.0 / 60, 0.03) << run.dump();
}

const TwoFingerCase kTwoFingerCases[] = {
    {"EyesListAndATapBelowItsWindow", Activity::MakeUp,
     [](Script& s, Marks& m) {
       restOnEyes(s, m);
       s.tap(kBelowEyes).wait(1.0);
       liftFromEyes(s, m);
     },
     [](const Journey& run, const Marks& m) {
       expectOnlyTheRestingFingerChooses(run, m, "eyeball ");
       // The eye of the row the finger rested on, 0.5 s after it lifted.
       EXPECT_NEAR(run.first("eyeball 2", m.lift - 0.01), m.lift + 0.5, 0.05) << run.dump();
     }},
    {"EyesListAndTheEyesButton", Activity::MakeUp,
     [](Script& s, Marks& m) {
       restOnEyes(s, m);
       s.tap(kEyesButton).wait(1.0);
       liftFromEyes(s, m);
     },
     [](const Journey& run, const Marks& m) {
       // The button is the category bar's to answer: it shows the eyes again, and the
       // eyes list reports nothing for that finger.
       EXPECT_EQ(run.countBetween("left scroll 1", m.other, m.lift - 0.001), 1) << run.dump();
       EXPECT_EQ(run.countBetween("click node *", m.other, m.lift - 0.001), 1) << run.dump();
       EXPECT_EQ(run.countBetween("eyeball *", m.other, m.lift - 0.001), 0) << run.dump();
       EXPECT_NEAR(run.first("click node 1 *", m.lift - 0.01), m.lift, 0.02) << run.dump();
     }},
    {"EyesListAndADragOnTheHeroine", Activity::MakeUp,
     [](Script& s, Marks& m) {
       restOnEyes(s, m);
       s.down(0, kFaceLow).stroke(0, kFaceLow, kFaceTop, 20);
       s.wait(1.0 / 60).up(0, kFaceTop).wait(1.0);
       liftFromEyes(s, m);
     },
     // Had the drag scrolled the list, the row under the resting finger would be another.
     [](const Journey& run, const Marks& m) {
       expectOnlyTheRestingFingerChooses(run, m, "eyeball ");
     }},
    {"DressUpListAndATapBelowItsWindow", Activity::DressUp,
     [](Script& s, Marks& m) {
       s.wait(1.0).tap(kTailButton).wait(1.0);
       s.down(1, kTailRow).wait(0.3);
       m.other = s.now();
       s.tap(kBelowTails).wait(1.0);
       m.lift = s.now();
       s.up(1, kTailRow).wait(1.0);
     },
     [](const Journey& run, const Marks& m) {
       // A tail would come 0.5 s after a tap, with "test4.mp3".
       EXPECT_EQ(run.countBetween("audio: effect \"test4.mp3\"", m.other, m.lift - 0.001), 0)
           << run.dump();
       EXPECT_EQ(run.countBetween("click node *", m.other, m.lift - 0.001), 0) << run.dump();
       EXPECT_NEAR(run.first("click node 1 *", m.lift - 0.01), m.lift, 0.02) << run.dump();
     }},
    // A second finger presses the shower, slides onto her face and lifts: it neither takes
    // the shower nor drops the soap.
    {"HeldSoapAndAFingerSlidingFromTheShower", Activity::Spa,
     [](Script& s, Marks& m) {
       holdSoapOnTheCheek(s, m);
       s.down(1, kShower).stroke(1, kShower, kBrow, 20).wait(1.0 / 60).up(1, kBrow).wait(0.5);
       soapOnAndLift(s, m);
     },
     [](const Journey& run, const Marks& m) {
       expectTheSoapStaysInHand(run, m);
       EXPECT_EQ(run.countBetween("audio: effect-loop \"Shower.mp3\"*", m.other, m.lift + 1), 0)
           << run.dump();
     }},
    // A second finger taps the next arrow: no page turns under the held soap.
    {"HeldSoapAndATapOnTheNextArrow", Activity::Spa,
     [](Script& s, Marks& m) {
       holdSoapOnTheCheek(s, m);
       s.down(1, kNextArrow).wait(1.0 / 60).up(1, kNextArrow).wait(0.8);
       soapOnAndLift(s, m);
     },
     [](const Journey& run, const Marks& m) {
       expectTheSoapStaysInHand(run, m);
       EXPECT_EQ(run.countBetween("audio: effect \"Tap_Sound.mp3\"", m.other, m.lift), 0)
           << run.dump();
     }},
    // A second finger drags across her face and lifts while the lipstick is held: the
    // lipstick stays in hand (a tool's release logs "x=... y=...") until its own finger
    // lifts.
    {"HeldLipstickAndAnotherFingersMoveAndLift", Activity::MakeUp,
     [](Script& s, Marks& m) {
       s.chooseMakeUp(2, 0);
       s.down(0, journeys::kLipstick).stroke(0, journeys::kLipstick, journeys::kLips, 10);
       s.wait(0.2);
       m.other = s.now();
       s.down(1, kFaceTop).stroke(1, kFaceTop, {500, 650}, 10).wait(1.0 / 60).up(1, {500, 650});
       s.wait(0.5);
       m.lift = s.now();
       s.stroke(0, journeys::kLips, {400, 580}, 10).wait(1.0 / 60).up(0, {400, 580}).wait(0.5);
     },
     [](const Journey& run, const Marks& m) {
       EXPECT_EQ(run.countBetween("x=*", m.other, m.lift - 0.001), 0) << run.dump();
       EXPECT_NEAR(run.first("x=*", m.lift), m.lift + 11.0 / 60, 0.03) << run.dump();
     }},
};

void PrintTo(const TwoFingerCase& c, std::ostream* os) { *os << c.name; }

class TwoFingers : public ::testing::TestWithParam<TwoFingerCase> {};

TEST_P(TwoFingers, OnlyTheFingerThatBeganIsFollowed) {
  const TwoFingerCase& c = GetParam();
  Script s;
  s.toTitle().play().enter(c.activity);
  Marks m;
  c.play(s, m);
  Journey run = journeys::runJourney(std::string("TwoFingers.") + c.name, s.text());
  ASSERT_EQ(run.status, 0) << run.dump();
  c.check(run, m);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoFingers, ::testing::ValuesIn(kTwoFingerCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
