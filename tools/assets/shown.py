# SPDX-License-Identifier: MIT
"""How the screens show their pictures: the one place for the squeeze the asset build draws against.

The title, the activity selection, the spa, the make-up table and the wardrobe squeeze their
layer vertically by 0.75 about the window centre, and their item lists squeeze themselves once
more by 0.9. A picture there shows SQUEEZED[name] times as tall as it is wide per
picture pixel (its own scale included), so the generators draw it stretched by the inverse:
on screen a circle is a circle.

ROUND lists the pictures that show a round shape as their outline (buttons, bubbles, the
activity pictures, list icons); tests/assets/check_round.py measures them.
"""

SQUEEZE = 0.75       # a screen's layer
LIST_SQUEEZE = 0.9   # an item list inside a screen's layer

ON_LAYER = SQUEEZE
IN_LIST = SQUEEZE * LIST_SQUEEZE

SQUEEZED = {}


def _put(value, *names):
    for n in names:
        SQUEEZED[n] = value


# Buttons and pictures on the screens' layers, at uniform scales of their own.
_put(ON_LAYER, "play", "More", "home", "title", "thumb_1", "thumb_2", "thumb_3", "name_1", "name_2",
     "name_3", "next", "prev", "tool_panel")
# The settings panel is a child of every activity's layer.
_put(ON_LAYER, "setting", "level", "volume", "mute", "music_on", "music_off", "share")
# The category buttons live in the category lists. An item list is shown by a uniform scale
# that takes its own squeeze away: item icons show as on the layer (so does the lipstick
# tool, which wears its icon's picture).
_put(IN_LIST, *[f"m_btn_{i}" for i in range(1, 7)], *[f"dress_Button_{i}" for i in range(1, 7)])
_put(ON_LAYER, *[f"icon_m_eye_{i}" for i in range(1, 11)], *[f"icon_m_hair_{i}" for i in range(1, 11)],
     *[f"icon_m_lips_{i}" for i in range(1, 8)], *[f"icon_m_eyeless_{i}" for i in range(1, 8)],
     *[f"icon_m_eyeshadow_{i}" for i in range(1, 15)], *[f"icon_makeup_bluser_{i}" for i in range(1, 8)],
     *[f"icon_crown_{i}" for i in range(1, 10)], *[f"icon_dress_{i}" for i in range(1, 11)],
     *[f"icon_tail_{i}" for i in range(1, 13)], *[f"icon_earring_{i}" for i in range(1, 16)],
     *[f"icon_d_hair_{i}" for i in range(1, 11)], *[f"icon_necklace_{i}" for i in range(1, 14)])
# The sea's life and the spa's and make-up table's tools.
_put(ON_LAYER, *[f"fish_{i}" for i in range(1, 6)], *[f"grass_{i}" for i in range(1, 9)])
_put(ON_LAYER, "soap_tray", "soap", "shower_1", "shower_2", "towel", "towel_1", "mask_p_1", "mask_p_2",
     "spa_brush_1", "spa_brush_2", "puker_1", "puker_2", "pimple_remover", "cuke_tray", "cucumber_1",
     "cucumber_2", "steamer", "icon_eyeshadow_Brush", "blusher_brush")
# Particle pictures that never turn (turning ones cannot be drawn against a squeeze).
_put(ON_LAYER, "bubble_particle", "water_particle")

ROUND = (["play", "More", "home", "setting", "level", "volume", "mute", "music_on", "music_off", "share",
          "thumb_1", "thumb_2", "thumb_3", "bubble_particle", "cucumber_1", "cucumber_2"]
         + [f"m_btn_{i}" for i in range(1, 7)] + [f"dress_Button_{i}" for i in range(1, 7)]
         + [n for n in SQUEEZED if n.startswith("icon_") and n not in ("icon_eyeshadow_Brush",)])


def stretch(name):
    """(kx, ky) that draws the picture against its squeeze: taller by the inverse."""
    return (1.0, 1.0 / SQUEEZED[name])


def narrow(name):
    """(kx, ky) for a picture whose file keeps its size: the content drawn narrower instead."""
    return (SQUEEZED[name], 1.0)
