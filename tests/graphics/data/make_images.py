#!/usr/bin/python3
"""Writes the image fixtures of the graphics tests and the pixels each one must
give, decoded independently of our readers.

  make_images.py write           writes every fixture into tests/graphics/data/images/
  make_images.py check [FOLDER]  decodes the checked-in fixtures again and compares
                                 them with their .expected files; with FOLDER, also
                                 reads the PNG files our writer left there (each with
                                 its .expected) with PIL and pngfix

PNG files are built by hand with zlib, TGA and YIMG files with struct, JPEG
files with cjpeg (libjpeg-turbo-progs) and PIL. Expected pixels come from PIL
(PNG, TGA), djpeg (JPEG, the colour plane of YIMG) and this script's own YIMG
decoder over Python's zlib. Needs Debian's python3-pil and libjpeg-turbo-progs.

An .expected file holds a bitmap as text:
  rgba W H             then H lines of W colours AARRGGBB (hex)
  palette W H          then one line of the 256 palette colours, then H lines
                       of W index bytes (hex)
Files that must fail are listed in the C++ test with their messages.
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")
WHITE = 0xFFFFFFFF


def argb(r, g, b, a=255):
    return (a << 24) | (r << 16) | (g << 8) | b


def pattern(width, height, seed, alpha=True):
    """(r, g, b, a) per pixel, row by row, every value different."""
    out = []
    state = seed
    for _ in range(width * height):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        r, g, b, a = state & 255, (state >> 8) & 255, (state >> 16) & 255, (state >> 23) & 255
        out.append((r, g, b, a if alpha else 255))
    return out


def dump_rgba(width, height, colours):
    lines = ["rgba %d %d" % (width, height)]
    for y in range(height):
        lines.append(" ".join("%08X" % c for c in colours[y * width:(y + 1) * width]))
    return "\n".join(lines) + "\n"


def dump_palette(width, height, palette, indices):
    assert len(palette) == 256
    lines = ["palette %d %d" % (width, height), " ".join("%08X" % c for c in palette)]
    for y in range(height):
        lines.append(" ".join("%02X" % i for i in indices[y * width:(y + 1) * width]))
    return "\n".join(lines) + "\n"


# ---- PNG, built by hand ----

def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


def pack_samples(samples, depth):
    """One scanline of samples at 1, 2, 4, 8 or 16 bits."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out = bytearray()
    per_byte = 8 // depth
    for i in range(0, len(samples), per_byte):
        byte = 0
        for k in range(per_byte):
            value = samples[i + k] if i + k < len(samples) else 0
            byte |= value << (8 - depth * (k + 1))
        out.append(byte)
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def make_png(width, height, depth, colour_type, rows, plte=None, trns=None, interlace=False):
    """rows: per image row, the list of samples (channels interleaved)."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    raw = bytearray()
    if not interlace:
        for row in rows:
            raw += b"\x00" + pack_samples(row, depth)
    else:
        for x0, y0, dx, dy in ADAM7:
            xs = list(range(x0, width, dx))
            if not xs:
                continue
            for y in range(y0, height, dy):
                samples = []
                for x in xs:
                    samples += rows[y][x * channels:(x + 1) * channels]
                raw += b"\x00" + pack_samples(samples, depth)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlace else 0))
    if plte is not None:
        data += chunk(b"PLTE", b"".join(bytes(rgb) for rgb in plte))
    if trns is not None:
        data += chunk(b"tRNS", bytes(trns))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    return data


def png_fixtures():
    files = {}
    w, h = 7, 5
    px = pattern(w, h, 11)
    files["png_rgba8.png"] = make_png(w, h, 8, 6, [sum((list(p) for p in px[y * w:(y + 1) * w]), []) for y in range(h)])
    px = pattern(w, h, 12)
    files["png_rgb8.png"] = make_png(w, h, 8, 2, [sum((list(p[:3]) for p in px[y * w:(y + 1) * w]), []) for y in range(h)])
    # 16-bit colour: the rounding values, then values where rounding and cutting differ.
    rgb16 = [[65535, 32896, 0, 32896, 65535, 128], [384, 65407, 1000, 40000, 257, 65280]]
    files["png_rgb16.png"] = make_png(2, 2, 16, 2, [rgb16[0], rgb16[1]])
    gray1 = [[(x + y) % 2 if x < 5 else 1 for x in range(9)] for y in range(3)]
    files["png_gray1.png"] = make_png(9, 3, 1, 0, gray1)
    gray8 = [[(x * 37 + y * 11) & 255 for x in range(6)] for y in range(4)]
    files["png_gray8.png"] = make_png(6, 4, 8, 0, gray8)
    gray16 = [[0, 65535, 32896, 127, 128, 65407], [300, 1000, 40000, 50000, 60000, 65280]]
    files["png_gray16.png"] = make_png(6, 2, 16, 0, gray16)
    files["png_gray_alpha.png"] = make_png(5, 3, 8, 4, [[v for x in range(5) for v in ((x * 40 + y) & 255, (x * 60 + y * 9) & 255)] for y in range(3)])
    plte = [((k * 16) & 255, (255 - k * 13) & 255, (k * 7 + 3) & 255) for k in range(16)]
    indices = [[(x * 3 + y * 5) % 16 for x in range(11)] for y in range(3)]
    files["png_palette4_trns.png"] = make_png(11, 3, 4, 3, indices, plte=plte, trns=[0, 128, 200])
    w, h = 11, 9
    px = pattern(w, h, 13)
    files["png_interlaced.png"] = make_png(w, h, 8, 6, [sum((list(p) for p in px[y * w:(y + 1) * w]), []) for y in range(h)], interlace=True)
    return files


def expect_png(name, data, path):
    im = Image.open(path)
    im.load()
    w, h = im.size
    if name == "png_rgb16.png":
        # PIL keeps only the high byte of 16-bit colour; the expected values
        # are the samples rounded to 8 bits, computed from the file's samples.
        raw = zlib.decompress(chunk_data(data, b"IDAT"))
        colours = []
        stride = 1 + w * 6
        for y in range(h):
            row = raw[y * stride + 1:(y + 1) * stride]
            s = struct.unpack(">%dH" % (w * 3), row)
            rounded = [(v * 255 + 32767) // 65535 for v in s]
            for x in range(w):
                assert im.getpixel((x, y)) == tuple(v >> 8 for v in s[x * 3:x * 3 + 3])
                colours.append(argb(*rounded[x * 3:x * 3 + 3]))
        return dump_rgba(w, h, colours)
    if im.mode in ("1", "L", "I", "I;16", "I;16B"):
        ramp = [argb(i, i, i) for i in range(256)]
        values = list(im.getdata())
        if im.mode == "1":
            values = [255 if v else 0 for v in values]
        elif im.mode != "L":
            values = [(v * 255 + 32767) // 65535 for v in values]
        return dump_palette(w, h, ramp, values)
    if im.mode == "P":
        flat = im.getpalette()
        count = len(chunk_data(data, b"PLTE")) // 3
        trns = im.info.get("transparency", b"")
        palette = [WHITE] * 256
        for k in range(count):
            alpha = trns[k] if isinstance(trns, bytes) and k < len(trns) else 255
            palette[k] = argb(flat[3 * k], flat[3 * k + 1], flat[3 * k + 2], alpha)
        return dump_palette(w, h, palette, list(im.getdata()))
    rgba = im.convert("RGBA")
    return dump_rgba(w, h, [argb(*p) for p in rgba.getdata()])


def chunk_data(data, tag):
    pos, found = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == tag:
            found += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    return found


# ---- JPEG, through cjpeg and PIL; expected pixels from djpeg ----

def ppm(width, height, pixels):
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(v for p in pixels for v in p[:3])


def smooth(width, height):
    return [((x * 255) // (width - 1), (y * 255) // (height - 1), ((x + y) * 8) & 255) for y in range(height) for x in range(width)]


def cjpeg(source, *options):
    with tempfile.NamedTemporaryFile(suffix=".ppm") as f:
        f.write(source)
        f.flush()
        return subprocess.run(["cjpeg", *options, f.name], check=True, capture_output=True).stdout


def djpeg_pixels(data):
    """(width, height, colours) as djpeg decodes the JPEG bytes."""
    with tempfile.NamedTemporaryFile(suffix=".jpg") as f:
        f.write(data)
        f.flush()
        out = subprocess.run(["djpeg", "-pnm", f.name], capture_output=True).stdout
    # Header: magic, width, height, maximum, each followed by one white-space byte.
    assert out[:1] == b"P", "djpeg decoded nothing"
    fields, pos = [], 0
    while len(fields) < 4:
        while out[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not out[pos:pos + 1].isspace():
            pos += 1
        fields.append(out[start:pos])
    kind, w, h, body = fields[0], int(fields[1]), int(fields[2]), out[pos + 1:]
    assert len(body) >= w * h * (1 if kind == b"P5" else 3), "djpeg gave too little"
    if kind == b"P5":
        return w, h, [argb(v, v, v) for v in body[:w * h]]
    return w, h, [argb(body[3 * i], body[3 * i + 1], body[3 * i + 2]) for i in range(w * h)]


def jpeg_fixtures():
    files = {}
    w, h = 19, 13
    source = ppm(w, h, smooth(w, h))
    files["jpeg_baseline.jpg"] = cjpeg(source, "-quality", "85")
    files["jpeg_progressive.jpg"] = cjpeg(source, "-quality", "85", "-progressive")
    files["jpeg_gray.jpg"] = cjpeg(source, "-grayscale")
    # Cut in the middle of the coded scan: the decoder meets the end early.
    whole = files["jpeg_baseline.jpg"]
    scan = whole.index(b"\xff\xda")
    files["jpeg_truncated.jpg"] = whole[:scan + (len(whole) - scan) // 2]
    with tempfile.NamedTemporaryFile(suffix=".jpg") as f:
        Image.new("CMYK", (8, 8), (10, 200, 30, 40)).save(f.name, "JPEG")
        files["fail_jpeg_cmyk.jpg"] = open(f.name, "rb").read()
    files["fail_jpeg_empty.jpg"] = b""
    # The baseline file with 60000 x 60000 in its frame header.
    sof = whole.index(b"\xff\xc0")
    files["fail_jpeg_huge.jpg"] = whole[:sof + 5] + struct.pack(">HH", 60000, 60000) + whole[sof + 9:]
    return files


# ---- TGA, built with struct; expected pixels from PIL ----

def tga(width, height, depth, image_type, descriptor, body, id_field=b"", cmap=None, cmap_size=0):
    cmap = cmap or b""
    count = len(cmap) // (cmap_size // 8) if cmap_size else 0
    header = struct.pack("<BBBHHBHHHHBB", len(id_field), 1 if cmap_size else 0, image_type, 0, count, cmap_size,
                         0, 0, width, height, depth, descriptor)
    return header + id_field + cmap + body


def tga_fixtures():
    files = {}
    w, h = 5, 3
    px = pattern(w, h, 21, alpha=False)
    body = b"".join(bytes((b, g, r)) for r, g, b, _ in px)
    files["tga24_bottomup.tga"] = tga(w, h, 24, 2, 0, body)
    files["tga24_topdown.tga"] = tga(w, h, 24, 2, 32, body)
    p = pattern(4, 2, 22)
    rle = b"\x83" + bytes((p[0][2], p[0][1], p[0][0], p[0][3]))
    rle += b"\x03" + b"".join(bytes((b, g, r, a)) for r, g, b, a in p[4:8])
    files["tga32_rle.tga"] = tga(4, 2, 32, 10, 32 | 8, rle)
    files["tga16.tga"] = tga(4, 1, 16, 2, 32, struct.pack("<4H", 0xFFFF, 0x7FFF, 0x801F, 0x03E0))
    for size in (24, 32):
        entries = [(k * 15, 255 - k * 9, (k * 37) & 255, 100 + k * 9) for k in range(16)]
        cmap = b"".join(bytes((b, g, r, a)[:size // 8]) for r, g, b, a in entries)
        indices = bytes((x * 5 + y * 3) % 16 for y in range(4) for x in range(6))
        files["tga_map%d.tga" % size] = tga(6, 4, 8, 1, 0, indices, cmap=cmap, cmap_size=size)
    files["tga_gray.tga"] = tga(3, 2, 8, 3, 32, bytes((0, 90, 255, 17, 200, 128)))
    px = pattern(2, 2, 23, alpha=False)
    files["tga_id200.tga"] = tga(2, 2, 24, 2, 32, b"".join(bytes((b, g, r)) for r, g, b, _ in px),
                                 id_field=bytes(range(200)))
    # Crafted files that must be refused.
    files["fail_tga17.tga"] = tga(2, 2, 24, 2, 32, b"")[:17]
    files["fail_tga_rle_overrun.tga"] = tga(2, 2, 32, 10, 32, b"\x87" + bytes(4))
    files["fail_tga_huge.tga"] = tga(65535, 65535, 24, 2, 32, bytes(30))
    files["fail_tga_short.tga"] = tga(100, 100, 24, 2, 32, bytes(30))
    files["fail_tga_map257.tga"] = struct.pack("<BBBHHBHHHHBB", 0, 1, 1, 0, 257, 24, 0, 0, 2, 2, 8, 32) + bytes(800)
    files["fail_tga_map16.tga"] = struct.pack("<BBBHHBHHHHBB", 0, 1, 1, 0, 4, 16, 0, 0, 2, 2, 8, 32) + bytes(20)
    files["fail_tga_depth15.tga"] = tga(2, 2, 15, 2, 32, bytes(8))
    files["fail_tga_map_missing.tga"] = tga(4, 4, 8, 1, 32, bytes(5), cmap=bytes(48), cmap_size=24)
    return files


def expect_tga(name, data, path):
    if name == "tga16.tga":
        # 5 bits a channel times 8, alpha 128 when bit 15 is set; PIL widens
        # the channels differently and has no alpha here, so the words are
        # decoded directly.
        colours = []
        for (v,) in struct.iter_unpack("<H", data[18:]):
            colours.append(argb(((v >> 10) & 31) * 8, ((v >> 5) & 31) * 8, (v & 31) * 8, 128 if v & 0x8000 else 0))
        return dump_rgba(4, 1, colours)
    if name == "tga_map32.tga":
        # PIL cannot read 32-bit map entries: it reads the same image with the
        # entries cut to 24 bits, and the alphas are taken from the file.
        entries = [data[18 + 4 * k:18 + 4 * k + 4] for k in range(16)]
        cut = data[:7] + bytes((24,)) + data[8:18] + b"".join(e[:3] for e in entries) + data[18 + 64:]
        with tempfile.NamedTemporaryFile(suffix=".tga") as f:
            f.write(cut)
            f.flush()
            text = expect_tga("tga_map24.tga", cut, f.name).split("\n")
        palette = text[1].split()
        for k in range(16):
            palette[k] = "%02X" % entries[k][3] + palette[k][2:]
        text[1] = " ".join(palette)
        return "\n".join(text)
    im = Image.open(path)
    im.load()
    w, h = im.size
    if im.mode == "P":
        rgba = im.convert("RGBA")
        palette = [WHITE] * 256
        for index, colour in zip(im.getdata(), rgba.getdata()):
            palette[index] = argb(*colour)
        size = data[7]
        for k in range(16):
            entry = data[18 + k * size // 8:18 + (k + 1) * size // 8]
            palette[k] = argb(entry[2], entry[1], entry[0], entry[3] if size == 32 else 255)
        # Every index the image uses must agree with PIL's colour for it.
        for index, colour in zip(im.getdata(), rgba.getdata()):
            assert palette[index] & 0xFFFFFF == argb(*colour) & 0xFFFFFF, name
        return dump_palette(w, h, palette, list(im.getdata()))
    if im.mode == "L":
        return dump_rgba(w, h, [argb(v, v, v) for v in im.getdata()])
    return dump_rgba(w, h, [argb(*im.convert("RGBA").getpixel((x, y))) for y in range(h) for x in range(w)])


# ---- YIMG, by this script's own encoder and decoder ----

def yimg(width, height, kind, period, first, second=b"", reserved=-1):
    return b"YIMG" + struct.pack("<8i", width, height, period, kind, len(first), len(second), reserved, reserved) + first + second


def yimg_fixtures():
    files = {}
    w, h = 5, 4
    px = pattern(w, h, 31)
    files["yimg_type0.yimg"] = yimg(w, h, 0, 0, zlib.compress(b"".join(bytes((b, g, r, a)) for r, g, b, a in px)), reserved=12345)
    w, h = 9, 7
    files["yimg_type1.yimg"] = yimg(w, h, 1, 0, cjpeg(ppm(w, h, smooth(w, h)), "-quality", "90"))
    # A strip of 3 frames of 6 x 5 (the last frame 2 rows short), frame period 5.
    w, h, period = 6, 13, 5
    first_frame = [(x * 40 + y * 7) & 255 for y in range(period) for x in range(w)]
    alpha = [first_frame[i] if i < period * w else (first_frame[i % (period * w)] + i * 3) & 255 for i in range(w * h)]
    stored = [alpha[i] if i < period * w else (alpha[i] - alpha[i % (period * w)] + 128) & 255 for i in range(w * h)]
    files["yimg_type2.yimg"] = yimg(w, h, 2, period, cjpeg(ppm(w, h, smooth(w, h)), "-quality", "90"), zlib.compress(bytes(stored)))
    # Crafted files that must be refused.
    small = cjpeg(ppm(8, 8, smooth(8, 8)))
    files["fail_yimg_jpeg_smaller.yimg"] = yimg(16, 16, 2, 0, small, zlib.compress(bytes(256)))
    files["fail_yimg_huge.yimg"] = yimg(262144, 262144, 0, 0, zlib.compress(b""))
    files["fail_yimg_side.yimg"] = yimg(262145, 1, 0, 0, zlib.compress(b""))
    files["fail_yimg_negative_part.yimg"] = files["fail_yimg_jpeg_smaller.yimg"][:20] + struct.pack("<i", -5) + files["fail_yimg_jpeg_smaller.yimg"][24:]
    files["fail_yimg_type3.yimg"] = yimg(2, 2, 3, 0, b"")
    files["fail_yimg_header.yimg"] = yimg(2, 2, 0, 0, b"")[:30]
    files["fail_yimg_short.yimg"] = yimg(4, 4, 0, 0, zlib.compress(bytes(40)))
    files["fail_yimg_magic.yimg"] = b"YIMH" + yimg(2, 2, 0, 0, zlib.compress(bytes(16)))[4:]
    return files


def expect_yimg(name, data):
    magic, w, h, period, kind, first, second = data[:4], *struct.unpack("<6i", data[4:28])
    assert magic == b"YIMG"
    body = data[36:]
    if kind == 0:
        raw = zlib.decompress(body)
        return dump_rgba(w, h, [argb(raw[4 * i + 2], raw[4 * i + 1], raw[4 * i], raw[4 * i + 3]) for i in range(w * h)])
    jw, jh, colours = djpeg_pixels(body[:first] if kind == 2 else body)
    assert (jw, jh) == (w, h)
    if kind == 1:
        return dump_rgba(w, h, colours)
    alpha = list(zlib.decompress(body[first:first + second]))
    n = period * w
    if period > 0 and n < w * h:
        for i in range(n, w * h):
            alpha[i] = (alpha[i] + alpha[i % n] - 128) & 255
    return dump_rgba(w, h, [(c & 0xFFFFFF) | (a << 24) for c, a in zip(colours, alpha)])


# ---- PNG crafted failures ----

def png_failures():
    files = {}
    # A side beyond the raster limit, and sides within it whose product is not.
    for name, size in (("fail_png_side.png", (300000, 1)), ("fail_png_pixels.png", (10000, 10000))):
        ihdr = struct.pack(">IIBBBBB", size[0], size[1], 8, 0, 0, 0, 0)
        files[name] = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(100))) + chunk(b"IEND", b"")
    whole = make_png(7, 5, 8, 6, [[9] * 28] * 5)
    files["fail_png_truncated.png"] = whole[:len(whole) - 30]
    files["fail_png_not.png"] = b"\x89PNG\r\n\x1a\x0bnot a png"
    return files


def all_fixtures():
    files = {}
    for make in (png_fixtures, png_failures, jpeg_fixtures, tga_fixtures, yimg_fixtures):
        files.update(make())
    return files


def expected_for(name, data, path):
    if name.endswith(".png"):
        return expect_png(name, data, path)
    if name.endswith(".jpg"):
        return dump_rgba(*djpeg_pixels(data))
    if name.endswith(".tga"):
        return expect_tga(name, data, path)
    return expect_yimg(name, data)


def write():
    os.makedirs(OUT, exist_ok=True)
    for name, data in sorted(all_fixtures().items()):
        path = os.path.join(OUT, name)
        with open(path, "wb") as f:
            f.write(data)
        if not name.startswith("fail_"):
            with open(path + ".expected", "w") as f:
                f.write(expected_for(name, data, path))


def check_written(folder):
    """Our PNG writer's files: PIL gives the expected pixels, pngfix finds no
    fault, and the chunks say whether a transparency chunk was written."""
    failures = 0
    names = sorted(n for n in os.listdir(folder) if n.endswith(".png"))
    if not names:
        print("no written PNG files in", folder)
        return 1
    for name in names:
        path = os.path.join(folder, name)
        data = open(path, "rb").read()
        expected = open(path + ".expected").read()
        got = expect_png(name, data, path)
        if got != expected:
            print("written file differs from PIL's reading:", name)
            failures += 1
        fix = subprocess.run(["pngfix", "--quiet", path], capture_output=True)
        if fix.returncode != 0:
            print("pngfix refuses", name, fix.returncode, fix.stdout, fix.stderr)
            failures += 1
        pos = 8
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            if zlib.crc32(data[pos + 4:pos + 8 + length]) & 0xFFFFFFFF != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
                print("bad chunk checksum in", name)
                failures += 1
            pos += 12 + length
        trns = chunk_data(data, b"tRNS")
        wants = "_trns" in name
        if wants != (len(trns) == 256) or (not wants and trns):
            print("transparency chunk wrong in", name, len(trns))
            failures += 1
    return failures


def check(folder=None):
    failures = 0
    fixtures = all_fixtures()
    for name in sorted(os.listdir(OUT)):
        if name.endswith(".expected"):
            continue
        path = os.path.join(OUT, name)
        data = open(path, "rb").read()
        if name not in fixtures:
            print("fixture the script does not make:", name)
            failures += 1
            continue
        if name.startswith("fail_"):
            continue
        if open(path + ".expected").read() != expected_for(name, data, path):
            print("expected pixels differ:", name)
            failures += 1
    missing = set(fixtures) - set(os.listdir(OUT))
    for name in sorted(missing):
        print("fixture missing:", name)
        failures += 1
    if folder is not None:
        failures += check_written(folder)
    print("failures:", failures)
    return 1 if failures else 0


if __name__ == "__main__":
    mode = sys.argv[1] if len(sys.argv) > 1 else "write"
    if mode == "write":
        write()
    elif mode == "check":
        sys.exit(check(sys.argv[2] if len(sys.argv) > 2 else None))
    else:
        sys.exit("usage: make_images.py write | check [folder]")
