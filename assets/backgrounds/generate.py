# SPDX-License-Identifier: MIT
"""Full-window backgrounds (768 x 1024) and the splash card.

The screens squeeze their layer to 0.75 and stretch the background by 1.35,
so everything that matters stays between y 90 and 930 of the picture; the
top and bottom bands hold only water and sand."""
import math
import random
import sys

from drawkit import Sheet, circle, ellipse, rect, path, group, text, bubble, light, dark, mix, star_path
from palette import PAL

out = sys.argv[1]
W, H = 768, 1024


def water(d, top, mid, bottom):
    d.add(rect(0, 0, W, H, fill=d.lin([(0, top), (0.55, mid), (1, bottom)])))


def rays(d, rnd, n=6, opacity=0.3):
    bl = d.blur(10)
    parts = []
    for i in range(n):
        x = rnd.uniform(-80, W + 40)
        w0 = rnd.uniform(30, 70)
        w1 = w0 * rnd.uniform(2.5, 4)
        skew = rnd.uniform(60, 200)
        parts.append(path(f"M{x:.0f},-20 L{x + w0:.0f},-20 L{x + w0 + skew + w1:.0f},{H * 0.8:.0f} "
                          f"L{x + skew:.0f},{H * 0.8:.0f} Z", fill=d.lin([("#ffffff", 0.9), ("#ffffff", 0)]),
                          opacity=rnd.uniform(opacity * 0.6, opacity)))
    d.add(group(parts, filter=bl))


def caustics(d, rnd, y0=40, y1=300, opacity=0.18):
    parts = []
    for k in range(7):
        y = y0 + (y1 - y0) * k / 6 + rnd.uniform(-10, 10)
        pts = []
        x = -20
        while x < W + 40:
            pts.append(f"Q{x + 24:.0f},{y + rnd.uniform(-16, 16):.0f} {x + 48:.0f},{y + rnd.uniform(-6, 6):.0f}")
            x += 48
        parts.append(path(f"M-20,{y:.0f} " + " ".join(pts), fill="none", stroke="#ffffff",
                          stroke_width=rnd.uniform(2, 4), stroke_linecap="round",
                          opacity=opacity * (1 - k / 8)))
    d.add(group(parts))


def hills(d, rnd, base, amp, color, opacity=1.0, step=90):
    x = -40
    pts = [f"M-40,{H + 10} L-40,{base:.0f}"]
    while x < W + 40:
        nx = x + rnd.uniform(step * 0.7, step * 1.3)
        pts.append(f"Q{(x + nx) / 2:.0f},{base - rnd.uniform(0.4, 1) * amp:.0f} {nx:.0f},{base + rnd.uniform(-amp * 0.2, amp * 0.2):.0f}")
        x = nx
    pts.append(f"L{W + 60},{H + 10} Z")
    d.add(path(" ".join(pts), fill=color, opacity=opacity))


def sand(d, rnd, y, color=PAL["sand"]):
    x = -40
    top = [f"M-40,{y:.0f}"]
    while x < W + 40:
        nx = x + rnd.uniform(120, 200)
        top.append(f"Q{(x + nx) / 2:.0f},{y - rnd.uniform(10, 30):.0f} {nx:.0f},{y + rnd.uniform(-8, 8):.0f}")
        x = nx
    d.add(path(" ".join(top) + f" L{W + 60},{H + 10} L-40,{H + 10} Z",
               fill=d.lin([light(color, 0.25), color, dark(color, 0.08)]),
               stroke=dark(color, 0.12), stroke_width=3, stroke_opacity=0.5))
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


def reef_scene(name, seed, top, mid, bottom, sand_y, extras):
    rnd = random.Random(seed)
    d = Sheet(W, H)
    water(d, top, mid, bottom)
    rays(d, rnd)
    caustics(d, rnd)
    hills(d, rnd, sand_y - 140, 120, light(mid, 0.35), 0.55, 140)
    hills(d, rnd, sand_y - 60, 90, mix(mid, bottom, 0.3), 0.45, 110)
    extras(d, rnd, "back")
    sand(d, rnd, sand_y)
    extras(d, rnd, "front")
    scatter_bubbles(d, rnd, 16, 80, sand_y - 40)
    d.save(out, name)
    return d


# ------------------------------------------------------------------ screens
def title_extras(d, rnd, layer):
    if layer == "back":
        d.add(kelp(d, rnd, 40, 900, 420, PAL["leaf"]), kelp(d, rnd, 80, 910, 330, light(PAL["leaf"], 0.2)),
              kelp(d, rnd, 720, 900, 460, PAL["leaf"]), kelp(d, rnd, 680, 910, 300, light(PAL["leaf"], 0.2)))
        d.add(fan_coral(d, rnd, 600, 870, 80, PAL["lavender"]), coral_branch(d, rnd, 150, 880, 230, PAL["coral"]))
    else:
        d.add(rock(d, 690, 915, 170, 90, "#8fb6c9"), coral_branch(d, rnd, 700, 880, 180, PAL["pink"]),
              rock(d, 90, 930, 190, 70, "#9cc0cf"))
        d.add(starfish(d, 420, 955, 26, PAL["coral"], 12), shell(d, 560, 960, 0.8, PAL["pink"], -10),
              shell(d, 250, 975, 0.7, PAL["lilac"], 14))


def level_extras(d, rnd, layer):
    if layer == "back":
        d.add(fan_coral(d, rnd, 110, 860, 90, PAL["lavender"]), fan_coral(d, rnd, 660, 850, 70, PAL["pink"]),
              coral_branch(d, rnd, 420, 860, 170, light(PAL["coral"], 0.1)))
    else:
        d.add(rock(d, 380, 930, 160, 60, "#9cc0cf"), starfish(d, 560, 960, 24, PAL["sun"], 30),
              shell(d, 170, 965, 0.8, PAL["coral_light"], 8), starfish(d, 700, 990, 18, PAL["coral"], -8))


def spa_extras(d, rnd, layer):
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
        d.add(rect(0, 600, W, 300, fill=d.lin([("#d9f6f4", 0.0), ("#d9f6f4", 0.5)])))
        # tiles
        tiles = []
        for row in range(4):
            for col in range(9):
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


def makeup_extras(d, rnd, layer):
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


def dressup_extras(d, rnd, layer):
    if layer == "back":
        # spotlight on a round shell stage
        d.add(path("M284,0 L484,0 L640,880 L128,880 Z", fill=d.lin([("#ffffff", 0.45), ("#ffffff", 0.05)]),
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
    rnd = random.Random(66)
    d = Sheet(W, H)
    water(d, "#b2f5f0", "#4ccbd6", "#2b93c0")
    rays(d, rnd, 7, 0.2)
    caustics(d, rnd)
    hills(d, rnd, 760, 120, light("#4ccbd6", 0.35), 0.55, 140)
    title_extras(d, rnd, "back")
    sand(d, rnd, 880)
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
    d.save(out, "Potrait")


splash()
