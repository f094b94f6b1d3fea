# SPDX-License-Identifier: MIT
"""Buttons, panels, name plates, activity pictures and the logo.

Buttons carry pictures, never words (the players may not read yet); only the
logo and the three name plates have letters."""
import math
import sys

from drawkit import (Sheet, circle, ellipse, rect, path, group, text, bubble, button_disc, light, dark, mix,
                    star_path, hsl)
from palette import PAL
import shown

out = sys.argv[1]
WHITE = "#ffffff"


def save(d, name):
    d.save(out, name)


def icon_stroke(w):
    return dict(fill="none", stroke=WHITE, stroke_width=w, stroke_linecap="round", stroke_linejoin="round")


# ------------------------------------------------------------------ logo
def logo_doc(w, h, size, stretch=(1, 1)):
    d = Sheet(w, h, stretch)
    cx = w / 2
    fill = d.lin([PAL["sun"], PAL["coral"], PAL["rose"]])
    # wave ribbon behind the words
    d.add(path(f"M20,{h * 0.62:.0f} Q{w * 0.25:.0f},{h * 0.5:.0f} {cx:.0f},{h * 0.6:.0f} T{w - 20:.0f},{h * 0.58:.0f} "
               f"L{w - 30:.0f},{h * 0.86:.0f} Q{w * 0.75:.0f},{h * 0.96:.0f} {cx:.0f},{h * 0.86:.0f} T30,{h * 0.88:.0f} Z",
               fill=d.lin([PAL["aqua"], PAL["turquoise"]]), stroke=WHITE, stroke_width=6, stroke_linejoin="round",
               opacity=0.95))
    for word, y, s in (("Tidepool", h * 0.40, 1.0), ("Salon", h * 0.84, 0.9)):
        c = dict(font_family="Quicksand", font_weight="700", letter_spacing=1)
        d.add(text(cx + 3, y + 6, word, size * s, fill="#1b5f8a", opacity=0.35, **c),
              text(cx, y, word, size * s, fill="none", stroke=WHITE, stroke_width=size * 0.17, stroke_linejoin="round", **c),
              text(cx, y, word, size * s, fill=fill, stroke=dark(PAL["rose"], 0.35), stroke_width=size * 0.03, **c),
              text(cx - 2, y - size * 0.05, word, size * s, fill=WHITE, opacity=0.18, **c))
    # starfish and bubbles around the letters
    d.add(path(star_path(w - 34, 34, 26, 12, 5, -70, round_=0.3), fill=d.lin([PAL["sun"], PAL["coral"]]),
               stroke=dark(PAL["coral"], 0.3), stroke_width=3, stroke_linejoin="round"))
    d.add(bubble(d, 26, 22, 14), bubble(d, 52, 10, 7), bubble(d, w - 24, h * 0.5, 11))
    return d


save(logo_doc(520, 256, 92, shown.stretch("title")), "title")


# ------------------------------------------------------------------ round buttons
EDGE = PAL["navy"]     # the rim that holds every button apart from the water behind it


def round_button(name, size, color, icon, sign=False):
    """sign: a white sign that must read at 3:1 on the face (an even, deep face, less shine).
    size is the button's width; its picture is drawn tall against the layer's squeeze."""
    d = Sheet(size, size, shown.stretch(name))
    c = size / 2
    r = size / 2 - 6
    d.add(circle(c, c - 2, r + 1.5, fill="none", stroke=EDGE, stroke_width=3))
    d.add(button_disc(d, c, c - 2, r, color, top=0.08 if sign else 0.35, gloss=0.12 if sign else 0.35))
    d.add(group(icon(d, c, c - 2, r)))
    save(d, name)


def ic_play(d, cx, cy, r):
    s = r * 0.5
    return [path(f"M{cx - s * 0.7:.1f},{cy - s:.1f} L{cx + s:.1f},{cy:.1f} L{cx - s * 0.7:.1f},{cy + s:.1f} Z",
                 fill=WHITE, stroke=WHITE, stroke_width=r * 0.16, stroke_linejoin="round")]


def ic_more(d, cx, cy, r):
    s = r * 0.26
    g = r * 0.08
    cols = [PAL["sun"], PAL["pink"], PAL["mint"], PAL["aqua"]]
    out_ = []
    for i, (dx, dy) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        x = cx + dx * (s / 2 + g) - s / 2
        y = cy + dy * (s / 2 + g) - s / 2
        out_.append(rect(x, y, s, s, s * 0.3, fill=cols[i], stroke=WHITE, stroke_width=r * 0.07))
    return out_


def ic_home(d, cx, cy, r):
    s = r * 0.55
    return [path(f"M{cx - s:.1f},{cy - s * 0.05:.1f} L{cx:.1f},{cy - s * 0.95:.1f} L{cx + s:.1f},{cy - s * 0.05:.1f}",
                 **icon_stroke(r * 0.14)),
            path(f"M{cx - s * 0.7:.1f},{cy - s * 0.2:.1f} L{cx - s * 0.7:.1f},{cy + s * 0.75:.1f} L{cx + s * 0.7:.1f},{cy + s * 0.75:.1f} "
                 f"L{cx + s * 0.7:.1f},{cy - s * 0.2:.1f}", fill=WHITE, stroke=WHITE, stroke_width=r * 0.1, stroke_linejoin="round"),
            rect(cx - s * 0.2, cy + s * 0.2, s * 0.4, s * 0.55, s * 0.15, fill=PAL["coral"])]


def ic_gear(d, cx, cy, r):
    teeth = []
    n = 8
    R, Ri = r * 0.58, r * 0.44
    pts = []
    for i in range(n * 4):
        a = math.radians(i * 360 / (n * 4))
        rr = R if (i % 4) in (0, 1) else Ri
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    teeth.append(path("M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in pts) + " Z", fill=WHITE, stroke=WHITE,
                      stroke_width=r * 0.06, stroke_linejoin="round"))
    teeth.append(circle(cx, cy, r * 0.18, fill=DEEP_LAVENDER))
    return teeth


def ic_level(d, cx, cy, r):
    # the three round activity pictures of the selection screen, one above two: back to them
    out_ = []
    rr = r * 0.24
    for dx, dy, col in ((0, -0.34, PAL["aqua"]), (-0.36, 0.3, PAL["pink"]), (0.36, 0.3, PAL["sun"])):
        x, y = cx + dx * r, cy + dy * r
        out_ += [circle(x, y, rr, fill=col, stroke=WHITE, stroke_width=r * 0.08),
                 ellipse(x - rr * 0.3, y - rr * 0.35, rr * 0.35, rr * 0.2, fill=WHITE, opacity=0.7)]
    return out_


def speaker(cx, cy, r):
    s = r * 0.32
    return path(f"M{cx - s * 1.6:.1f},{cy - s * 0.5:.1f} L{cx - s * 0.8:.1f},{cy - s * 0.5:.1f} L{cx + s * 0.2:.1f},{cy - s * 1.3:.1f} "
                f"L{cx + s * 0.2:.1f},{cy + s * 1.3:.1f} L{cx - s * 0.8:.1f},{cy + s * 0.5:.1f} L{cx - s * 1.6:.1f},{cy + s * 0.5:.1f} Z",
                fill=WHITE, stroke=WHITE, stroke_width=r * 0.08, stroke_linejoin="round")


def ic_volume(d, cx, cy, r):
    return [speaker(cx - r * 0.08, cy, r),
            path(f"M{cx + r * 0.25:.1f},{cy - r * 0.2:.1f} Q{cx + r * 0.38:.1f},{cy:.1f} {cx + r * 0.25:.1f},{cy + r * 0.2:.1f}", **icon_stroke(r * 0.09)),
            path(f"M{cx + r * 0.38:.1f},{cy - r * 0.36:.1f} Q{cx + r * 0.62:.1f},{cy:.1f} {cx + r * 0.38:.1f},{cy + r * 0.36:.1f}", **icon_stroke(r * 0.09))]


def ic_mute(d, cx, cy, r):
    x = cx + r * 0.42
    s = r * 0.16
    return [speaker(cx - r * 0.12, cy, r),
            path(f"M{x - s:.1f},{cy - s:.1f} L{x + s:.1f},{cy + s:.1f} M{x + s:.1f},{cy - s:.1f} L{x - s:.1f},{cy + s:.1f}",
                 **icon_stroke(r * 0.11))]


def notes(cx, cy, r):
    s = r * 0.5
    return [path(f"M{cx - s * 0.35:.1f},{cy + s * 0.55:.1f} L{cx - s * 0.35:.1f},{cy - s * 0.75:.1f} L{cx + s * 0.75:.1f},{cy - s * 0.95:.1f} "
                 f"L{cx + s * 0.75:.1f},{cy + s * 0.35:.1f}", **icon_stroke(r * 0.09)),
            path(f"M{cx - s * 0.35:.1f},{cy - s * 0.45:.1f} L{cx + s * 0.75:.1f},{cy - s * 0.65:.1f}", **icon_stroke(r * 0.12)),
            ellipse(cx - s * 0.62, cy + s * 0.6, s * 0.32, s * 0.24, fill=WHITE, transform=f"rotate(-20 {cx - s * 0.62:.1f} {cy + s * 0.6:.1f})"),
            ellipse(cx + s * 0.48, cy + s * 0.4, s * 0.32, s * 0.24, fill=WHITE, transform=f"rotate(-20 {cx + s * 0.48:.1f} {cy + s * 0.4:.1f})")]


def ic_music_on(d, cx, cy, r):
    return notes(cx, cy, r)


def ic_music_off(d, cx, cy, r):
    s = r * 0.52
    return [group(notes(cx, cy, r), opacity=0.75),
            path(f"M{cx - s:.1f},{cy - s:.1f} L{cx + s:.1f},{cy + s:.1f}", fill="none", stroke=PAL["rose"],
                 stroke_width=r * 0.2, stroke_linecap="round"),
            path(f"M{cx - s:.1f},{cy - s:.1f} L{cx + s:.1f},{cy + s:.1f}", **icon_stroke(r * 0.08))]


def ic_share(d, cx, cy, r):
    s = r * 0.36
    a, b, c = (cx + s, cy - s * 0.9), (cx - s, cy), (cx + s, cy + s * 0.9)
    return [path(f"M{a[0]:.1f},{a[1]:.1f} L{b[0]:.1f},{b[1]:.1f} L{c[0]:.1f},{c[1]:.1f}", **icon_stroke(r * 0.09)),
            circle(*a, r * 0.17, fill=WHITE), circle(*b, r * 0.17, fill=WHITE), circle(*c, r * 0.17, fill=WHITE)]


round_button("play", 180, PAL["coral"], ic_play)
round_button("More", 180, PAL["lavender"], ic_more)
# the white signs stand on faces deep enough for 3:1
DEEP_LAVENDER = dark(PAL["lavender"], 0.4)
DEEP_TURQUOISE = dark(PAL["turquoise"], 0.4)
# round, it stands as tall as it is wide: narrower than the others, so that it keeps
# inside the window's top edge where it stands
round_button("home", 124, DEEP_TURQUOISE, ic_home, sign=True)
round_button("setting", 130, DEEP_LAVENDER, ic_gear, sign=True)
round_button("level", 130, DEEP_TURQUOISE, ic_level, sign=True)
round_button("volume", 130, PAL["coral"], ic_volume)
round_button("mute", 130, "#9aa7c0", ic_mute)
round_button("music_on", 130, PAL["leaf"], ic_music_on)
round_button("music_off", 130, "#9aa7c0", ic_music_off)
round_button("share", 130, PAL["sun"], ic_share)


# ------------------------------------------------------------------ page arrows
def arrow(name, direction):
    d = Sheet(120, 104, shown.stretch(name))
    color = PAL["coral"]
    pts = [(14, 38), (62, 38), (62, 12), (108, 52), (62, 92), (62, 66), (14, 66)]
    if direction < 0:
        pts = [(120 - x, y) for x, y in pts]
    dd = "M" + " L".join(f"{x},{y}" for x, y in pts) + " Z"
    d.add(path(dd, fill=dark(color, 0.4), opacity=0.3, transform="translate(0,4)"),
          path(dd, fill=EDGE, stroke=EDGE, stroke_width=21, stroke_linejoin="round"),
          path(dd, fill=WHITE, stroke=WHITE, stroke_width=16, stroke_linejoin="round"),
          path(dd, fill=d.lin([light(color, 0.35), color, dark(color, 0.1)]), stroke=dark(color, 0.25),
               stroke_width=3, stroke_linejoin="round"),
          ellipse(60 if direction > 0 else 60, 40, 30, 6, fill=WHITE, opacity=0.35))
    save(d, name)


arrow("next", 1)
arrow("prev", -1)


# ------------------------------------------------------------------ scroll bars (9-slice, insets 5,5,1,1)
for name, col in (("scrollbar_horizontal", PAL["lavender"]), ("scrollbar_vertical", PAL["turquoise"])):
    d = Sheet(11, 11)
    d.add(rect(0.5, 0.5, 10, 10, 5, fill=WHITE, opacity=0.95), rect(2, 2, 7, 7, 3.5, fill=col))
    save(d, name)


# ------------------------------------------------------------------ panels
def tool_panel():
    # 768 x 520 pixels, drawn as the squeezed layer shows it: 768 x 390
    w, h = 768, 390
    d = Sheet(w, h, shown.stretch("tool_panel"), size=(768, 520))
    top = 30
    # scalloped top edge, like the rim of a shell
    n = 12
    dd = f"M0,{h} L0,{top + 15}"
    for i in range(n):
        x0 = i * w / n
        x1 = (i + 1) * w / n
        dd += f" Q{(x0 + x1) / 2:.1f},{top - 21:.1f} {x1:.1f},{top + 15}"
    dd += f" L{w},{h} Z"
    d.add(path(dd, fill=dark(PAL["turquoise"], 0.4), opacity=0.25, transform="translate(0,-4.5)"),
          path(dd, fill=d.lin([PAL["pearl"], "#ffe3ea", "#f7c9d8"]), stroke="#e79ab5", stroke_width=5,
               stroke_linejoin="round"))
    # inner tray where the tools rest
    d.add(rect(24, top + 38, w - 48, h - top - 22, 30, fill=d.lin(["#ffffff", "#fdeff4"]), stroke="#f3bfd0",
               stroke_width=4, opacity=0.9))
    for i in range(n):
        x = (i + 0.5) * w / n
        d.add(circle(x, top + 6, 7, fill=d.rad([WHITE, "#f1e4ff"]), stroke="#e2c9f2", stroke_width=2))
    save(d, "tool_panel")


def side_panel(name, side):
    w, h = 184, 640
    d = Sheet(w, h)
    inner = 10 if side == "left" else 6
    shape = rect(inner, 8, w - 16, h - 16, 44, fill=d.lin(["#ffffff", "#ffeaf2", "#f4dcff"]),
                 stroke="#ea9fc0", stroke_width=5)
    d.add(rect(inner + 3, 14, w - 16, h - 16, 44, fill=dark(PAL["turquoise"], 0.4), opacity=0.2), shape)
    d.add(rect(inner + 14, 22, w - 44, h - 44, 34, fill="none", stroke=WHITE, stroke_width=4, opacity=0.9))
    # pearls along the edge
    for i in range(9):
        y = 60 + i * (h - 120) / 8
        x = w - 12 if side == "left" else 12
        d.add(circle(x, y, 7, fill=d.rad([WHITE, "#f1e4ff"]), stroke="#e2c9f2", stroke_width=2))
    save(d, name)


tool_panel()
side_panel("left_panel", "left")
side_panel("right_panel", "right")


# ------------------------------------------------------------------ name plates
def plate(name, word, color):
    # as tall on screen as the layer's squeeze left the first plates, with letters of their own shape
    w, h = 300, 84
    fs = 44 if len(word) <= 4 else 36
    d = Sheet(w, h, shown.stretch(name))
    dd = (f"M26,20 Q{w / 2},2 {w - 26},20 Q{w - 6},{h / 2} {w - 26},{h - 18} Q{w / 2},{h - 2} 26,{h - 18} "
          f"Q6,{h / 2} 26,20 Z")
    d.add(path(dd, fill=dark(color, 0.4), opacity=0.3, transform="translate(0,5)"),
          path(dd, fill=WHITE, stroke=WHITE, stroke_width=10, stroke_linejoin="round"),
          path(dd, fill=d.lin([light(color, 0.3), color]), stroke=dark(color, 0.25), stroke_width=3),
          ellipse(w / 2, h * 0.26, w * 0.34, 7, fill=WHITE, opacity=0.3))
    c = dict(font_family="Quicksand", font_weight="700")
    d.add(text(w / 2, h / 2 + fs * 0.36, word, fs, fill="none", stroke=dark(color, 0.45), stroke_width=9, stroke_linejoin="round", **c),
          text(w / 2, h / 2 + fs * 0.36, word, fs, fill=WHITE, **c))
    save(d, name)


plate("name_1", "Spa", PAL["turquoise"])
plate("name_2", "Make-up", PAL["rose"])
plate("name_3", "Dress up", PAL["lavender"])


# ------------------------------------------------------------------ pictograms shared by thumbs and buttons
def lipstick(d, cx, cy, s, color, rot=0):
    return group([
        rect(cx - 14 * s, cy + 2 * s, 28 * s, 44 * s, 6 * s, fill=d.lin(["#ffe9a8", "#e8b84c"], 0, 0, 1, 0), stroke="#b98a2e", stroke_width=2.5 * s),
        rect(cx - 11 * s, cy - 10 * s, 22 * s, 14 * s, 3 * s, fill="#f4f0ff", stroke="#b9a9d6", stroke_width=2 * s),
        path(f"M{cx - 9 * s:.1f},{cy - 10 * s:.1f} L{cx - 9 * s:.1f},{cy - 30 * s:.1f} Q{cx:.1f},{cy - 46 * s:.1f} {cx + 9 * s:.1f},{cy - 38 * s:.1f} "
             f"L{cx + 9 * s:.1f},{cy - 10 * s:.1f} Z", fill=d.lin([light(color, 0.3), color], 0, 0, 1, 0), stroke=dark(color, 0.3), stroke_width=2.5 * s),
    ], transform=f"rotate({rot} {cx:.1f} {cy:.1f})")


def brush(d, cx, cy, s, tip, rot=0):
    return group([
        rect(cx - 5 * s, cy - 4 * s, 10 * s, 52 * s, 5 * s, fill=d.lin(["#d8c8ff", "#a78be8"], 0, 0, 1, 0), stroke="#7a62c0", stroke_width=2 * s),
        rect(cx - 7 * s, cy - 16 * s, 14 * s, 14 * s, 2 * s, fill="#e9e4f5", stroke="#9a8fb8", stroke_width=2 * s),
        path(f"M{cx - 8 * s:.1f},{cy - 16 * s:.1f} Q{cx - 12 * s:.1f},{cy - 36 * s:.1f} {cx:.1f},{cy - 46 * s:.1f} "
             f"Q{cx + 12 * s:.1f},{cy - 36 * s:.1f} {cx + 8 * s:.1f},{cy - 16 * s:.1f} Z", fill=d.lin([tip, "#fff3e0"]),
             stroke=dark(tip, 0.3), stroke_width=2 * s),
    ], transform=f"rotate({rot} {cx:.1f} {cy:.1f})")


def eye(d, cx, cy, s, iris=PAL["turquoise"], lashes=False, shadow=None):
    parts = []
    if shadow:
        parts.append(path(f"M{cx - 34 * s:.1f},{cy:.1f} Q{cx:.1f},{cy - 40 * s:.1f} {cx + 34 * s:.1f},{cy:.1f} "
                          f"Q{cx:.1f},{cy - 22 * s:.1f} {cx - 34 * s:.1f},{cy:.1f} Z", fill=shadow, opacity=0.9))
    parts += [path(f"M{cx - 28 * s:.1f},{cy:.1f} Q{cx:.1f},{cy - 28 * s:.1f} {cx + 28 * s:.1f},{cy:.1f} "
                   f"Q{cx:.1f},{cy + 24 * s:.1f} {cx - 28 * s:.1f},{cy:.1f} Z", fill=WHITE, stroke=PAL["ink"], stroke_width=3 * s),
              circle(cx, cy, 12 * s, fill=d.rad([light(iris, 0.3), iris, dark(iris, 0.2)])),
              circle(cx, cy, 5.5 * s, fill=PAL["ink"]),
              circle(cx - 4 * s, cy - 4 * s, 3.5 * s, fill=WHITE)]
    if lashes:
        for k in range(5):
            a = math.radians(150 - k * 30)
            x0, y0 = cx + math.cos(a) * 24 * s, cy - 12 * s - math.sin(a) * 4 * s
            parts.append(path(f"M{x0:.1f},{y0:.1f} L{x0 + math.cos(a) * 12 * s:.1f},{y0 - math.sin(a) * 14 * s:.1f}",
                              stroke=PAL["ink"], stroke_width=3.5 * s, stroke_linecap="round"))
    return group(parts)


def lips(d, cx, cy, s, color):
    return group([
        path(f"M{cx - 30 * s:.1f},{cy:.1f} Q{cx - 16 * s:.1f},{cy - 18 * s:.1f} {cx:.1f},{cy - 8 * s:.1f} "
             f"Q{cx + 16 * s:.1f},{cy - 18 * s:.1f} {cx + 30 * s:.1f},{cy:.1f} Q{cx:.1f},{cy + 26 * s:.1f} {cx - 30 * s:.1f},{cy:.1f} Z",
             fill=d.lin([light(color, 0.2), color]), stroke=dark(color, 0.3), stroke_width=3 * s),
        path(f"M{cx - 26 * s:.1f},{cy:.1f} Q{cx:.1f},{cy + 6 * s:.1f} {cx + 26 * s:.1f},{cy:.1f}", fill="none",
             stroke=dark(color, 0.35), stroke_width=2.5 * s, stroke_linecap="round"),
        ellipse(cx - 8 * s, cy + 8 * s, 8 * s, 3 * s, fill=WHITE, opacity=0.5),
    ])


def hair(d, cx, cy, s, color):
    return group([
        path(f"M{cx - 34 * s:.1f},{cy + 30 * s:.1f} Q{cx - 44 * s:.1f},{cy - 30 * s:.1f} {cx:.1f},{cy - 36 * s:.1f} "
             f"Q{cx + 44 * s:.1f},{cy - 30 * s:.1f} {cx + 34 * s:.1f},{cy + 30 * s:.1f} Q{cx + 40 * s:.1f},{cy + 44 * s:.1f} {cx + 24 * s:.1f},{cy + 40 * s:.1f} "
             f"L{cx + 22 * s:.1f},{cy - 4 * s:.1f} Q{cx:.1f},{cy - 14 * s:.1f} {cx - 22 * s:.1f},{cy - 4 * s:.1f} L{cx - 24 * s:.1f},{cy + 40 * s:.1f} "
             f"Q{cx - 40 * s:.1f},{cy + 44 * s:.1f} {cx - 34 * s:.1f},{cy + 30 * s:.1f} Z",
             fill=d.lin([light(color, 0.25), color]), stroke=dark(color, 0.3), stroke_width=3 * s, stroke_linejoin="round"),
        path(f"M{cx - 20 * s:.1f},{cy - 22 * s:.1f} Q{cx - 4 * s:.1f},{cy - 30 * s:.1f} {cx + 8 * s:.1f},{cy - 26 * s:.1f}",
             fill="none", stroke=WHITE, stroke_width=4 * s, stroke_linecap="round", opacity=0.5),
    ])


def palette_(d, cx, cy, s, colors):
    parts = [ellipse(cx, cy, 40 * s, 28 * s, fill=PAL["pearl"], stroke="#d9b98a", stroke_width=3 * s)]
    for i, col in enumerate(colors):
        a = math.radians(200 + i * 50)
        parts.append(circle(cx + math.cos(a) * 22 * s, cy - math.sin(a) * 12 * s - 2 * s, 9 * s, fill=col,
                            stroke=dark(col, 0.25), stroke_width=2 * s))
    return group(parts)


def blush_cheek(d, cx, cy, s, color):
    return group([
        circle(cx, cy, 34 * s, fill="#ffe3cf", stroke="#e9b596", stroke_width=3 * s),
        ellipse(cx, cy + 6 * s, 18 * s, 11 * s, fill=d.rad([(0, (color, 0.95)), (1, (color, 0))])),
        path(f"M{cx - 14 * s:.1f},{cy - 8 * s:.1f} Q{cx - 8 * s:.1f},{cy - 14 * s:.1f} {cx - 2 * s:.1f},{cy - 8 * s:.1f} "
             f"M{cx + 2 * s:.1f},{cy - 8 * s:.1f} Q{cx + 8 * s:.1f},{cy - 14 * s:.1f} {cx + 14 * s:.1f},{cy - 8 * s:.1f}",
             fill="none", stroke=PAL["ink"], stroke_width=3 * s, stroke_linecap="round"),
        path(f"M{cx - 8 * s:.1f},{cy + 16 * s:.1f} Q{cx:.1f},{cy + 22 * s:.1f} {cx + 8 * s:.1f},{cy + 16 * s:.1f}",
             fill="none", stroke=PAL["rose"], stroke_width=3 * s, stroke_linecap="round"),
    ])


def crown(d, cx, cy, s):
    return group([
        path(f"M{cx - 34 * s:.1f},{cy + 18 * s:.1f} L{cx - 38 * s:.1f},{cy - 20 * s:.1f} L{cx - 16 * s:.1f},{cy:.1f} L{cx:.1f},{cy - 30 * s:.1f} "
             f"L{cx + 16 * s:.1f},{cy:.1f} L{cx + 38 * s:.1f},{cy - 20 * s:.1f} L{cx + 34 * s:.1f},{cy + 18 * s:.1f} Z",
             fill=d.lin([PAL["sun"], "#f0a830"]), stroke="#b9782a", stroke_width=3 * s, stroke_linejoin="round"),
        circle(cx, cy + 6 * s, 6 * s, fill=PAL["rose"], stroke=WHITE, stroke_width=2 * s),
        circle(cx - 20 * s, cy + 9 * s, 4 * s, fill=PAL["aqua"]), circle(cx + 20 * s, cy + 9 * s, 4 * s, fill=PAL["aqua"]),
        circle(cx - 38 * s, cy - 22 * s, 4.5 * s, fill=PAL["pearl"]), circle(cx, cy - 32 * s, 4.5 * s, fill=PAL["pearl"]),
        circle(cx + 38 * s, cy - 22 * s, 4.5 * s, fill=PAL["pearl"]),
    ])


def dress(d, cx, cy, s, color):
    return group([
        path(f"M{cx - 14 * s:.1f},{cy - 34 * s:.1f} L{cx + 14 * s:.1f},{cy - 34 * s:.1f} L{cx + 16 * s:.1f},{cy - 8 * s:.1f} "
             f"Q{cx + 40 * s:.1f},{cy + 26 * s:.1f} {cx + 38 * s:.1f},{cy + 38 * s:.1f} Q{cx:.1f},{cy + 46 * s:.1f} {cx - 38 * s:.1f},{cy + 38 * s:.1f} "
             f"Q{cx - 40 * s:.1f},{cy + 26 * s:.1f} {cx - 16 * s:.1f},{cy - 8 * s:.1f} Z",
             fill=d.lin([light(color, 0.3), color]), stroke=dark(color, 0.3), stroke_width=3 * s, stroke_linejoin="round"),
        path(f"M{cx - 16 * s:.1f},{cy - 8 * s:.1f} Q{cx:.1f},{cy - 2 * s:.1f} {cx + 16 * s:.1f},{cy - 8 * s:.1f}", fill="none",
             stroke=WHITE, stroke_width=4 * s, stroke_linecap="round"),
        path(f"M{cx - 10 * s:.1f},{cy - 34 * s:.1f} L{cx - 12 * s:.1f},{cy - 46 * s:.1f} M{cx + 10 * s:.1f},{cy - 34 * s:.1f} L{cx + 12 * s:.1f},{cy - 46 * s:.1f}",
             stroke=dark(color, 0.2), stroke_width=3 * s, stroke_linecap="round"),
        circle(cx - 14 * s, cy + 26 * s, 3 * s, fill=WHITE), circle(cx + 4 * s, cy + 30 * s, 3 * s, fill=WHITE),
        circle(cx + 20 * s, cy + 22 * s, 3 * s, fill=WHITE),
    ])


def tail(d, cx, cy, s, color):
    return group([
        path(f"M{cx - 16 * s:.1f},{cy - 40 * s:.1f} Q{cx + 18 * s:.1f},{cy - 40 * s:.1f} {cx + 16 * s:.1f},{cy - 10 * s:.1f} "
             f"Q{cx + 12 * s:.1f},{cy + 14 * s:.1f} {cx + 4 * s:.1f},{cy + 22 * s:.1f} Q{cx + 30 * s:.1f},{cy + 30 * s:.1f} {cx + 40 * s:.1f},{cy + 44 * s:.1f} "
             f"Q{cx + 10 * s:.1f},{cy + 46 * s:.1f} {cx:.1f},{cy + 34 * s:.1f} Q{cx - 10 * s:.1f},{cy + 46 * s:.1f} {cx - 40 * s:.1f},{cy + 44 * s:.1f} "
             f"Q{cx - 30 * s:.1f},{cy + 30 * s:.1f} {cx - 4 * s:.1f},{cy + 22 * s:.1f} Q{cx - 14 * s:.1f},{cy + 4 * s:.1f} {cx - 16 * s:.1f},{cy - 40 * s:.1f} Z",
             fill=d.lin([light(color, 0.35), color, dark(color, 0.1)]), stroke=dark(color, 0.3), stroke_width=3 * s,
             stroke_linejoin="round"),
        *[path(f"M{cx - 10 * s:.1f},{cy + (-28 + k * 12) * s:.1f} Q{cx:.1f},{cy + (-22 + k * 12) * s:.1f} {cx + 10 * s:.1f},{cy + (-28 + k * 12) * s:.1f}",
               fill="none", stroke=WHITE, stroke_width=2.5 * s, opacity=0.6, stroke_linecap="round") for k in range(3)],
    ])


def earring(d, cx, cy, s):
    return group([
        path(f"M{cx:.1f},{cy - 36 * s:.1f} Q{cx + 10 * s:.1f},{cy - 28 * s:.1f} {cx:.1f},{cy - 20 * s:.1f}", fill="none",
             stroke="#e0b24a", stroke_width=4 * s, stroke_linecap="round"),
        circle(cx, cy - 14 * s, 6 * s, fill=PAL["sun"], stroke="#b9782a", stroke_width=2 * s),
        path(f"M{cx:.1f},{cy - 6 * s:.1f} Q{cx + 20 * s:.1f},{cy + 14 * s:.1f} {cx:.1f},{cy + 38 * s:.1f} Q{cx - 20 * s:.1f},{cy + 14 * s:.1f} {cx:.1f},{cy - 6 * s:.1f} Z",
             fill=d.lin([light(PAL["aqua"], 0.4), PAL["turquoise"]]), stroke=dark(PAL["turquoise"], 0.3), stroke_width=3 * s),
        ellipse(cx - 4 * s, cy + 8 * s, 3 * s, 7 * s, fill=WHITE, opacity=0.7),
    ])


def necklace(d, cx, cy, s):
    parts = [path(f"M{cx - 36 * s:.1f},{cy - 26 * s:.1f} Q{cx:.1f},{cy + 40 * s:.1f} {cx + 36 * s:.1f},{cy - 26 * s:.1f}", fill="none",
                  stroke="#e0b24a", stroke_width=3 * s)]
    for k in range(9):
        t = k / 8
        x = (1 - t) ** 2 * (cx - 36 * s) + 2 * (1 - t) * t * cx + t * t * (cx + 36 * s)
        y = (1 - t) ** 2 * (cy - 26 * s) + 2 * (1 - t) * t * (cy + 40 * s) + t * t * (cy - 26 * s)
        parts.append(circle(x, y, 5.5 * s, fill=d.rad([WHITE, "#f1e4ff"]), stroke="#c9b3e6", stroke_width=1.5 * s))
    parts.append(path(star_path(cx, cy + 22 * s, 12 * s, 5.5 * s, 5, round_=0.2), fill=PAL["coral"], stroke=WHITE, stroke_width=2 * s))
    return group(parts)


# ------------------------------------------------------------------ category pictograms
# Each category says what it is by its outline alone: no two share a silhouette.
def lash_curl(d, cx, cy, s):
    """A lid line with five long lashes curling up and out: eyelashes, no eye."""
    col = PAL["ink"]
    parts = [path(f"M{cx - 30 * s:.1f},{cy + 14 * s:.1f} Q{cx:.1f},{cy - 8 * s:.1f} {cx + 30 * s:.1f},{cy + 14 * s:.1f}",
                  fill="none", stroke=col, stroke_width=7 * s, stroke_linecap="round")]
    for k in range(5):
        t = k / 4
        x0 = cx + (-26 + 52 * t) * s
        y0 = cy + (14 - 18 * (1 - (2 * t - 1) ** 2)) * s
        lean = (t - 0.5) * 2
        x1, y1 = x0 + (lean * 16 + 4) * s, y0 - 30 * s
        x2, y2 = x1 + (lean * 6 + 8) * s, y1 + 4 * s
        parts.append(path(f"M{x0:.1f},{y0:.1f} Q{x0 + lean * 4 * s:.1f},{y1 + 6 * s:.1f} {x1:.1f},{y1:.1f} T{x2:.1f},{y2:.1f}",
                          fill="none", stroke=col, stroke_width=4.5 * s, stroke_linecap="round"))
    return group(parts)


def comb_lock(d, cx, cy, s, color):
    """A wavy lock of hair with a comb across it."""
    lock = path(f"M{cx - 10 * s:.1f},{cy - 40 * s:.1f} C{cx + 26 * s:.1f},{cy - 30 * s:.1f} {cx - 22 * s:.1f},{cy - 4 * s:.1f} {cx + 6 * s:.1f},{cy + 14 * s:.1f} "
                f"C{cx + 24 * s:.1f},{cy + 26 * s:.1f} {cx + 4 * s:.1f},{cy + 40 * s:.1f} {cx - 8 * s:.1f},{cy + 44 * s:.1f} "
                f"C{cx + 20 * s:.1f},{cy + 30 * s:.1f} {cx - 10 * s:.1f},{cy + 20 * s:.1f} {cx - 16 * s:.1f},{cy + 8 * s:.1f} "
                f"C{cx - 26 * s:.1f},{cy - 10 * s:.1f} {cx + 10 * s:.1f},{cy - 24 * s:.1f} {cx - 10 * s:.1f},{cy - 40 * s:.1f} Z",
                fill=d.lin([light(color, 0.25), color]), stroke=dark(color, 0.3), stroke_width=3 * s, stroke_linejoin="round")
    teeth = "".join(f"M{cx + (-34 + 6 * k) * s:.1f},{cy - 2 * s:.1f} L{cx + (-34 + 6 * k) * s:.1f},{cy + 10 * s:.1f} " for k in range(12))
    comb = group([
        path(teeth, fill="none", stroke="#f4f0ff", stroke_width=3.2 * s, stroke_linecap="round"),
        rect(cx - 38 * s, cy - 12 * s, 76 * s, 12 * s, 5 * s, fill=d.lin(["#f4f0ff", "#c9b8f0"]), stroke="#7a62c0", stroke_width=2.5 * s),
    ], transform=f"rotate(-24 {cx:.1f} {cy:.1f})")
    return group([lock, comb])


def compact_brush(d, cx, cy, s):
    """An open square palette of four shades with a small brush lying across it."""
    parts = [rect(cx - 36 * s, cy - 26 * s, 72 * s, 52 * s, 10 * s, fill=PAL["pearl"], stroke="#b98a6a", stroke_width=3 * s)]
    for i, col in enumerate((PAL["lavender"], PAL["aqua"], PAL["pink"], PAL["sun"])):
        x = cx + (-30 + (i % 2) * 31) * s
        y = cy + (-20 + (i // 2) * 22) * s
        parts.append(rect(x, y, 27 * s, 18 * s, 5 * s, fill=col, stroke=dark(col, 0.3), stroke_width=2 * s))
    parts.append(brush(d, cx + 24 * s, cy - 10 * s, 0.62 * s, PAL["rose"], 40))
    return group(parts)


def cheek_brush(d, cx, cy, s, color):
    """A round smiling cheek with a big fluffy blusher brush dabbing it."""
    return group([
        blush_cheek(d, cx - 8 * s, cy + 8 * s, s * 0.95, color),
        group([rect(cx - 4 * s, cy - 6 * s, 8 * s, 40 * s, 4 * s, fill=d.lin(["#ffd1a8", "#e8955a"], 0, 0, 1, 0), stroke="#a8602e", stroke_width=2 * s),
               rect(cx - 7 * s, cy - 16 * s, 14 * s, 12 * s, 2 * s, fill="#e9e4f5", stroke="#9a8fb8", stroke_width=2 * s),
               ellipse(cx, cy - 30 * s, 14 * s, 16 * s, fill=d.rad(["#ffe3ea", PAL["pink"]]), stroke=dark(PAL["pink"], 0.35), stroke_width=2 * s)],
              transform=f"translate({22 * s:.1f},{-8 * s:.1f}) rotate(35 {cx:.1f} {cy:.1f})"),
    ])


def fish_tail(d, cx, cy, s, color):
    """A mermaid's tail curving to one side, its wide two-lobed fin up high."""
    body = path(f"M{cx - 30 * s:.1f},{cy + 40 * s:.1f} Q{cx - 28 * s:.1f},{cy + 4 * s:.1f} {cx + 4 * s:.1f},{cy - 8 * s:.1f} "
                f"Q{cx + 14 * s:.1f},{cy - 14 * s:.1f} {cx + 14 * s:.1f},{cy - 24 * s:.1f} L{cx + 22 * s:.1f},{cy - 20 * s:.1f} "
                f"Q{cx + 24 * s:.1f},{cy + 4 * s:.1f} {cx + 4 * s:.1f},{cy + 14 * s:.1f} Q{cx - 10 * s:.1f},{cy + 24 * s:.1f} {cx - 8 * s:.1f},{cy + 40 * s:.1f} Z",
                fill=d.lin([light(color, 0.35), color, dark(color, 0.1)]), stroke=dark(color, 0.3), stroke_width=3 * s, stroke_linejoin="round")
    fin = path(f"M{cx + 18 * s:.1f},{cy - 22 * s:.1f} Q{cx - 4 * s:.1f},{cy - 40 * s:.1f} {cx - 6 * s:.1f},{cy - 50 * s:.1f} "
               f"Q{cx + 14 * s:.1f},{cy - 46 * s:.1f} {cx + 20 * s:.1f},{cy - 32 * s:.1f} Q{cx + 30 * s:.1f},{cy - 48 * s:.1f} {cx + 48 * s:.1f},{cy - 46 * s:.1f} "
               f"Q{cx + 40 * s:.1f},{cy - 30 * s:.1f} {cx + 18 * s:.1f},{cy - 22 * s:.1f} Z",
               fill=d.lin([light(PAL["aqua"], 0.4), PAL["aqua"]]), stroke=dark(color, 0.3), stroke_width=3 * s, stroke_linejoin="round")
    scales = [path(f"M{cx + (-22 + 8 * k) * s:.1f},{cy + (24 - 10 * k) * s:.1f} q{4 * s:.1f},{4 * s:.1f} {8 * s:.1f},0", fill="none",
                   stroke=WHITE, stroke_width=2.5 * s, opacity=0.7, stroke_linecap="round") for k in range(3)]
    return group([fin, body] + scales)


# ------------------------------------------------------------------ category buttons
def cat_button(name, size, color, draw):
    # The list squeezes the button: its disc is drawn as an upright oval that shows round,
    # as tall as the picture shows; the picture keeps its size, and so the list its spacing.
    q = shown.SQUEEZED[name]
    d = Sheet(size * q, size * q, shown.stretch(name), size=(size, size))
    c = size * q / 2
    r = size * q / 2 - 5 * q
    d.add(button_disc(d, c, c - 1, r, color))
    d.add(circle(c, c - 1, r * 0.7, fill=WHITE, opacity=0.85))
    # the sign keeps inside the pale disc and carries a deep rim of the button's colour
    d.add(group(draw(d, c, c, r / 56), filter=d.outline(dark(color, 0.6), 2)))
    save(d, name)


mk = [
    ("m_btn_1", PAL["turquoise"], lambda d, x, y, s: eye(d, x, y + 2 * s, s * 0.9, PAL["deep"])),
    ("m_btn_2", PAL["sun"], lambda d, x, y, s: comb_lock(d, x, y, s * 0.62, "#b86b3e")),
    ("m_btn_3", PAL["rose"], lambda d, x, y, s: lipstick(d, x, y + 2 * s, s * 0.66, PAL["rose"], 18)),
    ("m_btn_4", PAL["lavender"], lambda d, x, y, s: lash_curl(d, x, y + 6 * s, s * 0.78)),
    ("m_btn_5", PAL["aqua"], lambda d, x, y, s: compact_brush(d, x - 2 * s, y + 2 * s, s * 0.56)),
    ("m_btn_6", PAL["coral"], lambda d, x, y, s: cheek_brush(d, x - 2 * s, y + 4 * s, s * 0.58, PAL["rose"])),
]
for name, col, draw in mk:
    cat_button(name, 106, col, draw)

dr = [
    ("dress_Button_1", PAL["sun"], lambda d, x, y, s: crown(d, x, y + 4 * s, s * 0.72)),
    ("dress_Button_2", PAL["pink"], lambda d, x, y, s: dress(d, x, y + 2 * s, s * 0.7, PAL["lavender"])),
    ("dress_Button_3", PAL["turquoise"], lambda d, x, y, s: fish_tail(d, x - 6 * s, y + 4 * s, s * 0.72, PAL["turquoise"])),
    ("dress_Button_4", PAL["lavender"], lambda d, x, y, s: earring(d, x, y + 2 * s, s * 0.92)),
    ("dress_Button_5", PAL["coral"], lambda d, x, y, s: comb_lock(d, x, y, s * 0.7, "#8a4fbf")),
    ("dress_Button_6", PAL["aqua"], lambda d, x, y, s: necklace(d, x, y, s * 0.74)),
]
for name, col, draw in dr:
    cat_button(name, 120, col, draw)


# ------------------------------------------------------------------ activity pictures
def thumb(name, color, draw):
    size = 260
    d = Sheet(size, size, shown.stretch(name))
    c = size / 2
    d.add(circle(c, c + 5, 122, fill=dark(color, 0.45), opacity=0.3),
          circle(c, c, 122, fill=WHITE),
          circle(c, c, 112, fill=d.rad([light(color, 0.55), light(color, 0.15), color], cy=0.4)),
          group(draw(d, c, c)),
          circle(c, c, 112, fill="none", stroke=dark(color, 0.2), stroke_width=3),
          ellipse(c - 40, c - 70, 44, 20, fill=WHITE, opacity=0.45, transform=f"rotate(-30 {c - 40} {c - 70})"))
    save(d, name)


def spa_picture(d, cx, cy):
    # a bath-salt jar, soap with foam, a cucumber slice and bubbles
    return [
        ellipse(cx, cy + 60, 84, 16, fill=dark(PAL["aqua"], 0.3), opacity=0.25),
        rect(cx - 70, cy + 10, 84, 50, 16, fill=d.lin(["#fff4fb", PAL["pink"]]), stroke=dark(PAL["pink"], 0.3), stroke_width=3),
        ellipse(cx - 28, cy + 12, 50, 20, fill=WHITE, stroke="#d9eef5", stroke_width=3),
        circle(cx - 50, cy + 2, 16, fill=WHITE, stroke="#d9eef5", stroke_width=3),
        circle(cx - 14, cy - 2, 20, fill=WHITE, stroke="#d9eef5", stroke_width=3),
        circle(cx + 54, cy + 26, 34, fill="#8fd16a", stroke="#4f9a3a", stroke_width=3),
        circle(cx + 54, cy + 26, 26, fill="#d9f5b8"),
        *[circle(cx + 54 + math.cos(math.radians(a)) * 13, cy + 26 + math.sin(math.radians(a)) * 13, 3, fill="#9bc97a")
          for a in range(0, 360, 60)],
        bubble(d, cx + 20, cy - 50, 20), bubble(d, cx - 40, cy - 60, 12), bubble(d, cx + 60, cy - 24, 10),
        path(star_path(cx + 62, cy - 70, 13, 6, 4, round_=0.1), fill=WHITE),
    ]


def makeup_picture(d, cx, cy):
    return [
        ellipse(cx, cy + 62, 84, 14, fill=dark(PAL["pink"], 0.3), opacity=0.25),
        palette_(d, cx - 20, cy + 34, 1.3, [PAL["lavender"], PAL["aqua"], PAL["rose"], PAL["sun"]]),
        lipstick(d, cx + 50, cy + 4, 1.2, PAL["rose"], 15),
        brush(d, cx - 52, cy - 18, 1.1, PAL["pink"], -25),
        path(star_path(cx + 10, cy - 62, 14, 6, 4, round_=0.1), fill=WHITE),
    ]


def dressup_picture(d, cx, cy):
    return [
        ellipse(cx, cy + 66, 80, 14, fill=dark(PAL["lavender"], 0.3), opacity=0.25),
        dress(d, cx + 8, cy + 14, 1.45, PAL["pink"]),
        crown(d, cx - 46, cy - 52, 0.85),
        necklace(d, cx + 60, cy - 50, 0.6),
        path(star_path(cx - 66, cy + 30, 12, 5, 4, round_=0.1), fill=WHITE),
    ]


thumb("thumb_1", PAL["turquoise"], spa_picture)
thumb("thumb_2", PAL["pink"], makeup_picture)
thumb("thumb_3", PAL["lavender"], dressup_picture)
