# SPDX-License-Identifier: MIT
"""The drawing kit of every asset script: colour maths, and two ways to write an SVG.

* `Doc` collects elements drawn in screen units, y up (what the player finally sees on
  a 768 x 1024 window), together with their bounding box; `picture()` turns a doc into
  a sprite picture whose centre stands at a given point of a layer, by cutting the right
  view box out of the drawing, and `framed()` fits a whole drawing into a picture (the
  heroine and everything worn on her).
* `Sheet` is a fixed w x h picture drawn in its own pixels, y down, with element
  helpers (`circle`, `rect`, `path`, ...) that return SVG text (buttons, panels, tools,
  backgrounds, particles).

One style for every picture: flat shapes, gentle two- or three-stop gradients, soft
outlines drawn in a darker shade of the fill.  The colours are in `palette`.
"""
import math
import os

INF = float("inf")


class Affine:
    """2D affine map x' = a x + c y + e, y' = b x + d y + f (SVG order)."""

    def __init__(self, a=1.0, b=0.0, c=0.0, d=1.0, e=0.0, f=0.0):
        self.m = (a, b, c, d, e, f)

    def __matmul__(self, o):
        a, b, c, d, e, f = self.m
        A, B, C, D, E, F = o.m
        return Affine(a * A + c * B, b * A + d * B, a * C + c * D, b * C + d * D,
                      a * E + c * F + e, b * E + d * F + f)

    def apply(self, x, y):
        a, b, c, d, e, f = self.m
        return a * x + c * y + e, b * x + d * y + f

    def scale_factor(self):
        a, b, c, d, _, _ = self.m
        return max(math.hypot(a, b), math.hypot(c, d))

    def svg(self):
        return "matrix(%s)" % ",".join(("%.6f" % v).rstrip("0").rstrip(".") for v in self.m)

    @staticmethod
    def translate(x, y):
        return Affine(1, 0, 0, 1, x, y)

    @staticmethod
    def scale(sx, sy=None):
        return Affine(sx, 0, 0, sx if sy is None else sy, 0, 0)

    @staticmethod
    def rotate(deg, cx=0.0, cy=0.0):
        r = math.radians(deg)
        c, s = math.cos(r), math.sin(r)
        return Affine.translate(cx, cy) @ Affine(c, s, -s, c, 0, 0) @ Affine.translate(-cx, -cy)


def fmt(v):
    s = "%.2f" % v
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Path:
    """Path data whose points pass through an optional mapping (local -> doc units)."""

    def __init__(self, fn=None):
        self.fn = fn or (lambda x, y: (x, y))
        self.cmds = []
        self.pts = []

    def _p(self, x, y):
        X, Y = self.fn(x, y)
        self.pts.append((X, Y))
        return "%s %s" % (fmt(X), fmt(Y))

    def M(self, x, y):
        self.cmds.append("M" + self._p(x, y)); return self

    def L(self, x, y):
        self.cmds.append("L" + self._p(x, y)); return self

    def Q(self, x1, y1, x, y):
        self.cmds.append("Q" + self._p(x1, y1) + " " + self._p(x, y)); return self

    def C(self, x1, y1, x2, y2, x, y):
        self.cmds.append("C" + self._p(x1, y1) + " " + self._p(x2, y2) + " " + self._p(x, y)); return self

    def Z(self):
        self.cmds.append("Z"); return self

    def smooth(self, points, closed=True, tension=1.0):
        """Catmull-Rom spline through points, as cubic Beziers."""
        n = len(points)
        if n < 2:
            return self
        self.M(*points[0])
        rng = range(n) if closed else range(n - 1)
        for i in rng:
            p0 = points[(i - 1) % n] if (closed or i > 0) else points[i]
            p1 = points[i]
            p2 = points[(i + 1) % n]
            p3 = points[(i + 2) % n] if (closed or i + 2 < n) else p2
            t = tension / 6.0
            c1 = (p1[0] + (p2[0] - p0[0]) * t, p1[1] + (p2[1] - p0[1]) * t)
            c2 = (p2[0] - (p3[0] - p1[0]) * t, p2[1] - (p3[1] - p1[1]) * t)
            self.C(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
        if closed:
            self.Z()
        return self

    def poly(self, points, closed=True):
        self.M(*points[0])
        for p in points[1:]:
            self.L(*p)
        if closed:
            self.Z()
        return self

    def d(self):
        return " ".join(self.cmds)


def style_attrs(fill=None, stroke=None, sw=None, opacity=None, fo=None, so=None,
                lj="round", lc="round", extra=""):
    a = []
    a.append('fill="%s"' % (fill if fill is not None else "none"))
    if stroke:
        a.append('stroke="%s"' % stroke)
        a.append('stroke-width="%s"' % fmt(sw if sw is not None else 1))
        a.append('stroke-linejoin="%s" stroke-linecap="%s"' % (lj, lc))
    if opacity is not None:
        a.append('opacity="%s"' % fmt(opacity))
    if fo is not None:
        a.append('fill-opacity="%s"' % fmt(fo))
    if so is not None:
        a.append('stroke-opacity="%s"' % fmt(so))
    if extra:
        a.append(extra)
    return " ".join(a)


class Doc:
    """SVG elements in doc units plus their bounding box."""

    def __init__(self):
        self.parts = []
        self.defs = []
        self.stack = [Affine()]
        self.box = [INF, INF, -INF, -INF]
        self.counter = [0]
        self.record = [True]

    # --- bookkeeping -------------------------------------------------------
    def uid(self, stem):
        self.counter[0] += 1
        return "%s%d" % (stem, self.counter[0])

    def note(self, x, y, pad=0.0):
        if not self.record[-1]:
            return
        m = self.stack[-1]
        X, Y = m.apply(x, y)
        p = pad * m.scale_factor()
        b = self.box
        b[0] = min(b[0], X - p); b[1] = min(b[1], Y - p)
        b[2] = max(b[2], X + p); b[3] = max(b[3], Y + p)

    def raw(self, s):
        self.parts.append(s)

    # --- groups ------------------------------------------------------------
    class _Group:
        def __init__(self, doc, m, attrs, record):
            self.doc, self.m, self.attrs, self.rec = doc, m, attrs, record

        def __enter__(self):
            d = self.doc
            t = ' transform="%s"' % self.m.svg() if self.m is not None else ""
            d.parts.append("<g%s%s>" % (t, (" " + self.attrs) if self.attrs else ""))
            d.stack.append(d.stack[-1] @ (self.m or Affine()))
            d.record.append(d.record[-1] and self.rec)
            return d

        def __exit__(self, *a):
            d = self.doc
            d.parts.append("</g>")
            d.stack.pop()
            d.record.pop()

    def group(self, m=None, attrs="", record=True):
        return Doc._Group(self, m, attrs, record)

    # --- shapes ------------------------------------------------------------
    def path(self, p, extra="", **st):
        pad = (st.get("sw") or 0) / 2.0 if st.get("stroke") else 0.0
        for (x, y) in p.pts:
            self.note(x, y, pad)
        self.parts.append('<path d="%s" %s/>' % (p.d(), style_attrs(extra=extra, **st)))

    def circle(self, cx, cy, r, extra="", **st):
        pad = (st.get("sw") or 0) / 2.0 if st.get("stroke") else 0.0
        self.note(cx - r, cy - r, pad); self.note(cx + r, cy + r, pad)
        self.note(cx - r, cy + r, pad); self.note(cx + r, cy - r, pad)
        self.parts.append('<circle cx="%s" cy="%s" r="%s" %s/>' % (fmt(cx), fmt(cy), fmt(r), style_attrs(extra=extra, **st)))

    def ellipse(self, cx, cy, rx, ry, rot=0.0, extra="", **st):
        pad = (st.get("sw") or 0) / 2.0 if st.get("stroke") else 0.0
        R = max(rx, ry)
        self.note(cx - R, cy - R, pad); self.note(cx + R, cy + R, pad)
        self.note(cx - R, cy + R, pad); self.note(cx + R, cy - R, pad)
        t = ' transform="rotate(%s %s %s)"' % (fmt(rot), fmt(cx), fmt(cy)) if rot else ""
        self.parts.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s %s/>' % (
            fmt(cx), fmt(cy), fmt(rx), fmt(ry), t, style_attrs(extra=extra, **st)))

    # --- paint servers -----------------------------------------------------
    def lin(self, stops, x1, y1, x2, y2):
        """Linear gradient in doc units (current user space). stops: [(offset, colour, opacity?)]."""
        gid = self.uid("lg")
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
            gid, fmt(x1), fmt(y1), fmt(x2), fmt(y2), _stops(stops)))
        return "url(#%s)" % gid

    def rad(self, stops, cx, cy, r, fx=None, fy=None, m=None):
        gid = self.uid("rg")
        t = ' gradientTransform="%s"' % m.svg() if m is not None else ""
        self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s" fx="%s" fy="%s"%s>%s</radialGradient>' % (
            gid, fmt(cx), fmt(cy), fmt(r), fmt(cx if fx is None else fx), fmt(cy if fy is None else fy), t, _stops(stops)))
        return "url(#%s)" % gid

    def lin_box(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("lb")
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
            gid, fmt(x1), fmt(y1), fmt(x2), fmt(y2), _stops(stops)))
        return "url(#%s)" % gid

    def blur(self, sd):
        fid = self.uid("bl")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%"><feGaussianBlur stdDeviation="%s"/></filter>' % (fid, fmt(sd)))
        return 'filter="url(#%s)"' % fid

    def clip(self, paths):
        """Clip path from Path objects (drawn in the current user space)."""
        cid = self.uid("cp")
        body = "".join('<path d="%s"/>' % p.d() for p in paths)
        self.defs.append('<clipPath id="%s" clipPathUnits="userSpaceOnUse">%s</clipPath>' % (cid, body))
        return 'clip-path="url(#%s)"' % cid

    def mask_out(self, paths, region):
        """Mask that shows everything inside region (x0,y0,x1,y1) except the given paths."""
        mid = self.uid("mk")
        x0, y0, x1, y1 = region
        body = '<rect x="%s" y="%s" width="%s" height="%s" fill="white"/>' % (fmt(x0), fmt(y0), fmt(x1 - x0), fmt(y1 - y0))
        body += "".join('<path d="%s" fill="black"/>' % p.d() for p in paths)
        self.defs.append('<mask id="%s" maskUnits="userSpaceOnUse" x="%s" y="%s" width="%s" height="%s">%s</mask>' % (
            mid, fmt(x0), fmt(y0), fmt(x1 - x0), fmt(y1 - y0), body))
        return 'mask="url(#%s)"' % mid

    def body(self):
        return "<defs>%s</defs>%s" % ("".join(self.defs), "".join(self.parts))


def _stops(stops):
    out = []
    for s in stops:
        off, col = s[0], s[1]
        op = s[2] if len(s) > 2 else 1.0
        out.append('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(off), col, fmt(op)))
    return "".join(out)


def picture(doc, mapping, centre, clip_to=None, pad=3, min_size=(8, 8)):
    """SVG text of a sprite picture cut from a screen-space drawing.

    mapping: (k, c, ox) with screen = (x + ox, k * y + c) for layer point (x, y).
    centre: the layer point where the picture's centre stands.
    clip_to: optional screen rectangle (x0, y0, x1, y1) the content is limited to.
    """
    k, c, ox = mapping
    x0, y0, x1, y1 = doc.box
    if x0 == INF:
        raise ValueError("empty drawing")
    if clip_to:
        x0 = max(x0, clip_to[0]); y0 = max(y0, clip_to[1])
        x1 = min(x1, clip_to[2]); y1 = min(y1, clip_to[3])
    cx, cy = centre
    lx0, lx1 = x0 - ox, x1 - ox
    ly0, ly1 = (y0 - c) / k, (y1 - c) / k
    w = 2 * max(cx - lx0, lx1 - cx, min_size[0] / 2.0) + 2 * pad
    h = 2 * max(cy - ly0, ly1 - cy, min_size[1] / 2.0) + 2 * pad
    w = int(math.ceil(w / 2.0)) * 2
    h = int(math.ceil(h / 2.0)) * 2
    vb = (cx - w / 2.0, -(cy + h / 2.0), w, h)
    m = Affine(1, 0, 0, -1.0 / k, -ox, c / k)
    return _svg(w, h, vb, '<g transform="%s">%s</g>' % (m.svg(), doc.body()))


def framed(doc, size, pad_frac=0.08, backdrop=None):
    """SVG text of a square-ish picture (w, h) that frames the whole drawing (icons, title art)."""
    W, H = size
    x0, y0, x1, y1 = doc.box
    bw, bh = x1 - x0, y1 - y0
    avail_w, avail_h = W * (1 - 2 * pad_frac), H * (1 - 2 * pad_frac)
    s = min(avail_w / bw, avail_h / bh)
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    m = Affine(s, 0, 0, -s, W / 2.0 - s * cx, H / 2.0 + s * cy)
    inner = '<g transform="%s">%s</g>' % (m.svg(), doc.body())
    return _svg(W, H, (0, 0, W, H), (backdrop or "") + inner)


def framed_svg(w, h, content):
    """SVG text of a w x h picture whose content is already in picture pixels."""
    return _svg(w, h, (0, 0, w, h), content)


def _svg(w, h, vb, content):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="%s %s %s %s">%s</svg>\n' % (w, h, fmt(vb[0]), fmt(vb[1]), fmt(vb[2]), fmt(vb[3]), content))


# ------------------------------------------------------------------ colour maths
def darker(hexcol, k=0.25):
    """The colour with its channels scaled down by k (towards black)."""
    r, g, b = int(hexcol[1:3], 16), int(hexcol[3:5], 16), int(hexcol[5:7], 16)
    return "#%02X%02X%02X" % (int(r * (1 - k)), int(g * (1 - k)), int(b * (1 - k)))


def lighter(hexcol, k=0.35):
    """The colour moved towards white by k."""
    r, g, b = int(hexcol[1:3], 16), int(hexcol[3:5], 16), int(hexcol[5:7], 16)
    return "#%02X%02X%02X" % (int(r + (255 - r) * k), int(g + (255 - g) * k), int(b + (255 - b) * k))


# ------------------------------------------------------------------ fixed-size sheets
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


class Sheet:
    """An SVG document of w x h pixels, drawn in picture pixels (y down); gradients and
    filters get unique ids."""

    def __init__(self, w, h, stretch=(1, 1), size=None):
        """w x h is the picture as it shows on screen (the units the content is drawn in).
        stretch (kx, ky) scales the content into the file, so that a layer that squeezes the
        picture by (1 / kx, 1 / ky) shows it as drawn; size is the file's pixel size (by
        default the stretched size, rounded up), with the content centred in it."""
        self.w, self.h = w, h
        self.kx, self.ky = stretch
        self.size = size or (int(math.ceil(w * self.kx - 1e-6)), int(math.ceil(h * self.ky - 1e-6)))
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, prefix="g"):
        self._n += 1
        return f"{prefix}{self._n}"

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        i = self.uid("lg")
        s = "".join(_sheet_stop(o, c) for o, c in _sheet_stops(stops))
        self.defs.append(f'<linearGradient id="{i}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" '
                         f'gradientUnits="{units}">{s}</linearGradient>')
        return f"url(#{i})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        i = self.uid("rg")
        s = "".join(_sheet_stop(o, c) for o, c in _sheet_stops(stops))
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
        fw, fh = self.size
        body = "".join(self.body)
        if (self.kx, self.ky) != (1, 1) or (fw, fh) != (self.w, self.h):
            ox, oy = (fw - self.w * self.kx) / 2, (fh - self.h * self.ky) / 2
            body = (f'<g transform="translate({fmt(ox)} {fmt(oy)}) scale({fmt(self.kx)} {fmt(self.ky)})">'
                    f'{body}</g>')
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{fw}" height="{fh}" viewBox="0 0 {fw} {fh}">'
                f'<defs>{"".join(self.defs)}</defs>{body}</svg>\n')

    def save(self, folder, name):
        path = os.path.join(folder, name if name.endswith(".svg") else name + ".svg")
        with open(path, "w") as f:
            f.write(self.text())
        return path


def _sheet_stops(stops):
    if isinstance(stops[0], str):
        n = len(stops)
        return [(i / (n - 1) if n > 1 else 0, c) for i, c in enumerate(stops)]
    return stops


def _sheet_stop(o, c):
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
