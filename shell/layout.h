// SPDX-License-Identifier: MIT
// Design-space rules every screen uses: the per-screen factors, design points, scales.
#pragma once
#include "engine/base/geometry.h"
#include "engine/scene/node.h"

namespace layout {

// Window size W x H in design units, read from the director now.
reef::Size winSize();
// W / 1024 when W > H, else W / 768.
float winScaleX(reef::Size win);
// H / 768 when W > H, else H / 1024.
float winScaleY(reef::Size win);
// Position factors, read from the window size at the moment of use.
float POSX();
float POSY();
// The design point (X, Y) placed by the position factors.
reef::Vec2 designPoint(float X, float Y);
// Mean of the two position factors (the uniform factor m).
float meanFactor();

// Scale s: horizontal winScaleX x s, vertical winScaleY x s.
void setScaleS(reef::Node* n, float s, float winScaleX, float winScaleY);
// Uniform scale s: the mean of the two factors times s on both axes.
void setUniformScale(reef::Node* n, float s, float winScaleX, float winScaleY);

// The waves effect used on many nodes: t seconds on a 5 x 5 grid, 3 waves of amplitude 3,
// horizontal waves on, vertical off, repeated forever.
void runWaves(reef::Node* n, float seconds);

}  // namespace layout

// The spellings the screens use.
inline float POSX() { return layout::POSX(); }
inline float POSY() { return layout::POSY(); }
