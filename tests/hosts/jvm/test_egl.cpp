// SPDX-License-Identifier: MIT
// The JVM test's stand-in for a GL surface view: a GL ES 2.0 context on Mesa's
// surfaceless EGL, made current on the calling thread, that can be destroyed and made anew,
// a pixel read-back, the swap that follows each frame, and the C heap in use.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>
#include <malloc.h>

#include <cstddef>

// The sanitizer runtime's count, when the library under test was built with it (its
// allocator is not the C library's).
// NOLINTNEXTLINE(bugprone-reserved-identifier): the runtime's own name for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {
EGLDisplay g_display = EGL_NO_DISPLAY;
EGLConfig g_config = nullptr;
EGLContext g_context = EGL_NO_CONTEXT;
EGLSurface g_surface = EGL_NO_SURFACE;
int g_w = 0, g_h = 0;

bool createContext() {
  const EGLint ctx[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  const EGLint pb[] = {EGL_WIDTH, g_w, EGL_HEIGHT, g_h, EGL_NONE};
  g_context = eglCreateContext(g_display, g_config, EGL_NO_CONTEXT, ctx);
  g_surface = eglCreatePbufferSurface(g_display, g_config, pb);
  return g_context != EGL_NO_CONTEXT && g_surface != EGL_NO_SURFACE &&
         eglMakeCurrent(g_display, g_surface, g_surface, g_context);
}

void destroyContext() {
  eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (g_surface != EGL_NO_SURFACE) eglDestroySurface(g_display, g_surface);
  if (g_context != EGL_NO_CONTEXT) eglDestroyContext(g_display, g_context);
  g_surface = EGL_NO_SURFACE;
  g_context = EGL_NO_CONTEXT;
}
}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_HostTest_makeContext(JNIEnv*, jclass, jint w, jint h) {
  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getDisplay) return JNI_FALSE;
  g_display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (g_display == EGL_NO_DISPLAY || !eglInitialize(g_display, nullptr, nullptr)) return JNI_FALSE;
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint want[] = {EGL_SURFACE_TYPE,
                         EGL_PBUFFER_BIT,
                         EGL_RENDERABLE_TYPE,
                         EGL_OPENGL_ES2_BIT,
                         EGL_RED_SIZE,
                         8,
                         EGL_GREEN_SIZE,
                         8,
                         EGL_BLUE_SIZE,
                         8,
                         EGL_NONE};
  EGLint n = 0;
  if (!eglChooseConfig(g_display, want, &g_config, 1, &n) || n < 1) return JNI_FALSE;
  g_w = w;
  g_h = h;
  return createContext() ? JNI_TRUE : JNI_FALSE;
}

// The old context is gone for good, as when a phone drops it in the background.
JNIEXPORT jboolean JNICALL Java_HostTest_recreateContext(JNIEnv*, jclass) {
  destroyContext();
  return createContext() ? JNI_TRUE : JNI_FALSE;
}

// RGB of the frame at (x, y), counted from the top left.
JNIEXPORT jintArray JNICALL Java_HostTest_readPixel(JNIEnv* env, jclass, jint x, jint y) {
  unsigned char rgba[4] = {0, 0, 0, 0};
  glFinish();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadPixels(x, g_h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  jint rgb[3] = {rgba[0], rgba[1], rgba[2]};
  jintArray out = env->NewIntArray(3);
  env->SetIntArrayRegion(out, 0, 3, rgb);
  return out;
}

// What a surface view does after each frame it had drawn.
JNIEXPORT void JNICALL Java_HostTest_swapBuffers(JNIEnv*, jclass) {
  eglSwapBuffers(g_display, g_surface);
}

// Bytes of the C heap in use (what the library and the GL driver hold), in KiB.
JNIEXPORT jlong JNICALL Java_HostTest_heapKiB(JNIEnv*, jclass) {
  if (__sanitizer_get_current_allocated_bytes)
    return jlong(__sanitizer_get_current_allocated_bytes() / 1024);
  struct mallinfo2 mi = mallinfo2();
  return jlong((mi.uordblks + mi.hblkhd) / 1024);
}

}  // extern "C"
