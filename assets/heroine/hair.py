# SPDX-License-Identifier: MIT
"""Ten hair styles, drawn around a head (face.Head) in head units.

Each style has a back part (behind her head and body: the caller masks her silhouette out of
it) and a front part (the cap over her skull, the fringe, locks and ties in front).
"""
import math

import palette as P
from face import darker, lighter
from drawkit import Path

TOP = [(-1.07, 0.02), (-1.04, 0.52), (-0.78, 0.97), (0.0, 1.17), (0.78, 0.97), (1.04, 0.52), (1.07, 0.02)]

HAIRLINES = {
    "swept": [(1.0, 0.12), (0.86, 0.42), (0.62, 0.44), (0.38, 0.50), (0.08, 0.66), (-0.22, 0.80),
              (-0.5, 0.66), (-0.8, 0.44), (-0.98, 0.1)],
    "blunt": [(1.02, 0.2), (0.95, 0.40), (0.6, 0.43), (0.2, 0.42), (-0.2, 0.42), (-0.6, 0.43), (-0.95, 0.40), (-1.02, 0.2)],
    "parted": [(1.0, 0.08), (0.82, 0.42), (0.48, 0.62), (0.16, 0.78), (0.0, 0.86), (-0.16, 0.78), (-0.48, 0.62),
               (-0.82, 0.42), (-1.0, 0.08)],
    "deep": [(1.0, 0.1), (0.88, 0.34), (0.6, 0.40), (0.3, 0.48), (0.0, 0.56), (-0.3, 0.70), (-0.52, 0.84),
             (-0.78, 0.64), (-0.98, 0.2)],
    "curly": [(1.0, 0.1), (0.9, 0.42), (0.7, 0.40), (0.55, 0.52), (0.35, 0.46), (0.18, 0.58), (0.0, 0.50),
              (-0.18, 0.58), (-0.35, 0.46), (-0.55, 0.52), (-0.7, 0.40), (-0.9, 0.42), (-1.0, 0.1)],
}


def _mirror(pts):
    return [(-u, v) for (u, v) in reversed(pts)]


def _long_back(length, spread, wave, end="wave"):
    right = [(0.0, 1.12), (0.86, 0.96), (spread - 0.08, 0.38), (spread, -0.4)]
    n = max(2, int((-length - 0.4) / 0.8))
    for i in range(1, n + 1):
        v = -0.4 + (length + 0.4) * i / n
        du = wave * (1 if i % 2 else -1)
        right.append((spread + du, v))
    if end == "wave":
        right += [(spread - 0.25, length - 0.15), (spread * 0.55, length + 0.25), (spread * 0.25, length - 0.05)]
    elif end == "blunt":
        right += [(spread - 0.08, length - 0.05), (spread * 0.5, length - 0.1)]
    else:
        right += [(spread * 0.6, length)]
    return right + _mirror(right)[:-1]


def _grad_v(doc, h, c_top, c_bot, v_top, v_bot):
    x, y0 = h.hp(0, v_top)
    _, y1 = h.hp(0, v_bot)
    return doc.lin([(0, c_top), (1, c_bot)], x, y0, x, y1)


STYLES = {
    1: dict(back=dict(length=-4.2, spread=1.28, wave=0.12), line="swept", locks=["right"]),
    2: dict(back=dict(length=-1.7, spread=1.2, wave=0.04, end="round"), line="deep", braid="left"),
    3: dict(back=dict(length=-3.8, spread=1.18, wave=0.0, end="blunt"), line="blunt"),
    4: dict(back=dict(length=-0.75, spread=1.16, wave=0.0, end="round"), line="parted", buns=True),
    5: dict(back=None, line="swept", ponytail=True),
    6: dict(back=dict(length=-0.85, spread=1.3, wave=0.0, end="round"), line="blunt", bob=True),
    7: dict(back=None, line="curly", curls=True),
    8: dict(back=dict(length=-4.0, spread=1.16, wave=0.02, end="blunt"), line="parted", locks=["left", "right"], straight=True),
    9: dict(back=dict(length=-3.6, spread=1.34, wave=0.16), line="deep", locks=["left"]),
    10: dict(back=dict(length=-0.6, spread=1.14, wave=0.0, end="round"), line="parted", twintails=True),
}


def colours(n):
    return P.HAIR[n - 1]


def back_extent(n):
    """Lowest v the style reaches (for picture sizes)."""
    st = STYLES[n]
    if st.get("curls"):
        return -2.3
    if st.get("twintails"):
        return -3.3
    if st.get("ponytail"):
        return -2.9
    if st.get("braid"):
        return -3.5
    return st["back"]["length"] - 0.3


def draw_back(doc, h, n, mask=""):
    base, shade, shine = colours(n)
    st = STYLES[n]
    R = h.R
    with doc.group(attrs=mask):
        fill = _grad_v(doc, h, shade, darker(shade, 0.12), 1.2, back_extent(n))
        if st.get("back"):
            pts = _long_back(**st["back"])
            doc.path(h.path_h().smooth(pts), fill=fill, stroke=darker(shade, 0.2), sw=R * 0.02)
        if st.get("curls"):
            _curl_cloud(doc, h, shade, darker(shade, 0.2))
        if st.get("ponytail"):
            p = h.path_h().smooth([(0.2, 1.2), (0.9, 1.42), (1.55, 1.05), (1.78, 0.1), (1.6, -0.9), (1.78, -1.8),
                                   (1.5, -2.75), (1.3, -2.0), (1.28, -1.0), (1.3, 0.1), (1.0, 0.75), (0.45, 0.95)])
            f2 = _grad_v(doc, h, base, shade, 1.4, -2.8)
            doc.path(p, fill=f2, stroke=darker(shade, 0.2), sw=R * 0.02)
            for k in range(3):
                q = h.path_h().M(1.0 + 0.12 * k, 1.1 - 0.05 * k).Q(1.7 - 0.1 * k, 0.4, 1.45 + 0.05 * k, -1.6 - 0.3 * k)
                doc.path(q, stroke=shade, sw=R * 0.025, opacity=0.6)
        if st.get("buns"):
            for s in (-1, 1):
                x, y = h.hp(0.8 * s, 1.02)
                f3 = doc.rad([(0, shine), (0.5, base), (1, shade)], x - s * R * 0.08, y + R * 0.1, R * 0.42)
                doc.circle(x, y, R * 0.38, fill=f3, stroke=darker(shade, 0.2), sw=R * 0.02)
                q = Path(h.hp).M(0.8 * s - 0.2, 1.1).Q(0.8 * s, 1.32, 0.8 * s + 0.22, 1.08)
                doc.path(q, stroke=shade, sw=R * 0.03, opacity=0.7)
        if st.get("twintails"):
            for s in (-1, 1):
                pts = [(0.95 * s, 0.85), (1.45 * s, 0.7), (1.72 * s, -0.1), (1.55 * s, -1.0), (1.8 * s, -1.9),
                       (1.55 * s, -3.1), (1.35 * s, -2.4), (1.32 * s, -1.5), (1.15 * s, -0.7), (1.12 * s, 0.1)]
                f4 = _grad_v(doc, h, base, "#F0608A", 0.9, -3.0)
                doc.path(h.path_h().smooth(pts), fill=f4, stroke=darker("#F0608A", 0.2), sw=R * 0.02)
                for k in range(2):
                    q = h.path_h().M((1.2 + 0.15 * k) * s, 0.6).Q((1.75 - 0.1 * k) * s, -0.6, (1.5 + 0.05 * k) * s, -2.4)
                    doc.path(q, stroke=shade, sw=R * 0.025, opacity=0.55)
        if st.get("back") and not st.get("straight"):
            for s in (-1, 1):
                sp = st["back"]["spread"]
                q = h.path_h().M(0.9 * s, 0.2).Q((sp + 0.05) * s, -1.0, (sp - 0.25) * s, st["back"]["length"] + 0.4)
                doc.path(q, stroke=darker(shade, 0.15), sw=R * 0.025, opacity=0.5)


def _curl_cloud(doc, h, col, line):
    R = h.R
    pts = []
    for i in range(22):
        a = 2 * math.pi * i / 22
        u = 1.55 * math.sin(a)
        v = -0.45 + 1.7 * math.cos(a) if math.cos(a) > 0 else -0.45 + 1.8 * math.cos(a)
        pts.append((u, v))
    for (u, v) in pts:
        x, y = h.hp(u, v)
        doc.circle(x, y, R * 0.34, fill=col, stroke=line, sw=R * 0.02)
    x, y = h.hp(0, -0.4)
    with doc.group():
        doc.path(h.path_h().smooth(pts), fill=col)


def draw_front(doc, h, n):
    base, shade, shine = colours(n)
    st = STYLES[n]
    R = h.R
    line = darker(shade, 0.2)
    if st.get("twintails"):
        fill = _grad_v(doc, h, shine, base, 1.2, 0.2)
    else:
        fill = _grad_v(doc, h, lighter(base, 0.2), base, 1.2, 0.3)
    # locks in front of the shoulders
    for side in st.get("locks", []):
        s = 1 if side == "right" else -1
        if st.get("straight"):
            pts = [(0.86 * s, 0.3), (1.08 * s, 0.1), (1.12 * s, -1.2), (1.1 * s, -2.6), (0.92 * s, -2.7),
                   (0.86 * s, -1.2), (0.8 * s, -0.2)]
        else:
            pts = [(0.88 * s, 0.35), (1.12 * s, 0.0), (1.02 * s, -0.8), (1.18 * s, -1.6), (1.05 * s, -2.5),
                   (0.9 * s, -2.2), (0.92 * s, -1.5), (0.82 * s, -0.7), (0.8 * s, -0.1)]
        f = _grad_v(doc, h, base, shade, 0.4, -2.6)
        doc.path(h.path_h().smooth(pts), fill=f, stroke=line, sw=R * 0.02)
        q = h.path_h().M(0.95 * s, 0.0).Q(1.05 * s, -1.2, 0.98 * s, -2.3)
        doc.path(q, stroke=shade, sw=R * 0.022, opacity=0.6)
    if st.get("braid"):
        s = -1
        for i in range(13):
            t = i / 12.0
            u = (1.0 + 0.1 * math.sin(t * 2.4)) * s + (0.045 if i % 2 else -0.045)
            v = 0.15 - 3.0 * t
            x, y = h.hp(u, v)
            rr = R * (0.17 - 0.05 * t)
            f = doc.rad([(0, shine), (0.55, base), (1, shade)], x - rr * 0.3, y + rr * 0.3, rr * 1.3)
            doc.ellipse(x, y, rr * 1.1, rr * 0.95, rot=(30 if i % 2 else -30), fill=f, stroke=line, sw=R * 0.016)
        x, y = h.hp(1.0 * s, -2.95)
        tip = h.path_h().smooth([(0.92 * s, -2.95), (1.1 * s, -3.0), (1.12 * s, -3.4), (1.0 * s, -3.3), (0.9 * s, -3.45), (0.86 * s, -3.1)])
        doc.path(tip, fill=base, stroke=line, sw=R * 0.018)
        _bow(doc, x, y, R * 0.13, "#FF7CB6")
    # the cap over the skull with its fringe
    line_pts = HAIRLINES[st["line"]]
    if st.get("bob"):
        top = [(-1.25, -0.7), (-1.2, 0.4), (-0.82, 1.0), (0.0, 1.2), (0.82, 1.0), (1.2, 0.4), (1.25, -0.7), (1.05, -0.82), (0.98, -0.1)]
        pts = top + line_pts[1:-1] + [(-0.98, -0.1), (-1.05, -0.82)]
    else:
        pts = TOP + line_pts
    doc.path(h.path_h().smooth(pts), fill=fill, stroke=line, sw=R * 0.022)
    if st.get("curls"):
        for (u, v) in [(-1.06, 0.16), (-1.05, 0.5), (-0.8, 0.9), (-0.4, 1.12), (0.0, 1.2), (0.4, 1.12), (0.8, 0.9),
                       (1.05, 0.5), (1.06, 0.16), (-0.5, 0.8), (0.0, 0.86), (0.5, 0.8)]:
            x, y = h.hp(u, v)
            doc.circle(x, y, R * 0.17, fill=base, stroke=line, sw=R * 0.018)
            q = Path(h.hp).M(u - 0.08, v + 0.02).Q(u, v + 0.1, u + 0.08, v)
            doc.path(q, stroke=shine, sw=R * 0.025, opacity=0.8)
    # strands and shine
    part = {"swept": (-0.22, 1.05), "deep": (-0.5, 1.02), "parted": (0.0, 1.12), "blunt": (0.0, 1.14), "curly": (0.0, 1.1)}[st["line"]]
    if not st.get("curls"):
        for (u, v) in line_pts[1:-1:2]:
            q = h.path_h().M(part[0], part[1]).Q((part[0] + u) / 2 + 0.05 * u, (part[1] + v) / 2 + 0.1, u, v + 0.04)
            doc.path(q, stroke=shade, sw=R * 0.02, opacity=0.5)
    q = h.path_h().M(-0.62, 0.82).Q(-0.2, 1.06, 0.35, 0.96)
    doc.path(q, stroke=shine, sw=R * 0.07, opacity=0.65)
    q = h.path_h().M(0.5, 0.9).Q(0.6, 0.86, 0.66, 0.82)
    doc.path(q, stroke=shine, sw=R * 0.07, opacity=0.65)
    if st.get("ponytail"):
        x, y = h.hp(0.72, 1.12)
        doc.ellipse(x, y, R * 0.14, R * 0.2, rot=-35, fill="#2FC6C8", stroke="#178C9E", sw=R * 0.02)
        doc.circle(x + R * 0.02, y + R * 0.06, R * 0.04, fill="#FFFFFF", opacity=0.6)
    if st.get("twintails"):
        for s in (-1, 1):
            x, y = h.hp(1.05 * s, 0.78)
            doc.circle(x, y, R * 0.12, fill="#FFE36B", stroke="#E0A93A", sw=R * 0.02)
            doc.circle(x + R * 0.03, y + R * 0.04, R * 0.035, fill="#FFFFFF", opacity=0.7)
    if st.get("buns"):
        for s in (-1, 1):
            x, y = h.hp(0.62 * s, 0.86)
            doc.ellipse(x, y, R * 0.1, R * 0.06, rot=-30 * s, fill="#FFFFFF", stroke=P.PEARL_SHADE, sw=R * 0.015)


def _bow(doc, x, y, s, colour):
    for sgn in (-1, 1):
        p = Path().M(x, y).C(x + sgn * s * 1.2, y + s * 0.9, x + sgn * s * 1.3, y - s * 0.9, x, y).Z()
        doc.path(p, fill=colour, stroke=darker(colour, 0.25), sw=s * 0.12)
    doc.circle(x, y, s * 0.3, fill=lighter(colour, 0.3), stroke=darker(colour, 0.25), sw=s * 0.1)
