#!/usr/bin/python3
"""Expected harmonics of the "Rect-saw" catalogue table (clamp(2 - n/2048, -1, 1)
stored as float32), from NumPy's rfft: for harmonics 1 to 16, the square root of
|X_k| / 4096 (clamped to 1) and the phase in cycles of the sine convention,
fmod(angle + 5 pi / 2, 2 pi) / (2 pi) (0 at 0.99999 and above, and for levels of
0.001 and below). Prints the rows that YSignalGeneratorHarmonicsTest.cpp holds."""
import math
import numpy as np

n = np.arange(8192)
table = np.clip(2.0 - n / 2048.0, -1.0, 1.0).astype(np.float32).astype(np.float64)
spectrum = np.fft.rfft(table)
for k in range(1, 17):
    m = math.sqrt(min(abs(spectrum[k]) / 4096.0, 1.0))
    phase = 0.0
    if m > 0.001:
        phase = math.fmod(np.angle(spectrum[k]) + 2.5 * math.pi, 2 * math.pi) / (2 * math.pi)
        if phase >= 0.99999:
            phase = 0.0
    print(f"    {{{k}, {m:.9f}, {phase:.9f}}},")
