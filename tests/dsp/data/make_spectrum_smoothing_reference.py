#!/usr/bin/env python3
"""Expectations of the tuner's spectrum smoothing, from a numpy float32 model
of its recursion, independently of the C++ code.

Three pairs of passes over a copy of the input, each with e = 2^(-f b),
b = rate * 0.021333333333333333 / n, f = 0.5145731728297583, 1 and
1.7369655941662063 (e computed in double, rounded to float32):
    backward  y[k] = x[k] + e (y[k+1] - x[k]),  y[n] = 0
    forward   s = (s + y[k]) e,  y[k] = s,  s starting at 0
every operation in float32. Inputs: a fixed 32-bit LCG sequence in 0..1 with
two raised bins. Values are written as their float32 bit patterns, so the
test compares bit for bit.

Run it to rewrite SpectrumSmoothingReference.h; with --check it compares instead.
"""

import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_file import NUMERIC_LIBRARY, write_or_check  # noqa: E402

F32 = np.float32
FACTORS = (0.5145731728297583, 1.0, 1.7369655941662063)
# (name, bins, rate)
CASES = (("Light", 512, 48000.0), ("Heavy", 1024, 4000.0), ("Short", 7, 300.0))


def spectrum(n):
    state = 12345 + n
    out = []
    for _ in range(n):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        out.append(F32(state / 4294967296.0))
    out[n // 3] = F32(8.0)
    out[(2 * n) // 3] = F32(5.5)
    return out


def smooth(x, rate):
    n = len(x)
    y = list(x)
    b = rate * 0.021333333333333333 / n
    for f in FACTORS:
        e = F32(2.0 ** (-f * b))
        nxt = F32(0.0)
        for k in range(n - 1, -1, -1):
            nxt = F32(y[k] + e * F32(nxt - y[k]))
            y[k] = nxt
        s = F32(0.0)
        for k in range(n):
            s = F32(F32(s + y[k]) * e)
            y[k] = s
    return y


def bits(values):
    words = ["0x%08Xu" % int(np.array(v, dtype=np.float32).view(np.uint32)) for v in values]
    lines = []
    for i in range(0, len(words), 8):
        lines.append("     " + ", ".join(words[i:i + 8]) + ",")
    return "\n".join(lines)


def render():
    out = ["// Written by make_spectrum_smoothing_reference.py; do not edit.", "#pragma once", "",
           "#include <cstdint>", "", "namespace SpectrumSmoothingReference {", ""]
    for name, n, rate in CASES:
        x = spectrum(n)
        y = smooth(x, rate)
        out.append("inline constexpr int32_t %sCount = %d;" % (name, n))
        out.append("inline constexpr double %sRate = %r;" % (name, rate))
        out.append("inline constexpr uint32_t %sInput[] = {" % name)
        out.append(bits(x))
        out.append("};")
        out.append("inline constexpr uint32_t %sOutput[] = {" % name)
        out.append(bits(y))
        out.append("};")
        out.append("")
    out.append("}  // namespace SpectrumSmoothingReference")
    return "\n".join(out) + "\n"


def main():
    return write_or_check(__file__, "SpectrumSmoothingReference.h", render(), NUMERIC_LIBRARY)


if __name__ == "__main__":
    sys.exit(main())
