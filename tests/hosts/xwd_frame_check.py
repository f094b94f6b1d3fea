#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks a screenshot (xwd of the root window) of the desktop program: the window at
WX,WY of WW x WH must show the game's 3:4 frame, centred and as large as fits, and around
it margins that are never black and carry the picture on across the frame's edges.
Usage: xwd_frame_check.py SHOT.xwd WX WY WW WH [OUT.png]. Exit 1 with a reason on failure."""
import struct
import sys
import zlib


def read_xwd(path):
    d = open(path, "rb").read()
    f = struct.unpack(">25I", d[:100])
    header, width, height, order, bpp, stride, ncolors = f[0], f[4], f[5], f[7], f[11], f[12], f[19]
    step = bpp // 8  # rows may be padded: `stride` bytes apart
    if step not in (3, 4):
        sys.exit("xwd_frame_check: %d bytes a pixel" % step)
    data = d[header + ncolors * 12:]

    def rgb(x, y):
        o = y * stride + x * step
        p = data[o:o + step]
        if order == 0:
            return (p[2], p[1], p[0])
        return (p[step - 3], p[step - 2], p[step - 1])
    return width, height, rgb


def write_png(path, w, h, rgb, x0, y0):
    rows = b"".join(b"\0" + bytes(c for x in range(w) for c in rgb(x0 + x, y0 + y)) for y in range(h))
    def chunk(t, c):
        return struct.pack(">I", len(c)) + t + c + struct.pack(">I", zlib.crc32(t + c) & 0xffffffff)
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                           chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def main():
    path, wx, wy, ww, wh = sys.argv[1], *map(int, sys.argv[2:6])
    width, height, rgb = read_xwd(path)
    if len(sys.argv) > 6:
        write_png(sys.argv[6], ww, wh, rgb, wx, wy)
    fh = min(wh, (ww * 4 + 1) // 3)
    fw = min(ww, (fh * 3 + 2) // 4)
    fx, fy = (ww - fw) // 2, (wh - fh) // 2
    black = 0
    for y in range(0, wh, 2):
        for x in range(0, ww, 2):
            if fx <= x < fx + fw and fy <= y < fy + fh:
                continue
            r, g, b = rgb(wx + x, wy + y)
            black += r + g + b < 40
    if black:
        sys.exit("xwd_frame_check: %d black margin pixels (frame %dx%d at %d,%d)" % (black, fw, fh, fx, fy))
    # Across a side edge the margin mirrors the frame's picture: the columns next to the
    # edge look alike (the frame's own edge ripples, so a few pixels in).
    if fx >= 8:
        diff = 0
        n = 0
        for y in range(fy + fh // 10, fy + fh * 9 // 10, 3):
            a, b = rgb(wx + fx - 6, wy + y), rgb(wx + fx + 5, wy + y)
            diff += sum(abs(p - q) for p, q in zip(a, b))
            n += 3
        if diff / n > 25:
            sys.exit("xwd_frame_check: the margin does not carry the frame's picture on (%.1f)" % (diff / n))
    print("frame %dx%d at %d,%d in a %dx%d window: margins fine" % (fw, fh, fx, fy, ww, wh))


main()
