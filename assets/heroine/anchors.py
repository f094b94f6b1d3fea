# SPDX-License-Identifier: MIT
"""Where the heroine's pictures stand and where her features are: the one place for these numbers.

Two kinds of points live here.
- Sprite positions: the layer point where each picture's centre is placed by the game
  (layer units, 768 x 1024 portrait, y up).
- Feature points: where her eyes, ears, crown seat and so on must appear, worked out from
  the points the game aims at (cucumber slices, star trails, bursts, stray brow hairs).

Every screen squeezes its layer vertically by 0.75 about the window centre (384, 512);
in dress-up the character layer, placed at (20, 50), is squeezed by 0.75 as well inside
the squeezed screen layer.  The pictures are drawn in *screen* units (what the player sees,
y up) and `MAP_*` turns a layer point (x, y) into the screen point (x + ox, k * y + c).
"""

SQUEEZE = 0.75
CENTRE = (384.0, 512.0)


def _layer_map(k_outer, inner=None):
    # screen y = 512 + k (y - 512) for a layer scaled about the window centre
    k, c, ox = k_outer, CENTRE[1] * (1 - k_outer), 0.0
    if inner:
        # inner layer at position (px, py), scaled k_in about its own centre (384, 512):
        # parent y = py + 512 + k_in (y - 512); then the outer map.
        px, py, k_in = inner
        c_in = py + CENTRE[1] * (1 - k_in)
        c = k * c_in + c
        k = k * k_in
        ox = px
    return (k, c, ox)


MAP_SPA = _layer_map(SQUEEZE)
MAP_MAKEUP = _layer_map(SQUEEZE)
MAP_DRESSUP = _layer_map(SQUEEZE, (20.0, 50.0, SQUEEZE))      # character layer inside DressUp
MAP_DRESSUP_LAYER = _layer_map(SQUEEZE)                      # points of the DressUp layer itself


def to_screen(mapping, p):
    k, c, ox = mapping
    return (p[0] + ox, k * p[1] + c)


def to_layer(mapping, s):
    k, c, ox = mapping
    return (s[0] - ox, (s[1] - c) / k)


# ---------------------------------------------------------------------------
# Title screen: sprites with anchor (0.5, 0.1); horizontal scale 0.98 (heroine) or 1
# (friend); vertical scale 0.75 on a layer squeezed by 0.75.
TITLE_HEROINE_SCALE = (0.98, 0.75)       # the sprite's own scale; the layer adds SQUEEZE
TITLE_FRIEND_SCALE = (1.0, 0.75)
TITLE_HEROINE_POS = (229.31, 20.0)
TITLE_FRIEND_POS = (545.72, 231.47)
TITLE_ANCHOR = (0.5, 0.1)

# ---------------------------------------------------------------------------
# Spa layer (layer units)
SPA_CHARACTER = (366.12, 484.12)
SPA_BROW_HAIRS = [(242.28, 696.79), (225.31, 682.74), (220.34, 704.57), (197.43, 685.76), (197.43, 699.60),
                  (364.06, 699.60), (392.05, 681.66), (407.07, 712.56), (428.04, 685.76), (445.97, 705.65)]
SPA_DIRT = (360.06, 592.83)
SPA_PIMPLES = [(215.37, 489.96), (378.11, 531.88), (469.86, 540.96), (406.96, 478.07), (354.12, 406.10),
               (310.25, 693.76), (256.32, 745.63), (239.36, 540.96), (390.11, 775.46), (499.90, 548.96)]
SPA_FOAM = (362.06, 591.83)
SPA_MASK = (362.12, 588.94)
SPA_DROPS = [(299.22, 775.46), (354.12, 731.58), (288.20, 647.73), (198.40, 545.93), (256.32, 550.90),
             (373.03, 500.98), (445.97, 553.93), (496.87, 599.75), (413.99, 502.92), (226.39, 726.61)]
SPA_HEAD_TOWEL = (404.05, 774.59)
SPA_CHECK_DOTS = [(481.85, 695.71), (469.96, 742.61), (433.98, 775.46), (378.11, 797.50), (320.19, 796.42),
                  (251.35, 784.53), (212.34, 748.66), (258.27, 700.68), (288.20, 664.80), (306.25, 609.90),
                  (295.23, 550.04), (343.10, 704.57), (409.02, 726.61), (204.35, 568.84), (201.43, 513.08),
                  (249.30, 442.19), (290.26, 389.24), (380.06, 414.10), (439.92, 453.00), (486.82, 492.98),
                  (514.81, 556.95), (519.78, 634.76), (462.94, 568.84), (399.07, 489.09), (376.06, 539.88),
                  (303.22, 745.63), (246.27, 547.88), (341.15, 497.95), (243.36, 502.06), (309.17, 384.27)]
SPA_TOOL_LAYER_Y = -150.0
# cucumber slices settle at these tool-layer points: her eyes
SPA_CUCUMBER_TOOL = [(225.31, 745.74), (397.99, 745.74)]
SPA_EYES_LAYER = [(x, y + SPA_TOOL_LAYER_Y) for (x, y) in SPA_CUCUMBER_TOOL]

# ---------------------------------------------------------------------------
# Make-up layer (layer units)
MAKEUP_CHARACTER = (423.16, 463.08)
MAKEUP_EYE = (371.29, 592.76)
MAKEUP_HAIR = (489.85, 606.88)
MAKEUP_LIPS = (365.26, 434.98)
MAKEUP_EYESHADOW = (381.23, 605.72)
MAKEUP_EYELASH = (381.23, 605.72)
MAKEUP_BLUSHER = (443.15, 540.89)
MAKEUP_EYE_TARGETS = [(278.26, 592.83), (453.97, 591.97)]   # star trails fly to her eyes
MAKEUP_HAIR_TARGET = (401.99, 815.44)
MAKEUP_LASH_TARGETS = [(282.26, 613.79), (478.93, 609.90)]

# ---------------------------------------------------------------------------
# Dress-up character layer (layer units, relative to the character layer)
DRESSUP_PARTS = {
    "character": (468.88, 473.10),
    "crown": (359.09, 872.28),
    "hand": (363.09, 531.88),
    "dress": (401.02, 488.01),
    "necklace": (359.09, 699.60),
    "eyeshadow": (349.15, 814.57),
    "eye": (344.18, 810.47),
    "eyelash": (345.15, 813.49),
    "lips": (341.15, 765.51),
    "blusher": (357.15, 791.45),
    "hair": (365.14, 818.47),
    "earring": (397.99, 752.55),
    "tail": (571.65, 126.65),
}
# star trails and bursts fly to these points of the DressUp layer
DRESSUP_TARGETS = {
    "crown": (376.06, 931.28),
    "dress": (389.02, 626.76),
    "tail": (460.89, 199.48),
    "earrings": [(421.01, 831.43), (331.21, 831.43)],
    "hair": (374.11, 921.34),
    "necklace": (379.08, 760.54),
}


# ---------------------------------------------------------------------------
# Derived feature points, in screen units.

class HeadSpec:
    """A head: centre x, eye-line y, half width R (screen units) and turn (radians, + = towards her right,
    which is the viewer's left)."""

    def __init__(self, cx, ey, R, turn=0.0):
        self.cx, self.ey, self.R, self.turn = cx, ey, R, turn


def _spa_head():
    import math
    (lx, ly), (rx, ry) = [to_screen(MAP_SPA, p) for p in SPA_EYES_LAYER]
    # the eyes stand at u = -E and +E of a head of half width R turned by T:
    # x = cx + R sin(asin(u) - T).  R and cx come from the face box (check dots and foam).
    R = 175.0
    cx = 355.0
    a_near = math.asin((rx - cx) / R)
    a_far = math.asin((lx - cx) / R)
    alpha = (a_near - a_far) / 2.0
    turn = -(a_near + a_far) / 2.0
    # the eye line is raised a little above the slice centre, so that the pimples under
    # the eyes sit on the cheek, not on the lower lid
    ey = ly + 10.0
    return HeadSpec(cx, ey, R, turn), math.sin(alpha)


SPA_HEAD, EYE_U = _spa_head()          # EYE_U: eye centres at u = +-EYE_U (frontal units of R)


def _makeup_head():
    (lx, ly), (rx, ry) = [to_screen(MAP_MAKEUP, p) for p in MAKEUP_EYE_TARGETS]
    cx = (lx + rx) / 2.0
    R = (rx - lx) / 2.0 / EYE_U
    return HeadSpec(cx, (ly + ry) / 2.0, R, 0.0)


MAKEUP_HEAD = _makeup_head()


def _dressup_head():
    e1, e2 = [to_screen(MAP_DRESSUP_LAYER, p) for p in DRESSUP_TARGETS["earrings"]]
    cx = (e1[0] + e2[0]) / 2.0
    R = abs(e1[0] - e2[0]) / 2.0 * 1.0     # ears at the face's sides
    lobe_v = -0.30                          # ear lobes hang 0.3 R below the eye line
    ey = e1[1] - lobe_v * R
    return HeadSpec(cx, ey, R, 0.0)


DRESSUP_HEAD = _dressup_head()
DRESSUP_TARGETS_SCREEN = {
    k: ([to_screen(MAP_DRESSUP_LAYER, p) for p in v] if isinstance(v, list) else to_screen(MAP_DRESSUP_LAYER, v))
    for k, v in DRESSUP_TARGETS.items()
}

# Dress-up body, screen units, from the targets: neck at the necklace, waist at the dress
# point, the tail passes the tail point.
DRESSUP_NECKLACE = DRESSUP_TARGETS_SCREEN["necklace"]
DRESSUP_DRESS = DRESSUP_TARGETS_SCREEN["dress"]
DRESSUP_TAIL = DRESSUP_TARGETS_SCREEN["tail"]
DRESSUP_CROWN = DRESSUP_TARGETS_SCREEN["crown"]

WINDOW = (0.0, 0.0, 768.0, 1024.0)
