#!/usr/bin/env python3
"""Writes the seed corpus of the style-file fuzzer from a built style file
(the build's product/Tarnwick.ystyle):

  seed-builtin            the built-in style as built
  seed-plain-text-index   the same with its index as uncompressed XML text
                          (the reader takes every stored document form)
  seed-font-resource      the built-in style plus an uncompressed font
                          resource (the authored test font) that "large4"
                          names by "id" while its face has no name: the path
                          a style with its own fonts takes
  seed-element-sections   the built-in style plus element sections of the
                          control types: oversampled art, a tracker with
                          value button and pointer and an empty "vtracker",
                          scroll bars, knob variants, check boxes, lists,
                          trees and splitters

A style file is a 12-byte header (0, index size, data size, little-endian
unsigned 32-bit), the index and the data block; this script reads and writes
it with Python's struct and zlib alone.

Usage: tests/fuzz/make_style_corpus.py <built .ystyle>
Crash inputs kept as regression cases (crash-*) are left alone.
"""

import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus", "style")
FONT = os.path.join(HERE, "..", "graphics", "data", "fonts", "TarnwickTest-Regular.ttf")

# Element sections over the built-in style's own images.
SECTIONS = (
    '<window><image borderx="4" deflayoutborderx="6"><normal><image id="bitmapyes" Oversampling="2" hcorner="8"/>'
    '</normal></image><normalcaption captionheight="20"/></window>'
    '<panel><image borderx="3"/></panel><display><image borderx="5"/></display>'
    '<value borderx="1"/>'
    '<tracker bordersize="2" enablevaluebutton="1" enablepointer="1" resizepointery="0">'
    '<image><normal><image id="bitmapno"/></normal></image><valuebutton width="20"/>'
    '<pointer><normal><image id="bitmapnotice"/></normal></pointer></tracker><vtracker/>'
    '<hscrollbar arrowsize="10" scrollbarsize="14"><locator><normal><image id="bitmapquestion"/></normal>'
    '</locator></hscrollbar><vscrollbar><imagedark borderx="1"/></vscrollbar>'
    '<knob enablevaluebutton="1"/><knobindisplay enabled="1" hasarc="1"/><rotatorineditor enabled="0"/>'
    '<checkbox contentspace="3"><on><normal><image id="bitmapexclamation"/></normal></on></checkbox>'
    '<listcontrol><selector borderx="2"/></listcontrol><treecontrol invertlinecolor="1" parentcrossoffset="5"/>'
    '<splitter><vimage><normal><image id="bitmapyes"/></normal></vimage></splitter>'
)


def split(data):
    _, n, m = struct.unpack_from("<III", data, 0)
    return data[12:12 + n], data[12 + n:12 + n + m]


def join(index, block):
    return struct.pack("<III", 0, len(index), len(block)) + index + block


def main():
    with open(sys.argv[1], "rb") as f:
        built = f.read()
    index, block = split(built)
    text = zlib.decompress(index).decode("utf-8")

    with open(FONT, "rb") as f:
        font = f.read()
    entry = '<resource id="testface" offset="%d" size="%d"/>' % (len(block), len(font))
    with_font = text.replace("</resources>", entry + "</resources>", 1)
    with_font, named = re.subn(r'<large4 ([^>]*)>\s*<face name="Roboto"', r'<large4 id="testface" \1><face name=""',
                               with_font, count=1)
    assert named == 1

    with_sections = text.replace("</ystyle>", SECTIONS + "</ystyle>", 1)

    seeds = {
        "seed-builtin": built,
        "seed-plain-text-index": join(text.encode("utf-8"), block),
        "seed-font-resource": join(zlib.compress(with_font.encode("utf-8"), 9), block + font),
        "seed-element-sections": join(zlib.compress(with_sections.encode("utf-8"), 9), block),
    }
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(CORPUS, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
