// SPDX-License-Identifier: MIT
// The headless runner's script language: what each command becomes, and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "hosts/common/script.h"

using headless::Op;

namespace {

// Feeds script text to parseScript and checks the events, lastFrame and error that come back. The
// expected values show the model: seconds turn into frames at 60 a second, a tap or drag unrolls
// into finger events, and the result is ordered by frame whatever the order of the lines. A script
// is taken whole or refused whole, with one message naming the offending line and no events left
// behind.
TEST(Script, CommandsBecomeFrameEventsInOrder) {
  headless::Script s;
  std::string error;
  ASSERT_TRUE(headless::parseScript(R"(# a comment line
0.5 shot first.png   # trailing comment

1 tap 100 200
1 back
2 drag 0 0 30 60 0.05
2.5 down 3 10 20
2.5 move 3 11 21
2.5 up 3 12 22
0.25 background
0.30 foreground
3 lose-context
4 no-fingers
9 quit
)",
                                    s, error))
      << error;
  // The tap lifts one frame after it lands, so the Back of the same second falls between its Down
  // and Up; events that share a frame keep script order. The drag's 0.05 s is 3 frames: Down at
  // 120, moves at a third, two thirds and the full way, Up at 124.
  struct Want {
    int64_t frame;
    Op op;
    float x, y;
  } want[] = {{15, Op::Background, 0, 0}, {18, Op::Foreground, 0, 0}, {30, Op::Shot, 0, 0},
              {60, Op::Down, 100, 200},   {60, Op::Back, 0, 0},       {61, Op::Up, 100, 200},
              {120, Op::Down, 0, 0},      {121, Op::Move, 10, 20},    {122, Op::Move, 20, 40},
              {123, Op::Move, 30, 60},    {124, Op::Up, 30, 60},      {150, Op::Down, 10, 20},
              {150, Op::Move, 11, 21},    {150, Op::Up, 12, 22},      {180, Op::LoseContext, 0, 0},
              {240, Op::NoFingers, 0, 0}, {540, Op::Quit, 0, 0}};
  ASSERT_EQ(s.events.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.events[i].frame, want[i].frame);
    EXPECT_EQ(s.events[i].op, want[i].op);
    EXPECT_FLOAT_EQ(s.events[i].x, want[i].x);
    EXPECT_FLOAT_EQ(s.events[i].y, want[i].y);
  }
  // Ordering by frame puts background and foreground ahead of the shot, though it comes first in
  // the text.
  EXPECT_EQ(s.events[2].file, "first.png");
  EXPECT_EQ(s.events[11].id, 3);
  EXPECT_EQ(s.lastFrame, 540);
}

TEST(Script, MalformedLinesAreReportedWithTheirNumber) {
  using namespace std::string_literals;
  const struct {
    // The s suffix keeps the bytes after an embedded NUL; a plain char pointer would end the text
    // there.
    std::string text;
    const char* error;
  } cases[] = {
      {"1 tapp 3 4", "line 1: unknown command \"tapp\""},
      {"# ok\nx tap 1 2", "line 2: \"x\" is not a time in seconds (0 or more)"},
      {"-1 back", "line 1: \"-1\" is not a time in seconds (0 or more)"},
      {"nan back", "line 1: \"nan\" is not a time in seconds (0 or more)"},
      {"1", "line 1: a time with no command"},
      {"1 tap 1", "line 1: usage: T tap X Y"},
      {"1 tap 1 2 3", "line 1: usage: T tap X Y"},
      {"1 back now", "line 1: usage: T back"},
      {"1 down a 2 3", "line 1: \"a\" is not a finger id"},
      {"1 move 1 2 inf", "line 1: X and Y must be numbers"},
      {"1 tap 1e39 0", "line 1: X and Y must be numbers"},
      {"0 drag 0 0 7.7e50 1 1", "line 1: \"7.7e50\" is not a number"},
      {"1 drag 0 0 1 1 -1", "line 1: the drag's duration D must be 0 or more"},
      {"1 tap 1 1\n0 drag 0 0 1 1 999999", "line 2: the drag's duration D is longer than 600 s"},
      {"1\0abc tap 5\0zz"s, "line 1: a NUL byte inside the line"},
      {"1 tap 1 2 # a\0b"s, "line 1: a NUL byte inside the line"},
      {"1 shot ../up.png", "line 1: \"../up.png\" is not a plain file name ending in .png"},
      {"1 shot /tmp/x.png", "line 1: \"/tmp/x.png\" is not a plain file name ending in .png"},
      {"1 shot picture.jpg", "line 1: \"picture.jpg\" is not a plain file name ending in .png"},
      {"1 shot .png", "line 1: \".png\" is not a plain file name ending in .png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    headless::Script s;
    std::string error;
    EXPECT_FALSE(headless::parseScript(c.text, s, error));
    EXPECT_EQ(error, c.error);
    // The 999999 s drag follows a good tap, so this also checks that events from earlier lines are
    // dropped.
    EXPECT_TRUE(s.events.empty());
  }
}

TEST(Script, ScriptsThatWouldFillTheMemoryAreRefusedAtTheLineThatDoesIt) {
  // Each longest drag is a Down, a move a frame and an Up.
  const size_t perDrag = size_t(headless::frameAt(headless::kLongestDrag)) + 2;
  // A 600 s drag makes 36000 moves plus Down and Up, 36002 events; 27 of them give 972054, and one
  // more would pass 1000000.
  const size_t fit = headless::kMostEvents / perDrag;
  std::string text;
  for (size_t i = 0; i < fit; ++i) text += "0 drag 0 0 1 1 600\n";
  headless::Script s;
  std::string error;
  ASSERT_TRUE(headless::parseScript(text, s, error)) << error;
  EXPECT_EQ(s.events.size(), fit * perDrag);
  text += "# one more\n5 drag 0 0 1 1 600\n";
  // s still holds the accepted events, so the refusal has to empty it too.
  EXPECT_FALSE(headless::parseScript(text, s, error));
  EXPECT_EQ(error, "line " + std::to_string(fit + 2) +
                       ": the script makes more than 1000000 finger and other events");
  EXPECT_TRUE(s.events.empty());
}

TEST(Script, NumbersTooCloseToZeroForADoubleAreZero) {
  headless::Script s;
  std::string error;
  ASSERT_TRUE(
      headless::parseScript("1 tap 1e-320 5\n2 drag 0 0 -4e-400 1 1e-330\n1e-310 back\n", s, error))
      << error;
  // One Back, two for the tap and three for the drag, whose vanishing duration still gets one move
  // between Down and Up.
  ASSERT_EQ(s.events.size(), 6u);
  EXPECT_EQ(s.events[0].op, Op::Back);
  EXPECT_EQ(s.events[0].frame, 0);
  EXPECT_EQ(s.events[1].x, 0.0f);
  EXPECT_EQ(s.events[1].y, 5.0f);
  EXPECT_EQ(s.events[5].x, 0.0f);  // the drag's end, one frame long
  EXPECT_EQ(s.events[5].frame, 122);
}

TEST(Script, EmptyScriptHasNoEvents) {
  headless::Script s;
  std::string error;
  EXPECT_TRUE(headless::parseScript("\n  # nothing\n\n", s, error));
  EXPECT_TRUE(s.events.empty());
  EXPECT_EQ(s.lastFrame, 0);
}

}  // namespace
