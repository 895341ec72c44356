#!/usr/bin/env python3
"""Writes GridReference.h: where the lines of the frequency and decibel axis
grids lie, computed here with Python's math module, independently of the C++
code:

  frequency grid from 20 Hz to 20 kHz: the round frequencies 20, 25, ... 95,
  100, 150, ... 950, 1000, 1500, ... 9500, 10000, 12000, 15000, 18000, 20000
  at (log10 f - log10 20) / (log10 20000 - log10 20);
  decibels on a square-root amplitude axis: sqrt(10 ** (dB / 20));
  decibels on a linear amplitude axis: 10 ** (dB / 20).

Run: python3 tests/gui/editors/data/make_grid_reference.py [--check]
"""

import math
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
from reference_file import MATH_LIBRARY, write_or_check  # noqa: E402


def frequency_caption(hertz):
    shown, suffix = (hertz / 1000, "k") if hertz >= 1000 else (hertz, "")
    text = ("%d" % shown) if shown == int(shown) else ("%.1f" % shown)
    return text + suffix


def frequencies():
    rows = [m / 2 * factor for factor in (1, 10, 100, 1000) for m in range(2, 20)]
    rows += [10000, 12000, 15000, 18000, 20000]
    low, high = math.log10(20), math.log10(20000)
    return [(frequency_caption(f), (math.log10(f) - low) / (high - low)) for f in rows if 20 <= f <= 20000]


def main():
    lines = [
        "// Written by make_grid_reference.py: do not edit.",
        "#pragma once",
        "",
        "namespace GridReference {",
        "",
        "struct Line {",
        "  const char* Caption;",
        "  double Position;",
        "};",
        "",
        "// The frequency grid from 20 Hz to 20 kHz.",
        "inline constexpr Line Frequencies[] = {",
    ]
    for caption, position in frequencies():
        lines.append('    {"%s", %r},' % (caption, position))
    lines += ["};", "", "// Square-root amplitude of -120 dB to 0 dB, one per dB.", "inline constexpr double SquareRootDecibels[] = {"]
    for db in range(-120, 1):
        lines.append("    %r," % math.sqrt(10 ** (db / 20)))
    lines += ["};", "", "// Amplitude of -90 dB to 0 dB, one per dB.", "inline constexpr double LinearDecibels[] = {"]
    for db in range(-90, 1):
        lines.append("    %r," % (10 ** (db / 20)))
    lines += ["};", "", "}  // namespace GridReference", ""]
    return write_or_check(__file__, "GridReference.h", "\n".join(lines), MATH_LIBRARY)


if __name__ == "__main__":
    sys.exit(main())
