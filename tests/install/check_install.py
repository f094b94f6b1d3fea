#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks an installed tree against the table of expected files, and what ties its files
together: the icons' sizes, the desktop entry's program and icon, the metainfo's desktop
entry and version.

    check_install.py files PREFIX TABLE ASSETS_DIR VERSION BINDIR
    check_install.py icon PNG XPROP_OUTPUT    (the window's _NET_WM_ICON is the PNG's pixels)

Exits 1 with every fault found."""
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

ASSET_SUFFIXES = (".png", ".plist", ".mp3", ".ogg", ".wav")


def read_png(path):
    """Width, height and straight-alpha RGBA rows of an 8-bit RGBA or RGB PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: only 8-bit RGB(A) without interlace is read" % path)
            step = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * step
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = prev[i]
            c = prev[i - step] if i >= step else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append(bytes(line) if step == 4 else bytes(
            v for x in range(w) for v in (*line[x * 3:x * 3 + 3], 255)))
    return w, h, rows


def check_files(prefix, table, assets, version, bindir):
    faults = []
    expected, sizes = set(), {}
    for line in open(table, encoding="utf-8"):
        line = line.split("#", 1)[0].split()
        if not line:
            continue
        if line[0].startswith("BINDIR/"):
            line[0] = bindir + line[0][len("BINDIR"):]
        if line[1:] == ["ASSETS"]:
            names = [n for n in os.listdir(assets) if n.endswith(ASSET_SUFFIXES)
                     and os.path.isfile(os.path.join(assets, n))]
            if len(names) < 100:
                faults.append("the build's assets folder %s holds only %d files" % (assets, len(names)))
            expected.update(line[0] + n for n in names)
        else:
            expected.add(line[0])
            if len(line) > 1:
                sizes[line[0]] = int(line[1])
    found = set()
    for top, _, files in os.walk(prefix):
        for n in files:
            found.add(os.path.relpath(os.path.join(top, n), prefix))
    for f in sorted(expected - found):
        faults.append("missing: " + f)
    for f in sorted(found - expected):
        faults.append("installed but not in the table: " + f)
    for f, px in sorted(sizes.items()):
        if f in found:
            w, h, _ = read_png(os.path.join(prefix, f))
            if (w, h) != (px, px):
                faults.append("%s is %d x %d, not %d x %d" % (f, w, h, px, px))

    entry = open(os.path.join(prefix, "share/applications/org.tidepool.Salon.desktop"), encoding="utf-8").read()
    fields = dict(re.findall(r"^([A-Za-z]+)=(.*)$", entry, re.M))
    if bindir + "/" + fields.get("Exec", "").split()[0] not in found:
        faults.append("the desktop entry starts %r, which is not installed" % fields.get("Exec"))
    for px in (48, 256):
        if "share/icons/hicolor/%dx%d/apps/%s.png" % (px, px, fields.get("Icon")) not in found:
            faults.append("the desktop entry's icon %r is not in the theme at %d px" % (fields.get("Icon"), px))
    if fields.get("StartupWMClass") != "org.tidepool.Salon":
        faults.append("the desktop entry's window class is %r" % fields.get("StartupWMClass"))

    meta = ET.parse(os.path.join(prefix, "share/metainfo/org.tidepool.Salon.metainfo.xml")).getroot()
    if meta.findtext("launchable") != "org.tidepool.Salon.desktop":
        faults.append("the metainfo launches %r" % meta.findtext("launchable"))
    releases = [r.get("version") for r in meta.iter("release")]
    if version not in releases:
        faults.append("the metainfo's releases %s lack this version, %s" % (releases, version))
    rating = meta.find("content_rating")
    if rating is None or rating.get("type") != "oars-1.1" or any(
            a.text != "none" for a in rating.iter("content_attribute")):
        faults.append("the content rating is not OARS 1.1 with none everywhere")
    cats = [c.text for c in meta.iter("category")]
    if cats != ["Game", "KidsGame"]:
        faults.append("the metainfo's categories are %s" % cats)
    return faults


def check_icon(png, xprop):
    """xprop -notype 32c _NET_WM_ICON: "_NET_WM_ICON = W, H, ARGB, ..." (maybe several icons)."""
    text = open(xprop, encoding="utf-8").read()
    if "=" not in text:
        return ["the window has no icon: %s" % text.strip()]
    values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
    w, h, rows = read_png(png)
    want = []
    for row in rows:
        for x in range(w):
            r, g, b, a = row[x * 4:x * 4 + 4]
            want.append(a << 24 | r << 16 | g << 8 | b)
    at = 0
    while at + 2 <= len(values):
        iw, ih = values[at], values[at + 1]
        if (iw, ih) == (w, h):
            got = values[at + 2:at + 2 + w * h]
            if got == want:
                return []
            wrong = sum(1 for p, q in zip(got, want) if p != q)
            return ["the window's %dx%d icon differs from %s in %d pixels" % (w, h, png, wrong)]
        at += 2 + iw * ih
    return ["the window has no %dx%d icon (%d values)" % (w, h, len(values))]


def main():
    if len(sys.argv) == 7 and sys.argv[1] == "files":
        faults = check_files(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "icon":
        faults = check_icon(*sys.argv[2:])
    else:
        sys.exit(__doc__)
    for f in faults:
        print("check_install: " + f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
