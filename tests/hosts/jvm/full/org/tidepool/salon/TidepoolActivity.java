// SPDX-License-Identifier: MIT
package org.tidepool.salon;

/** The test's host activity: counts the game's requests. */
public final class TidepoolActivity {
  public static final int[] calls = new int[5];
  public static final boolean HAS_MORE_APPS = true;
  public static final boolean HAS_SHARE_FAILED = true;

  public static void showFullAd() { calls[0]++; }

  public static void showExitDialog() { calls[1]++; }

  public static void moreApps() { calls[2]++; }

  public static void ShowShareDailog() { calls[3]++; }

  public static void sharePictureFailed() { calls[4]++; }
}
