#!/usr/bin/env python3
"""Writes ModulationReference.h: a normalised parameter value x moved by a
modulation offset m, from the definitions, in double precision and
independently of the C++ code.

"Linear frequency": x is the frequency f = 20 * 1000^x Hz (20 Hz .. 20 kHz on
a logarithmic scale); the offset adds 10000 * m Hz, the result is kept within
20 Hz .. 20 kHz and mapped back, v = ln(f / 20) / ln(1000).
Otherwise v = x + m. "Circular" wraps v into [0, 1) (v - floor(v)); without
it v is limited to 0 .. 1.

Run: python3 tests/plugin/data/make_modulation_reference.py [--check]
"""

import math
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_file import MATH_LIBRARY, write_or_check  # noqa: E402

# (x, m, linear frequency, circular)
CASES = [
    (0.0, 1.0, True, False),     # 10020 Hz: ln 501 / ln 1000
    (1.0, -1.0, True, False),    # 10000 Hz
    (0.0, -1.0, True, False),    # below 20 Hz: 0
    (0.5, 0.01, True, False),
    (0.3, -0.002, True, False),
    (0.9, 0.5, True, False),     # above 20 kHz: 1
    (0.75, 0.5, False, True),    # 1.25 wraps to 0.25
    (0.25, -0.5, False, True),   # -0.25 wraps to 0.75
    (0.4, 0.35, False, False),
    (0.4, 0.9, False, False),    # limited to 1
    (0.2, -0.45, False, False),  # limited to 0
    (0.0, 1.0, True, True),
]


def apply(x, m, linear, circular):
    if linear:
        f = 20.0 * 1000.0 ** x
        f = min(f + 10000.0 * m, 20000.0)
        f = max(f, 20.0)
        v = math.log(f / 20.0) / math.log(1000.0)
    else:
        v = x + m
    if circular:
        return (v + 10.0) - math.floor(v + 10.0)
    return min(max(v, 0.0), 1.0)


def render():
    out = ["// Written by make_modulation_reference.py; do not edit.",
           "#pragma once", "",
           "struct ModulationReferenceCase {",
           "  double X;",
           "  double M;",
           "  bool LinearFrequency;",
           "  bool Circular;",
           "  double Expected;",
           "};", "",
           "inline constexpr ModulationReferenceCase ModulationReference[] = {"]
    for x, m, linear, circular in CASES:
        out.append("    {%r, %r, %s, %s, %r}," % (x, m, "true" if linear else "false",
                                                  "true" if circular else "false", apply(x, m, linear, circular)))
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    return write_or_check(__file__, "ModulationReference.h", render(), MATH_LIBRARY)


if __name__ == "__main__":
    sys.exit(main())
