// SPDX-License-Identifier: MIT
// The animated underwater backdrop shared by the menu and activity screens: a rippling
// background picture, rising bubbles and a school of five fish in fixed lanes.
#pragma once
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

namespace backdrop {

// Background picture at the window centre, scale 1 (the two factors), z 0, waves (7 s).
reef::Sprite* addBackground(reef::Layer* layer, const std::string& picture, float winScaleX,
                            float winScaleY);

// Draws the underwater world around and under the game's frame (the director's margin
// painter): the running screen's background picture is the middle of a larger scene, and
// the strips of that scene that the surface shows ("NAME_top.png", "_bottom", "_left",
// "_right") are drawn fixed to the picture, through its own transform and ripple, so that
// they carry it on without a seam; where no side strip is shown, the still picture lies
// under the frame's side edges, so that its ripple never uncovers black. No game object is
// drawn there. Deep water where the screen has no such picture or a strip is missing.
void drawMargins(reef::Renderer& r, const reef::Rect& frame, const reef::Rect& surface);
// The strips ("NAME_top.png", ...) that drawMargins draws around `frame` on `surface` for
// the margined pictures among `pictures`, so that they can be decoded ahead with them;
// marginPicturesNow uses the director's frame and surface as they are now.
std::vector<std::string> marginPictures(const std::vector<std::string>& pictures,
                                        const reef::Rect& frame, const reef::Rect& surface);
std::vector<std::string> marginPicturesNow(const std::vector<std::string>& pictures);
// The bubble effect at (291.23, -100) taken as is, z 0; on a surface larger than the frame
// its bubbles rise on into the world around it (drawMargins).
reef::Node* addBubbles(reef::Layer* layer);
// The five fish at the given z, placed and swimming in their lanes; fish 4 breathes.
// `fish` receives the five sprites.
void addFishSchool(reef::Layer* layer, int z, reef::Sprite* fish[5], float winScaleX,
                   float winScaleY);

}  // namespace backdrop
