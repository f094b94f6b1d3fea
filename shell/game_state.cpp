// SPDX-License-Identifier: MIT
#include "shell/game_state.h"

// Holds the heroine's look and the shared touch and layout flags. The part names are references
// into heroineLook, so writing hair changes heroineLook.hair, and assigning the whole struct
// resets every part at once.
constinit HeroineLook heroineLook = kStartingLook;
constinit int& tail = heroineLook.tail;
constinit int& earring1 = heroineLook.earring1;
constinit int& nackless1 = heroineLook.nackless1;
constinit int& hair = heroineLook.hair;
constinit int& crown1 = heroineLook.crown1;
constinit int& dress1 = heroineLook.dress1;
constinit int& lips = heroineLook.lips;
constinit int& faceshadow = heroineLook.faceshadow;
constinit int& eyeShadow = heroineLook.eyeShadow;
constinit int& eyeLesh = heroineLook.eyeLesh;
constinit int& eyeBallNo = heroineLook.eyeBallNo;

float scrollX = 0;
float scrollY = 0;
bool scolltouch = false;
bool isScrollViewTouch = false;
bool scrollBarAtStart = false;

bool isIphone5 = false;

void resetLookIndices() { heroineLook = kStartingLook; }

// A variable added above needs a line here too, or a later launch in the same process starts with
// its old value.
void resetGameState() {
  resetLookIndices();
  scrollX = 0;
  scrollY = 0;
  scolltouch = false;
  isScrollViewTouch = false;
  scrollBarAtStart = false;
  isIphone5 = false;
}
