#!/usr/bin/python3
"""The editor's placements against the product's description and its art.

Every placement is target left top right bottom (inclusive, background
pixels). The expected rectangle starts at the description's "pos"; its size
is "size" when given, else the image's width as PIL reads the PNG and the
height of one frame: "height" when given, the image height over "count", the
whole image with "autofillery", else square frames."""
import sys
import xml.etree.ElementTree as ET

from PIL import Image


def expected(control, art):
    x, y = (int(v) for v in control.get("pos", "0,0").replace(";", ",").split(","))
    if control.get("size"):
        w, h = (int(v) for v in control.get("size").replace(";", ",").split(","))
        return x, y, x + w - 1, y + h - 1
    width, height = Image.open(f"{art}/{control.get('image')}.png").size
    if control.get("height"):
        h = int(control.get("height"))
    elif control.get("autofillery") == "1":
        h = height
    elif control.get("count"):
        h = height // int(control.get("count"))
    else:
        h = width if height % width == 0 else height
    return x, y, x + width - 1, y + h - 1


def main():
    description, art, dump = sys.argv[1:4]
    controls = [c for c in ET.parse(description).getroot() if c.tag == "control"]
    placed = [line.split() for line in open(dump) if line.strip()]
    if len(placed) != len(controls):
        print(f"{len(placed)} placements for {len(controls)} controls")
        return
    bad = 0
    for control, row in zip(controls, placed):
        want = expected(control, art)
        got = tuple(int(v) for v in row[1:])
        if row[0] != control.get("target") or got != want:
            print(f"{control.get('target')}: expected {want}, placed {row[0]} {got}")
            bad += 1
    if bad == 0:
        print(f"{len(placed)} placements match")


main()
