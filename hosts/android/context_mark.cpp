// SPDX-License-Identifier: MIT
#include "hosts/android/context_mark.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

namespace phone {
namespace {
uintptr_t currentContext() { return reinterpret_cast<uintptr_t>(eglGetCurrentContext()); }
}  // namespace

// The handle alone is not enough: a context made right after another was destroyed may
// get the same handle. A texture object exists only in the context that made it (the
// library makes no shared contexts), and a new context has none until the game makes
// them, so a mark that is still a texture is the old context.
bool ContextMark::stillHere() const {
  return context_ != 0 && texture_ != 0 && currentContext() == context_ && glIsTexture(texture_);
}

void ContextMark::place() {
  if (stillHere()) return;
  forget();
  uintptr_t ctx = currentContext();
  if (!ctx) return;
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);  // a name becomes a texture object once bound
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));
  if (!t) return;
  context_ = ctx;
  texture_ = t;
}

void ContextMark::forget() {
  context_ = 0;
  texture_ = 0;
}

}  // namespace phone
