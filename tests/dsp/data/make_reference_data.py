#!/usr/bin/env python3
"""Writes the reference data of the DSP tests, computed here in double
precision from closed forms and the detector's step formulas, independently of the
C++ code.

DetectorReference.h: levels of the level detector for a power step.

The stream is 96 samples of power 1.0 followed by 480 samples of power 0.0,
at 48000 Hz, with no averaging and no hold (so the amplitude equals the
power's square root), Attack 1 ms and Release 10 ms.

Each of the six built-in shapes runs for attack and release alike, with
a = exp(-1/48) and r = exp(-1/480) and the step formulas below (the table
SHAPES names which one each direction of a shape uses).

lx = ln(x + 1e-15); h = exp(s) after every log-domain step. The block path
carries s from value to value (and sets it to ln(h + 1e-15) after a linear
step); the per-value path takes s = ln(h + 1e-15) afresh at every log-domain
step, so the two part where levels come near 1e-15.

StereoReference.h: the matrices of the volume and panorama module's pan and
width stages.

Pan p (-1..1) with law L dB: c = 10^((L - 6)/20), g = 1 + (c - 1)|p| (g = 1
when |c - 1| < 1e-5).
  p < 0:  left' = g (left + |p| right),  right' = g (1 - |p|) right
  p >= 0: left' = g (1 - p) left,        right' = g (right + p left)
Width d (-1..2), w = d + 1, with power compensation k = 0.5 / sqrt((w^2 + 1)/2):
  left' = k ((1 + w) left + (1 - w) right), right' = k ((1 + w) right + (1 - w) left)

Each row is {parameter(s), LL, LR, RL, RR}: left' = LL left + LR right,
right' = RL left + RR right.

Run: python3 tests/dsp/data/make_reference_data.py [--check]
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_file import MATH_LIBRARY, write_or_check  # noqa: E402

RATE = 48000.0
ATTACK = 0.001
RELEASE = 0.01
STEP = [1.0] * 96 + [0.0] * 480


# The step functions: (h level, x target, c coefficient, lx = ln(x + 1e-15),
# s log state) -> (new level, new log state).
def linear(h, x, c, lx, s):
    return (h - x) * c + x, s


def sqrt_pole(h, x, c, lx, s):
    return ((math.sqrt(h) - math.sqrt(x)) * c + math.sqrt(x)) ** 2, s


def square_pole(h, x, c, lx, s):
    return math.sqrt((h * h - x * x) * c + x * x), s


def log_pole(h, x, c, lx, s):
    s = (s - lx) * c + lx
    return math.exp(s), s


def toward(k, lx, s):
    s = s + k * (lx - s)
    return math.exp(s), s


def medium_attack(h, x, c, lx, s):
    return toward(min((0.9 - h + x) * (1.0 - c), 1.0), lx, s)


def extreme_attack(h, x, c, lx, s):
    return toward(min((1.0 - c) * ((x - h) * 4.0 + 0.9), 1.0), lx, s)


def fastest_release(h, x, c, lx, s):
    return toward(min((1.0 - c) * (h + 0.9 - x), 1.0), lx, s)


def extreme_release(h, x, c, lx, s):
    return toward(min((1.0 - c) * max((h - x) * 2.1 + 0.7, 0.9) ** 2, 1.0), lx, s)


# By shape mode: (attack step, in the log domain, release step, in the log domain).
SHAPES = [
    ("Slowest", log_pole, True, square_pole, False),
    ("Slow", sqrt_pole, False, linear, False),
    ("Medium", medium_attack, True, sqrt_pole, False),
    ("Fast", linear, False, log_pole, True),
    ("Fastest", square_pole, False, fastest_release, True),
    ("Extreme", extreme_attack, True, extreme_release, True),
]


def run(mode, per_value):
    _, attack, attack_log, release, release_log = SHAPES[mode]
    a = math.exp(-1.0 / (ATTACK * RATE))
    r = math.exp(-1.0 / (RELEASE * RATE))
    h = 0.0
    s = math.log(h + 1e-15) if attack_log or release_log else 0.0
    out = []
    for power in STEP:
        x = math.sqrt(power)
        rising = h < x
        step, used_log, other_log, c = (attack, attack_log, release_log, a) if rising else \
            (release, release_log, attack_log, r)
        lx = math.log(x + 1e-15)
        if per_value and used_log:
            s = math.log(h + 1e-15)
        h, s = step(h, x, c, lx, s)
        # After a linear step the log state follows the level.
        if not per_value and not used_log and other_log:
            s = math.log(h + 1e-15)
        out.append(h)
    return out


def table(name, runs):
    blocks = []
    for label, values in runs:
        rows = ",\n".join("        " + ", ".join(repr(v) for v in values[i:i + 4]) for i in range(0, len(values), 4))
        blocks.append(f"    // {label}\n    {{\n{rows},\n    }},")
    return (f"constexpr double {name}[{len(runs)}][{len(runs[0][1])}] = {{\n" + "\n".join(blocks) + "\n};\n")


def render_detector():
    text = ("#pragma once\n"
            "// Written by tests/dsp/data/make_reference_data.py; do not edit.\n"
            "// Detector levels for 96 samples of power 1 then 480 of power 0 at 48 kHz,\n"
            "// Attack 1 ms, Release 10 ms, no averaging or hold.\n\n")
    text += "// By shape mode, the same for attack and release: 0 Slowest .. 5 Extreme.\n"
    text += table("StepLevels", [(shape[0], run(m, False)) for m, shape in enumerate(SHAPES)]) + "\n"
    text += table("StepLevelsPerValue", [(shape[0], run(m, True)) for m, shape in enumerate(SHAPES)])
    return text



PANS = [-1.0, -0.5, -0.25, 0.3, 0.75, 1.0]
LAWS = [-12.0, 0.0, 3.0, 6.0, 12.0]
WIDTHS = [-1.0, -0.5, 0.25, 1.0, 2.0]


def pan(p, law):
    c = 10.0 ** ((law - 6.0) / 20.0)
    g = 1.0 if abs(c - 1.0) < 1e-5 else 1.0 + (c - 1.0) * abs(p)
    if p < 0:
        return (g, g * abs(p), 0.0, g * (1.0 - abs(p)))
    return (g * (1.0 - p), 0.0, g * p, g)


def width(d):
    w = d + 1.0
    k = 0.5 / math.sqrt((w * w + 1.0) / 2.0)
    return (k * (1.0 + w), k * (1.0 - w), k * (1.0 - w), k * (1.0 + w))


def render_stereo():
    out = ["#pragma once",
           "// Written by tests/dsp/data/make_reference_data.py; do not edit.",
           "",
           "struct PanReference {",
           "  double Pan, Law, LL, LR, RL, RR;",
           "};",
           "struct WidthReference {",
           "  double Widening, LL, LR, RL, RR;",
           "};",
           "",
           "constexpr PanReference PanReferences[] = {"]
    for p in PANS:
        for law in LAWS:
            m = pan(p, law)
            out.append("    {" + ", ".join(repr(v) for v in (p, law) + m) + "},")
    out.append("};")
    out.append("")
    out.append("constexpr WidthReference WidthReferences[] = {")
    for d in WIDTHS:
        out.append("    {" + ", ".join(repr(v) for v in (d,) + width(d)) + "},")
    out.append("};")
    return "\n".join(out) + "\n"



def main():
    outputs = {"DetectorReference.h": render_detector(), "StereoReference.h": render_stereo()}
    status = 0
    for name, text in outputs.items():
        status |= write_or_check(__file__, name, text, MATH_LIBRARY)
    return status


if __name__ == "__main__":
    sys.exit(main())
