#!/usr/bin/env python3
"""Writes NoteMapReference.h: the positions that a note controller in the
"Linear" and "Logarithmic" modes gives for a note, from equal temperament
computed here in double precision, independently of the C++ code.

A note n (plus shift and pitch bend, in semitones) sounds at
    f = 440 * 2^((n - 69) / 12) Hz.
With the full note range (0..127) the audio band 20 Hz .. 20 kHz is the scale:
    Logarithmic: d = log(f / 20) / log(1000)
    Linear:      d = (f - 20) / (20000 - 20)
With a note range lo..hi the frequencies of lo and hi are the ends:
    Logarithmic: d = log(f / f(lo)) / log(f(hi) / f(lo))
    Linear:      d = (f - f(lo)) / (f(hi) - f(lo)), limited to 0..1.
The position is Value + (MaxValue - Value) * d, limited to 0..1. A note
outside lo..hi is not accepted unless FONR is set.

Run: python3 tests/midi/data/make_note_map_reference.py [--check]
"""

import math
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_file import MATH_LIBRARY, write_or_check  # noqa: E402

LINEAR, LOGARITHMIC = 2, 3


def freq(n):
    return 440.0 * 2.0 ** ((n - 69.0) / 12.0)


def clamp01(x):
    return min(max(x, 0.0), 1.0)


def position(mode, note, shift, bend, lo, hi, value, max_value, fonr):
    if not fonr and (note < lo or note > hi):
        return False, 0.0
    f = freq(note + shift + bend)
    if lo == 0 and hi == 127:
        if mode == LOGARITHMIC:
            d = math.log(f / 20.0) / math.log(1000.0)
        else:
            d = (f - 20.0) / 19980.0
    else:
        fl, fh = freq(lo), freq(hi)
        if mode == LOGARITHMIC:
            d = math.log(f / fl) / math.log(fh / fl)
        else:
            d = (f - fl) / (fh - fl)
        d = clamp01(d)
    return True, clamp01(value + (max_value - value) * d)


CASES = []
for mode in (LINEAR, LOGARITHMIC):
    for note in (0, 21, 33, 45, 57, 60, 69, 70, 81, 93, 105, 117, 127):
        CASES.append((mode, note, 0, 0.0, 0, 127, 0.0, 1.0, False))
    for shift, bend in ((12, 0.0), (-12, 0.0), (0, 1.0), (0, -1.0), (0, 0.5), (48, 0.0), (-48, 0.0), (7, -0.25)):
        CASES.append((mode, 69, shift, bend, 0, 127, 0.0, 1.0, False))
    for note in (47, 48, 54, 60, 66, 72, 73):
        CASES.append((mode, note, 0, 0.0, 48, 72, 0.0, 1.0, False))
    for note in (40, 80):
        CASES.append((mode, note, 0, 0.0, 48, 72, 0.0, 1.0, True))
    CASES.append((mode, 60, 12, 0.0, 48, 72, 0.0, 1.0, False))
    CASES.append((mode, 60, 0, 0.0, 48, 72, 0.2, 0.6, False))
    CASES.append((mode, 69, 0, 0.0, 0, 127, 0.8, 0.3, False))


def num(x):
    return repr(float(x))


def render():
    out = ["// Written by make_note_map_reference.py; do not edit.",
           "#pragma once", "",
           "#include <cstdint>", "",
           "struct NoteMapReferenceCase {",
           "  int32_t Mode, Note, Shift;",
           "  double Bend;",
           "  int32_t NoteMin, NoteMax;",
           "  double Value, MaxValue;",
           "  bool FONR;",
           "  bool Accepted;",
           "  double Position;",
           "};", "",
           "inline constexpr NoteMapReferenceCase NoteMapReference[] = {"]
    for mode, note, shift, bend, lo, hi, value, max_value, fonr in CASES:
        accepted, pos = position(mode, note, shift, bend, lo, hi, value, max_value, fonr)
        out.append("    {%d, %d, %d, %s, %d, %d, %s, %s, %s, %s, %s}," % (
            mode, note, shift, num(bend), lo, hi, num(value), num(max_value),
            "true" if fonr else "false", "true" if accepted else "false", num(pos)))
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    return write_or_check(__file__, "NoteMapReference.h", render(), MATH_LIBRARY)


if __name__ == "__main__":
    sys.exit(main())
