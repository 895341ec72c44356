#!/bin/sh
# Makes the pitch tests' tones with Debian's sox (16-bit mono, 48 kHz, 0.5 s).
set -e
cd "$(dirname "$0")"
sox -n -r 48000 -b 16 -c 1 sine440.wav synth 0.5 sine 440 vol 0.5
sox -n -r 48000 -b 16 -c 1 saw110.wav synth 0.5 sawtooth 110 vol 0.5
# 220 Hz with its second harmonic twice as loud as the fundamental.
sox -n -r 48000 -b 16 -c 1 second220.wav synth 0.5 sine 220 sine 440 remix 1v0.25,2v0.5
