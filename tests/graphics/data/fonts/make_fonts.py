#!/usr/bin/python3
"""Writes the tiny test fonts of the font tests (Debian's python3-fonttools).

Every glyph is a box from x = 0 to its advance and from the baseline to 700
units, 1000 units per em, ascender 750 and descender -250, so at 12 pixels
per em every advance and both line metrics are whole pixels:

  character            advance  at 12 px
  a-z, 0-9, U+00E4 ä    500      6
  A-Z                   750      9
  space, line feed      250      3  (no outline)
  U+0000               1000     12
  U+0100 Ā             1500     18
  .notdef               500      6  (never drawn: missing characters measure 0)

Tab and every other character are not in the fonts.

Files (the committed output; run this script to write them again):
  TarnwickTest-Regular.ttf     family "Tarnwick Test", style "Regular"
  TarnwickTest-BoldItalic.ttf  family "Tarnwick Test", style "Bold Italic",
                               bold and italic flags
  TarnwickTestCFF-Italic.otf   CFF outlines, family "Tarnwick Test CFF",
                               style "italic" (lower case), italic flag
  TarnwickNoFamily.ttf         no family name at all
  TarnwickTest-Light.ttf       family "Tarnwick Test", style "Light"
  TarnwickTest-BOLD.ttf        family "Tarnwick Test", style "BOLD", bold flag
  TarnwickZeroHeight.ttf       ascender, descender and line gap all 0, so
                               FreeType's line height is 0 at every size
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen

HERE = os.path.dirname(os.path.abspath(__file__))
BOX_TOP = 700

ADVANCES = {}
for c in "abcdefghijklmnopqrstuvwxyz0123456789\u00e4":
    ADVANCES[ord(c)] = 500
for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
    ADVANCES[ord(c)] = 750
ADVANCES[0x20] = 250
ADVANCES[0x0A] = 250
ADVANCES[0x00] = 1000
ADVANCES[0x100] = 1500
EMPTY = {0x20, 0x0A}


def glyph_name(code):
    return "uni%04X" % code


def draw_box(pen, width):
    pen.moveTo((0, 0))
    pen.lineTo((0, BOX_TOP))
    pen.lineTo((width, BOX_TOP))
    pen.lineTo((width, 0))
    pen.closePath()


def build(path, family, style, bold, italic, cff, ascent=750, descent=-250):
    codes = sorted(ADVANCES)
    order = [".notdef"] + [glyph_name(c) for c in codes]
    advance = {".notdef": 500}
    advance.update({glyph_name(c): ADVANCES[c] for c in codes})
    fb = FontBuilder(1000, isTTF=not cff)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({c: glyph_name(c) for c in codes})
    if cff:
        charstrings = {}
        for name in order:
            pen = T2CharStringPen(advance[name], None)
            if not (name.startswith("uni") and int(name[3:], 16) in EMPTY):
                draw_box(pen, advance[name])
            charstrings[name] = pen.getCharString()
        ps_name = (family or "NoFamily").replace(" ", "") + "-" + style.replace(" ", "")
        fb.setupCFF(ps_name, {"FullName": ps_name}, charstrings, {})
    else:
        glyphs = {}
        for name in order:
            pen = TTGlyphPen(None)
            if not (name.startswith("uni") and int(name[3:], 16) in EMPTY):
                draw_box(pen, advance[name])
            glyphs[name] = pen.glyph()
        fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (advance[name], 0) for name in order})
    fb.setupHorizontalHeader(ascent=ascent, descent=descent, lineGap=0)
    names = {"styleName": style, "psName": "Tarnwick-" + style.replace(" ", "")}
    if family is not None:
        names["familyName"] = family
    fb.setupNameTable(names, mac=False)
    fs_selection = (0x01 if italic else 0) | (0x20 if bold else 0)
    if not bold and not italic:
        fs_selection |= 0x40
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=descent, sTypoLineGap=0, usWinAscent=ascent,
                usWinDescent=-descent,
                fsSelection=fs_selection, usWeightClass=700 if bold else 400)
    fb.setupPost()
    fb.font["head"].macStyle = (0x01 if bold else 0) | (0x02 if italic else 0)
    # Fixed dates, so that writing the fonts again gives the same bytes.
    fb.font.recalcTimestamp = False
    fb.font["head"].created = fb.font["head"].modified = 0x7C259DC0
    fb.save(path)


FONTS = [
    ("TarnwickTest-Regular.ttf", "Tarnwick Test", "Regular", False, False, False),
    ("TarnwickTest-BoldItalic.ttf", "Tarnwick Test", "Bold Italic", True, True, False),
    ("TarnwickTestCFF-Italic.otf", "Tarnwick Test CFF", "italic", False, True, True),
    ("TarnwickNoFamily.ttf", None, "Regular", False, False, False),
    ("TarnwickTest-Light.ttf", "Tarnwick Test", "Light", False, False, False),
    ("TarnwickTest-BOLD.ttf", "Tarnwick Test", "BOLD", True, False, False),
    ("TarnwickZeroHeight.ttf", "Tarnwick Zero Height", "Regular", False, False, False, 0, 0),
]


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else HERE
    for file_name, family, style, bold, italic, cff, *metrics in FONTS:
        build(os.path.join(target, file_name), family, style, bold, italic, cff, *metrics)


if __name__ == "__main__":
    main()
