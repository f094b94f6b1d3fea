// SPDX-License-Identifier: MIT
// What the game does with each screen's pictures (shell/screen_picture_lists.h) around a
// screen change: decode the next screen's pictures ahead (engine/render/picture_prefetch.h),
// and release the pictures the new screen does not use. What a touch may load on a screen
// (laterPictures) is decoded and uploaded in the frames after its first.
#pragma once
#include <string>

#include "shell/navigation.h"

namespace reef {
class Scene;
}

// The next screen is known before it is built (a tap that starts a delay): its pictures that
// are not in the texture cache start decoding now.
void prefetchScreen(ScreenId id);

// A choice that shows its picture a moment later (an item tapped in a list, put on the
// heroine half a second after): the picture is decoded and uploaded in the frames between.
void prefetchPicture(const std::string& name);

// A screen is about to be built. Before the splash (the first screen, with no quiet time
// before it), the worker starts decoding the splash's picture, then the strips of the world
// around it that the surface shows (its first frame draws them), then the menus' pictures;
// meanwhile the driver compiles the draw of the splash's picture
// (TextureCache::prepareFirstPicture).
void screenBuilding(ScreenId id);

// A screen was built as `scene` (the screen map calls this). On its first frame, when the
// screen it replaces is gone, the texture cache lets go of every picture nothing uses any
// more, except the menus' (the title and the activity selection, which every visit passes
// through and which are kept, decoded and uploaded, for the whole run); decoded-ahead
// pictures of neither the new screen nor the menus are dropped. Building the splash starts
// decoding the menus' pictures in its quiet second and a half. A build without threads
// decodes nothing ahead and lets go of nothing.
void screenBuilt(ScreenId id, reef::Scene* scene);
