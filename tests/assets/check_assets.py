#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the built asset folder against the list of names the game reads.

Every listed file must exist and decode: PNG (chunks, CRCs, zlib stream,
scanline filters), MP3 (a run of valid MPEG audio frames from the first to
the last byte, after an optional ID3 tag) or an XML property list (whose
particle texture must also be present and decode).  A picture must have
some visibly drawn pixels (alpha of at least VISIBLE: the make-up layers are
see-through by design, so "drawn" rather than "fully opaque"); no two variants of one family (the same name with other
numbers) may be byte-identical.

usage: check_assets.py NAMES_FILE ASSETS_DIR
"""
import hashlib
import os
import plistlib
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngdecode import decode, read_chunks  # noqa: E402

errors = []


def fail(name, why):
    errors.append(f"{name}: {why}")


# ------------------------------------------------------------------ PNG
VISIBLE = 16   # alpha from which a pixel counts as drawn (make-up layers are see-through by design)


def png_opaque(data):
    """Decodes a PNG; returns True when some pixel is visibly drawn (alpha >= VISIBLE)."""
    ihdr, _, trns, _ = read_chunks(data)
    if ihdr[3] in (0, 2) and trns is None:
        return True                      # no alpha at all: every pixel is opaque
    _, _, rgba = decode(data)
    return max(rgba[3::4], default=0) >= VISIBLE


# ------------------------------------------------------------------ MP3
BITRATES = {  # (version bit, layer bits) -> kbit/s table, layer III only
    1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
    0: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
}
RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def mp3_seconds(data):
    pos = 0
    if data[:3] == b"ID3":
        size = data[6:10]
        pos = 10 + ((size[0] << 21) | (size[1] << 14) | (size[2] << 7) | size[3])
    end = len(data)
    if end >= 128 and data[end - 128:end - 125] == b"TAG":
        end -= 128
    frames = 0
    seconds = 0.0
    while pos + 4 <= end:
        b1, b2, b3 = data[pos + 1], data[pos + 2], data[pos + 3]
        if data[pos] != 0xFF or (b1 & 0xE0) != 0xE0:
            raise ValueError(f"no frame sync at byte {pos}")
        version = (b1 >> 3) & 3
        layer = (b1 >> 1) & 3
        if version == 1 or layer != 1:
            raise ValueError(f"not an MPEG layer III frame at byte {pos}")
        bi, ri, padding = b2 >> 4, (b2 >> 2) & 3, (b2 >> 1) & 1
        if bi in (0, 15) or ri == 3:
            raise ValueError(f"bad bitrate or sample rate at byte {pos}")
        rate = RATES[version][ri]
        kbps = BITRATES[1 if version == 3 else 0][bi]
        samples = 1152 if version == 3 else 576
        size = samples // 8 * kbps * 1000 // rate + padding
        pos += size
        frames += 1
        seconds += samples / rate
    if pos != end:
        raise ValueError("trailing bytes after the last frame")
    if frames < 2:
        raise ValueError("no audio frames")
    return seconds


# ------------------------------------------------------------------ checks
def family_key(name):
    return re.sub(r"\d+", "#", name) if re.search(r"\d", name) else None


def main():
    names_file, folder = sys.argv[1], sys.argv[2]
    with open(names_file) as f:
        names = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    if len(set(names)) != len(names):
        fail(names_file, "lists a name twice")
    hashes = {}
    textures = set()
    for name in names:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            fail(name, "missing")
            continue
        with open(path, "rb") as f:
            data = f.read()
        try:
            if name.endswith(".png"):
                if not png_opaque(data):
                    fail(name, "blank: nothing drawn")
            elif name.endswith(".mp3"):
                if mp3_seconds(data) < 0.05:
                    fail(name, "shorter than 50 ms")
            elif name.endswith(".plist"):
                p = plistlib.loads(data, fmt=plistlib.FMT_XML)
                tex = p.get("textureFileName")
                if not isinstance(tex, str) or not tex or os.path.basename(tex) != tex:
                    fail(name, f"texture name {tex!r} is not a plain file name")
                else:
                    textures.add(tex)
                if not 0 < p.get("maxParticles", 0) <= 300:
                    fail(name, f"maxParticles {p.get('maxParticles')} outside 1..300")
            else:
                fail(name, "unknown kind of file")
        except Exception as e:  # any decoding error is a failure of this file
            fail(name, f"does not decode: {e}")
        key = family_key(name)
        if key:
            h = hashlib.sha256(data).hexdigest()
            other = hashes.setdefault((key, h), name)
            if other != name:
                fail(name, f"identical to {other}")
    for tex in sorted(textures):
        path = os.path.join(folder, tex)
        try:
            with open(path, "rb") as f:
                if not png_opaque(f.read()):
                    fail(tex, "particle texture is blank")
        except Exception as e:
            fail(tex, f"particle texture missing or broken: {e}")
    for e in errors:
        print("FAIL", e)
    print(f"{len(names)} names checked, {len(errors)} problems")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
