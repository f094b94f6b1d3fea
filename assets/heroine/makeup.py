# SPDX-License-Identifier: MIT
"""Make-up screen: her head and shoulders and the six face layers, cut from one drawing."""
import anchors as A
import face as F
import hair as H
import palette as P
from drawkit import Doc, Path, picture

HEAD = F.Head(A.MAKEUP_HEAD)
MAP = A.MAP_MAKEUP


def shoulders_path(h, top_v=-1.2, wide=1.75):
    return h.path_o().smooth([(-0.31, -0.9), (0.31, -0.9), (0.36, top_v - 0.1), (0.62, top_v - 0.27), (1.25, -1.57),
                              (wide, -2.0), (wide + 0.15, -3.6), (-wide - 0.15, -3.6), (-wide, -2.0),
                              (-1.25, -1.57), (-0.62, top_v - 0.27), (-0.36, top_v - 0.1)])


def top_path(h, wide=1.75):
    # the default top (dress 2's turquoise, with a pearl trim), a scoop neck
    return h.path_o().smooth([(-0.92, -1.51), (-0.45, -1.83), (0.0, -1.91), (0.45, -1.83), (0.92, -1.51),
                              (1.3, -1.63), (wide + 0.02, -2.07), (wide + 0.16, -3.62), (-wide - 0.16, -3.62),
                              (-wide - 0.02, -2.07), (-1.3, -1.63)])


def draw_body(doc, h):
    """Shoulders and neck as one soft shape: the neck widens into the shoulders."""
    R = h.R
    sh = shoulders_path(h)
    a = h.op(0, -1.2)
    doc.path(sh, fill=P.SKIN)
    F.draw_neck(doc, h, -1.35)
    for s in (-1, 1):
        q = h.path_o().M(0.31 * s, -1.05).Q(0.34 * s, -1.38, 0.62 * s, -1.47).Q(1.25 * s, -1.57, 1.6 * s, -1.85).Q(1.75 * s, -2.0, 1.8 * s, -2.3)
        doc.path(q, stroke=P.SKIN_LINE, sw=R * 0.022)
    # the shadow under her chin
    x, y = h.op(0, -1.08)
    sf = doc.rad([(0, P.SKIN_DEEP, 0.8), (1, P.SKIN_DEEP, 0.0)], x, y, R * 0.35)
    with doc.group(m=F._stretch_about(x, y, 1.0, 0.35)):
        doc.circle(x, y, R * 0.35, fill=sf)
    for s in (-1, 1):
        q = h.path_o().M(0.2 * s, -1.63).Q(0.5 * s, -1.55, 0.8 * s, -1.6)
        doc.path(q, stroke=P.SKIN_LINE, sw=h.R * 0.015, opacity=0.45)


def draw_top(doc, h):
    tp = top_path(h)
    c = h.op(0, -2.3)
    fill = doc.lin([(0, "#5FD9DA"), (1, "#1FA3B3")], c[0], c[1], c[0], c[1] - h.R * 1.2)
    doc.path(tp, fill=fill, stroke="#168A9A", sw=h.R * 0.022)
    q = h.path_o().smooth([(-0.92, -1.51), (-0.45, -1.83), (0.0, -1.91), (0.45, -1.83), (0.92, -1.51)], closed=False)
    doc.path(q, stroke=P.PEARL, sw=h.R * 0.06)
    for i in range(9):
        t = i / 8.0
        x, y = h.op(-0.85 + 1.7 * t, -1.55 - 0.36 * (1 - (2 * t - 1) ** 2))
        doc.circle(x, y, h.R * 0.035, fill=P.PEARL, stroke=P.PEARL_SHADE, sw=h.R * 0.01)


def silhouette(h):
    """Her head, ears, neck and shoulders: hair behind her is masked out here."""
    paths = [F.face_path(h), F.neck_path(h, -1.5), shoulders_path(h), top_path(h)]
    for s in (-1, 1):
        e = F.ear_paths(h, s)
        if e is not None:
            paths.append(e)
    return paths


def character():
    doc = Doc()
    h = HEAD
    draw_body(doc, h)
    draw_top(doc, h)
    F.draw_ears(doc, h)
    F.draw_face(doc, h)
    F.draw_brows(doc, h)
    F.draw_sclera(doc, h)
    F.draw_nose(doc, h)
    F.draw_blush(doc, h, None, faint=True)
    F.draw_lips(doc, h, P.LIPS_NATURAL, natural=True)
    return picture(doc, MAP, A.MAKEUP_CHARACTER, clip_to=A.WINDOW)


def eye(n):
    doc = Doc()
    F.draw_iris(doc, HEAD, P.IRIS[n - 1])
    return picture(doc, MAP, A.MAKEUP_EYE)


def lashes(n):
    doc = Doc()
    F.draw_lashes(doc, HEAD, n)
    return picture(doc, MAP, A.MAKEUP_EYELASH)


def shadow(n):
    doc = Doc()
    if n == 15:
        F.draw_shadow(doc, HEAD, None, faint=True)
    else:
        F.draw_shadow(doc, HEAD, P.SHADOW[n - 1])
    return picture(doc, MAP, A.MAKEUP_EYESHADOW)


def blush(n):
    doc = Doc()
    if n == 8:
        F.draw_blush(doc, HEAD, None, faint=True)
    else:
        F.draw_blush(doc, HEAD, P.BLUSH[n - 1], hearts=(n == 7))
    return picture(doc, MAP, A.MAKEUP_BLUSHER)


def lips(n):
    doc = Doc()
    F.draw_lips(doc, HEAD, P.LIPS[n - 1], natural=(n == 8))
    return picture(doc, MAP, A.MAKEUP_LIPS)


def hair_layer(n, h=HEAD, sil=None, mapping=MAP, centre=A.MAKEUP_HAIR):
    doc = Doc()
    sil = sil if sil is not None else silhouette(h)
    region = (-200, -400, 1000, 1400)
    mask = doc.mask_out(sil, region)
    H.draw_back(doc, h, n, mask)
    H.draw_front(doc, h, n)
    return picture(doc, mapping, centre, clip_to=A.WINDOW)


def build(out):
    out["Makup_character"] = character()
    for n in range(1, 11):
        out["m_eye_%d" % n] = eye(n)
        out["m_hair_%d" % n] = hair_layer(n)
    for n in range(1, 9):
        out["m_lips_%d" % n] = lips(n)
        out["makeup_blusher_%d" % n] = blush(n)
    for n in range(1, 16):
        out["M_eyeShadow_%d" % n] = shadow(n)
    for n in range(1, 8):
        out["M_eyeLess_%d" % n] = lashes(n)
