# SPDX-License-Identifier: MIT
"""Spa screen: her face close up (turned a little to the viewer's left) and everything laid on it."""
import math

import anchors as A
import face as F
import hair as H
import makeup
import palette as P
from face import darker, lighter
from drawkit import Doc, Path, picture

HEAD = F.Head(A.SPA_HEAD)
MAP = A.MAP_SPA


def S(p):
    return A.to_screen(MAP, p)


def towel_wrap_path(h):
    return h.path_o().smooth([(-1.45, -1.9), (-0.8, -2.05), (0.0, -2.25), (0.9, -2.0), (1.55, -1.85), (1.92, -2.2),
                              (2.0, -3.62), (-1.8, -3.62), (-1.72, -2.2)])


def character():
    doc = Doc()
    h = HEAD
    R = h.R
    # long hair behind her, under the head towel
    H.draw_back(doc, h, 1)
    makeup.draw_body(doc, h)
    # a fluffy bath towel wrapped round her
    tw = towel_wrap_path(h)
    c = h.op(0, -2.2)
    fill = doc.lin([(0, "#FFF4F7"), (1, "#FFC9DA")], c[0], c[1], c[0], c[1] - R * 1.3)
    doc.path(tw, fill=fill, stroke="#E99AB6", sw=R * 0.025)
    for k in range(3):
        q = h.path_o().smooth([(-1.7, -2.45 - 0.18 * k), (0.0, -2.62 - 0.18 * k), (1.95, -2.4 - 0.18 * k)], closed=False)
        doc.path(q, stroke="#FF9EC0", sw=R * 0.03, opacity=0.6)
    q = h.path_o().smooth([(-1.45, -1.9), (-0.8, -2.05), (0.0, -2.25), (0.9, -2.0), (1.55, -1.85)], closed=False)
    doc.path(q, stroke="#FFFFFF", sw=R * 0.05, opacity=0.8)
    F.draw_ears(doc, h)
    F.draw_face(doc, h)
    F.draw_brows(doc, h)
    F.draw_sclera(doc, h)
    F.draw_iris(doc, h, P.IRIS[0])
    F.draw_lashes(doc, h, 1)
    F.draw_nose(doc, h)
    F.draw_blush(doc, h, P.CHEEK_NATURAL, faint=False)
    F.draw_lips(doc, h, P.LIPS_NATURAL, natural=True)
    return picture(doc, MAP, A.SPA_CHARACTER, clip_to=A.WINDOW)


# stray brow hairs: each a little curved hair standing out of the brow
HAIR_ANGLES = [20, -25, 35, -10, 50, -30, 15, -45, 25, -15]


def brow_hair(i):
    doc = Doc()
    x, y = S(A.SPA_BROW_HAIRS[i])
    ang = math.radians(90 + HAIR_ANGLES[i])
    L = 17.0
    dx, dy = math.cos(ang) * L, math.sin(ang) * L
    bend = 5.0 * (1 if i % 2 else -1)
    p = Path().M(x - dx * 0.5, y - dy * 0.5).Q(x - dy / L * bend, y + dx / L * bend, x + dx * 0.5, y + dy * 0.5)
    doc.path(p, stroke="#7A4632", sw=3.2)
    doc.circle(x - dx * 0.5, y - dy * 0.5, 1.8, fill="#7A4632")
    return picture(doc, MAP, A.SPA_BROW_HAIRS[i], pad=3)


def pimple():
    doc = Doc()
    c = (100.0, 100.0)
    x, y = S(c)
    f = doc.rad([(0, "#FF9CA8"), (0.6, "#FFB6BE", 0.9), (1, "#FFC9CE", 0.0)], x, y, 13)
    doc.circle(x, y, 13, fill=f)
    doc.circle(x, y, 6.5, fill="#FF8E9C", stroke="#F27486", sw=1.2)
    doc.circle(x - 2, y + 2, 2, fill="#FFFFFF", opacity=0.8)
    return picture(doc, MAP, c, pad=1)


def drop():
    doc = Doc()
    c = (100.0, 100.0)
    x, y = S(c)
    r = 9.0
    p = Path().M(x, y + r * 2.0).C(x + r * 0.4, y + r * 1.1, x + r, y + r * 0.6, x + r, y).C(x + r, y - r * 0.6, x + r * 0.55, y - r, x, y - r)
    p.C(x - r * 0.55, y - r, x - r, y - r * 0.6, x - r, y).C(x - r, y + r * 0.6, x - r * 0.4, y + r * 1.1, x, y + r * 2.0).Z()
    f = doc.rad([(0, "#FFFFFF"), (0.5, "#BFF0FF"), (1, "#6FD0F0")], x - r * 0.3, y + r * 0.2, r * 1.6)
    doc.path(p, fill=f, stroke="#45B4DC", sw=1.4, fo=0.9)
    doc.ellipse(x - r * 0.35, y + r * 0.25, r * 0.22, r * 0.4, fill="#FFFFFF", opacity=0.9)
    return picture(doc, MAP, c, pad=1)


def _eye_holes(h, grow=0.35):
    return [F.eye_path(h, s, grow) for s in (-1, 1)]


def _face_cover(h, grow=1.04):
    pts = [(u * grow, v * grow + (grow - 1) * 0.1) for (u, v) in F.outline_points()]
    return h.path_o().smooth(pts)


def foam():
    doc = Doc()
    h = HEAD
    R = h.R
    holes = _eye_holes(h, 0.45)
    m = doc.mask_out(holes, (-200, -200, 1000, 1400))
    with doc.group(attrs=m):
        f = doc.rad([(0, "#FFFFFF"), (0.7, "#F4FBFF"), (1, "#D8ECFA")], h.cx, h.ey, R * 1.2)
        doc.path(_face_cover(h, 1.0), fill=f, fo=0.96)
        # bubbles round the edge and on the face
        for i in range(34):
            a = 2 * math.pi * i / 34
            u, v = math.sin(a) * 0.98, math.cos(a) * 1.0
            x, y = h.op(u, v if v > -0.9 else v)
            r = R * (0.09 + 0.05 * ((i * 7) % 3))
            doc.circle(x, y, r, fill="#FFFFFF", stroke="#C9E4F5", sw=R * 0.012)
        for (u, v, r) in [(-0.3, 0.7, 0.12), (0.35, 0.72, 0.1), (0.55, -0.45, 0.09), (-0.55, -0.4, 0.08),
                          (0.05, -0.85, 0.1), (0.7, 0.3, 0.07), (-0.1, 0.45, 0.07)]:
            x, y = h.fp(u, v)
            doc.circle(x, y, R * r, fill="#FFFFFF", stroke="#BFDDF2", sw=R * 0.01)
            doc.circle(x - R * r * 0.35, y + R * r * 0.35, R * r * 0.25, fill="#E6F6FF")
    return picture(doc, MAP, A.SPA_FOAM)


def face_mask(n):
    doc = Doc()
    h = HEAD
    R = h.R
    holes = _eye_holes(h, 0.4) + [F.lips_outline(h, 0.35)]
    m = doc.mask_out(holes, (-200, -200, 1000, 1400))
    if n == 1:   # cucumber green
        c1, c2, spot = "#A8E6A0", "#78C878", "#E6F8D8"
    else:        # pink clay
        c1, c2, spot = "#FFC2D6", "#F59AB8", "#FFE6EF"
    with doc.group(attrs=m):
        f = doc.rad([(0, c1), (1, c2)], h.cx, h.ey + R * 0.2, R * 1.2)
        doc.path(_face_cover(h, 0.985), fill=f, fo=0.97)
        for i in range(60):
            rr = 0.92 * math.sqrt((i + 0.5) / 60.0)
            a = i * 2.39996
            u, v = rr * math.sin(a), rr * math.cos(a) * 1.02
            x, y = h.fp(u, v)
            if n == 1:
                doc.circle(x, y, R * 0.025, fill=spot, opacity=0.8)
            else:
                doc.ellipse(x, y, R * 0.035, R * 0.02, fill=spot, opacity=0.7)
        q = h.path_o().M(-0.6, 0.7).Q(0.0, 0.92, 0.6, 0.72)
        doc.path(q, stroke="#FFFFFF", sw=R * 0.05, opacity=0.45)
    return picture(doc, MAP, A.SPA_MASK)


def dirt(n):
    doc = Doc()
    h = HEAD
    R = h.R

    def smudge(u, v, rx, ry, col, rot=0):
        x, y = h.fp(u, v)
        f = doc.rad([(0, col, 0.65), (0.6, col, 0.45), (1, col, 0.0)], x, y, R * max(rx, ry))
        doc.ellipse(x, y, R * rx, R * ry, rot=rot, fill=f)

    if n == 1:     # sand: soft beige smudges and grains
        col = "#C9A06A"
        for (u, v, rx, ry, rot) in [(-0.62, -0.42, 0.2, 0.13, 10), (0.7, 0.55, 0.18, 0.11, -15), (0.45, -0.75, 0.14, 0.09, 20)]:
            smudge(u, v, rx, ry, col, rot)
            for k in range(6):
                a = k * 1.1
                x, y = h.fp(u + 0.12 * math.cos(a), v + 0.08 * math.sin(a))
                doc.circle(x, y, R * 0.012, fill="#A87C48", opacity=0.8)
    elif n == 2:   # sea mud: little greenish smears
        col = "#8A9A5A"
        for (u, v, rx, ry, rot) in [(0.62, -0.35, 0.2, 0.1, -20), (-0.2, 0.72, 0.22, 0.09, 5), (-0.05, -0.95, 0.15, 0.07, 0)]:
            smudge(u, v, rx, ry, col, rot)
        for (u, v) in [(0.55, -0.3), (-0.25, 0.7)]:
            x, y = h.fp(u, v)
            q = Path().M(x - R * 0.06, y).Q(x, y + R * 0.04, x + R * 0.06, y)
            doc.path(q, stroke="#6E7E44", sw=R * 0.015, opacity=0.6)
    else:          # ink: a few soft purple dots from a playful octopus
        col = "#8D6BB8"
        for (u, v, r) in [(0.25, 0.62, 0.07), (0.36, 0.7, 0.04), (0.15, 0.75, 0.035), (-0.7, -0.15, 0.06),
                          (-0.62, -0.05, 0.035), (0.8, -0.1, 0.05), (0.1, -0.5, 0.04)]:
            x, y = h.fp(u, v)
            f = doc.rad([(0, col, 0.75), (0.7, col, 0.55), (1, col, 0.0)], x, y, R * r * 1.3)
            doc.circle(x, y, R * r * 1.3, fill=f)
    return picture(doc, MAP, A.SPA_DIRT)


def head_towel():
    doc = Doc()
    h = HEAD
    R = h.R
    X = h.hp
    # its lower edge keeps the whole forehead free: the spots to treat sit up to v = 0.8
    edge_pts = [(-1.14, 0.3), (-0.96, 0.64), (-0.7, 0.84), (-0.35, 0.95), (0.0, 0.98), (0.35, 0.96), (0.7, 0.86),
                (0.97, 0.66), (1.2, 0.3)]
    turban = Path(X).smooth([(-1.2, 0.62), (-1.1, 1.25), (-0.7, 1.65), (-0.1, 1.85), (0.55, 1.82), (1.05, 1.55),
                             (1.3, 1.0)] + list(reversed(edge_pts)))
    c = X(0, 1.2)
    f = doc.lin([(0, "#FFFFFF"), (1, "#FFD3E2")], c[0], c[1] + R * 0.4, c[0], c[1] - R * 0.7)
    doc.path(turban, fill=f, stroke="#E99AB6", sw=R * 0.025)
    for k in range(3):
        q = Path(X).smooth([(-1.15, 0.85 + 0.22 * k), (-0.4, 1.18 + 0.2 * k), (0.5, 1.18 + 0.18 * k), (1.25, 0.85 + 0.2 * k)], closed=False)
        doc.path(q, stroke="#F3B3C9", sw=R * 0.03, opacity=0.7)
    # the twisted knot on top
    knot = Path(X).smooth([(-0.05, 1.7), (0.3, 2.12), (0.85, 2.08), (1.0, 1.75), (0.6, 1.62)])
    doc.path(knot, fill="#FFE4EE", stroke="#E99AB6", sw=R * 0.025)
    q = Path(X).M(0.25, 1.82).Q(0.55, 2.0, 0.82, 1.85)
    doc.path(q, stroke="#F3B3C9", sw=R * 0.03)
    # a band of stripes along the edge
    edge = Path(X).smooth(edge_pts, closed=False)
    doc.path(edge, stroke="#FF9EC0", sw=R * 0.07, opacity=0.75)
    edge2 = Path(X).smooth([(u, v + 0.09) for (u, v) in edge_pts], closed=False)
    doc.path(edge2, stroke="#FFFFFF", sw=R * 0.03, opacity=0.8)
    return picture(doc, MAP, A.SPA_HEAD_TOWEL)


def build(out):
    out["spa_character"] = character()
    for i in range(10):
        out["cut_%d" % (i + 1)] = brow_hair(i)
    for n in (1, 2, 3):
        out["dirty_%d" % n] = dirt(n)
    out["spasection_pimple"] = pimple()
    out["soap_mask"] = foam()
    out["mask_1"] = face_mask(1)
    out["mask_2"] = face_mask(2)
    out["drop"] = drop()
    out["spa_head_towel_"] = head_towel()
