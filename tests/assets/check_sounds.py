#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the built sounds by listening to them the way a meter does.

  * loudness: the RMS over the whole decoded file of every effect and voice line lies
    within SPREAD_DB of all the others; the background tune sits at least MUSIC_UNDER_DB
    under the quietest of them;
  * no clipping: no decoded sample reaches PEAK_LIMIT_DB;
  * timing: every sound ends before what follows it in the game (LIMITS);
  * reproducible: building the sounds again from their sources gives the same bytes.

usage: check_sounds.py ASSETS_DIR [SOURCE_DIR BUILD_DRIVER]
(the rebuild is checked when the asset sources and their build driver are given)
"""
import array
import math
import os
import subprocess
import sys
import tempfile

SPREAD_DB = 3.0
MUSIC_UNDER_DB = 6.0
PEAK_LIMIT_DB = -0.5
MUSIC = "BG.mp3"

# (names, shortest, longest seconds, why)
LIMITS = [
    (["Tap_Sound.mp3", "tap.mp3"], 0.1, 0.4, "a tap is over before the 0.4 s button delay changes the screen"),
    (["spa.mp3", "makeup.mp3", "dressup_s.mp3"], 0.3, 1.0,
     "an activity's name is said before a child reaches the first tool"),
    (["title.mp3"], 1.0, 3.0, "the title's name is said while the logo drops in"),
    (["09_wonderful.mp3", "23_the pimples are gone.mp3", "25_a facial mask is my favourite.mp3",
      "26_time to get my eyebrows trimmed now.mp3"], 0.5, 2.5,
     "a line that comes with a tool is over by the time the tool's work is under way"),
    (["object_tap_sparkle.mp3", "Twizzer.mp3", "Pimple Burst.mp3", "cucumber_eye.mp3"], 0.1, 1.0,
     "a touch's effect is over before the next touch of the same kind"),
    (["test4.mp3"], 0.5, 2.0, "the completion chime is over before the next step is done"),
    (["Shower.mp3", "soap_mask.mp3", "Mask.mp3", "towel touch.mp3", "p3_steam face.mp3"], 1.5, 4.0,
     "a loop is long enough not to buzz"),
]

errors = []


def fail(name, why):
    errors.append(f"{name}: {why}")


def decode(path):
    raw = subprocess.run(["sox", "-V1", "-D", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-"],
                         check=True, stdout=subprocess.PIPE).stdout
    a = array.array("h")
    a.frombytes(raw[:len(raw) // 2 * 2])
    rate = int(subprocess.run(["soxi", "-r", path], check=True, stdout=subprocess.PIPE, text=True).stdout)
    return a, rate


def db(v):
    return 20 * math.log10(max(v, 1e-9))


def measure(path):
    a, rate = decode(path)
    rms = math.sqrt(sum(v * v for v in a) / max(1, len(a))) / 32768
    peak = max((abs(v) for v in a), default=0) / 32768
    return db(rms), db(peak), len(a) / rate


def rebuild_differences(folder, src, driver, names):
    """Builds the sounds group afresh into a scratch folder; the names it makes whose
    bytes differ from the folder's."""
    with tempfile.TemporaryDirectory(prefix="tidepool-sounds-again-") as again:
        subprocess.run([sys.executable, driver, "--src", src, "--out", again, "--group", "sounds", "-q"],
                       check=True)
        differ = []
        for n in names:
            if not os.path.exists(os.path.join(again, n)):
                continue
            with open(os.path.join(folder, n), "rb") as f, open(os.path.join(again, n), "rb") as g:
                if f.read() != g.read():
                    differ.append(n)
        return differ


def main():
    folder = sys.argv[1]
    src, driver = (sys.argv[2], sys.argv[3]) if len(sys.argv) > 3 else (None, None)
    names = sorted(n for n in os.listdir(folder) if n.endswith(".mp3"))
    if MUSIC not in names:
        fail(MUSIC, "missing")
        names.append(MUSIC)
    listed = {n for group, _, _, _ in LIMITS for n in group}
    for n in names:
        if n != MUSIC and n not in listed:
            fail(n, "has no timing limit in this check")
    levels = {}
    for n in names:
        if not os.path.exists(os.path.join(folder, n)):
            continue
        rms, peak, seconds = measure(os.path.join(folder, n))
        levels[n] = rms
        print(f"{n:45s} RMS {rms:6.2f} dB  peak {peak:6.2f} dBFS  {seconds:5.2f} s")
        if peak >= PEAK_LIMIT_DB:
            fail(n, f"peak {peak:.2f} dBFS reaches {PEAK_LIMIT_DB} dBFS (clipping)")
        for group, shortest, longest, why in LIMITS:
            if n in group and not shortest <= seconds <= longest:
                fail(n, f"lasts {seconds:.2f} s, outside {shortest}..{longest} s: {why}")
    effects = {n: v for n, v in levels.items() if n != MUSIC}
    if effects:
        lo, hi = min(effects, key=effects.get), max(effects, key=effects.get)
        spread = effects[hi] - effects[lo]
        print(f"effects and voices: {effects[lo]:.2f} to {effects[hi]:.2f} dB RMS (spread {spread:.2f} dB)")
        if spread > SPREAD_DB:
            fail(f"{lo} and {hi}", f"RMS differs by {spread:.2f} dB, more than {SPREAD_DB} dB")
        if MUSIC in levels:
            under = effects[lo] - levels[MUSIC]
            print(f"music: {under:.2f} dB under the quietest effect")
            if under < MUSIC_UNDER_DB:
                fail(MUSIC, f"only {under:.2f} dB under the quietest effect ({lo}), not {MUSIC_UNDER_DB} dB")
    if src:
        for n in rebuild_differences(folder, src, driver, [n for n in names if n in levels]):
            fail(n, "a second build of the sounds gives other bytes")
    for e in errors:
        print("FAIL", e)
    print(f"{len(levels)} sounds checked, {len(errors)} problems")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
