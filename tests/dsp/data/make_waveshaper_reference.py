#!/usr/bin/env python3
"""Writes WaveshaperReference.h: outputs of the waveshaper's normalised curves
at chosen inputs, from the closed forms in double precision, independently of
the C++ code.

With hardness x, drive D = 1 / (1 - x) (1 at x = 0), k1 = c1 D, k2 = c2 (1 - x)
and the curve S(t) = k2 c(k1 t) (Soft 4: t / ((k1 t)^2 + 1)), the gain is
g = 1 / (x + S(1 - x)) and a magnitude a shapes to
    a < x:      g a
    a >= 1:     1                      (not the folders)
    otherwise:  (S(a - x) + x) g
The folders fold a beyond 1 (the integer part n odd: 1 - frac, even: frac);
with a knee they fold (a - x) D and scale it by (1 - x). The sign of the input
carries over, and the blend is (d + asymmetry m^2) mix + v with d = y - v,
m = min(|d|, |y|).

The anti-aliased curves (hardness 0) output the mean of c over the step from
the previous argument b' = v' K to b = v K: (F(b) - F(b')) / (b - b'), and c
at the midpoint when the two coincide, divided by c(K) (normalised).

Run: python3 tests/dsp/data/make_waveshaper_reference.py [--check]
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_file import MATH_LIBRARY, write_or_check  # noqa: E402

PI = math.pi

# (c1, c2, curve c(u)) by type; the folders take the curves of types 1 and 6.
CURVES = {
    0: (PI / 2, 2 / PI, math.sin),
    1: (1.1941918983186133, 0.8373863697052002, lambda u: u - 0.15 * u * abs(u) - 0.15 * u ** 3),
    2: (1.0, 0.5, lambda u: 2 * u - u * abs(u)),
    3: (1.0, 1.0, lambda u: u / (1 + u * u)),
    4: (PI, 1 / PI, math.tanh),
    5: (3.0, 1 / 3, lambda u: u * (u * u + 27) / (9 * u * u + 27)),
    6: (2 * PI, 1 / (2 * PI), math.atan),
}
CURVES[7] = CURVES[1]
CURVES[8] = CURVES[6]


def fold(w):
    n = int(w)
    f = w - n
    return 1 - f if n % 2 else f


def shaped(kind, x, v):
    c1, c2, c = CURVES[kind]
    d = 1.0 if x <= 1e-8 else 1.0 / (1.0 - x)
    k1, k2 = c1 * d, c2 * (1.0 - x)

    def s(t):
        return t / ((k1 * t) ** 2 + 1) if kind == 3 else k2 * c(k1 * t)

    g = 1.0 / (x + s(1.0 - x))
    a = abs(v)
    folder = kind in (7, 8)
    if x > 1e-8 and a < x:
        y = g * a
    elif not folder and a >= 1:
        y = 1.0
    elif x <= 1e-8:
        y = s(fold(a) if folder and a > 1 else a) * g
    else:
        e = a - x
        if folder and a > 1:
            e = fold(e * d) * (1.0 - x)
        y = (s(e) + x) * g
    return math.copysign(y, v)


def blend(y, v, mix, asymmetry):
    d = y - v
    m = min(abs(d), abs(y))
    return (d + asymmetry * m * m) * mix + v


# (name, type, hardness, mix, asymmetry, input)
DIRECT = [
    ("Soft1Half", 0, 0.0, 1.0, 0.0, 0.5),
    ("Soft1Negative", 0, 0.0, 1.0, 0.0, -0.5),
    ("Soft1AboveFullScale", 0, 0.0, 1.0, 0.0, 2.0),
    ("Soft2Half", 1, 0.0, 1.0, 0.0, 0.5),
    ("Soft3Half", 2, 0.0, 1.0, 0.0, 0.5),
    ("Soft4Half", 3, 0.0, 1.0, 0.0, 0.5),
    ("Clip1Half", 4, 0.0, 1.0, 0.0, 0.5),
    ("Clip2Half", 5, 0.0, 1.0, 0.0, 0.5),
    ("Clip3Half", 6, 0.0, 1.0, 0.0, 0.5),
    ("Soft1KneeLinear", 0, 0.5, 1.0, 0.0, 0.25),
    ("Soft1KneeCurve", 0, 0.5, 1.0, 0.0, 0.75),
    ("Soft1KneeFullScale", 0, 0.5, 1.0, 0.0, 1.0),
    ("Clip2KneeCurve", 5, 0.3, 1.0, 0.0, -0.6),
    ("Soft1Asymmetry", 0, 0.0, 1.0, 1.0, 0.5),
    ("Soft1AsymmetryNegative", 0, 0.0, 1.0, 1.0, -0.5),
    ("Soft1HalfMix", 0, 0.0, 0.5, 0.0, 0.5),
    ("Soft1NoMix", 0, 0.0, 0.0, 0.0, 0.5),
    ("Folder2Odd", 8, 0.0, 1.0, 0.0, 1.25),
    ("Folder2Even", 8, 0.0, 1.0, 0.0, 2.25),
    ("Folder1KneeFolded", 7, 0.5, 1.0, 0.0, 1.25),
    ("Folder1KneeInside", 7, 0.5, 1.0, 0.0, 0.8),
]

# (name, type, first input, second input); the state starts at zero.
ANTIALIASED = [
    ("Soft1", 0, 0.5, 0.5),
    ("Soft3", 2, 0.5, 0.25),
    ("Clip1", 4, 0.25, 0.75),
    ("Soft4", 3, -0.4, 0.3),
]

ANTIDERIVATIVES = {
    0: (PI / 2, lambda b: 1 - math.cos(b)),
    2: (1.0, lambda b: b * b - abs(b) * b * b / 3),
    3: (1.0, lambda b: 0.5 * math.log(b * b + 1)),
    4: (PI, lambda b: math.log(math.cosh(abs(b)))),
}


def antialiased(kind, first, second):
    k, big_f = ANTIDERIVATIVES[kind]
    c = CURVES[kind][2]
    top = c(k)
    outputs = []
    b_prev, f_prev = 0.0, 0.0
    for v in (first, second):
        b = v * k
        f = big_f(b)
        r = (f - f_prev) / (b - b_prev) if abs(b - b_prev) > 1e-10 else c((b + b_prev) / 2)
        outputs.append(r / top)
        b_prev, f_prev = b, f
    return outputs


def num(v):
    return repr(float(v))


def render():
    out = ["// Written by make_waveshaper_reference.py; do not edit.", "#pragma once", "",
           "struct WaveshaperReferenceCase {", "  const char* Name;", "  int Type;", "  double Hardness;",
           "  double Mix;", "  double Asymmetry;", "  double Input;", "  double Output;", "};", "",
           "inline constexpr WaveshaperReferenceCase WaveshaperReference[] = {"]
    for name, kind, x, mix, asym, v in DIRECT:
        y = blend(shaped(kind, x, v), v, mix, asym)
        out.append("    {\"%s\", %d, %s, %s, %s, %s, %s}," % (name, kind, num(x), num(mix), num(asym), num(v), num(y)))
    out += ["};", "", "struct AntialiasedReferenceCase {", "  const char* Name;", "  int Type;",
            "  double Inputs[2];", "  double Outputs[2];", "};", "",
            "inline constexpr AntialiasedReferenceCase AntialiasedReference[] = {"]
    for name, kind, first, second in ANTIALIASED:
        y = antialiased(kind, first, second)
        out.append("    {\"%s\", %d, {%s, %s}, {%s, %s}}," % (name, kind, num(first), num(second), num(y[0]), num(y[1])))
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    return write_or_check(__file__, "WaveshaperReference.h", render(), MATH_LIBRARY)


if __name__ == "__main__":
    sys.exit(main())
