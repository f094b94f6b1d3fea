#!/usr/bin/env python3
"""The manifest check must reject the faults it exists for: a missing file,
a blank or corrupt picture, identical variants, a broken sound, a particle
definition whose texture is missing.  Fixture files are made here."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_assets.py")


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


if __name__ == "__main__":
    unittest.main()
