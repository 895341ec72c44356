#!/usr/bin/env python3
"""Writes the seed corpus of the alpha-mask fuzzer and the masks the graphics
tests load: "MASK" blocks (magic, little-endian int32 width, height and two
ignored int32, then width x height coverage bytes), plain and compressed with
Python's zlib, plus broken blocks. Coverage byte i of a w x h mask is
(i * 37 + w * 3 + h) % 256. Run from anywhere; writes corpus/mask/seed-*.
Crash inputs kept as regression cases (crash-*) are left alone."""

import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "mask")


def coverage(width, height):
    return bytes((i * 37 + width * 3 + height) % 256 for i in range(width * height))


def mask(width, height, body=None, magic=b"MASK", extra=(0, 0)):
    data = coverage(width, height) if body is None else body
    return magic + struct.pack("<iiii", width, height, *extra) + data


def main():
    os.makedirs(HERE, exist_ok=True)
    shape = mask(32, 22)  # 724 bytes, the size of the program's embedded shapes
    assert len(shape) == 724
    seeds = {
        "seed-plain-32x22": shape,
        "seed-zlib-32x22": zlib.compress(shape, 9),
        "seed-plain-5x3-ignored-fields": mask(5, 3, extra=(-1, 12345)),
        "seed-zlib-1x1": zlib.compress(mask(1, 1), 9),
        "seed-plain-empty": mask(0, 0),
        "seed-zlib-zero-width": zlib.compress(mask(0, 7, body=b""), 9),
        "seed-wrong-magic": mask(2, 2, magic=b"MASQ"),
        "seed-short-header": shape[:13],
        "seed-short-coverage": shape[:500],
        "seed-zlib-short-coverage": zlib.compress(shape[:500], 9),
        "seed-zlib-truncated": zlib.compress(shape, 9)[:60],
        "seed-negative-width": mask(-4, 2, body=b"\0" * 8),
        "seed-negative-height": mask(4, -2147483648, body=b""),
        "seed-beyond-limit": mask(262145, 1, body=b"\1" * 64),
        "seed-beyond-pixel-limit": mask(8193, 8192, body=b"\1" * 64),
        "seed-product-wraps-32-bits": mask(65536, 65537, body=b"\1" * 64),
        "seed-empty": b"",
    }
    for file_name, data in seeds.items():
        with open(os.path.join(HERE, file_name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
