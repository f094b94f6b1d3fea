#!/usr/bin/env python3
"""Writes a labelled contact sheet of the built pictures.

usage: contact_sheet.py OUT.png [--dir ASSETS_DIR] [--cell 150] [--cols 10] [--match SUBSTRING ...]

Every PNG of the folder is shown on a checkerboard (so transparency shows),
scaled to fit its cell, with its file name and pixel size under it.  The
sheet is an SVG with the pictures embedded, rendered by rsvg-convert.
"""
import argparse
import base64
import html
import os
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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_dir = os.path.join(os.path.dirname(os.path.dirname(here)), "build-assets", "assets")
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--dir", default=os.environ.get("TIDEPOOL_ASSETS_DIR", default_dir))
    ap.add_argument("--cell", type=int, default=150)
    ap.add_argument("--cols", type=int, default=10)
    ap.add_argument("--match", nargs="*", help="only pictures whose name contains one of these")
    args = ap.parse_args()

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
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as tmp:
        tmp.write("".join(parts))
    try:
        subprocess.run(["rsvg-convert", "--format=png", "-o", args.out, tmp.name], check=True)
    finally:
        os.remove(tmp.name)
    print(f"contact sheet: {len(names)} pictures -> {args.out}")


if __name__ == "__main__":
    main()
