// SPDX-License-Identifier: MIT
import org.tidepool.salon.TidepoolActivity;
import org.tidepool.salon.TidepoolRenderer;

/**
 * A small host in a real JVM: loads libtidepool the way a phone's host application does,
 * drives it like a GL surface view (context, renderer initialisation, frames, touches,
 * Back, pause and resume, a lost and recreated context) and counts the game's requests.
 * A surface view calls the renderer's onSurfaceCreated and then onSurfaceChanged for a new
 * context, onSurfaceChanged alone on a resize or rotation, and after a pause either
 * nothing (the context survived) or created and changed on a new context before resuming;
 * both of its callbacks call nativeInit.
 * Arguments: the asset folder and a writable folder. Exits 1 on the first failed check.
 */
public final class HostTest {
  static native boolean makeContext(int w, int h);

  static native boolean recreateContext();

  static native int[] readPixel(int x, int y);

  static native void swapBuffers();

  static native long heapKiB();

  static final int W = 768, H = 1024;

  static void check(boolean ok, String what) {
    if (!ok) {
      System.out.println("FAILED: " + what);
      System.exit(1);
    }
    System.out.println("ok: " + what);
  }

  // One frame, swapped as a surface view does. The library advances the game by the real
  // time since the last frame (at most 0.1 s), so sleeping a frame's length makes every
  // frame worth at least 1/60 s.
  static void frame() {
    TidepoolRenderer.nativeRender();
    swapBuffers();
    try {
      Thread.sleep(17);
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
    }
  }

  // At least `seconds` of game time, however slowly the machine draws.
  static void run(double seconds) {
    for (int i = 0; i < (int) Math.ceil(seconds * 60); ++i) frame();
  }

  // Frames until the request count reaches `want`, for at most a minute (a slow machine
  // under the sanitizers draws few frames a second).
  static boolean waitFor(int request, int want) {
    long end = System.nanoTime() + 60_000_000_000L;
    while (TidepoolActivity.calls[request] < want && System.nanoTime() < end) frame();
    return TidepoolActivity.calls[request] >= want;
  }

  // ACTION_DOWN: a new gesture, so no other finger is down.
  static void gestureDown(int[] id, float x, float y) {
    TidepoolRenderer.nativeNoFingerDown();
    TidepoolRenderer.nativeTouchesBegin(id, new float[] {x}, new float[] {y});
  }

  static void tap(float x, float y) {
    int[] id = {0};
    gestureDown(id, x, y);
    frame();
    TidepoolRenderer.nativeTouchesEnd(id, new float[] {x}, new float[] {y});
    frame();
  }

  static int[] centre() {
    return readPixel(W / 2, H / 2);
  }

  // A new context, as a surface view announces it.
  static void surfaceCreatedAndChanged(int w, int h) {
    TidepoolRenderer.nativeInit(w, h); // onSurfaceCreated
    TidepoolRenderer.nativeInit(w, h); // onSurfaceChanged
  }

  // Paused; the context dies and a new one is made and announced in the background; resumed
  // and one frame drawn.
  static void pauseWithANewContext() {
    TidepoolRenderer.nativePause();
    check(recreateContext(), "a new context in the background");
    surfaceCreatedAndChanged(W, H);
    TidepoolRenderer.nativeResume();
    frame();
  }

  // Finger 0 down at the first point, moved every frame along the path, lifted at the end.
  static void drag(float[][] path, int framesPerLeg) {
    int[] id = {0};
    gestureDown(id, path[0][0], path[0][1]);
    frame();
    for (int leg = 1; leg < path.length; ++leg) {
      for (int i = 1; i <= framesPerLeg; ++i) {
        float t = (float) i / framesPerLeg;
        float x = path[leg - 1][0] + (path[leg][0] - path[leg - 1][0]) * t;
        float y = path[leg - 1][1] + (path[leg][1] - path[leg - 1][1]) * t;
        TidepoolRenderer.nativeTouchesMove(id, new float[] {x}, new float[] {y});
        frame();
      }
    }
    float[] end = path[path.length - 1];
    TidepoolRenderer.nativeTouchesEnd(id, new float[] {end[0]}, new float[] {end[1]});
    frame();
  }

  // Twelve points on the cheeks and the forehead, where the soap goes.
  static final int[][] FACE = {
    {240, 520}, {280, 525}, {320, 530}, {360, 535}, {400, 540}, {300, 500},
    {340, 450}, {330, 430}, {300, 470}, {260, 500}, {380, 500}, {350, 480}
  };

  static int[][] sampleFace() {
    TidepoolRenderer.nativeRender();
    int[][] out = new int[FACE.length][];
    for (int i = 0; i < FACE.length; ++i) out[i] = readPixel(FACE[i][0], FACE[i][1]);
    return out;
  }

  static int differing(int[][] a, int[][] b) {
    int n = 0;
    for (int i = 0; i < a.length; ++i)
      if (a[i][0] != b[i][0] || a[i][1] != b[i][1] || a[i][2] != b[i][2]) ++n;
    return n;
  }

  static long residentKiB() {
    try {
      String[] f = new String(java.nio.file.Files.readAllBytes(java.nio.file.Paths.get("/proc/self/statm"))).trim().split(" ");
      return Long.parseLong(f[1]) * 4;
    } catch (java.io.IOException e) {
      return 0;
    }
  }

  // Checks what repeating `step` keeps: the lowest figures over the last quarter of `n` steps
  // against the lowest over the second quarter (the first quarter warms up what is made
  // once), for the C heap in use (the library and the GL driver) and for resident memory
  // (which also holds what the JVM and the allocators take for a while and give back).
  static void checkKeepsNothing(String what, int n, Runnable step) {
    long[] second = {Long.MAX_VALUE, Long.MAX_VALUE}, last = {Long.MAX_VALUE, Long.MAX_VALUE};
    for (int i = 0; i < n; ++i) {
      step.run();
      long[] now = {heapKiB(), residentKiB()};
      for (int k = 0; k < 2; ++k) {
        if (i >= n / 4 && i < n / 2) second[k] = Math.min(second[k], now[k]);
        if (i >= n - n / 4) last[k] = Math.min(last[k], now[k]);
      }
    }
    long heap = last[0] - second[0], resident = last[1] - second[1];
    check(heap < KEPT_HEAP_KIB && resident < KEPT_RESIDENT_KIB,
        what + " (heap " + heap + " KiB, resident " + resident + " KiB)");
  }

  // What 20 repetitions of a step may keep (n = 40). The pictures the game decodes ahead
  // on its worker thread come and go in the heap by tens of MiB; a copy of every picture
  // the screen shows kept at each step (what a pause kept on the GPU did, 34 MiB a time)
  // goes past it many times over.
  static final long KEPT_HEAP_KIB = 64 * 1024, KEPT_RESIDENT_KIB = 64 * 1024;

  // The soap's foam stays exactly as painted through every way a surface view announces a
  // surface, and repeated announcements on the same context cost no memory.
  static void paintingSurvivesTheSurfaceView() {
    int[][] bare = sampleFace();
    drag(new float[][] {{118, 868}, {230, 520}, {420, 540}, {330, 430}, {230, 520}}, 20);
    run(0.5);
    int[][] painted = sampleFace();
    int foam = differing(bare, painted);
    check(foam >= 4, "the soap leaves foam on " + foam + " of 12 points");

    TidepoolRenderer.nativeInit(W, H); // onSurfaceChanged again on the same context
    frame();
    check(differing(painted, sampleFace()) == 0, "the foam stays through a second init on the same context");
    TidepoolRenderer.nativeInit(H, W); // a rotation and back
    frame();
    TidepoolRenderer.nativeInit(W, H);
    frame();
    check(differing(painted, sampleFace()) == 0, "the foam stays through a rotation there and back");

    checkKeepsNothing("20 more inits on one context keep no copies", 40, () -> {
      TidepoolRenderer.nativeInit(W, H);
      frame();
    });

    // Pause, the context dies, a new one is created and changed, then resume.
    pauseWithANewContext();
    check(differing(painted, sampleFace()) == 0, "the foam comes back on the new context after the pause");

    // Pause and resume with the context kept.
    TidepoolRenderer.nativePause();
    TidepoolRenderer.nativeResume();
    frame();
    check(differing(painted, sampleFace()) == 0, "the foam stays through a pause that kept the context");
    TidepoolRenderer.nativePause(); // the context survives, and the view still announces it
    surfaceCreatedAndChanged(W, H);
    TidepoolRenderer.nativeResume();
    frame();
    check(differing(painted, sampleFace()) == 0, "the foam stays when the kept context is announced again");
  }

  // Pause after pause on a context that survives costs no memory: what the game deletes at
  // a pause must really go (the driver frees it only once the work queued before is done).
  static void keptPausesCostNoMemory() {
    checkKeepsNothing("20 more pauses that keep the context keep no memory", 40, () -> {
      TidepoolRenderer.nativePause();
      TidepoolRenderer.nativeResume();
      frame();
      frame();
    });
  }

  static final float[] GEAR = {64, 77}, SHARE = {512, 77};

  // The gear folds the row when it is out, and brings it out; then share. True when the
  // share request reached the host. The row is out afterwards.
  static boolean gearAndShareWork(boolean rowOut) {
    int shares = TidepoolActivity.calls[3];
    if (rowOut) {
      tap(GEAR[0], GEAR[1]);
      run(1.3);
    }
    tap(GEAR[0], GEAR[1]);
    run(1.3);
    tap(SHARE[0], SHARE[1]);
    boolean shared = waitFor(3, shares + 1);
    run(0.5);  // the share button's pulse is over: the gear answers again
    return shared;
  }

  // Finger 7 lands and is never lifted (its ACTION_UP and ACTION_CANCEL are lost); after a
  // pause with a new context, or the next gesture's ACTION_DOWN, nothing stays held by it.
  // Starts and ends with the settings row out.
  static void heldFingersAreLetGo() {
    run(0.5);  // the share button's pulse is over: the gear answers again
    int[] lost = {7};
    TidepoolRenderer.nativeTouchesBegin(lost, new float[] {GEAR[0]}, new float[] {GEAR[1]});
    frame();
    pauseWithANewContext();
    check(gearAndShareWork(true), "gear and share answer after a pause that lost the gear's finger");

    TidepoolRenderer.nativeTouchesBegin(lost, new float[] {GEAR[0]}, new float[] {GEAR[1]});
    frame();
    check(gearAndShareWork(true), "gear and share answer the next gesture after a lost finger-up");

    // The soap held on her cheek by the lost finger goes home at the pause.
    tap(GEAR[0], GEAR[1]);
    run(1.3);
    TidepoolRenderer.nativeTouchesBegin(lost, new float[] {118}, new float[] {868});
    frame();
    for (int i = 1; i <= 20; ++i) {
      TidepoolRenderer.nativeTouchesMove(lost, new float[] {118 + 112 * i / 20f},
          new float[] {868 - 348 * i / 20f});
      frame();
    }
    run(0.3);
    int[][] held = sampleFace();
    TidepoolRenderer.nativePause();
    TidepoolRenderer.nativeResume();
    run(0.5);
    check(differing(held, sampleFace()) >= 1, "the soap of a finger lost at a pause goes home");
    check(gearAndShareWork(false), "gear and share answer after a pause that lost the soap's finger");
  }

  public static void main(String[] args) {
    System.loadLibrary("tidepool_test_egl");
    check(makeContext(W, H), "a GL ES 2.0 context is current");
    // Loading the renderer class loads libtidepool and runs JNI_OnLoad.
    TidepoolRenderer.nativeSetPaths(args[0], args[1]);
    TidepoolRenderer.nativeSetTrace(true);
    TidepoolRenderer.nativeSetDensity(2.0f);  // before the first nativeInit, as a view may

    // Calls in the wrong order are ignored.
    TidepoolRenderer.nativeRender();
    TidepoolRenderer.nativeTouchesBegin(new int[] {1}, new float[] {5}, new float[] {5});
    TidepoolRenderer.nativeKeyBack();
    TidepoolRenderer.nativeInit(0, 0);
    TidepoolRenderer.nativeInit(-W, H);
    TidepoolRenderer.nativeRender();

    surfaceCreatedAndChanged(W, H);
    run(0.5);
    int[] splash = centre();
    check(splash[0] + splash[1] + splash[2] > 30, "the splash shows");

    // The context is lost and recreated: the same picture comes back on the next frame.
    check(recreateContext(), "a new context");
    surfaceCreatedAndChanged(W, H);
    TidepoolRenderer.nativeRender();
    int[] again = centre();
    check(again[0] == splash[0] && again[1] == splash[1] && again[2] == splash[2],
        "the splash is drawn again after the new context");

    // Touches the game never saw begin, and broken arrays: ignored.
    TidepoolRenderer.nativeTouchesMove(new int[] {42}, new float[] {1}, new float[] {1});
    TidepoolRenderer.nativeTouchesEnd(new int[] {43}, new float[] {1}, new float[] {1});
    TidepoolRenderer.nativeTouchesBegin(new int[] {1, 2}, new float[] {1}, new float[] {1, 2});
    TidepoolRenderer.nativeTouchesCancel(null, null, null);

    run(4.0);  // the title is up and its buttons have slid in
    TidepoolRenderer.nativeKeyBack();
    check(TidepoolActivity.calls[1] == 1, "Back on the title asks for the exit dialog");

    tap(672.47f, 752.4f);  // More
    if (TidepoolActivity.HAS_MORE_APPS) {
      check(waitFor(2, 1), "More reaches the host's moreApps");
    } else {
      run(0.8);
      check(TidepoolActivity.calls[2] == 0, "a host without moreApps only skips the request");
    }

    tap(485.85f, 752.4f);  // Play
    check(waitFor(0, 1), "the activity selection asks for its advertisement");
    run(0.6);
    tap(209.43f, 631.8f);  // the spa picture
    run(1.6);
    paintingSurvivesTheSurfaceView();
    keptPausesCostNoMemory();
    tap(64, 77);  // the settings button
    run(1.3);
    tap(512, 77);  // share, at the end of the unfolded row
    check(waitFor(3, 1), "share reaches the host's ShowShareDailog");

    // A writable folder that takes no file (it lies under a file): the share fails, and the
    // host hears so, or only has it logged when it has no such method.
    TidepoolRenderer.nativeSetPaths(args[0], args[1] + "/Image_Save.png/none");
    run(0.6);
    tap(512, 77);  // share again
    if (TidepoolActivity.HAS_SHARE_FAILED) {
      check(waitFor(4, 1), "a failed share reaches the host's sharePictureFailed");
    } else {
      run(0.5);
    }
    check(TidepoolActivity.calls[3] == 1, "a failed share sends no share request");
    TidepoolRenderer.nativeSetPaths(args[0], args[1]);

    TidepoolRenderer.nativePause();
    TidepoolRenderer.nativeResume();
    run(0.3);
    check(TidepoolActivity.calls[0] == 1 && TidepoolActivity.calls[1] == 1
            && TidepoolActivity.calls[3] == 1,
        "each request reached the host exactly once");
    heldFingersAreLetGo();
    System.out.println("host test passed");
  }
}
