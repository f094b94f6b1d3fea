// SPDX-License-Identifier: MIT
// The two entry points every host drives: the drawing context was created, and the
// process is done with the game. Hosts call these on their drawing thread.
#pragma once

namespace lifecycle {

// The host's drawing context has been created and is current, with a surface of
// width x height pixels. The first call launches the game (GameApp and its launch hook);
// every later call means the context was lost and made anew: GL resources are restored
// and "event_come_to_foreground" is posted before the next frame is drawn. A size of
// zero or less on the first call is refused (logged) and launches nothing.
void rendererInit(int width, int height);

// True once the game has been launched.
bool launched();

// Tears the game down (scenes, renderer, application object) when the host process ends.
// The host then has nothing left to drive; rendererInit may launch afresh.
void shutdown();

}  // namespace lifecycle
