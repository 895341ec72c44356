#!/usr/bin/env python3
"""Writes SpectralReference.h (with --check: compares it with what it would
write): the spectral dynamics module's FFT sizes,
overlaps and frame rates, and the end of each frequency column's range of
Perm indices, computed here from their definitions:

- FFT size: raw = rate x 512 x 2^quality / 48000 to the nearest integer; of
  the powers of two P >= raw and P/2 the nearer one, a tie taking P/2.
- overlap = 1 - resolution x rate / N, held within 0.5 .. 0.99999; frames per
  second = rate / ((1 - overlap) x N) to the nearest integer, at least 1.
- column i of 1024 lies at 20 x 1000^(i/1023) Hz (held 1 Hz below Nyquist);
  its bin is f x N / rate and its Perm end twice the nearest integer of that.
"""

import math
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_file import MATH_LIBRARY, write_or_check  # noqa: E402

RATES = [44100.0, 48000.0, 96000.0]
RESOLUTIONS = [0.001, 0.01, 0.05]


def fft_size(rate, quality):
    raw = round(rate * (512 << quality) / 48000.0)
    if raw < 3:
        return 2
    p = 1
    while p < raw:
        p *= 2
    return p if abs(p - raw) < abs(p // 2 - raw) else p // 2


def overlap_and_rate(rate, n, resolution):
    overlap = min(max(1.0 - resolution * rate / n, 0.5), 0.99999)
    return overlap, max(round(rate / ((1.0 - overlap) * n)), 1)


def column_ends(rate, n):
    ends = []
    for i in range(1024):
        f = 20.0 * 1000.0 ** (i / 1023.0)
        b = min(f, rate / 2.0 - 1.0) * n / rate
        # A position this close to a half is a tie the float mapper may break
        # either way: marked with a negative end.
        tie = abs(b - math.floor(b) - 0.5) < 1e-3
        end = 2 * round(b)
        ends.append(-end if tie else end)
    ends[1023] = n
    return ends


def main():
    out = ["#pragma once", "// Written by tests/modules/data/make_spectral_reference.py; do not edit.", ""]
    out.append("struct FFTSizeReference {\n  double Rate;\n  int Quality;\n  int Size;\n};")
    out.append("constexpr FFTSizeReference FFTSizeReferences[] = {")
    for rate in RATES:
        for q in range(7):
            out.append(f"    {{{rate!r}, {q}, {fft_size(rate, q)}}},")
    out.append("};\n")
    out.append("struct OverlapReference {\n  double Rate;\n  double Resolution;\n  int Size;\n  double Overlap;\n  int FrameRate;\n};")
    out.append("constexpr OverlapReference OverlapReferences[] = {")
    for rate in RATES:
        n = fft_size(rate, 4)
        for r in RESOLUTIONS:
            o, fr = overlap_and_rate(rate, n, r)
            out.append(f"    {{{rate!r}, {r!r}, {n}, {o!r}, {fr}}},")
    out.append("};\n")
    out.append("// 48 kHz, N = 8192; a negative entry is a tie that may round either way.")
    ends = column_ends(48000.0, 8192)
    out.append("constexpr int ColumnEnds48k8192[1024] = {")
    for i in range(0, 1024, 16):
        out.append("    " + ", ".join(str(e) for e in ends[i:i + 16]) + ",")
    out.append("};")
    text = "\n".join(out) + "\n"
    return write_or_check(__file__, "SpectralReference.h", text, MATH_LIBRARY)


if __name__ == "__main__":
    sys.exit(main())
