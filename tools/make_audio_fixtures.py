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

Needs sox and ffmpeg (Debian packages sox, ffmpeg); the tests need neither.
  tools/make_audio_fixtures.py [output folder]
"""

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
    with open(os.path.join(OUT, "fixtures.txt"), "w") as f:
        f.write("# name rate channels bits frames, as soxi reports them (tools/make_audio_fixtures.py)\n")
        f.write("\n".join(lines) + "\n")
    for entry in sorted(os.listdir(OUT)):
        assert os.path.getsize(os.path.join(OUT, entry)) < 10240, entry


if __name__ == "__main__":
    main()
