#!/bin/sh
# Makes the sonogram test's chirp with Debian's sox: a sine sweeping from
# 100 Hz to 10 kHz in one second (16-bit mono, 48 kHz).
set -e
cd "$(dirname "$0")"
sox -n -r 48000 -b 16 -c 1 chirp.wav synth 1 sine 100-10000 vol 0.5
