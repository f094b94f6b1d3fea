# SPDX-License-Identifier: MIT
"""Her whole body for dress-up and the title: torso, arms, and the worn items (dress, tail,
crown, necklace, earrings), all in head units of a face.Head (u across, v up, R = half face width).
"""
import math

import palette as P
from face import darker, lighter, heart, LOBE
from drawkit import Path

# torso outline, right half from the neck down (head units)
TORSO_R = [(0.28, -1.3), (0.75, -1.45), (1.12, -1.62), (1.1, -2.2), (0.9, -2.7), (0.72, -3.3),
           (0.68, -3.75), (0.82, -4.25), (0.94, -4.7), (0.9, -5.05)]
HIP_V = -4.55      # the tail's top edge


def mirror_closed(right):
    return right + [(-u, v) for (u, v) in reversed(right)]


def torso_path(h):
    return Path(h.op).smooth(mirror_closed(TORSO_R))


def draw_torso(doc, h):
    a = h.op(0, -1.5)
    fill = doc.lin([(0, P.SKIN_DEEP), (0.12, P.SKIN), (1, P.SKIN_SHADE)], a[0], a[1], a[0], a[1] - h.R * 3.5)
    doc.path(torso_path(h), fill=fill, stroke=P.SKIN_LINE, sw=h.R * 0.03)


# ---------------------------------------------------------------------------
# arms (hand.png): both arms from the shoulders, hands by the hips

def arm_points(side):
    s = side
    outer = [(1.02 * s, -1.5), (1.32 * s, -1.88), (1.5 * s, -2.6), (1.6 * s, -3.25), (1.62 * s, -3.9), (1.52 * s, -4.45)]
    inner = [(1.28 * s, -4.45), (1.34 * s, -3.9), (1.3 * s, -3.25), (1.16 * s, -2.6), (0.98 * s, -2.2)]
    return outer, inner


def arm_path(h, side):
    outer, inner = arm_points(side)
    return Path(h.op).smooth(outer + inner)


def draw_arms(doc, h):
    R = h.R
    for side in (-1, 1):
        outer, inner = arm_points(side)
        a = h.op(1.3 * side, -2)
        fill = doc.lin([(0, P.SKIN), (1, P.SKIN_SHADE)], a[0] - R * 0.3 * side, a[1], a[0] + R * 0.3 * side, a[1])
        doc.path(arm_path(h, side), fill=fill)
        doc.path(Path(h.op).smooth(outer[1:], closed=False), stroke=P.SKIN_LINE, sw=R * 0.03)
        doc.path(Path(h.op).smooth(inner[:-1], closed=False), stroke=P.SKIN_LINE, sw=R * 0.03)
        # hand: a soft mitten with a thumb
        x, y = h.op(1.42 * side, -4.72)
        doc.ellipse(x, y, R * 0.2, R * 0.3, rot=-12 * side, fill=P.SKIN, stroke=P.SKIN_LINE, sw=R * 0.03)
        tx, ty = h.op(1.25 * side, -4.55)
        doc.ellipse(tx, ty, R * 0.07, R * 0.14, rot=30 * side, fill=P.SKIN, stroke=P.SKIN_LINE, sw=R * 0.025)
        for k in range(2):
            q = Path(h.op).M((1.36 + 0.08 * k) * side, -4.88).L((1.37 + 0.08 * k) * side, -4.98)
            doc.path(q, stroke=P.SKIN_LINE, sw=R * 0.02, opacity=0.6)


# ---------------------------------------------------------------------------
# dresses

DRESSES = [
    # main, second, neckline, sleeves, pattern, peplum
    dict(main="#B89CFF", second="#7FDDF0", neck="sweetheart", sleeves="puff", pattern="pearls", peplum=False),
    dict(main="#40CDD0", second="#FFF8F0", neck="scoop", sleeves="cap", pattern="trim", peplum=False),
    dict(main="#FF7F8A", second="#FFFFFF", neck="square", sleeves="straps", pattern="dots", peplum=True),
    dict(main="#FFD35C", second="#FF9A4A", neck="round", sleeves="puff", pattern="stripes", peplum=False),
    dict(main="#5CCB8F", second="#C8F5DC", neck="halter", sleeves="none", pattern="waves", peplum=False),
    dict(main="#3C6FD8", second="#FFCE4F", neck="scoop", sleeves="cap", pattern="stars", peplum=True),
    dict(main="#FF8EC4", second="#FFFFFF", neck="sweetheart", sleeves="straps", pattern="flowers", peplum=False),
    dict(main="#6FE0D0", second="#2FA6A8", neck="square", sleeves="puff", pattern="scales", peplum=False),
    dict(main="#FFF6F2", second="#FF8EC4", neck="sweetheart", sleeves="cap", pattern="sparkles", peplum=True),
    dict(main="#8D5BDB", second="#E4EAF2", neck="scoop", sleeves="puff", pattern="stars", peplum=True),
]

NECKS = {
    "scoop": [(-0.72, -1.6), (-0.4, -1.95), (0.0, -2.05), (0.4, -1.95), (0.72, -1.6)],
    "round": [(-0.45, -1.5), (-0.25, -1.68), (0.0, -1.72), (0.25, -1.68), (0.45, -1.5)],
    "square": [(-0.62, -1.62), (-0.6, -2.0), (0.0, -2.02), (0.6, -2.0), (0.62, -1.62)],
    "sweetheart": [(-0.82, -1.8), (-0.6, -1.95), (-0.3, -1.95), (0.0, -2.12), (0.3, -1.95), (0.6, -1.95), (0.82, -1.8)],
    "halter": [(-0.3, -1.5), (-0.55, -2.0), (0.0, -2.2), (0.55, -2.0), (0.3, -1.5)],
}


def dress_outline(st):
    """Closed outline of the dress body (head units)."""
    neck = NECKS[st["neck"]]
    right_side = [(1.14, -1.75), (1.1, -2.2), (0.93, -2.7), (0.76, -3.3), (0.72, -3.75), (0.86, -4.25), (0.99, -4.75)]
    if st["sleeves"] in ("straps", "none"):
        right_side = [(0.95, -1.95) if st["sleeves"] == "straps" else (0.95, -2.05)] + right_side[2:]
    pts = list(neck)
    pts += right_side
    pts += [(0.6, -4.9), (0.0, -4.95), (-0.6, -4.9)]
    pts += [(-u, v) for (u, v) in reversed(right_side)]
    return pts


def dress_envelope(h):
    """Everything any dress may cover (for masking hair behind her)."""
    pts = [(-0.3, -1.45), (0.3, -1.45), (1.0, -1.5), (1.45, -1.75), (1.5, -2.3), (1.2, -2.6), (0.95, -3.3),
           (1.25, -4.4), (1.3, -4.9), (-1.3, -4.9), (-1.25, -4.4), (-0.95, -3.3), (-1.2, -2.6), (-1.5, -2.3),
           (-1.45, -1.75), (-1.0, -1.5)]
    return Path(h.op).poly(pts)


def draw_dress(doc, h, n):
    st = DRESSES[n - 1]
    R = h.R
    main, second = st["main"], st["second"]
    line = darker(main, 0.3)
    # sleeves behind the bodice edge
    if st["sleeves"] == "puff":
        for s in (-1, 1):
            x, y = h.op(1.2 * s, -1.9)
            f = doc.rad([(0, lighter(main, 0.45)), (1, main)], x - 0.1 * R * s, y + 0.15 * R, R * 0.5)
            doc.ellipse(x, y, R * 0.36, R * 0.33, rot=-25 * s, fill=f, stroke=line, sw=R * 0.03)
            q = Path(h.op).M(1.0 * s, -2.1).Q(1.25 * s, -2.3, 1.45 * s, -2.05)
            doc.path(q, stroke=second, sw=R * 0.06)
    elif st["sleeves"] == "cap":
        for s in (-1, 1):
            p = Path(h.op).smooth([(0.9 * s, -1.62), (1.22 * s, -1.68), (1.46 * s, -2.1), (1.4 * s, -2.35), (1.06 * s, -2.3)])
            doc.path(p, fill=main, stroke=line, sw=R * 0.03)
            q = Path(h.op).M(1.46 * s, -2.1).Q(1.42 * s, -2.3, 1.4 * s, -2.35)
            doc.path(q, stroke=second, sw=R * 0.05)
    outline = dress_outline(st)
    c = h.op(0, -2.0)
    fill = doc.lin([(0, lighter(main, 0.3)), (0.5, main), (1, darker(main, 0.12))], c[0], c[1], c[0], c[1] - R * 3)
    body = Path(h.op).smooth(outline)
    doc.path(body, fill=fill, stroke=line, sw=R * 0.03)
    clip = doc.clip([Path(h.op).smooth(outline)])
    with doc.group(attrs=clip):
        _pattern(doc, h, st["pattern"], main, second)
    if st["sleeves"] == "straps":
        for s in (-1, 1):
            q = Path(h.op).M(0.62 * s, -1.9).Q(0.75 * s, -1.7, 0.9 * s, -1.62)
            doc.path(q, stroke=main, sw=R * 0.13)
            doc.path(q, stroke=line, sw=R * 0.02, opacity=0.6)
    if st["neck"] == "halter":
        q = Path(h.op).M(-0.3, -1.5).Q(0.0, -1.4, 0.3, -1.5)
        doc.path(q, stroke=main, sw=R * 0.12)
    # neckline trim
    doc.path(Path(h.op).smooth(NECKS[st["neck"]], closed=False), stroke=second, sw=R * 0.07)
    # sash at the waist
    sash = Path(h.op).smooth([(-0.76, -3.55), (0.0, -3.65), (0.76, -3.55), (0.74, -3.85), (0.0, -3.95), (-0.74, -3.85)])
    doc.path(sash, fill=second, stroke=darker(second, 0.25), sw=R * 0.02)
    x, y = h.op(0.35, -3.75)
    _bow_small(doc, x, y, R * 0.2, second)
    if st["peplum"]:
        pts = [(-0.9, -4.2), (0.0, -4.25), (0.9, -4.2), (1.22, -4.7), (0.85, -4.62), (0.45, -4.78), (0.0, -4.68),
               (-0.45, -4.78), (-0.85, -4.62), (-1.22, -4.7)]
        f = doc.lin([(0, main), (1, lighter(main, 0.35))], c[0], h.op(0, -4.2)[1], c[0], h.op(0, -4.8)[1])
        doc.path(Path(h.op).smooth(pts), fill=f, stroke=line, sw=R * 0.03)
        for u in (-0.5, 0.0, 0.5):
            q = Path(h.op).M(u * 0.9, -4.28).L(u * 1.2, -4.68)
            doc.path(q, stroke=line, sw=R * 0.02, opacity=0.5)


def _bow_small(doc, x, y, s, colour):
    for sgn in (-1, 1):
        p = Path().M(x, y).C(x + sgn * s * 1.3, y + s * 0.9, x + sgn * s * 1.3, y - s * 0.9, x, y).Z()
        doc.path(p, fill=colour, stroke=darker(colour, 0.3), sw=s * 0.12)
    doc.circle(x, y, s * 0.3, fill=lighter(colour, 0.3), stroke=darker(colour, 0.3), sw=s * 0.1)


def _pattern(doc, h, kind, main, second):
    R = h.R
    if kind == "pearls":
        for i in range(-3, 4):
            for j in range(6):
                u, v = i * 0.32 + (0.16 if j % 2 else 0), -2.2 - j * 0.45
                x, y = h.op(u, v)
                doc.circle(x, y, R * 0.055, fill=P.PEARL, opacity=0.9)
    elif kind == "dots":
        for i in range(-3, 4):
            for j in range(7):
                x, y = h.op(i * 0.34 + (0.17 if j % 2 else 0), -2.0 - j * 0.42)
                doc.circle(x, y, R * 0.07, fill=second, opacity=0.85)
    elif kind == "stripes":
        for j in range(8):
            v = -2.0 - j * 0.4
            q = Path(h.op).M(-1.3, v).L(1.3, v)
            doc.path(q, stroke=second, sw=R * 0.14, opacity=0.7)
    elif kind == "waves":
        for j in range(7):
            v = -2.0 - j * 0.42
            q = Path(h.op).M(-1.3, v)
            for i in range(6):
                u0 = -1.3 + i * 0.45
                q.Q(u0 + 0.11, v + 0.12, u0 + 0.22, v).Q(u0 + 0.33, v - 0.12, u0 + 0.45, v)
            doc.path(q, stroke=second, sw=R * 0.06)
    elif kind in ("stars", "sparkles"):
        for i in range(-2, 3):
            for j in range(5):
                x, y = h.op(i * 0.42 + (0.21 if j % 2 else 0), -2.2 - j * 0.55)
                star(doc, x, y, R * (0.1 if kind == "stars" else 0.07), second if kind == "stars" else "#FFCE4F")
    elif kind == "flowers":
        for (u, v) in [(-0.45, -2.4), (0.4, -2.6), (-0.1, -3.1), (0.5, -4.2), (-0.55, -4.1), (0.05, -4.5)]:
            x, y = h.op(u, v)
            flower(doc, x, y, R * 0.14, second, "#FFCE4F")
    elif kind == "scales":
        for j in range(9):
            for i in range(-4, 5):
                u, v = i * 0.3 + (0.15 if j % 2 else 0), -1.9 - j * 0.35
                q = Path(h.op).M(u - 0.15, v).Q(u, v - 0.3, u + 0.15, v)
                doc.path(q, stroke=second, sw=R * 0.035, opacity=0.8)
    elif kind == "trim":
        for j in range(3):
            v = -4.45 - j * 0.12
            q = Path(h.op).M(-1.3, v).L(1.3, v)
            doc.path(q, stroke=second, sw=R * 0.04, opacity=0.6)


def star(doc, x, y, r, colour, points=5, inner=0.45, stroke=None, rot=0.0):
    pts = []
    for i in range(points * 2):
        a = math.pi / 2 + rot + i * math.pi / points
        rr = r if i % 2 == 0 else r * inner
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    doc.path(Path().smooth(pts, tension=0.25), fill=colour, stroke=stroke or darker(colour, 0.25), sw=r * 0.12)


def flower(doc, x, y, r, colour, centre, petals=5):
    for i in range(petals):
        a = 2 * math.pi * i / petals
        doc.ellipse(x + r * 0.55 * math.cos(a), y + r * 0.55 * math.sin(a), r * 0.5, r * 0.5, fill=colour,
                    stroke=darker(colour, 0.2), sw=r * 0.08)
    doc.circle(x, y, r * 0.35, fill=centre, stroke=darker(centre, 0.2), sw=r * 0.08)


# ---------------------------------------------------------------------------
# tails

TAILS = [
    dict(c1="#3FD3D3", c2="#1A97B0", fin="#8FF0E6", pattern="scales", fin_shape="classic"),
    dict(c1="#FF8C8C", c2="#E0506A", fin="#FFC2B8", pattern="scales", fin_shape="flowing"),
    dict(c1="#A67CF0", c2="#6C45C0", fin="#D9C6FF", pattern="stars", fin_shape="classic"),
    dict(c1="#FFD25E", c2="#E39B27", fin="#FFF0B0", pattern="scales", fin_shape="round"),
    dict(c1="#5CCB8F", c2="#2E9466", fin="#BFF2D6", pattern="stripes", fin_shape="flowing"),
    dict(c1="#4F8CF0", c2="#2450B0", fin="#A9CCFF", pattern="dots", fin_shape="classic"),
    dict(c1="#FF7A7A", c2="#7A6CF0", fin="#FFE07A", pattern="rainbow", fin_shape="flowing"),
    dict(c1="#FF9ECF", c2="#E0609F", fin="#FFD6EB", pattern="hearts", fin_shape="round"),
    dict(c1="#E8EEF6", c2="#9FB0C8", fin="#FFFFFF", pattern="scales", fin_shape="classic"),
    dict(c1="#54E0E8", c2="#23407E", fin="#8FD8FF", pattern="scales", fin_shape="flowing"),
    dict(c1="#FFB04A", c2="#F0508A", fin="#FFD9A0", pattern="stripes", fin_shape="classic"),
    dict(c1="#C6B0FF", c2="#8A6CD8", fin="#F0E8FF", pattern="sparkles", fin_shape="round"),
]

# centre line of the tail and its half width, head units
SPINE = [(0.0, -4.5, 0.97), (0.1, -5.6, 1.0), (0.45, -7.2, 0.88), (1.0, -8.9, 0.68), (1.89, -10.85, 0.45),
         (2.55, -11.95, 0.3), (3.0, -12.55, 0.2)]


def _spine_samples(n=40):
    """Smooth samples (u, v, half width, nx, nv) along the spine."""
    pts = SPINE
    out = []
    for i in range(len(pts) - 1):
        p0 = pts[max(0, i - 1)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(len(pts) - 1, i + 2)]
        steps = n // (len(pts) - 1)
        for k in range(steps):
            t = k / float(steps)
            out.append(tuple(_cr(p0[j], p1[j], p2[j], p3[j], t) for j in range(3)))
    out.append(pts[-1])
    res = []
    for i, (u, v, w) in enumerate(out):
        a = out[max(0, i - 1)]
        b = out[min(len(out) - 1, i + 1)]
        du, dv = b[0] - a[0], b[1] - a[1]
        L = math.hypot(du, dv) or 1
        res.append((u, v, w, -dv / L, du / L))
    return res


def _cr(p0, p1, p2, p3, t):
    return 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t + (-p0 + 3 * p1 - 3 * p2 + p3) * t ** 3)


def fin_points(shape):
    base = SPINE[-1]
    bu, bv = base[0], base[1]
    if shape == "classic":
        return [(bu + 0.15, bv + 0.2), (bu + 0.9, bv + 0.75), (bu + 1.75, bv + 1.2), (bu + 1.6, bv + 0.3),
                (bu + 1.15, bv - 0.4), (bu + 1.45, bv - 1.2), (bu + 1.05, bv - 2.0), (bu + 0.35, bv - 1.45), (bu - 0.1, bv - 0.25)]
    if shape == "flowing":
        return [(bu + 0.15, bv + 0.2), (bu + 1.0, bv + 0.95), (bu + 1.9, bv + 1.05), (bu + 1.75, bv + 0.4),
                (bu + 1.9, bv - 0.3), (bu + 1.55, bv - 0.75), (bu + 1.7, bv - 1.5), (bu + 1.1, bv - 2.1),
                (bu + 0.6, bv - 2.2), (bu + 0.2, bv - 1.4), (bu - 0.1, bv - 0.25)]
    return [(bu + 0.15, bv + 0.2), (bu + 1.1, bv + 0.7), (bu + 1.75, bv + 0.1), (bu + 1.7, bv - 0.9),
            (bu + 1.15, bv - 1.75), (bu + 0.4, bv - 1.7), (bu - 0.1, bv - 0.25)]


def tail_outline(h):
    s = _spine_samples()
    left = [(u - nx * w, v - nv * w) for (u, v, w, nx, nv) in s]
    right = [(u + nx * w, v + nv * w) for (u, v, w, nx, nv) in s]
    return left, right


def draw_tail(doc, h, n):
    st = TAILS[n - 1]
    R = h.R
    left, right = tail_outline(h)
    # fin first (behind the tail's end)
    fin = Path(h.op).smooth(fin_points(st["fin_shape"]))
    bu, bv = SPINE[-1][0], SPINE[-1][1]
    fx, fy = h.op(bu + 0.8, bv - 0.4)
    ff = doc.rad([(0, st["c2"]), (0.35, st["fin"]), (1, lighter(st["fin"], 0.5))], fx - R * 0.6, fy + R * 0.3, R * 2.2)
    doc.path(fin, fill=ff, stroke=darker(st["c2"], 0.15), sw=R * 0.035)
    for k in range(5):
        a = -0.9 + k * 0.45
        q = Path(h.op).M(bu + 0.15, bv - 0.2).Q(bu + 0.8 * math.cos(a) + 0.2, bv + 0.8 * math.sin(a),
                                                bu + 1.45 * math.cos(a) + 0.2, bv + 1.3 * math.sin(a) - 0.2)
        doc.path(q, stroke=darker(st["fin"], 0.15), sw=R * 0.03, opacity=0.55)
    # the tail
    body_pts = []
    p = Path(h.op)
    p.M(*left[0])
    for q in left[1:]:
        p.L(*q)
    for q in reversed(right):
        p.L(*q)
    # scalloped top edge over the dress hem
    tu0, tu1 = right[0][0], left[0][0]
    p.Z()
    a = h.op(-1.0, -5.0)
    b = h.op(2.5, -12.0)
    if st["pattern"] == "rainbow":
        tf = doc.lin([(0, "#FF7A7A"), (0.25, "#FFC05A"), (0.5, "#7FE0A0"), (0.75, "#6FB8FF"), (1, "#A67CF0")], a[0], a[1], b[0], b[1])
    else:
        tf = doc.lin([(0, st["c1"]), (1, st["c2"])], a[0], a[1], b[0], b[1])
    doc.path(p, fill=tf, stroke=darker(st["c2"], 0.15), sw=R * 0.035)
    clip_p = Path(h.op)
    clip_p.M(*left[0])
    for q in left[1:]:
        clip_p.L(*q)
    for q in reversed(right):
        clip_p.L(*q)
    clip_p.Z()
    with doc.group(attrs=doc.clip([clip_p])):
        _tail_pattern(doc, h, st)
        # soft light along the tail
        q = Path(h.op).smooth([(u - nx * w * 0.45, v - nv * w * 0.45) for (u, v, w, nx, nv) in _spine_samples()[2:-6:3]], closed=False)
        doc.path(q, stroke="#FFFFFF", sw=R * 0.16, opacity=0.22)
    # the band at her hips: pearls on a scalloped edge
    band = Path(h.op)
    band.M(-0.98, HIP_V + 0.05)
    for i in range(6):
        u0 = -0.98 + i * (1.96 / 6)
        band.Q(u0 + 1.96 / 12, HIP_V - 0.28, u0 + 1.96 / 6, HIP_V + 0.05)
    band.L(0.98, HIP_V - 0.12).Q(0.0, HIP_V - 0.22, -0.98, HIP_V - 0.12).Z()
    doc.path(band, fill=st["fin"], stroke=darker(st["c2"], 0.15), sw=R * 0.03)
    for i in range(7):
        u = -0.98 + i * (1.96 / 6)
        x, y = h.op(u, HIP_V + 0.04)
        doc.circle(x, y, R * 0.07, fill=P.PEARL, stroke=P.PEARL_SHADE, sw=R * 0.015)


def _tail_pattern(doc, h, st):
    R = h.R
    samples = _spine_samples(60)
    kind = st["pattern"]
    col = lighter(st["c1"], 0.45)
    for idx in range(2, len(samples) - 2, 3):
        u, v, w, nx, nv = samples[idx]
        row = idx // 3
        count = 5
        for j in range(-count, count + 1):
            t = (j + (0.5 if row % 2 else 0)) / count
            if abs(t) > 1.05:
                continue
            cu, cv = u + nx * w * t, v + nv * w * t
            x, y = h.op(cu, cv)
            if kind in ("scales", "rainbow"):
                sz = R * 0.2 * max(0.45, w)
                q = Path().M(x - sz, y).Q(x, y - sz * 1.6, x + sz, y)
                doc.path(q, stroke=col, sw=R * 0.03, opacity=0.85)
            elif kind == "dots" and row % 2 == 0 and j % 2 == 0:
                doc.circle(x, y, R * 0.07 * max(0.5, w), fill=col, opacity=0.9)
            elif kind == "stars" and row % 3 == 0 and j % 3 == 0:
                star(doc, x, y, R * 0.12 * max(0.5, w), "#FFE27A")
            elif kind == "hearts" and row % 3 == 0 and j % 3 == 0:
                heart(doc, x, y, R * 0.09 * max(0.5, w), "#FFFFFF", 0.85)
            elif kind == "sparkles" and (row + j) % 4 == 0:
                star(doc, x, y, R * 0.08 * max(0.5, w), "#FFFFFF", points=4, inner=0.35)
        if kind == "stripes" and row % 2 == 0:
            a = (u - nx * w * 1.2, v - nv * w * 1.2)
            b = (u + nx * w * 1.2, v + nv * w * 1.2)
            q = Path(h.op).M(*a).Q(u - nv * 0.25, v + nx * 0.25, *b)
            doc.path(q, stroke=lighter(st["c1"], 0.35), sw=R * 0.12, opacity=0.8)
