#!/usr/bin/python3
"""Fixtures of the sample-analysis and custom-sample tests, made by Debian's sox
(no dither), and the expectations NumPy computes from them.

- saw220.flac: a 220 Hz sawtooth at 44000 Hz (exactly 200 samples a period),
  24 bit, 0.5 s. Printed: |X_k| / |X_1| for harmonics 1 to 8 of NumPy's rfft of
  one period (200 samples), the rows YSampleAnalysisTest.cpp holds.
- sine8192.flac: 8192 frames of a 0.9 sine at 440 Hz and 48000 Hz, 24 bit, the
  custom sample that YGeneratorSettingsTest.cpp embeds. Printed: the samples at
  a few indexes as sox's 24-bit integers.

Run from this folder: /usr/bin/python3 make_sample_fixtures.py"""
import subprocess
import numpy as np


def sox(*args):
    subprocess.run(["sox", "-D", *args], check=True)


def samples(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "32", "-"], check=True,
                         stdout=subprocess.PIPE).stdout
    return np.frombuffer(raw, dtype="<i4").astype(np.float64)


sox("-n", "-r", "44000", "-b", "24", "-c", "1", "saw220.flac", "synth", "0.5", "sawtooth", "220", "gain", "-3")
sox("-n", "-r", "48000", "-b", "24", "-c", "1", "sine8192.flac", "synth", "8192s", "sine", "440", "vol", "0.9")

x = samples("saw220.flac") / 2147483648.0
spectrum = np.abs(np.fft.rfft(x[10000:10200]))
print("saw220 harmonics 1..8:")
print("    " + ", ".join(f"{spectrum[k] / spectrum[1]:.9f}" for k in range(1, 9)))

s = samples("sine8192.flac") / 256.0
print("sine8192 frames:", len(s))
for i in (0, 1, 27, 4095, 8191):
    print(f"    {{{i}, {int(s[i])}}},")
