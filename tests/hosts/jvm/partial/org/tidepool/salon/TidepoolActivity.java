// SPDX-License-Identifier: MIT
package org.tidepool.salon;

/** The test's host activity: counts the game's requests (this one has no moreApps and no sharePictureFailed). */
public final class TidepoolActivity {
  public static final int[] calls = new int[5];
  public static final boolean HAS_MORE_APPS = false;
  public static final boolean HAS_SHARE_FAILED = false;

  public static void showFullAd() { calls[0]++; }

  public static void showExitDialog() { calls[1]++; }


  public static void ShowShareDailog() { calls[3]++; }
}
