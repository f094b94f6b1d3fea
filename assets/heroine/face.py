# SPDX-License-Identifier: MIT
"""The heroine's head: one parametric drawing used at every size and turn.

Local head units: u across (-1 = her left side edge seen on the viewer's left... simply: -1 viewer's
left, +1 viewer's right), v up, both in units of the head's half width R, v = 0 on the eye line.
Features (eyes, brows, nose, mouth, cheeks) follow the head's turn like marks on a cylinder;
the outline stays put and only the jaw swings towards the turn.
"""
import math

import palette as P
from drawkit import Path, darker, lighter

EYE_U = 0.5154          # eye centres at u = +-EYE_U (anchors.EYE_U, repeated to avoid a cycle)
MOUTH_V = -0.69
NOSE_V = -0.30
BROW_V = 0.40
CHEEK = (0.60, -0.36)
LOBE = (1.02, -0.30)


def clamp(x, a, b):
    return a if x < a else b if x > b else x


class Head:
    def __init__(self, shape):
        self.cx, self.ey, self.R, self.turn = shape.cx, shape.ey, shape.R, shape.turn

    # feature point (marks on the face surface)
    def fp(self, u, v):
        a = math.asin(clamp(u, -1.0, 1.0)) - self.turn
        return (self.cx + self.R * math.sin(a), self.ey + self.R * v)

    def sx(self, u):
        """Horizontal foreshortening of small features at u."""
        u = clamp(u, -0.99, 0.99)
        return math.cos(math.asin(u) - self.turn) / math.sqrt(1 - u * u)

    # outline / volume point (hair, silhouette)
    def jaw_shift(self, v):
        t = clamp((-v - 0.10) / 0.95, 0.0, 1.0)
        return -math.sin(self.turn) * 0.85 * t

    def op(self, u, v):
        return (self.cx + self.R * (u + self.jaw_shift(v)), self.ey + self.R * v)

    def hp(self, u, v):
        """Hair / volume point: the head's box, shifted with the turn a little."""
        return (self.cx + self.R * (u - 0.25 * math.sin(self.turn)), self.ey + self.R * v)

    def path_f(self):
        return Path(self.fp)

    def path_o(self):
        return Path(self.op)

    def path_h(self):
        return Path(self.hp)

    def eye_centres(self):
        return [self.fp(-EYE_U, 0.0), self.fp(EYE_U, 0.0)]


# ---------------------------------------------------------------------------
# outline, ears, skin

OUTLINE_RIGHT = [(0.0, 1.0), (0.56, 0.90), (0.88, 0.58), (1.0, 0.16), (0.99, -0.22), (0.90, -0.56),
                 (0.66, -0.85), (0.33, -1.01), (0.0, -1.05)]


def outline_points():
    right = OUTLINE_RIGHT
    left = [(-u, v) for (u, v) in reversed(right[1:-1])]
    return right + left


def face_path(h):
    return h.path_o().smooth(outline_points())


def ear_paths(h, side):
    """Ear outline for side -1 (viewer's left) or +1; None if hidden by the turn."""
    if h.turn * side < -0.1:
        return None
    shift = 0.0
    if h.turn and side > 0:
        shift = -0.05
    base = side * (0.97 + shift)
    pts = [(base, 0.10), (base + side * 0.13, 0.12), (base + side * 0.19, -0.02),
           (base + side * 0.14, -0.22), (base + side * 0.05, -0.34), (base - side * 0.03, -0.26)]
    return h.path_o().smooth(pts)


def draw_ears(doc, h):
    for side in (-1, 1):
        p = ear_paths(h, side)
        if p is None:
            continue
        doc.path(p, fill=P.SKIN, stroke=P.SKIN_LINE, sw=h.R * 0.022)
        b = 0.97 if not (h.turn and side > 0) else 0.92
        q = h.path_o().smooth([(side * (b + 0.03), 0.04), (side * (b + 0.12), 0.02),
                               (side * (b + 0.12), -0.14), (side * (b + 0.04), -0.2)], closed=False)
        doc.path(q, stroke=P.EAR_INNER, sw=h.R * 0.035)


def draw_face(doc, h):
    c = h.fp(0.15, 0.25)
    fill = doc.rad([(0, P.SKIN_LIGHT), (0.55, P.SKIN), (1, P.SKIN_SHADE)], c[0], c[1], h.R * 1.25)
    doc.path(face_path(h), fill=fill, stroke=P.SKIN_LINE, sw=h.R * 0.022)


def neck_path(h, bottom_v=-1.9, half=0.30):
    s = h.jaw_shift(-1.0) * 0.6
    pts = [(-half + s, -0.55), (half + s, -0.55), (half + 0.02 + s, bottom_v), (-half - 0.02 + s, bottom_v)]
    return h.path_o().poly([(u - h.jaw_shift(v), v) for (u, v) in pts])


def draw_neck(doc, h, bottom_v=-1.9, half=0.30):
    a = h.op(0, -0.8)
    b = h.op(0, bottom_v)
    fill = doc.lin([(0, P.SKIN_DEEP), (0.35, P.SKIN), (1, P.SKIN)], a[0], a[1], b[0], a[1] - (a[1] - b[1]) * 0.6)
    doc.path(neck_path(h, bottom_v, half), fill=fill)
    s = h.jaw_shift(-1.0) * 0.6
    for sd in (-1, 1):
        q = Path(h.op).M(sd * half + s - h.jaw_shift(-0.55), -0.55).L(sd * (half + 0.02) + s - h.jaw_shift(bottom_v + 0.25), bottom_v + 0.25)
        doc.path(q, stroke=P.SKIN_LINE, sw=h.R * 0.022)


# ---------------------------------------------------------------------------
# eyes

def eye_shape_pts(side):
    """Closed eye opening around (0,0) in local units, outward = side."""
    s = side
    return [(-0.19 * s, -0.02), "C", (-0.17 * s, 0.19), (0.14 * s, 0.26), (0.205 * s, 0.05),
            "C", (0.20 * s, -0.13), (-0.12 * s, -0.20), (-0.19 * s, -0.02)]


EYE_SX, EYE_SY = 1.22, 1.08     # the eye opening's size against the shape below


def _eye_local(h, side, sx=EYE_SX, sy=EYE_SY):
    uc = side * EYE_U
    k = h.sx(uc)

    def f(du, dv):
        x, y = h.fp(uc, dv * sy)
        return (x + du * sx * h.R * k, y)
    return f


def eye_path(h, side, grow=0.0):
    f = _eye_local(h, side)
    g = 1.0 + grow
    p = Path(lambda du, dv: f(du * g, dv * g))
    pts = eye_shape_pts(side)
    p.M(*pts[0])
    i = 1
    while i < len(pts):
        if pts[i] == "C":
            p.C(*pts[i + 1], *pts[i + 2], *pts[i + 3])
            i += 4
    p.Z()
    return p


def lid_path(h, side, lift=0.0, ext=0.0):
    """The upper lid curve from inner to outer corner (open path)."""
    f = _eye_local(h, side)
    s = side
    p = Path(f)
    p.M(-0.19 * s, -0.02).C(-0.17 * s, 0.19 + lift, 0.14 * s, 0.26 + lift, (0.205 + ext) * s, 0.05 + ext * 0.5)
    return p


def draw_sclera(doc, h):
    for side in (-1, 1):
        p = eye_path(h, side)
        c = h.fp(side * EYE_U, 0.1)
        fill = doc.lin([(0, P.SCLERA_SHADE), (0.45, P.SCLERA), (1, P.SCLERA)], c[0], c[1] + h.R * 0.2, c[0], c[1] - h.R * 0.1)
        doc.path(p, fill=fill, stroke=P.SKIN_LINE, sw=h.R * 0.012)


def draw_iris(doc, h, colour):
    for side in (-1, 1):
        uc = side * EYE_U
        k = h.sx(uc)
        x, y = h.fp(uc, -0.02)
        R = h.R
        clip = doc.clip([eye_path(h, side)])
        with doc.group(attrs=clip):
            ir = 0.188 * R
            fill = doc.rad([(0, "#FFFFFF", 0.0), (0.35, colour), (0.85, colour), (1, P.LINE_DARK)], x, y - ir * 0.25, ir * 1.1)
            doc.ellipse(x, y, ir * k, ir, fill=fill)
            doc.ellipse(x, y, ir * k, ir, fill=colour, opacity=0.55)
            doc.ellipse(x, y - ir * 0.35, ir * 0.55 * k, ir * 0.4, fill="#FFFFFF", opacity=0.25)
            doc.ellipse(x, y, 0.088 * R * k, 0.092 * R, fill="#2A1B35")
            doc.ellipse(x - 0.065 * R * k, y + 0.07 * R, 0.058 * R * k, 0.058 * R, fill="#FFFFFF")
            doc.ellipse(x + 0.06 * R * k, y - 0.07 * R, 0.026 * R * k, 0.026 * R, fill="#FFFFFF", opacity=0.9)
            # lid shadow on the eye
            doc.path(eye_path(h, side), fill="none", stroke="#6B4A70", sw=R * 0.03, so=0.18)


def _lash(h, side, t, length, curl, sw, colour, doc):
    """One lash at parameter t (0 inner .. 1 outer) along the lid."""
    f = _eye_local(h, side)
    s = side
    # cubic of the lid curve
    P0, P1, P2, P3 = (-0.19 * s, -0.02), (-0.17 * s, 0.19), (0.14 * s, 0.26), (0.205 * s, 0.05)

    def bez(t):
        mt = 1 - t
        return tuple(mt ** 3 * a + 3 * mt * mt * t * b + 3 * mt * t * t * c + t ** 3 * d
                     for a, b, c, d in zip(P0, P1, P2, P3))
    x0, y0 = bez(t)
    x1, y1 = bez(min(1, t + 0.01))
    tx, ty = x1 - x0, y1 - y0
    n = math.hypot(tx, ty) or 1
    nx, ny = -ty / n * s, tx / n * s      # outward normal (up)
    if ny < 0:
        nx, ny = -nx, -ny
    lean = 0.6 * t                         # outer lashes lean outwards
    dx, dy = nx + lean * s, ny
    m = math.hypot(dx, dy)
    dx, dy = dx / m, dy / m
    ex, ey = x0 + dx * length, y0 + dy * length
    cx, cy = x0 + dx * length * 0.5 + curl * s * length * 0.4, y0 + dy * length * 0.7
    p = Path(f).M(x0, y0).Q(cx, cy, ex + curl * s * length * 0.3, ey)
    doc.path(p, stroke=colour, sw=sw)


LASH_STYLES = [
    # (lid width, lashes [(t, length, curl)], lower lashes, wing, colour, pearls)
    dict(lid=0.040, lashes=[(0.72, 0.08, 0.4), (0.86, 0.10, 0.5), (0.97, 0.11, 0.6)], lower=0, wing=0),
    dict(lid=0.045, lashes=[(0.45, 0.10, 0.6), (0.6, 0.13, 0.7), (0.74, 0.15, 0.8), (0.87, 0.16, 0.9), (0.98, 0.16, 1.0)], lower=0, wing=0),
    dict(lid=0.065, lashes=[(0.3, 0.09, 0.4), (0.45, 0.11, 0.5), (0.6, 0.13, 0.6), (0.74, 0.14, 0.7), (0.87, 0.15, 0.8), (0.98, 0.15, 0.8)], lower=3, wing=0),
    dict(lid=0.050, lashes=[(0.8, 0.08, 0.4), (0.92, 0.09, 0.5)], lower=0, wing=0.13),
    dict(lid=0.040, lashes=[(0.2, 0.1, 0.0), (0.35, 0.11, 0.0), (0.5, 0.12, 0.0), (0.65, 0.12, 0.1), (0.8, 0.12, 0.2), (0.95, 0.12, 0.3)], lower=5, wing=0, spiky=True),
    dict(lid=0.045, lashes=[(0.5, 0.11, 0.6), (0.66, 0.14, 0.7), (0.8, 0.16, 0.8), (0.94, 0.17, 0.9)], lower=0, wing=0, colour="#1A7FA8"),
    dict(lid=0.045, lashes=[(0.55, 0.10, 0.6), (0.72, 0.13, 0.7), (0.86, 0.14, 0.8), (0.98, 0.14, 0.9)], lower=0, wing=0, pearls=True),
]


def draw_lashes(doc, h, style):
    st = LASH_STYLES[style - 1]
    R = h.R
    col = st.get("colour", P.LINE_DARK)
    for side in (-1, 1):
        f = _eye_local(h, side)
        s = side
        # upper lid line, thicker towards the outer corner
        doc.path(lid_path(h, side), stroke=col, sw=R * st["lid"])
        doc.path(lid_path(h, side, lift=-0.01), stroke=col, sw=R * st["lid"] * 0.6, opacity=0.5)
        if st["wing"]:
            w = st["wing"]
            p = Path(f).M(0.15 * s, 0.14).Q(0.21 * s, 0.08, (0.205 + w) * s, 0.05 + w * 0.7).Q(0.22 * s, 0.02, 0.19 * s, 0.0).Z()
            doc.path(p, fill=col, stroke=col, sw=R * 0.015)
        for (t, ln, curl) in st["lashes"]:
            if st.get("spiky"):
                _lash(h, side, t, ln, curl, R * 0.018, col, doc)
            else:
                _lash(h, side, t, ln, curl, R * 0.026, col, doc)
        # lower lash line
        low = Path(f).M(-0.10 * s, -0.17).Q(0.12 * s, -0.16, 0.2 * s, -0.06)
        doc.path(low, stroke=col, sw=R * 0.012, opacity=0.45)
        for i in range(st["lower"]):
            t = 0.25 + 0.7 * i / max(1, st["lower"] - 1)
            x0 = (-0.10 + 0.30 * t) * s
            y0 = -0.17 + 0.11 * t * t
            p = Path(f).M(x0, y0).L(x0 + 0.02 * s, y0 - 0.06)
            doc.path(p, stroke=col, sw=R * 0.014)
        if st.get("pearls"):
            for (t, ln, curl) in st["lashes"]:
                # tiny pink pearls at the lash tips
                x0, y0 = f((-0.19 + 0.4 * t) * s, 0.2 + 0.06 * t + ln * 0.8)
            for (du, dv, r, c) in [(0.26, 0.27, 0.022, "#FF9ED0"), (0.30, 0.17, 0.017, "#FFFFFF"), (0.12, 0.36, 0.016, "#FF9ED0")]:
                x, y = f(du * s, dv)
                doc.circle(x, y, r * R, fill=c, stroke="#E05C9E", sw=R * 0.006)


def draw_shadow(doc, h, colour, faint=False):
    """Eye shadow on the upper lids.  faint: the nearly invisible natural lid tone."""
    R = h.R
    for side in (-1, 1):
        f = _eye_local(h, side)
        s = side
        p = Path(f)
        p.M(-0.21 * s, 0.0).C(-0.19 * s, 0.23, 0.15 * s, 0.30, 0.25 * s, 0.07)
        p.C(0.28 * s, 0.22, 0.18 * s, 0.42, -0.02 * s, 0.42)
        p.C(-0.17 * s, 0.42, -0.25 * s, 0.25, -0.21 * s, 0.0).Z()
        c = f(0.02 * s, 0.14)
        if faint:
            doc.path(p, fill=P.SKIN_DEEP, opacity=0.12)
            # one fully opaque speck of her own skin tone, too small to see, so the picture is never empty
            x, y = f(0.0, 0.36)
            doc.circle(x, y, max(0.8, R * 0.006), fill=P.SKIN)
            continue
        fill = doc.rad([(0, colour, 0.95), (0.6, colour, 0.75), (1, colour, 0.0)], c[0], c[1], R * 0.34,
                       fx=c[0], fy=c[1] - R * 0.08)
        doc.path(p, fill=fill)
        # a little shimmer
        x, y = f(0.05 * s, 0.3)
        doc.ellipse(x, y, R * 0.06 * h.sx(s * EYE_U), R * 0.025, fill="#FFFFFF", opacity=0.35)


def draw_brows(doc, h, colour=P.BROW):
    R = h.R
    for side in (-1, 1):
        f = _eye_local(h, side, 1.0, 1.0)
        s = side
        p = Path(f).M(-0.2 * s, BROW_V - 0.03).Q(0.0, BROW_V + 0.07, 0.21 * s, BROW_V - 0.05)
        doc.path(p, stroke=colour, sw=R * 0.045)


def draw_nose(doc, h):
    R = h.R
    p = h.path_f().M(-0.055, NOSE_V + 0.02).Q(0.0, NOSE_V - 0.06, 0.06, NOSE_V + 0.02)
    doc.path(p, stroke=P.SKIN_LINE, sw=R * 0.025)
    if h.turn:
        q = h.path_f().M(-0.02, NOSE_V + 0.22).Q(-0.09, NOSE_V + 0.05, -0.07, NOSE_V - 0.01)
        doc.path(q, stroke=P.SKIN_LINE, sw=R * 0.018, opacity=0.6)
    x, y = h.fp(0.0, NOSE_V + 0.07)
    doc.ellipse(x, y, R * 0.035, R * 0.03, fill="#FFFFFF", opacity=0.55)


# ---------------------------------------------------------------------------
# mouth

def _lip_local(h):
    def f(du, dv):
        return h.fp(du, MOUTH_V + dv)
    return f


def lips_outline(h, grow=0.0):
    f = _lip_local(h)
    g = 1.0 + grow
    p = Path(lambda du, dv: f(du * g, dv * g))
    p.M(-0.2, 0.03).C(-0.14, 0.07, -0.08, 0.085, -0.035, 0.07).Q(0.0, 0.055, 0.035, 0.07)
    p.C(0.08, 0.085, 0.14, 0.07, 0.2, 0.03)
    p.C(0.15, -0.07, 0.08, -0.115, 0.0, -0.115).C(-0.08, -0.115, -0.15, -0.07, -0.2, 0.03).Z()
    return p


def mouth_line(h):
    f = _lip_local(h)
    return Path(f).M(-0.2, 0.03).C(-0.1, -0.03, 0.1, -0.03, 0.2, 0.03)


def draw_lips(doc, h, colour, natural=False):
    R = h.R
    f = _lip_local(h)
    c = f(0.0, -0.02)
    fill = doc.lin([(0, colour), (1, colour)], c[0], c[1] + R * 0.1, c[0], c[1] - R * 0.1)
    if not natural:
        dark = "#000000"
        fill = doc.rad([(0, colour), (0.8, colour), (1, colour)], c[0], c[1], R * 0.25)
    doc.path(lips_outline(h, 0.0 if natural else 0.06), fill=fill, stroke=_darker(colour), sw=R * 0.012)
    doc.path(mouth_line(h), stroke=_darker(colour, 0.45), sw=R * 0.022)
    x, y = f(0.05, -0.065)
    doc.ellipse(x, y, R * 0.055 * h.sx(0.05), R * 0.02, fill="#FFFFFF", opacity=0.5 if not natural else 0.35)


_darker, _lighter = darker, lighter


# ---------------------------------------------------------------------------
# cheeks

def draw_blush(doc, h, colour, faint=False, hearts=False):
    R = h.R
    for side in (-1, 1):
        u, v = side * CHEEK[0], CHEEK[1]
        x, y = h.fp(u, v)
        k = h.sx(u)
        if faint:
            doc.ellipse(x, y, R * 0.16 * k, R * 0.09, fill=P.CHEEK_NATURAL, opacity=0.10)
            doc.circle(x, y, max(0.8, R * 0.006), fill="#FFD3C0")
            continue
        fill = doc.rad([(0, colour, 0.85), (0.55, colour, 0.55), (1, colour, 0.0)], x, y, R * 0.22)
        with doc.group(m=_stretch_about(x, y, k, 0.62)):
            doc.circle(x, y, R * 0.22, fill=fill)
        if hearts:
            _heart(doc, x + R * 0.06 * side * k, y + R * 0.02, R * 0.05, "#FFFFFF", 0.7)


def _stretch_about(x, y, kx, ky):
    from drawkit import Affine
    return Affine.translate(x, y) @ Affine.scale(kx, ky) @ Affine.translate(-x, -y)


def _heart(doc, x, y, s, colour, opacity=1.0, stroke=None):
    p = Path()
    p.M(x, y - s).C(x - s * 1.6, y + s * 0.1, x - s * 0.9, y + s * 1.3, x, y + s * 0.55)
    p.C(x + s * 0.9, y + s * 1.3, x + s * 1.6, y + s * 0.1, x, y - s).Z()
    doc.path(p, fill=colour, opacity=opacity, stroke=stroke, sw=s * 0.2 if stroke else None)


heart = _heart
