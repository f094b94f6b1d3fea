// SPDX-License-Identifier: MIT
package org.tidepool.salon;

/**
 * The game's native entry points, as the host's GL surface view calls them. Every call is
 * made on the view's drawing thread (queue pause and resume there too), with the view's
 * GL ES 2.0 context current.
 *
 * <p>onSurfaceCreated and onSurfaceChanged: both call {@link #nativeInit} with the surface
 * size. The first call starts the game. Later calls tell the library's drawing context
 * apart from the one it had: on the same context (onSurfaceChanged after onSurfaceCreated,
 * a resize, a rotation) the game only takes the new size and keeps everything; on a new
 * context it rebuilds its pictures and restores what was painted. onDrawFrame:
 * {@link #nativeRender}. Touches: pixels from the view's top left, one id per finger (the
 * MotionEvent's pointer id); ACTION_DOWN, the start of every gesture, first calls
 * {@link #nativeNoFingerDown}, then {@link #nativeTouchesBegin}. Pass the display's density
 * to {@link #nativeSetDensity} once (and again on a configuration change).
 *
 * <p>{@link #nativePause} lets go of the context while it still works (the painting is
 * kept), since a surface view may destroy it in the background; if the context survives,
 * the next {@link #nativeInit} or {@link #nativeRender} rebuilds on it.
 *
 * <p>The game's requests, made on the drawing thread, call static no-argument void methods
 * of {@code org.tidepool.salon.TidepoolActivity}: {@code showFullAd}, {@code showExitDialog},
 * {@code moreApps}, {@code ShowShareDailog} (the picture {@code Image_Save.png} is in the
 * writable folder) and {@code sharePictureFailed} (the picture could not be written there,
 * and no share follows: tell the player). A method the activity lacks is logged and skipped.
 */
public final class TidepoolRenderer {
  static {
    System.loadLibrary("tidepool");
  }

  private TidepoolRenderer() {}

  /** Folder of the unpacked game assets and the game's writable folder. */
  public static native void nativeSetPaths(String assets, String writable);

  /** Writes scene, audio and host trace lines to the log. */
  public static native void nativeSetTrace(boolean on);

  public static native void nativeInit(int width, int height);

  /**
   * DisplayMetrics.density (pixels per density-independent pixel): taps then tolerate the
   * platform's touch slop. May come before or after the first nativeInit.
   */
  public static native void nativeSetDensity(float density);

  public static native void nativeRender();

  public static native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);

  public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

  public static native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);

  public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

  /**
   * No finger is down: call it on ACTION_DOWN, before that finger's nativeTouchesBegin. The
   * game lets go of fingers whose ACTION_UP or ACTION_CANCEL it never got.
   */
  public static native void nativeNoFingerDown();

  public static native void nativeKeyBack();

  public static native void nativePause();

  public static native void nativeResume();
}
