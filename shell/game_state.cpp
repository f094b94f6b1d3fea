// SPDX-License-Identifier: MIT
#include "shell/game_state.h"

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

float scrollX = 0;
float scrollY = 0;
bool scolltouch = false;
bool isScrollViewTouch = false;
bool scrollBarAtStart = false;

bool isIphone5 = false;

void resetLookIndices() {
  eyeBallNo = 1;
  eyeLesh = 1;
  eyeShadow = 15;
  faceshadow = 8;
  lips = 8;
  dress1 = 2;
  crown1 = 9;
  hair = 1;
  nackless1 = 13;
  earring1 = 15;
  tail = 1;
}

void resetGameState() {
  resetLookIndices();
  scrollX = 0;
  scrollY = 0;
  scolltouch = false;
  isScrollViewTouch = false;
  scrollBarAtStart = false;
  isIphone5 = false;
}
