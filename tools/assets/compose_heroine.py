#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Composes the layered heroine of each screen as the game places her, for checking by eye.

    python3 tools/assets/compose_heroine.py OUTDIR [--assets BUILT_ASSET_DIR]

Without --assets the heroine's pictures are generated and rendered into OUTDIR/parts first
(rsvg-convert, at most two at a time).  With --assets the built pictures are used, and the
screen backgrounds, cucumber slice and star-trail targets are drawn from there when present.
Each screen is drawn at 768 x 1024 with its layer squeeze (0.75 about the window centre; in
dress-up the character layer is squeezed inside the squeezed screen layer) and the sprites at
their layer positions.  Small crosses mark the points the game aims its effects at.
"""
import base64
import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True   # keep the source tree clean
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "assets", "heroine"))

import anchors as A  # noqa: E402

W, H = 768, 1024


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


class Screen:
    def __init__(self, title):
        self.items = []
        self.title = title

    def sprite(self, pics, name, pos, mapping, anchor=(0.5, 0.5), scale=(1.0, 1.0), opacity=1.0, tint=None):
        path = pics.get(name)
        if not path:
            self.missing = getattr(self, "missing", []) + [name]
            return
        w, h = png_size(path)
        k, c, ox = mapping
        x0 = pos[0] - anchor[0] * w * scale[0]
        y0 = pos[1] - anchor[1] * h * scale[1]
        sx0 = x0 + ox
        sy_top = H - (k * (y0 + h * scale[1]) + c)
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        filt = ' filter="url(#black)"' if tint == "black" else ""
        self.items.append('<image x="%.3f" y="%.3f" width="%.3f" height="%.3f" preserveAspectRatio="none" opacity="%.3f"%s '
                          'xlink:href="data:image/png;base64,%s"/>' % (sx0, sy_top, w * scale[0], h * scale[1] * k, opacity, filt, data))

    def fill_background(self, pics, name):
        if pics.get(name):
            self.sprite(pics, name, (W / 2, H / 2), (1.0, 0.0, 0.0))
        else:
            self.items.append('<rect width="768" height="1024" fill="url(#sea)"/>')

    def mark(self, mapping, p, colour="#FF00AA"):
        k, c, ox = mapping
        x, y = p[0] + ox, H - (k * p[1] + c)
        self.items.append('<path d="M%.1f %.1fh16M%.1f %.1fv16" stroke="%s" stroke-width="2.5" transform="translate(-8 -8)"/>'
                          % (x, y, x + 8, y - 8, colour))

    def rect(self, mapping, box, colour):
        k, c, ox = mapping
        x0, y0, x1, y1 = box
        self.items.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="none" stroke="%s" stroke-width="2" stroke-dasharray="6 4"/>'
                          % (x0 + ox, H - (k * y1 + c), x1 - x0, (y1 - y0) * k, colour))

    def svg(self):
        label = '<text x="10" y="1012" font-family="Quicksand, sans-serif" font-size="22" fill="#203040">%s</text>' % self.title
        return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="768" height="1024">'
                '<defs><linearGradient id="sea" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#9FE8F0"/>'
                '<stop offset="1" stop-color="#2E8FB8"/></linearGradient>'
                '<filter id="black"><feColorMatrix type="matrix" values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  0 0 0 1 0"/></filter></defs>'
                + "".join(self.items) + label + "</svg>")


def box_of(pics, name, pos):
    w, h = png_size(pics[name])
    return (pos[0] - w / 2, pos[1] - h / 2, pos[0] + w / 2, pos[1] + h / 2)


# ---------------------------------------------------------------------------

def spa_screens(pics):
    m = A.MAP_SPA
    tool = (m[0], m[1] + m[0] * A.SPA_TOOL_LAYER_Y, 0.0)   # tool layer: a child of the spa layer at y -150
    out = []
    for stage in ("dirty", "foam", "mask1", "mask2", "cucumbers", "drops"):
        s = Screen("spa: " + stage)
        s.fill_background(pics, "spa_background")
        s.sprite(pics, "spa_character", A.SPA_CHARACTER, m)
        for i, p in enumerate(A.SPA_BROW_HAIRS):
            s.sprite(pics, "cut_%d" % (i + 1), p, m)
        if stage == "foam":
            s.sprite(pics, "soap_mask", A.SPA_FOAM, m)
        if stage == "mask1":
            s.sprite(pics, "mask_1", A.SPA_MASK, m)
        if stage == "mask2":
            s.sprite(pics, "mask_2", A.SPA_MASK, m)
        if stage in ("drops", "cucumbers"):
            for p in A.SPA_DROPS:
                s.sprite(pics, "drop", p, m)
        if stage == "dirty":
            for n in (1, 2, 3):
                s.sprite(pics, "dirty_%d" % n, A.SPA_DIRT, m)
        if stage in ("dirty", "foam"):
            for p in A.SPA_PIMPLES:
                s.sprite(pics, "spasection_pimple", p, m)
        s.sprite(pics, "spa_head_towel_", A.SPA_HEAD_TOWEL, m)
        if stage == "cucumbers":
            if pics.get("cucumber_1"):
                for p in A.SPA_CUCUMBER_TOOL:
                    s.sprite(pics, "cucumber_1", p, tool)
            else:
                for p in A.SPA_EYES_LAYER:
                    kx, ky = p[0], H - (m[0] * p[1] + m[1])
                    s.items.append('<ellipse cx="%.1f" cy="%.1f" rx="42" ry="42" fill="#7ED36B" opacity="0.8" stroke="#3E9A3A" stroke-width="4"/>' % (kx, ky))
        if stage == "foam":
            for p in A.SPA_CHECK_DOTS:
                s.sprite(pics, "spasection_pimple", p, m, tint="black", opacity=0.5)
            if pics.get("soap_mask"):
                s.rect(m, box_of(pics, "soap_mask", A.SPA_FOAM), "#FF00AA")
        for p in A.SPA_EYES_LAYER:
            s.mark(m, p)
        out.append(("spa_%s" % stage, s))
    return out


MAKEUP_LOOKS = [  # eye, hair, lips, shadow, lash, blush
    (1, 1, 8, 15, 1, 8), (2, 2, 1, 1, 2, 1), (3, 3, 2, 2, 3, 2), (4, 4, 3, 3, 4, 3), (5, 5, 4, 4, 5, 4),
    (6, 6, 5, 5, 6, 5), (7, 7, 6, 6, 7, 6), (8, 8, 7, 7, 1, 7), (9, 9, 1, 8, 2, 1), (10, 10, 3, 9, 3, 2),
    (1, 1, 5, 10, 4, 3), (2, 3, 6, 11, 5, 4), (3, 5, 7, 12, 6, 5), (4, 7, 2, 13, 7, 6), (5, 9, 4, 14, 1, 7),
]


def makeup_screens(pics, looks=MAKEUP_LOOKS):
    m = A.MAP_MAKEUP
    out = []
    for (eye, hair, lips, shadow, lash, blush) in looks:
        s = Screen("make-up: eye %d hair %d lips %d shadow %d lashes %d blush %d" % (eye, hair, lips, shadow, lash, blush))
        s.fill_background(pics, "m_background")
        s.sprite(pics, "Makup_character", A.MAKEUP_CHARACTER, m)
        s.sprite(pics, "M_eyeShadow_%d" % shadow, A.MAKEUP_EYESHADOW, m)
        s.sprite(pics, "m_lips_%d" % lips, A.MAKEUP_LIPS, m)
        s.sprite(pics, "makeup_blusher_%d" % blush, A.MAKEUP_BLUSHER, m)
        s.sprite(pics, "m_eye_%d" % eye, A.MAKEUP_EYE, m)
        s.sprite(pics, "M_eyeLess_%d" % lash, A.MAKEUP_EYELASH, m)
        s.sprite(pics, "m_hair_%d" % hair, A.MAKEUP_HAIR, m)
        for p in A.MAKEUP_EYE_TARGETS + [A.MAKEUP_HAIR_TARGET]:
            s.mark(m, p)
        out.append(("makeup_%02d" % len(out), s))
    return out


DRESSUP_LOOKS = [  # crown, dress, tail, earring, hair, necklace, eye, lash, lips, blush, shadow
    (9, 2, 1, 15, 1, 13, 1, 1, 8, 8, 15),
    (1, 1, 2, 1, 2, 1, 2, 2, 1, 1, 1), (2, 3, 3, 2, 3, 2, 3, 3, 2, 2, 2), (3, 4, 4, 3, 4, 3, 4, 4, 3, 3, 3),
    (4, 5, 5, 4, 5, 4, 5, 5, 4, 4, 4), (5, 6, 6, 5, 6, 5, 6, 6, 5, 5, 5), (6, 7, 7, 6, 7, 6, 7, 7, 6, 6, 6),
    (7, 8, 8, 7, 8, 7, 8, 1, 7, 7, 7), (8, 9, 9, 8, 9, 8, 9, 2, 1, 1, 8), (9, 10, 10, 9, 10, 9, 10, 3, 2, 2, 9),
    (1, 2, 11, 10, 1, 10, 1, 4, 3, 3, 10), (2, 4, 12, 11, 2, 11, 2, 5, 4, 4, 11), (3, 6, 1, 12, 3, 12, 3, 6, 5, 5, 12),
    (4, 8, 2, 13, 4, 13, 4, 7, 6, 6, 13), (5, 10, 3, 14, 5, 1, 5, 1, 7, 7, 14),
]


def dressup_screens(pics, looks=DRESSUP_LOOKS):
    m = A.MAP_DRESSUP
    L = A.MAP_DRESSUP_LAYER
    P = A.DRESSUP_PARTS
    out = []
    for look in looks:
        crown, dress, tail, earring, hair, neck, eye, lash, lips, blush, shadow = look
        s = Screen("dress-up: crown %d dress %d tail %d earring %d hair %d necklace %d" % look[:6])
        s.fill_background(pics, "dressup_background")
        s.sprite(pics, "dressup_character", P["character"], m)
        s.sprite(pics, "hand", P["hand"], m)
        s.sprite(pics, "dress_%d" % dress, P["dress"], m)
        s.sprite(pics, "necklace_%d" % neck, P["necklace"], m)
        s.sprite(pics, "d_eyeShadow_%d" % shadow, P["eyeshadow"], m)
        s.sprite(pics, "Dressup_eye_%d" % eye, P["eye"], m)
        s.sprite(pics, "Dressup_eyeless_%d" % lash, P["eyelash"], m)
        s.sprite(pics, "Dressup_lips_%d" % lips, P["lips"], m)
        s.sprite(pics, "Dressup_blusher_%d" % blush, P["blusher"], m)
        s.sprite(pics, "d_hair_%d" % hair, P["hair"], m)
        s.sprite(pics, "earring_%d" % earring, P["earring"], m)
        s.sprite(pics, "Tail_%d" % tail, P["tail"], m)
        s.sprite(pics, "crown_%d" % crown, P["crown"], m)
        for k, v in A.DRESSUP_TARGETS.items():
            for p in (v if isinstance(v, list) else [v]):
                s.mark(L, p)
        out.append(("dressup_%02d" % len(out), s))
    return out


def title_screen(pics):
    s = Screen("title")
    s.fill_background(pics, "main_baclground")
    m = A.MAP_SPA   # the title layer is squeezed like the others
    s.sprite(pics, "character_2", A.TITLE_FRIEND_POS, m, anchor=A.TITLE_ANCHOR, scale=A.TITLE_FRIEND_SCALE)
    s.sprite(pics, "character_1", A.TITLE_HEROINE_POS, m, anchor=A.TITLE_ANCHOR, scale=A.TITLE_HEROINE_SCALE)
    for name, pos in (("title", (275, 999)), ("More", (672.47, 191.49)), ("play", (485.85, 191.49))):
        if pics.get(name):
            s.sprite(pics, name, pos, m, scale=(0.9, 0.9) if name != "title" else (1, 1))
    return [("title", s)]


# ---------------------------------------------------------------------------

def render(svg_path, png_path):
    subprocess.run(["rsvg-convert", svg_path, "-o", png_path], check=True)


def render_parts(outdir):
    parts = os.path.join(outdir, "parts")
    os.makedirs(parts, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(ROOT, "assets", "heroine", "generate.py"), parts], check=True)
    jobs = []
    for f in sorted(os.listdir(parts)):
        if f.endswith(".svg"):
            svg = os.path.join(parts, f)
            png = svg[:-4] + ".png"
            if not os.path.exists(png) or os.path.getmtime(png) < os.path.getmtime(svg):
                jobs.append((svg, png))
    with ThreadPoolExecutor(max_workers=2) as ex:
        list(ex.map(lambda j: render(*j), jobs))
    return parts


def collect(dirs):
    pics = {}
    for d in dirs:
        if d and os.path.isdir(d):
            for f in os.listdir(d):
                if f.endswith(".png"):
                    pics.setdefault(f[:-4], os.path.join(d, f))
    return pics


def main(argv):
    if len(argv) < 2 or argv[1].startswith("-"):
        sys.stderr.write(__doc__)
        return 2
    outdir = argv[1]
    assets = None
    if "--assets" in argv:
        assets = argv[argv.index("--assets") + 1]
    os.makedirs(outdir, exist_ok=True)
    dirs = [assets] if assets else [render_parts(outdir)]
    pics = collect(dirs)
    screens = spa_screens(pics) + makeup_screens(pics) + dressup_screens(pics) + title_screen(pics)
    jobs = []
    for name, s in screens:
        svg = os.path.join(outdir, name + ".svg")
        with open(svg, "w", encoding="utf-8") as f:
            f.write(s.svg())
        jobs.append((svg, os.path.join(outdir, name + ".png")))
        missing = getattr(s, "missing", [])
        if missing:
            print("%s: missing %s" % (name, ", ".join(sorted(set(missing)))))
    with ThreadPoolExecutor(max_workers=2) as ex:
        list(ex.map(lambda j: render(*j), jobs))
    for svg, _ in jobs:
        os.remove(svg)
    # overview sheets: the screens of one activity side by side, a quarter of their size
    groups = {}
    for name, _ in screens:
        groups.setdefault(name.split("_")[0], []).append(name)
    for g, names in groups.items():
        cols = min(5, len(names))
        rows = (len(names) + cols - 1) // cols
        cw, ch = 768 // 3, 1024 // 3
        items = []
        for i, n in enumerate(names):
            with open(os.path.join(outdir, n + ".png"), "rb") as f:
                data = base64.b64encode(f.read()).decode("ascii")
            items.append('<image x="%d" y="%d" width="%d" height="%d" xlink:href="data:image/png;base64,%s"/>'
                         % ((i % cols) * cw, (i // cols) * ch, cw, ch, data))
        svg = os.path.join(outdir, "overview_%s.svg" % g)
        with open(svg, "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" height="%d">%s</svg>'
                    % (cols * cw, rows * ch, "".join(items)))
        render(svg, svg[:-4] + ".png")
        os.remove(svg)
    print("composed %d screens into %s" % (len(screens), outdir))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
