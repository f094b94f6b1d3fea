#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the two spa shot scripts, spa_play.script and spa_paint.script, beside itself.

Strokes are laid out in spa-layer or tool-layer points (the spa layer is squeezed to 0.75
of its height about the window's middle; the tool layer stands 150 lower) and written as
pixels of a 768 x 1024 frame from the top left. Change a stroke here, run this, and play
the result with tools/shots.sh:

  python3 tools/shots/make_spa_scripts.py
  tools/shots.sh tools/shots/spa_play.script

With --check it writes nothing and exits 1 when a script beside it is not what it writes
(a test runs that, so the committed scripts cannot drift from their strokes here).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

MAPPING = """#   spa-layer point (x, y)  -> pixel (x, 896 - 0.75 y)
#   tool-layer point (x, y) -> pixel (x, 1008.5 - 0.75 y)
# Title at 1.5 s, Play at 9.6 s, activity selection at 10 s, spa picture at 11 s, spa from 12 s."""

# Places a finger taps, in pixels: Play on the title, the spa picture, the next-page arrow.
PLAY = (485.85, 752.4)
SPA_PICTURE = (209.43, 631.8)
NEXT_ARROW = (688.0, 746.0)

# Resting places of the tools (tool-layer points).
SOAP = (117.46, 191.49)
SHOWER = (390.97, 166.63)
TOWEL = (633.57, 169.66)
MASK_BRUSH = (139.51, 195.59)
TWEEZERS = (235.25, 196.46)
PIMPLE_REMOVER = (496.87, 195.59)
CUCUMBER1 = (131, 168)
CUCUMBER2 = (231, 168)
STEAMER = (413, 215)

# The brow hairs and the pimples (spa-layer points).
HAIRS = [(242.28, 696.79), (225.31, 682.74), (220.34, 704.57), (197.43, 685.76),
         (197.43, 699.60), (364.06, 699.60), (392.05, 681.66), (407.07, 712.56),
         (428.04, 685.76), (445.97, 705.65)]
PIMPLES = [(215.37, 489.96), (378.11, 531.88), (469.86, 540.96), (406.96, 478.07),
           (354.12, 406.10), (310.25, 693.76), (256.32, 745.63), (239.36, 540.96),
           (390.11, 775.46), (499.90, 548.96)]

# Where each painting tool stamps, from the finger (spa-layer units).
SOAP_AT = (0.0, 0.0)
SHOWER_AT = (15.0, -100.0)  # its water falls 100 above and 15 left of the finger
MASK_AT = (35.0, -54.0)     # the mask stamp is 35 left and 54 above the finger


def spa_px(p):
    return (p[0], 896 - 0.75 * p[1])


def tool_px(p):
    return (p[0], 1008.5 - 0.75 * p[1])


def xy(p):
    return "%.1f %.1f" % p


def tap_xy(p):
    # Taps keep the places' own decimals (up to two).
    def one(v):
        text = ("%.2f" % v).rstrip("0")
        return text + "0" if text.endswith(".") else text
    return "%s %s" % (one(p[0]), one(p[1]))


class Script:
    """Commands at game times; written in time order (in the order given within a time)."""

    def __init__(self, intro):
        self.head = intro + "\n" + MAPPING
        self.events = []  # (milliseconds, order, line)
        self.t = 0.0

    def at(self, t):
        self.t = t
        return self

    def wait(self, s):
        self.t += s
        return self

    def cmd(self, text, t=None):
        t = self.t if t is None else t
        self.events.append((round(t * 1000), len(self.events), "%.3f %s" % (t, text)))
        return self

    def comment(self, text):
        self.events.append((round(self.t * 1000), len(self.events), "# " + text))
        return self

    def tap(self, px):
        return self.cmd("tap " + tap_xy(px))

    def shot(self, name, t=None):
        return self.cmd("shot %s.png" % name, t)

    def stroke(self, start, points, step, mid_shot=None, up_after=None, up_at=None):
        """Finger 0 down at `start`, one move every `step` seconds through `points` (all
        pixels), and up at the last point (or `up_at`) one step (or `up_after`) later. A
        mid shot is taken at the time of the middle move. Returns the time of the down."""
        down = self.t
        self.cmd("down 0 " + xy(start))
        for i, p in enumerate(points):
            self.wait(step)
            self.cmd("move 0 " + xy(p))
            if mid_shot and i == len(points) // 2:
                self.shot(mid_shot)
        self.wait(step if up_after is None else up_after)
        self.cmd("up 0 " + xy(up_at or points[-1]))
        return down

    def text(self):
        body = [line for _, _, line in sorted(self.events)]
        return self.head + "\n" + "\n".join(body) + "\n"


def raster(x0, cols, offset, rows=12, dx=24.0, top=805.0, bottom=380.0):
    """Rows across the face from top to bottom, alternately left to right and back, as
    finger pixels for a tool whose stamp lies `offset` from the finger."""
    out = []
    for r in range(rows):
        y = top - (top - bottom) * r / (rows - 1)
        xs = [x0 + dx * c for c in range(cols)]
        if r % 2:
            xs.reverse()
        out += [spa_px((x + offset[0], y + offset[1])) for x in xs]
    return out


def face(offset):
    return raster(190.0, 15, offset)


def towel_rub(moves):
    """Round and round the middle of the face (pixels): below, right, above, left, a
    little nearer or further each time."""
    cx, cy = 360.0, 458.0
    nudge = [0, 0, 0, 3, -3, -3, 6, 0, -6, 3, 3, -3]
    corners = [(0, 48), (100, 0), (0, -48), (-100, 0)]
    return [(cx + corners[i % 4][0], cy + corners[i % 4][1] + nudge[i % 12])
            for i in range(moves)]


def play_script():
    s = Script("""# The whole spa as a child plays it: soap, shower and towel on page 1; each face mask with
# shower and towel on pages 2 and 3; every hair and pimple on page 4; both cucumber slices,
# steam until they fall and the drops fog, and the towel until the face is dry on page 5.
# Generated strokes: one finger, a move every 0.02 s. Frame 768x1024, pixels from the top left:""")
    s.at(9.6).tap(PLAY).at(11.0).tap(SPA_PICTURE).at(12.6).shot("play_00_start")

    def treat(tool, offset, name):
        s.wait(0.05).stroke(tool_px(tool), face(offset), 0.02, "play_%s_stroke" % name)
        s.wait(0.5).shot("play_" + name)
        s.wait(0.05).stroke(tool_px(SHOWER), face(SHOWER_AT), 0.02, "play_%s_shower_stroke" % name)
        s.wait(0.5).shot("play_%s_showered" % name)
        s.wait(0.05).stroke(tool_px(TOWEL), towel_rub(260), 0.02, "play_%s_towel_stroke" % name)
        s.wait(0.5).shot("play_%s_towelled" % name)

    def next_page(comment):
        s.comment(comment).wait(0.3).tap(NEXT_ARROW).wait(0.75)

    s.comment("page 1: soap, shower, towel")
    treat(SOAP, SOAP_AT, "01_soap")
    next_page("page 2")
    s.wait(-0.05)
    treat(MASK_BRUSH, MASK_AT, "02_mask1")
    next_page("page 3")
    s.wait(-0.05)
    treat(MASK_BRUSH, MASK_AT, "03_mask2")

    next_page("page 4: the tweezers' tip is 75 right and 80 below the finger in the tool layer")
    hairs = [(x - 75, y + 52.5) for x, y in map(spa_px, HAIRS) for _ in range(3)]
    s.stroke(tool_px(TWEEZERS), hairs, 0.25, "play_04_tweezers_stroke")
    s.wait(1.2).shot("play_04_hairs")
    pimples = [(x - 80, y + 60) for x, y in map(spa_px, PIMPLES) for _ in range(2)]
    s.wait(0.05).stroke(tool_px(PIMPLE_REMOVER), pimples, 0.15, "play_04_remover_stroke")
    s.wait(0.5).shot("play_04_pimples")

    next_page("page 5: slices onto the eyes (eye boxes are tool-layer rectangles)")
    s.stroke(tool_px(CUCUMBER1), [tool_px(p) for p in ((200, 500), (240, 760), (240, 762))],
             0.1, "play_05_slice_stroke")
    s.wait(0.05).stroke(tool_px(CUCUMBER2),
                        [tool_px(p) for p in ((450, 500), (413, 760), (413, 762))], 0.1)
    s.wait(0.5).shot("play_05_cucumbers")

    s.comment("steam over the face: the slices fall, the drops fog over 240 moves")
    steam = [tool_px((342 if i % 2 == 0 else 382, 560 + 10 * (i % 5))) for i in range(250)]
    down = s.wait(0.05).stroke(tool_px(STEAMER), steam, 0.02)
    s.shot("play_05_steam_slices_falling", t=down + 0.52)
    s.shot("play_05_steamed", t=s.t - 0.02)
    s.wait(1.2).shot("play_05_slices_back")
    s.wait(0.05).stroke(tool_px(TOWEL), towel_rub(235), 0.02)
    s.wait(0.6).shot("play_06_end")
    return s.text()


def paint_script():
    s = Script("""# Painting in the spa: the soap over the whole face (completion burst), the shower over
# half of it, then each face mask on its page. Generated strokes: one finger, a move
# every 0.02 s. Frame 768x1024, pixels from the top left:""")
    s.at(9.6).tap(PLAY).at(11.0).tap(SPA_PICTURE)
    s.comment("soap: picked up on its tray, rubbed over the whole face in one stroke")
    soap = face(SOAP_AT)
    # One last nudge after the raster, so the last check dots count before the finger lifts.
    down = s.at(12.8).stroke(tool_px(SOAP), soap + [(soap[-1][0] + 2, soap[-1][1])], 0.02,
                             up_after=0.07, up_at=soap[-1])
    s.shot("paint_soap_half", t=down + 1.8)
    s.shot("paint_soap_done", t=s.t - 0.02)
    s.wait(0.6).shot("paint_soap_released")
    s.comment("shower: its water falls 100 above and 15 left of the finger; it washes the left half")
    s.wait(0.05).stroke(tool_px(SHOWER), raster(190.0, 7, SHOWER_AT), 0.02)
    s.wait(0.3).shot("paint_shower_half")
    s.comment("page 2: face mask 1 (stamp 35 left and 54 above the finger)")
    s.wait(0.3).tap(NEXT_ARROW).wait(0.75).stroke(tool_px(MASK_BRUSH), face(MASK_AT), 0.02)
    s.wait(0.6).shot("paint_mask1")
    s.comment("the shower washes the right half of mask 1")
    s.wait(0.05).stroke(tool_px(SHOWER), raster(360.0, 8, SHOWER_AT), 0.02)
    s.wait(0.3).shot("paint_mask1_showered")
    s.comment("page 3: face mask 2")
    s.wait(0.3).tap(NEXT_ARROW).wait(0.75).stroke(tool_px(MASK_BRUSH), face(MASK_AT), 0.02)
    s.wait(0.6).shot("paint_mask2")
    s.comment("page 4: leaving page 3 empties the paint texture")
    s.wait(0.3).tap(NEXT_ARROW).wait(0.8).shot("paint_page4")
    return s.text()


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    stale = []
    for name, text in (("spa_play.script", play_script()), ("spa_paint.script", paint_script())):
        path = os.path.join(HERE, name)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text:
                stale.append(name)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    for name in stale:
        print(f"{name} is not what make_spa_scripts.py writes: run "
              f"python3 tools/shots/make_spa_scripts.py", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
