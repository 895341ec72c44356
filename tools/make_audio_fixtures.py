#!/usr/bin/env python3
"""Writes the audio-file fixtures of tests/files/data/.

Made by tools nobody here wrote: Debian's sox (WAV 8-bit unsigned, 16, 24 and
32-bit integer, 32 and 64-bit float; AIFF; AIFC "NONE") and ffmpeg (AIFC
"sowt" and "fl32", extensible WAV). For each of them:
  - <name>.raw holds the integers (or floats) that `sox <name> -t raw` dumps,
    little-endian, in the file's own width: the test maps them with the
    loader's formulas and compares;
  - a line of fixtures.txt holds what `soxi` says of it: name, rate, channels,
    bits per sample, frames.
Hand-built fixtures (odd chunk, 18-byte "fmt ", "smpl" with one loop, YAF) are
written here with struct; the WAV ones are read back with Python's wave module.

FLAC and MP3 fixtures (codec_fixtures.txt: name, rate, channels, bits,
frames): FLAC files made by `flac --best` and by sox, and 12, 20-bit and
other small streams made through libFLAC's own encoder (ctypes); each passes
`flac -t`, and <name>.i32 holds the integers `flac -d` decodes from it (or,
for the libFLAC-made ones, the integers they were made from, whose MD5 is
checked against STREAMINFO's), as little-endian 32-bit values, interleaved.
MP3 files made by `lame -t` (no Xing frame); <name>.f32 is what
`mpg123 --no-gapless -e f32 -s` decodes from them.

Needs sox, ffmpeg, flac, lame, mpg123 and libFLAC (Debian packages sox,
ffmpeg, flac, lame, mpg123, libflac12); the tests need none of them.
  tools/make_audio_fixtures.py [output folder]
"""

import ctypes
import ctypes.util
import hashlib
import math
import os
import struct
import subprocess
import sys
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "files", "data")
RATE = 8000
FRAMES = 300

# name, sox output options, channels, frames, raw dump options
SOX_FIXTURES = [
    ("wav-u8-stereo.wav", ["-b", "8", "-e", "unsigned-integer"], 2, FRAMES, ["-e", "unsigned-integer", "-b", "8"]),
    ("wav-s16-stereo.wav", ["-b", "16", "-e", "signed-integer"], 2, FRAMES, ["-e", "signed-integer", "-b", "16"]),
    ("wav-s24-stereo.wav", ["-b", "24", "-e", "signed-integer"], 2, FRAMES, ["-e", "signed-integer", "-b", "24"]),
    ("wav-s32-stereo.wav", ["-b", "32", "-e", "signed-integer"], 2, FRAMES, ["-e", "signed-integer", "-b", "32"]),
    # 600 frames: the stereo float reader's blocks of 512 frames end inside it.
    ("wav-f32-stereo.wav", ["-b", "32", "-e", "floating-point"], 2, 600, ["-e", "floating-point", "-b", "32"]),
    ("wav-f32-mono.wav", ["-b", "32", "-e", "floating-point"], 1, FRAMES, ["-e", "floating-point", "-b", "32"]),
    ("wav-f64-stereo.wav", ["-b", "64", "-e", "floating-point"], 2, FRAMES, ["-e", "floating-point", "-b", "64"]),
    ("aiff-s16-stereo.aiff", ["-b", "16", "-e", "signed-integer"], 2, FRAMES, ["-e", "signed-integer", "-b", "16"]),
    ("aiff-s8-mono.aiff", ["-b", "8", "-e", "signed-integer"], 1, FRAMES, ["-e", "signed-integer", "-b", "8"]),
    ("aiff-s24-stereo.aiff", ["-b", "24", "-e", "signed-integer"], 2, FRAMES, ["-e", "signed-integer", "-b", "24"]),
    ("aifc-none-s16-mono.aifc", ["-b", "16", "-e", "signed-integer"], 1, FRAMES, ["-e", "signed-integer", "-b", "16"]),
]

# name, ffmpeg codec and format options, channels, raw dump options
FFMPEG_FIXTURES = [
    ("aifc-sowt-s16-mono.aifc", ["-c:a", "pcm_s16le", "-f", "aiff"], 1, ["-e", "signed-integer", "-b", "16"]),
    ("aifc-fl32-mono.aifc", ["-c:a", "pcm_f32be", "-f", "aiff"], 1, ["-e", "floating-point", "-b", "32"]),
    ("wav-ext-s24-stereo.wav", ["-c:a", "pcm_s24le", "-f", "wav"], 2, ["-e", "signed-integer", "-b", "24"]),
    ("wav-ext-f32-3ch.wav", ["-c:a", "pcm_f32le", "-f", "wav"], 3, ["-e", "floating-point", "-b", "32"]),
]


def run(args):
    subprocess.run(args, check=True)


def output(args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout.strip()


def make_sox(name, options, channels, frames):
    # A sine on the first channel, a full-scale square on the second (the
    # extremes of every width), a slower sine on the third; no dither.
    tones = ["sine", "440", "square", "1000", "sine", "150"][: 2 * channels]
    run(["sox", "-D", "-R", "-r", str(RATE), "-c", str(channels), "-n"] + options +
        [os.path.join(OUT, name), "synth", "%ds" % frames] + tones)


def make_ffmpeg(name, options, channels):
    sources = "sine=f=440:r=%d:d=%.6f" % (RATE, FRAMES / RATE)
    graph = sources if channels == 1 else \
        "%s[a];sine=f=1000:r=%d:d=%.6f[b];" % (sources, RATE, FRAMES / RATE)
    if channels == 1:
        args = ["-f", "lavfi", "-i", graph]
    elif channels == 2:
        args = ["-filter_complex", graph + "[a][b]amerge=inputs=2"]
    else:
        args = ["-filter_complex", graph + "sine=f=150:r=%d:d=%.6f[c];[a][b][c]amerge=inputs=3" % (RATE, FRAMES / RATE)]
    run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"] + args + options +
        ["-fflags", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1", os.path.join(OUT, name)])


def dump_raw(name, options):
    path = os.path.join(OUT, name)
    run(["sox", "-D", path, "-t", "raw", "-L"] + options + [path + ".raw"])


def soxi_line(name):
    path = os.path.join(OUT, name)
    fields = [output(["soxi", flag, path]) for flag in ("-r", "-c", "-b", "-s")]
    return " ".join([name] + fields)


def format_tag(path):
    with open(path, "rb") as f:
        data = f.read(64)
    assert data[12:16] == b"fmt ", path
    return struct.unpack_from("<H", data, 20)[0]


def chunk(identifier, payload):
    pad = b"\0" if len(payload) % 2 else b""
    return identifier + struct.pack("<I", len(payload)) + payload + pad


def riff(chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt18(channels, rate, bits):
    block = channels * bits // 8
    return struct.pack("<HHIIHHH", 1, channels, rate, rate * block, block, bits, 0)


HAND_SAMPLES = [0, 1000, -1000, 32767, -32768, 12345, -12345]


def make_hand_built():
    samples = struct.pack("<%dh" % len(HAND_SAMPLES), *HAND_SAMPLES)
    # An odd chunk (3 bytes and its pad byte) between an 18-byte "fmt " and "data".
    odd = riff([chunk(b"fmt ", fmt18(1, 22050, 16)), chunk(b"odd ", b"abc"), chunk(b"data", samples)])
    # "smpl" with one loop from frame 2 to 5, and "inst", after the samples.
    smpl = struct.pack("<9I", 0, 0, 45351, 60, 0, 0, 0, 1, 0) + struct.pack("<6I", 7, 0, 2, 5, 0, 0)
    inst = bytes([60, 0, 0, 0, 127, 1, 127])
    loop = riff([chunk(b"fmt ", fmt18(1, 22050, 16)), chunk(b"data", samples), chunk(b"smpl", smpl),
                 chunk(b"inst", inst)])
    for name, data in (("wav-hand-odd-chunk.wav", odd), ("wav-hand-smpl-loop.wav", loop)):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
        with wave.open(os.path.join(OUT, name), "rb") as w:
            assert (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (1, 2, 22050), name
            assert struct.unpack("<%dh" % len(HAND_SAMPLES), w.readframes(len(HAND_SAMPLES))) == tuple(HAND_SAMPLES)

    # YAF: rate 44100, 2 channels, 3 frames, scale 0.5; channel 0 first.
    header = b"YAF1" + bytes(32) + struct.pack("<iiif", 44100, 2, 3, 0.5) + bytes(8)
    values = [2147483647, 0, -2147483647, 1073741824, -1073741824, 1]
    with open(os.path.join(OUT, "yaf-hand-stereo.yaf"), "wb") as f:
        f.write(header + struct.pack("<6i", *values))


CODEC_RATE = 44100
CODEC_FRAMES = 1000


def write_i32(path, values):
    with open(path, "wb") as f:
        f.write(struct.pack("<%di" % len(values), *values))


def flac_decode_integers(path, bits):
    """The interleaved integers `flac -d` decodes from a file."""
    data = subprocess.run(["flac", "-s", "-d", "-c", "--force-raw-format", "--endian=little", "--sign=signed", path],
                          check=True, capture_output=True).stdout
    width = (bits + 7) // 8
    values = []
    for i in range(0, len(data), width):
        values.append(int.from_bytes(data[i:i + width], "little", signed=True))
    return values


def libflac_encode(path, values, channels, bits, rate):
    """Encodes interleaved integers with libFLAC's stream encoder (any width)."""
    lib = ctypes.CDLL(ctypes.util.find_library("FLAC"))
    lib.FLAC__stream_encoder_new.restype = ctypes.c_void_p
    encoder = ctypes.c_void_p(lib.FLAC__stream_encoder_new())
    assert lib.FLAC__stream_encoder_set_channels(encoder, channels)
    assert lib.FLAC__stream_encoder_set_bits_per_sample(encoder, bits)
    assert lib.FLAC__stream_encoder_set_sample_rate(encoder, rate)
    assert lib.FLAC__stream_encoder_set_compression_level(encoder, 5)
    assert lib.FLAC__stream_encoder_init_file(encoder, path.encode(), None, None) == 0
    samples = (ctypes.c_int32 * len(values))(*values)
    assert lib.FLAC__stream_encoder_process_interleaved(encoder, samples, len(values) // channels)
    assert lib.FLAC__stream_encoder_finish(encoder)
    lib.FLAC__stream_encoder_delete(encoder)
    # STREAMINFO's MD5 covers the integers, little-endian in whole bytes.
    width = (bits + 7) // 8
    md5 = hashlib.md5(b"".join(v.to_bytes(width, "little", signed=True) for v in values)).hexdigest()
    assert output(["metaflac", "--show-md5sum", path]) == md5, path


def tone(bits, frames, channels):
    """A sine per channel near full scale, the extremes of the width on the last frames."""
    top = (1 << (bits - 1)) - 1
    values = []
    for i in range(frames):
        for c in range(channels):
            values.append(int(round(0.9 * top * math.sin(2 * math.pi * (440 + 110 * c) * i / CODEC_RATE))))
    values[-2 * channels:] = [top] * channels + [-top - 1] * channels
    return values


def make_codecs():
    lines = []

    def record(name, rate, channels, bits, values):
        path = os.path.join(OUT, name)
        run(["flac", "-s", "-t", path])
        write_i32(path + ".i32", values)
        lines.append("%s %d %d %d %d" % (name, rate, channels, bits, len(values) // channels))

    # FLAC from sox (8, 16 and 24-bit) and from `flac --best` of sox's WAV.
    for name, bits, channels, maker in (("flac-sox-s8-mono.flac", 8, 1, "sox"),
                                        ("flac-sox-s16-stereo.flac", 16, 2, "sox"),
                                        ("flac-sox-s24-stereo.flac", 24, 2, "sox"),
                                        ("flac-best-s16-stereo.flac", 16, 2, "flac"),
                                        ("flac-best-s24-mono.flac", 24, 1, "flac"),
                                        ("flac-best-s8-stereo.flac", 8, 2, "flac")):
        path = os.path.join(OUT, name)
        tones = ["sine", "440", "square", "1000"][: 2 * channels]
        # 8-bit WAV is unsigned; sox would write float WAV for signed 8-bit.
        encoding = "unsigned-integer" if bits == 8 and maker == "flac" else "signed-integer"
        synth = ["sox", "-D", "-R", "-r", str(CODEC_RATE), "-c", str(channels), "-n", "-b", str(bits), "-e", encoding]
        length = ["synth", "%ds" % CODEC_FRAMES] + tones + ["vol", "0.5"]
        if maker == "sox":
            run(synth + [path] + length)
        else:
            wav = path + ".wav"
            run(synth + [wav] + length)
            run(["flac", "-s", "-f", "--best", "-o", path, wav])
            os.remove(wav)
        record(name, CODEC_RATE, channels, bits, flac_decode_integers(path, bits))

    # Widths the flac tool does not take from raw input, and small cases.
    for name, bits, channels, rate, values in (
            ("flac-lib-s12-stereo.flac", 12, 2, CODEC_RATE, tone(12, CODEC_FRAMES, 2)),
            ("flac-lib-s20-mono.flac", 20, 1, CODEC_RATE, tone(20, CODEC_FRAMES, 1)),
            ("flac-lib-s16-half.flac", 16, 2, CODEC_RATE, [16384, -16384, 0, 32767] * 8),
            ("flac-lib-8000hz.flac", 16, 1, 8000, [0, 100, -100, 1000] * 8)):
        libflac_encode(os.path.join(OUT, name), values, channels, bits, rate)
        record(name, rate, channels, bits, values)

    # MP3 from `lame -t`, stereo (a sine and a full-scale square that clips)
    # and mono; mpg123's float decode beside each.
    for name, channels, mode in (("mp3-stereo.mp3", 2, "j"), ("mp3-mono.mp3", 1, "m")):
        path = os.path.join(OUT, name)
        wav = path + ".wav"
        tones = ["sine", "440", "square", "1000"][: 2 * channels]
        run(["sox", "-D", "-R", "-r", str(CODEC_RATE), "-c", str(channels), "-n", "-b", "16", wav, "synth",
             "%ds" % (3 * 1152)] + tones)
        run(["lame", "--quiet", "-t", "-b", "128", "-m", mode, wav, path])
        os.remove(wav)
        decoded = subprocess.run(["mpg123", "-q", "--no-gapless", "-e", "f32", "-s", path], check=True,
                                 capture_output=True).stdout
        with open(path + ".f32", "wb") as f:
            f.write(decoded)
        frames = len(decoded) // 4 // channels
        assert frames % 1152 == 0, name
        lines.append("%s %d %d %d %d" % (name, CODEC_RATE, channels, 32, frames))

    with open(os.path.join(OUT, "codec_fixtures.txt"), "w") as f:
        f.write("# name rate channels bits frames (tools/make_audio_fixtures.py)\n")
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    lines = []
    for name, options, channels, frames, raw in SOX_FIXTURES:
        make_sox(name, options, channels, frames)
        dump_raw(name, raw)
        lines.append(soxi_line(name))
    for name, options, channels, raw in FFMPEG_FIXTURES:
        make_ffmpeg(name, options, channels)
        dump_raw(name, raw)
        lines.append(soxi_line(name))
    # The extensible case must really be extensible.
    for name in ("wav-ext-s24-stereo.wav", "wav-ext-f32-3ch.wav"):
        assert format_tag(os.path.join(OUT, name)) == 0xFFFE, name
    assert format_tag(os.path.join(OUT, "wav-f32-stereo.wav")) == 3
    make_hand_built()
    make_codecs()
    with open(os.path.join(OUT, "fixtures.txt"), "w") as f:
        f.write("# name rate channels bits frames, as soxi reports them (tools/make_audio_fixtures.py)\n")
        f.write("\n".join(lines) + "\n")
    for entry in sorted(os.listdir(OUT)):
        # mpg123's float decodes are the largest: a few MPEG frames.
        limit = 65536 if entry.endswith(".f32") else 10240
        assert os.path.getsize(os.path.join(OUT, entry)) < limit, entry


if __name__ == "__main__":
    main()
