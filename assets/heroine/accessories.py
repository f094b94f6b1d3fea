# SPDX-License-Identifier: MIT
"""Crowns (9), necklaces (13) and earrings (15), in head units of a face.Head."""
import math

import palette as P
from body import star, flower
from face import darker, lighter, heart, LOBE
from drawkit import Path

CROWN_V = 1.12      # the crown's band rests here, on her hair


def _gem(doc, x, y, r, colour):
    doc.ellipse(x, y, r * 0.8, r, fill=colour, stroke=darker(colour, 0.3), sw=r * 0.15)
    doc.ellipse(x - r * 0.25, y + r * 0.3, r * 0.25, r * 0.3, fill="#FFFFFF", opacity=0.7)


def _pearl(doc, x, y, r):
    f = doc.rad([(0, "#FFFFFF"), (0.7, P.PEARL), (1, P.PEARL_SHADE)], x - r * 0.3, y + r * 0.3, r * 1.2)
    doc.circle(x, y, r, fill=f, stroke=P.PEARL_SHADE, sw=r * 0.15)


def _shell(doc, x, y, r, colour, rot=0.0):
    # a scallop shell, hinge at the bottom
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def T(px, py):
        return (x + c * px - s * py, y + s * px + c * py)
    pts = [T(0, -r * 0.85)]
    for i in range(7):
        a = math.pi * (0.1 + 0.8 * i / 6)
        pts.append(T(-r * math.cos(a), -r * 0.35 + r * math.sin(a)))
    p = Path().smooth([T(0, -r * 0.85), T(-r, 0), T(-r * 0.7, r * 0.75), T(0, r * 0.95), T(r * 0.7, r * 0.75), T(r, 0)])
    doc.path(p, fill=colour, stroke=darker(colour, 0.25), sw=r * 0.1)
    for i in range(5):
        a = math.pi * (0.2 + 0.6 * i / 4)
        q = Path().M(*T(0, -r * 0.8)).L(*T(-r * 0.85 * math.cos(a), -r * 0.1 + r * 0.95 * math.sin(a)))
        doc.path(q, stroke=darker(colour, 0.2), sw=r * 0.07, opacity=0.7)
    doc.path(Path().M(*T(-r * 0.3, -r * 0.95)).L(*T(r * 0.3, -r * 0.95)).L(*T(0, -r * 0.7)).Z(), fill=darker(colour, 0.1))


def _starfish(doc, x, y, r, colour, rot=0.0):
    pts = []
    for i in range(10):
        a = math.pi / 2 + math.radians(rot) + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    doc.path(Path().smooth(pts, tension=0.45), fill=colour, stroke=darker(colour, 0.25), sw=r * 0.1)
    for i in range(5):
        a = math.pi / 2 + math.radians(rot) + i * 2 * math.pi / 5
        for k in (0.35, 0.6):
            doc.circle(x + r * k * math.cos(a), y + r * k * math.sin(a), r * 0.07, fill=lighter(colour, 0.5))


# ---------------------------------------------------------------------------
# crowns

def draw_crown(doc, h, n):
    R = h.R
    cu = 0.0
    base_v = CROWN_V
    X = lambda u, v: h.hp(u, v)

    def band(col, w=0.62, thick=0.14):
        p = Path(X).smooth([(-w, base_v), (0, base_v - 0.05), (w, base_v), (w, base_v + thick), (0, base_v + thick - 0.05), (-w, base_v + thick)])
        doc.path(p, fill=col, stroke=darker(col, 0.3), sw=R * 0.025)

    if n == 1:      # gold tiara with pearls
        p = Path(X).smooth([(-0.62, base_v), (-0.5, base_v + 0.28), (-0.28, base_v + 0.3), (0.0, base_v + 0.6),
                            (0.28, base_v + 0.3), (0.5, base_v + 0.28), (0.62, base_v), (0, base_v + 0.1)])
        doc.path(p, fill=P.GOLD, stroke=P.GOLD_SHADE, sw=R * 0.03)
        for (u, v, r) in [(0, 0.62, 0.08), (-0.5, 0.33, 0.06), (0.5, 0.33, 0.06), (-0.25, 0.3, 0.05), (0.25, 0.3, 0.05)]:
            _pearl(doc, *X(u, base_v + v), R * r)
        _gem(doc, *X(0, base_v + 0.25), R * 0.08, "#FF6F9E")
    elif n == 2:    # pink shell crown
        band("#FFB7D0")
        _shell(doc, *X(0, base_v + 0.38), R * 0.32, "#FF9EC4")
        _shell(doc, *X(-0.42, base_v + 0.25), R * 0.2, "#FFC7DD", rot=20)
        _shell(doc, *X(0.42, base_v + 0.25), R * 0.2, "#FFC7DD", rot=-20)
        for u in (-0.6, -0.22, 0.22, 0.6):
            _pearl(doc, *X(u, base_v + 0.07), R * 0.045)
    elif n == 3:    # starfish band
        band("#7FDDF0")
        _starfish(doc, *X(0.05, base_v + 0.3), R * 0.34, "#FF9A4A", rot=8)
        _starfish(doc, *X(-0.45, base_v + 0.2), R * 0.18, "#FFD35C", rot=-10)
        _starfish(doc, *X(0.5, base_v + 0.2), R * 0.16, "#FF7F8A", rot=15)
    elif n == 4:    # coral branches
        col = "#FF6F61"
        for (u, lean, ht) in [(-0.45, -0.3, 0.45), (-0.15, -0.1, 0.6), (0.15, 0.1, 0.62), (0.45, 0.3, 0.45)]:
            q = Path(X).M(u, base_v + 0.05).Q(u + lean * 0.3, base_v + ht * 0.6, u + lean, base_v + ht)
            doc.path(q, stroke=col, sw=R * 0.1)
            q2 = Path(X).M(u + lean * 0.3, base_v + ht * 0.45).Q(u + lean * 0.3 - 0.15 * (1 if lean >= 0 else -1), base_v + ht * 0.6, u - 0.12 * (1 if lean >= 0 else -1), base_v + ht * 0.75)
            doc.path(q2, stroke=col, sw=R * 0.07)
            doc.circle(*X(u + lean, base_v + ht), R * 0.06, fill=lighter(col, 0.3))
        band("#FF9E8A")
    elif n == 5:    # pearl circlet
        for i in range(11):
            t = i / 10.0
            u = -0.62 + 1.24 * t
            v = base_v + 0.06 + 0.12 * math.sin(math.pi * t)
            _pearl(doc, *X(u, v), R * 0.07)
        _pearl(doc, *X(0, base_v + 0.36), R * 0.15)
    elif n == 6:    # silver tiara with a blue gem
        p = Path(X).smooth([(-0.62, base_v), (-0.45, base_v + 0.22), (-0.2, base_v + 0.3), (0.0, base_v + 0.52),
                            (0.2, base_v + 0.3), (0.45, base_v + 0.22), (0.62, base_v), (0, base_v + 0.08)])
        doc.path(p, fill=P.SILVER, stroke=P.SILVER_SHADE, sw=R * 0.03)
        for s in (-1, 1):
            q = Path(X).M(0.1 * s, base_v + 0.12).Q(0.35 * s, base_v + 0.35, 0.5 * s, base_v + 0.12)
            doc.path(q, stroke=P.SILVER_SHADE, sw=R * 0.03)
        _gem(doc, *X(0, base_v + 0.28), R * 0.13, "#3C9BFF")
    elif n == 7:    # sea-flower crown
        q = Path(X).M(-0.65, base_v + 0.05).Q(0, base_v + 0.2, 0.65, base_v + 0.05)
        doc.path(q, stroke="#5CCB8F", sw=R * 0.08)
        for (u, col, r) in [(-0.55, "#FF9EC4", 0.15), (-0.28, "#FFD35C", 0.17), (0.0, "#FF7F8A", 0.2), (0.28, "#B89CFF", 0.17), (0.55, "#7FDDF0", 0.15)]:
            flower(doc, *X(u, base_v + 0.15 + (0.05 if u == 0 else 0)), R * r, col, "#FFF3B0")
    elif n == 8:    # tall queen crown
        pts = [(-0.6, base_v), (-0.66, base_v + 0.55), (-0.38, base_v + 0.32), (-0.2, base_v + 0.7), (0.0, base_v + 0.38),
               (0.2, base_v + 0.7), (0.38, base_v + 0.32), (0.66, base_v + 0.55), (0.6, base_v)]
        f = doc.lin([(0, "#FFE98A"), (1, P.GOLD_SHADE)], *X(0, base_v + 0.7), *X(0, base_v))
        doc.path(Path(X).poly(pts), fill=f, stroke=P.GOLD_SHADE, sw=R * 0.035)
        for (u, v) in [(-0.66, 0.58), (-0.2, 0.73), (0.2, 0.73), (0.66, 0.58)]:
            _pearl(doc, *X(u, base_v + v), R * 0.06)
        for (u, col) in [(-0.35, "#2FC6C8"), (0.0, "#FF5A7A"), (0.35, "#2FC6C8")]:
            _gem(doc, *X(u, base_v + 0.15), R * 0.07, col)
    else:           # 9: a small shell hair clip on a pearl band (her everyday crown)
        for i in range(9):
            t = i / 8.0
            _pearl(doc, *X(-0.55 + 1.1 * t, base_v + 0.02 + 0.1 * math.sin(math.pi * t)), R * 0.05)
        _shell(doc, *X(0.3, base_v + 0.22), R * 0.2, "#7FDDF0", rot=-15)


# ---------------------------------------------------------------------------
# necklaces: hang from the base of her neck (v about -1.5) on to her chest

def _chain(u0, v0, depth, n):
    pts = []
    for i in range(n):
        t = i / (n - 1.0)
        u = u0 * (2 * t - 1)
        v = v0 - depth * (1 - (2 * t - 1) ** 2)
        pts.append((u, v))
    return pts


def draw_necklace(doc, h, n):
    R = h.R
    X = h.op
    if n == 1:      # pearl string
        for (u, v) in _chain(0.5, -1.55, 0.42, 13):
            _pearl(doc, *X(u, v), R * 0.07)
        return
    if n == 8:      # double pearl string
        for (u, v) in _chain(0.45, -1.52, 0.3, 12):
            _pearl(doc, *X(u, v), R * 0.06)
        for (u, v) in _chain(0.55, -1.58, 0.55, 15):
            _pearl(doc, *X(u, v), R * 0.06)
        return
    if n == 5:      # coral beads
        for i, (u, v) in enumerate(_chain(0.5, -1.55, 0.42, 11)):
            doc.circle(*X(u, v), R * 0.075, fill="#FF6F61" if i % 2 else "#FFB19E", stroke="#D94A4F", sw=R * 0.015)
        return
    if n == 11:     # bubble beads
        for i, (u, v) in enumerate(_chain(0.5, -1.55, 0.42, 11)):
            r = R * (0.06 + 0.03 * (i % 3 == 1))
            doc.circle(*X(u, v), r, fill="#BFEFFF", stroke="#5BB8E0", sw=R * 0.015, fo=0.8)
            doc.circle(*X(u - 0.02, v + 0.02), r * 0.3, fill="#FFFFFF")
        return
    if n == 7:      # seaweed choker with leaves
        q = Path(X).smooth(_chain(0.38, -1.3, 0.12, 7), closed=False)
        doc.path(q, stroke="#3FA86E", sw=R * 0.09)
        for (u, v) in _chain(0.38, -1.3, 0.12, 7)[1:-1]:
            doc.ellipse(*X(u, v - 0.08), R * 0.06, R * 0.12, fill="#5CCB8F", stroke="#2E9466", sw=R * 0.015)
        return
    if n == 10:     # flower chain
        for i, (u, v) in enumerate(_chain(0.5, -1.55, 0.42, 7)):
            flower(doc, *X(u, v), R * 0.11, ["#FF9EC4", "#FFD35C", "#B89CFF"][i % 3], "#FFFFFF")
        return
    # a chain with a pendant
    chain_col = P.GOLD if n in (2, 4, 9, 12) else P.SILVER
    pts = _chain(0.48, -1.55, 0.42, 9)
    doc.path(Path(X).smooth(pts, closed=False), stroke=darker(chain_col, 0.2), sw=R * 0.035)
    px, py = X(0, -1.97 - 0.02)
    if n == 2:
        _shell(doc, px, py - R * 0.12, R * 0.2, "#FF9EC4", rot=180)
    elif n == 3:
        _starfish(doc, px, py - R * 0.13, R * 0.2, "#FF9A4A")
    elif n == 4:
        heart(doc, px, py - R * 0.05, R * 0.16, "#FFCE4F", stroke=P.GOLD_SHADE)
        heart(doc, px, py - R * 0.04, R * 0.08, "#FF6F9E")
    elif n == 6:
        _gem(doc, px, py - R * 0.14, R * 0.15, "#3C9BFF")
    elif n == 9:
        r = R * 0.17
        cy = py - R * 0.16
        p = Path().M(px, cy + r).C(px - r * 1.35, cy + r * 0.9, px - r * 1.35, cy - r * 0.9, px, cy - r)
        p.C(px - r * 0.55, cy - r * 0.5, px - r * 0.55, cy + r * 0.5, px, cy + r).Z()
        doc.path(p, fill="#FFE98A", stroke=P.GOLD_SHADE, sw=R * 0.03)
        star(doc, px + R * 0.05, cy, R * 0.06, "#FFFFFF", points=4, inner=0.35)
    elif n == 12:
        _pearl(doc, px, py - R * 0.1, R * 0.11)
        _pearl(doc, px - R * 0.15, py + R * 0.02, R * 0.05)
        _pearl(doc, px + R * 0.15, py + R * 0.02, R * 0.05)
    else:           # 13: a thin chain with one small pearl
        _pearl(doc, px, py - R * 0.06, R * 0.07)


# ---------------------------------------------------------------------------
# earrings: a pair, one at each lobe

EARRING_COLOURS = ["#FFFFFF", "#FF9A4A", "#FF9EC4", "#FF5A7A", P.GOLD, "#FFE27A", "#3C9BFF", "#40CDD0",
                   "#BFEFFF", "#FF6F61", "#FFE98A", "#FFB7D0", "#FFFFFF", "#A65BD0", "#FFFFFF"]


def lobes(h):
    return [h.op(-LOBE[0], LOBE[1]), h.op(LOBE[0], LOBE[1])]


def draw_earrings(doc, h, n):
    R = h.R
    col = EARRING_COLOURS[n - 1]
    for (x, y) in lobes(h):
        if n == 15:       # small pearl studs
            _pearl(doc, x, y, R * 0.055)
            continue
        hang = y - R * 0.16
        if n in (1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13):
            doc.path(Path().M(x, y).L(x, hang + R * 0.06), stroke=P.GOLD_SHADE, sw=R * 0.025)
            doc.circle(x, y, R * 0.03, fill=P.GOLD)
        if n == 1:
            doc.ellipse(x, hang - R * 0.02, R * 0.07, R * 0.09, fill=P.PEARL, stroke=P.PEARL_SHADE, sw=R * 0.015)
            doc.circle(x - R * 0.02, hang + R * 0.01, R * 0.025, fill="#FFFFFF")
        elif n == 2:
            _starfish(doc, x, hang - R * 0.05, R * 0.13, col)
        elif n == 3:
            _shell(doc, x, hang - R * 0.06, R * 0.12, col, rot=180)
        elif n == 4:
            heart(doc, x, hang - R * 0.02, R * 0.09, col, stroke=darker(col, 0.3))
        elif n == 5:
            doc.circle(x, y - R * 0.13, R * 0.13, fill="none", stroke=P.GOLD, sw=R * 0.04)
        elif n == 6:
            star(doc, x, hang - R * 0.04, R * 0.12, col)
        elif n == 7:
            p = Path().M(x, hang + R * 0.05).L(x + R * 0.07, hang - R * 0.05).L(x, hang - R * 0.2).L(x - R * 0.07, hang - R * 0.05).Z()
            doc.path(p, fill=col, stroke=darker(col, 0.3), sw=R * 0.015)
        elif n == 8:      # little fish
            doc.ellipse(x, hang - R * 0.04, R * 0.09, R * 0.06, fill=col, stroke=darker(col, 0.3), sw=R * 0.015)
            doc.path(Path().M(x + R * 0.07, hang - R * 0.04).L(x + R * 0.15, hang + R * 0.01).L(x + R * 0.15, hang - R * 0.09).Z(), fill=col, stroke=darker(col, 0.3), sw=R * 0.015)
            doc.circle(x - R * 0.04, hang - R * 0.03, R * 0.015, fill=P.LINE_DARK)
        elif n == 9:      # three bubbles
            for (dx, dy, r) in [(0, -0.05, 0.05), (0.03, -0.14, 0.04), (-0.02, -0.22, 0.035)]:
                doc.circle(x + R * dx, y + R * dy, R * r, fill=col, stroke="#5BB8E0", sw=R * 0.012)
        elif n == 10:     # coral branch
            q = Path().M(x, hang + R * 0.05).L(x, hang - R * 0.15)
            doc.path(q, stroke=col, sw=R * 0.04)
            for s in (-1, 1):
                doc.path(Path().M(x, hang - R * 0.02).L(x + s * R * 0.07, hang - R * 0.1), stroke=col, sw=R * 0.03)
        elif n == 11:     # moon
            r = R * 0.1
            cy = hang - R * 0.05
            p = Path().M(x, cy + r).C(x - r * 1.35, cy + r * 0.9, x - r * 1.35, cy - r * 0.9, x, cy - r)
            p.C(x - r * 0.55, cy - r * 0.5, x - r * 0.55, cy + r * 0.5, x, cy + r).Z()
            doc.path(p, fill=col, stroke=P.GOLD_SHADE, sw=R * 0.015)
        elif n == 12:
            flower(doc, x, hang - R * 0.03, R * 0.09, col, "#FFE27A")
        elif n == 13:     # long pearl drop
            for k in range(3):
                _pearl(doc, x, hang - R * (0.02 + 0.1 * k), R * (0.035 + 0.01 * k))
        elif n == 14:     # purple gem stud
            _gem(doc, x, y, R * 0.07, col)
