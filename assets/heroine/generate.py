# SPDX-License-Identifier: MIT
"""Writes one SVG per heroine picture: python3 assets/heroine/generate.py STAGING_DIR [NAME_PREFIX...]

Every picture of the heroine (title, spa, make-up, dress-up), the pictures layered on her and
the item icons.  The asset build renders each SVG at its own width and height to a PNG.
"""
import os
import sys

sys.dont_write_bytecode = True   # keep the source tree clean

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dressup  # noqa: E402
import icons  # noqa: E402
import makeup  # noqa: E402
import spa  # noqa: E402
import title  # noqa: E402

MODULES = [title, spa, makeup, dressup, icons]


def build_all():
    out = {}
    for m in MODULES:
        m.build(out)
    return out


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: generate.py STAGING_DIR [NAME_PREFIX...]\n")
        return 2
    dest = argv[1]
    prefixes = argv[2:]
    os.makedirs(dest, exist_ok=True)
    out = build_all()
    for name, svg in sorted(out.items()):
        if prefixes and not any(name.startswith(p) for p in prefixes):
            continue
        path = os.path.join(dest, name + ".svg")
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old != svg:   # keep the time stamp of unchanged pictures, so the build redoes only what changed
            with open(path, "w", encoding="utf-8") as f:
                f.write(svg)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
