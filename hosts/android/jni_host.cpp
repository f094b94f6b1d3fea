// SPDX-License-Identifier: MIT
// libtidepool.so: the game as a phone's host application loads it. The host's GL surface
// view calls the renderer's native methods (class org.tidepool.salon.TidepoolRenderer) on
// its drawing thread; the game's four requests call static methods of the host activity
// (class org.tidepool.salon.TidepoolActivity) through the virtual machine stored at load.
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/audio/sdl_mixer/sdl_mixer_audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "hosts/android/context_mark.h"
#include "hosts/common/game_host.h"
#include "shell/host_bridge.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {

constexpr const char* kActivityClass = "org/tidepool/salon/TidepoolActivity";
constexpr jsize kMostTouches = 32;

JavaVM* g_vm = nullptr;

// The requests: a static, no-argument, void method of the host activity each. A host
// without one (sharePictureFailed is the newest) has it logged and skipped.
class JniHost : public HostBridge {
 public:
  void showFullAd() override { call("showFullAd"); }
  void showExitDialog() override { call("showExitDialog"); }
  void moreApps() override { call("moreApps"); }
  void showShareDialog() override { call("ShowShareDailog"); }
  void sharePictureFailed() override { call("sharePictureFailed"); }

 private:
  static void call(const char* method) {
    JNIEnv* env = nullptr;
    if (!g_vm || g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK || !env) {
      reef::log("host: %s skipped: not on a thread of the host's virtual machine", method);
      return;
    }
    jclass cls = env->FindClass(kActivityClass);
    if (!cls) {
      env->ExceptionClear();  // a pending exception must not reach the host's Java code
      reef::log("host: %s skipped: no class %s", method, kActivityClass);
      return;
    }
    jmethodID m = env->GetStaticMethodID(cls, method, "()V");
    if (!m) {
      env->ExceptionClear();
      env->DeleteLocalRef(cls);
      reef::log("host: %s skipped: %s has no static void %s()", method, kActivityClass, method);
      return;
    }
    env->CallStaticVoidMethod(cls, m);
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      reef::log("host: %s threw an exception in the host; ignored", method);
    }
    env->DeleteLocalRef(cls);
    reef::log("host: %s", method);
  }
};

// Game time follows the wall clock between frames; a long stall counts as one short step.
std::chrono::steady_clock::time_point g_lastFrame;
bool g_framed = false;

class PhonePlatform : public host::Platform {
 public:
  std::unique_ptr<reef::AudioEngine> createAudio() override { return reef::createSdlMixerAudio(); }
  HostBridge& bridge() override { return bridge_; }

 private:
  JniHost bridge_;
};

// Never destroyed: the process ends with the game running, on a thread that may not hold
// the drawing context, and nothing must be torn down after the engine's own globals.
PhonePlatform& g_platform = *new PhonePlatform;
host::GameHost& g_game = *new host::GameHost(g_platform);
host::Setup g_setup;
int g_width = 0, g_height = 0;  // the surface size of the last renderer initialisation
phone::ContextMark g_mark;      // which context the game's GPU objects live in

bool readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys,
                 std::vector<int>& outIds, std::vector<reef::Vec2>& outPts, const char* what) {
  if (!ids || !xs || !ys) {
    reef::log("touches %s ignored: missing arrays", what);
    return false;
  }
  jsize n = env->GetArrayLength(ids);
  if (env->GetArrayLength(xs) != n || env->GetArrayLength(ys) != n || n <= 0 || n > kMostTouches) {
    reef::log("touches %s ignored: %d ids with %d x and %d y", what, int(n),
              int(env->GetArrayLength(xs)), int(env->GetArrayLength(ys)));
    return false;
  }
  const size_t count = static_cast<size_t>(n);
  std::vector<jint> i(count);
  std::vector<jfloat> x(count), y(count);
  env->GetIntArrayRegion(ids, 0, n, i.data());
  env->GetFloatArrayRegion(xs, 0, n, x.data());
  env->GetFloatArrayRegion(ys, 0, n, y.data());
  outIds.assign(i.begin(), i.end());
  outPts.clear();
  for (jsize k = 0; k < n; ++k) outPts.emplace_back(x[size_t(k)], y[size_t(k)]);
  return true;
}

using TouchCall = void (host::GameHost::*)(const std::vector<int>&, const std::vector<reef::Vec2>&);

void touches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys, const char* what,
             TouchCall call) {
  if (!g_game.launched()) {
    reef::log("touches %s ignored: the game has not started", what);
    return;
  }
  std::vector<int> i;
  std::vector<reef::Vec2> p;
  if (readTouches(env, ids, xs, ys, i, p, what)) (g_game.*call)(i, p);
}

std::string javaString(JNIEnv* env, jstring s) {
  if (!s) return "";
  const char* c = env->GetStringUTFChars(s, nullptr);
  std::string out = c ? c : "";
  if (c) env->ReleaseStringUTFChars(s, c);
  return out;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  if (g_vm) {
    reef::log("JNI_OnLoad: called again; the virtual machine of the first call is kept");
  } else {
    g_vm = vm;
#ifdef __ANDROID__
    reef::setLogSink([](const std::string& line) {
      __android_log_write(ANDROID_LOG_DEBUG, "tidepool", line.c_str());
    });
#endif
  }
  return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeSetPaths(JNIEnv* env, jclass,
                                                                               jstring assets,
                                                                               jstring writable) {
  std::string a = javaString(env, assets), w = javaString(env, writable);
  if (!a.empty()) reef::setAssetRoot(a), g_setup.assets = a;
  if (!w.empty()) reef::setWritableDir(w), g_setup.writable = w;
}

JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeSetTrace(JNIEnv*, jclass,
                                                                               jboolean on) {
  g_setup.trace = on == JNI_TRUE;
  host::setTrace(g_setup.trace);
}

// A surface view calls this from onSurfaceCreated and from onSurfaceChanged, so after a
// new context, on a size change and on a rotation alike. Only a context that is really new
// (or one the game let go of at a pause) has its contents rebuilt; on the same context the
// game only takes the new size.
JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeInit(JNIEnv*, jclass,
                                                                           jint width,
                                                                           jint height) {
  if (width <= 0 || height <= 0) {
    reef::log("renderer init ignored: surface size %d x %d", int(width), int(height));
    return;
  }
  g_framed = false;
  g_width = width;
  g_height = height;
  if (!g_game.launched()) {
    g_game.start(g_setup);
    if (g_game.launch(width, height)) g_mark.place();
    return;
  }
  if (g_mark.stillHere() && !g_game.contextDropped()) {
    g_game.resized(width, height);
    return;
  }
  // A new context: the old one is gone with everything it held.
  g_game.contextLost(false);
  if (g_game.contextRestored(width, height)) g_mark.place();
}

JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeRender(JNIEnv*, jclass) {
  if (!g_game.launched()) {
    g_game.frame(0);  // refused, with one log line
    return;
  }
  // The context survived a pause (no new one was announced): it gets back what the game
  // let go of at the pause.
  if (g_game.contextDropped() && g_game.contextRestored(g_width, g_height)) g_mark.place();
  auto now = std::chrono::steady_clock::now();
  double dt = g_framed ? std::chrono::duration<double>(now - g_lastFrame).count()
                       : reef::Director::instance().getAnimationInterval();
  g_lastFrame = now;
  g_framed = true;
  g_game.frame(dt);
}

JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeTouchesBegin(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
  touches(env, ids, xs, ys, "began", &host::GameHost::touchesBegan);
}

JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeTouchesMove(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
  touches(env, ids, xs, ys, "moved", &host::GameHost::touchesMoved);
}

JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeTouchesEnd(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
  touches(env, ids, xs, ys, "ended", &host::GameHost::touchesEnded);
}

JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeTouchesCancel(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
  touches(env, ids, xs, ys, "cancelled", &host::GameHost::touchesCancelled);
}

// A new gesture starts (ACTION_DOWN, before its nativeTouchesBegin), or the host knows in
// some other way that no finger is down: fingers whose ACTION_UP or ACTION_CANCEL never
// came are let go.
JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeNoFingerDown(JNIEnv*,
                                                                                   jclass) {
  g_game.noFingerDown();
}

// The display's density (DisplayMetrics.density: pixels per density-independent pixel), for
// the tap tolerance. Any time, before or after nativeInit; again when it changes.
JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeSetDensity(JNIEnv*, jclass,
                                                                                 jfloat density) {
  g_game.setPixelDensity(double(density));
}

JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeKeyBack(JNIEnv*, jclass) {
  g_game.back();
}

JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativePause(JNIEnv*, jclass) {
  // The context may not survive the pause: the game lets go of it while it still works.
  g_game.pause();
  g_game.contextLost(true);
}

JNIEXPORT void JNICALL Java_org_tidepool_salon_TidepoolRenderer_nativeResume(JNIEnv*, jclass) {
  g_framed = false;
  g_game.resume();
}

}  // extern "C"
