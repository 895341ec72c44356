#!/usr/bin/python3
"""Draws the nine built-in folder and file icons of the file selector as
32 x 32 RGBA PNG files into library/graphics/icons/images/ (their source form;
the build converts them to YIMG with png2yimg and embeds them).

  draw_icons.py [FOLDER]

Every icon is made of simple shapes (rectangles, rounded rectangles, circles,
triangles), each pixel sampled 4 x 4 times for smooth edges. The PNG files are
written with Python's zlib, nothing else.
"""

import os
import struct
import sys
import zlib

SIZE = 32
SUB = 4
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "library", "graphics", "icons", "images")

# Colours as (r, g, b).
FOLDER_BACK = (214, 160, 52)
FOLDER_FRONT = (242, 194, 84)
OUTLINE = (120, 84, 24)
PAPER = (250, 250, 246)
PAPER_EDGE = (136, 136, 128)
INK = (60, 96, 160)


# ---- shapes: functions of a point that say whether it is inside ----

def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


def outlined(shape_outer, shape_inner, edge, fill):
    """Two layers: the outer shape in the edge colour, the inner one filled."""
    return [(shape_outer, edge), (shape_inner, fill)]


# ---- the icons, as lists of (shape, colour) layers painted in order ----

def folder_layers():
    return (outlined(rounded(2, 5, 15, 11, 2), rounded(3, 6, 14, 10, 1.5), OUTLINE, FOLDER_BACK)
            + outlined(rounded(2, 8, 30, 27, 2), rounded(3, 9, 29, 26, 1.5), OUTLINE, FOLDER_FRONT))


def page_layers():
    corner = [(triangle((20, 3), (27, 10), (20, 10)), PAPER_EDGE)]
    body = lambda x, y: rect(6, 3, 27, 30)(x, y) and not triangle((20, 2), (28, 2), (28, 10))(x, y)
    inner = lambda x, y: rect(7, 4, 26, 29)(x, y) and not triangle((19, 3), (27, 3), (27, 11))(x, y)
    return [(body, PAPER_EDGE), (inner, PAPER)] + corner


def icons():
    emblem_back = [(rounded(10, 12, 26, 25, 2), PAPER)]
    return {
        "folder": folder_layers(),
        "documents": folder_layers() + emblem_back + [
            (rect(13, 15, 23, 16.5), INK), (rect(13, 18, 23, 19.5), INK), (rect(13, 21, 20, 22.5), INK)],
        "downloads": folder_layers() + emblem_back + [
            (rect(16.5, 13.5, 19.5, 19), (40, 140, 60)), (triangle((12.5, 18.5), (23.5, 18.5), (18, 24)), (40, 140, 60))],
        "desktop": folder_layers() + emblem_back + [
            (rect(12, 14, 24, 21), (70, 110, 170)), (rect(17, 21, 19, 23), PAPER_EDGE), (rect(14, 23, 22, 24), PAPER_EDGE)],
        "profile": [
            (circle(16, 10, 6.5), (40, 70, 130)), (circle(16, 10, 5.5), (110, 150, 210)),
            (rounded(5, 18, 27, 33, 8), (40, 70, 130)), (rounded(6, 19, 26, 33, 7), (110, 150, 210))],
        "file": page_layers(),
        "text": page_layers() + [(rect(10, 12 + 4 * k, 23 - (4 if k == 3 else 0), 13.5 + 4 * k), INK) for k in range(4)],
        "audio": page_layers() + [
            (circle(13, 23, 3), (150, 50, 110)), (rect(15, 11, 16.5, 23), (150, 50, 110)),
            (triangle((15, 11), (22, 14), (15, 16)), (150, 50, 110))],
        "image": page_layers() + [
            (rect(9, 12, 24, 26), (120, 180, 230)), (circle(19.5, 16, 2.2), (250, 210, 60)),
            (triangle((9, 26), (15, 17), (21, 26)), (60, 140, 70)), (triangle((15, 26), (20, 20), (24, 26)), (40, 110, 55))],
    }


def render(layers):
    """RGBA rows: each layer covers the share of sub-samples inside its shape
    and is painted over what lies below it."""
    pixels = []
    for py in range(SIZE):
        for px in range(SIZE):
            r = g = b = a = 0.0
            for shape, colour in layers:
                hits = sum(1 for sy in range(SUB) for sx in range(SUB)
                           if shape(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB))
                cover = hits / (SUB * SUB)
                if cover == 0:
                    continue
                # Straight-alpha "over".
                out_a = cover + a * (1 - cover)
                r = (colour[0] * cover + r * a * (1 - cover)) / out_a
                g = (colour[1] * cover + g * a * (1 - cover)) / out_a
                b = (colour[2] * cover + b * a * (1 - cover)) / out_a
                a = out_a
            pixels.append((round(r), round(g), round(b), round(a * 255)))
    return pixels


def png(pixels):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(v for p in pixels[y * SIZE:(y + 1) * SIZE] for v in p) for y in range(SIZE))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else OUT
    os.makedirs(folder, exist_ok=True)
    for name, layers in icons().items():
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png(render(layers)))


if __name__ == "__main__":
    main()
