#!/usr/bin/python3
"""Expected output of the harmonics generator for seed 12345 with every
weight neutral (Harmonicity 0, Slope 0, Fullness 1, FundamentalMinimum 0, no
post-processing): the fundamental's level is the first draw, harmonic k's phase
and level the next two draws, each draw the 64-bit state x -> x * 214013 +
2531011 started at (seed * 0xABCDEF12 + 0xABCDEF12) * seed, read as x / 2^64;
levels are then divided by the largest (in single precision). Prints the rows
that YHarmonicsGeneratorTest.cpp holds."""
import numpy as np

MASK = (1 << 64) - 1
seed = 12345
state = ((seed * 0xABCDEF12 + 0xABCDEF12) * seed) & MASK


def draw():
    global state
    state = (state * 214013 + 2531011) & MASK
    value = 0 if state == MASK else state
    return float(value) * 2.0 ** -64


levels = [draw()]
phases = [0.0]
for i in range(1, 256):
    phases.append(draw())
    levels.append(draw())
single = np.array(levels, dtype=np.float32)
largest = single.max()
magnitudes = single / largest
for i in (0, 1, 2, 100, 255):
    print(f"    {{{i}, {magnitudes[i]:.9g}f, {np.float32(phases[i]):.9g}f}},")
