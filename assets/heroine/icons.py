"""Item icons for the make-up and dress-up lists: icon n shows item n of its family."""
import math

import accessories as X
import body as B
import face as F
import hair as H
import palette as P
from face import darker, lighter, heart
from drawkit import Affine, Doc, Path, framed

SIZE = (140, 140)


class _Spec:
    def __init__(self, cx=0.0, ey=0.0, R=100.0, turn=0.0):
        self.cx, self.ey, self.R, self.turn = cx, ey, R, turn


HEAD = F.Head(_Spec())


def backdrop(colour="#7FDDF0"):
    w, h = SIZE
    return ('<defs><radialGradient id="bub" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#F4FDFF"/>'
            '<stop offset="1" stop-color="#BFEAF2"/></radialGradient></defs>'
            '<circle cx="%d" cy="%d" r="%d" fill="url(#bub)" stroke="%s" stroke-width="4"/>'
            '<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#FFFFFF" opacity="0.7"/>'
            % (w / 2, h / 2, w / 2 - 4, colour, w * 0.32, h * 0.2, w * 0.1, h * 0.045))


def icon(doc, pad=0.16, box=None):
    if box:
        doc.box = list(box)
    return framed(doc, SIZE, pad_frac=pad, backdrop=backdrop())


def eyes_icon(iris=None, lash=1, shadow=None):
    doc = Doc()
    h = HEAD
    if shadow:
        F.draw_shadow(doc, h, shadow)
    F.draw_sclera(doc, h)
    F.draw_iris(doc, h, iris or P.IRIS[0])
    F.draw_lashes(doc, h, lash)
    return doc


def portrait(n):
    doc = Doc()
    h = HEAD
    sil = [F.face_path(h), F.neck_path(h, -1.6)] + [F.ear_paths(h, s) for s in (-1, 1)]
    mask = doc.mask_out(sil, (-1000, -1000, 2000, 2000))
    clip = doc.clip([Path().poly([(-260, -175), (260, -175), (260, 260), (-260, 260)])])
    with doc.group(attrs=clip, record=False):
        H.draw_back(doc, h, n, mask)
        F.draw_neck(doc, h, -1.6)
    F.draw_ears(doc, h)
    F.draw_face(doc, h)
    F.draw_brows(doc, h)
    F.draw_sclera(doc, h)
    F.draw_iris(doc, h, P.IRIS[0])
    F.draw_lashes(doc, h, 1)
    F.draw_nose(doc, h)
    F.draw_lips(doc, h, P.LIPS_NATURAL, natural=True)
    H.draw_front(doc, h, n)
    doc.box = [min(doc.box[0], -200), -175, max(doc.box[2], 200), max(doc.box[3], 150)]
    return doc


def lipstick(colour):
    doc = Doc()
    with doc.group(Affine.rotate(-18)):
        # case
        f = doc.lin([(0, "#FFE98A"), (0.5, P.GOLD), (1, P.GOLD_SHADE)], -26, 0, 26, 0)
        doc.path(Path().poly([(-26, -70), (26, -70), (26, -5), (-26, -5)]), fill=f, stroke=P.GOLD_SHADE, sw=3)
        doc.path(Path().poly([(-22, -5), (22, -5), (22, 10), (-22, 10)]), fill="#FFF3C0", stroke=P.GOLD_SHADE, sw=3)
        # the colour stick with a slanted tip
        fc = doc.lin([(0, lighter(colour, 0.3)), (0.6, colour), (1, darker(colour, 0.2))], -18, 0, 18, 0)
        doc.path(Path().M(-18, 10).L(18, 10).L(18, 52).Q(0, 78, -18, 66).Z(), fill=fc, stroke=darker(colour, 0.3), sw=3)
        doc.path(Path().M(-10, 16).L(-10, 56), stroke="#FFFFFF", sw=5, opacity=0.5)
        for y in (-55, -20):
            doc.path(Path().M(-26, y).L(26, y), stroke=P.GOLD_SHADE, sw=2, opacity=0.7)
    return doc


def compact(colour, kind="shadow"):
    doc = Doc()
    # open shell-shaped compact with a pan of colour
    doc.ellipse(0, -8, 66, 60, fill="#FFF0F6", stroke="#E3A8C4", sw=4)
    f = doc.rad([(0, lighter(colour, 0.35)), (0.7, colour), (1, darker(colour, 0.15))], -12, 4, 58)
    doc.ellipse(0, -8, 50, 44, fill=f, stroke=darker(colour, 0.25), sw=3)
    if kind == "shadow":
        doc.ellipse(-16, 8, 16, 8, rot=-20, fill="#FFFFFF", opacity=0.45)
        for (x, y) in [(18, -20), (8, 14), (-20, -22)]:
            B.star(doc, x, y, 6, "#FFFFFF", points=4, inner=0.35, stroke="#FFFFFF")
    else:
        for k in range(3):
            doc.path(Path().M(-30, -20 + 12 * k).Q(0, -10 + 12 * k, 30, -20 + 12 * k), stroke=darker(colour, 0.15), sw=3, opacity=0.5)
    # a brush lying on it
    with doc.group(Affine.rotate(35, 0, 0)):
        doc.path(Path().poly([(-6, -80), (6, -80), (4, -10), (-4, -10)]), fill="#C9A06A", stroke="#9A7440", sw=2)
        doc.ellipse(0, 0, 11 if kind == "blush" else 7, 16, fill=colour, stroke=darker(colour, 0.3), sw=2)
    return doc


def build(out):
    for n in range(1, 11):
        out["icon_m_eye_%d" % n] = icon(eyes_icon(iris=P.IRIS[n - 1]), pad=0.14)
        d = portrait(n)
        out["icon_m_hair_%d" % n] = icon(d, pad=0.1)
        out["icon_d_hair_%d" % n] = icon(portrait(n), pad=0.1)
    for n in range(1, 8):
        out["icon_m_lips_%d" % n] = icon(lipstick(P.LIPS[n - 1]), pad=0.12)
        out["icon_m_eyeless_%d" % n] = icon(eyes_icon(lash=n), pad=0.14)
        out["icon_makeup_bluser_%d" % n] = icon(compact(P.BLUSH[n - 1], "blush"), pad=0.14)
    for n in range(1, 15):
        out["icon_m_eyeshadow_%d" % n] = icon(compact(P.SHADOW[n - 1], "shadow"), pad=0.14)
    h = HEAD
    for n in range(1, 10):
        d = Doc()
        X.draw_crown(d, h, n)
        out["icon_crown_%d" % n] = icon(d, pad=0.14)
    for n in range(1, 11):
        d = Doc()
        B.draw_dress(d, h, n)
        out["icon_dress_%d" % n] = icon(d, pad=0.14)
    for n in range(1, 13):
        d = Doc()
        with d.group(Affine.rotate(28, 0, -800)):
            B.draw_tail(d, h, n)
        out["icon_tail_%d" % n] = icon(d, pad=0.12)
    for n in range(1, 16):
        d = Doc()
        X.draw_earrings(d, h, n)
        lx, ly = X.lobes(h)[0]
        R = h.R
        out["icon_earring_%d" % n] = icon(d, pad=0.12, box=(lx - R * 0.25, ly - R * 0.4, lx + R * 0.25, ly + R * 0.1))
    for n in range(1, 14):
        d = Doc()
        X.draw_necklace(d, h, n)
        out["icon_necklace_%d" % n] = icon(d, pad=0.14)
