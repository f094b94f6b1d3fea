#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures the item and category icons the way a child's eye meets them.

Each icon is drawn on a bubble: the item icons on the round bubble baked into their
picture, the category icons on the pale disc in the middle of their button.  The
bubble's own colour is the median colour of a thin ring just inside its edge.  A
pixel inside the bubble that differs visibly from that colour belongs to the icon.

  * contrast: where the icon meets the bubble (its boundary pixels), the icon must
    show at least MIN_CONTRAST:1 against the bubble (the usual rule for graphics that
    are not text): a boundary pixel passes when some icon pixel within EDGE px of it
    reaches that ratio (the outline, not its anti-aliased rim).  At least
    MIN_OUTLINE_SHARE of the boundary must pass, so no detail fades into the bubble.
  * size: the icon's extent (the larger side of its bounding box) covers at least
    MIN_EXTENT of the bubble's diameter, and its silhouette at least MIN_AREA of the
    bubble's disc.
  * shapes: no two category icons of one bar look alike at thumbnail size, by two
    measures that every pair must pass.  Shape distance: each icon's silhouette (the
    icon pixels, holes filled) is cut to the bubble's square and shrunk to THUMB x
    THUMB cells, a cell counting as icon when half of it is; the distance is
    1 - |A and B| / |A or B| of the cells (0 for the same silhouette, 1 for
    silhouettes that share nothing); at least MIN_SHAPE_DISTANCE.  Pattern distance:
    the bubble's square in grey (luminance) shrunk to PATTERN x PATTERN cells, less
    its mean; the distance is 1 minus the correlation of two such patterns (0 for the
    same picture, 1 for unrelated ones), so lines and parts inside the silhouette
    count too; at least MIN_PATTERN_DISTANCE.

  * buttons on the water: the outer rim of the settings button, the Home button and
    the spa's page arrows shows at least MIN_CONTRAST:1 against the water behind them
    (the median colour of their backdrop just around the place they stand).

usage: check_icons.py ASSETS_DIR
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "assets"))
from pngdecode import decode  # noqa: E402
import shown  # noqa: E402

MIN_CONTRAST = 3.0
EDGE = 2
MIN_OUTLINE_SHARE = 0.95
MIN_EXTENT = 0.7
MIN_AREA = 0.15
THUMB = 24
MIN_SHAPE_DISTANCE = 0.3
PATTERN = 16
MIN_PATTERN_DISTANCE = 0.45
DIFFERS = 30          # largest channel difference from the bubble still counted as bubble

# name pattern -> bubble radius as a share of the picture's width (item icons: the
# bubble; category buttons: the pale disc inside the coloured ring)
ITEM_ICONS = r"icon_(m_eye|m_hair|m_lips|m_eyeless|m_eyeshadow|makeup_bluser|d_hair|crown|dress|tail|earring|necklace)_\d+\.png"
BARS = {"make-up bar": [f"m_btn_{k}.png" for k in range(1, 7)],
        "dress-up bar": [f"dress_Button_{k}.png" for k in range(1, 7)]}


def bubble_radius(name, w):
    if re.fullmatch(ITEM_ICONS, name):
        return w / 2 - 7
    return (w / 2 - 5) * 0.7 - 2


def luminance(r, g, b):
    def lin(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def contrast(la, lb):
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


def widened(w, h, px, k):
    """The RGBA picture stretched k times wider (linear between columns): (width, pixels)."""
    nw = int(round(w * k))
    out = bytearray(nw * h * 4)
    for x in range(nw):
        f = min(max((x + 0.5) / k - 0.5, 0.0), w - 1.0)
        x0 = int(f)
        x1, t = min(x0 + 1, w - 1), f - x0
        for y in range(h):
            i0, i1, o = 4 * (y * w + x0), 4 * (y * w + x1), 4 * (y * nw + x)
            for c in range(4):
                out[o + c] = int(px[i0 + c] * (1 - t) + px[i1 + c] * t + 0.5)
    return nw, bytes(out)


class Icon:
    def __init__(self, path, name):
        self.name = name
        with open(path, "rb") as f:
            self.w, self.h, px = decode(f.read())
        self.r = bubble_radius(name, self.w)
        # Measured as the screen shows it: a list squeezes its icons vertically, and they are
        # drawn that much narrower; widened back, the bubble is round again.
        squeeze = shown.SQUEEZED.get(name[:-4], 1.0)
        if squeeze != 1.0:
            self.w, px = widened(self.w, self.h, px, 1 / squeeze)
        w, h = self.w, self.h
        self.cx, self.cy = w / 2, h / 2
        # colour over white where see-through (the bubble edge is anti-aliased)
        self.rgb = []
        for i in range(w * h):
            r, g, b, a = px[4 * i:4 * i + 4]
            self.rgb.append(tuple((c * a + 255 * (255 - a)) // 255 for c in (r, g, b)))
        ring = [self.rgb[y * w + x] for y in range(h) for x in range(w)
                if self.r - 4 <= ((x + 0.5 - self.cx) ** 2 + (y + 0.5 - self.cy) ** 2) ** 0.5 <= self.r]
        self.bubble = tuple(sorted(c[k] for c in ring)[len(ring) // 2] for k in range(3))
        self.lb = luminance(*self.bubble)
        self.inside = [((x + 0.5 - self.cx) ** 2 + (y + 0.5 - self.cy) ** 2) ** 0.5 < self.r
                       for y in range(h) for x in range(w)]
        self.icon = [self.inside[i] and max(abs(a - b) for a, b in zip(self.rgb[i], self.bubble)) > DIFFERS
                     for i in range(w * h)]

    def outline(self):
        """(share of boundary pixels that reach MIN_CONTRAST, number of boundary pixels).
        The boundary is where the icon meets the open bubble: light parts that the icon
        encloses are the icon's own details, not the bubble."""
        w, h = self.w, self.h
        lum = [luminance(*c) for c in self.rgb]
        open_ = self.open_bubble()
        boundary = passed = 0
        for y in range(1, h - 1):
            for x in range(1, w - 1):
                i = y * w + x
                if not self.icon[i]:
                    continue
                if not any(open_[j] for j in (i - 1, i + 1, i - w, i + w)):
                    continue
                boundary += 1
                best = 0.0
                for yy in range(max(0, y - EDGE), min(h, y + EDGE + 1)):
                    for xx in range(max(0, x - EDGE), min(w, x + EDGE + 1)):
                        j = yy * w + xx
                        if self.icon[j]:
                            best = max(best, contrast(lum[j], self.lb))
                if best >= MIN_CONTRAST:
                    passed += 1
        return (passed / boundary if boundary else 0.0), boundary

    def silhouette(self):
        """Icon pixels with their holes filled: whatever the bubble's ring cannot reach."""
        open_ = self.open_bubble()
        return [self.inside[i] and not open_[i] for i in range(self.w * self.h)]

    def open_bubble(self):
        """Bubble pixels joined to the ring just inside its edge."""
        w, h = self.w, self.h
        reach = [False] * (w * h)
        stack = [i for i in range(w * h) if self.inside[i] and not self.icon[i]
                 and ((i % w + 0.5 - self.cx) ** 2 + (i // w + 0.5 - self.cy) ** 2) ** 0.5 >= self.r - 2]
        for i in stack:
            reach[i] = True
        while stack:
            i = stack.pop()
            x, y = i % w, i // w
            for j, ok in ((i - 1, x > 0), (i + 1, x < w - 1), (i - w, y > 0), (i + w, y < h - 1)):
                if ok and not reach[j] and self.inside[j] and not self.icon[j]:
                    reach[j] = True
                    stack.append(j)
        return reach

    def extent(self, sil):
        xs = [i % self.w for i in range(len(sil)) if sil[i]]
        ys = [i // self.w for i in range(len(sil)) if sil[i]]
        if not xs:
            return 0.0
        return max(max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) / (2 * self.r)

    def thumb(self, sil):
        x0, y0, side = self.cx - self.r, self.cy - self.r, 2 * self.r
        cells = []
        for ty in range(THUMB):
            for tx in range(THUMB):
                xa, xb = int(x0 + side * tx / THUMB), int(x0 + side * (tx + 1) / THUMB)
                ya, yb = int(y0 + side * ty / THUMB), int(y0 + side * (ty + 1) / THUMB)
                n = sum(sil[y * self.w + x] for y in range(ya, max(yb, ya + 1)) for x in range(xa, max(xb, xa + 1)))
                cells.append(n * 2 >= max(1, (xb - xa) * (yb - ya)))
        return cells


# button, the backdrops it stands on, its centre there (pixels from the top left)
BUTTONS_ON_WATER = [
    ("setting.png", ["m_background.png", "spa_background.png", "dressup_background.png"], (63, 75)),
    ("home.png", ["Level_background.png"], (60, 45)),
    ("next.png", ["spa_background.png"], (690, 745)),
    ("prev.png", ["spa_background.png"], (83, 745)),
]


def load_rgba(path):
    with open(path, "rb") as f:
        return decode(f.read())


def rim_luminance(path):
    """Median luminance of the button's outermost solid pixels."""
    w, h, px = load_rgba(path)
    alpha = [px[4 * i + 3] for i in range(w * h)]
    lums = []
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            i = y * w + x
            if alpha[i] >= 200 and min(alpha[i - 1], alpha[i + 1], alpha[i - w], alpha[i + w]) < 60:
                lums.append(luminance(*px[4 * i:4 * i + 3]))
    lums.sort()
    return lums[len(lums) // 2] if lums else None


def water_luminance(path, centre, inner, outer):
    """Median luminance of the backdrop in the ring between inner and outer around centre."""
    w, h, px = load_rgba(path)
    cx, cy = centre
    lums = []
    for y in range(max(0, cy - outer), min(h, cy + outer)):
        for x in range(max(0, cx - outer), min(w, cx + outer)):
            if inner <= ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 <= outer:
                lums.append(luminance(*px[4 * (y * w + x):4 * (y * w + x) + 3]))
    lums.sort()
    return lums[len(lums) // 2] if lums else None


def check_buttons(folder, errors):
    for name, backdrops, centre in BUTTONS_ON_WATER:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            errors.append(f"{name}: missing")
            continue
        rim = rim_luminance(path)
        w, h, _ = load_rgba(path)
        for back in backdrops:
            bpath = os.path.join(folder, back)
            if not os.path.exists(bpath):
                errors.append(f"{back}: missing")
                continue
            water = water_luminance(bpath, centre, max(w, h) // 2 + 4, max(w, h) // 2 + 24)
            ratio = contrast(rim, water)
            print(f"{name:12s} on {back:24s} rim against the water {ratio:5.2f}:1")
            if ratio < MIN_CONTRAST:
                errors.append(f"{name}: its rim shows {ratio:.2f}:1 against the water of {back}, "
                              f"less than {MIN_CONTRAST}:1")


def pattern(icon):
    """The bubble's square in grey, PATTERN x PATTERN cells, mean removed, unit length."""
    x0, y0, side = icon.cx - icon.r, icon.cy - icon.r, 2 * icon.r
    cells = []
    for ty in range(PATTERN):
        for tx in range(PATTERN):
            xa, xb = int(x0 + side * tx / PATTERN), int(x0 + side * (tx + 1) / PATTERN)
            ya, yb = int(y0 + side * ty / PATTERN), int(y0 + side * (ty + 1) / PATTERN)
            vals = [luminance(*icon.rgb[y * icon.w + x]) for y in range(ya, max(yb, ya + 1))
                    for x in range(xa, max(xb, xa + 1))]
            cells.append(sum(vals) / len(vals))
    mean = sum(cells) / len(cells)
    cells = [c - mean for c in cells]
    norm = sum(c * c for c in cells) ** 0.5 or 1.0
    return [c / norm for c in cells]


def pattern_distance(a, b):
    return 1 - sum(x * y for x, y in zip(a, b))


def shape_distance(a, b):
    union = sum(x or y for x, y in zip(a, b))
    both = sum(x and y for x, y in zip(a, b))
    return 1 - both / union if union else 0.0


def main():
    folder = sys.argv[1]
    errors = []
    names = sorted(n for n in os.listdir(folder) if re.fullmatch(ITEM_ICONS, n))
    bar_names = [n for bar in BARS.values() for n in bar]
    if not names:
        errors.append("no item icons found")
    thumbs = {}
    shares = []
    for n in names + bar_names:
        path = os.path.join(folder, n)
        if not os.path.exists(path):
            errors.append(f"{n}: missing")
            continue
        icon = Icon(path, n)
        share, boundary = icon.outline()
        sil = icon.silhouette()
        extent = icon.extent(sil)
        area = sum(sil) / max(1, sum(icon.inside))
        shares.append((share, n))
        print(f"{n:32s} outline at {MIN_CONTRAST}:1 {share * 100:5.1f}% of {boundary:4d} px, "
              f"extent {extent * 100:5.1f}%, area {area * 100:5.1f}% of the bubble")
        if share < MIN_OUTLINE_SHARE:
            errors.append(f"{n}: only {share * 100:.1f}% of its edge reaches {MIN_CONTRAST}:1 against its bubble")
        if extent < MIN_EXTENT:
            errors.append(f"{n}: covers {extent * 100:.1f}% of its bubble's width, less than {MIN_EXTENT * 100:.0f}%")
        if area < MIN_AREA:
            errors.append(f"{n}: fills {area * 100:.1f}% of its bubble, less than {MIN_AREA * 100:.0f}%")
        if n in bar_names:
            thumbs[n] = (icon.thumb(sil), pattern(icon))
    for bar, members in BARS.items():
        present = [n for n in members if n in thumbs]
        closest, nearest = None, None
        for i, a in enumerate(present):
            for b in present[i + 1:]:
                d = shape_distance(thumbs[a][0], thumbs[b][0])
                q = pattern_distance(thumbs[a][1], thumbs[b][1])
                print(f"{a:20s} {b:20s} shape distance {d:.2f}, pattern distance {q:.2f}")
                if closest is None or d < closest[0]:
                    closest = (d, a, b)
                if nearest is None or q < nearest[0]:
                    nearest = (q, a, b)
                if d < MIN_SHAPE_DISTANCE:
                    errors.append(f"{a} and {b}: shape distance {d:.2f} at {THUMB} x {THUMB}, "
                                  f"less than {MIN_SHAPE_DISTANCE}")
                if q < MIN_PATTERN_DISTANCE:
                    errors.append(f"{a} and {b}: pattern distance {q:.2f} at {PATTERN} x {PATTERN}, "
                                  f"less than {MIN_PATTERN_DISTANCE}")
        if closest:
            print(f"{bar}: closest shapes {closest[1]} and {closest[2]} ({closest[0]:.2f}), "
                  f"closest patterns {nearest[1]} and {nearest[2]} ({nearest[0]:.2f})")
    check_buttons(folder, errors)
    if shares:
        print(f"weakest outline: {min(shares)[1]} ({min(shares)[0] * 100:.1f}%)")
    for e in errors:
        print("FAIL", e)
    print(f"{len(names) + len(bar_names)} icons checked, {len(errors)} problems")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
