#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that the round pictures show round on the squeezed layers that hold them.

For every picture that tools/assets/shown.py calls round, the box of its drawn pixels
(alpha of at least half) is measured; its height, times the squeeze the screens put on that
picture, must be its width within 5 %. A button drawn as a circle on a layer squeezed to
0.75 shows as an oval 0.75 as tall as wide and fails.

usage: check_round.py ASSETS_DIR [SHOWN_MODULE_DIR]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from pngdecode import decode  # noqa: E402

TOLERANCE = 0.05
DRAWN = 128


def drawn_box(data):
    """(width, height) of the box around the pixels with alpha >= DRAWN, or None."""
    w, h, rgba = decode(data)
    alpha = rgba[3::4]
    x0, y0, x1, y1 = w, h, -1, -1
    for y in range(h):
        row = alpha[y * w:(y + 1) * w]
        xs = [x for x, a in enumerate(row) if a >= DRAWN]
        if xs:
            y0, y1 = min(y0, y), y
            x0, x1 = min(x0, xs[0]), max(x1, xs[-1])
    if x1 < 0:
        return None
    return x1 - x0 + 1, y1 - y0 + 1


def shown_ratio(data, squeeze):
    """Drawn width / height as the screen shows it."""
    box = drawn_box(data)
    if box is None:
        return None
    return box[0] / (box[1] * squeeze)


def check(assets, round_names, squeezed):
    errors = []
    for name in round_names:
        path = os.path.join(assets, name + ".png")
        try:
            with open(path, "rb") as f:
                ratio = shown_ratio(f.read(), squeezed[name])
        except (OSError, ValueError) as e:
            errors.append(f"{name}.png: {e}")
            continue
        if ratio is None:
            errors.append(f"{name}.png: nothing drawn")
        elif abs(ratio - 1) > TOLERANCE:
            errors.append(f"{name}.png: shows {ratio:.3f} as wide as tall on a layer squeezed to "
                          f"{squeezed[name]:.3f} (round within {TOLERANCE:.0%})")
    return errors


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    tools = argv[2] if len(argv) > 2 else os.path.join(HERE, "..", "..", "tools", "assets")
    sys.path.insert(0, tools)
    import shown
    errors = check(argv[1], shown.ROUND, shown.SQUEEZED)
    for e in errors:
        print(e)
    print(f"{len(shown.ROUND)} round pictures checked, {len(errors)} show as ovals")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
