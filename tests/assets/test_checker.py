#!/usr/bin/env python3
"""The asset checks must reject the faults they exist for.  The manifest check: a
missing file, a blank or corrupt picture, identical variants, a broken sound, a
particle definition whose texture is missing.  The sound check: a file louder or
quieter than the others, clipping, a sound too long for its place, music not under
the effects, a sound with no timing rule, a second build with other bytes.
Fixture files are made here."""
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


if __name__ == "__main__":
    unittest.main()
