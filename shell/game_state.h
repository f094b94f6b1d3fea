// SPDX-License-Identifier: MIT
// Process-wide state: the heroine's chosen look and the touch state shared by the item
// lists and their screens. Plain globals on the main thread; nothing is saved.
#pragma once

// The heroine's look: 1-based picture numbers of the chosen parts. The values given here
// are the look she starts with, which every screen's starting pictures show.
struct HeroineLook {
  int tail = 1;
  int earring1 = 15;
  int nackless1 = 13;
  int hair = 1;
  int crown1 = 9;
  int dress1 = 2;
  int lips = 8;
  int faceshadow = 8;
  int eyeShadow = 15;
  int eyeLesh = 1;
  int eyeBallNo = 1;
};
inline constexpr HeroineLook kStartingLook{};

// The look chosen now, and its parts by the names the screens use.
extern HeroineLook heroineLook;
extern int& tail;
extern int& earring1;
extern int& nackless1;
extern int& hair;
extern int& crown1;
extern int& dress1;
extern int& lips;
extern int& faceshadow;
extern int& eyeShadow;
extern int& eyeLesh;
extern int& eyeBallNo;

// Item-list touch state.
extern float scrollX;
extern float scrollY;
extern bool scolltouch;
extern bool isScrollViewTouch;
// Which end of the scroll bar is anchored; shared by every list of the process.
extern bool scrollBarAtStart;

// Tall-screen layouts; set during launch and never cleared.
extern bool isIphone5;

// Restores the starting look.
void resetLookIndices();

// Every variable above back to its value at process start, as a fresh process has them
// (tests run many screens, and several launches, in one process).
void resetGameState();
