"""Small helpers for the SVG generators under assets/: palette, colour maths,
gradients, soft shadows and document assembly.

One style for every picture: flat shapes, gentle two- or three-stop
gradients, soft outlines drawn in a darker shade of the fill.
"""
import math
import os

# Underwater palette.
PAL = {
    "turquoise": "#2ec4c6",
    "aqua": "#7fe3e0",
    "deep": "#1b6f9e",
    "navy": "#16507a",
    "coral": "#ff7f6e",
    "coral_light": "#ffb3a3",
    "pearl": "#fff6ee",
    "lavender": "#b9a3f0",
    "lilac": "#d8c8ff",
    "sand": "#f6d9a0",
    "sand_dark": "#e2b874",
    "sun": "#ffd45c",
    "pink": "#ff9fc4",
    "rose": "#f0679a",
    "mint": "#8ee8b0",
    "leaf": "#3fbf8a",
    "white": "#ffffff",
    "ink": "#35426b",
}


def hex2rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb2hex(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    """Blend colour a towards b by t (0..1)."""
    ra, rb = hex2rgb(a), hex2rgb(b)
    return rgb2hex(*(x + (y - x) * t for x, y in zip(ra, rb)))


def light(c, t=0.35):
    return mix(c, "#ffffff", t)


def dark(c, t=0.3):
    return mix(c, "#2a2350", t)


def hsl(h, s, l):
    """Colour from hue (degrees), saturation and lightness (0..1)."""
    h = (h % 360) / 360.0
    def f(n):
        k = (n + h * 12) % 12
        a = s * min(l, 1 - l)
        return l - a * max(-1, min(k - 3, 9 - k, 1))
    return rgb2hex(f(0) * 255, f(8) * 255, f(4) * 255)


class Doc:
    """An SVG document of w x h pixels; gradients and filters get unique ids."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, prefix="g"):
        self._n += 1
        return f"{prefix}{self._n}"

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        i = self.uid("lg")
        s = "".join(_stop(o, c) for o, c in _stops(stops))
        self.defs.append(f'<linearGradient id="{i}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" '
                         f'gradientUnits="{units}">{s}</linearGradient>')
        return f"url(#{i})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        i = self.uid("rg")
        s = "".join(_stop(o, c) for o, c in _stops(stops))
        fxy = "" if fx is None else f' fx="{fx}" fy="{fy}"'
        self.defs.append(f'<radialGradient id="{i}" cx="{cx}" cy="{cy}" r="{r}"{fxy} '
                         f'gradientUnits="{units}">{s}</radialGradient>')
        return f"url(#{i})"

    def blur(self, sd):
        i = self.uid("bl")
        self.defs.append(f'<filter id="{i}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{sd}"/></filter>')
        return f"url(#{i})"

    def shadow(self, dx=0, dy=4, sd=4, opacity=0.25, color="#1b3a66"):
        i = self.uid("sh")
        self.defs.append(
            f'<filter id="{i}" x="-30%" y="-30%" width="160%" height="160%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{sd}"/>'
            f'<feOffset dx="{dx}" dy="{dy}" result="o"/>'
            f'<feFlood flood-color="{color}" flood-opacity="{opacity}"/>'
            f'<feComposite in2="o" operator="in"/>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
        return f"url(#{i})"

    def outline(self, color, width):
        """A filter that lays a rim of `color`, `width` pixels wide, around what it is applied to."""
        i = self.uid("ol")
        self.defs.append(
            f'<filter id="{i}" x="-20%" y="-20%" width="140%" height="140%">'
            f'<feComponentTransfer in="SourceAlpha" result="solid"><feFuncA type="linear" slope="4" intercept="0"/>'
            f'</feComponentTransfer><feMorphology in="solid" operator="dilate" radius="{width}" result="grown"/>'
            f'<feFlood flood-color="{color}"/><feComposite in2="grown" operator="in" result="rim"/>'
            f'<feMerge><feMergeNode in="rim"/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
        return f"url(#{i})"

    def clip(self, content):
        i = self.uid("cp")
        self.defs.append(f'<clipPath id="{i}">{content}</clipPath>')
        return f"url(#{i})"

    def add(self, *parts):
        self.body.extend(parts)
        return self

    def text(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{self.w}" height="{self.h}" viewBox="0 0 {self.w} {self.h}">'
                f'<defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>\n')

    def save(self, folder, name):
        path = os.path.join(folder, name if name.endswith(".svg") else name + ".svg")
        with open(path, "w") as f:
            f.write(self.text())
        return path


def _stops(stops):
    if isinstance(stops[0], str):
        n = len(stops)
        return [(i / (n - 1) if n > 1 else 0, c) for i, c in enumerate(stops)]
    return stops


def _stop(o, c):
    if isinstance(c, tuple):
        c, a = c
        return f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>'
    return f'<stop offset="{o}" stop-color="{c}"/>'


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append(f'{k.rstrip("_").replace("_", "-")}="{v}"')
    return " ".join(out)


def circle(cx, cy, r, **kw):
    return f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}" {attrs(**kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{cx:.2f}" cy="{cy:.2f}" rx="{rx:.2f}" ry="{ry:.2f}" {attrs(**kw)}/>'


def rect(x, y, w, h, rx=0, **kw):
    return f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="{rx}" {attrs(**kw)}/>'


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def group(content, **kw):
    if isinstance(content, (list, tuple)):
        content = "".join(content)
    return f'<g {attrs(**kw)}>{content}</g>'


def text(x, y, s, size, **kw):
    kw.setdefault("font_family", "Quicksand")
    kw.setdefault("font_weight", "700")
    kw.setdefault("text_anchor", "middle")
    return f'<text x="{x:.2f}" y="{y:.2f}" font-size="{size}" {attrs(**kw)}>{s}</text>'


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def star_path(cx, cy, r_out, r_in, points=5, rot=-90, round_=0.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        pts.append(polar(cx, cy, r, rot + i * 180.0 / points))
    if round_ <= 0:
        return "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in pts) + " Z"
    # Rounded star: quadratic curves through the tips.
    d = []
    n = len(pts)
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        a = (p1[0] + (p0[0] - p1[0]) * round_, p1[1] + (p0[1] - p1[1]) * round_)
        b = (p1[0] + (p2[0] - p1[0]) * round_, p1[1] + (p2[1] - p1[1]) * round_)
        d.append(("M" if i == 0 else "L") + f"{a[0]:.2f},{a[1]:.2f} Q{p1[0]:.2f},{p1[1]:.2f} {b[0]:.2f},{b[1]:.2f}")
    return " ".join(d) + " Z"


def bubble(doc, cx, cy, r, opacity=1.0):
    """A glossy soap bubble."""
    body = doc.rad([(0, ("#ffffff", 0.05)), (0.75, ("#dffcff", 0.25)), (1, ("#ffffff", 0.85))])
    return group([
        circle(cx, cy, r, fill=body, stroke="#ffffff", stroke_width=max(1, r * 0.08), stroke_opacity=0.8),
        ellipse(cx - r * 0.35, cy - r * 0.38, r * 0.28, r * 0.16, fill="#ffffff", opacity=0.9,
                transform=f"rotate(-35 {cx - r * 0.35:.2f} {cy - r * 0.38:.2f})"),
        circle(cx + r * 0.42, cy + r * 0.4, r * 0.08, fill="#ffffff", opacity=0.7),
    ], opacity=opacity)


def button_disc(doc, cx, cy, r, color, ring="#ffffff", top=0.35, gloss=0.35):
    """The round, glossy button face all menu buttons share.  top: how much lighter the
    face is at its top; gloss: the opacity of the shine (buttons whose white sign must
    stand out take less of both)."""
    face = doc.lin([light(color, top), color, dark(color, 0.12)])
    return "".join([
        circle(cx, cy + r * 0.06, r, fill=dark(color, 0.45), opacity=0.35),
        circle(cx, cy, r, fill=ring),
        circle(cx, cy, r * 0.88, fill=face, stroke=dark(color, 0.25), stroke_width=max(1.5, r * 0.03)),
        ellipse(cx, cy - r * 0.48, r * 0.58, r * 0.26, fill="#ffffff", opacity=gloss),
    ])
