#!/usr/bin/python3
"""Writes the seed corpus of the signal generator's settings fuzzer: generator
elements as XML text, among them the crafted ones the generator must load
without a crash, a hang or a large allocation (Count 100000, StepItemCount 0
and 1000, a custom-sample FLAC that announces 2^31 frames, NaN in the raw
custom sample). Binary values are "$" and base64 with "-" for "/"; the FLAC
stream comes from Debian's sox, its STREAMINFO patched here. Run from
anywhere; writes corpus/generator_settings/seed-*."""

import base64
import math
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "generator_settings")


def binary(data):
    return "$" + base64.b64encode(data).decode("ascii").replace("/", "-")


def floats(values):
    return struct.pack("<%df" % len(values), *values)


def sox_flac(frames):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "s.flac")
        subprocess.run(["sox", "-D", "-n", "-r", "48000", "-b", "24", "-c", "1", path, "synth", "%ds" % frames,
                        "sine", "440", "vol", "0.5"], check=True)
        with open(path, "rb") as f:
            return f.read()


def announce(stream, total):
    """The stream with STREAMINFO's 36-bit total sample count set to total."""
    data = bytearray(stream)
    assert data[:4] == b"fLaC" and data[4] & 0x7F == 0
    data[21] = (data[21] & 0xF0) | ((total >> 32) & 0x0F)
    data[22:26] = struct.pack(">I", total & 0xFFFFFFFF)
    return bytes(data)


def write(name, text):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write(text)


os.makedirs(HERE, exist_ok=True)
magnitudes = binary(zlib.compress(floats([1.0 / (k + 1) for k in range(64)])))
phases = binary(zlib.compress(floats([(0.37 * k) % 1.0 for k in range(64)])))
raw = [math.sin(2 * math.pi * i / 8192) for i in range(8192)]
raw[1] = float("nan")
raw[2] = float("inf")
raw[3] = -2.0

write("seed-default.xml", '<Signal STEPPRESET="0"/>\n')
write("seed-normal.xml",
      '<Signal Normalize="0" Invert="1" value="3,25" Smoothness="0.3" EnvelopeDepth="0.4">'
      '<Envelope/>'
      '<Step StepItemCount="12" StepDepth="0.5" StepBaseLowest="0" Item0="0.25" Item3="-0.5" Types2="7">'
      '<Item4 value="0,75"/></Step>'
      '<Operations Phase="0.1" PostEnable="1" PostScale="0" TransformEnable="1" Harmonic2="0.5" Fundamental="0.7">'
      '<Transform/></Operations>'
      '<CustomSample Depth="0.5" flac="1">%s</CustomSample></Signal>\n' % binary(sox_flac(8192)))
write("seed-harmonics.xml",
      '<Signal Mode="Harmonics" CurrentPresetID="Pads~Warm"><Harmonics Count="64" Seed="12345" SampleAvailable="1"'
      ' DetectionMode="Quick" SampleFilePath="/samples/voice.wav" PostProcess.Noise="0.2">'
      '<Magnitudes>%s</Magnitudes><Phases>%s</Phases><SampleMagnitudes>%s</SampleMagnitudes></Harmonics>'
      '</Signal>\n' % (magnitudes, phases, magnitudes))
write("seed-harmonics-older.xml", '<Signal Mode="harmonics"><Harmonics Count="3" X0="1" Y0="0,25"><X1 value="0.5"/>'
      '</Harmonics></Signal>\n')
write("seed-crafted-count-100000.xml",
      '<Signal Mode="Harmonics"><Harmonics Count="100000" SampleAvailable="1"><Magnitudes>%s</Magnitudes>'
      '<SampleMagnitudes>%s</SampleMagnitudes></Harmonics></Signal>\n' % (magnitudes, magnitudes))
write("seed-crafted-steps-0.xml", '<Signal><Step StepItemCount="0" Item0="0.5" Types1="3"/></Signal>\n')
write("seed-crafted-steps-1000.xml", '<Signal><Step StepItemCount="1000" Item999="0.5" Types31="40"/></Signal>\n')
write("seed-crafted-flac-2g.xml",
      '<Signal><CustomSample flac="1">%s</CustomSample></Signal>\n' % binary(announce(sox_flac(8192), 2 ** 31)))
write("seed-crafted-raw-nan.xml", '<Signal><CustomSample Depth="1">%s</CustomSample></Signal>\n' % binary(floats(raw)))
