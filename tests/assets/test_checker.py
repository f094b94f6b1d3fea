#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The asset checks must reject the faults they exist for.  The manifest check: a
missing file, a blank or corrupt picture, identical variants, a broken sound, a
particle definition whose texture is missing.  The sound check: a file louder or
quieter than the others, clipping, a sound too long for its place, music not under
the effects, a sound with no timing rule, a second build with other bytes.  The
icon measures: a pale icon without a deep outline, a small icon, two category
icons of one silhouette.  The roundness check: a disc drawn round in its picture, which a
squeezed layer shows as an oval.  Fixture files are made here."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_assets.py")
CHECK_SOUNDS = os.path.join(HERE, "check_sounds.py")
sys.path.insert(0, HERE)
import check_icons  # noqa: E402
import check_round  # noqa: E402


def png(w, h, alpha, filt=1, seed=0):
    rows = b""
    for y in range(h):
        line = bytearray()
        for x in range(w):
            line += bytes([(x * 7 + seed) & 255, (y * 5) & 255, 90, alpha])
        if filt == 1:  # Sub filter, so the decoder's unfiltering is exercised
            enc = bytearray(line)
            for i in range(len(line) - 1, 3, -1):
                enc[i] = (line[i] - line[i - 4]) & 255
            line = enc
        rows += bytes([filt]) + bytes(line)

    def chunk(t, b):
        return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def mp3(frames):
    # MPEG-1 layer III, 128 kbit/s, 44.1 kHz, no padding: 417-byte frames
    head = bytes([0xFF, 0xFB, 0x90, 0x64])
    return (head + bytes(413)) * frames


PLIST = ('<?xml version="1.0" encoding="UTF-8"?><!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
         '"http://www.apple.com/DTDs/PropertyList-1.0.dtd"><plist version="1.0"><dict>'
         '<key>maxParticles</key><integer>40</integer><key>textureFileName</key><string>{}</string>'
         '</dict></plist>')


class CheckerTest(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as d:
            for name, data in files.items():
                if data is not None:
                    with open(os.path.join(d, name), "wb") as f:
                        f.write(data)
            names = os.path.join(d, "names.txt")
            with open(names, "w") as f:
                f.write("# list\n" + "\n".join(n for n in files if not n.startswith("tex")) + "\n")
            p = subprocess.run([sys.executable, CHECK, names, d], stdout=subprocess.PIPE, text=True)
            return p.returncode, p.stdout

    def test_good_folder_passes(self):
        rc, out = self.run_check({"a_1.png": png(8, 6, 255), "a_2.png": png(8, 6, 255, seed=3),
                                  "shadow.png": png(5, 5, 60, filt=0), "s.mp3": mp3(20),
                                  "p.plist": PLIST.format("tex.png").encode(), "tex.png": png(4, 4, 255)})
        self.assertEqual(rc, 0, out)

    def test_each_fault_is_reported(self):
        cases = [
            ("missing", {"x.png": None}, "x.png: missing"),
            ("blank", {"x.png": png(6, 6, 0)}, "x.png: blank"),
            ("corrupt", {"x.png": png(6, 6, 255)[:-20]}, "x.png: does not decode"),
            ("identical variants", {"f_1.png": png(6, 6, 255), "f_2.png": png(6, 6, 255)}, "f_2.png: identical to f_1.png"),
            ("truncated sound", {"s.mp3": mp3(20)[:-100]}, "s.mp3: does not decode"),
            ("not a sound", {"s.mp3": b"RIFF" + bytes(2000)}, "s.mp3: does not decode"),
            ("texture missing", {"p.plist": PLIST.format("tex.png").encode()}, "tex.png: particle texture missing"),
            ("texture path", {"p.plist": PLIST.format("../tex.png").encode()}, "not a plain file name"),
        ]
        for label, files, expected in cases:
            with self.subTest(label):
                rc, out = self.run_check(files)
                self.assertEqual(rc, 1, out)
                self.assertIn(expected, out)



def bubble_icon(path, shape, size=140, bubble=(234, 248, 251)):
    """An icon picture: a pale bubble, and on it shape(x, y) -> RGB or None per pixel."""
    rows = b""
    c = size / 2
    for y in range(size):
        line = bytearray()
        for x in range(size):
            r = ((x + 0.5 - c) ** 2 + (y + 0.5 - c) ** 2) ** 0.5
            if r > size / 2 - 4:
                line += bytes(4)
            else:
                line += bytes(shape(x + 0.5 - c, y + 0.5 - c) or bubble) + b"\xff"
        rows += b"\x00" + bytes(line)

    def chunk(t, b):
        return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def disc(radius, fill, line=None, width=3):
    def shape(x, y):
        r = (x * x + y * y) ** 0.5
        if r > radius:
            return None
        return line if line and r > radius - width else fill
    return shape


def bar(half_w, half_h, fill, line):
    def shape(x, y):
        if abs(x) > half_w or abs(y) > half_h:
            return None
        return line if abs(x) > half_w - 3 or abs(y) > half_h - 3 else fill
    return shape


PEARL, PEARL_LINE, DEEP = (255, 248, 240), (227, 217, 236), (96, 94, 91)


class IconMeasureTest(unittest.TestCase):
    def measure(self, shape):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "icon_earring_1.png")
            bubble_icon(path, shape)
            icon = check_icons.Icon(path, "icon_earring_1.png")
            share, _ = icon.outline()
            sil = icon.silhouette()
            return share, icon.extent(sil), sum(sil) / sum(icon.inside), icon.thumb(sil), check_icons.pattern(icon)

    def test_outline_size_and_shape_measures(self):
        cases = [
            # label, shape, passes the outline, fills the bubble
            ("pale pearl", disc(48, PEARL), False, False),
            ("pale pearl, pale outline", disc(48, PEARL, PEARL_LINE), False, True),
            ("pale pearl, deep outline", disc(48, PEARL, DEEP), True, True),
            ("small, deep outline", disc(15, PEARL, DEEP), True, False),
        ]
        for label, shape, outlined, big in cases:
            with self.subTest(label):
                share, extent, area, _, _ = self.measure(shape)
                self.assertEqual(share >= check_icons.MIN_OUTLINE_SHARE, outlined, share)
                self.assertEqual(extent >= check_icons.MIN_EXTENT and area >= check_icons.MIN_AREA, big,
                                 (extent, area))

    def test_distances_tell_pictures_apart(self):
        a = self.measure(disc(48, PEARL, DEEP))
        b = self.measure(disc(48, (200, 80, 80), DEEP))
        c = self.measure(bar(50, 14, PEARL, DEEP))
        self.assertEqual(check_icons.shape_distance(a[3], b[3]), 0.0, "colour alone does not tell shapes apart")
        self.assertGreater(check_icons.shape_distance(a[3], c[3]), check_icons.MIN_SHAPE_DISTANCE)
        self.assertAlmostEqual(check_icons.pattern_distance(a[4], a[4]), 0.0, places=6)
        self.assertGreater(check_icons.pattern_distance(a[4], c[4]), check_icons.MIN_PATTERN_DISTANCE)


def tone(path, seconds=0.25, rms_db=-20.0, wave="sine"):
    """A sound made by sox at the given RMS (a sine's peak is 3 dB over its RMS)."""
    peak = 10 ** ((rms_db + (3.01 if wave == "sine" else 0.0)) / 20)
    subprocess.run(["sox", "-V0", "-D", "-n", "-r", "44100", "-c", "1", path, "synth", str(seconds), wave, "440",
                    "vol", f"{peak:.4f}"], check=True)


GOOD_SOUNDS = {"Tap_Sound.mp3": {}, "tap.mp3": {"rms_db": -21.0}, "BG.mp3": {"seconds": 2.0, "rms_db": -30.0}}

# Fakes the asset sources: a "sounds" group that writes a different noise on every run.
RANDOM_GROUP = """import os, subprocess, sys
subprocess.run(["sox", "-V1", "-n", "-r", "44100", "-c", "1", os.path.join(sys.argv[1], "tap.mp3"),
                "synth", "0.25", "whitenoise", "vol", "0.1"], check=True)
"""


class SoundCheckTest(unittest.TestCase):
    def run_check(self, changes, sources=None):
        with tempfile.TemporaryDirectory() as d:
            for name, kw in dict(GOOD_SOUNDS, **changes).items():
                tone(os.path.join(d, name), **kw)
            args = [sys.executable, CHECK_SOUNDS, d]
            if sources:
                os.makedirs(os.path.join(d, "src", "sounds"))
                with open(os.path.join(d, "src", "sounds", "generate.py"), "w") as f:
                    f.write(sources)
                args += [os.path.join(d, "src"), os.path.join(HERE, "..", "..", "tools", "assets", "build_assets.py")]
                subprocess.run([sys.executable, args[-1], "--src", args[-2], "--out", d, "-q"], check=True)
            p = subprocess.run(args, stdout=subprocess.PIPE, text=True)
            return p.returncode, p.stdout

    def test_level_timed_sounds_pass(self):
        rc, out = self.run_check({})
        self.assertEqual(rc, 0, out)

    def test_each_fault_is_reported(self):
        cases = [
            ("too loud", {"tap.mp3": {"rms_db": -15.0}}, "RMS differs by"),
            ("clipping", {"tap.mp3": {"rms_db": -2.0}}, "tap.mp3: peak"),
            ("too long", {"Tap_Sound.mp3": {"seconds": 0.9}}, "Tap_Sound.mp3: lasts 0.9"),
            ("music too loud", {"BG.mp3": {"seconds": 2.0, "rms_db": -24.0}}, "BG.mp3: only"),
            ("no timing rule", {"new_sound.mp3": {}}, "new_sound.mp3: has no timing limit"),
        ]
        for label, changes, expected in cases:
            with self.subTest(label):
                rc, out = self.run_check(changes)
                self.assertEqual(rc, 1, out)
                self.assertIn(expected, out)

    def test_a_second_build_with_other_bytes_is_reported(self):
        rc, out = self.run_check({}, sources=RANDOM_GROUP)
        self.assertEqual(rc, 1, out)
        self.assertIn("tap.mp3: a second build of the sounds gives other bytes", out)


def ellipse_png(w, h, rx, ry):
    """A w x h picture holding an opaque ellipse of radii rx, ry at its centre."""
    alpha = []
    for y in range(h):
        for x in range(w):
            dx, dy = (x + 0.5 - w / 2) / rx, (y + 0.5 - h / 2) / ry
            alpha.append(255 if dx * dx + dy * dy <= 1 else 0)

    def chunk(t, b):
        return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b))

    rows = b"".join(b"\0" + bytes(v for a in alpha[y * w:(y + 1) * w] for v in (200, 80, 60, a)) for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class RoundCheckTest(unittest.TestCase):
    def test_a_circle_on_a_squeezed_layer_is_reported(self):
        with tempfile.TemporaryDirectory() as d:
            for name, data in {"drawn_round": ellipse_png(60, 60, 28, 28), "drawn_tall": ellipse_png(60, 80, 28, 37.3),
                               "in_list": ellipse_png(60, 60, 19, 28), "nothing": ellipse_png(20, 20, 0.1, 0.1)}.items():
                with open(os.path.join(d, name + ".png"), "wb") as f:
                    f.write(data)
            squeezed = {"drawn_round": 0.75, "drawn_tall": 0.75, "in_list": 0.675, "nothing": 0.75}
            errors = check_round.check(d, list(squeezed), squeezed)
        self.assertEqual(len(errors), 2, errors)
        self.assertTrue(errors[0].startswith("drawn_round.png: shows 1.333 as wide as tall"), errors)
        self.assertEqual(errors[1], "nothing.png: nothing drawn")


if __name__ == "__main__":
    unittest.main()
