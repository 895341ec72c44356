#!/usr/bin/env python3
"""Writes CrossoverReference.h: expectations for the analog crossover,
computed with SciPy and NumPy, independently of the C++ code.

- Butterworth section Q values for m = 1 .. 5 sections (filter order 2m),
  from the analog prototype poles of scipy.signal.buttap: Q = 1 / (2 sin phi)
  with phi the pole's angle from the imaginary axis, descending.
- The magnitude in dB of every band of the analog crossover and of the sum of
  all bands, at a few frequencies, for the eight modes and two layouts. Each
  section comes from its textbook design (the Audio EQ Cookbook's second-order
  low-, high- and all-pass; the first-order types below), the bands are the
  products the crossover forms, and scipy.signal.freqz evaluates them:
    modes 0, 1: band 0 = LP0, band b = HP0 .. HP(b-1) LPb (no LP for the top)
    modes 2 .. 7: band b = AP0 .. AP(b-2) HP(b-1) LPb .. LP(n-2), high- and
    low-passes squared in modes 3 .. 7, odd bands negated in mode 2.

Run: python3 tests/plugin/data/make_crossover_reference.py [--check]
(Debian's python3-scipy and python3-numpy.)
"""

import math
import os
import sys

import numpy as np
from scipy import signal
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_file import NUMERIC_LIBRARY, write_or_check  # noqa: E402

RATE = 48000.0
LAYOUTS = [[1000.0], [300.0, 3000.0]]
FREQUENCIES = [100.0, 300.0, 1000.0, 3000.0, 10000.0]


def butterworth_q(m):
    _, poles, _ = signal.buttap(2 * m)
    qs = sorted({round(1.0 / (-2.0 * p.real / abs(p)), 15) for p in poles}, reverse=True)
    return qs


def cookbook(kind, f, q):
    w = 2 * math.pi * f / RATE
    c, s = math.cos(w), math.sin(w)
    alpha = s / (2 * q)
    a = [1 + alpha, -2 * c, 1 - alpha]
    if kind == "lp":
        b = [(1 - c) / 2, 1 - c, (1 - c) / 2]
    elif kind == "hp":
        b = [(1 + c) / 2, -(1 + c), (1 + c) / 2]
    else:
        b = [1 - alpha, -2 * c, 1 + alpha]
    return np.array(b), np.array(a)


def first_order(kind, f):
    w = 2 * math.pi * f / RATE
    p = math.exp(-w)
    if kind == "ap1":
        return np.array([p, -1.0]), np.array([1.0, -p])
    if kind in ("lpB", "hpB"):
        b0 = 0.8848307453347383 * (1 - p)
        b1 = 0.13015964383300485 * b0
        if kind == "hpB":
            b0, b1 = 1 - b0, -(b1 + p)
        return np.array([b0, b1]), np.array([1.0, -p])
    s, c = math.sin(w), math.cos(w)
    b0 = s / (1 + s + c)
    pole = (1 - s + c) / (1 + s + c)
    b1 = b0
    if kind == "hpA":
        b0, b1 = 1 - b0, -(pole + b0)
    return np.array([b0, b1]), np.array([1.0, -pole])


def response(filters):
    h = np.ones(len(FREQUENCIES), dtype=complex)
    for b, a in filters:
        _, r = signal.freqz(b, a, worN=FREQUENCIES, fs=RATE)
        h = h * r
    return h


def cascades(mode, f):
    """(low-pass, high-pass, all-pass) section lists of one crossover point."""
    if mode == 0:
        return [first_order("lpA", f)], [first_order("hpA", f)], []
    if mode == 1:
        return [first_order("lpB", f)], [first_order("hpB", f)], []
    if mode == 2:
        return [cookbook("lp", f, 0.5)], [cookbook("hp", f, 0.5)], [first_order("ap1", f)]
    qs = butterworth_q(mode - 2)
    return ([cookbook("lp", f, q) for q in qs], [cookbook("hp", f, q) for q in qs],
            [cookbook("ap", f, q) for q in qs])


def bands(mode, points):
    n = len(points) + 1
    cs = [cascades(mode, f) for f in points]
    result = []
    for b in range(n):
        chain = []
        if mode <= 1:
            for j in range(b):
                chain += cs[j][1]
            if b <= n - 2:
                chain += cs[b][0]
        else:
            for k in range(b - 1):
                chain += cs[k][2]
            times = 2 if mode >= 3 else 1
            if b >= 1:
                chain += cs[b - 1][1] * times
            for j in range(b, n - 1):
                chain += cs[j][0] * times
        h = response(chain)
        if mode == 2 and b % 2 == 1:
            h = -h
        result.append(h)
    return result


def db(h):
    return [20 * math.log10(max(abs(x), 1e-30)) for x in h]


def render():
    out = ["// Written by make_crossover_reference.py (SciPy); do not edit.", "#pragma once", "",
           "#include <cstdint>", "",
           "// Butterworth section Q values, m = 1 .. 5 sections, descending.",
           "inline constexpr double ButterworthQReference[5][5] = {"]
    for m in range(1, 6):
        qs = butterworth_q(m) + [0.0] * (5 - m)
        out.append("    {%s}," % ", ".join("%.15g" % q for q in qs))
    out += ["};", "",
            "inline constexpr double CrossoverRate = %r;" % RATE,
            "inline constexpr double CrossoverFrequencies[%d] = {%s};" % (
                len(FREQUENCIES), ", ".join(repr(f) for f in FREQUENCIES)),
            "", "// Band magnitudes in dB at CrossoverFrequencies; band == bands is the sum.",
            "struct CrossoverBandReference {", "  int32_t Mode;", "  int32_t Bands;",
            "  double Points[2];", "  int32_t Band;", "  double MagnitudeDb[%d];" % len(FREQUENCIES), "};", "",
            "inline constexpr CrossoverBandReference CrossoverBands[] = {"]
    for points in LAYOUTS:
        for mode in range(8):
            hs = bands(mode, points)
            total = sum(hs)
            padded = points + [0.0] * (2 - len(points))
            for b, h in enumerate(hs + [total]):
                out.append(("    {%d, %d, {%r, %r}, %d, {%s}}," % (
                    mode, len(points) + 1, padded[0], padded[1], b,
                    ", ".join("%.6f" % v for v in db(h)))).replace("-0.000000", "0.000000"))
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    return write_or_check(__file__, "CrossoverReference.h", render(), NUMERIC_LIBRARY)


if __name__ == "__main__":
    sys.exit(main())
