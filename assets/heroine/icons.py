# SPDX-License-Identifier: MIT
"""Item icons for the make-up and dress-up lists: icon n shows item n of its family."""
import math

import accessories as X
import body as B
import face as F
import hair as H
import palette as P
from face import darker, lighter, heart
import shown
from drawkit import Affine, Doc, Path, fmt, framed_svg

SIZE = (140, 140)


class _Spec:
    def __init__(self, cx=0.0, ey=0.0, R=100.0, turn=0.0):
        self.cx, self.ey, self.R, self.turn = cx, ey, R, turn


HEAD = F.Head(_Spec())


BUBBLE_R = SIZE[0] / 2 - 4          # the bubble's rim line runs on this circle
INNER_R = BUBBLE_R - 4               # what an icon may cover
OUTLINE_W = 2.6                      # the dark outline around every icon, in picture pixels


def backdrop(colour="#7FDDF0"):
    """A pale, nearly even bubble, so every outline stands out the same all over it."""
    w, h = SIZE
    return ('<defs><radialGradient id="bub" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#F6FDFF"/>'
            '<stop offset="1" stop-color="#DDF4F9"/></radialGradient></defs>'
            '<circle cx="%d" cy="%d" r="%d" fill="url(#bub)" stroke="%s" stroke-width="4"/>'
            '<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#FFFFFF" opacity="0.7"/>'
            % (w / 2, h / 2, BUBBLE_R, colour, w * 0.32, h * 0.2, w * 0.1, h * 0.045))


def outline_filter(colour, width=OUTLINE_W):
    """A filter that lays a dark rim of the given width around whatever it is applied to."""
    return ('<filter id="outline" x="-20%%" y="-20%%" width="140%%" height="140%%">'
            '<feComponentTransfer in="SourceAlpha" result="solid"><feFuncA type="linear" slope="4" intercept="0"/></feComponentTransfer>'
            '<feMorphology in="solid" operator="dilate" radius="%s" result="grown"/>'
            '<feFlood flood-color="%s"/><feComposite in2="grown" operator="in" result="rim"/>'
            '<feMerge><feMergeNode in="rim"/><feMergeNode in="SourceGraphic"/></feMerge></filter>' % (width, colour))


def icon(doc, pad=0.16, box=None, line="#4A2E45", corners=1.15):
    """The drawing framed to fill the bubble, with a dark outline in the shade `line`.

    The drawing's box is scaled to fit the square less `pad` on each side and, so that
    nothing is cut by the bubble's edge, until its corners stand `corners` times the
    inner radius from the centre (drawings seldom fill their box's corners); corners=None
    keeps the square's fit alone (for pictures whose scale is fixed by the game)."""
    if box:
        doc.box = list(box)
    w, h = SIZE
    x0, y0, x1, y1 = doc.box
    bw, bh = x1 - x0, y1 - y0
    s = min(w * (1 - 2 * pad) / bw, h * (1 - 2 * pad) / bh)
    if corners:
        s = min(s, 2 * INNER_R * corners / math.hypot(bw, bh))
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    m = Affine(s, 0, 0, -s, w / 2.0 - s * cx, h / 2.0 + s * cy)
    back = backdrop() + ('<defs>%s<clipPath id="inside"><circle cx="%s" cy="%s" r="%s"/></clipPath></defs>'
                         % (outline_filter(line), w / 2, h / 2, INNER_R))
    inner = '<g clip-path="url(#inside)"><g filter="url(#outline)"><g transform="%s">%s</g></g></g>' % (m.svg(), doc.body())
    # The screen's layer squeezes the shown lists' icons: the bubble is drawn that much
    # narrower, so that it shows round, as tall as the picture shows.
    q = shown.SQUEEZED["icon_m_eye_1"]
    return framed_svg(w, h, '<g transform="translate(%s 0) scale(%s 1)">%s</g>' % (fmt(w * (1 - q) / 2), fmt(q), back + inner))


def shade(colour, k=0.62):
    """The outline colour for an item of this colour: its own hue, deep enough for 3:1 on the bubble."""
    return darker(colour, k)


def one_eye_box(doc, h):
    """Her right eye with all its lashes and shadow (the drawing holds both eyes)."""
    x, _ = h.fp(F.EYE_U, 0.0)
    _, y0, x1, y1 = doc.box
    return _square((x - 0.3 * h.R, y0, x1, y1))


def eyes_icon(iris=None, lash=1, shadow=None):
    """One of her eyes, close up: the iris colour, lashes or shadow fill the bubble."""
    doc = Doc()
    h = HEAD
    if shadow:
        # the shade on her skin around the eye, so it reads as make-up on the lid
        x, y = h.fp(F.EYE_U, 0.08)
        doc.ellipse(x + 0.02 * h.R, y, 0.42 * h.R, 0.4 * h.R, fill=P.SKIN, stroke=P.SKIN_LINE, sw=h.R * 0.012)
        for _ in range(2):          # twice, so even a pale shade shows its colour at icon size
            F.draw_shadow(doc, h, shadow)
    F.draw_sclera(doc, h)
    F.draw_iris(doc, h, iris or P.IRIS[0])
    F.draw_lashes(doc, h, lash)
    doc.box = list(one_eye_box(doc, h))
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
    doc.box = [min(doc.box[0], -150), -175, max(doc.box[2], 150), max(doc.box[3], 150)]
    return doc


# The held lipstick is this picture too: its tip must stand where the make-up table
# stamps, 58 units above the picture's centre (70, 12 in the picture).
LIPSTICK_TIP = 58
LIPSTICK_PAD = 0.1


def lipstick(colour):
    """An upright lipstick, its slanted tip at the top centre of the picture."""
    doc = Doc()
    side = 100.0                                  # the framed square, in drawing units
    scale = SIZE[0] * (1 - 2 * LIPSTICK_PAD) / side
    top = LIPSTICK_TIP / scale                    # the tip, in drawing units above the centre
    bottom = -top
    # case
    f = doc.lin([(0, "#FFE98A"), (0.5, P.GOLD), (1, P.GOLD_SHADE)], -20, 0, 20, 0)
    doc.path(Path().poly([(-20, bottom), (20, bottom), (20, bottom + 44), (-20, bottom + 44)]), fill=f, stroke=P.GOLD_SHADE, sw=2.5)
    doc.path(Path().poly([(-17, bottom + 44), (17, bottom + 44), (17, bottom + 56), (-17, bottom + 56)]), fill="#FFF3C0", stroke=P.GOLD_SHADE, sw=2.5)
    for y in (bottom + 10, bottom + 32):
        doc.path(Path().M(-20, y).L(20, y), stroke=P.GOLD_SHADE, sw=2, opacity=0.7)
    # the colour stick, slanted so its highest point is the tip at x = 0
    fc = doc.lin([(0, lighter(colour, 0.3)), (0.6, colour), (1, darker(colour, 0.2))], -14, 0, 14, 0)
    doc.path(Path().M(-14, bottom + 56).L(14, bottom + 56).L(14, top - 16).Q(8, top - 2, 0, top).Q(-10, top - 8, -14, top - 24).Z(),
             fill=fc, stroke=darker(colour, 0.3), sw=2.5)
    doc.path(Path().M(-8, bottom + 60).L(-8, top - 26), stroke="#FFFFFF", sw=4, opacity=0.5)
    doc.box = [-side / 2, -side / 2, side / 2, side / 2]
    return doc


def blush_face(colour):
    """Her face with closed, smiling eyes and round cheeks in the blusher's colour."""
    doc = Doc()
    h = HEAD
    R = h.R
    F.draw_face(doc, h)
    for side in (-1, 1):
        x, y = h.fp(side * F.EYE_U, 0.0)
        doc.path(Path().M(x - 0.17 * R, y + 0.02 * R).Q(x, y - 0.16 * R, x + 0.17 * R, y + 0.02 * R),
                 stroke=P.LINE_DARK, sw=R * 0.05)
        cx, cy = h.fp(side * 0.56, -0.36)
        fill = doc.rad([(0, colour, 1.0), (0.7, colour, 0.9), (1, colour, 0.0)], cx, cy, R * 0.3)
        doc.ellipse(cx, cy, R * 0.3, R * 0.22, fill=fill)
        doc.ellipse(cx - 0.08 * R, cy + 0.06 * R, R * 0.08, R * 0.04, fill="#FFFFFF", opacity=0.6)
    F.draw_nose(doc, h)
    mx, my = h.fp(0.0, -0.66)
    doc.path(Path().M(mx - 0.2 * R, my + 0.04 * R).Q(mx, my - 0.16 * R, mx + 0.2 * R, my + 0.04 * R),
             stroke="#C0506A", sw=R * 0.05)
    return doc


def one_earring_box(doc, h):
    """The part of the drawing that hangs from her left lobe (both earrings are alike)."""
    (lx, _), (rx, _) = X.lobes(h)
    x0, y0, x1, y1 = doc.box
    one = (x1 - x0) - (rx - lx)
    return _square((x0, y0, x0 + one, y1))


def _square(box, grow=0.0):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    half = max(x1 - x0, y1 - y0) / 2 * (1 + grow)
    return (cx - half, cy - half, cx + half, cy + half)


def main_colour(family, n):
    """The colour an item's outline is a deep shade of."""
    if family == "crown":
        return P.GOLD
    if family == "earring":
        return X.EARRING_COLOURS[n - 1]
    if family == "dress":
        return B.DRESSES[n - 1]["main"]
    if family == "tail":
        return B.TAILS[n - 1]["c1"]
    return "#B06AA0"


def build(out):
    for n in range(1, 11):
        out["icon_m_eye_%d" % n] = icon(eyes_icon(iris=P.IRIS[n - 1]), pad=0.1, line=shade(P.IRIS[n - 1], 0.55))
        hair = H.HAIR_COLOURS[n - 1] if hasattr(H, "HAIR_COLOURS") else P.HAIR[n - 1][0]
        out["icon_m_hair_%d" % n] = icon(portrait(n), pad=0.1, corners=1.05, line=shade(hair))
        out["icon_d_hair_%d" % n] = icon(portrait(n), pad=0.1, corners=1.05, line=shade(hair))
    for n in range(1, 8):
        out["icon_m_lips_%d" % n] = icon(lipstick(P.LIPS[n - 1]), pad=LIPSTICK_PAD, corners=None, line=shade(P.LIPS[n - 1]))
        out["icon_m_eyeless_%d" % n] = icon(eyes_icon(lash=n), pad=0.1, line=P.LINE_DARK)
        out["icon_makeup_bluser_%d" % n] = icon(blush_face(P.BLUSH[n - 1]), pad=0.12, line=shade(P.BLUSH[n - 1]))
    for n in range(1, 15):
        out["icon_m_eyeshadow_%d" % n] = icon(eyes_icon(shadow=P.SHADOW[n - 1]), pad=0.1, line=shade(P.SHADOW[n - 1], 0.6))
    h = HEAD
    for n in range(1, 10):
        d = Doc()
        X.draw_crown(d, h, n)
        out["icon_crown_%d" % n] = icon(d, pad=0.09, line=shade(main_colour("crown", n)))
    for n in range(1, 11):
        d = Doc()
        B.draw_dress(d, h, n)
        out["icon_dress_%d" % n] = icon(d, pad=0.12, corners=1.0, line=shade(main_colour("dress", n)))
    for n in range(1, 13):
        d = Doc()
        with d.group(Affine.rotate(45, 0, -800)):
            B.draw_tail(d, h, n)
        out["icon_tail_%d" % n] = icon(d, pad=0.07, box=_square(d.box), line=shade(main_colour("tail", n)))
    for n in range(1, 16):
        d = Doc()
        X.draw_earrings(d, h, n)
        out["icon_earring_%d" % n] = icon(d, pad=0.08, box=one_earring_box(d, h), line=shade(main_colour("earring", n)))
    for n in range(1, 14):
        # the lower part, where the pearls and pendants hang (the thin chain of 13 closer still)
        d = Doc()
        X.draw_necklace(d, h, n)
        x0, y0, x1, y1 = d.box
        out["icon_necklace_%d" % n] = icon(d, pad=0.06, box=_square((x0, y0, x1, y1 - (y1 - y0) * 0.4)), corners=1.3 if n == 13 else 1.15,
                                         line="#5A4A78")
