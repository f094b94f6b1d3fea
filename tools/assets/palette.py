# SPDX-License-Identifier: MIT
"""The colours of every picture: the underwater palette of the scenery and the buttons,
and the heroine's and every item family's (item n has colour n on both activities)."""

# Underwater palette.
PAL = {
    "turquoise": "#2ec4c6",
    "aqua": "#7fe3e0",
    "deep": "#1b6f9e",
    "navy": "#16507a",
    "coral": "#ff7f6e",
    "coral_light": "#ffb3a3",
    "pearl": "#fff6ee",
    "lavender": "#b9a3f0",
    "lilac": "#d8c8ff",
    "sand": "#f6d9a0",
    "sand_dark": "#e2b874",
    "sun": "#ffd45c",
    "pink": "#ff9fc4",
    "rose": "#f0679a",
    "mint": "#8ee8b0",
    "leaf": "#3fbf8a",
    "white": "#ffffff",
    "ink": "#35426b",
}

SKIN = "#FFDCC6"
SKIN_LIGHT = "#FFEADB"
SKIN_SHADE = "#F5BFA6"
SKIN_LINE = "#DC9A84"
SKIN_DEEP = "#E9A68E"
CHEEK_NATURAL = "#FFB3A7"
EAR_INNER = "#F3AE9B"
LINE_DARK = "#4A2E45"      # lid lines, lashes
BROW = "#B0674E"
SCLERA = "#FFFFFF"
SCLERA_SHADE = "#DCE9F5"
LIPS_NATURAL = "#EE9C92"

# eyes (iris): 10
IRIS = ["#21B8C0", "#3C7FE0", "#2FAE6E", "#8D5BDB", "#E39B27",
        "#8A5638", "#E8609C", "#43D6B7", "#6F86A8", "#FF7A57"]
IRIS_NAMES = ["turquoise", "ocean", "emerald", "violet", "honey", "hazel", "pink", "mint", "storm", "coral"]

# hair: 10 styles, each with a colour (base, shade, shine)
HAIR = [
    ("#FF6F61", "#D94A4F", "#FFB19E"),   # 1 coral, long waves
    ("#FFD36B", "#E0A93A", "#FFF0B8"),   # 2 golden, side braid
    ("#2FC6C8", "#178C9E", "#A6F1EE"),   # 3 turquoise, long straight with fringe
    ("#B89CFF", "#8A6CD8", "#E6DBFF"),   # 4 lavender, twin buns
    ("#FF8EC4", "#E0609F", "#FFD0E6"),   # 5 pink, high ponytail
    ("#9B5B3B", "#6E3D27", "#D49A76"),   # 6 chestnut, short bob
    ("#86E0B2", "#4FB488", "#D2F7E4"),   # 7 mint, big curls
    ("#33395C", "#1E2240", "#7E88B8"),   # 8 midnight, long straight parted
    ("#ECE7F6", "#BDB4D6", "#FFFFFF"),   # 9 pearl, side-swept waves
    ("#FF9A4A", "#F0608A", "#FFD3A0"),   # 10 sunset, twin tails
]

# lipsticks 1..7, 8 = natural
LIPS = ["#FF6F61", "#E23450", "#FF7CB6", "#A65BD0", "#FFA078", "#B02F6B", "#21B8C0", LIPS_NATURAL]

# eye shadows 1..14 (15 = none)
SHADOW = ["#2FC6C8", "#7FDDF0", "#B89CFF", "#FF8EC4", "#FF7F6A", "#F2C14E", "#7FD8A0",
          "#6FA8FF", "#9A5BD6", "#FFB48A", "#C9D2E0", "#E86A9A", "#1E9C9A", "#FF9A3C"]

# blushers 1..7 (8 = none)
BLUSH = ["#FF8FA8", "#FF7F6A", "#FFA47E", "#F06292", "#C59BFF", "#E8505B", "#FF9ED0"]

PEARL = "#FFF8F0"
PEARL_SHADE = "#E3D9EC"
GOLD = "#FFCE4F"
GOLD_SHADE = "#E0A22E"
SILVER = "#E4EAF2"
SILVER_SHADE = "#A9B6C8"
