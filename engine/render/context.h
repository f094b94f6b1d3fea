// Life of the renderer with the drawing context.
#pragma once

namespace reef {

// Creates the GL renderer for the context that is current now and makes it
// Renderer::current(). Returns false (logged) when GL ES 2.0 is not usable.
bool initRendererForCurrentContext();
// The context is about to go away or is gone: keep what must survive (render texture
// contents are read back while the context still works when `stillValid` is true) and
// forget every GL name. Renderer::current() becomes null.
void rendererContextLost(bool stillValid);
// A new context is current after a loss: rebuild shaders, reload every cached texture,
// restore render texture contents, and reset the GL state.
bool rendererContextRecreated();
// Destroys the renderer (host shutdown).
void shutdownRenderer();

}  // namespace reef
