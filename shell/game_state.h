// SPDX-License-Identifier: MIT
// Process-wide state: the heroine's chosen look and the touch state shared by the item
// lists and their screens. Plain globals on the main thread; nothing is saved.
#pragma once

// Look indices: 1-based picture numbers of the chosen parts.
extern int tail;
extern int earring1;
extern int nackless1;
extern int hair;
extern int crown1;
extern int dress1;
extern int lips;
extern int faceshadow;
extern int eyeShadow;
extern int eyeLesh;
extern int eyeBallNo;

// Item-list touch state.
extern float scrollX;
extern float scrollY;
extern bool scolltouch;
extern bool isScrollViewTouch;
// Which end of the scroll bar is anchored; shared by every list of the process.
extern bool scrollBarAtStart;

// Tall-screen layouts; set during launch and never cleared.
extern bool isIphone5;

// Restores every look index to its starting value, in the order the screens rely on.
void resetLookIndices();

// Every variable above back to its value at process start, as a fresh process has them
// (tests run many screens, and several launches, in one process).
void resetGameState();
