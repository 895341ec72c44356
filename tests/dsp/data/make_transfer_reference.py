#!/usr/bin/env python3
"""Writes TransferReference.h: the static transfer curves of single dynamics
processors from the textbook laws, as the points (input level, output level)
where the law changes, in linear units. Computed here in double precision,
independently of the C++ code.

Levels are 10^(dB/20). Everything at or below -140 dB is 0.
  compressor (threshold T, ratio r, acting above T):
      y = x below T, y = T + (x - T) / r above; ratio 20 means infinite (flat).
  expander (threshold T, ratio r, range R dB of input below T):
      y = x above T, y = T + r (x - T) from T - R to T, y = x - (r - 1) R
      below; with no range (96) the line runs down to -140 dB, below which
      the output is 0.
  gate (threshold T, width W, floor 0): y = x above T, 0 below T - W, a
      straight line (in linear units) between.
The curves run from 0 to 0 dB input.

Run: python3 tests/dsp/data/make_transfer_reference.py [--check]
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_file import MATH_LIBRARY, write_or_check  # noqa: E402

FLOOR = -140.0


def level(db):
    return 0.0 if db <= FLOOR + 1e-9 else 10.0 ** (db / 20.0)


def compressor(t, r):
    top = t if r == 20 else t + (0.0 - t) / r
    return [(0.0, 0.0), (level(t), level(t)), (1.0, level(top))]


def expander(t, r, rng):
    if rng >= 96:
        bottom = t + (FLOOR - t) / r
        return [(0.0, 0.0), (level(bottom), 0.0), (level(t), level(t)), (1.0, 1.0)]
    start = t - rng
    return [(0.0, 0.0), (level(start), level(t + r * (start - t))), (level(t), level(t)), (1.0, 1.0)]


def gate(t, width):
    return [(0.0, 0.0), (level(t - width), 0.0), (level(t), level(t)), (1.0, 1.0)]


# name, threshold dB, ratio, range, above, gate (threshold dB, width) or None, points
CASES = [
    ("Compressor4", -20.0, 4.0, 96.0, True, None, compressor(-20.0, 4.0)),
    ("CompressorInfinite", -20.0, 20.0, 96.0, True, None, compressor(-20.0, 20)),
    ("ExpanderRanged", -40.0, 2.0, 20.0, False, None, expander(-40.0, 2.0, 20.0)),
    ("ExpanderUnlimited", -40.0, 3.0, 96.0, False, None, expander(-40.0, 3.0, 96.0)),
    ("Gate", None, 0.0, 0.0, False, (-40.0, 24.0), gate(-40.0, 24.0)),
]


def num(v):
    return repr(float(v))


def render():
    out = ["// Written by make_transfer_reference.py; do not edit.", "#pragma once", "",
           "struct TransferReferenceCase {",
           "  const char* Name;",
           "  bool HasProcessor;",
           "  double Threshold;  // level",
           "  double Ratio;",
           "  double Range;",
           "  bool Above;",
           "  bool HasGate;",
           "  double GateThreshold;  // level",
           "  double GateWidth;",
           "  int Count;",
           "  double X[6];",
           "  double Y[6];",
           "};", "",
           "inline constexpr TransferReferenceCase TransferReference[] = {"]
    for name, t, r, rng, above, g, points in CASES:
        xs = ", ".join(num(p[0]) for p in points)
        ys = ", ".join(num(p[1]) for p in points)
        gt, gw = (10.0 ** (g[0] / 20.0), g[1]) if g else (0.0, 0.0)
        out.append("    {\"%s\", %s, %s, %s, %s, %s, %s, %s, %s, %d, {%s}, {%s}}," % (
            name, "true" if t is not None else "false", num(10.0 ** (t / 20.0) if t is not None else 0.0),
            num(r), num(rng), "true" if above else "false", "true" if g else "false", num(gt), num(gw),
            len(points), xs, ys))
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    return write_or_check(__file__, "TransferReference.h", render(), MATH_LIBRARY)


if __name__ == "__main__":
    sys.exit(main())
