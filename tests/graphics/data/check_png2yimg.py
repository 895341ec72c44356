#!/usr/bin/python3
"""Checks the png2yimg converter against readers nobody here wrote.

  check_png2yimg.py PNG2YIMG WORKFOLDER

Inputs are PNG fixtures of make_images.py and a film strip with invisible
pixels written here. For every input and YIMG type, png2yimg's output is
decoded by make_images.py's own YIMG decoder (Python's zlib for pixels and
alpha, djpeg for the JPEG part) and compared with:
  type 0      the input as PIL reads it, exactly;
  types 1, 2  djpeg's decoding of the JPEG part (our reader must agree: the
              file converted back with --to-png, read by PIL), and the alpha
              plane with the input's alpha exactly.
The --to-png conversion of type 0 must give back the input's pixels.
A translucent input is refused for type 1. Needs python3-pil and
libjpeg-turbo-progs.
"""

import os
import struct
import subprocess
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_images  # noqa: E402

INPUTS = ["png_rgba8.png", "png_rgb8.png", "png_palette4_trns.png", "png_gray8.png",
          "png_gray_alpha.png", "png_interlaced.png"]


def rgba_of_png(path):
    im = Image.open(path).convert("RGBA")
    return im.size, [make_images.argb(*p) for p in im.getdata()]


def parse_dump(text):
    lines = text.split("\n")
    kind, w, h = lines[0].split()
    assert kind == "rgba"
    return (int(w), int(h)), [int(v, 16) for line in lines[1:] if line for v in line.split()]


def strip_png(folder):
    """Three frames of 6 x 4 with fully invisible pixels, for type 2."""
    w, h = 6, 12
    px = make_images.pattern(w, h, 77)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            r, g, b, a = px[y * w + x]
            row += [r, g, b, 0 if (x + y) % 3 == 0 else a]
        rows.append(row)
    path = os.path.join(folder, "strip.png")
    with open(path, "wb") as f:
        f.write(make_images.make_png(w, h, 8, 6, rows))
    return path


def run(tool, *args):
    return subprocess.run([tool, *args], capture_output=True, text=True)


def main(tool, folder):
    os.makedirs(folder, exist_ok=True)
    failures = 0

    def fail(*what):
        nonlocal failures
        failures += 1
        print("FAIL:", *what)

    inputs = [os.path.join(make_images.OUT, name) for name in INPUTS] + [strip_png(folder)]
    for source in inputs:
        name = os.path.basename(source)
        size, pixels = rgba_of_png(source)
        opaque = all(p >> 24 == 255 for p in pixels)
        for kind, options in ((0, []), (1, ["--jpeg", "90"]), (2, ["--jpeg", "85", "--period", "4"])):
            yimg = os.path.join(folder, "%s.%d.yimg" % (name, kind))
            back = yimg + ".png"
            result = run(tool, *options, source, yimg)
            if kind == 1 and not opaque:
                if result.returncode != 1 or "transparent" not in result.stderr:
                    fail(name, "type 1 of a translucent image was not refused", result.returncode, result.stderr)
                continue
            if result.returncode != 0:
                fail(name, kind, "conversion failed", result.stderr)
                continue
            data = open(yimg, "rb").read()
            header = struct.unpack("<6i", data[4:28])
            if data[:4] != b"YIMG" or header[3] != kind or header[2] != (4 if kind == 2 else 0):
                fail(name, kind, "header", data[:4], header)
            decoded_size, decoded = parse_dump(make_images.expect_yimg(name, data))
            if decoded_size != size:
                fail(name, kind, "size", decoded_size, size)
                continue
            result = run(tool, "--to-png", yimg, back)
            if result.returncode != 0:
                fail(name, kind, "--to-png failed", result.stderr)
                continue
            _, ours = rgba_of_png(back)
            if kind == 0:
                if decoded != pixels:
                    fail(name, "type 0 pixels differ from the input")
            elif [p >> 24 for p in decoded] != [p >> 24 for p in pixels]:
                fail(name, kind, "alpha plane differs from the input")
            if ours != decoded:
                fail(name, kind, "our reading differs from the independent decoding")
    for bad in (["--jpeg", "0"], ["--period", "4"], ["--to-png", "--jpeg", "80"], ["--jpeg"], ["--bogus"]):
        result = run(tool, *bad, inputs[0], os.path.join(folder, "never.yimg"))
        if result.returncode != 2 or os.path.exists(os.path.join(folder, "never.yimg")):
            fail("arguments accepted:", bad)
    result = run(tool, os.path.join(make_images.OUT, "fail_png_truncated.png"), os.path.join(folder, "never.yimg"))
    if result.returncode != 1 or os.path.exists(os.path.join(folder, "never.yimg")):
        fail("a damaged input was converted", result.returncode)
    print("failures:", failures)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: check_png2yimg.py PNG2YIMG WORKFOLDER")
    sys.exit(main(sys.argv[1], sys.argv[2]))
