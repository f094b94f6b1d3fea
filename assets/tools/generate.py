# SPDX-License-Identifier: MIT
"""Spa tools, the make-up brushes and the paint stamp "Brush_100.png".

Every tool is held at the centre of its picture; the working end sits where
the spa and the make-up screen expect it, as an offset from the centre in
design units (x right, y up):
  shower head        (-35, +85)  washes at (-15, +100), spray from (-48, +100) down-left
  mask brush tip     (-35, +54)
  tweezers tip       (+75, +70)
  pimple remover tip (+80, +80)
  steamer nozzle     (  0, +50), its steam rising above
The spa's tweezers, pimple remover and shower hang on the tool panel's layer, which
stands 150 units below the face's layer, so their working ends are drawn above the
points the spa tests, as they appear on screen.
  eye-shadow brush   (-70, +10)
  blusher brush      (-20, +25)
"""
import math
import sys

from drawkit import Sheet, circle, ellipse, rect, path, group, bubble, light, dark, mix, star_path
from palette import PAL
import shown

out = sys.argv[1]
WHITE = "#ffffff"


def at(d, dx, dy):
    """SVG point for a design offset from the picture centre. The pictures are drawn as the
    squeezed layer shows them (stretched into their files), and the offsets are the layer's."""
    return d.w / 2 + dx / d.kx, d.h / 2 - dy / d.ky


def soft(c, w=3):
    return dict(stroke=dark(c, 0.3), stroke_width=w, stroke_linejoin="round", stroke_linecap="round")


# ------------------------------------------------------------------ soap
def soap_tray():
    d = Sheet(190, 100, shown.stretch("soap_tray"))
    col = PAL["aqua"]
    d.add(ellipse(95, 70, 88, 22, fill=dark(col, 0.4), opacity=0.25),
          path("M8,50 Q20,88 95,90 Q170,88 182,50 Q150,62 95,62 Q40,62 8,50 Z", fill=d.lin([light(col, 0.2), dark(col, 0.1)]), **soft(col)),
          ellipse(95, 50, 87, 16, fill=d.lin([light(col, 0.55), light(col, 0.2)]), **soft(col)))
    for k in range(-3, 4):
        d.add(path(f"M{95 + k * 20},{64} Q{95 + k * 22},{78} {95 + k * 20},{86}", fill="none", stroke=dark(col, 0.2), stroke_width=2, opacity=0.5))
    d.save(out, "soap_tray")


def soap():
    d = Sheet(120, 84, shown.stretch("soap"))
    col = PAL["pink"]
    d.add(rect(10, 18, 100, 56, 24, fill=d.lin([light(col, 0.45), col, dark(col, 0.08)]), **soft(col)),
          rect(22, 24, 76, 18, 9, fill=WHITE, opacity=0.4),
          path(star_path(60, 50, 12, 5.5, 5, round_=0.2), fill=light(col, 0.6), stroke=dark(col, 0.15), stroke_width=2))
    d.add(bubble(d, 22, 16, 11), bubble(d, 38, 8, 7), bubble(d, 100, 20, 9))
    d.save(out, "soap")


# ------------------------------------------------------------------ shower
def shower(name, spraying):
    d = Sheet(200, 240, shown.stretch(name))
    col = PAL["turquoise"]
    hx, hy = at(d, -35, 85)
    # handle from the head down to the right, through the grip at the centre
    d.add(path(f"M{hx + 22:.1f},{hy + 22:.1f} Q{d.w / 2 + 20:.1f},{d.h / 2 + 30:.1f} {d.w - 30:.1f},{d.h - 26:.1f}", fill="none",
               stroke=dark(col, 0.3), stroke_width=30, stroke_linecap="round"),
          path(f"M{hx + 22:.1f},{hy + 22:.1f} Q{d.w / 2 + 20:.1f},{d.h / 2 + 30:.1f} {d.w - 30:.1f},{d.h - 26:.1f}", fill="none",
               stroke=d.lin([light(col, 0.4), col], 0, 0, 1, 1), stroke_width=24, stroke_linecap="round"),
          path(f"M{hx + 26:.1f},{hy + 30:.1f} Q{d.w / 2 + 16:.1f},{d.h / 2 + 38:.1f} {d.w - 40:.1f},{d.h - 24:.1f}", fill="none",
               stroke=WHITE, stroke_width=5, stroke_linecap="round", opacity=0.5))
    # head: a round rose, its face turned down-left
    g = [ellipse(0, 0, 44, 34, fill=d.lin([light(col, 0.35), col]), **soft(col)),
         ellipse(-6, 10, 36, 20, fill=d.lin([PAL["pearl"], "#d7f3f4"]), **soft(col, 2.5))]
    for i in range(3):
        for j in range(-2 + (i % 2), 3, 2):
            g.append(circle(-6 + j * 9, 4 + i * 7, 2.6, fill=dark(col, 0.35)))
    d.add(group(g, transform=f"translate({hx:.1f},{hy:.1f}) rotate(45)"))
    if spraying:
        streams = []
        for k in range(-3, 4):
            a = math.radians(225 + k * 8)
            x0, y0 = hx - 14 + k * 7, hy + 14 + k * 7
            for j in range(4):
                r0 = 14 + j * 16 + (k % 2) * 7
                px, py = x0 + math.cos(a) * r0, y0 - math.sin(a) * r0
                if 4 < px < d.w - 4 and 4 < py < d.h - 4:
                    streams.append(ellipse(px, py, 6, 3.5, fill=WHITE, stroke=PAL["turquoise"], stroke_width=2,
                                           transform=f"rotate({-math.degrees(a):.0f} {px:.1f} {py:.1f})"))
        d.add(group(streams))

    d.save(out, name)


# ------------------------------------------------------------------ towel
def towel_folded():
    d = Sheet(180, 130, shown.stretch("towel"))
    col = PAL["lavender"]
    for i, (y, c) in enumerate(((70, col), (42, light(col, 0.15)), (14, light(PAL["pink"], 0.1)))):
        d.add(rect(12, y, 156, 46, 18, fill=d.lin([light(c, 0.35), c]), **soft(c)))
        d.add(rect(12, y + 28, 156, 7, 2, fill=WHITE, opacity=0.55))
    d.add(ellipse(90, 24, 50, 6, fill=WHITE, opacity=0.4))
    d.save(out, "towel")


def towel_in_use():
    d = Sheet(180, 170, shown.stretch("towel_1"))
    col = light(PAL["pink"], 0.1)
    dd = ("M26,34 Q60,12 100,22 Q150,10 162,44 Q176,86 160,120 Q150,158 104,150 Q64,166 32,144 "
          "Q6,118 18,84 Q8,52 26,34 Z")
    d.add(path(dd, fill=d.lin([light(col, 0.4), col]), **soft(col)))
    for k in range(4):
        d.add(path(f"M{40 + k * 30},{34 + k * 6} Q{56 + k * 28},{90} {44 + k * 30},{140 - k * 3}", fill="none",
                   stroke=dark(col, 0.2), stroke_width=3, stroke_linecap="round", opacity=0.45))
    d.add(path("M24,100 Q90,116 166,96", fill="none", stroke=WHITE, stroke_width=8, stroke_linecap="round", opacity=0.6))
    d.add(bubble(d, 150, 22, 10), bubble(d, 30, 150, 8))
    d.save(out, "towel_1")


# ------------------------------------------------------------------ masks
def mask_pot(name, mask_col, jar_col):
    d = Sheet(130, 120, shown.stretch(name))
    d.add(ellipse(65, 108, 56, 9, fill=dark(jar_col, 0.4), opacity=0.25),
          path("M14,44 L20,96 Q22,110 40,110 L90,110 Q108,110 110,96 L116,44 Z", fill=d.lin([light(jar_col, 0.4), jar_col], 0, 0, 1, 0), **soft(jar_col)),
          ellipse(65, 44, 52, 16, fill=d.lin([light(mask_col, 0.3), mask_col]), **soft(mask_col)),
          path("M30,40 Q44,26 60,36 Q74,22 92,38", fill="none", stroke=light(mask_col, 0.5), stroke_width=5, stroke_linecap="round"),
          rect(30, 64, 70, 26, 13, fill=WHITE, opacity=0.85),
          circle(52, 77, 6, fill=mask_col), circle(65, 77, 6, fill=light(mask_col, 0.3)), circle(78, 77, 6, fill=mask_col),
          rect(22, 52, 10, 40, 5, fill=WHITE, opacity=0.3))
    d.save(out, name)


def mask_brush(name, tip_col, handle_col):
    d = Sheet(170, 170, shown.stretch(name))
    tx, ty = at(d, -35, 54)
    ex, ey = at(d, 55, -65)
    ang = math.degrees(math.atan2(ey - ty, ex - tx))
    L = math.hypot(ex - tx, ey - ty)
    g = [rect(44, -9, L - 40, 18, 9, fill=d.lin([light(handle_col, 0.35), handle_col]), **soft(handle_col)),
         rect(26, -11, 24, 22, 4, fill=d.lin(["#f6f1ff", "#c9c0dd"]), **soft("#b8acd4", 2.5)),
         path("M28,-12 Q6,-20 -14,-6 Q-20,0 -14,6 Q6,20 28,12 Z", fill=d.lin([light(tip_col, 0.2), tip_col]), **soft(tip_col)),
         path("M-10,0 Q4,-4 24,-2", fill="none", stroke=WHITE, stroke_width=3, opacity=0.6, stroke_linecap="round"),
         circle(L - 6, 0, 4, fill=WHITE, opacity=0.7)]
    d.add(group(g, transform=f"translate({tx:.1f},{ty:.1f}) rotate({ang:.1f})"))
    d.save(out, name)


# ------------------------------------------------------------------ tweezers and pimple remover
def tweezers(name, closed):
    d = Sheet(200, 200, shown.stretch(name))
    tx, ty = at(d, 75, 70)
    bx, by = at(d, -62, -70)
    ang = math.degrees(math.atan2(ty - by, tx - bx))
    L = math.hypot(tx - bx, ty - by)
    col = "#c9d6e6"
    spread = 5 if closed else 18
    arms = []
    for s in (-1, 1):
        arms.append(path(f"M0,{s * 8} Q{L * 0.55:.1f},{s * (spread + 16)} {L - 4:.1f},{s * (spread * 0.25 + 3)} "
                         f"L{L:.1f},{s * 1.5 if closed else s * spread * 0.3} Q{L * 0.55:.1f},{s * (spread + 2)} 0,{s * 1} Z",
                         fill=d.lin([WHITE, col, "#9fb0c8"]), stroke="#6f7f9c", stroke_width=3, stroke_linejoin="round"))
    arms.append(rect(-10, -12, 34, 24, 12, fill=d.lin([PAL["pink"], PAL["rose"]]), **soft(PAL["rose"], 2.5)))
    arms.append(rect(L * 0.35, -spread - 8, 26, 5, 2.5, fill=PAL["pink"], opacity=0.9))
    arms.append(rect(L * 0.35, spread + 3, 26, 5, 2.5, fill=PAL["pink"], opacity=0.9))
    d.add(group(arms, transform=f"translate({bx:.1f},{by:.1f}) rotate({ang:.1f})"))
    if closed:
        d.add(path(star_path(tx + 10, ty - 14, 10, 4, 4, round_=0.1), fill=PAL["sun"], stroke=WHITE, stroke_width=2))
    d.save(out, name)


def pimple_remover():
    d = Sheet(200, 200, shown.stretch("pimple_remover"))
    tx, ty = at(d, 80, 80)
    bx, by = at(d, -60, -60)
    ang = math.degrees(math.atan2(ty - by, tx - bx))
    L = math.hypot(tx - bx, ty - by)
    col = PAL["lavender"]
    g = [rect(0, -14, L * 0.62, 28, 14, fill=d.lin([light(col, 0.4), col]), **soft(col)),
         *[rect(16 + k * 18, -14, 7, 28, 3.5, fill=WHITE, opacity=0.35) for k in range(4)],
         rect(L * 0.6, -5, L * 0.3, 10, 5, fill=d.lin([WHITE, "#b7c4d8"]), stroke="#7d8ba6", stroke_width=2),
         circle(L - 8, 0, 11, fill="none", stroke="#7d8ba6", stroke_width=6),
         circle(L - 8, 0, 11, fill="none", stroke=WHITE, stroke_width=2.5),
         path(star_path(8, 0, 12, 5, 5, round_=0.2), fill=PAL["sun"], stroke=WHITE, stroke_width=2)]
    d.add(group(g, transform=f"translate({bx:.1f},{by:.1f}) rotate({ang:.1f})"))
    d.save(out, "pimple_remover")


# ------------------------------------------------------------------ cucumber
def cuke_tray():
    d = Sheet(260, 110, shown.stretch("cuke_tray"))
    col = PAL["mint"]
    d.add(ellipse(130, 84, 120, 18, fill=dark(col, 0.45), opacity=0.25),
          path("M10,56 Q40,100 130,100 Q220,100 250,56 Q200,70 130,70 Q60,70 10,56 Z", fill=d.lin([light(col, 0.2), dark(col, 0.1)]), **soft(col)),
          ellipse(130, 56, 120, 22, fill=d.lin([WHITE, light(col, 0.4)]), **soft(col)),
          path("M40,56 Q130,44 220,56", fill="none", stroke=dark(col, 0.15), stroke_width=2.5, opacity=0.5))
    d.save(out, "cuke_tray")


def slice_(d, cx, cy, r, tilt=1.0):
    g = [ellipse(0, 0, r, r * tilt, fill="#5fae45", stroke="#3a7a2c", stroke_width=4),
         ellipse(0, 0, r * 0.86, r * 0.86 * tilt, fill=d.rad(["#f4ffe0", "#cdeea0", "#a9dc7a"])),
         ellipse(0, 0, r * 0.5, r * 0.5 * tilt, fill="none", stroke="#b7e08a", stroke_width=3)]
    for k in range(7):
        a = math.radians(k * 360 / 7)
        g.append(ellipse(math.cos(a) * r * 0.5, math.sin(a) * r * 0.5 * tilt, r * 0.08, r * 0.13 * tilt, fill="#e9f8cf",
                         stroke="#9cc972", stroke_width=1.5, transform=f"rotate({k * 360 / 7 + 90:.0f} {math.cos(a) * r * 0.5:.1f} {math.sin(a) * r * 0.5 * tilt:.1f})"))
    g.append(ellipse(-r * 0.35, -r * 0.4 * tilt, r * 0.25, r * 0.1 * tilt, fill=WHITE, opacity=0.6))
    return group(g, transform=f"translate({cx:.1f},{cy:.1f})")


def cucumbers():
    d = Sheet(130, 130, shown.stretch("cucumber_2"))
    d.add(ellipse(65, 72, 58, 58, fill=dark(PAL["leaf"], 0.5), opacity=0.2), slice_(d, 65, 65, 58))
    d.save(out, "cucumber_2")
    d = Sheet(130, 130, shown.stretch("cucumber_1"))
    d.add(ellipse(70, 80, 56, 50, fill=dark(PAL["leaf"], 0.5), opacity=0.25),
          group(slice_(d, 0, 0, 56, 0.92), transform="translate(64,60) rotate(-12)"),
          circle(104, 30, 6, fill=WHITE, stroke=PAL["aqua"], stroke_width=2), circle(22, 104, 4, fill=WHITE, stroke=PAL["aqua"], stroke_width=2),
          path(star_path(108, 108, 10, 4, 4, round_=0.1), fill=PAL["sun"], stroke=WHITE, stroke_width=2))
    d.save(out, "cucumber_1")


# ------------------------------------------------------------------ steamer
def steamer():
    """A face steamer: a round bowl on a foot, a nozzle bent towards her face, steam puffing from it."""
    d = Sheet(150, 150, shown.stretch("steamer"))
    col = PAL["aqua"]
    sx, sy = at(d, 0, 50)                 # the nozzle's mouth, where the steam leaves
    ink = dark(col, 0.55)
    d.add(ellipse(75, 142, 56, 6, fill=dark(col, 0.4), opacity=0.25),
          # foot and stand
          rect(44, 126, 62, 14, 7, fill=d.lin([light(PAL["lavender"], 0.3), PAL["lavender"]]), stroke=ink, stroke_width=2.5),
          rect(68, 108, 14, 20, 4, fill=light(PAL["lavender"], 0.2), stroke=ink, stroke_width=2.5),
          # the bowl with its water window and switch
          path("M28,76 Q28,114 75,114 Q122,114 122,76 Z", fill=d.lin([light(col, 0.45), col, dark(col, 0.1)], 0, 0, 1, 0),
               stroke=ink, stroke_width=3, stroke_linejoin="round"),
          rect(24, 70, 102, 10, 5, fill=PAL["pearl"], stroke=ink, stroke_width=2.5),
          path("M46,88 Q75,100 104,88", fill="none", stroke=WHITE, stroke_width=4, opacity=0.6, stroke_linecap="round"),
          circle(102, 96, 6, fill=PAL["coral"], stroke=WHITE, stroke_width=2),
          # the neck and the bent nozzle up to the mouth
          path(f"M68,72 L68,{sy + 24:.1f} Q68,{sy + 8:.1f} {sx - 8:.1f},{sy + 4:.1f} L{sx + 8:.1f},{sy + 4:.1f} "
               f"Q82,{sy + 8:.1f} 82,{sy + 24:.1f} L82,72 Z",
               fill=d.lin([WHITE, light(col, 0.3)], 0, 0, 1, 0), stroke=ink, stroke_width=2.5, stroke_linejoin="round"),
          ellipse(sx, sy + 4, 13, 5, fill=d.lin([PAL["pearl"], "#c9eef0"]), stroke=ink, stroke_width=2.5),
          ellipse(sx, sy + 4, 7, 2.5, fill=dark(col, 0.3)))
    # a cloud of steam above the mouth: three soft puffs and wavy trails
    for dx, dy, r in ((-24, -4, 9), (24, -6, 9), (-11, -12, 10), (11, -13, 10), (0, -10, 9)):
        d.add(circle(sx + dx, sy + dy, r, fill=WHITE, opacity=0.9, stroke=dark(col, 0.25), stroke_width=2))
    for dx in (-36, 36):
        d.add(path(f"M{sx + dx * 0.6:.1f},{sy + 2:.1f} q{dx * 0.2:.1f},-4 {dx * 0.3:.1f},-10 t{dx * 0.2:.1f},-10", fill="none",
                   stroke=dark(col, 0.25), stroke_width=2.5, opacity=0.8, stroke_linecap="round"))
    d.save(out, "steamer")


# ------------------------------------------------------------------ paint stamp and make-up brushes
def brush_100():
    d = Sheet(100, 100)
    # a small solid core, then a smooth bell-shaped fall to nothing at the rim
    stops = [(0, ("#ffffff", 1.0))] + [(t, ("#ffffff", round(math.exp(-((t - 0.1) / 0.9 * 1.9) ** 2) * (1 - t ** 6), 3)))
                                        for t in [0.1 + i * 0.1 for i in range(10)]]
    d.add(circle(50, 50, 50, fill=d.rad(stops)))
    d.save(out, "Brush_100")


def eyeshadow_brush():
    d = Sheet(180, 80, shown.stretch("icon_eyeshadow_Brush"))
    tx, ty = at(d, -70, 10)
    col = PAL["lavender"]
    L = 150
    g = [rect(34, -7, L - 34, 14, 7, fill=d.lin([light(col, 0.4), col]), **soft(col)),
         rect(20, -9, 18, 18, 3, fill=d.lin(["#fff3c9", "#e0b24a"]), **soft("#e0b24a", 2.5)),
         path("M22,-10 Q0,-16 -12,-4 Q-16,0 -12,4 Q0,16 22,10 Z", fill=d.lin(["#fbe6ff", "#d7a9f0"]), **soft("#c38fe0")),
         path("M-8,0 Q6,-3 18,-2", fill="none", stroke=WHITE, stroke_width=3, opacity=0.7, stroke_linecap="round"),
         circle(L - 6, 0, 3.5, fill=WHITE, opacity=0.7)]
    d.add(group(g, transform=f"translate({tx + 6:.1f},{ty:.1f}) rotate(-8)"))
    d.add(path(star_path(tx - 2, ty - 20, 8, 3.5, 4, round_=0.1), fill=PAL["sun"], stroke=WHITE, stroke_width=1.5))
    d.save(out, "icon_eyeshadow_Brush")


def blusher_brush():
    d = Sheet(140, 140, shown.stretch("blusher_brush"))
    tx, ty = at(d, -20, 25)               # where the brush paints: near the far end of its head
    ex, ey = at(d, 50, -50)               # the handle's end
    ang = math.degrees(math.atan2(ey - ty, ex - tx))
    ux, uy = math.cos(math.radians(ang)), math.sin(math.radians(ang))
    ox, oy = tx + 34 * ux, ty + 34 * uy   # the head's middle, so its tip runs 12 units past the stamp point
    L = math.hypot(ex - ox, ey - oy)
    col = PAL["coral"]
    g = [rect(34, -8, L - 34, 16, 8, fill=d.lin([light(col, 0.4), col]), **soft(col)),
         rect(18, -12, 20, 24, 4, fill=d.lin(["#fff3c9", "#e0b24a"]), **soft("#e0b24a", 2.5)),
         path("M20,-14 Q-4,-34 -34,-18 Q-46,0 -34,18 Q-4,34 20,14 Z", fill=d.rad(["#ffe9ef", "#ffb8cc", "#ff9ab6"]), **soft("#f07aa0")),
         path("M-28,-6 Q-10,-14 12,-8", fill="none", stroke=WHITE, stroke_width=4, opacity=0.6, stroke_linecap="round")]
    d.add(group(g, transform=f"translate({ox:.1f},{oy:.1f}) rotate({ang:.1f})"))
    d.save(out, "blusher_brush")


soap_tray(); soap()
shower("shower_1", False); shower("shower_2", True)
towel_folded(); towel_in_use()
mask_pot("mask_p_1", "#9be07a", PAL["mint"]); mask_pot("mask_p_2", "#f5a3c7", PAL["lavender"])
mask_brush("spa_brush_1", "#9be07a", PAL["turquoise"]); mask_brush("spa_brush_2", "#f5a3c7", PAL["coral"])
tweezers("puker_1", False); tweezers("puker_2", True)
pimple_remover()
cuke_tray(); cucumbers()
steamer()
brush_100(); eyeshadow_brush(); blusher_brush()
