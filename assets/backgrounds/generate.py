# SPDX-License-Identifier: MIT
"""Full-window backgrounds (768 x 1024) and the splash card, and the world around them.

The screens squeeze their layer to 0.75 and stretch the background by 1.35,
so everything that matters stays between y 90 and 930 of the picture; the
top and bottom bands hold only water and sand.

Each picture is also drawn as a larger scene (water and light above, sand, rocks and
seabed below, reef and seaweed at the sides) that the game shows around its frame on
screens of other shapes: portrait down to 9:21, landscape out to 21:9. The scene's frame
part draws what the picture draws (the same shapes, lengthened where they reach the
picture's edge); what is only in the margins lies wholly outside the frame. Four strips of
it are saved, each reaching a little into the picture: NAME_top and NAME_bottom at the
picture's resolution, NAME_left and NAME_right (wide, and seen only on landscape screens)
at half of it."""
import math
import random
import sys

from drawkit import Sheet, circle, ellipse, rect, path, group, text, bubble, light, dark, mix, star_path
from palette import PAL

out = sys.argv[1]
W, H = 768, 1024

# The margins' scene, in picture units (y down). A screen stretches its background by
# 1.35 x 0.75 = 1.0125 about the window centre: the frame's top and bottom edges cut the
# picture at y 6.3 and 1017.7. A 9:21 phone shows 384 window units above and below the
# frame (379 picture units), a 21:9 one 811 beside it; the ripple moves the picture 3 units.
XL, XR, YT, YB = -820, W + 820, -384, H + 384
OVER = 16      # how far each strip reaches into the picture
KEEP = 10      # what is drawn only in the margins keeps this far out of the picture
STRIPS = {     # name: (x0, y0, x1, y1, pixels per unit)
    "top": (-8, YT, W + 8, OVER, 1.0),
    "bottom": (-8, H - OVER, W + 8, YB, 1.0),
    "left": (XL, 0, OVER, H, 0.5),
    "right": (W - OVER, 0, XR, H, 0.5),
}


def outside(x0, y0, x1, y1):
    """Whether a box lies wholly in the margins (at least KEEP units out of the picture)."""
    return x1 < -KEEP or x0 > W + KEEP or y1 < -KEEP or y0 > H + KEEP


def save_strips(d, name):
    body = "".join(d.body)
    defs = "".join(d.defs)
    for side, (x0, y0, x1, y1, k) in STRIPS.items():
        pw, ph = int(round((x1 - x0) * k)), int(round((y1 - y0) * k))
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
               f'width="{pw}" height="{ph}" viewBox="{x0} {y0} {x1 - x0} {y1 - y0}">'
               f'<defs>{defs}</defs>{body}</svg>\n')
        with open(f"{out}/{name}_{side}.svg", "w") as f:
            f.write(svg)


def extend(rnd, x, y, to, step, amp, up=True):
    """Quadratic segments from (x, y) on to x = to (either way), their tops up to amp above y."""
    segs = []
    sign = 1 if to > x else -1
    while (to - x) * sign > 0:
        nx = x + sign * rnd.uniform(step * 0.7, step * 1.3)
        ny = y + rnd.uniform(-amp * 0.2, amp * 0.2)
        segs.append(f"Q{(x + nx) / 2:.0f},{y - rnd.uniform(0.4, 1) * amp:.0f} {nx:.0f},{ny:.0f}")
        x, y = nx, ny
    return segs, (x, y)


def water(d, top, mid, bottom, ext=None):
    if not ext:
        d.add(rect(0, 0, W, H, fill=d.lin([(0, top), (0.55, mid), (1, bottom)])))
        return
    # the same colours over the picture's height; lighter up to the surface, deeper below
    span = YB - YT
    at = lambda y: (y - YT) / span  # noqa: E731
    d.add(rect(XL, YT, XR - XL, span, fill=d.lin([(0, light(top, 0.45)), (at(0), top), (at(0.55 * H), mid),
                                                  (at(H), bottom), (1, dark(bottom, 0.15))],
                                                 0, YT, 0, YB, units="userSpaceOnUse")))
    # the surface: a bright wavering band of light far above
    parts = []
    for k in range(5):
        y = YT + 14 + k * 22
        pts, x = [f"M{XL},{y}"], XL
        while x < XR:
            pts.append(f"Q{x + 30:.0f},{y + ext.uniform(-9, 9):.0f} {x + 60:.0f},{y + ext.uniform(-3, 3):.0f}")
            x += 60
        parts.append(path(" ".join(pts), fill="none", stroke="#ffffff", stroke_width=ext.uniform(3, 6),
                          stroke_linecap="round", opacity=0.55 - k * 0.1))
    d.add(rect(XL, YT, XR - XL, 40, fill=d.lin([("#ffffff", 0.55), ("#ffffff", 0)])), group(parts))


def rays(d, rnd, n=6, opacity=0.3, ext=None):
    bl = d.blur(10)
    parts = []

    def ray(x, w0, w1, skew, top, op):
        # the ray's edges run on up to `top` along their own lines
        k = (top + 20) / (H * 0.8 + 20)
        xa, xb = x + skew * k, x + w0 + (skew + w1) * k
        fill = (d.lin([("#ffffff", 0.9), ("#ffffff", 0)]) if top == -20 else
                d.lin([("#ffffff", 0.9), ("#ffffff", 0)], 0, -20, 0, H * 0.8, units="userSpaceOnUse"))
        return path(f"M{xa:.0f},{top} L{xb:.0f},{top} L{x + w0 + skew + w1:.0f},{H * 0.8:.0f} "
                    f"L{x + skew:.0f},{H * 0.8:.0f} Z", fill=fill, opacity=op)

    for i in range(n):
        x = rnd.uniform(-80, W + 40)
        w0 = rnd.uniform(30, 70)
        w1 = w0 * rnd.uniform(2.5, 4)
        skew = rnd.uniform(60, 200)
        parts.append(ray(x, w0, w1, skew, YT if ext else -20, rnd.uniform(opacity * 0.6, opacity)))
    if ext:
        # more rays down from the surface at the sides, each wholly beside the picture
        for side in (-1, 1):
            for _ in range(4):
                w0 = ext.uniform(30, 70)
                w1 = w0 * ext.uniform(2.5, 4)
                skew = ext.uniform(60, 200)
                x = (ext.uniform(XL, -KEEP - 40 - w0 - skew - w1) if side < 0 else
                     ext.uniform(W + KEEP + 40, XR - w0))
                parts.append(ray(x, w0, w1, skew, YT, ext.uniform(opacity * 0.6, opacity)))
    d.add(group(parts, filter=bl))


def caustics(d, rnd, y0=40, y1=300, opacity=0.18, ext=None):
    parts = []

    def wiggle(r, x, y, to):
        pts = []
        while x < to:
            pts.append(f"Q{x + 24:.0f},{y + r.uniform(-16, 16):.0f} {x + 48:.0f},{y + r.uniform(-6, 6):.0f}")
            x += 48
        return pts

    for k in range(7):
        y = y0 + (y1 - y0) * k / 6 + rnd.uniform(-10, 10)
        pts = wiggle(rnd, -20, y, W + 40)
        start = f"M-20,{y:.0f} "
        if ext:
            # lengthened both ways; the left part leads into the picture's line at (-20, y)
            n = int(math.ceil((-20 - XL) / 48))
            start = f"M{-20 - 48 * n},{y:.0f} " + " ".join(wiggle(ext, -20 - 48 * n, y, -20)) + " "
            pts += wiggle(ext, -20 + 48 * len(pts), y, XR)
        parts.append(path(start + " ".join(pts), fill="none", stroke="#ffffff",
                          stroke_width=rnd.uniform(2, 4), stroke_linecap="round",
                          opacity=opacity * (1 - k / 8)))
    if ext:
        # the light's net under the surface, above the picture
        for k in range(6):
            y = YT + 70 + k * (abs(YT) - 100) / 6
            parts.append(path(f"M{XL},{y:.0f} " + " ".join(wiggle(ext, XL, y, XR)), fill="none", stroke="#ffffff",
                              stroke_width=ext.uniform(2, 4), stroke_linecap="round", opacity=opacity * (1.2 - k / 8)))
    d.add(group(parts))


def hills(d, rnd, base, amp, color, opacity=1.0, step=90, ext=None):
    x = -40
    pts = [f"M-40,{H + 10} L-40,{base:.0f}"]
    y = base
    while x < W + 40:
        nx = x + rnd.uniform(step * 0.7, step * 1.3)
        cy = base - rnd.uniform(0.4, 1) * amp
        y = base + rnd.uniform(-amp * 0.2, amp * 0.2)
        pts.append(f"Q{(x + nx) / 2:.0f},{cy:.0f} {nx:.0f},{y:.0f}")
        x = nx
    if not ext:
        pts.append(f"L{W + 60},{H + 10} Z")
    else:
        # the same hills, run on to both sides and down under the seabed
        left, (lx, ly) = extend(ext, -40, base, XL - 20, step, amp)
        right, _ = extend(ext, x, y, XR + 20, step, amp)
        back = [f"M{lx:.0f},{YB + 10} L{lx:.0f},{ly:.0f}"]
        # the left run was made outwards; walk it back in towards the picture
        xs = [(-40, base)]
        for seg in left:
            q, e = seg[1:].split(" ")
            xs.append((tuple(float(v) for v in q.split(",")), tuple(float(v) for v in e.split(","))))
        for i in range(len(xs) - 1, 0, -1):
            ctrl, _end = xs[i]
            prev = xs[i - 1] if i - 1 == 0 else xs[i - 1][1]
            back.append(f"Q{ctrl[0]:.0f},{ctrl[1]:.0f} {prev[0]:.0f},{prev[1]:.0f}")
        pts = back + pts[1:] + right + [f"L{XR + 60},{YB + 10} Z"]
    d.add(path(" ".join(pts), fill=color, opacity=opacity))


def _top_of(start_y, segs):
    """The least y of a run of quadratic segments "Qcx,cy ex,ey" from a point at start_y."""
    y0, low = start_y, start_y
    for seg in segs:
        q, e = seg[1:].split(" ")
        y1, y2 = float(q.split(",")[1]), float(e.split(",")[1])
        den = y0 - 2 * y1 + y2
        if den != 0 and 0 < (y0 - y1) / den < 1:
            t = (y0 - y1) / den
            low = min(low, (1 - t) ** 2 * y0 + 2 * (1 - t) * t * y1 + t * t * y2)
        low, y0 = min(low, y2), y2
    return low


def sand(d, rnd, y, color=PAL["sand"], ext=None):
    x = -40
    top = [f"M-40,{y:.0f}"]
    ey = y
    while x < W + 40:
        nx = x + rnd.uniform(120, 200)
        cy = y - rnd.uniform(10, 30)
        ey = y + rnd.uniform(-8, 8)
        top.append(f"Q{(x + nx) / 2:.0f},{cy:.0f} {nx:.0f},{ey:.0f}")
        x = nx
    colours = [light(color, 0.25), color, dark(color, 0.08)]
    if not ext:
        d.add(path(" ".join(top) + f" L{W + 60},{H + 10} L-40,{H + 10} Z", fill=d.lin(colours),
                   stroke=dark(color, 0.12), stroke_width=3, stroke_opacity=0.5))
    else:
        # the picture's sand, its colours fixed where the picture has them, run on to both
        # sides and down to the bottom of the scene
        y_top = _top_of(round(y), top[1:])
        left, (lx, ly) = extend(ext, -40, round(y), XL - 20, 160, 20)
        right, _ = extend(ext, x, round(ey), XR + 20, 160, 20)
        pts = [(-40, round(y))]
        for seg in left:
            q, e = seg[1:].split(" ")
            pts.append((q, tuple(float(v) for v in e.split(","))))
        back = [f"M{lx:.0f},{ly:.0f}"]
        for i in range(len(pts) - 1, 0, -1):
            prev = pts[i - 1] if i - 1 == 0 else pts[i - 1][1]
            back.append(f"Q{pts[i][0]} {prev[0]:.0f},{prev[1]:.0f}")
        deep = [(0, colours[0]), (0.5, colours[1]), (1, colours[2])]
        span = (H + 10 - y_top)
        d.add(path(" ".join(back + top[1:] + right) + f" L{XR + 60},{YB + 10} L{XL - 60},{YB + 10} Z",
                   fill=d.lin(deep, 0, y_top, 0, y_top + span, units="userSpaceOnUse"),
                   stroke=dark(color, 0.12), stroke_width=3, stroke_opacity=0.5))
        # deeper down the seabed darkens a little
        d.add(rect(XL - 60, H + 10, XR - XL + 120, YB - H, fill=d.lin([(0, (dark(color, 0.08), 0)),
                                                                      (1, (dark(color, 0.2), 0.6))])))
        seabed(d, ext, color, y)
    # ripples and pebbles
    parts = []
    for i in range(14):
        cx, cy = rnd.uniform(20, W - 20), rnd.uniform(y + 30, H - 20)
        w = rnd.uniform(30, 70)
        parts.append(path(f"M{cx - w:.0f},{cy:.0f} Q{cx:.0f},{cy - 8:.0f} {cx + w:.0f},{cy:.0f}", fill="none",
                          stroke=dark(color, 0.15), stroke_width=3, stroke_linecap="round", opacity=0.35))
    for i in range(18):
        cx, cy = rnd.uniform(10, W - 10), rnd.uniform(y + 20, H - 10)
        r = rnd.uniform(3, 8)
        parts.append(ellipse(cx, cy, r * 1.4, r, fill=mix(color, rnd.choice([PAL["coral"], PAL["lavender"], "#ffffff"]), 0.45),
                             opacity=0.8))
    d.add(group(parts))


def starfish(d, cx, cy, r, color, rot=0):
    return group([
        path(star_path(cx, cy, r, r * 0.45, 5, rot - 90, round_=0.3), fill=d.lin([light(color, 0.3), color]),
             stroke=dark(color, 0.25), stroke_width=3, stroke_linejoin="round"),
        *[circle(*_p(cx, cy, r * 0.45, rot - 90 + k * 72), 2.5, fill="#ffffff", opacity=0.75) for k in range(5)],
    ])


def _p(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def shell(d, cx, cy, s, color, rot=0):
    ribs = []
    for k in range(-3, 4):
        ribs.append(path(f"M{cx:.1f},{cy + 18 * s:.1f} L{cx + k * 9 * s:.1f},{cy - 20 * s:.1f}",
                         stroke=dark(color, 0.2), stroke_width=2 * s, opacity=0.6, stroke_linecap="round"))
    body = path(f"M{cx - 30 * s:.1f},{cy - 2 * s:.1f} Q{cx - 28 * s:.1f},{cy - 30 * s:.1f} {cx:.1f},{cy - 30 * s:.1f} "
                f"Q{cx + 28 * s:.1f},{cy - 30 * s:.1f} {cx + 30 * s:.1f},{cy - 2 * s:.1f} L{cx + 8 * s:.1f},{cy + 20 * s:.1f} "
                f"L{cx - 8 * s:.1f},{cy + 20 * s:.1f} Z", fill=d.lin([light(color, 0.4), color]),
                stroke=dark(color, 0.25), stroke_width=2.5 * s, stroke_linejoin="round")
    return group([body] + ribs, transform=f"rotate({rot} {cx:.1f} {cy:.1f})")


def coral_branch(d, rnd, x, y, h, color, spread=1.0):
    """Branching coral growing up from (x, y)."""
    strokes = []

    def grow(x0, y0, ang, length, width, depth):
        x1 = x0 + math.cos(math.radians(ang)) * length
        y1 = y0 - math.sin(math.radians(ang)) * length
        cx = (x0 + x1) / 2 + rnd.uniform(-8, 8)
        cy = (y0 + y1) / 2
        strokes.append((f"M{x0:.1f},{y0:.1f} Q{cx:.1f},{cy:.1f} {x1:.1f},{y1:.1f}", width))
        if depth > 0:
            for da in (-28 * spread, 26 * spread):
                grow(x1, y1, ang + da + rnd.uniform(-8, 8), length * rnd.uniform(0.62, 0.78), width * 0.72, depth - 1)

    grow(x, y, 90 + rnd.uniform(-6, 6), h * 0.38, h * 0.12, 3)
    out_ = [path(dd, fill="none", stroke=dark(color, 0.25), stroke_width=w + 5, stroke_linecap="round") for dd, w in strokes]
    out_ += [path(dd, fill="none", stroke=color, stroke_width=w, stroke_linecap="round") for dd, w in strokes]
    out_ += [path(dd, fill="none", stroke=light(color, 0.35), stroke_width=max(1.5, w * 0.3), stroke_linecap="round",
                  transform="translate(-2,-1)") for dd, w in strokes]
    return group(out_)


def fan_coral(d, rnd, x, y, r, color):
    parts = [path(f"M{x - r:.0f},{y - r * 0.2:.0f} Q{x - r:.0f},{y - r * 1.2:.0f} {x:.0f},{y - r * 1.25:.0f} "
                  f"Q{x + r:.0f},{y - r * 1.2:.0f} {x + r:.0f},{y - r * 0.2:.0f} Q{x:.0f},{y + r * 0.1:.0f} {x - r:.0f},{y - r * 0.2:.0f} Z",
                  fill=d.rad([light(color, 0.4), color], cy=0.9, r=0.9), stroke=dark(color, 0.25), stroke_width=3,
                  opacity=0.95)]
    for k in range(-4, 5):
        a = math.radians(90 + k * 17)
        parts.append(path(f"M{x:.0f},{y:.0f} L{x + math.cos(a) * r * 1.05:.0f},{y - math.sin(a) * r * 1.1:.0f}",
                          stroke=dark(color, 0.2), stroke_width=3, opacity=0.5, stroke_linecap="round"))
    parts.append(rect(x - 5, y - 10, 10, 30, 4, fill=dark(color, 0.25)))
    return group(parts)


def kelp(d, rnd, x, y, h, color, sway=1.0, width=22):
    pts_l, pts_r = [], []
    n = 7
    for i in range(n + 1):
        t = i / n
        cx = x + math.sin(t * 3.2 + rnd.uniform(0, 0.4)) * 18 * sway
        cy = y - h * t
        w = width * (1 - t * 0.65)
        pts_l.append((cx - w / 2, cy))
        pts_r.append((cx + w / 2, cy))
    dd = f"M{pts_l[0][0]:.0f},{pts_l[0][1]:.0f} " + " ".join(f"L{px:.0f},{py:.0f}" for px, py in pts_l[1:])
    dd += f" Q{pts_l[-1][0] + width * 0.4:.0f},{pts_l[-1][1] - 20:.0f} {pts_r[-1][0]:.0f},{pts_r[-1][1]:.0f} "
    dd += " ".join(f"L{px:.0f},{py:.0f}" for px, py in reversed(pts_r[:-1])) + " Z"
    return path(dd, fill=d.lin([light(color, 0.25), color], 0, 0, 1, 0), stroke=dark(color, 0.25), stroke_width=3,
                stroke_linejoin="round")


def rock(d, x, y, w, h, color):
    return group([
        path(f"M{x - w / 2:.0f},{y:.0f} Q{x - w / 2:.0f},{y - h:.0f} {x - w * 0.1:.0f},{y - h:.0f} "
             f"Q{x + w / 2:.0f},{y - h * 1.05:.0f} {x + w / 2:.0f},{y:.0f} Z",
             fill=d.lin([light(color, 0.25), color]), stroke=dark(color, 0.25), stroke_width=3),
        ellipse(x - w * 0.15, y - h * 0.7, w * 0.18, h * 0.12, fill="#ffffff", opacity=0.25),
    ])


def scatter_bubbles(d, rnd, n, y0=80, y1=900, rmin=4, rmax=14):
    d.add(group([bubble(d, rnd.uniform(20, W - 20), rnd.uniform(y0, y1), rnd.uniform(rmin, rmax), 0.8)
                 for _ in range(n)]))


def seabed(d, rnd, color, sand_y):
    """Ripples, pebbles, shells, starfish and rocks on the sand around the picture, each whole
    in the margins; none twice in the same place."""
    parts = []
    placed = []

    def free(x0, y0, x1, y1):
        if not outside(x0, y0, x1, y1):
            return False
        if any(not (x1 < a0 or x0 > a1 or y1 < b0 or y0 > b1) for a0, b0, a1, b1 in placed):
            return False
        placed.append((x0, y0, x1, y1))
        return True

    def spot(y_from):
        # below the picture (portrait) or beside it on its sand (landscape)
        if rnd.random() < 0.55:
            return rnd.uniform(-4, W + 4), rnd.uniform(H + KEEP + 20, YB - 10)
        x = rnd.uniform(XL + 10, -KEEP - 20) if rnd.random() < 0.5 else rnd.uniform(W + KEEP + 20, XR - 10)
        return x, rnd.uniform(y_from, YB - 10)

    for _ in range(70):
        cx, cy = spot(sand_y + 30)
        w = rnd.uniform(30, 80)
        if free(cx - w, cy - 10, cx + w, cy + 4):
            parts.append(path(f"M{cx - w:.0f},{cy:.0f} Q{cx:.0f},{cy - 8:.0f} {cx + w:.0f},{cy:.0f}", fill="none",
                              stroke=dark(color, 0.15), stroke_width=3, stroke_linecap="round", opacity=0.35))
    for _ in range(110):
        cx, cy = spot(sand_y + 20)
        r = rnd.uniform(3, 9)
        if free(cx - r * 1.4, cy - r, cx + r * 1.4, cy + r):
            parts.append(ellipse(cx, cy, r * 1.4, r, fill=mix(color, rnd.choice([PAL["coral"], PAL["lavender"], "#ffffff"]), 0.45),
                                 opacity=0.8))
    d.add(group(parts))
    things = []
    for _ in range(40):
        cx, cy = spot(sand_y + 40)
        kind = rnd.random()
        if kind < 0.3:
            r = rnd.uniform(16, 28)
            if free(cx - r - 4, cy - r - 4, cx + r + 4, cy + r + 4):
                things.append(starfish(d, cx, cy, r, rnd.choice([PAL["coral"], PAL["sun"], PAL["pink"]]), rnd.uniform(0, 72)))
        elif kind < 0.6:
            sc = rnd.uniform(0.6, 1.0)
            if free(cx - 34 * sc, cy - 34 * sc, cx + 34 * sc, cy + 24 * sc):
                things.append(shell(d, cx, cy, sc, rnd.choice([PAL["pink"], PAL["lilac"], PAL["coral_light"]]), rnd.uniform(-20, 20)))
        elif kind < 0.8:
            w, h = rnd.uniform(90, 190), rnd.uniform(40, 80)
            if free(cx - w / 2 - 3, cy - h * 1.05 - 3, cx + w / 2 + 3, cy + 3):
                things.append(rock(d, cx, cy, w, h, rnd.choice(["#8fb6c9", "#9cc0cf", "#a9c7d3"])))
        else:
            r = rnd.uniform(8, 16)
            if free(cx - r, cy - r, cx + r, cy + r):
                things.append(group([circle(cx, cy, r, fill=d.rad(["#ffffff", "#f1e4ff"]), stroke="#d9c7f0", stroke_width=2),
                                     ellipse(cx - r * 0.35, cy - r * 0.35, r * 0.3, r * 0.2, fill="#ffffff")]))
    d.add(group(things))


def reef_sides(d, rnd, sand_y, mid):
    """Kelp, corals and rocks beside the picture, on its sand, each whole beside it."""
    back, front = [], []
    for side in (-1, 1):
        edge = -KEEP if side < 0 else W + KEEP     # the nearest a thing may reach
        far = XL if side < 0 else XR
        while (edge - far) * side < 0:
            kind = rnd.random()
            base = sand_y + rnd.uniform(10, 60)
            # each kind with the half of its width it may reach out to, from its foot
            if kind < 0.45:
                h, sway, width = rnd.uniform(260, 620), rnd.uniform(0.5, 1.2), rnd.uniform(20, 40)
                half = 18 * sway + width / 2 + 6
                x = edge + side * half
                back.append(kelp(d, rnd, x, base, h, rnd.choice([PAL["leaf"], light(PAL["leaf"], 0.2),
                                                                  mix(PAL["leaf"], PAL["turquoise"], 0.4)]), sway, width))
                gap = rnd.uniform(-half * 0.8, 30)   # kelp stands in clumps
            elif kind < 0.65:
                h = rnd.uniform(150, 260)
                half = h * 0.75
                x = edge + side * half
                back.append(coral_branch(d, rnd, x, base, h, rnd.choice([PAL["coral"], PAL["pink"], light(PAL["coral"], 0.1)])))
                gap = rnd.uniform(0, 60)
            elif kind < 0.8:
                r = rnd.uniform(60, 100)
                half = r + 6
                x = edge + side * half
                back.append(fan_coral(d, rnd, x, base, r, rnd.choice([PAL["lavender"], PAL["pink"]])))
                gap = rnd.uniform(0, 60)
            else:
                w, h = rnd.uniform(120, 200), rnd.uniform(50, 90)
                half = w / 2 + 4
                x = edge + side * half
                front.append(rock(d, x, base + 20, w, h, rnd.choice(["#8fb6c9", "#9cc0cf"])))
                gap = rnd.uniform(-half * 0.5, 40)
            edge = x + side * (half + gap)
            if (edge - (-KEEP if side < 0 else W + KEEP)) * side < 0:
                edge = -KEEP if side < 0 else W + KEEP
    for _ in range(40):
        x = rnd.uniform(XL, -KEEP - 20) if rnd.random() < 0.5 else rnd.uniform(W + KEEP + 20, XR)
        y, r = rnd.uniform(60, sand_y - 60), rnd.uniform(4, 14)
        if outside(x - r, y - r, x + r, y + r):
            front.append(bubble(d, x, y, r, 0.8))
    return back, front


def reef_scene(name, seed, top, mid, bottom, sand_y, extras):
    for ext in (None, random.Random(seed * 7919 + 1)):
        rnd = random.Random(seed)
        d = Sheet(W, H)
        water(d, top, mid, bottom, ext)
        rays(d, rnd, ext=ext)
        caustics(d, rnd, ext=ext)
        hills(d, rnd, sand_y - 140, 120, light(mid, 0.35), 0.55, 140, ext)
        hills(d, rnd, sand_y - 60, 90, mix(mid, bottom, 0.3), 0.45, 110, ext)
        extras(d, rnd, "back", ext)
        if ext:
            sides_back, sides_front = reef_sides(d, ext, sand_y, mid)
            d.add(group(sides_back))
        sand(d, rnd, sand_y, ext=ext)
        if ext:
            d.add(group(sides_front))
        extras(d, rnd, "front", ext)
        scatter_bubbles(d, rnd, 16, 80, sand_y - 40)
        if ext:
            margin_extras(name, d, ext)
            save_strips(d, name)
        else:
            d.save(out, name)


# ------------------------------------------------------------------ screens
def title_extras(d, rnd, layer, ext=None):
    if layer == "back":
        d.add(kelp(d, rnd, 40, 900, 420, PAL["leaf"]), kelp(d, rnd, 80, 910, 330, light(PAL["leaf"], 0.2)),
              kelp(d, rnd, 720, 900, 460, PAL["leaf"]), kelp(d, rnd, 680, 910, 300, light(PAL["leaf"], 0.2)))
        d.add(fan_coral(d, rnd, 600, 870, 80, PAL["lavender"]), coral_branch(d, rnd, 150, 880, 230, PAL["coral"]))
    else:
        d.add(rock(d, 690, 915, 170, 90, "#8fb6c9"), coral_branch(d, rnd, 700, 880, 180, PAL["pink"]),
              rock(d, 90, 930, 190, 70, "#9cc0cf"))
        d.add(starfish(d, 420, 955, 26, PAL["coral"], 12), shell(d, 560, 960, 0.8, PAL["pink"], -10),
              shell(d, 250, 975, 0.7, PAL["lilac"], 14))


def level_extras(d, rnd, layer, ext=None):
    if layer == "back":
        d.add(fan_coral(d, rnd, 110, 860, 90, PAL["lavender"]), fan_coral(d, rnd, 660, 850, 70, PAL["pink"]),
              coral_branch(d, rnd, 420, 860, 170, light(PAL["coral"], 0.1)))
    else:
        d.add(rock(d, 380, 930, 160, 60, "#9cc0cf"), starfish(d, 560, 960, 24, PAL["sun"], 30),
              shell(d, 170, 965, 0.8, PAL["coral_light"], 8), starfish(d, 700, 990, 18, PAL["coral"], -8))


def spa_extras(d, rnd, layer, ext=None):
    if layer == "back":
        # A pearly shell arch behind the heroine: the spa grotto.
        cx, cy = 384, 600
        ribs = []
        for k in range(11):
            a0 = math.radians(180 - k * 18)
            a1 = math.radians(180 - (k + 1) * 18)
            r = 340
            x0, y0 = cx + math.cos(a0) * r, cy - math.sin(a0) * r
            x1, y1 = cx + math.cos(a1) * r, cy - math.sin(a1) * r
            mx, my = cx + math.cos((a0 + a1) / 2) * (r + 36), cy - math.sin((a0 + a1) / 2) * (r + 36)
            col = d.lin(["#fff3f6", "#ffd0dc"] if k % 2 == 0 else ["#ffe9dc", "#ffc2b4"], 0.5, 1, 0.5, 0)
            ribs.append(path(f"M{cx},{cy} L{x0:.0f},{y0:.0f} Q{mx:.0f},{my:.0f} {x1:.0f},{y1:.0f} Z", fill=col,
                             stroke="#f0a3b8", stroke_width=3, stroke_linejoin="round"))
        d.add(group(ribs, opacity=0.9))
        d.add(circle(cx, cy, 60, fill=d.rad(["#ffffff", "#f6e9ff", "#e0cdf7"]), stroke="#d6b9f0", stroke_width=4))
        # the tiled wall behind her, on along the whole scene where it is wider
        x0, x1, cols = (0, W, range(9)) if not ext else (XL, XR, range(-10, 19))
        d.add(rect(x0, 600, x1 - x0, 300, fill=d.lin([("#d9f6f4", 0.0), ("#d9f6f4", 0.5)], 0, 600, 0, 900,
                                                     units="userSpaceOnUse") if ext else
                   d.lin([("#d9f6f4", 0.0), ("#d9f6f4", 0.5)])))
        # tiles
        tiles = []
        for row in range(4):
            for col in cols:
                x = col * 90 - (45 if row % 2 else 0)
                tiles.append(rect(x + 3, 650 + row * 52, 84, 46, 10, fill="#bff0ee" if (row + col) % 2 else "#d8f7f3",
                                  stroke="#97dcd9", stroke_width=2))
        d.add(group(tiles, opacity=0.75))
        # pearl garlands swinging across the top
        for x0, x1, sag, y in ((-20, 400, 70, 110), (368, 788, 70, 110), (120, 648, 50, 60)):
            pts = []
            for i in range(15):
                t = i / 14
                pts.append(((1 - t) * x0 + t * x1, y + sag * 4 * t * (1 - t)))
            d.add(path("M" + " L".join(f"{px:.0f},{py:.0f}" for px, py in pts), fill="none", stroke="#e6d3f5", stroke_width=2))
            d.add(group([circle(px, py, 8, fill=d.rad([PAL["white"], "#f3e6ff"]), stroke="#d9c7f0", stroke_width=2)
                         for px, py in pts]))
        d.add(kelp(d, rnd, 30, 900, 380, PAL["leaf"]), kelp(d, rnd, 740, 900, 360, PAL["leaf"]))
    else:
        # bath-salt jars and candles on the sand
        for x, col in ((90, PAL["lavender"]), (150, PAL["pink"]), (690, PAL["aqua"])):
            d.add(rect(x - 24, 880, 48, 60, 12, fill=d.lin([light(col, 0.5), col]), stroke=dark(col, 0.25), stroke_width=3),
                  rect(x - 27, 870, 54, 16, 6, fill=PAL["pearl"], stroke=dark(col, 0.25), stroke_width=3))
        d.add(starfish(d, 610, 965, 22, PAL["coral"], 20), shell(d, 250, 970, 0.8, PAL["pink"], 0))


def makeup_extras(d, rnd, layer, ext=None):
    if layer == "back":
        # a scallop vanity mirror behind the heroine
        cx, cy = 400, 560
        d.add(ellipse(cx, cy, 320, 380, fill=d.lin(["#ffd6e4", "#ffc0d6"]), stroke="#f59ab9", stroke_width=6))
        d.add(ellipse(cx, cy, 285, 345, fill=d.lin(["#e6fbff", "#bfeff5"]), stroke="#ffffff", stroke_width=8))
        d.add(path(f"M{cx - 200},{cy - 200} L{cx - 120},{cy - 280} M{cx - 220},{cy - 120} L{cx - 80},{cy - 260}",
                   stroke="#ffffff", stroke_width=14, stroke_linecap="round", opacity=0.6))
        for k in range(14):
            a = math.radians(90 + (k - 6.5) * 24)
            d.add(circle(cx + math.cos(a) * 305, cy - math.sin(a) * 362, 12, fill=d.rad(["#ffffff", "#f1e4ff"]),
                         stroke="#e0c8f5", stroke_width=2))
        d.add(coral_branch(d, rnd, 60, 900, 240, PAL["coral"]), coral_branch(d, rnd, 715, 900, 220, PAL["pink"]))
    else:
        d.add(shell(d, 110, 960, 1.0, PAL["lilac"], -8), starfish(d, 640, 955, 24, PAL["sun"], 18),
              shell(d, 500, 975, 0.7, PAL["coral_light"], 10))


def dressup_extras(d, rnd, layer, ext=None):
    if layer == "back":
        # spotlight on a round shell stage
        if not ext:
            d.add(path("M284,0 L484,0 L640,880 L128,880 Z", fill=d.lin([("#ffffff", 0.45), ("#ffffff", 0.05)]),
                       filter=d.blur(6)))
        else:
            # the same beam, on up to the surface it comes from
            k = -YT / 880
            d.add(path(f"M{284 + 156 * k:.1f},{YT} L{484 - 156 * k:.1f},{YT} L640,880 L128,880 Z",
                       fill=d.lin([("#ffffff", 0.45), ("#ffffff", 0.05)], 0, 0, 0, 880, units="userSpaceOnUse"),
                       filter=d.blur(6)))
        # kelp curtains
        for i in range(6):
            d.add(kelp(d, rnd, 10 + i * 22, 930, 700 - i * 60, mix(PAL["leaf"], PAL["turquoise"], i / 8), 0.6, 40))
            d.add(kelp(d, rnd, 758 - i * 22, 930, 700 - i * 60, mix(PAL["leaf"], PAL["turquoise"], i / 8), 0.6, 40))
        # garland of stars
        g = []
        for k in range(9):
            x = 150 + k * 58.5
            y = 120 + 40 * math.sin(math.pi * k / 8)
            g.append(path(star_path(x, y, 16, 7, 5, round_=0.2), fill=[PAL["sun"], PAL["pink"], PAL["aqua"]][k % 3],
                          stroke="#ffffff", stroke_width=2.5))
        d.add(path("M150,120 Q384,200 618,120", fill="none", stroke="#ffffff", stroke_width=3, opacity=0.8), group(g))
    else:
        d.add(ellipse(384, 905, 300, 55, fill=d.lin(["#fff0f6", "#ffc9dc"]), stroke="#f59ab9", stroke_width=5),
              ellipse(384, 895, 260, 38, fill=d.lin(["#ffffff", "#ffe2ec"]), opacity=0.9))


# Where the spa's and the make-up table's tool panel stands on screen (window units, y up),
# and how its picture is drawn (ui/generate.py): its body and inner tray run on down
# through the bottom margin, so that the tray reaches the bottom of a tall screen.
PANEL_CENTRE_Y = {"spa_background": 512 + 0.75 * (18.79 - 150 - 512), "m_background": 512 + 0.75 * (1.95 - 150 - 512)}
PANEL_CENTRE_X = {"spa_background": 383.08, "m_background": 382.00}
STRETCH = 1.35 * 0.75


def margin_extras(name, d, rnd):
    if name not in PANEL_CENTRE_Y:
        return
    # panel pixels (768 x 390 as shown, y down from its top) to picture units
    cy, cx = PANEL_CENTRE_Y[name], PANEL_CENTRE_X[name]
    m = f"matrix(1 0 0 {1 / STRETCH:.6f} {cx - 384:.3f} {512 - (cy + 195 - 512) / STRETCH:.3f})"
    body_top, tray_top = 27, 68     # the tops of the panel's body and tray in its picture
    far = (YB - 512) * STRETCH + 512 - cy + 195 + 20   # the scene's bottom, in panel pixels
    body = d.lin([(0, PAL["pearl"]), (0.5, "#ffe3ea"), (1, "#f7c9d8")], 0, body_top, 0, 390, units="userSpaceOnUse")
    tray = d.lin(["#ffffff", "#fdeff4"], 0, tray_top, 0, tray_top + 338, units="userSpaceOnUse")
    y0 = 200   # inside the frame (world y 25 or 13), where the panel itself covers it
    d.add(group([
        rect(0, y0, 768, far - y0, fill=body),
        path(f"M0,{y0} L0,{far} M768,{y0} L768,{far}", stroke="#e79ab5", stroke_width=5),
        rect(24, y0, 720, far - y0, fill=tray, stroke="#f3bfd0", stroke_width=4, opacity=0.9),
    ], transform=m))


reef_scene("main_baclground", 11, "#a5f3ee", "#3fc6d2", "#2596bd", 880, title_extras)
reef_scene("Level_background", 22, "#9eefee", "#45c9d4", "#2a9cc2", 880, level_extras)
reef_scene("spa_background", 33, "#c9f5f2", "#8adfe0", "#58bfd1", 900, spa_extras)
reef_scene("m_background", 44, "#b6f1f0", "#63cfd9", "#3aa8c9", 900, makeup_extras)
reef_scene("dressup_background", 55, "#b0ecf5", "#5cc3de", "#3d96c8", 900, dressup_extras)


# ------------------------------------------------------------------ splash
def logo(d, cx, cy, size, sub=None):
    """'Tidepool Salon' in rounded letters with a white rim and a soft shadow."""
    parts = []
    fill = d.lin([PAL["sun"], PAL["coral"], PAL["rose"]])
    for word, dy, s in (("Tidepool", -size * 0.32, 1.0), ("Salon", size * 0.62, 0.9)):
        common = dict(font_family="Quicksand", font_weight="700", letter_spacing=2)
        parts.append(text(cx + 3, cy + dy + 6, word, size * s, fill="#1b5f8a", opacity=0.35, **common))
        parts.append(text(cx, cy + dy, word, size * s, fill="none", stroke="#ffffff", stroke_width=size * 0.16,
                          stroke_linejoin="round", **common))
        parts.append(text(cx, cy + dy, word, size * s, fill=fill, stroke=dark(PAL["rose"], 0.3),
                          stroke_width=size * 0.03, stroke_linejoin="round", **common))
    return group(parts)


def splash():
    for ext in (None, random.Random(66 * 7919 + 1)):
        rnd = random.Random(66)
        d = Sheet(W, H)
        water(d, "#b2f5f0", "#4ccbd6", "#2b93c0", ext)
        rays(d, rnd, 7, 0.2, ext)
        caustics(d, rnd, ext=ext)
        hills(d, rnd, 760, 120, light("#4ccbd6", 0.35), 0.55, 140, ext)
        if ext:
            sides_back, sides_front = reef_sides(d, ext, 880, "#4ccbd6")
            d.add(group(sides_back))
        title_extras(d, rnd, "back")
        sand(d, rnd, 880, ext=ext)
        if ext:
            d.add(group(sides_front))
        title_extras(d, rnd, "front")
        # a big soft bubble framing the logo
        d.add(circle(384, 420, 260, fill=d.rad([("#ffffff", 0.05), ("#ffffff", 0.12), ("#ffffff", 0.45)]),
                     stroke="#ffffff", stroke_width=5, stroke_opacity=0.7))
        d.add(ellipse(270, 270, 64, 26, fill="#ffffff", opacity=0.45, transform="rotate(-40 270 270)"))
        d.add(logo(d, 384, 420, 110))
        d.add(shell(d, 384, 590, 1.4, PAL["pink"]))
        d.add(rect(214, 712, 340, 50, 25, fill="#ffffff", opacity=0.85),
              text(384, 746, "Tidepool Studio", 30, fill=PAL["deep"], font_weight="700"))
        scatter_bubbles(d, rnd, 22, 60, 860)
        if ext:
            save_strips(d, "Potrait")
        else:
            d.save(out, "Potrait")


splash()
