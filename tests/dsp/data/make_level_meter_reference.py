#!/usr/bin/env python3
"""Expectations of the level meter's peak ballistics, from a model written
with Python's own math over a burst that sox makes.

The burst: 0.25 s of a 40 Hz sine at -3 dB, then 3 s of silence, at 1000 Hz
(`sox -n -r 1000 ... synth 0.25 sine 40 gain -3 pad 0 3`), read as 32-bit
floats. The meter measures one value per pixel of 20 samples; the samples
arrive in blocks of 64. Per pixel, with x the largest absolute sample:
  maximum = max(maximum, x)
  level2  = max(x * x, decay ** 20 * level2),  decay = exp(-10 / rate)
  hold   += 20; when x > held or hold >= trunc(2 * rate): held = x, hold = 0
The header holds the samples and, after every block, the level
(sqrt(level2)), the held peak and the maximum.

Run it to rewrite LevelMeterReference.h; with --check it compares instead.
"""

import math
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_file import MATH_LIBRARY, write_or_check  # noqa: E402

RATE = 1000
PIXEL = 20
BLOCK = 64


def burst():
    raw = subprocess.run(
        ["sox", "-n", "-r", str(RATE), "-c", "1", "-b", "32", "-e", "floating-point", "-t", "raw", "-",
         "synth", "0.25", "sine", "40", "gain", "-3", "pad", "0", "3"],
        check=True, capture_output=True).stdout
    return list(struct.unpack("<%df" % (len(raw) // 4), raw))


def model(samples):
    decay = math.exp(-10.0 / RATE)
    hold_length = math.trunc(2.0 * RATE)
    level2 = held = maximum = 0.0
    hold = 0
    fill = 0
    peak = 0.0
    rows = []
    for start in range(0, len(samples), BLOCK):
        for s in samples[start:start + BLOCK]:
            peak = max(peak, abs(s))
            fill += 1
            if fill < PIXEL:
                continue
            x = peak
            maximum = max(maximum, x)
            level2 = max(x * x, math.pow(decay, PIXEL) * level2)
            hold += PIXEL
            if x > held or hold >= hold_length:
                held = x
                hold = 0
            fill = 0
            peak = 0.0
        rows.append((math.sqrt(level2), held, maximum))
    return rows


def main():
    samples = burst()
    rows = model(samples)
    out = ["// Written by make_level_meter_reference.py; do not edit.", "#pragma once", "",
           "namespace LevelMeterReference {", "",
           "constexpr double Rate = %d;" % RATE, "constexpr int PixelLength = %d;" % PIXEL,
           "constexpr int BlockLength = %d;" % BLOCK, "",
           "constexpr float Burst[] = {"]
    for i in range(0, len(samples), 6):
        out.append("    " + " ".join("%.9ef," % v for v in samples[i:i + 6]))
    out += ["};", "", "// Level, held peak and maximum after each block.", "struct Row {",
            "  double Level, Held, Maximum;", "};", "constexpr Row AfterBlock[] = {"]
    for level, held, maximum in rows:
        out.append("    {%.17g, %.17g, %.17g}," % (level, held, maximum))
    out += ["};", "", "}  // namespace LevelMeterReference", ""]
    return write_or_check(__file__, "LevelMeterReference.h", "\n".join(out), MATH_LIBRARY)


if __name__ == "__main__":
    sys.exit(main())
