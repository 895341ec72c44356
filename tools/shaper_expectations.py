#!/usr/bin/env python3
"""Prints the Soft 3 expectations of tests/kernels/Soft3ShaperKernelsTest.cpp.

The plain Soft 3 kernel with curveInputScale 1 and curveOutputScale 0.5 shapes
|x| < 1 to gain * (2x - x|x|) / 2. The inputs are float32 values; the results
are exact rationals, printed as the nearest double.
"""
import random
import struct
from fractions import Fraction


def f32(x):
    return struct.unpack("f", struct.pack("f", float(x)))[0]


random.seed(7)
inputs = [f32(v) for v in [0.001, 0.0625, 0.1, 0.2, 0.3, 1 / 3, 0.4, 0.6, 0.7, 0.8, 0.9, 0.95, 0.99, 0.999]]
inputs += [f32(random.uniform(0, 1)) for _ in range(6)]
for gain in (2.0, 1.5):
    for x in inputs:
        exact = Fraction(gain) / 2 * (2 * Fraction(x) - Fraction(x) * abs(Fraction(x)))
        print(f"    {{{gain}f, {x!r}f, {float(exact)!r}}},")
