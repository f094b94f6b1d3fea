// SPDX-License-Identifier: MIT
// Life of the renderer with the drawing context. Every GPU object (pictures, atlas pages,
// render targets, the renderer's own shaders, buffers and grid passes) is in one list
// (engine/render/gpu_object.h); a lost context is handled by this pair of calls alone,
// which walk it.
#pragma once

namespace reef {

// Creates the GL renderer for the context that is current now and makes it
// Renderer::current(). Returns false (logged) when GL ES 2.0 is not usable.
bool initRendererForCurrentContext();

// The drawing context goes away, or may (a host that is paused cannot tell whether its
// context will survive). With `stillValid` the context still works: what render textures
// hold is read back, and every GPU object is deleted, so that nothing leaks if the
// context lives on. Without it, the context is already gone: every GPU name is only
// forgotten. Either way Renderer::current() is null afterwards and nothing draws until
// rendererContextRecreated(). A second call before that does nothing.
void rendererContextLost(bool stillValid);

// A context is current again (a new one, or the old one that survived the loss): rebuilds
// the renderer's shaders and buffers, uploads every picture again and restores render
// texture contents saved by rendererContextLost(true) (contents drawn after a copy was
// taken are never replaced by that copy; a render texture whose contents could not be
// saved starts transparent). Called without a loss first, the old context counts as gone.
// Returns false (logged) when the context cannot draw; Renderer::current() is then null.
bool rendererContextRecreated();

// Deletes every GPU object while the context still works and destroys the renderer (host
// shutdown). Pictures that live on are uploaded again by a later renderer.
void shutdownRenderer();

}  // namespace reef
