# SPDX-License-Identifier: MIT
"""Seaweed (grass_1..8) and the fish school (fish_1..5).

Seaweed pictures have their root at the bottom centre of the picture (the
activity selection screen anchors most of them there or a little above) and
stay slim, since they stand in front of the activity pictures.  Fish 1, 3 and
4 swim right to left and face left; fish 2 and 5 swim left to right and face
right."""
import math
import random
import sys

import shown
from drawkit import Sheet, circle, ellipse, rect, path, group, light, dark, mix
from palette import PAL

out = sys.argv[1]


def blade(d, rnd, x, base, h, w, color, bend):
    """One seaweed frond from (x, base) upwards."""
    n = 8
    left, right = [], []
    for i in range(n + 1):
        t = i / n
        cx = x + math.sin(t * math.pi * 1.2) * bend * t + math.sin(t * 7 + x) * w * 0.15
        cy = base - h * t
        ww = w * (1 - t * 0.75) * (0.8 + 0.2 * math.sin(t * 9))
        left.append((cx - ww / 2, cy))
        right.append((cx + ww / 2, cy))
    tip = (left[-1][0] + right[-1][0]) / 2, base - h - w * 0.4
    dd = f"M{left[0][0]:.1f},{left[0][1]:.1f} "
    for (ax, ay), (bx, by) in zip(left[:-1], left[1:]):
        dd += f"Q{ax - w * 0.12:.1f},{(ay + by) / 2:.1f} {bx:.1f},{by:.1f} "
    dd += f"Q{tip[0]:.1f},{tip[1]:.1f} {right[-1][0]:.1f},{right[-1][1]:.1f} "
    for (ax, ay), (bx, by) in zip(reversed(right[1:]), reversed(right[:-1])):
        dd += f"Q{ax + w * 0.12:.1f},{(ay + by) / 2:.1f} {bx:.1f},{by:.1f} "
    dd += "Z"
    vein = "M" + " L".join(f"{(l[0] + r[0]) / 2:.1f},{l[1]:.1f}" for l, r in zip(left[:-1], right[:-1]))
    return group([
        path(dd, fill=d.lin([light(color, 0.35), color, dark(color, 0.12)], 0, 0, 1, 0), stroke=dark(color, 0.3),
             stroke_width=2.5, stroke_linejoin="round"),
        path(vein, fill="none", stroke=light(color, 0.45), stroke_width=2, stroke_linecap="round", opacity=0.7),
    ])


def seaweed(name, w, h, blades, colors, seed, bubbles_=True):
    rnd = random.Random(seed)
    d = Sheet(w, h, shown.stretch(name))
    parts = []
    for i, (fx, fh, fw, bend) in enumerate(blades):
        parts.append(blade(d, rnd, w * fx, h - 4, (h - 14) * fh, fw, colors[i % len(colors)], bend))
    d.add(group(parts))
    # a little pebble mound hides the roots
    d.add(ellipse(w / 2, h - 6, w * 0.36, 8, fill=d.lin(["#f9e3b4", PAL["sand_dark"]]), stroke=dark(PAL["sand_dark"], 0.2),
                  stroke_width=2))
    if bubbles_:
        d.add(circle(w * 0.7, h * 0.25, 4, fill="#ffffff", opacity=0.7), circle(w * 0.78, h * 0.16, 2.5, fill="#ffffff", opacity=0.6))
    d.save(out, name)


G, G2, T, L, P = PAL["leaf"], "#5fd39a", "#2fb7a9", PAL["lavender"], PAL["pink"]
seaweed("grass_1", 110, 160, [(0.35, 0.85, 24, -12), (0.6, 1.0, 26, 14), (0.5, 0.6, 18, 6)], [G, G2, T], 1)
seaweed("grass_2", 80, 170, [(0.4, 1.0, 22, 10), (0.62, 0.7, 18, -8)], [T, G], 2)
seaweed("grass_3", 90, 150, [(0.45, 1.0, 26, -10), (0.62, 0.72, 18, 12)], [L, mix(L, P, 0.4)], 3)
seaweed("grass_4", 80, 220, [(0.42, 1.0, 24, 14), (0.6, 0.75, 20, -10)], [G, T], 4)
seaweed("grass_5", 90, 150, [(0.4, 0.95, 22, -14), (0.62, 0.8, 20, 10)], [G2, G], 5)
seaweed("grass_6", 90, 160, [(0.35, 0.8, 20, -8), (0.55, 1.0, 24, 12), (0.7, 0.6, 16, 6)], [P, mix(P, PAL["coral"], 0.4)], 6)
seaweed("grass_7", 80, 170, [(0.45, 1.0, 22, 12), (0.6, 0.68, 18, -10)], [T, G2], 7)


def grass8():
    # a coral cluster with sea grass: the bush in the bottom-right corner
    w, h = 200, 150
    d = Sheet(w, h, shown.stretch("grass_8"))
    d.add(blade(d, None, 40, h - 20, 110, 22, G, -10), blade(d, None, 165, h - 20, 100, 20, T, 12))
    # round brain coral and a rock
    d.add(ellipse(118, h - 44, 62, 44, fill=d.rad([light(PAL["coral"], 0.45), PAL["coral"]], cy=0.3),
                  stroke=dark(PAL["coral"], 0.3), stroke_width=3))
    for k in range(5):
        y = h - 74 + k * 13
        d.add(path(f"M{78 + k * 3},{y} Q{98},{y - 8} {118},{y} T{158 - k * 3},{y}", fill="none",
                   stroke=dark(PAL["coral"], 0.2), stroke_width=2.5, opacity=0.6, stroke_linecap="round"))
    d.add(ellipse(62, h - 26, 44, 26, fill=d.lin(["#b6d3df", "#86aabd"]), stroke="#5d8296", stroke_width=3),
          ellipse(52, h - 36, 14, 6, fill="#ffffff", opacity=0.35),
          ellipse(100, h - 8, 92, 9, fill=PAL["sand_dark"], opacity=0.8))
    d.save(out, "grass_8")


grass8()


# ------------------------------------------------------------------ fish
def fish(name, w, h, body, fin, stripe, facing, kind):
    """A round, friendly fish drawn facing left, mirrored to face right."""
    d = Sheet(w, h, shown.stretch(name))
    cx, cy = w * 0.45, h * 0.5
    rx, ry = w * 0.32, h * 0.34
    if kind == "puffer":
        rx, ry = w * 0.33, h * 0.4
    parts = []
    # tail
    tx = cx + rx * 0.85
    parts.append(path(f"M{tx:.1f},{cy:.1f} Q{tx + w * 0.16:.1f},{cy - ry * 1.3:.1f} {w - 6:.1f},{cy - ry * 1.05:.1f} "
                      f"Q{w - w * 0.1:.1f},{cy:.1f} {w - 6:.1f},{cy + ry * 1.05:.1f} Q{tx + w * 0.16:.1f},{cy + ry * 1.3:.1f} {tx:.1f},{cy:.1f} Z",
                      fill=d.lin([light(fin, 0.3), fin], 0, 0, 1, 0), stroke=dark(fin, 0.3), stroke_width=3, stroke_linejoin="round"))
    # dorsal and belly fins
    parts.append(path(f"M{cx - rx * 0.3:.1f},{cy - ry * 0.9:.1f} Q{cx + rx * 0.1:.1f},{cy - ry * 1.7:.1f} {cx + rx * 0.7:.1f},{cy - ry * 0.75:.1f} Z",
                      fill=fin, stroke=dark(fin, 0.3), stroke_width=3, stroke_linejoin="round"))
    parts.append(path(f"M{cx:.1f},{cy + ry * 0.9:.1f} Q{cx + rx * 0.3:.1f},{cy + ry * 1.5:.1f} {cx + rx * 0.6:.1f},{cy + ry * 0.8:.1f} Z",
                      fill=fin, stroke=dark(fin, 0.3), stroke_width=3, stroke_linejoin="round"))
    # body
    parts.append(ellipse(cx, cy, rx, ry, fill=d.lin([light(body, 0.35), body, dark(body, 0.08)]),
                         stroke=dark(body, 0.3), stroke_width=3))
    clip = d.clip(ellipse(cx, cy, rx, ry))
    if kind == "stripes":
        parts.append(group([path(f"M{cx + k * rx * 0.45:.1f},{cy - ry * 1.1:.1f} Q{cx + k * rx * 0.45 + rx * 0.18:.1f},{cy:.1f} "
                                 f"{cx + k * rx * 0.45:.1f},{cy + ry * 1.1:.1f}", fill="none", stroke=stripe,
                                 stroke_width=rx * 0.16, opacity=0.95) for k in (-0.4, 0.5, 1.3)], clip_path=clip))
    elif kind == "dots" or kind == "puffer":
        rnd = random.Random(name)
        parts.append(group([circle(cx + rnd.uniform(-0.3, 0.8) * rx, cy + rnd.uniform(-0.7, 0.6) * ry, rnd.uniform(3, 6),
                                   fill=stripe, opacity=0.85) for _ in range(9)], clip_path=clip))
    elif kind == "band":
        parts.append(group([ellipse(cx + rx * 0.2, cy + ry * 0.55, rx * 1.1, ry * 0.45, fill=stripe, opacity=0.9)], clip_path=clip))
    # belly shine, side fin, eye, smile, cheek
    parts.append(ellipse(cx - rx * 0.2, cy - ry * 0.45, rx * 0.45, ry * 0.18, fill="#ffffff", opacity=0.35))
    parts.append(path(f"M{cx + rx * 0.05:.1f},{cy + ry * 0.05:.1f} Q{cx + rx * 0.45:.1f},{cy - ry * 0.15:.1f} {cx + rx * 0.5:.1f},{cy + ry * 0.3:.1f} "
                      f"Q{cx + rx * 0.3:.1f},{cy + ry * 0.4:.1f} {cx + rx * 0.05:.1f},{cy + ry * 0.05:.1f} Z",
                      fill=light(fin, 0.2), stroke=dark(fin, 0.3), stroke_width=2.5))
    ex, ey = cx - rx * 0.52, cy - ry * 0.2
    er = max(6.0, ry * 0.26)
    parts.append(circle(ex, ey, er, fill="#ffffff", stroke=dark(body, 0.35), stroke_width=2))
    parts.append(circle(ex - er * 0.2, ey + er * 0.05, er * 0.62, fill=PAL["ink"]))
    parts.append(circle(ex - er * 0.4, ey - er * 0.25, er * 0.24, fill="#ffffff"))
    parts.append(path(f"M{cx - rx * 0.92:.1f},{cy + ry * 0.22:.1f} Q{cx - rx * 0.78:.1f},{cy + ry * 0.42:.1f} {cx - rx * 0.62:.1f},{cy + ry * 0.28:.1f}",
                      fill="none", stroke=dark(body, 0.45), stroke_width=2.5, stroke_linecap="round"))
    parts.append(ellipse(cx - rx * 0.32, cy + ry * 0.25, er * 0.6, er * 0.35, fill=PAL["rose"], opacity=0.45))
    if kind == "puffer":
        for k in range(9):
            a = math.radians(100 + k * 20)
            x0, y0 = cx + math.cos(a) * rx * 0.98, cy - math.sin(a) * ry * 0.98
            parts.append(path(f"M{x0:.1f},{y0:.1f} L{cx + math.cos(a) * rx * 1.12:.1f},{cy - math.sin(a) * ry * 1.12:.1f}",
                              stroke=dark(body, 0.3), stroke_width=3, stroke_linecap="round"))
    g = group(parts, transform=f"translate({w},0) scale(-1,1)" if facing == "right" else None)
    d.add(g)
    d.save(out, name)


fish("fish_1", 150, 100, PAL["sun"], PAL["coral"], "#ffffff", "left", "stripes")
fish("fish_2", 130, 90, PAL["coral"], "#ff9a5c", "#ffffff", "right", "stripes")
fish("fish_3", 140, 110, PAL["lavender"], PAL["pink"], "#f4ecff", "left", "dots")
fish("fish_4", 130, 120, "#8fe0c8", PAL["turquoise"], "#ffffff", "left", "puffer")
fish("fish_5", 110, 76, PAL["turquoise"], PAL["aqua"], PAL["sun"], "right", "band")
