# SPDX-License-Identifier: MIT
"""Title screen: the heroine swimming in, and her friend the little sea turtle."""
import math

import anchors as A
import dressup
import face as F
import palette as P
from face import darker, lighter
from drawkit import Affine, Doc, Path, fmt


class _Spec:
    def __init__(self, cx, ey, R, turn=0.0):
        self.cx, self.ey, self.R, self.turn = cx, ey, R, turn


def stretched(doc, screen_height, sprite_scale):
    """Picture of the whole drawing that shows undistorted, screen_height tall, once the title screen
    has scaled it by sprite_scale and squeezed its layer."""
    sx, sy = sprite_scale[0], sprite_scale[1] * A.SQUEEZE
    x0, y0, x1, y1 = doc.box
    pad = 6
    s = screen_height / (y1 - y0)
    w = int(math.ceil(((x1 - x0) * s + 2 * pad) / sx))
    h = int(math.ceil(((y1 - y0) * s + 2 * pad) / sy))
    m = Affine(s / sx, 0, 0, -s / sy, (pad - x0 * s) / sx, (pad + y1 * s) / sy)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"><g transform="%s">%s</g></svg>\n'
            % (w, h, w, h, m.svg(), doc.body()))


def heroine():
    doc = Doc()
    h = F.Head(_Spec(0.0, 0.0, 50.0))
    # swimming: leaning forward (to the right), hair streaming back
    with doc.group(Affine.rotate(-22, 0, -250)):
        dressup.draw_look(doc, h, dressup.DEFAULT_LOOK)
    return stretched(doc, 620.0, A.TITLE_HEROINE_SCALE)


def turtle():
    doc = Doc()
    # a round little sea turtle swimming to the left, smiling
    shell_c = (0.0, 0.0)
    # flippers
    for (x, y, rx, ry, rot) in [(-70, -40, 55, 22, 35), (70, -45, 50, 20, -35), (-60, 45, 48, 20, -30), (60, 48, 40, 17, 30)]:
        doc.ellipse(x, y, rx, ry, rot=rot, fill="#8FE0A8", stroke="#3E9A6A", sw=4)
    # tail
    doc.path(Path().M(95, -5).Q(125, -12, 128, -25).Q(110, -20, 92, -18).Z(), fill="#8FE0A8", stroke="#3E9A6A", sw=4)
    # head
    doc.ellipse(-112, 10, 45, 40, fill="#9BE8B2", stroke="#3E9A6A", sw=4)
    for (x, y) in [(-128, 20), (-100, 22)]:
        doc.ellipse(x, y, 11, 13, fill="#FFFFFF", stroke="#2E6A4A", sw=2.5)
        doc.ellipse(x - 2, y - 1, 7, 8, fill="#2A1B35")
        doc.circle(x - 4, y + 3, 2.8, fill="#FFFFFF")
    doc.path(Path().M(-135, -5).Q(-118, -18, -100, -5), stroke="#2E6A4A", sw=3.5)
    doc.ellipse(-140, 0, 7, 4, fill="#FF9EB0", opacity=0.8)
    doc.ellipse(-90, 2, 7, 4, fill="#FF9EB0", opacity=0.8)
    # shell
    shell = Path().M(-85, -10).C(-80, 70, 80, 75, 95, -10).C(60, -35, -55, -35, -85, -10).Z()
    f = doc.rad([(0, "#7FE6E0"), (0.7, "#2FB8B8"), (1, "#1A8C96")], -10, 30, 110)
    doc.path(shell, fill=f, stroke="#147A84", sw=5)
    for (x, y, r) in [(5, 25, 22), (-45, 15, 15), (52, 15, 15), (-20, 50, 12), (30, 50, 12)]:
        pts = [(x + r * math.cos(a), y + r * math.sin(a) * 0.8) for a in [i * math.pi / 3 for i in range(6)]]
        doc.path(Path().smooth(pts, tension=0.4), fill="#FFE6A8", stroke="#E0B860", sw=2.5, fo=0.9)
    doc.path(Path().M(-80, -14).C(-50, -30, 60, -30, 92, -14), stroke="#FFE6A8", sw=7)
    # a pearl-white shine
    doc.ellipse(-30, 55, 18, 7, rot=-15, fill="#FFFFFF", opacity=0.45)
    # bubbles
    for (x, y, r) in [(-170, 45, 7), (-182, 70, 5), (-168, 92, 4)]:
        doc.circle(x, y, r, fill="#E6FAFF", stroke="#7FC8E0", sw=2, fo=0.7)
    return stretched(doc, 250.0, A.TITLE_FRIEND_SCALE)


def build(out):
    out["character_1"] = heroine()
    out["character_2"] = turtle()
