#!/usr/bin/env python3
"""Reads a built style file and the embedded container with tools nobody here
wrote: Python's struct and zlib, xmllint and PIL.

  check_style.py <style definition.xml> <built .ystyle> <built container>

Checks:
  - the style file is a 12-byte header (0, index size N, data size M, little
    endian) followed by exactly N + M bytes;
  - the index inflates with zlib to XML text that xmllint accepts, whose root
    is "ystyle" with the definition's root attributes and sections;
  - "resources" lists the definition's resources in order, each inside the
    data block, compressed="1" except fonts;
  - each resource inflates to its form: bitmaps to a 32-bit TGA image that
    PIL reads back as the PNG's pixels, masks to a "MASK" block holding the
    PNG's alpha channel, fonts to the file's bytes;
  - the container's data block is the style file, stored as it is.
Exits 1 with a message on the first difference.
"""

import io
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

from PIL import Image


def fail(message):
    print("check_style: " + message)
    sys.exit(1)


def split_library(data, what):
    if len(data) < 12:
        fail("%s is shorter than its header" % what)
    zero, n, m = struct.unpack_from("<III", data, 0)
    if zero != 0:
        fail("%s: the first header word is %d, not 0" % (what, zero))
    if 12 + n + m != len(data):
        fail("%s: header says %d + %d bytes, the file holds %d" % (what, n, m, len(data) - 12))
    return data[12:12 + n], data[12 + n:]


def same_tree(a, b):
    """Equal names, attributes, text and children; white space between
    elements does not count."""
    return (a.tag == b.tag and a.attrib == b.attrib and (a.text or "").strip() == (b.text or "").strip() and
            len(a) == len(b) and all(same_tree(x, y) for x, y in zip(a, b)))


def check_resource(entry, source, block, folder):
    name = entry.get("id")
    kind = source.get("kind")
    offset, size = int(entry.get("offset")), int(entry.get("size"))
    if offset < 0 or size < 0 or offset + size > len(block):
        fail("%s lies outside the data block" % name)
    stored = block[offset:offset + size]
    compressed = entry.get("compressed") == "1"
    if compressed != (kind != "font"):
        fail("%s: compressed=%r for kind %s" % (name, entry.get("compressed"), kind))
    content = zlib.decompress(stored) if compressed else stored
    path = os.path.join(folder, source.get("file"))
    if kind == "font":
        with open(path, "rb") as f:
            if f.read() != content:
                fail("%s: the font differs from %s" % (name, path))
        return
    png = Image.open(path).convert("RGBA")
    if kind == "bitmap":
        if content[2] != 2 or content[16] != 32:
            fail("%s: not an uncompressed 32-bit TGA image" % name)
        tga = Image.open(io.BytesIO(content))
        if tga.format != "TGA" or tga.mode != "RGBA" or tga.size != png.size:
            fail("%s: PIL reads %s %s %s" % (name, tga.format, tga.mode, tga.size))
        if tga.tobytes() != png.tobytes():
            fail("%s: the TGA pixels differ from %s" % (name, path))
    elif kind == "mask":
        if content[:4] != b"MASK":
            fail("%s: no MASK magic" % name)
        width, height = struct.unpack_from("<ii", content, 4)
        if (width, height) != png.size or len(content) != 20 + width * height:
            fail("%s: MASK of %dx%d and %d bytes" % (name, width, height, len(content)))
        if content[20:] != png.getchannel("A").tobytes():
            fail("%s: the coverage differs from the alpha of %s" % (name, path))
    else:
        fail("%s: unknown kind %s" % (name, kind))


def main():
    definition_path, style_path, container_path = sys.argv[1:4]
    with open(style_path, "rb") as f:
        style = f.read()
    index, block = split_library(style, style_path)
    text = zlib.decompress(index)
    lint = subprocess.run(["xmllint", "--noout", "-"], input=text, capture_output=True)
    if lint.returncode != 0:
        fail("xmllint refuses the index: " + lint.stderr.decode(errors="replace"))
    root = ET.fromstring(text)
    definition = ET.parse(definition_path).getroot()
    if root.tag != "ystyle":
        fail("the index root is %s" % root.tag)
    if root.attrib != definition.attrib:
        fail("root attributes differ: %r" % root.attrib)
    for section in definition:
        if section.tag == "resources":
            continue
        built = root.find(section.tag)
        if built is None or not same_tree(built, section):
            fail("section %s differs" % section.tag)
    sources = definition.find("resources").findall("resource")
    entries = root.find("resources").findall("resource")
    if [e.get("id") for e in entries] != [s.get("id") for s in sources]:
        fail("resources differ: %r" % [e.get("id") for e in entries])
    for entry, source in zip(entries, sources):
        check_resource(entry, source, block, os.path.dirname(definition_path))

    with open(container_path, "rb") as f:
        _, container_block = split_library(f.read(), container_path)
    if container_block != style:
        fail("the container's data block is not the style file")
    print("check_style: %d resources checked" % len(entries))


if __name__ == "__main__":
    main()
