#!/usr/bin/env python3
"""Draws the art of the framework's built-in style: the standard icons, the
standard cursors, the control check-box masks and the message bitmaps.

Every image is drawn here from a small vector table (lines, polygons, discs,
rings and arcs on a 24-unit grid for icons, on the 64-pixel grid for cursors
and bitmaps), rendered at four times its size with PIL and reduced by 4 x 4
averaging. Nothing is taken from any icon set or theme.

Writes into product/style/art/ (the source form the build converts):
  icons26.png, icons13.png  the 138 icons as sheets of 26 x 26 and 13 x 13
                            cells, 16 cells a row, coverage in the alpha
                            channel (colour white)
  icons.txt                 the icon names in index order
  cursorNN.png              the 15 cursor images (64 x 64 RGBA)
  cursors.txt               the 16 cursors: index, name, hot spot, image
  checkboxon.png, checkboxoff.png, checkboxgrayed.png
                            the check-box masks (16 x 16, alpha channel)
  bitmapyes.png ... bitmapexclamation.png
                            the 64 x 64 message bitmaps

Usage:
  tools/make_style_art.py           rewrite the files
  tools/make_style_art.py --check   exit 1 when a committed file differs

Needs Debian's python3-pil (run /usr/bin/python3 when another Python is
first on the path).
"""

import io
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

from generated_file import write_or_check_files

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "product", "style", "art")
OVERSAMPLE = 4
SHEET_COLUMNS = 16
GRID = 24.0  # icon design grid

ICON_NAMES = """left right up down leftthin rightthin upthin downthin righttriangle lefttriangle uptriangle
downtriangle add delete duplicate report list eye rotate-left rotate-right reorder sort sortdown minus mul div
close maximize unmaximize minimize help collapse collapseh fullscreen showpopup load save saveas download upload
export import directory directoryup drive ok cancel enable pencil selector eraser hand aim arrow undo redo
snaphorizontal snapvertical grid fadeout fadein lock unlock clipboardcopy clipboardpaste play mute pause record
start stop repeat rewindleft rewindright nextsong prevsong input sidechain output invertphase panic sound zoomin
zoomout zoomdefault parallel serial swap feedback bullet1 bullet2 bullet3 checkboxoff checkboxon checkboxgrayed
www mail message phone video audio midi facebook twitter youtube thumbup thumbdown starfull starempty heartfull
heartempty presets randomize process settings menu reset meters metervu analyse normalize search dragndrop
keyboard tap eq graph clock layout morphing network link bypass user signal pin bell stepsequencer""".split()
assert len(ICON_NAMES) == 138

# The cursors: name (None: unnamed), hot spot, image index.
CURSORS = [
    ("arrow", 1, 1, 0), ("wait", 14, 22, 1), ("cross", 25, 22, 2), ("ibeam", 13, 19, 3),
    ("link", 19, 1, 4), ("no", 25, 18, 5), ("pen", 8, 0, 6), ("eraser", 14, 5, 7),
    ("selection", 10, 0, 8), ("move", 35, 33, 9), ("size", 30, 18, 10), ("arrowud", 30, 23, 11),
    ("arrowlr", 36, 16, 12), ("hollow", 10, 0, 13), (None, 1, 1, 14), (None, 1, 1, 14),
]

# ---------------------------------------------------------------------------
# Vector operations. Each is a tuple; points are (x, y) in design units.
#   ("poly", points)            filled polygon
#   ("line", points, width)     polyline with round caps and joins
#   ("disc", x, y, r)           filled disc
#   ("ring", x, y, r, width)    circle outline centred on the radius
#   ("arc", x, y, r, a0, a1, w) arc from angle a0 to a1 (degrees, clockwise
#                               from three o'clock), round caps
#   ("cut", op)                 the operation clears instead of covering


def rect(x0, y0, x1, y1):
    return ("poly", [(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def frame(x0, y0, x1, y1, w=2):
    return ("line", [(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)], w)


def cut(op):
    return ("cut", op)


def turn_point(p, quarters, centre=GRID / 2):
    x, y = p[0] - centre, p[1] - centre
    for _ in range(quarters % 4):
        x, y = -y, x
    return (x + centre, y + centre)


def turn(ops, quarters, centre=GRID / 2):
    """The operations turned clockwise by quarters x 90 degrees."""
    result = []
    for op in ops:
        kind = op[0]
        if kind == "cut":
            result.append(("cut", turn([op[1]], quarters, centre)[0]))
        elif kind == "poly":
            result.append(("poly", [turn_point(p, quarters, centre) for p in op[1]]))
        elif kind == "line":
            result.append(("line", [turn_point(p, quarters, centre) for p in op[1]], op[2]))
        elif kind in ("disc", "ring"):
            x, y = turn_point((op[1], op[2]), quarters, centre)
            result.append((kind, x, y) + tuple(op[3:]))
        elif kind == "arc":
            x, y = turn_point((op[1], op[2]), quarters, centre)
            result.append(("arc", x, y, op[3], op[4] + 90 * quarters, op[5] + 90 * quarters, op[6]))
    return result


def mirror(ops, centre=GRID / 2):
    """The operations mirrored left to right."""
    def m(p):
        return (2 * centre - p[0], p[1])
    result = []
    for op in ops:
        kind = op[0]
        if kind == "cut":
            result.append(("cut", mirror([op[1]], centre)[0]))
        elif kind == "poly":
            result.append(("poly", [m(p) for p in op[1]]))
        elif kind == "line":
            result.append(("line", [m(p) for p in op[1]], op[2]))
        elif kind in ("disc", "ring"):
            result.append((kind, 2 * centre - op[1]) + tuple(op[2:]))
        elif kind == "arc":
            result.append(("arc", 2 * centre - op[1], op[2], op[3], 180 - op[5], 180 - op[4], op[6]))
    return result


def shift(ops, dx, dy):
    result = []
    for op in ops:
        kind = op[0]
        if kind == "cut":
            result.append(("cut", shift([op[1]], dx, dy)[0]))
        elif kind == "poly":
            result.append(("poly", [(x + dx, y + dy) for x, y in op[1]]))
        elif kind == "line":
            result.append(("line", [(x + dx, y + dy) for x, y in op[1]], op[2]))
        else:
            result.append((kind, op[1] + dx, op[2] + dy) + tuple(op[3:]))
    return result


def draw_ops(image, ops, k, value=255):
    d = ImageDraw.Draw(image)
    for op in ops:
        kind = op[0]
        if kind == "cut":
            draw_ops(image, [op[1]], k, 0)
            continue
        if kind == "poly":
            d.polygon([(x * k, y * k) for x, y in op[1]], fill=value)
        elif kind == "line":
            points = [(x * k, y * k) for x, y in op[1]]
            w = op[2] * k
            if len(points) > 1:
                d.line(points, fill=value, width=max(1, int(round(w))))
            for x, y in points:
                d.ellipse([x - w / 2, y - w / 2, x + w / 2, y + w / 2], fill=value)
        elif kind == "disc":
            x, y, r = op[1] * k, op[2] * k, op[3] * k
            d.ellipse([x - r, y - r, x + r, y + r], fill=value)
        elif kind == "ring":
            x, y, r, w = op[1] * k, op[2] * k, op[3] * k, op[4] * k
            R = r + w / 2
            d.ellipse([x - R, y - R, x + R, y + R], outline=value, width=max(1, int(round(w))))
        elif kind == "arc":
            x, y, r, a0, a1, w = op[1] * k, op[2] * k, op[3] * k, op[4], op[5], op[6] * k
            R = r + w / 2
            d.arc([x - R, y - R, x + R, y + R], a0, a1, fill=value, width=max(1, int(round(w))))
            for a in (a0, a1):
                cx, cy = x + r * math.cos(math.radians(a)), y + r * math.sin(math.radians(a))
                d.ellipse([cx - w / 2, cy - w / 2, cx + w / 2, cy + w / 2], fill=value)
        else:
            raise ValueError(kind)


def render_mask(ops, size, grid):
    """Coverage (mode "L") of the operations drawn at size pixels."""
    big = Image.new("L", (size * OVERSAMPLE, size * OVERSAMPLE), 0)
    draw_ops(big, ops, size * OVERSAMPLE / grid)
    return big.reduce(OVERSAMPLE)


# ---------------------------------------------------------------------------
# The icons (24-unit grid; the useful area is 3..21).

ARROW = [("poly", [(12, 4), (20.5, 12), (12, 20)]), rect(3.5, 9.5, 13, 14.5)]
THIN_ARROW = [("line", [(4, 12), (19.5, 12)], 2.2), ("line", [(13.5, 6), (19.5, 12), (13.5, 18)], 2.2)]
TRIANGLE = [("poly", [(8, 4), (18, 12), (8, 20)])]
CROSS = [("line", [(6, 6), (18, 18)], 2.6), ("line", [(18, 6), (6, 18)], 2.6)]
CHECK = [("line", [(5, 12.5), (10, 17.5), (19, 7)], 3)]
FOLDER = [("line", [(3.5, 7), (3.5, 19), (20.5, 19), (20.5, 9), (11, 9), (9, 6), (4.5, 6), (3.5, 7)], 2)]
MAGNIFIER = [("ring", 10, 10, 6.2, 2.4), ("line", [(15, 15), (20.5, 20.5)], 3.4)]
SPEAKER = [("poly", [(3, 9), (7, 9), (12, 4.5), (12, 19.5), (7, 15), (3, 15)])]
PAGE = [("line", [(6, 3.5), (14, 3.5), (18, 7.5), (18, 20.5), (6, 20.5), (6, 3.5)], 2)]
FLOPPY = [("line", [(4, 4), (17, 4), (20, 7), (20, 20), (4, 20), (4, 4)], 2), rect(8, 4, 15, 9), rect(7, 13, 17, 20)]
BOX_OPEN = [("line", [(10, 4), (4, 4), (4, 20), (20, 20), (20, 14)], 2)]
STAR = [("poly", [(12 + (9.5 if i % 2 == 0 else 4) * math.sin(math.radians(36 * i)),
                   12.5 - (9.5 if i % 2 == 0 else 4) * math.cos(math.radians(36 * i))) for i in range(10)])]
HEART = [("disc", 8, 9, 4.6), ("disc", 16, 9, 4.6), ("poly", [(3.7, 10.5), (12, 20), (20.3, 10.5), (12, 8)])]
LENS = [("arc", 12, 20, 11, 226.7, 313.3, 2), ("arc", 12, 4, 11, 46.7, 133.3, 2)]
NEUTRAL = [("line", [(5, 5), (19, 5), (19, 19), (5, 19), (5, 5)], 2), ("disc", 12, 12, 2.5)]


def scaled(ops, factor, centre=(12, 12)):
    """The operations scaled about centre (polygons and discs only)."""
    result = []
    cx, cy = centre
    for op in ops:
        if op[0] == "poly":
            result.append(("poly", [(cx + (x - cx) * factor, cy + (y - cy) * factor) for x, y in op[1]]))
        elif op[0] == "disc":
            result.append(("disc", cx + (op[1] - cx) * factor, cy + (op[2] - cy) * factor, op[3] * factor))
        else:
            raise ValueError(op[0])
    return result


def rotate_arrow(clockwise):
    ops = [("arc", 12, 12.5, 7, 200, 500, 2.2)] if clockwise else [("arc", 12, 12.5, 7, 40, 340, 2.2)]
    head = [("poly", [(8.5, 2.5), (15, 5.5), (9.5, 10)])]
    return ops + (mirror(head) if clockwise else head)


def magnifier_with(extra):
    return MAGNIFIER + extra


def gear():
    ops = [("disc", 12, 12, 6.5)]
    for i in range(8):
        ops += turn_about([rect(10.5, 2.5, 13.5, 7)], 45 * i)
    return ops + [cut(("disc", 12, 12, 2.8))]


def turn_about(ops, degrees, centre=(12, 12)):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    result = []
    for op in ops:
        pts = [(centre[0] + (x - centre[0]) * c - (y - centre[1]) * s,
                centre[1] + (x - centre[0]) * s + (y - centre[1]) * c) for x, y in op[1]]
        result.append((op[0], pts) + tuple(op[2:]))
    return result


def icon_table():
    t = {}
    t["right"] = ARROW
    t["down"], t["left"], t["up"] = turn(ARROW, 1), turn(ARROW, 2), turn(ARROW, 3)
    t["rightthin"] = THIN_ARROW
    t["downthin"], t["leftthin"], t["upthin"] = turn(THIN_ARROW, 1), turn(THIN_ARROW, 2), turn(THIN_ARROW, 3)
    t["righttriangle"] = TRIANGLE
    t["downtriangle"], t["lefttriangle"], t["uptriangle"] = turn(TRIANGLE, 1), turn(TRIANGLE, 2), turn(TRIANGLE, 3)
    t["add"] = [("line", [(12, 4.5), (12, 19.5)], 3), ("line", [(4.5, 12), (19.5, 12)], 3)]
    t["delete"] = [("line", [(4.5, 6.5), (19.5, 6.5)], 2), ("line", [(10, 4), (14, 4)], 2),
                   ("line", [(6.5, 8.5), (7.5, 20.5), (16.5, 20.5), (17.5, 8.5)], 2),
                   ("line", [(10.5, 10.5), (10.5, 17.5)], 1.6), ("line", [(13.5, 10.5), (13.5, 17.5)], 1.6)]
    t["duplicate"] = [frame(3.5, 3.5, 14.5, 14.5), frame(9.5, 9.5, 20.5, 20.5)]
    t["report"] = PAGE + [("line", [(9, 10), (15, 10)], 1.6), ("line", [(9, 13.5), (15, 13.5)], 1.6),
                          ("line", [(9, 17), (13, 17)], 1.6)]
    t["list"] = sum(([("disc", 5, y, 1.8), ("line", [(9, y), (20, y)], 2)] for y in (6, 12, 18)), [])
    t["eye"] = LENS + [("disc", 12, 12, 3)]
    t["rotate-left"] = rotate_arrow(False)
    t["rotate-right"] = rotate_arrow(True)
    t["reorder"] = [("poly", [(7.5, 3), (12.5, 9), (2.5, 9)]), ("line", [(7.5, 8), (7.5, 20)], 2),
                    ("poly", [(16.5, 21), (11.5, 15), (21.5, 15)]), ("line", [(16.5, 4), (16.5, 16)], 2)]
    t["sort"] = [("line", [(4, y), (4 + w, y)], 2.2) for y, w in ((6, 16), (12, 11), (18, 6))]
    t["sortdown"] = [("line", [(4, y), (4 + w, y)], 2.2) for y, w in ((6, 6), (12, 11), (18, 16))]
    t["minus"] = [("line", [(5, 12), (19, 12)], 3)]
    t["mul"] = [("line", [(7, 7), (17, 17)], 2.4), ("line", [(17, 7), (7, 17)], 2.4)]
    t["div"] = [("line", [(5, 12), (19, 12)], 2.4), ("disc", 12, 6.5, 2), ("disc", 12, 17.5, 2)]
    t["close"] = CROSS
    t["maximize"] = [frame(5, 5, 19, 19), rect(5, 5, 19, 9)]
    t["unmaximize"] = [frame(8, 4, 20, 16), frame(4, 8, 16, 20), rect(4, 8, 16, 11.5)]
    t["minimize"] = [rect(5, 16.5, 19, 19.5)]
    t["help"] = [("arc", 12, 9, 4.5, 170, 405, 2.6), ("line", [(15.2, 12.2), (12, 14.5), (12, 16)], 2.6),
                 ("disc", 12, 20, 1.7)]
    t["collapse"] = [("line", [(6, 15), (12, 9), (18, 15)], 2.6)]
    t["collapseh"] = turn(t["collapse"], 3)
    corner = [("line", [(4, 9), (4, 4), (9, 4)], 2.2)]
    t["fullscreen"] = sum((turn(corner, q) for q in range(4)), [])
    t["showpopup"] = [("poly", [(6, 9), (18, 9), (12, 16)])]
    t["load"] = FOLDER + [("line", [(12, 17), (12, 11)], 2), ("line", [(9, 13.5), (12, 10.5), (15, 13.5)], 2)]
    t["save"] = FLOPPY + [cut(rect(9, 15, 15, 18))]
    t["saveas"] = FLOPPY + [cut(rect(9, 15, 15, 18)), cut(("disc", 19, 19, 5)), ("disc", 19.5, 19.5, 2.5)]
    t["download"] = [("line", [(12, 3.5), (12, 15)], 2.4), ("line", [(7, 10.5), (12, 15.5), (17, 10.5)], 2.4),
                     ("line", [(4, 20), (20, 20)], 2.4)]
    t["upload"] = [("line", [(12, 16), (12, 4.5)], 2.4), ("line", [(7, 9), (12, 4), (17, 9)], 2.4),
                   ("line", [(4, 20), (20, 20)], 2.4)]
    t["export"] = BOX_OPEN + [("line", [(10, 14), (20, 4)], 2.2), ("line", [(14, 4), (20, 4), (20, 10)], 2.2)]
    t["import"] = BOX_OPEN + [("line", [(20, 4), (10, 14)], 2.2), ("line", [(10, 8), (10, 14), (16, 14)], 2.2)]
    t["directory"] = FOLDER
    t["directoryup"] = FOLDER + [("line", [(12, 17), (12, 11)], 2), ("line", [(9, 13.5), (12, 10.5), (15, 13.5)], 2)]
    t["drive"] = [frame(3.5, 8, 20.5, 17), ("disc", 16.5, 12.5, 1.6)]
    t["ok"] = CHECK
    t["cancel"] = [("line", [(5.5, 5.5), (18.5, 18.5)], 3), ("line", [(18.5, 5.5), (5.5, 18.5)], 3)]
    t["enable"] = [("arc", 12, 13, 7.5, 300, 600, 2.4), ("line", [(12, 3), (12, 11)], 2.4)]
    t["pencil"] = turn_about([("poly", [(10, 3), (14, 3), (14, 17), (12, 21), (10, 17)])], 45)
    t["selector"] = [("line", [(x, 4), (x + 2, 4)], 1.8) for x in (4, 9, 14, 18)] + \
                    [("line", [(x, 20), (x + 2, 20)], 1.8) for x in (4, 9, 14, 18)] + \
                    [("line", [(4, y), (4, y + 2)], 1.8) for y in (8.5, 13.5)] + \
                    [("line", [(20, y), (20, y + 2)], 1.8) for y in (8.5, 13.5)]
    t["eraser"] = turn_about([("poly", [(4.5, 8), (19.5, 8), (19.5, 16), (4.5, 16)])], -40) + \
        [cut(turn_about([("poly", [(6.6, 10.1), (11.5, 10.1), (11.5, 13.9), (6.6, 13.9)])], -40)[0]),
         ("line", [(12, 21), (20.5, 21)], 2)]
    t["hand"] = [("line", [(x, 13), (x, top)], 2.4) for x, top in ((7, 7), (10.3, 4.5), (13.7, 4.5), (17, 7))] + \
        [("poly", [(5.8, 12), (18.2, 12), (18.2, 16), (15, 21), (9, 21), (5.8, 16)])]
    t["aim"] = [("ring", 12, 12, 6.5, 2), ("line", [(12, 2.5), (12, 8)], 2), ("line", [(12, 16), (12, 21.5)], 2),
                ("line", [(2.5, 12), (8, 12)], 2), ("line", [(16, 12), (21.5, 12)], 2)]
    t["arrow"] = [("poly", [(6, 3), (6, 19), (10, 15.5), (13, 21.5), (15.5, 20.5), (12.5, 14.5), (18, 14.5)])]
    t["undo"] = [("arc", 13, 14, 6.5, 200, 450, 2.4), ("poly", [(2.5, 12.5), (10, 10.5), (4.5, 17.5)])]
    t["redo"] = mirror(t["undo"])
    t["snaphorizontal"] = [("line", [(3, 19), (21, 19)], 2), ("line", [(12, 4), (12, 15)], 2),
                           ("line", [(8, 11), (12, 15), (16, 11)], 2)]
    t["snapvertical"] = turn(t["snaphorizontal"], 1)
    t["grid"] = [frame(4, 4, 20, 20, 1.6)] + [("line", [(v, 4), (v, 20)], 1.6) for v in (9.33, 14.67)] + \
                [("line", [(4, v), (20, v)], 1.6) for v in (9.33, 14.67)]
    t["fadeout"] = [("poly", [(3, 6), (21, 18), (3, 18)])]
    t["fadein"] = mirror(t["fadeout"])
    shackle = [("arc", 12, 10, 4.5, 180, 360, 2.2), ("line", [(16.5, 10), (16.5, 11)], 2.2)]
    body = [rect(5, 11, 19, 21)]
    t["lock"] = shackle + [("line", [(7.5, 10), (7.5, 11)], 2.2)] + body
    t["unlock"] = shift(shackle, 5, -2) + body
    t["clipboardcopy"] = [frame(4, 6, 14, 20), frame(9, 3, 19, 16)]
    t["clipboardpaste"] = [("line", [(8, 5), (5, 5), (5, 21), (19, 21), (19, 5), (16, 5)], 2), rect(8.5, 3, 15.5, 7.5)]
    t["play"] = [("poly", [(7, 4), (19, 12), (7, 20)])]
    t["mute"] = SPEAKER + [("line", [(15, 9), (21, 15)], 2), ("line", [(21, 9), (15, 15)], 2)]
    t["pause"] = [rect(6, 4.5, 10, 19.5), rect(14, 4.5, 18, 19.5)]
    t["record"] = [("disc", 12, 12, 7)]
    t["start"] = [rect(4.5, 5, 7.5, 19), ("poly", [(9, 5), (19.5, 12), (9, 19)])]
    t["stop"] = [rect(5.5, 5.5, 18.5, 18.5)]
    t["repeat"] = [("line", [(4, 14), (4, 7), (18, 7)], 2.2), ("poly", [(16, 3), (21, 7), (16, 11)]),
                   ("line", [(20, 10), (20, 17), (6, 17)], 2.2), ("poly", [(8, 13), (3, 17), (8, 21)])]
    t["rewindright"] = [("poly", [(3, 5), (12, 12), (3, 19)]), ("poly", [(12, 5), (21, 12), (12, 19)])]
    t["rewindleft"] = mirror(t["rewindright"])
    t["nextsong"] = [("poly", [(4.5, 5), (15, 12), (4.5, 19)]), rect(16, 5, 19.5, 19)]
    t["prevsong"] = mirror(t["nextsong"])
    t["input"] = [("line", [(3, 12), (13, 12)], 2.2), ("line", [(9, 8), (13, 12), (9, 16)], 2.2),
                  ("line", [(15, 4), (20, 4), (20, 20), (15, 20)], 2.2)]
    t["output"] = [("line", [(10, 12), (20, 12)], 2.2), ("line", [(16, 8), (20, 12), (16, 16)], 2.2),
                   ("line", [(9, 4), (4, 4), (4, 20), (9, 20)], 2.2)]
    t["sidechain"] = [("line", [(3, 8), (21, 8)], 2.2), ("line", [(12, 8), (12, 16), (21, 16)], 2.2),
                      ("disc", 12, 8, 2.4)]
    t["invertphase"] = [("ring", 12, 12, 6.5, 2.2), ("line", [(5, 19), (19, 5)], 2.2)]
    t["panic"] = [("line", [(12, 3.5), (21, 19.5), (3, 19.5), (12, 3.5)], 2.2), ("line", [(12, 9), (12, 13.5)], 2.4),
                  ("disc", 12, 16.8, 1.4)]
    t["sound"] = SPEAKER + [("arc", 12, 12, 4.5, -45, 45, 1.8), ("arc", 12, 12, 8.5, -45, 45, 1.8)]
    # The marks inside the lens are as thick as its rim: thinner ones blur
    # away in the 13-pixel set.
    t["zoomin"] = magnifier_with([("line", [(7, 10), (13, 10)], 2.4), ("line", [(10, 7), (10, 13)], 2.4)])
    t["zoomout"] = magnifier_with([("line", [(7, 10), (13, 10)], 2.4)])
    t["zoomdefault"] = magnifier_with([("disc", 10, 10, 2.4)])
    t["parallel"] = [("line", [(3, 12), (6, 12)], 2), ("line", [(18, 12), (21, 12)], 2),
                     ("line", [(6, 6), (6, 18)], 2), ("line", [(18, 6), (18, 18)], 2),
                     frame(9, 4, 15, 9), frame(9, 15, 15, 20),
                     ("line", [(6, 6.5), (9, 6.5)], 2), ("line", [(6, 17.5), (9, 17.5)], 2),
                     ("line", [(15, 6.5), (18, 6.5)], 2), ("line", [(15, 17.5), (18, 17.5)], 2)]
    t["serial"] = [frame(3, 9, 9, 15), frame(15, 9, 21, 15), ("line", [(9, 12), (15, 12)], 2)]
    t["swap"] = [("line", [(4, 8), (18, 8)], 2.2), ("line", [(14, 4), (18, 8), (14, 12)], 2.2),
                 ("line", [(20, 16), (6, 16)], 2.2), ("line", [(10, 12), (6, 16), (10, 20)], 2.2)]
    t["feedback"] = [("line", [(3, 16), (21, 16)], 2.2), ("line", [(17, 16), (17, 7), (7, 7), (7, 13)], 2),
                     ("line", [(4.5, 10.5), (7, 13), (9.5, 10.5)], 2)]
    t["bullet1"] = [("disc", 12, 12, 4)]
    t["bullet2"] = [("ring", 12, 12, 3.5, 1.8)]
    t["bullet3"] = [rect(8.5, 8.5, 15.5, 15.5)]
    t["checkboxoff"] = [frame(4, 4, 20, 20)]
    t["checkboxon"] = [frame(4, 4, 20, 20), ("line", [(7.5, 12), (10.5, 15.5), (16.5, 8.5)], 2.4)]
    t["checkboxgrayed"] = [frame(4, 4, 20, 20), rect(8, 8, 16, 16)]
    # A globe of three strokes (rim, equator, one lens of meridians) that
    # stay apart at 13 pixels.
    t["www"] = [("ring", 12, 12, 8.2, 2.2), ("line", [(4, 12), (20, 12)], 2),
                ("arc", 21, 12, 10.5, 140, 220, 2), ("arc", 3, 12, 10.5, -40, 40, 2)]
    t["mail"] = [frame(3.5, 6, 20.5, 18), ("line", [(3.5, 6), (12, 13), (20.5, 6)], 1.8)]
    t["message"] = [("line", [(4, 4), (20, 4), (20, 15), (11, 15), (6, 20), (7, 15), (4, 15), (4, 4)], 2)]
    t["phone"] = [("line", [(8, 3), (16, 3), (16, 21), (8, 21), (8, 3)], 2), ("disc", 12, 17.5, 1.3)]
    t["video"] = [frame(3.5, 6, 20.5, 18), ("poly", [(10, 9), (15.5, 12), (10, 15)])]
    t["audio"] = [("disc", 8, 18, 3.2), ("line", [(10.8, 18), (10.8, 4), (18, 6.5), (18, 9)], 2)]
    t["midi"] = [("ring", 12, 12, 8, 2)] + [("disc", 12 + 5 * math.cos(math.radians(a)), 12 + 5 * math.sin(math.radians(a)), 1.2)
                                             for a in (180, 225, 270, 315, 360)]
    # Networks and services get neutral marks of their own, not their owners' signs.
    t["facebook"] = [("ring", 12, 12, 7.5, 2), ("disc", 12, 12, 2.5)]
    t["twitter"] = [("ring", 12, 12, 7.5, 2), ("line", [(8, 12), (16, 12)], 2)]
    t["youtube"] = [("ring", 12, 12, 7.5, 2), ("poly", [(10, 8.5), (15.5, 12), (10, 15.5)])]
    thumb = [("poly", [(4, 11), (7.5, 11), (7.5, 20), (4, 20)]),
             ("poly", [(9, 11), (12, 4), (14, 4.5), (13.5, 10), (19.5, 10), (20, 12), (18, 20), (9, 20)])]
    t["thumbup"] = thumb
    t["thumbdown"] = turn(mirror(thumb), 2)
    t["starfull"] = STAR
    t["starempty"] = STAR + [cut(op) for op in scaled(STAR, 0.55, (12, 12.5))]
    t["heartfull"] = HEART
    t["heartempty"] = HEART + [cut(op) for op in scaled(HEART, 0.6, (12, 12.5))]
    t["presets"] = [("line", [(3.5, y), (10, y)], 2.4) for y in (5.5, 12, 18.5)] + \
                   [("poly", [(p[0] * 0.7 + 8.8, p[1] * 0.7 + 3.5) for p in STAR[0][1]])]
    t["randomize"] = [("line", [(5, 4), (19, 4), (20, 5), (20, 19), (19, 20), (5, 20), (4, 19), (4, 5), (5, 4)], 2)] + \
                     [("disc", x, y, 1.7) for x, y in ((8.5, 8.5), (15.5, 8.5), (12, 12), (8.5, 15.5), (15.5, 15.5))]
    t["process"] = [("line", [(2.5, 12), (7, 12)], 2.4), ("line", [(17, 12), (21.5, 12)], 2.4),
                    frame(7, 6.5, 17, 17.5, 2.4), ("disc", 12, 12, 2.2)]
    t["settings"] = gear()
    t["menu"] = [("line", [(4, y), (20, y)], 2.4) for y in (6, 12, 18)]
    t["reset"] = rotate_arrow(False) + [("disc", 12, 12.5, 2)]
    t["meters"] = [rect(4, 10, 8, 20), rect(10, 5, 14, 20), rect(16, 13, 20, 20)]
    t["metervu"] = [("arc", 12, 18, 10, 200, 340, 2), ("line", [(12, 18), (16.5, 10)], 2), ("disc", 12, 18, 2)]
    t["analyse"] = [rect(x - 1.6, top, x + 1.6, 20.5) for x, top in ((5, 11), (10, 4.5), (15, 8), (20, 14))]
    t["normalize"] = [("line", [(3, 12), (21, 12)], 2), ("line", [(12, 3), (12, 9)], 2), ("line", [(9, 6.5), (12, 9.5), (15, 6.5)], 2),
                      ("line", [(12, 21), (12, 15)], 2), ("line", [(9, 17.5), (12, 14.5), (15, 17.5)], 2)]
    t["search"] = MAGNIFIER
    head = [("poly", [(12, 2.5), (15, 6), (9, 6)])]
    t["dragndrop"] = [("line", [(12, 4), (12, 20)], 2), ("line", [(4, 12), (20, 12)], 2)] + \
                     sum((turn(head, q) for q in range(4)), [])
    t["keyboard"] = [frame(3, 7, 21, 17)] + [("line", [(x, 7), (x, 13)], 1.6) for x in (7.5, 12, 16.5)]
    t["tap"] = [("ring", 12, 12, 8, 1.6), ("disc", 12, 12, 4)]
    t["eq"] = [("line", [(x, 4), (x, 20)], 1.6) for x in (6, 12, 18)] + \
              [rect(x - 2.5, y - 1.5, x + 2.5, y + 1.5) for x, y in ((6, 14), (12, 8), (18, 12))]
    t["graph"] = [("line", [(4, 3), (4, 20), (21, 20)], 1.8), ("line", [(6, 16), (10, 10), (14, 13), (20, 5)], 2)]
    t["clock"] = [("ring", 12, 12, 8, 2), ("line", [(12, 7), (12, 12), (15.5, 14)], 2)]
    t["layout"] = [frame(4, 4, 20, 20), ("line", [(4, 9), (20, 9)], 2), ("line", [(10, 9), (10, 20)], 2)]
    t["morphing"] = [("ring", 8, 12, 4.5, 2), rect(13, 7.5, 21, 16.5)]
    t["network"] = [("line", [(12, 6), (6, 18), (18, 18), (12, 6)], 1.6)] + \
                   [("disc", x, y, 2.8) for x, y in ((12, 6), (6, 18), (18, 18))]
    link_ring = [("line", [(9, 8), (5, 12), (5, 15), (8, 18), (11, 18), (13, 16)], 2.2)]
    t["link"] = link_ring + turn(link_ring, 2) + [("line", [(10, 14), (14, 10)], 2.2)]
    t["bypass"] = [("line", [(3, 16), (21, 16)], 2), ("line", [(6, 16), (9, 7), (15, 7), (18, 16)], 2)]
    t["user"] = [("disc", 12, 8, 4), ("poly", [(4.5, 21), (5.5, 16), (9, 13.5), (15, 13.5), (18.5, 16), (19.5, 21)])]
    t["signal"] = [("line", [(3 + i * 0.5, 12 - 6.5 * math.sin(i * 0.5 / 18 * 2 * math.pi)) for i in range(37)], 2)]
    t["pin"] = [("disc", 12, 8.5, 5), cut(("disc", 12, 8.5, 2)), ("poly", [(8, 11.5), (16, 11.5), (12, 21)])]
    t["bell"] = [("poly", [(12, 3.5), (16, 6), (17, 15), (19.5, 17.5), (4.5, 17.5), (7, 15), (8, 6)]), ("disc", 12, 19.5, 2)]
    t["stepsequencer"] = [rect(x, y, x + 4, y + 4) for x, y in ((3, 14), (8, 9), (13, 14), (18, 5))] + \
                         [("line", [(3, 20.5), (22, 20.5)], 1.4)]
    missing = [name for name in ICON_NAMES if name not in t]
    unknown = [name for name in t if name not in ICON_NAMES]
    assert not unknown, unknown
    for name in missing:
        t[name] = NEUTRAL
    return t


def icon_sheet(cell):
    table = icon_table()
    rows = (len(ICON_NAMES) + SHEET_COLUMNS - 1) // SHEET_COLUMNS
    alpha = Image.new("L", (SHEET_COLUMNS * cell, rows * cell), 0)
    for index, name in enumerate(ICON_NAMES):
        mask = render_mask(table[name], cell, GRID)
        alpha.paste(mask, ((index % SHEET_COLUMNS) * cell, (index // SHEET_COLUMNS) * cell))
    return coverage_image(alpha)


def coverage_image(alpha):
    """White with the coverage as alpha: the form the builder reads masks in."""
    image = Image.new("RGBA", alpha.size, (255, 255, 255, 0))
    image.putalpha(alpha)
    return image


# ---------------------------------------------------------------------------
# Cursors (64-pixel grid): a black shape with a white outline, so the cursor
# shows on any background.

def two_headed(length, head=5.5, w=2.2):
    """A horizontal arrow with two heads, centred on (0, 0)."""
    half = length / 2
    return [("line", [(-half + 2, 0), (half - 2, 0)], w),
            ("poly", [(-half, 0), (-half + head, -head), (-half + head, head)]),
            ("poly", [(half, 0), (half - head, -head), (half - head, head)])]


def cursor_shapes():
    arrow = [("poly", [(1, 1), (1, 22), (6, 17.5), (9.5, 25.5), (13, 24), (9.5, 16), (16, 16)])]
    cursors = []
    cursors.append(arrow)
    cursors.append([("poly", [(7, 9), (21, 9), (21, 12), (16, 21), (16, 23), (21, 32), (21, 35), (7, 35),
                              (7, 32), (12, 23), (12, 21), (7, 12)]),
                    cut(("poly", [(9.5, 11.5), (18.5, 11.5), (14, 20)])),
                    cut(("poly", [(14, 26), (18.5, 32.5), (9.5, 32.5)])),
                    ("poly", [(14, 28), (17, 32), (11, 32)])])
    cursors.append([("line", [(25, 11), (25, 19)], 2), ("line", [(25, 25), (25, 33)], 2),
                    ("line", [(14, 22), (22, 22)], 2), ("line", [(28, 22), (36, 22)], 2), ("disc", 25, 22, 1)])
    cursors.append([("line", [(13, 9), (13, 29)], 2), ("line", [(9, 8), (11, 9), (15, 9), (17, 8)], 2),
                    ("line", [(9, 30), (11, 29), (15, 29), (17, 30)], 2)])
    cursors.append([("poly", [(17, 2), (19, 1), (21, 2), (21, 12), (25, 12), (29, 14), (30, 17), (30, 24),
                              (27, 29), (17, 29), (12, 22), (10, 17), (12, 16), (17, 19)])])
    cursors.append([("ring", 25, 18, 9, 3.5), ("line", [(19, 24), (31, 12)], 3.5)])
    pencil = [("poly", [(8, 0), (12, 8), (27, 23), (23, 27), (8, 12)])]
    cursors.append(pencil + [cut(("line", [(11.5, 10.5), (24.5, 23.5)], 0.8))])
    cursors.append([("poly", [(14, 5), (22, 5), (32, 15), (24, 23), (14, 23), (8, 17), (8, 11)]),
                    cut(("poly", [(15, 20.5), (21.5, 20.5), (12, 11), (10.5, 12.5), (10.5, 16)]))])
    selection = [("poly", [(10, 0), (10, 19), (14.5, 15), (17.5, 22), (20.5, 20.5), (17.5, 14), (23, 14)])]
    dots = [("line", [(x, 26), (x + 2, 26)], 1.5) for x in (16, 21, 26, 31)] + \
           [("line", [(x, 38), (x + 2, 38)], 1.5) for x in (16, 21, 26, 31)] + \
           [("line", [(33, y), (33, y + 2)], 1.5) for y in (27.5, 32.5)]
    cursors.append(selection + dots)
    move = two_headed(24) + turn(two_headed(24), 1, 0)
    cursors.append(shift(move, 35, 33))
    cursors.append(shift(diagonal_two_headed(), 30, 18))
    cursors.append(shift(turn(two_headed(24), 1, 0), 30, 23))
    cursors.append(shift(two_headed(24), 36, 16))
    hollow = [("poly", [(10, 0), (10, 21), (15, 16.5), (18.5, 24.5), (22, 23), (18.5, 15), (25, 15)])]
    cursors.append(hollow + [cut(("poly", [(11.6, 4), (11.6, 17.3), (15.5, 13.8), (19.3, 21.9), (20, 21.5),
                                           (16.3, 13.4), (21, 13.4)]))])
    # The pin (14 and 15): a push pin leaning to the lower right, its needle's
    # point on the hot spot in the upper left corner.
    pin = [("line", [(0, 0.5), (0, 10)], 1.6), rect(-6, 9, 6, 11.5),
           ("poly", [(-3, 11.5), (3, 11.5), (3.6, 18), (-3.6, 18)]), rect(-5.5, 18, 5.5, 21)]
    cursors.append(shift(turn_about(pin, -45, (0, 0)), 1.5, 1.5))
    return cursors


def diagonal_two_headed():
    base = two_headed(24)
    c, s = math.cos(math.radians(45)), math.sin(math.radians(45))
    result = []
    for op in base:
        pts = [(x * c - y * s, x * s + y * c) for x, y in op[1]]
        result.append((op[0], pts) + tuple(op[2:]))
    return result


def outlined(ops, size, grid, outline_px=1.25):
    """RGBA: black shape, white outline, transparent elsewhere."""
    S = size * OVERSAMPLE
    shape = Image.new("L", (S, S), 0)
    draw_ops(shape, ops, S / grid)
    radius = int(round(outline_px * OVERSAMPLE))
    grown = shape.filter(ImageFilter.MaxFilter(2 * radius + 1))
    image = Image.new("RGBA", (S, S), (255, 255, 255, 0))
    image.putalpha(grown)
    black = Image.new("RGBA", (S, S), (0, 0, 0, 255))
    image.paste(black, (0, 0), shape)
    return reduce_rgba(image)


def reduce_rgba(image):
    """4 x 4 averaging with premultiplied alpha, so edges take no stray colour."""
    return image.convert("RGBa").reduce(OVERSAMPLE).convert("RGBA")


# ---------------------------------------------------------------------------
# Message bitmaps (64-pixel grid): a coloured disc or sign with a white mark.

def message_bitmap(background, colour, mark):
    S = 64 * OVERSAMPLE
    k = S / 64.0
    base = Image.new("L", (S, S), 0)
    draw_ops(base, background, k)
    sign = Image.new("L", (S, S), 0)
    draw_ops(sign, mark, k)
    image = Image.new("RGBA", (S, S), colour + (0,))
    image.putalpha(base)
    # A soft lighter band across the top gives the sign some depth.
    light = Image.new("L", (S, S), 0)
    draw_ops(light, [("disc", 32, -6, 34)], k)
    light = Image.composite(light, Image.new("L", (S, S), 0), base).point(lambda v: v * 45 // 255)
    image.paste(Image.new("RGBA", (S, S), (255, 255, 255, 255)), (0, 0), light)
    image.putalpha(base)
    image.paste(Image.new("RGBA", (S, S), (255, 255, 255, 255)), (0, 0), sign)
    return reduce_rgba(image)


def message_bitmaps():
    disc = [("disc", 32, 32, 29)]
    triangle = [("line", [(32, 6), (59, 55), (5, 55), (32, 6)], 6), ("poly", [(32, 6), (59, 55), (5, 55)])]
    return {
        "bitmapyes": message_bitmap(disc, (40, 150, 60), [("line", [(18, 33), (28, 43), (46, 22)], 7)]),
        "bitmapno": message_bitmap(disc, (200, 45, 45), [("line", [(20, 20), (44, 44)], 7),
                                                         ("line", [(44, 20), (20, 44)], 7)]),
        "bitmapnotice": message_bitmap(disc, (40, 100, 190), [("disc", 32, 18, 4.5),
                                                              ("line", [(32, 29), (32, 47)], 8)]),
        "bitmapquestion": message_bitmap(disc, (60, 110, 170), [("arc", 32, 24, 9, 170, 400, 6.5),
                                                                ("line", [(39, 30), (32, 35), (32, 38)], 6.5),
                                                                ("disc", 32, 48, 4)]),
        "bitmapexclamation": message_bitmap(triangle, (225, 170, 20), [("line", [(32, 22), (32, 40)], 7),
                                                                       ("disc", 32, 48.5, 4)]),
    }


# ---------------------------------------------------------------------------
# Check-box masks of the "controlcheckbox" section (16 x 16).

CHECKBOX_GRID = 16.0


def checkbox_masks():
    box = [("line", [(2, 2), (14, 2), (14, 14), (2, 14), (2, 2)], 1.6)]
    return {
        "checkboxoff": coverage_image(render_mask(box, 16, CHECKBOX_GRID)),
        "checkboxon": coverage_image(render_mask(box + [("line", [(4.8, 8.2), (7, 10.8), (11.3, 5.4)], 1.9)],
                                                 16, CHECKBOX_GRID)),
        "checkboxgrayed": coverage_image(render_mask(box + [rect(5, 5, 11, 11)], 16, CHECKBOX_GRID)),
    }


# ---------------------------------------------------------------------------
# Element images of the style's sections: grey and teal art on the dark
# scheme, drawn at four times their size with soft shading and reduced.
# Buttons, grooves and locators are nine-piece images (the corners stay, the
# middle stretches); knob and rotator bodies are turned by the painter.

TEAL = (0, 161, 158)
TEAL_DARK = (0, 110, 108)


def element_image(width, height, paint):
    """RGBA of width x height pixels; paint(draw, k) draws at k pixels a unit
    (the draw's image is draw.canvas)."""
    k = OVERSAMPLE
    big = Image.new("RGBA", (width * k, height * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.canvas = big
    paint(d, k)
    return reduce_rgba(big)


def box(d, k, x0, y0, x1, y1, radius, fill, outline=None, width=1.0):
    """A rounded box in pixel units (edges on pixel borders)."""
    d.rounded_rectangle([x0 * k, y0 * k, x1 * k - 1, y1 * k - 1], radius=radius * k, fill=fill,
                        outline=outline, width=int(round(width * k)) if outline else 0)


def shaded_box(width, height, radius, top, bottom, outline, highlight=None):
    """A box whose fill runs from top to bottom colour, with an outline and an
    optional light line under its upper edge."""
    def paint(d, k):
        H = height * k
        for y in range(H):
            t = y / max(H - 1, 1)
            colour = tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)) + (255,)
            d.line([(0, y), (width * k - 1, y)], fill=colour)
        mask = Image.new("L", (width * k, H), 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, width * k - 1, H - 1], radius=radius * k, fill=255)
        d.canvas.putalpha(mask)
        box(d, k, 0, 0, width, height, radius, None, outline + (255,), 1)
        if highlight is not None:
            d.line([(radius * k, 1.5 * k), ((width - radius) * k, 1.5 * k)], fill=highlight + (255,), width=k)
    return element_image(width, height, paint)


def button_images():
    return {
        "button": shaded_box(24, 24, 4, (74, 80, 86), (52, 57, 62), (24, 26, 28), (98, 105, 112)),
        "buttonhot": shaded_box(24, 24, 4, (88, 95, 102), (62, 68, 74), (24, 26, 28), (118, 126, 134)),
        "buttonpressed": shaded_box(24, 24, 4, (36, 40, 44), (50, 55, 60), (0, 120, 118)),
    }


def check_mark_images(round_mark):
    """The marks of check boxes (square) or radio buttons (round), 16 x 16."""
    def base(d, k, outline):
        if round_mark:
            d.ellipse([1.5 * k, 1.5 * k, 14.5 * k, 14.5 * k], fill=(20, 22, 24, 255), outline=outline + (255,),
                      width=int(1.2 * k))
        else:
            box(d, k, 1.5, 1.5, 14.5, 14.5, 2.5, (20, 22, 24, 255), outline + (255,), 1.2)

    def on(d, k):
        base(d, k, TEAL)
        if round_mark:
            d.ellipse([4.8 * k, 4.8 * k, 11.2 * k, 11.2 * k], fill=TEAL + (255,))
        else:
            points = [(4.6 * k, 8.2 * k), (7 * k, 10.8 * k), (11.6 * k, 5.2 * k)]
            d.line(points, fill=TEAL + (255,), width=int(2 * k), joint="curve")
            for x, y in (points[0], points[-1]):
                d.ellipse([x - k, y - k, x + k, y + k], fill=TEAL + (255,))

    def off(d, k):
        base(d, k, (110, 118, 126))

    def grayed(d, k):
        base(d, k, (110, 118, 126))
        if round_mark:
            d.ellipse([5.5 * k, 5.5 * k, 10.5 * k, 10.5 * k], fill=(140, 148, 156, 255))
        else:
            box(d, k, 5, 5, 11, 11, 1, (140, 148, 156, 255))

    prefix = "radio" if round_mark else "check"
    return {prefix + "on": element_image(16, 16, on), prefix + "off": element_image(16, 16, off),
            prefix + "grayed": element_image(16, 16, grayed)}


def groove(width, height, fill, outline):
    return element_image(width, height, lambda d, k: box(d, k, 0, 0, width, height, min(width, height) / 2,
                                                         fill + (255,), outline + (255,), 1))


def tracker_images():
    def handle(d, k):
        box(d, k, 0.5, 0.5, 11.5, 15.5, 3, (200, 206, 212, 255), (24, 26, 28, 255), 1)
        d.line([(6 * k, 4 * k), (6 * k, 12 * k)], fill=TEAL_DARK + (255,), width=int(1.5 * k))
    return {
        "trackerbar": groove(24, 6, (20, 22, 24), (58, 63, 68)),
        "trackerselector": groove(24, 6, TEAL, TEAL_DARK),
        "trackerbutton": element_image(12, 16, handle),
        "progressbar": groove(24, 12, (20, 22, 24), (58, 63, 68)),
        "progressfill": groove(24, 12, TEAL, TEAL_DARK),
    }


# The travel of knobs and rotators: 270 degrees clockwise from the lower
# left (135 degrees, clockwise from three o'clock) to the lower right. The
# painter turns the body by the value and shows the value's share of the arc.
TRAVEL_START = 135
TRAVEL = 270


def knob_images():
    def body(size, marker_dot):
        def paint(d, k):
            c = size * k / 2
            r = (size / 2 - 3) * k
            for i in range(int(r), 0, -1):
                t = i / r
                shade = tuple(int(round(a + (b - a) * (1 - t))) for a, b in zip((44, 48, 52), (92, 99, 106)))
                d.ellipse([c - i - 0.12 * r * (1 - t), c - i - 0.25 * r * (1 - t), c + i - 0.12 * r * (1 - t),
                           c + i - 0.25 * r * (1 - t)], fill=shade + (255,))
            d.ellipse([c - r, c - r, c + r, c + r], outline=(20, 22, 24, 255), width=k)
            # The marker points to the start of the travel (the value 0).
            ux, uy = math.cos(math.radians(TRAVEL_START)), math.sin(math.radians(TRAVEL_START))
            if marker_dot:
                m = r - 4 * k
                d.ellipse([c + ux * m - 1.6 * k, c + uy * m - 1.6 * k, c + ux * m + 1.6 * k, c + uy * m + 1.6 * k],
                          fill=(230, 234, 238, 255))
            else:
                d.line([(c + ux * (r - 2.5 * k), c + uy * (r - 2.5 * k)), (c + ux * r * 0.45, c + uy * r * 0.45)],
                       fill=(230, 234, 238, 255), width=int(2.2 * k))
        return paint

    def arc(size, colour, width):
        def paint(d, k):
            inset = (width / 2 + 0.3) * k
            d.arc([inset, inset, size * k - inset, size * k - inset], TRAVEL_START, TRAVEL_START + TRAVEL,
                  fill=colour + (255,), width=int(width * k))
        return paint

    return {
        "knob": element_image(48, 48, body(48, False)),
        "knobtrack": element_image(48, 48, arc(48, (46, 50, 55), 3)),
        "knobarc": element_image(48, 48, arc(48, TEAL, 3)),
        "rotator": element_image(32, 32, body(32, True)),
        "rotatorarc": element_image(32, 32, arc(32, TEAL, 2.5)),
    }


def splitter_images():
    """One dot of the grip; the painter repeats it along the splitter."""
    def grip(width, height):
        def paint(d, k):
            x, y = width / 2, height / 2
            d.ellipse([(x - 1.1) * k, (y - 1.1) * k, (x + 1.1) * k, (y + 1.1) * k], fill=(120, 128, 136, 255))
        return element_image(width, height, paint)
    return {"splitterv": grip(6, 8), "splitterh": grip(8, 6)}


def scroll_bar_images():
    images = {}
    for dark, suffix in ((False, ""), (True, "dark")):
        track = (14, 15, 17) if dark else (32, 35, 38)
        thumb = (70, 76, 82) if dark else (104, 112, 120)
        edge = (0, 0, 0) if dark else (22, 24, 26)

        def trough(width, height):
            return element_image(width, height, lambda d, k: d.rectangle([0, 0, width * k - 1, height * k - 1],
                                                                         fill=track + (255,)))

        def locator(width, height):
            return element_image(width, height, lambda d, k: box(d, k, 2, 2, width - 2, height - 2, 3,
                                                                 thumb + (255,), edge + (255,), 1))
        images["hscrollbar" + suffix] = trough(24, 12)
        images["hscrolllocator" + suffix] = locator(24, 12)
        images["vscrollbar" + suffix] = trough(12, 24)
        images["vscrolllocator" + suffix] = locator(12, 24)
    return images


def element_images():
    images = {}
    for part in (button_images(), check_mark_images(False), check_mark_images(True), tracker_images(), knob_images(),
                 splitter_images(), scroll_bar_images()):
        images.update(part)
    return images


# ---------------------------------------------------------------------------
# Masks compiled into the program next to the icons (pixel units): the
# keyboard button, the Enter and BackSpace keys of the on-screen keyboard,
# the four shape glyphs of the signal generator's buttons and the window
# icon. Written as mask<name>.png, listed in masks.txt.

def pixel_mask(ops, width, height):
    big = Image.new("L", (width * OVERSAMPLE, height * OVERSAMPLE), 0)
    draw_ops(big, ops, OVERSAMPLE)
    return coverage_image(big.reduce(OVERSAMPLE))


def wave(points, width=1.6):
    return [("line", points, width)]


def standard_masks():
    keys = [frame(1, 2, 19, 13, 1.4)] + [rect(x, 4.5, x + 2, 6.5) for x in (3.5, 6.5, 9.5, 12.5, 15)] + \
           [rect(x, 7.5, x + 2, 9.5) for x in (5, 8, 11, 14)] + [rect(6, 10.3, 14, 11.5)]
    enter = [("line", [(16.5, 2.5), (16.5, 9), (5, 9)], 1.8), ("poly", [(2, 9), (7, 5), (7, 13)])]
    backspace = [("line", [(7, 2.5), (18.5, 2.5), (18.5, 11.5), (7, 11.5), (2, 7), (7, 2.5)], 1.4),
                 ("line", [(9.5, 5), (14.5, 9)], 1.4), ("line", [(14.5, 5), (9.5, 9)], 1.4)]
    sine = wave([(1 + i * 0.5, 6 - 4.5 * math.sin(i * 0.5 / 14 * 2 * math.pi)) for i in range(29)])
    rectangle = wave([(1, 10.5), (1, 1.5), (8, 1.5), (8, 10.5), (15, 10.5), (15, 1.5)])
    triangle = wave([(1, 6), (4.5, 1.5), (11.5, 10.5), (15, 6)])
    saw = wave([(1, 10.5), (8, 1.5), (8, 10.5), (15, 1.5)])
    # The window icon: a stylised knob with its value arc, readable from
    # 16 to 48 pixels.
    icon = [("arc", 24, 24, 19, 135, 405, 4.5), cut(("disc", 24, 24, 15)), ("disc", 24, 24, 12.5),
            cut(("line", [(24, 24), (33, 15)], 4)), cut(("disc", 24, 24, 4.5))]
    return {
        "keyboard": pixel_mask(keys, 20, 15),
        "enter": pixel_mask(enter, 20, 14),
        "backspace": pixel_mask(backspace, 20, 14),
        "sine": pixel_mask(sine, 16, 12),
        "rectangle": pixel_mask(rectangle, 16, 12),
        "triangle": pixel_mask(triangle, 16, 12),
        "saw": pixel_mask(saw, 16, 12),
        "windowicon": pixel_mask(icon, 48, 48),
    }


MASK_ORDER = ["keyboard", "enter", "backspace", "sine", "rectangle", "triangle", "saw", "windowicon"]


# ---------------------------------------------------------------------------

def png_bytes(image):
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def all_files():
    files = {}
    files["icons26.png"] = png_bytes(icon_sheet(26))
    files["icons13.png"] = png_bytes(icon_sheet(13))
    files["icons.txt"] = ("# The standard icons in index order; made by tools/make_style_art.py.\n" +
                          "".join(name + "\n" for name in ICON_NAMES)).encode()
    shapes = cursor_shapes()
    assert len(shapes) == 15
    for index, ops in enumerate(shapes):
        files["cursor%02d.png" % index] = png_bytes(outlined(ops, 64, 64.0))
    lines = ["# The standard cursors; made by tools/make_style_art.py.",
             "# index name hotspotx hotspoty image (name - for an unnamed cursor)"]
    for index, (name, x, y, image) in enumerate(CURSORS):
        lines.append("%d %s %d %d cursor%02d.png" % (index, name or "-", x, y, image))
    files["cursors.txt"] = ("\n".join(lines) + "\n").encode()
    for name, image in checkbox_masks().items():
        files[name + ".png"] = png_bytes(image)
    for name, image in message_bitmaps().items():
        files[name + ".png"] = png_bytes(image)
    for name, image in element_images().items():
        files[name + ".png"] = png_bytes(image)
    masks = standard_masks()
    assert sorted(masks) == sorted(MASK_ORDER)
    for name in MASK_ORDER:
        files["mask" + name + ".png"] = png_bytes(masks[name])
    files["masks.txt"] = ("# The masks compiled into the program, in index order: name and image;\n"
                          "# made by tools/make_style_art.py.\n" +
                          "".join("%s mask%s.png\n" % (name, name) for name in MASK_ORDER)).encode()
    return files


def main():
    return write_or_check_files(OUT, all_files(), sys.argv)


if __name__ == "__main__":
    sys.exit(main())
