#!/usr/bin/python3
"""Checks the product's embedded images against readers nobody here wrote.

  check_product_art.py PNG2YIMG ART_FOLDER YIMG_FOLDER WORKFOLDER

For every <name>.yimg the build made from ART_FOLDER/<name>.png: the PNG as
PIL reads it is the reference. The YIMG is decoded here with Python's zlib
(pixels, alpha plane) and djpeg (the JPEG colour of types 1 and 2), and:
  type 0      its pixels equal the PNG's exactly;
  type 2      its alpha plane equals the PNG's exactly, and its colour
              differs from the PNG's only as much as JPEG at quality 90 may
              (over the visible pixels, the mean error weighted by alpha
              stays under 3 levels; a swapped or shifted channel gives tens);
  every type  png2yimg --to-png (the library's own reader) gives what this
              decoding gives, read back by PIL.
Needs python3-pil, python3-numpy and libjpeg-turbo-progs.
"""

import os
import struct
import subprocess
import sys
import zlib

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "graphics", "data"))
import make_images  # noqa: E402


def djpeg(data):
    """djpeg's decoding of JPEG bytes as an RGB array."""
    w, h, colours = make_images.djpeg_pixels(data)
    argb = np.array(colours, np.uint32).reshape(h, w)
    return np.dstack([(argb >> 16) & 255, (argb >> 8) & 255, argb & 255]).astype(np.uint8)


def decode(data):
    """(kind, RGBA array) of a YIMG block, without the library."""
    magic, w, h, period, kind, first, second = data[:4], *struct.unpack("<6i", data[4:28])
    assert magic == b"YIMG", "not a YIMG block"
    body = data[36:]
    if kind == 0:
        bgra = np.frombuffer(zlib.decompress(body), np.uint8).reshape(h, w, 4)
        return kind, bgra[..., [2, 1, 0, 3]]
    colour = djpeg(body[:first] if kind == 2 else body)
    assert colour.shape[:2] == (h, w), "JPEG part of another size"
    alpha = np.full((h, w), 255, np.uint8)
    if kind == 2:
        alpha = np.frombuffer(zlib.decompress(body[first:first + second]), np.uint8).copy()
        n = period * w
        if 0 < n < w * h:
            plane = alpha.astype(np.int32)
            reference = plane[:n]
            for start in range(n, w * h, n):
                end = min(start + n, w * h)
                plane[start:end] = (plane[start:end] + reference[:end - start] - 128) & 255
            alpha = plane.astype(np.uint8)
        alpha = alpha.reshape(h, w)
    return kind, np.dstack([colour, alpha])


def main(tool, art, yimgs, folder):
    os.makedirs(folder, exist_ok=True)
    failures = 0
    names = sorted(f[:-5] for f in os.listdir(yimgs) if f.endswith(".yimg"))
    # One block for every picture of the art folder, and none besides.
    drawn = sorted(f[:-4] for f in os.listdir(art) if f.endswith(".png"))
    if names != drawn:
        print("FAIL: expected the images", drawn, "found", names)
        failures += 1
    for name in names:
        png = np.asarray(Image.open(os.path.join(art, name + ".png")).convert("RGBA"))
        data = open(os.path.join(yimgs, name + ".yimg"), "rb").read()
        kind, decoded = decode(data)
        if decoded.shape != png.shape:
            print("FAIL:", name, "size", decoded.shape, png.shape)
            failures += 1
            continue
        if kind == 0 and not np.array_equal(decoded, png):
            print("FAIL:", name, "type 0 pixels differ from the PNG")
            failures += 1
        if kind == 2:
            if not np.array_equal(decoded[..., 3], png[..., 3]):
                print("FAIL:", name, "alpha plane differs from the PNG")
                failures += 1
            # Colour errors weighted by the pixel's alpha, as they show.
            visible = png[..., 3] > 0
            weight = png[..., 3:].astype(float) / 255.0
            error = (np.abs(decoded[..., :3].astype(float) - png[..., :3]) * weight)[visible].mean()
            if error >= 3.0:
                print("FAIL:", name, "JPEG colour error", error)
                failures += 1
        back = os.path.join(folder, name + ".png")
        result = subprocess.run([tool, "--to-png", os.path.join(yimgs, name + ".yimg"), back],
                                capture_output=True, text=True)
        if result.returncode != 0:
            print("FAIL:", name, "--to-png failed", result.stderr)
            failures += 1
            continue
        ours = np.asarray(Image.open(back).convert("RGBA"))
        if not np.array_equal(ours, decoded):
            print("FAIL:", name, "the library's reading differs from the independent decoding")
            failures += 1
        print(name, "type", kind, len(data), "bytes")
    print("failures:", failures)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit("usage: check_product_art.py PNG2YIMG ART_FOLDER YIMG_FOLDER WORKFOLDER")
    sys.exit(main(*sys.argv[1:]))
