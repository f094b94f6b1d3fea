# SPDX-License-Identifier: MIT
"""Dress-up screen: her whole body and the thirteen layered parts, cut from one drawing."""
import accessories as X
import anchors as A
import body as B
import face as F
import hair as H
import palette as P
from drawkit import Doc, picture

HEAD = F.Head(A.DRESSUP_HEAD)
MAP = A.MAP_DRESSUP
PARTS = A.DRESSUP_PARTS


def silhouette(h):
    paths = [F.face_path(h), F.neck_path(h, -1.45, 0.28), B.torso_path(h), B.dress_envelope(h)]
    for s in (-1, 1):
        paths.append(B.arm_path(h, s))
        e = F.ear_paths(h, s)
        if e is not None:
            paths.append(e)
    return paths


def draw_base(doc, h):
    B.draw_torso(doc, h)
    F.draw_neck(doc, h, -1.45, 0.28)
    F.draw_ears(doc, h)
    F.draw_face(doc, h)
    F.draw_brows(doc, h)
    F.draw_sclera(doc, h)
    F.draw_nose(doc, h)
    F.draw_blush(doc, h, None, faint=True)
    F.draw_lips(doc, h, P.LIPS_NATURAL, natural=True)


def _pic(draw, part, h=HEAD):
    doc = Doc()
    draw(doc, h)
    return picture(doc, MAP, PARTS[part], clip_to=A.WINDOW)


def draw_look(doc, h, look, with_back_hair=True):
    """The whole dressed heroine in one drawing (for the title picture and icons)."""
    crown, dress, tail, earring, hair, neck, eye, lash, lips, blush, shadow = look
    if with_back_hair:
        mask = doc.mask_out(silhouette(h), (-2000, -2000, 4000, 4000))
        H.draw_back(doc, h, hair, mask)
    draw_base(doc, h)
    B.draw_arms(doc, h)
    B.draw_dress(doc, h, dress)
    X.draw_necklace(doc, h, neck)
    if shadow != 15:
        F.draw_shadow(doc, h, P.SHADOW[shadow - 1])
    F.draw_iris(doc, h, P.IRIS[eye - 1])
    F.draw_lashes(doc, h, lash)
    if lips != 8:
        F.draw_lips(doc, h, P.LIPS[lips - 1])
    if blush != 8:
        F.draw_blush(doc, h, P.BLUSH[blush - 1], hearts=(blush == 7))
    H.draw_front(doc, h, hair)
    X.draw_earrings(doc, h, earring)
    B.draw_tail(doc, h, tail)
    X.draw_crown(doc, h, crown)


DEFAULT_LOOK = (9, 2, 1, 15, 1, 13, 1, 1, 8, 8, 15)


def hair_layer(n, h=HEAD):
    doc = Doc()
    mask = doc.mask_out(silhouette(h), (-400, -400, 1200, 1400))
    H.draw_back(doc, h, n, mask)
    H.draw_front(doc, h, n)
    return picture(doc, MAP, PARTS["hair"], clip_to=A.WINDOW)


def build(out):
    out["dressup_character"] = _pic(draw_base, "character")
    out["hand"] = _pic(B.draw_arms, "hand")
    for n in range(1, 10):
        out["crown_%d" % n] = _pic(lambda d, h, n=n: X.draw_crown(d, h, n), "crown")
    for n in range(1, 11):
        out["dress_%d" % n] = _pic(lambda d, h, n=n: B.draw_dress(d, h, n), "dress")
        out["Dressup_eye_%d" % n] = _pic(lambda d, h, n=n: F.draw_iris(d, h, P.IRIS[n - 1]), "eye")
        out["d_hair_%d" % n] = hair_layer(n)
    for n in range(1, 14):
        out["necklace_%d" % n] = _pic(lambda d, h, n=n: X.draw_necklace(d, h, n), "necklace")
    for n in range(1, 16):
        if n == 15:
            out["d_eyeShadow_15"] = _pic(lambda d, h: F.draw_shadow(d, h, None, faint=True), "eyeshadow")
        else:
            out["d_eyeShadow_%d" % n] = _pic(lambda d, h, n=n: F.draw_shadow(d, h, P.SHADOW[n - 1]), "eyeshadow")
        out["earring_%d" % n] = _pic(lambda d, h, n=n: X.draw_earrings(d, h, n), "earring")
    for n in range(1, 8):
        out["Dressup_eyeless_%d" % n] = _pic(lambda d, h, n=n: F.draw_lashes(d, h, n), "eyelash")
    for n in range(1, 9):
        out["Dressup_lips_%d" % n] = _pic(lambda d, h, n=n: F.draw_lips(d, h, P.LIPS[n - 1], natural=(n == 8)), "lips")
        if n == 8:
            out["Dressup_blusher_8"] = _pic(lambda d, h: F.draw_blush(d, h, None, faint=True), "blusher")
        else:
            out["Dressup_blusher_%d" % n] = _pic(lambda d, h, n=n: F.draw_blush(d, h, P.BLUSH[n - 1], hearts=(n == 7)), "blusher")
    for n in range(1, 13):
        out["Tail_%d" % n] = _pic(lambda d, h, n=n: B.draw_tail(d, h, n), "tail")
