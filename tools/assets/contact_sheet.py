#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a labelled contact sheet of the built pictures.

usage: contact_sheet.py OUT.png [--dir ASSETS_DIR] [--cell 150] [--cols 10] [--match SUBSTRING ...]
       contact_sheet.py OUT.png --screen 480x800 [--dir ASSETS_DIR] [--cols 10]

Every PNG of the folder is shown on a checkerboard (so transparency shows),
scaled to fit its cell, with its file name and pixel size under it.  With
--screen, the sheet holds every item and category icon of the make-up and
dress-up screens instead, each at the size it is drawn on a screen of that
many pixels (the lists' own scales, the layout factor of the screen and the
screens' vertical squeeze of 0.75), on the water they float on.  The sheet is
an SVG with the pictures embedded, rendered by rsvg-convert.
"""
import argparse
import base64
import html
import os
import re
import struct
import subprocess
import sys
import tempfile


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


# (name pattern, scale of the picture on a 768 x 1024 screen before the layout factor,
#  True when the list scales each axis by its own window factor)
ON_SCREEN = [
    (r"m_btn_\d+\.png", 1.0, False),
    (r"icon_m_eye_\d+\.png", 0.8, False),
    (r"icon_m_hair_\d+\.png", 1.0, False),
    (r"icon_m_lips_\d+\.png", 1.0, False),
    (r"icon_m_eyeless_\d+\.png", 0.8, True),
    (r"icon_m_eyeshadow_\d+\.png", 1.0, False),
    (r"icon_makeup_bluser_\d+\.png", 0.8, False),
    (r"dress_Button_\d+\.png", 0.9, False),
    (r"icon_(crown|dress|tail|d_hair|earring|necklace)_\d+\.png", 1.0, False),
]
SQUEEZE = 0.75          # both screens squeeze their layer to 0.75 of its height
WATER = "#aaeced"


def number_key(name):
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", name)]


def screen_sizes(folder, screen):
    """[(name, drawn width, drawn height)] of the icons, family by family."""
    W, H = screen
    wx, wy = W / 768, H / 1024
    m = (wx + wy) / 2
    names = os.listdir(folder)
    out = []
    for pattern, scale, per_axis in ON_SCREEN:
        for name in sorted((n for n in names if re.fullmatch(pattern, n)), key=number_key):
            size = png_size(os.path.join(folder, name))
            if not size:
                continue
            sx, sy = (scale * wx, scale * wy) if per_axis else (scale * m, scale * m)
            out.append((name, size[0] * sx, size[1] * sy * SQUEEZE))
    return out


def screen_sheet(args, screen):
    icons = screen_sizes(args.dir, screen)
    if not icons:
        sys.exit(f"contact_sheet: no icons in {args.dir}")
    cell = max(max(w, h) for _, w, h in icons) + 6
    cols, label_h, pad = args.cols, 16, 8
    rows = (len(icons) + cols - 1) // cols
    W = cols * (cell + pad) + pad
    H = rows * (cell + label_h + pad) + pad + 24
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{W}" height="{H}" viewBox="0 0 {W:.0f} {H:.0f}">',
             f'<rect width="{W}" height="{H}" fill="{WATER}"/>',
             f'<text x="{pad}" y="18" font-family="Andika" font-size="14" fill="#16507a">'
             f'every item and category icon at its size on a {screen[0]} x {screen[1]} screen</text>']
    for i, (name, w, h) in enumerate(icons):
        x = pad + (i % cols) * (cell + pad)
        y = 24 + pad + (i // cols) * (cell + label_h + pad)
        with open(os.path.join(args.dir, name), "rb") as f:
            data = base64.b64encode(f.read()).decode()
        parts.append(f'<image x="{x + (cell - w) / 2:.1f}" y="{y + (cell - h) / 2:.1f}" width="{w:.1f}" height="{h:.1f}" '
                     f'preserveAspectRatio="none" xlink:href="data:image/png;base64,{data}"/>')
        label = html.escape(name[:-4].replace("icon_", ""))
        parts.append(f'<text x="{x + cell / 2:.1f}" y="{y + cell + 11:.1f}" font-family="Andika" font-size="10" '
                     f'text-anchor="middle" fill="#16507a">{label}</text>')
    parts.append("</svg>")
    return parts, len(icons)


def render(parts, out):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as tmp:
        tmp.write("".join(parts))
    try:
        subprocess.run(["rsvg-convert", "--format=png", "-o", out, tmp.name], check=True)
    finally:
        os.remove(tmp.name)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_dir = os.path.join(os.path.dirname(os.path.dirname(here)), "build", "assets")
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--dir", default=os.environ.get("TIDEPOOL_ASSETS_DIR", default_dir))
    ap.add_argument("--cell", type=int, default=150)
    ap.add_argument("--cols", type=int, default=10)
    ap.add_argument("--match", nargs="*", help="only pictures whose name contains one of these")
    ap.add_argument("--screen", help="WxH: the icons at their size on a screen of this many pixels")
    args = ap.parse_args()
    if args.screen:
        m = re.fullmatch(r"(\d+)x(\d+)", args.screen)
        if not m or not all(0 < int(v) <= 10000 for v in m.groups()):
            sys.exit(f"contact_sheet: --screen wants WxH, not {args.screen!r}")
        parts, n = screen_sheet(args, (int(m.group(1)), int(m.group(2))))
        render(parts, args.out)
        print(f"contact sheet: {n} icons at {args.screen} -> {args.out}")
        return

    names = sorted(n for n in os.listdir(args.dir) if n.lower().endswith(".png"))
    if args.match:
        names = [n for n in names if any(m in n for m in args.match)]
    if not names:
        sys.exit(f"contact_sheet: no pictures in {args.dir}")
    cell, cols = args.cell, args.cols
    label_h = 30
    pad = 8
    rows = (len(names) + cols - 1) // cols
    W = cols * (cell + pad) + pad
    H = rows * (cell + label_h + pad) + pad
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{W}" height="{H}" viewBox="0 0 {W} {H}">',
             '<defs><pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
             '<rect width="16" height="16" fill="#e4e4e4"/><rect width="8" height="8" fill="#c8c8c8"/>'
             '<rect x="8" y="8" width="8" height="8" fill="#c8c8c8"/></pattern></defs>',
             f'<rect width="{W}" height="{H}" fill="#ffffff"/>']
    for i, name in enumerate(names):
        path = os.path.join(args.dir, name)
        size = png_size(path)
        x = pad + (i % cols) * (cell + pad)
        y = pad + (i // cols) * (cell + label_h + pad)
        parts.append(f'<rect x="{x}" y="{y}" width="{cell}" height="{cell}" fill="url(#chk)"/>')
        if size:
            w, h = size
            s = min(cell / w, cell / h, 1.0)
            dw, dh = w * s, h * s
            with open(path, "rb") as f:
                data = base64.b64encode(f.read()).decode()
            parts.append(f'<image x="{x + (cell - dw) / 2:.1f}" y="{y + (cell - dh) / 2:.1f}" width="{dw:.1f}" '
                         f'height="{dh:.1f}" preserveAspectRatio="none" xlink:href="data:image/png;base64,{data}"/>')
            dims = f"{w}x{h}"
        else:
            dims = "not a PNG"
            parts.append(f'<line x1="{x}" y1="{y}" x2="{x + cell}" y2="{y + cell}" stroke="red" stroke-width="4"/>')
        label = html.escape(name[:-4] if len(name) <= 26 else name[:24] + "…")
        parts.append(f'<text x="{x + cell / 2}" y="{y + cell + 13}" font-family="Andika" font-size="12" '
                     f'text-anchor="middle" fill="#222">{label}</text>')
        parts.append(f'<text x="{x + cell / 2}" y="{y + cell + 26}" font-family="Andika" font-size="10" '
                     f'text-anchor="middle" fill="#777">{dims}</text>')
    parts.append("</svg>")
    render(parts, args.out)
    print(f"contact sheet: {len(names)} pictures -> {args.out}")


if __name__ == "__main__":
    main()
