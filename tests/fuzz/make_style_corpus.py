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

    seeds = {
        "seed-builtin": built,
        "seed-plain-text-index": join(text.encode("utf-8"), block),
        "seed-font-resource": join(zlib.compress(with_font.encode("utf-8"), 9), block + font),
    }
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(CORPUS, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
