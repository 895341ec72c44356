#!/usr/bin/python3
"""Measures what the product's macro parameters do to its sound.

Test signals, made here from Debian's sox and NumPy (tools nobody here
wrote), eleven families, each at -54, -36, -18 and -6 dBFS RMS (three levels
18 dB apart and a loud master; a family whose peaks would pass -0.3 dBFS is
driven into a peak limiter with its ceiling there):
  - pink noise (only scaled: at -6 dBFS RMS its peaks pass full scale),
  - a drum loop at 120 beats per minute built from decaying sine bursts
    (kick), decaying noise bursts (snare) and short high-passed noise bursts
    (hi-hat),
  - brown noise, a bass loop (a bass line and a kick) and a vowel-like signal
    (a 120 Hz pulse train through three formants, in syllables),
  - a logarithmic sweep from 20 Hz to 20 kHz and a 1 kHz sine,
  - from NumPy's seeded generator alone: a speech-like signal (formant
    bursts over a gliding pitch, with fricatives and plosives, in words),
    piano-like tones (decaying inharmonic partials), a driven guitar-like
    signal (plucked strings into a soft clipper and a cabinet's band) and
    band-limited noise bursts;
and the 1 kHz sine and the sweep at -12 dBFS peak. The full run adds eight
independent families, made by programs nobody here wrote: speech from
espeak-ng (three voices), General MIDI instruments (sampled recordings) from
FluidSynth with the TimGM6mb sound font (a drum kit, a bass line, piano, a
band of the three with strings) and sox's own synthesis of a bass line, sung
vowels and a drum kit; and eleven bright and stereo families: white noise
(sox), blue noise, fast chirps, sox's square wave, hard-clipped tones, a
steady multitone, a loop of the TR-808 emulation kit of Debian's
hydrogen-data, and pink noise in antiphase (R = -L), uncorrelated in the two
channels, widened by a 1 ms delay and in the left channel alone.
Each signal is rendered through the unsanitized VST 3 bundle with
tarnwick-render (several at once, --jobs); every public macro is set in turn
to each position while the others keep their defaults (`--set
<title>=<position>`), and Super-charge also at Dry/Wet 1. NumPy and SciPy
(Debian's python3-numpy and python3-scipy) measure the rendered files: RMS,
peak and crest factor; the levels of three bands (below 250 Hz, 250 Hz to
4 kHz, above 4 kHz) from Welch spectra; the THD of the sine; the null depth
of Dry/Wet 0 against the input delayed by the reported latency; the sample
peak and the peak between samples (four times interpolated). The plug-in's
own meters are never read. The full run adds the figures of the defaults:
the level-dependent gain (pink noise and a sine from -90 to 0 dBFS RMS), the
spectral stage's halo around noise bursts and drum hits, a tone's onset and
end (its overshoot and the pre-echo before it), the saturator's DC and
aliasing, what happens outside the analysed band (tones above 20 kHz,
noise above it at 96 kHz, a DC offset), and what the linked detection does
to stereo (pink noise in antiphase, uncorrelated and widened by a delay
against the same noise in both channels; the side against the mid of the
families of real stereo).

  tools/measure-macros.py [--short] [--check] [--write DOC] [--jobs N]
                          [--render TOOL] [--bundle BUNDLE] [--work FOLDER]
                          [--results FILE]

--short renders one second of each signal (the full run: six seconds), the
macros that glide at the quarters only (Super-charge at every position), and
leaves out the independent families and the figures. --check tests the
measurements against every claim docs/sound.md makes, each within the range
it states (STATED), and the loudness rule: Input gain, Output gain and
Super-charge rise monotonically, Tone, Anodize and Magnetize stay within
+-0.5 dB or the range docs/sound.md states, on every family at every level,
and that the claims table of docs/sound.md (or DOC) states the ranges the
tool checks; it exits with 1 on a failure. A claim is checked on the signals it is made for: NOT_CLAIMED
names, by claim, the families it does not hold for, whose figures the
claims table shows beside it.
--results keeps the measurements in a file and, when the file exists, makes
the tables, pictures and checks from it without rendering (for changing the
text or the stated ranges after a long run).
--write replaces the measured tables of DOC (between its two marker lines)
and draws the pictures next to it: the level over each macro's travel
(sound-level-*.png) and, in the full run, a tone's onset (sound-onset.png).
The defaults: the tool of build-release/ and the bundle installed by
tools/build.sh (~/.vst3/Tarnwick.vst3).
"""

import argparse
import concurrent.futures
import math
import os
import pickle
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import warnings

import numpy as np
from scipy import signal as sps
from scipy.io import wavfile

# The renderer's files carry a chunk SciPy does not read (the renders run in
# threads, where a local warnings filter would not hold).
warnings.filterwarnings("ignore", category=wavfile.WavFileWarning)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 48000

# The public macros, in the order of the product's controls.
MACROS = ["Input gain", "Output gain", "Dry/Wet", "Super-charge", "Tone", "Anodize", "Magnetize"]
CHARACTER_MACROS = ["Super-charge", "Tone", "Anodize", "Magnetize"]
GAIN_MACROS = ["Input gain", "Output gain"]
# The RMS levels (dBFS) every family is measured at: three 18 dB apart (a
# very quiet track at -54, a quiet one at -36, a mix at -18) and a loud master
# at -6 (driven into a peak limiter where the family's peaks would pass
# -0.3 dBFS).
LEVELS = [-54, -36, -18, -6]
# The signal families the tool makes itself, each at every level: pink noise,
# the drum loop, brown noise (most of its energy in the bass), a bass loop (a
# bass line and a kick), a vowel-like signal (a 120 Hz pulse train through
# three formants, in syllables), a logarithmic sweep and a 1 kHz sine; and
# four of other kinds made from NumPy's generator alone (made_families).
FAMILIES = ["pink", "drums", "brown", "bass", "vowel", "sweep", "sine", "speech", "piano", "guitar", "bursts"]
OWN_FAMILIES = list(FAMILIES)
FAMILY_TITLES = {
    "pink": "pink noise",
    "drums": "the drum loop",
    "brown": "brown noise",
    "bass": "the bass loop",
    "vowel": "the vowel-like signal",
    "sweep": "the sweep",
    "sine": "the 1 kHz sine",
    "speech": "the speech-like signal",
    "piano": "the piano-like tones",
    "guitar": "the driven guitar-like signal",
    "bursts": "the band-limited noise bursts",
}
FAMILY_SIGNALS = ["%s%d" % (family, level) for family in FAMILIES for level in LEVELS]
# The 1 kHz sine and the sweep at -12 dBFS peak, for the THD, the residual and
# the detailed tables.
PEAK_SIGNALS = ["sine", "sweep"]
SIGNALS = FAMILY_SIGNALS + PEAK_SIGNALS
# The signals of the detailed tables (every measure at the quarters).
TABLE_SIGNALS = ["pink-36", "pink-18", "pink-6", "drums-36", "drums-18", "drums-6", "sine", "sweep"]
# The loudness rule (--check) holds on every family at every level.
LOUDNESS_SIGNALS = FAMILY_SIGNALS
SIGNAL_TITLES = {
    "pink-36": "Pink noise, -36 dBFS RMS",
    "pink-18": "Pink noise, -18 dBFS RMS",
    "pink-6": "Pink noise, -6 dBFS RMS",
    "drums-36": "Drum loop, 120 bpm, -36 dBFS RMS (peaks at -24 dBFS)",
    "drums-18": "Drum loop, 120 bpm, -18 dBFS RMS (peaks at -6 dBFS)",
    "drums-6": "Drum loop, 120 bpm, -6 dBFS RMS (driven into a -0.3 dBFS peak limiter)",
    "sine": "1 kHz sine, -12 dBFS",
    "sweep": "Log sweep 20 Hz to 20 kHz, -12 dBFS",
}
# Every macro is rendered at these positions: the quarters, the defaults that
# are not quarters (Super-charge 0.2) and both sides of Super-charge's two
# curve-mode steps (one third and two thirds), where a loudness rule is most
# likely to break. The detailed tables show the quarters only.
POSITIONS = [0.0, 0.2, 0.25, 0.333333, 0.333334, 0.5, 0.666666, 0.666667, 0.75, 1.0]
TABLE_POSITIONS = [0.0, 0.25, 0.5, 0.75, 1.0]
# The short run (CI) renders the macros that glide at the quarters only;
# Super-charge, which steps, at every position.
SHORT_POSITIONS = {macro: TABLE_POSITIONS for macro in MACROS if macro != "Super-charge"}
# The positions at which the two gain macros stand at 0 dB.
UNITY_GAIN_POSITION = 0.5

# Band edges in Hz.
LOW_EDGE = 250.0
HIGH_EDGE = 4000.0
# Measures skip the first frames, where detectors and smoothers settle.
SETTLE_SECONDS = 0.25

# ---- the limits of --check (the reasons are in docs/sound.md) ----
# Output peaks stay at or below 0 dBFS plus what Output gain adds above 0 dB.
CEILING_DBFS = 0.0
# Dry/Wet 0 at the 0 dB gain positions: the input, delayed by the latency,
# to the single-precision rounding of the spectral stage's dry path (about
# -120 dB); measured on the signals whose peaks stay below full scale (the
# clipper is the product's ceiling even then).
NULL_LIMIT_DB = -115.0
# Output gain moves the level by the dB its text shows.
OUTPUT_GAIN_TOLERANCE_DB = 0.1
# The loudness rule, on every family at every level: the
# level macros rise monotonically over their travel (no step back larger than
# the measuring tolerance); the character macros keep the level within
# +-FLAT_BAND_DB of the middle of its range over their travel.
RISING_MACROS = ["Input gain", "Output gain", "Super-charge"]
# Where a rising macro steps back by more than the measuring tolerance, the
# largest step back (dB) docs/sound.md states instead, by signal (a name's
# start or end, as in STATED_RANGES_DB).
STATED_STEP_BACK_DB = {"Super-charge": {"gmband-54": 0.5, "multitone-54": 0.35, "widened-54": 0.15}}
FLAT_MACROS = ["Tone", "Anodize", "Magnetize", "Dry/Wet"]
FLAT_BAND_DB = 0.5
# Where a character macro's level depends on the signal more than the band
# allows, the range (dB) docs/sound.md states instead, by family or level
# (a signal name's start or end; the largest that names the signal counts):
# Tone's make-up was matched on pink noise, so on signals whose energy lies at
# one end of the spectrum, and on quiet ones near the threshold, its tilt
# moves the level further (white and blue noise, whose energy lies at the
# top, the most); on quiet signals the saturator, drier below Magnetize's
# default, adds less level (at -18 dBFS RMS the bright families show it most).
STATED_RANGES_DB = {"Tone": {"-54": 2.3, "brown": 3.8, "bass": 3.0, "sweep": 1.7, "sine": 1.6, "bursts": 2.0,
                             "gmbass": 1.2, "soxbass": 3.5, "soxdrums": 1.4, "white": 2.9, "blue": 3.45,
                             "machine": 2.7},
                    "Anodize": {"guitar": 1.3, "gmband": 1.3, "multitone": 1.3, "widened": 1.3},
                    "Magnetize": {"-54": 1.6, "-36": 1.6, "brown": 1.2, "bass": 1.2, "sweep": 1.3, "sine": 1.3,
                                  "guitar": 1.3, "white": 1.3, "blue": 1.3, "chirps": 1.3, "square": 1.3,
                                  "clipped": 1.3}}
# What two renders of one setting may differ by (the analysis frames and the
# random modulator make a one-second render move by a few hundredths).
MEASURING_TOLERANCE_DB = 0.05
# The families the loudness rule is not made for where a macro acts through
# the detection (the character macros), each with its reason (said in
# docs/sound.md): measured and shown in the range table, not held to it.
LOUDNESS_NOT_CLAIMED = {
    "antiphase": "its channels cancel in the linked detection, which then hears next to nothing and gives it the"
                 " gain of near silence, so every macro that acts on the detection moves it as it would move near"
                 " silence",
}
# Macros that do not keep the rule, each with its reason (said in
# docs/sound.md): checked for the rest of their promises, not for it.
LOUDNESS_EXCEPTIONS = {
    "Dry/Wet": "fades between the input and the processed sound, whose level differs from the input's by the "
               "chain's level-dependent gain (the defaults row against the input row); a fixed make-up right for "
               "one signal and level is wrong for the others",
}
# The settings whose peaks between samples are shown beside the macros'
# (the product's ceiling holds the samples; a reconstruction passes it).
HEAVY_SETTINGS = {
    "Input gain, Super-charge and Anodize at 1": {"Input gain": 1.0, "Super-charge": 1.0, "Anodize": 1.0},
    "Input gain, Super-charge, Anodize and Magnetize at 1": {"Input gain": 1.0, "Super-charge": 1.0, "Anodize": 1.0,
                                                            "Magnetize": 1.0},
}
# The noise bursts whose halo is measured: (length in ms, peak in dBFS).
HALO_BURSTS = [(1, -6), (1, -18), (1, -30), (5, -6), (5, -18), (20, -12)]
# A measure that should rise may fall back by this much between neighbours.
MONOTONIC_TOLERANCE_DB = 0.25
# Tone's tilt (high band minus low band, relative to the input's) at its
# origin 0.5 lies within this of 0.
TONE_ORIGIN_TOLERANCE_DB = 1.5
# Each macro moves its measure by at least this much over its whole range.
MINIMUM_SWING = {"Input gain": 3.0, "Super-charge": 1.0, "Tone": 2.0, "Anodize": 3.0, "Magnetize": 3.0}

INF = float("inf")
# The ranges docs/sound.md states for its claims (see claims()), in dB (ms
# for times): every measured value lies within its claim's range.
STATED = {
    # The chain's gain at the defaults, by level, over every family.
    "defaults -54": (2.0, 5.5), "defaults -36": (-0.3, 3.4), "defaults -18": (-2.4, 0.9), "defaults -6": (-3.3, -0.8),
    "defaults sine": (-1.9, -1.4),
    "gain -90": (6.0, 7.7), "gain -60": (2.8, 6.1), "gain spread": (8.2, 9.7),
    "vowel loudest": (-12.0, -11.0), "ceiling": (-INF, 0.01), "start": (-12.05, -11.95),
    "input gain text": (0.0, 0.05), "input gain travel": (15.5, 22.0), "output gain": (0.0, 0.1),
    "null": (-INF, -115.0),
    "dry/wet up": (-6.5, 3.0),
    "charge travel": (4.0, 9.5), "charge step quiet": (-0.05, INF), "charge step louder": (0.02, INF),
    "charge wet travel": (5.5, 19.5), "charge wet step quiet": (-0.05, INF), "charge wet step louder": (0.02, INF),
    "charge crest": (-6.0, 0.6),
    "tone darker": (-4.2, -0.05), "tone brighter": (0.3, 3.2), "tone brighter thin": (-1.7, 1.9),
    "tone origin": (0.1, 0.5),
    "tone ends pink-18": (-0.15, 0.15), "tone ends": (-1.9, 1.5),
    "anodize residual -54": (-31.5, -15.0), "anodize residual -36": (-59.0, -23.0),
    "anodize residual -18": (-74.5, -23.0),
    "anodize residual -6": (-85.0, -17.0), "anodize noise": (-INF, -48.5), "anodize sine": (-INF, -62.5),
    "thd 0.25": (-49.0, -47.0), "thd 0.5": (-44.0, -42.0), "thd 1": (-39.0, -37.0), "thd 0": (-INF, -100.0),
    "magnetize below": (-1.4, -0.4),
    # The full run's figures: a tone's onset and end, the onset picture, the
    # halo of noise bursts and drum hits, outside the analysed band.
    "alias tones": (-65.0, -34.0), "above 20k gain loud": (-0.05, 0.01), "above 20k gain": (6.8, 7.8),
    "above 20k gain 23": (6.9, 7.9), "below 20k gain": (-2.1, -1.1), "ultrasonic brown": (2.4, 3.5),
    "ultrasonic pink": (-0.4, 0.6), "dc alone": (3.2, 4.4), "dc under noise": (0.2, 1.2),
    "tone defaults onset": (1.5, 2.5), "tone Dry/Wet 1 onset": (4.5, 5.7),
    "tone defaults end": (1.4, 2.4), "tone Dry/Wet 1 end": (4.5, 5.5),
    "tone defaults after": (-12.5, -10.0), "tone Dry/Wet 1 after": (-2.5, -0.5),
    "tone defaults before 50": (-67.0, -61.0), "tone Dry/Wet 1 before 50": (-57.0, -51.0),
    "tone defaults before 5": (-44.0, -38.0), "tone Dry/Wet 1 before 5": (-34.0, -28.0),
    "tone defaults before 0": (-13.0, -9.5), "tone Dry/Wet 1 before 0": (-3.0, 0.0),
    "tone defaults settled": (0.0, 5.0), "tone Dry/Wet 1 settled": (40.0, 60.0),
    "curve defaults -100": (-86.0, -77.0), "curve Dry/Wet 1 -100": (-76.0, -67.0),
    "curve defaults -10": (-63.0, -57.0), "curve Dry/Wet 1 -10": (-53.0, -47.0),
    "halo -200": (-83.0, -68.0), "halo -50": (-72.0, -61.0), "halo +5": (-73.0, -60.0), "halo +50": (-83.0, -69.0),
    "halo reach before": (80.0, 120.0), "halo reach after": (78.0, 109.0),
    "dc magnetize": (-61.0, -55.0), "dc magnetize loud": (-50.0, -44.0), "dc defaults": (-70.0, -64.0),
    "alias defaults": (-56.0, -50.0), "alias input gain": (-24.0, -18.0), "alias magnetize": (-47.0, -41.0),
    # Stereo: what the linked detection does where the channels differ.
    "stereo antiphase -54": (7.0, 8.0), "stereo antiphase -36": (7.0, 8.0), "stereo antiphase -18": (6.5, 7.6),
    "stereo antiphase -6": (2.8, 4.0), "stereo antiphase against same": (2.4, 7.8),
    "stereo uncorrelated": (0.2, 0.7), "stereo widened": (0.25, 0.75), "stereo comb rise": (1.8, 3.8),
    "stereo comb fall": (-0.5, 0.2), "stereo side": (-0.6, 2.8),
}

# The families (or single signals) a claim is not made for, where its
# measure leaves the range for a reason of their kind (docs/sound.md gives
# it): the claims table shows what they measured, and --check does not hold
# them to the range.
NOT_CLAIMED = {
    # Tone 0 barely darkens these at the quietest level: nothing of them lies
    # above 4 kHz, and their low band sits near the threshold.
    "tone darker": ["soxbass-54", "soxvowel-54"],
    # Super-charge steps back inside its second third on the General MIDI
    # band at -54 dBFS RMS (the loudness rule's stated exception).
    "charge step quiet": ["gmband", "multitone", "widened"],
    "charge wet step quiet": ["gmband", "multitone", "widened"],
}
# Pink noise in antiphase: its channels cancel in the linked detection, so
# the chain gives it the gain of near silence (the stereo figures); no
# claim on the level-dependent gain or on what the macros do to the level is
# made for it.
for _key in ("defaults -54", "defaults -36", "defaults -18", "defaults -6", "gain -90", "gain -60", "gain spread",
             "input gain travel", "dry/wet up", "charge travel", "charge step quiet", "charge step louder",
             "charge wet step quiet", "charge wet step louder", "charge wet travel", "tone darker", "tone ends",
             "anodize residual -54", "anodize residual -36", "anodize residual -18", "anodize residual -6",
             "magnetize below"):
    NOT_CLAIMED.setdefault(_key, []).append("antiphase")
# The halo's windows next to a hit and its reach are claimed for short bursts
# of white noise; hits that carry more energy for their peak (longer, or
# stronger in the bass) have a larger halo before them, and those that decay
# into their own tail leave less after it.
HALO_NOT_CLAIMED = ["sox pink noise, 10 ms, faded at -6 dBFS", "GM snare at -6 dBFS", "GM kick at -6 dBFS",
                    "GM closed hi-hat at -18 dBFS", "GM hand clap at -12 dBFS"]
# The TR-808 kit's snare, clap and hi-hat, whose samples carry more energy
# for their peak than a burst does, have a larger halo 50 to 200 ms before
# them too; its long kick, a low tone decaying over a second, lies within the
# claim there.
HALO_808 = ["TR-808 long kick at -6 dBFS", "TR-808 snare at -6 dBFS", "TR-808 clap at -12 dBFS",
            "TR-808 closed hi-hat at -18 dBFS"]
NOT_CLAIMED.update({key: HALO_NOT_CLAIMED + HALO_808 for key in ("halo -50", "halo +5", "halo +50",
                                                                 "halo reach after")})
NOT_CLAIMED["halo -200"] = HALO_808[1:]

DOCUMENT = os.path.join(ROOT, "docs", "sound.md")
TABLE_START = "<!-- measured by tools/measure-macros.py: start -->"
TABLE_END = "<!-- measured by tools/measure-macros.py: end -->"


def db(x):
    return 20.0 * math.log10(max(float(x), 1e-30))


def power_db(p):
    return 10.0 * math.log10(max(float(p), 1e-30))


# ---------------------------------------------------------------- signals


def sox(*args):
    subprocess.run(["sox", "-R", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def rms_dbfs_of_file(path):
    _, x = wavfile.read(path)
    return db(np.sqrt(np.mean(np.square(x.astype(np.float64)))))


def write_float(path, x):
    """Writes float64 samples (frames x channels) as a 32-bit float WAV."""
    wavfile.write(path, RATE, np.asarray(x, dtype=np.float32))


def read_float(path):
    return wavfile.read(path)[1].astype(np.float64)


def at_rms(x, level):
    """x scaled to the RMS level (dBFS)."""
    return x * 10.0 ** ((level - db(np.sqrt(np.mean(np.square(x))))) / 20.0)


def limited(x, ceiling_dbfs, release=0.005):
    """x through a peak limiter: instant attack over a 1 ms look-ahead, the
    given release (s); no sample above the ceiling."""
    ceiling = 10.0 ** (ceiling_dbfs / 20.0)
    peak = np.max(np.abs(x), axis=1)
    ahead = int(0.001 * RATE)
    padded = np.concatenate([peak, np.zeros(ahead)])
    windowed = np.max(np.stack([padded[k:k + len(peak)] for k in range(ahead + 1)]), axis=0)
    wanted = np.minimum(1.0, ceiling / np.maximum(windowed, 1e-30))
    fall = math.exp(-1.0 / (release * RATE))
    gain = np.empty_like(wanted)
    g = 1.0
    for i, w in enumerate(wanted):
        g = w if w < g else w + (g - w) * fall
        gain[i] = g
    return np.clip(x * gain[:, None], -ceiling, ceiling)


def drum_loop_at(loop, level):
    """The drum loop (or another signal) at an RMS level (dBFS). While its
    peaks stay below -0.3 dBFS it is only scaled; louder, it is driven into a
    peak limiter with its ceiling at -0.3 dBFS, as a loud master is, until its
    RMS is the level."""
    x = at_rms(loop, level)
    if np.max(np.abs(x)) <= 10.0 ** (-0.3 / 20.0):
        return x
    drive_low, drive_high = 0.0, 40.0
    for _ in range(30):
        drive = 0.5 * (drive_low + drive_high)
        y = limited(loop * 10.0 ** (drive / 20.0), -0.3)
        if db(np.sqrt(np.mean(np.square(y)))) < level:
            drive_low = drive
        else:
            drive_high = drive
    return limited(loop * 10.0 ** (drive_high / 20.0), -0.3)


def speech_like(n, rng):
    """Speech-like formant bursts: a glottal pulse train whose pitch glides
    with the phrase (90 to 150 Hz), through the formants of five vowels, one
    vowel a syllable; syllables of 120 to 320 ms in words of two to four, with
    pauses between the words, and a fricative (noise above 3 kHz) or a plosive
    (a broadband click) before some syllables. Mono in both channels."""
    t = np.arange(n) / RATE
    f0 = 120.0 * (1.0 + 0.18 * np.sin(2 * np.pi * 0.35 * t) + 0.04 * np.sin(2 * np.pi * 3.1 * t))
    phase = np.cumsum(f0) / RATE
    pulses = np.diff(np.floor(phase), prepend=0.0)
    b, a = sps.butter(2, 900.0, fs=RATE)
    glottal = sps.lfilter(b, a, pulses)
    vowels = [(730, 1090, 2440), (270, 2290, 3010), (300, 870, 2240), (530, 1840, 2480), (570, 840, 2410)]
    sh, sa = sps.butter(2, [3000.0, 8000.0], btype="band", fs=RATE)
    noise = sps.lfilter(sh, sa, rng.standard_normal(n))
    voice = np.zeros(n)
    consonants = np.zeros(n)
    i = int(0.05 * RATE)
    while i < n:
        for _ in range(int(rng.integers(2, 5))):
            length = int(rng.uniform(0.12, 0.32) * RATE)
            end = min(n, i + length)
            if end <= i:
                break
            segment = np.zeros(end - i)
            for k, (centre, gain) in enumerate(zip(vowels[int(rng.integers(0, len(vowels)))], (1.0, 0.5, 0.25))):
                pb, pa = sps.iirpeak(centre, centre / (80.0 + 40.0 * k), fs=RATE)
                segment += gain * sps.lfilter(pb, pa, glottal[i:end])
            tt = np.arange(end - i) / RATE
            voice[i:end] += segment * np.sin(np.pi * np.minimum(1.0, tt / (length / RATE))) ** 0.7
            kind = rng.uniform()
            if kind < 0.3:
                f_end = min(n, i + int(0.09 * RATE))
                consonants[i:f_end] += noise[i:f_end] * np.hanning(f_end - i)
            elif kind < 0.5:
                p_end = min(n, i + int(0.008 * RATE))
                consonants[i:p_end] += 2.0 * rng.standard_normal(p_end - i) * np.exp(
                    -np.arange(p_end - i) / (0.002 * RATE))
            i = end
        i += int(rng.uniform(0.1, 0.35) * RATE)
    # The consonants a tenth of the vowels' level, as in speech.
    out = voice / np.sqrt(np.mean(np.square(voice))) + 0.1 * consonants / np.sqrt(np.mean(np.square(noise)))
    return np.stack([out, out], axis=1)


def piano_like(n, rng):
    """Decaying piano-like harmonic tones: a note or a three-note chord every
    375 ms from two octaves and a half of a major scale, sixteen slightly
    inharmonic partials each, the higher ones decaying faster, with a short
    hammer click; each note panned on its own."""
    out = np.zeros((n, 2))
    scale = [0, 2, 4, 5, 7, 9, 11]
    step = int(0.375 * RATE)
    ring = int(2.5 * RATE)
    for first in range(0, n, step):
        count = 3 if rng.uniform() < 0.3 else 1
        for _ in range(count):
            key = 48 + 12 * int(rng.integers(0, 3)) + scale[int(rng.integers(0, len(scale)))]
            f = 440.0 * 2.0 ** ((key - 69) / 12.0)
            length = min(ring, n - first)
            tt = np.arange(length) / RATE
            note = np.zeros(length)
            for h in range(1, 17):
                fh = h * f * math.sqrt(1.0 + 0.0004 * h * h)
                if fh > 0.45 * RATE:
                    break
                decay = 1.5 + 0.6 * h
                note += np.sin(2 * np.pi * fh * tt) * np.exp(-tt * decay) / h ** 1.2
            note *= np.minimum(1.0, tt / 0.002)
            click = min(length, int(0.003 * RATE))
            note[:click] += 0.3 * rng.standard_normal(click) * np.exp(-np.arange(click) / (0.0007 * RATE))
            pan = rng.uniform(0.2, 0.8)
            out[first:first + length, 0] += math.cos(pan * math.pi / 2) * note
            out[first:first + length, 1] += math.sin(pan * math.pi / 2) * note
    return out


def guitar_like(n, rng):
    """A driven guitar-like signal: power chords (root, fifth, octave) struck
    as plucked strings (Karplus-Strong: a noise burst through a delay line
    with a damped average), a chord every 500 ms, each string 6 ms after the
    one before; the strings driven hard into a soft clipper and through a
    cabinet's band (90 Hz to 4.5 kHz). Two takes, one on each channel."""
    roots = [82.41, 110.0, 98.0, 73.42]
    hb, ha = sps.butter(2, 90.0, btype="high", fs=RATE)
    lb, la = sps.butter(4, 4500.0, fs=RATE)
    channels = []
    for _ in range(2):
        dry = np.zeros(n)
        step = int(0.5 * RATE)
        for k, first in enumerate(range(0, n, step)):
            root = roots[(k // 2) % len(roots)]
            for s, ratio in enumerate((1.0, 1.5, 2.0)):
                start = first + s * int(0.006 * RATE)
                if start >= n:
                    continue
                period = int(round(RATE / (root * ratio)))
                length = min(n - start, int(0.9 * RATE))
                excitation = np.zeros(length)
                excitation[:period] = rng.uniform(-1.0, 1.0, min(period, length))
                a = np.zeros(period + 2)
                a[0] = 1.0
                a[period] = a[period + 1] = -0.496
                dry[start:start + length] += sps.lfilter([1.0], a, excitation)
        driven = np.tanh(8.0 * dry / max(1e-9, np.max(np.abs(dry))))
        channels.append(sps.lfilter(lb, la, sps.lfilter(hb, ha, driven)))
    return np.stack(channels, axis=1)


def noise_bursts(n, rng):
    """Band-limited noise bursts: one-octave bands of noise centred between
    150 Hz and 9 kHz, 30 to 250 ms long with a 2 to 10 ms attack and a decay
    over the burst, levels spread over 20 dB, 50 to 400 ms apart, each panned
    on its own."""
    out = np.zeros((n, 2))
    i = int(0.02 * RATE)
    while i < n:
        length = min(n - i, int(rng.uniform(0.03, 0.25) * RATE))
        centre = math.exp(rng.uniform(math.log(150.0), math.log(9000.0)))
        sos = sps.butter(2, [centre / math.sqrt(2.0), min(centre * math.sqrt(2.0), 0.45 * RATE)], btype="band",
                         fs=RATE, output="sos")
        burst = sps.sosfilt(sos, rng.standard_normal(length))
        tt = np.arange(length) / RATE
        burst *= np.minimum(1.0, tt / rng.uniform(0.002, 0.01)) * np.exp(-tt * 3.0 / (length / RATE))
        burst *= 10.0 ** (rng.uniform(-20.0, 0.0) / 20.0)
        pan = rng.uniform(0.0, 1.0)
        out[i:i + length, 0] += math.cos(pan * math.pi / 2) * burst
        out[i:i + length, 1] += math.sin(pan * math.pi / 2) * burst
        i += length + int(rng.uniform(0.05, 0.4) * RATE)
    return out


def made_families(n):
    """The families made here from NumPy's seeded generator alone: kinds of
    sound sox's noises and tones do not give (speech, a struck string that
    decays, a driven string, bursts in narrow bands)."""
    return {"speech": speech_like(n, np.random.default_rng(11)), "piano": piano_like(n, np.random.default_rng(12)),
            "guitar": guitar_like(n, np.random.default_rng(13)), "bursts": noise_bursts(n, np.random.default_rng(14))}


# ---- the independent families (full run only)
# Made by programs nobody here wrote, each of its own kind: speech from
# espeak-ng, General MIDI instruments (sampled recordings) played by
# FluidSynth from the TimGM6mb sound font, and sox's own synthesis of a bass
# line, sung vowels and a drum kit. Their Debian packages: espeak-ng,
# fluidsynth, timgm6mb-soundfont, sox.
INDEPENDENT_FAMILIES = ["espeak", "gmdrums", "gmbass", "gmpiano", "gmband", "soxbass", "soxvowel", "soxdrums"]
INDEPENDENT_TOOLS = {"espeak-ng": "espeak-ng", "fluidsynth": "fluidsynth"}
SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"


def midi_number(n):
    """n as a MIDI variable-length quantity."""
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def write_midi(path, parts, bpm):
    """A format-0 MIDI file: parts is a list of (channel, program, notes),
    each note (start in beats, length in beats, key, velocity); channel 9 is
    General MIDI's drum kit."""
    ticks = 480
    events = []
    for channel, program, notes in parts:
        if channel != 9:
            events.append((0, 0, bytes([0xC0 | channel, program])))
        for start, length, key, velocity in notes:
            events.append((int(round(start * ticks)), 2, bytes([0x90 | channel, key, velocity])))
            events.append((int(round((start + length) * ticks)), 1, bytes([0x80 | channel, key, 0])))
    events.sort(key=lambda e: (e[0], e[1]))
    track = bytearray(b"\x00\xff\x51\x03" + int(60e6 / bpm).to_bytes(3, "big"))
    now = 0
    for tick, _, data in events:
        track += midi_number(tick - now) + data
        now = tick
    track += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + (6).to_bytes(4, "big") + (0).to_bytes(2, "big") + (1).to_bytes(2, "big")
                + ticks.to_bytes(2, "big") + b"MTrk" + len(track).to_bytes(4, "big") + bytes(track))


def fluid(folder, name, parts, bpm, dry=False):
    """The MIDI parts played by FluidSynth (with its default reverb and
    chorus, or dry without them) at the measuring rate; returns the
    samples."""
    mid = os.path.join(folder, name + ".mid")
    wav = os.path.join(folder, name + "-fluid.wav")
    write_midi(mid, parts, bpm)
    effects = ["-R", "0", "-C", "0"] if dry else []
    subprocess.run(["fluidsynth", "-ni", "-q", *effects, "-r", str(RATE), "-O", "float", "-T", "wav", "-g", "0.5", "-F",
                    wav, SOUNDFONT, mid], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return read_float(wav)


def looped(x, n):
    """x repeated to n frames, as stereo."""
    if x.ndim == 1 or x.shape[1] == 1:
        x = np.stack([x.reshape(-1)] * 2, axis=1)
    return np.concatenate([x] * int(math.ceil(n / len(x))))[:n]


def gm_parts(bars):
    """The General MIDI families' notes: a rock kit at 100 bpm (kick, snare,
    hi-hats, toms, a crash every four bars), a fingered bass line, piano
    chords with a melody, and the band (the three with strings)."""
    drums, bass, piano, strings = [], [], [], []
    roots = [45, 41, 48, 43]
    for bar in range(bars):
        b0 = 4.0 * bar
        for eighth in range(8):
            drums.append((b0 + 0.5 * eighth, 0.25, 42 if eighth % 4 != 3 else 46, 70 + 10 * (eighth % 2 == 0)))
        for beat in (0.0, 1.5, 2.0):
            drums.append((b0 + beat, 0.25, 36, 110))
        for beat in (1.0, 3.0):
            drums.append((b0 + beat, 0.25, 38, 105))
        if bar % 4 == 0:
            drums.append((b0, 1.0, 49, 100))
        if bar % 4 == 3:
            for k, tom in enumerate((50, 47, 45, 43)):
                drums.append((b0 + 3.0 + 0.25 * k, 0.25, tom, 100))
        root = roots[bar % len(roots)]
        for k, (beat, step) in enumerate(((0, 0), (1, 0), (1.5, 7), (2, 12), (3, 0), (3.5, 10))):
            bass.append((b0 + beat, 0.45, root - 12 + step, 100 - 8 * (k % 2)))
        for beat in (0.0, 2.0):
            for step in (12, 16, 19):
                piano.append((b0 + beat, 1.8, root + step, 80))
        for k, step in enumerate((24, 26, 28, 31)):
            piano.append((b0 + k, 0.9, root + step, 95))
        for step in (12, 19, 24):
            strings.append((b0, 4.0, root + step, 70))
    return ({"gmdrums": [(9, 0, drums)], "gmbass": [(1, 33, bass)], "gmpiano": [(2, 0, piano)],
             "gmband": [(9, 0, drums), (1, 33, bass), (2, 0, piano), (3, 48, strings)]})


def sox_notes(folder, name, notes, length, wave, effects):
    """sox's synth: one note a file (wave at each frequency, the effects
    after it), joined in turn; returns the samples."""
    fmt = ["-r", str(RATE), "-c", "1", "-b", "32", "-e", "floating-point"]
    files = []
    for k, frequency in enumerate(notes):
        path = os.path.join(folder, "%s-%03d.wav" % (name, k))
        sox("-n", *fmt, path, "synth", "%g" % length, *wave(frequency), *effects(k))
        files.append(path)
    out = os.path.join(folder, name + "-sox.wav")
    sox(*files, out)
    return read_float(out)


def sox_vowels(folder):
    """Sung vowels from sox: a sawtooth on a slow tune through each vowel's
    three formants (three band-pass filters in parallel, mixed by sox),
    a vowel of 400 ms a syllable with its own fade in and out."""
    fmt = ["-r", str(RATE), "-c", "1", "-b", "32", "-e", "floating-point"]
    vowels = [(800, 1150, 2900), (350, 2000, 2800), (450, 800, 2830), (400, 1700, 2600), (325, 700, 2530)]
    tune = [196.0, 220.0, 246.9, 220.0, 174.6, 196.0]
    files = []
    for k in range(15):
        parts = []
        for j, (formant, gain) in enumerate(zip(vowels[k % len(vowels)], (1.0, 0.5, 0.25))):
            path = os.path.join(folder, "soxvowel-%02d-%d.wav" % (k, j))
            sox("-n", *fmt, path, "synth", "0.4", "sawtooth", "%g" % tune[k % len(tune)], "bandpass", "%d" % formant,
                "%dh" % (60 + 30 * j), "vol", "%g" % gain)
            parts.append(path)
        syllable = os.path.join(folder, "soxvowel-%02d.wav" % k)
        sox("-m", *parts, syllable, "fade", "t", "0.05", "0.4", "0.12")
        files.append(syllable)
    out = os.path.join(folder, "soxvowel-sox.wav")
    sox(*files, out)
    return read_float(out)


def sox_drums(folder, n):
    """A drum kit from sox's synth, at 95 bpm with a shuffle: a kick gliding
    from 120 to 40 Hz, a snare of a 180 Hz tone and band-passed noise, toms
    of gliding sines, closed and open hi-hats of high-passed noise; the hits
    placed by NumPy, each panned."""
    fmt = ["-r", str(RATE), "-c", "1", "-b", "32", "-e", "floating-point"]
    hits = {}
    for name, args in (("kick", ["synth", "0.4", "sine", "120/40", "fade", "p", "0.001", "0.4", "0.38"]),
                       ("snare", ["synth", "0.25", "whitenoise", "synth", "0.25", "sine", "mix", "180", "bandpass",
                                  "3000", "2500h", "fade", "p", "0.001", "0.25", "0.23"]),
                       ("tom", ["synth", "0.35", "sine", "160/90", "fade", "q", "0.002", "0.35", "0.3"]),
                       ("hat", ["synth", "0.05", "whitenoise", "highpass", "8000", "fade", "p", "0", "0.05", "0.045"]),
                       ("open", ["synth", "0.3", "whitenoise", "highpass", "6000", "fade", "p", "0", "0.3", "0.28"])):
        path = os.path.join(folder, "soxdrums-%s.wav" % name)
        sox("-n", *fmt, path, *args)
        hits[name] = read_float(path).reshape(-1)
    beat = 60.0 / 95.0
    pattern = [(0.0, "kick", 1.0, 0.5), (1.0, "snare", 0.7, 0.45), (1.67, "kick", 0.8, 0.5), (2.0, "kick", 1.0, 0.5),
               (3.0, "snare", 0.7, 0.45), (3.33, "tom", 0.6, 0.3), (3.67, "tom", 0.6, 0.7)]
    pattern += [(k * 0.5 + (0.17 if k % 2 else 0.0), "open" if k == 7 else "hat", 0.25, 0.65) for k in range(8)]
    out = np.zeros((n + RATE, 2))
    bar = 0
    while bar * 4 * beat * RATE < n:
        for at, name, gain, pan in pattern:
            i = int((bar * 4 + at) * beat * RATE)
            if i >= len(out):
                continue
            hit = hits[name][:len(out) - i] * gain
            out[i:i + len(hit), 0] += math.cos(pan * math.pi / 2) * hit
            out[i:i + len(hit), 1] += math.sin(pan * math.pi / 2) * hit
        bar += 1
    return out[:n]


def espeak_speech(folder):
    """Read English text from espeak-ng in three voices (a man's, a
    woman's, a faster man's), resampled by sox to the measuring rate."""
    text = ("The north wind and the sun were disputing which was the stronger, when a traveller came along wrapped"
            " in a warm cloak. They agreed that the one who first succeeded in making the traveller take his cloak"
            " off should be considered stronger than the other.")
    files = []
    for voice, speed in (("en-us", 160), ("en-us+f3", 170), ("en", 190)):
        raw = os.path.join(folder, "espeak-%s.wav" % voice.replace("+", "-"))
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-w", raw, text], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        path = raw[:-4] + "-48k.wav"
        sox(raw, "-r", str(RATE), "-b", "32", "-e", "floating-point", path, "pad", "0", "0.3")
        files.append(path)
    out = os.path.join(folder, "espeak-all.wav")
    sox(*files, out)
    return read_float(out)


def independent_families(folder, n):
    """The independent families, each n frames of stereo (looped where the
    program's take is shorter)."""
    bars = int(math.ceil(n / RATE / (4 * 60.0 / 100.0))) + 1
    families = {name: looped(fluid(folder, name, parts, 100), n) for name, parts in gm_parts(bars).items()}
    families["espeak"] = looped(espeak_speech(folder), n)
    line = [41.2, 41.2, 49.0, 55.0, 36.7, 36.7, 55.0, 49.0]
    families["soxbass"] = looped(sox_notes(
        folder, "soxbass", line * int(math.ceil(n / RATE / 0.25 / len(line))), 0.25,
        lambda f: ["sawtooth", "%g" % f, "square", "mix", "%g" % (f / 2)],
        lambda k: ["lowpass", "600", "fade", "q", "0.004", "0.25", "0.12", "vol", "%g" % (1.0 - 0.3 * (k % 2))]), n)
    families["soxvowel"] = looped(sox_vowels(folder), n)
    families["soxdrums"] = sox_drums(folder, n)
    return families


# ---- the bright and stereo families (full run only)
# Kinds the families above leave out: bright spectra (white and blue noise,
# fast chirps, naive square waves, hard-clipped tones, a steady multitone,
# a drum machine's hits), and stereo that is not the same in both channels
# (antiphase, uncorrelated, widened by a delay, one channel silent). Made
# here from sox and NumPy's seeded generator, the drum machine from the
# TR-808 emulation kit of Debian's hydrogen-data.
EXTRA_FAMILIES = ["white", "blue", "chirps", "square", "clipped", "multitone", "machine", "antiphase", "uncorrelated",
                  "widened", "leftonly"]
HYDROGEN_KIT = "/usr/share/hydrogen/data/drumkits/TR808EmulationKit"
# The delay between the channels of the widened source (s).
WIDENING_DELAY = 0.001


def shaped_noise(n, rng, exponent):
    """Gaussian noise whose power density goes as f ** exponent (-1: pink,
    0: white, +1: blue), nothing below 20 Hz; mono."""
    spectrum = np.fft.rfft(rng.standard_normal(n))
    f = np.fft.rfftfreq(n, 1.0 / RATE)
    weight = np.zeros_like(f)
    weight[f >= 20.0] = (f[f >= 20.0] / 1000.0) ** (exponent / 2.0)
    x = np.fft.irfft(spectrum * weight, n)
    return x / np.sqrt(np.mean(np.square(x)))


def both(x):
    return np.stack([x, x], axis=1)


def hydrogen_hit(folder, name):
    """A sample of Hydrogen's TR-808 emulation kit at the measuring rate
    (mono)."""
    path = os.path.join(folder, "808-%s.wav" % name)
    sox(os.path.join(HYDROGEN_KIT, "808_%s.flac" % name), "-r", str(RATE), "-c", "1", "-b", "32", "-e",
        "floating-point", path)
    return read_float(path).reshape(-1)


def drum_machine(folder, n):
    """A loop of Hydrogen's TR-808 emulation kit at 110 bpm: the long kick on
    one and the and of three, snare and clap on two and four, closed hi-hats
    on the eighths (an open one on the last), a cowbell and low tom now and
    then; each hit panned."""
    hits = {name: hydrogen_hit(folder, name) for name in ("Kick_Long", "Snare_1", "Clap", "Hat_Closed", "Hat_Open",
                                                          "Cowbell", "Tom_Low")}
    beat = 60.0 / 110.0
    pattern = [(0.0, "Kick_Long", 1.0, 0.5), (2.5, "Kick_Long", 0.8, 0.5), (1.0, "Snare_1", 0.7, 0.45),
               (3.0, "Snare_1", 0.7, 0.45), (3.0, "Clap", 0.5, 0.6), (1.75, "Cowbell", 0.3, 0.7),
               (3.5, "Tom_Low", 0.5, 0.35)]
    pattern += [(k * 0.5, "Hat_Open" if k == 7 else "Hat_Closed", 0.3, 0.65) for k in range(8)]
    out = np.zeros((n + 2 * RATE, 2))
    bar = 0
    while bar * 4 * beat * RATE < n:
        for at, name, gain, pan in pattern:
            i = int((bar * 4 + at) * beat * RATE)
            hit = hits[name][:len(out) - i] * gain
            out[i:i + len(hit), 0] += math.cos(pan * math.pi / 2) * hit
            out[i:i + len(hit), 1] += math.sin(pan * math.pi / 2) * hit
        bar += 1
    return out[:n]


def extra_families(folder, n):
    """The bright and stereo families, each n frames of stereo."""
    fmt = ["-r", str(RATE), "-c", "1", "-b", "32", "-e", "floating-point"]
    t = np.arange(n) / RATE
    families = {}
    path = os.path.join(folder, "white-raw.wav")
    sox("-n", *fmt, path, "synth", "%g" % (n / RATE), "whitenoise", "vol", "0.5")
    families["white"] = both(read_float(path).reshape(-1)[:n])
    families["blue"] = both(shaped_noise(n, np.random.default_rng(15), 1.0))
    # Logarithmic chirps from 50 Hz to 18 kHz, four a second.
    chirp_length = int(0.25 * RATE)
    one = sps.chirp(np.arange(chirp_length) / RATE, 50.0, 0.25, 18000.0, method="logarithmic")
    one *= np.minimum(1.0, np.minimum(np.arange(chirp_length), chirp_length - 1 - np.arange(chirp_length)) / 48.0)
    families["chirps"] = looped(one, n)
    # sox's square wave (not band-limited) on a line of half notes.
    families["square"] = looped(sox_notes(
        folder, "square", [110.0, 146.8, 220.0, 164.8] * int(math.ceil(n / RATE / 0.5 / 4)), 0.5,
        lambda f: ["square", "%g" % f], lambda k: ["fade", "q", "0.005", "0.5", "0.005"]), n)
    # Three tones (G2, D3, G4) driven 12 dB into a hard clipper.
    tones = sum(np.sin(2 * np.pi * f * t) for f in (98.0, 146.8, 392.0)) / 3.0
    families["clipped"] = both(np.clip(4.0 * tones, -1.0, 1.0))
    # 26 steady tones a third of an octave apart from 50 Hz to 16 kHz, random
    # phases.
    rng = np.random.default_rng(16)
    families["multitone"] = both(sum(np.sin(2 * np.pi * 50.0 * 2.0 ** (k / 3.0) * t + rng.uniform(0, 2 * np.pi))
                                     for k in range(26)))
    families["machine"] = drum_machine(folder, n)
    pink = shaped_noise(n, np.random.default_rng(17), -1.0)
    other = shaped_noise(n, np.random.default_rng(18), -1.0)
    delay = int(round(WIDENING_DELAY * RATE))
    families["antiphase"] = np.stack([pink, -pink], axis=1)
    families["uncorrelated"] = np.stack([pink, other], axis=1)
    families["widened"] = np.stack([pink, np.concatenate([np.zeros(delay), pink[:n - delay]])], axis=1)
    families["leftonly"] = np.stack([pink, np.zeros(n)], axis=1)
    return families


def make_signals(folder, seconds):
    """Writes the test signals (stereo, 48 kHz, 32-bit float) into folder;
    returns {name: path}."""
    fmt = ["-r", str(RATE), "-c", "2", "-b", "32", "-e", "floating-point"]
    paths = {name: os.path.join(folder, name + ".wav") for name in SIGNALS}
    length = "%g" % seconds

    raw = os.path.join(folder, "pink-raw.wav")
    sox("-n", *fmt, raw, "synth", length, "pinknoise", "vol", "0.5")
    pink = read_float(raw)
    n = len(pink)
    t = np.arange(n) / RATE

    sox("-n", *fmt, paths["sine"], "synth", length, "sine", "1000", "vol", "-12dB")
    sox("-n", *fmt, paths["sweep"], "synth", length, "sine", "20/20000", "vol", "-12dB")
    sweep = read_float(paths["sweep"])[:n]
    sine = read_float(paths["sine"])[:n]

    # One bar of two seconds: kick on every beat, snare on beats two and four,
    # hi-hat on every eighth; repeated to the length and trimmed.
    kick = os.path.join(folder, "kick.wav")
    snare = os.path.join(folder, "snare.wav")
    hat = os.path.join(folder, "hat.wav")
    sox("-n", *fmt, kick, "synth", "0.5", "sine", "150/45", "fade", "l", "0.002", "0.5", "0.45")
    sox("-n", *fmt, snare, "synth", "0.2", "whitenoise", "lowpass", "5000", "fade", "l", "0.001", "0.2", "0.19",
        "pad", "0.5", "0.3")
    sox("-n", *fmt, hat, "synth", "0.04", "whitenoise", "highpass", "7000", "fade", "l", "0", "0.04", "0.039",
        "pad", "0", "0.21")
    repeats = str(int(math.ceil(seconds / 0.25)))
    kicks = os.path.join(folder, "kicks.wav")
    snares = os.path.join(folder, "snares.wav")
    hats = os.path.join(folder, "hats.wav")
    sox(kick, kicks, "repeat", str(int(math.ceil(seconds / 0.5))))
    sox(snare, snares, "repeat", str(int(math.ceil(seconds))))
    sox(hat, hats, "repeat", repeats)
    mixed = os.path.join(folder, "drums-mix.wav")
    sox("-m", "-v", "1.0", kicks, "-v", "0.6", snares, "-v", "0.25", hats, mixed, "trim", "0", length)
    loop = read_float(mixed)

    raw = os.path.join(folder, "brown-raw.wav")
    sox("-n", *fmt, raw, "synth", length, "brownnoise", "vol", "0.5")
    brown = read_float(raw)[:n]
    # Eighth notes at 120 bpm, two each of A1, D2, E1 and G1, six harmonics
    # falling off, each note decaying; a kick gliding from 150 to 45 Hz on
    # every beat.
    notes = [55.0, 73.42, 41.2, 49.0]
    bass = np.zeros(n)
    step = int(0.25 * RATE)
    for k, first in enumerate(range(0, n, step)):
        f = notes[(k // 2) % len(notes)]
        tt = np.arange(min(step, n - first)) / RATE
        envelope = np.exp(-tt * 6.0) * np.minimum(1.0, tt / 0.003)
        bass[first:first + len(tt)] = envelope * sum(np.sin(2 * np.pi * f * h * tt) / h ** 1.5 for h in range(1, 7))
    for first in range(0, n, int(0.5 * RATE)):
        tt = np.arange(min(int(0.3 * RATE), n - first)) / RATE
        phase = 2 * np.pi * np.cumsum(45.0 + 105.0 * np.exp(-tt * 30.0)) / RATE
        bass[first:first + len(tt)] += 0.8 * np.sin(phase) * np.exp(-tt * 12.0)
    # A sawtooth at 120 Hz with a 5 Hz vibrato through formants at 700, 1220
    # and 2600 Hz, in syllables four times a second.
    saw = 2.0 * ((np.cumsum(120.0 * (1.0 + 0.02 * np.sin(2 * np.pi * 5.0 * t))) / RATE) % 1.0) - 1.0
    vowel = np.zeros(n)
    for centre, width, gain in ((700.0, 110.0, 1.0), (1220.0, 120.0, 0.5), (2600.0, 160.0, 0.25)):
        b, a = sps.iirpeak(centre, centre / width, fs=RATE)
        vowel += gain * sps.lfilter(b, a, saw)
    vowel *= np.clip(1.5 * np.sin(2 * np.pi * 4.0 * t), 0.0, 1.0) ** 2
    # Every family is scaled to each level; a family whose peaks would pass
    # -0.3 dBFS there goes through the limiter (the drum loop at -6 dBFS RMS,
    # as a loud master does) -- except pink noise, kept as it is, whose peaks
    # at -6 dBFS RMS pass full scale and test the clipper.
    families = {"drums": loop, "brown": brown, "bass": np.stack([bass] * 2, axis=1),
                "vowel": np.stack([vowel] * 2, axis=1), "sweep": sweep, "sine": sine}
    families.update(made_families(n))
    if any(f in INDEPENDENT_FAMILIES for f in FAMILIES):
        families.update(independent_families(folder, n))
    if any(f in EXTRA_FAMILIES for f in FAMILIES):
        families.update(extra_families(folder, n))
    for level in LEVELS:
        write_float(paths["pink%d" % level], at_rms(pink, level))
        for family, x in families.items():
            write_float(paths["%s%d" % (family, level)], drum_loop_at(x, level))
    return paths


# ---------------------------------------------------------------- rendering


class Renderer:
    def __init__(self, tool, bundle, folder, jobs=1):
        self.tool = tool
        self.bundle = bundle
        self.folder = folder
        self.count = 0
        self.jobs = max(1, jobs)
        self.lock = threading.Lock()

    def render(self, input_path, settings):
        """Renders input_path with the macro settings {title: position}.
        Returns the samples (float64, frames x channels), the latency the
        plug-in reported, the frames of it the renderer removed, and the
        text the plug-in shows for each setting ({title: text})."""
        with self.lock:
            self.count += 1
            output = os.path.join(self.folder, "out-%05d.wav" % self.count)
        command = [self.tool]
        for title, position in settings.items():
            command += ["--set", "%s=%.6f" % (title, position)]
        command += [self.bundle, input_path, output]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            raise RuntimeError("%s failed (%d):\n%s" % (" ".join(command), done.returncode, done.stdout))
        match = re.search(r"latency: (\d+) frames(, compensated)?", done.stdout)
        latency = int(match.group(1)) if match else 0
        removed = latency if match and match.group(2) else 0
        # "set: <title> (id <n>) = <position>: <text>", one line per setting.
        texts = {m.group(1): m.group(2).strip() for m in re.finditer(r"set: (.+?) \(id \d+\) = [^:]*: (.*)", done.stdout)}
        _, y = wavfile.read(output)
        os.remove(output)
        return y.astype(np.float64).reshape(len(y), -1), latency, removed, texts

    def map(self, function, items):
        """function(item) for each item, the renders of up to `jobs` items at
        once (each render is its own process; NumPy's work on the results
        runs beside them); the results in the order of items."""
        if self.jobs == 1:
            return [function(item) for item in items]
        with concurrent.futures.ThreadPoolExecutor(self.jobs) as pool:
            return list(pool.map(function, items))


def decibels_in_text(text):
    """The first signed number followed by "dB" in text, or None."""
    if text is None:
        return None
    match = re.search(r"([-+]?\d+(?:\.\d+)?)\s*dB", text)
    return float(match.group(1)) if match else None


# ---------------------------------------------------------------- measures


def settled(x):
    return x[int(SETTLE_SECONDS * RATE):]


def band_levels(x):
    """Levels in dBFS of the three bands, from the Welch spectrum of the
    channels' mean power."""
    x = settled(x)
    total = None
    for c in range(x.shape[1]):
        f, p = sps.welch(x[:, c], fs=RATE, window="hann", nperseg=4096, scaling="spectrum")
        total = p if total is None else total + p
    total = total / x.shape[1]
    # A Hann window's spectrum spreads a tone over 1.5 bins of noise bandwidth.
    total = total / 1.5
    low = total[f < LOW_EDGE].sum()
    mid = total[(f >= LOW_EDGE) & (f < HIGH_EDGE)].sum()
    high = total[f >= HIGH_EDGE].sum()
    return power_db(low), power_db(mid), power_db(high)


def thd_db(x, fundamental=1000.0, harmonics=10):
    """Total harmonic distortion of a sine in dB (power of harmonics 2 to
    10 over the fundamental's), from a Blackman-Harris windowed spectrum."""
    y = settled(x)[:, 0]
    n = len(y)
    window = sps.windows.blackmanharris(n)
    spectrum = np.abs(np.fft.rfft(y * window)) ** 2
    bin_width = RATE / n

    def power_at(frequency):
        if frequency >= RATE / 2:
            return 0.0
        centre = int(round(frequency / bin_width))
        return spectrum[max(centre - 6, 0) : centre + 7].sum()

    fundamental_power = power_at(fundamental)
    harmonic_power = sum(power_at(fundamental * k) for k in range(2, harmonics + 1))
    return power_db(harmonic_power / max(fundamental_power, 1e-30))


def oversampled_peak_db(y):
    """The peak between samples: the largest magnitude of the signal
    interpolated four times (SciPy's polyphase resampler, a Kaiser-windowed
    sinc), as a converter's reconstruction would show it."""
    return db(np.max(np.abs(sps.resample_poly(y, 4, 1, axis=0))))


def measure(y):
    z = settled(y)
    rms = db(np.sqrt(np.mean(np.square(z))))
    peak = db(np.max(np.abs(y)))
    low, mid, high = band_levels(y)
    return {"rms": rms, "peak": peak, "crest": peak - rms, "low": low, "mid": mid, "high": high,
            "peak4": oversampled_peak_db(y), "finite": bool(np.all(np.isfinite(y)))}


def null_depth_db(y, x, latency, removed):
    """The residual of y against the input x delayed by latency frames, in dB
    relative to the input. The renderer removes the latency it was told of
    from its output, so what is left to apply to the input is the latency
    less the frames the renderer removed."""
    shift = latency - removed
    reference = np.concatenate([np.zeros((shift, x.shape[1])), x])[: len(y)]
    residual = y[: len(reference)] - reference
    return db(np.sqrt(np.mean(np.square(residual)))) - db(np.sqrt(np.mean(np.square(x))))


def residual_db(y, reference):
    n = min(len(y), len(reference))
    residual = settled(y[:n] - reference[:n])
    return db(np.sqrt(np.mean(np.square(residual)))) - db(np.sqrt(np.mean(np.square(settled(reference[:n])))))


# ---------------------------------------------------------------- the run


# The macro's own default position, where its level curves are drawn from.
DEFAULT_POSITIONS = {"Input gain": 0.5, "Output gain": 0.5, "Dry/Wet": 0.5, "Super-charge": 0.2, "Tone": 0.5,
                     "Anodize": 0.0, "Magnetize": 0.3}


def run(renderer, paths, positions):
    """Renders and measures; returns the results table: the inputs' and the
    defaults' measures, each macro's measures at every position (with the
    others at their defaults) and Super-charge's at Dry/Wet 1."""
    inputs = {name: read_float(path) for name, path in paths.items()}
    results = {"positions": positions, "inputs": {name: measure(inputs[name]) for name in SIGNALS}, "default": {},
               "macros": {}, "texts": {}, "charge_wet": []}

    reference = {}

    def measured(job):
        """Renders one signal with one setting and measures it; keep: also
        return the samples; residual: measure against the reference."""
        name, settings, keep, residual = job
        y, latency, removed, texts = renderer.render(paths[name], settings)
        m = measure(y)
        if name in PEAK_SIGNALS or name.startswith("sine"):
            m["thd"] = thd_db(y)
        if settings.get("Dry/Wet") == 0.0:
            m["null"] = null_depth_db(y, inputs[name], latency, removed)
        if residual:
            m["residual"] = residual_db(y, reference[name])
        return m, latency, texts, (y.astype(np.float32) if keep else None)

    for name, (m, latency, _, _) in zip(SIGNALS, renderer.map(measured, [(name, {}, False, False) for name in SIGNALS])):
        results["default"][name] = m
        results["latency"] = latency

    def settings_of(macro, position):
        settings = {macro: position}
        if macro == "Dry/Wet":
            for gain in GAIN_MACROS:
                settings[gain] = UNITY_GAIN_POSITION
        return settings

    for macro in MACROS:
        if macro == "Anodize":
            # The residual is measured against the output at 0, which is
            # rendered first.
            first = [(name, settings_of(macro, positions[macro][0]), True, False) for name in SIGNALS]
            for name, (_, _, _, y) in zip(SIGNALS, renderer.map(measured, first)):
                reference[name] = y.astype(np.float64)
        jobs = [(name, settings_of(macro, position), False, macro == "Anodize")
                for position in positions[macro] for name in SIGNALS]
        done = renderer.map(measured, jobs)
        rows = []
        texts = []
        for k, position in enumerate(positions[macro]):
            rows.append({name: done[k * len(SIGNALS) + j][0] for j, name in enumerate(SIGNALS)})
            texts.append(done[k * len(SIGNALS)][2].get(macro))
        results["macros"][macro] = rows
        results["texts"][macro] = texts
        if macro == "Output gain":
            for row, text in zip(rows, texts):
                row["text_db"] = decibels_in_text(text)

    # The gain stages start at their settings: Input gain at -12 dB with
    # Dry/Wet 0, the first 10 ms of the sine against the input's.
    y, _, _, _ = renderer.render(paths["sine"], {"Dry/Wet": 0.0, "Input gain": 0.0})
    ten = int(0.01 * RATE)
    results["start"] = db(np.max(np.abs(y[:ten])) / np.max(np.abs(inputs["sine"][:ten])))

    # The heaviest settings on every signal: Input gain, Super-charge and
    # Anodize at 1, alone and with Magnetize at 1, for the peaks between
    # samples.
    results["heavy"] = {}
    for label, settings in HEAVY_SETTINGS.items():
        done = renderer.map(measured, [(name, settings, False, False) for name in SIGNALS])
        results["heavy"][label] = {name: done[j][0] for j, name in enumerate(SIGNALS)}

    # Super-charge with the processed sound alone (Dry/Wet 1).
    jobs = [(name, {"Dry/Wet": 1.0, "Super-charge": position}, False, False) for position in positions["Super-charge"]
            for name in FAMILY_SIGNALS]
    done = renderer.map(measured, jobs)
    for k in range(len(positions["Super-charge"])):
        results["charge_wet"].append({name: done[k * len(FAMILY_SIGNALS) + j][0]
                                      for j, name in enumerate(FAMILY_SIGNALS)})
    return results


# ---------------------------------------------------------------- checks


def tilt(m, base):
    return (m["high"] - m["low"]) - (base["high"] - base["low"])


def rises(values, tolerance):
    return all(b >= a - tolerance for a, b in zip(values, values[1:]))


def rule_signals(macro):
    """The signals the loudness rule holds a macro to: every family's, but
    for a character macro not those of LOUDNESS_NOT_CLAIMED."""
    if macro not in CHARACTER_MACROS:
        return list(LOUDNESS_SIGNALS)
    return [n for n in LOUDNESS_SIGNALS if family_of(n) not in LOUDNESS_NOT_CLAIMED]


def stated_range_db(macro, name):
    """The largest range over the travel docs/sound.md states for a
    character macro on a signal: the band, or the largest range of
    STATED_RANGES_DB that names the signal's family or level."""
    stated = [value for key, value in STATED_RANGES_DB.get(macro, {}).items()
              if name.startswith(key) or name.endswith(key)]
    return max(stated, default=2.0 * FLAT_BAND_DB)


def stated_step_back_db(macro, name):
    """The largest step back docs/sound.md states for a rising macro on a
    signal (0 where it states none)."""
    return max([value for key, value in STATED_STEP_BACK_DB.get(macro, {}).items()
                if name.startswith(key) or name.endswith(key)], default=0.0)


def family_of(name):
    """The family of a signal's name (a figure's label is its own)."""
    match = re.match(r"[a-z]+", name)
    return match.group(0) if match else name


def level_of(name):
    return int(name[len(family_of(name)):])


def spread_db(results, macro, name):
    """The range of a macro's level over its travel on a signal (dB)."""
    levels = [row[name]["rms"] for row in results["macros"][macro]]
    return max(levels) - min(levels)


def loudness_failures(results):
    """The loudness rule: (macro, signal, text) for each break."""
    failures = []
    macros = results["macros"]
    for macro in RISING_MACROS + FLAT_MACROS:
        if macro in LOUDNESS_EXCEPTIONS:
            continue
        for name in rule_signals(macro):
            levels = [row[name]["rms"] for row in macros[macro]]
            if macro in RISING_MACROS:
                steps = [b - a for a, b in zip(levels, levels[1:])]
                if min(steps) < -max(MEASURING_TOLERANCE_DB, stated_step_back_db(macro, name)):
                    failures.append((macro, name, "does not rise monotonically: %s" % ", ".join(
                        "%.2f" % v for v in levels)))
            else:
                spread = max(levels) - min(levels)
                limit = stated_range_db(macro, name)
                if spread > limit + MEASURING_TOLERANCE_DB:
                    failures.append((macro, name, "moves the level over %.2f dB, more than %.1f dB: %s" % (
                        spread, limit, ", ".join("%.2f" % v for v in levels))))
    # Super-charge rises with the processed sound alone too.
    for name in rule_signals("Super-charge"):
        levels = [row[name]["rms"] for row in results["charge_wet"]]
        if min(b - a for a, b in zip(levels, levels[1:])) < -max(MEASURING_TOLERANCE_DB,
                                                                  stated_step_back_db("Super-charge", name)):
            failures.append(("Super-charge", name, "at Dry/Wet 1 does not rise monotonically: %s" % ", ".join(
                "%.2f" % v for v in levels)))
    return failures


# ---- the claims of docs/sound.md
# Each claim gives what it measures and on which signals, and the range
# (low, high) the document states for it; --check holds every measured value
# to that range, and the document's claims table shows the range and what
# this run measured (its lowest and highest value and where).


def level_at(results, macro, position, name):
    return results["macros"][macro][results["positions"][macro].index(position)][name]["rms"]


def per_signal(names, value):
    return {name: value(name) for name in names}


def at_level(level, families=FAMILIES):
    return ["%s%d" % (family, level) for family in families]


def travel(results, macro, name, start, end):
    """The level change from position start (None: the defaults) to end."""
    begin = results["default"][name]["rms"] if start is None else level_at(results, macro, start, name)
    return level_at(results, macro, end, name) - begin


def smallest_step(rows, name):
    levels = [row[name]["rms"] for row in rows]
    return min(b - a for a, b in zip(levels, levels[1:]))


# The families whose band tilt Tone is measured on: the sine has no energy in
# the outer bands to tilt.
TILT_FAMILIES = [f for f in FAMILIES if f != "sine"]


def use_families(families):
    """Measures these families (the full run adds the independent ones):
    the signal lists are changed in place, so everything that holds them
    sees the same."""
    FAMILIES[:] = families
    FAMILY_SIGNALS[:] = ["%s%d" % (family, level) for family in FAMILIES for level in LEVELS]
    SIGNALS[:] = FAMILY_SIGNALS + PEAK_SIGNALS
    TILT_FAMILIES[:] = [f for f in FAMILIES if f != "sine"]
# The signals with energy enough above 4 kHz for Tone to brighten them: pink
# noise, the sweep, the noise bursts, speech from espeak-ng, the two
# independent drum kits, white and blue noise, the chirps, the multitone and
# the stereo pink noises (but the antiphase one) at every level; brown noise,
# the drum loop, the General MIDI band and the TR-808 loop from -36 dBFS RMS
# up.


def bright_signals():
    return [n for n in FAMILY_SIGNALS if family_of(n) in ("pink", "sweep", "bursts", "espeak", "gmdrums", "soxdrums",
                                                          "white", "blue", "chirps", "multitone", "uncorrelated",
                                                          "widened", "leftonly")
            or (family_of(n) in ("brown", "drums", "gmband", "machine") and not n.endswith("-54"))]


def stated(key):
    """The range docs/sound.md states for a claim."""
    return STATED.get(key, (-INF, INF))


def claims():
    """The claims: (key, text, low, high, values), values(results) giving
    {signal: value}, or None where the run does not measure it (the figures
    of the full run)."""
    c = []

    def add(key, text, low, high, values):
        c.append((key, text, low, high, values))

    for level in LEVELS:
        add("defaults %d" % level, "Defaults: output RMS minus input RMS, every family at %d dBFS RMS" % level,
            *stated("defaults %d" % level),
            lambda r, level=level: per_signal(at_level(level), lambda n: r["default"][n]["rms"] - r["inputs"][n]["rms"]))
    add("defaults sine", "Defaults: the 1 kHz sine at -12 dBFS peak, output RMS minus input RMS", *stated("defaults sine"),
        lambda r: {"sine": r["default"]["sine"]["rms"] - r["inputs"]["sine"]["rms"]})
    for level in (-90, -60):
        add("gain %d" % level, "Level-dependent gain: every family at %d dBFS RMS" % level, *stated("gain %d" % level),
            lambda r, level=level: None if "figures" not in r else per_signal(
                at_level(level), lambda n: r["figures"]["gain"][n]))
    add("gain spread", "Level-dependent gain: every family at -90 dBFS RMS against -6 dBFS RMS",
        *stated("gain spread"), lambda r: None if "figures" not in r else per_signal(
            FAMILIES, lambda f: r["figures"]["gain"]["%s-90" % f] - r["figures"]["gain"]["%s-6" % f]))
    add("vowel loudest", "The vowel-like signal at -6 dBFS RMS, through the limiter: its RMS (dBFS)",
        *stated("vowel loudest"), lambda r: {"vowel-6": r["inputs"]["vowel-6"]["rms"]})
    add("ceiling", "Every macro at every position, every signal: peak minus 0 dBFS and Output gain's dB above 0",
        *stated("ceiling"), lambda r: ceiling_excess(r))
    add("start", "Input gain 0 at Dry/Wet 0: the first 10 ms of the 1 kHz sine at -12 dBFS peak against the input's",
        *stated("start"), lambda r: {"sine": r["start"]})
    add("input gain text", "Input gain's text at 0 and at 1 against -12 and +12 dB", *stated("input gain text"),
        lambda r: {"at 0": abs(decibels_in_text(r["texts"]["Input gain"][0]) + 12.0),
                   "at 1": abs(decibels_in_text(r["texts"]["Input gain"][-1]) - 12.0)})
    add("input gain travel", "Input gain 0 to 1: level change, every family and level", *stated("input gain travel"),
        lambda r: per_signal(FAMILY_SIGNALS, lambda n: travel(r, "Input gain", n, 0.0, 1.0)))
    add("output gain", "Output gain: level moved minus the dB its text shows, every signal, every position",
        *stated("output gain"), lambda r: output_gain_errors(r))
    add("null", "Dry/Wet 0: null against the delayed input, every signal whose peaks stay below full scale",
        *stated("null"), lambda r: per_signal([n for n in SIGNALS if r["inputs"][n]["peak"] <= CEILING_DBFS],
                                              lambda n: r["macros"]["Dry/Wet"][0][n]["null"]))
    add("dry/wet up", "Dry/Wet 0.5 to 1: level change, every family and level", *stated("dry/wet up"),
        lambda r: per_signal(FAMILY_SIGNALS, lambda n: travel(r, "Dry/Wet", n, 0.5, 1.0)))
    add("charge travel", "Super-charge 0 to 1: level change, every family and level", *stated("charge travel"),
        lambda r: per_signal(FAMILY_SIGNALS, lambda n: travel(r, "Super-charge", n, 0.0, 1.0)))
    for group, levels, where in (("quiet", LEVELS[:1], "every family at %d dBFS RMS" % LEVELS[0]),
                                 ("louder", LEVELS[1:], "every family at %d dBFS RMS and above" % LEVELS[1])):
        names = [n for n in FAMILY_SIGNALS if level_of(n) in levels]
        add("charge step %s" % group, "Super-charge: smallest level step between neighbouring positions, " + where,
            *stated("charge step %s" % group),
            lambda r, names=names: per_signal(names, lambda n: smallest_step(r["macros"]["Super-charge"], n)))
        add("charge wet step %s" % group, "Super-charge at Dry/Wet 1: smallest level step between neighbouring"
            " positions, " + where, *stated("charge wet step %s" % group),
            lambda r, names=names: per_signal(names, lambda n: smallest_step(r["charge_wet"], n)))
    add("charge wet travel", "Super-charge 0 to 1 at Dry/Wet 1: level change, every family and level",
        *stated("charge wet travel"),
        lambda r: per_signal(FAMILY_SIGNALS, lambda n: r["charge_wet"][-1][n]["rms"] - r["charge_wet"][0][n]["rms"]))
    add("charge crest", "Super-charge 0 to 1: crest factor change, the drum kits and the noise bursts at every level",
        *stated("charge crest"), lambda r: per_signal(
            [n for n in FAMILY_SIGNALS if family_of(n) in ("drums", "bursts", "gmdrums", "soxdrums", "machine")],
            lambda n: crest_travel(r, n)))
    add("tone darker", "Tone 0 against 0.5: tilt change (high minus low band), every signal with energy in both"
        " outer bands", *stated("tone darker"), lambda r: per_signal(tilt_signals(), lambda n: tone_tilt(r, n, 0.0)
                                                                 - tone_tilt(r, n, 0.5)))
    add("tone brighter", "Tone 1 against 0.5: tilt change, the signals with energy above 4 kHz",
        *stated("tone brighter"), lambda r: per_signal(
            bright_signals(), lambda n: tone_tilt(r, n, 1.0) - tone_tilt(r, n, 0.5)))
    add("tone brighter thin", "Tone 1 against 0.5: tilt change, the signals with little above 4 kHz",
        *stated("tone brighter thin"), lambda r: per_signal(
            [n for n in tilt_signals() if n not in bright_signals()],
            lambda n: tone_tilt(r, n, 1.0) - tone_tilt(r, n, 0.5)))
    add("tone origin", "Tone 0.5: tilt against the input's, pink noise at every level", *stated("tone origin"),
        lambda r: per_signal(at_level_all("pink"), lambda n: tone_tilt(r, n, 0.5)))
    add("tone ends pink-18", "Tone 0 and 1 against 0.5: level change, pink noise at -18 dBFS RMS",
        *stated("tone ends pink-18"), lambda r: {"at 0": travel(r, "Tone", "pink-18", 0.5, 0.0),
                                                 "at 1": travel(r, "Tone", "pink-18", 0.5, 1.0)})
    add("tone ends", "Tone 0 and 1 against 0.5: level change, every family at -18 dBFS RMS", *stated("tone ends"),
        lambda r: dict([("%s (at 0)" % n, travel(r, "Tone", n, 0.5, 0.0)) for n in at_level(-18)]
                       + [("%s (at 1)" % n, travel(r, "Tone", n, 0.5, 1.0)) for n in at_level(-18)]))
    for level in LEVELS:
        add("anodize residual %d" % level, "Anodize 1: residual against Anodize 0, every family at %d dBFS RMS" % level,
            *stated("anodize residual %d" % level),
            lambda r, level=level: per_signal(at_level(level), lambda n: r["macros"]["Anodize"][-1][n]["residual"]))
    add("anodize noise", "Anodize at any position: residual, pink and brown noise at -18 dBFS RMS",
        *stated("anodize noise"), lambda r: per_signal(
            ["pink-18", "brown-18"], lambda n: max(row[n]["residual"] for row in r["macros"]["Anodize"][1:])))
    add("anodize sine", "Anodize up to 0.75: residual, the 1 kHz sine at -12 dBFS peak", *stated("anodize sine"),
        lambda r: {"sine": max(row["sine"]["residual"] for p, row in zip(r["positions"]["Anodize"], r["macros"]["Anodize"])
                               if 0.0 < p <= 0.75)})
    for position in (0.25, 0.5, 1.0):
        add("thd %g" % position, "Magnetize %g: THD of the 1 kHz sine at -12 dBFS peak" % position,
            *stated("thd %g" % position),
            lambda r, position=position: {"sine": r["macros"]["Magnetize"][r["positions"]["Magnetize"].index(position)]["sine"]["thd"]})
    add("thd 0", "Magnetize 0: THD of the 1 kHz sine at -12 dBFS peak", *stated("thd 0"),
        lambda r: {"sine": r["macros"]["Magnetize"][0]["sine"]["thd"]})
    add("magnetize below", "Magnetize 0 against its default 0.3: level change, every family and level",
        *stated("magnetize below"), lambda r: per_signal(FAMILY_SIGNALS, lambda n: travel(r, "Magnetize", n, None, 0.0)))
    for key, text in (("onset", "the first 5 ms of the tone"), ("end", "the last 5 ms of the tone"),
                      ("after", "the first 5 ms after the end"), ("before 50", "50 to 100 ms before the onset"),
                      ("before 5", "5 to 10 ms before the onset"), ("before 0", "the last 1 ms before the onset"),
                      ("settled", "the settling time after the onset (ms)")):
        for setting in ("defaults", "Dry/Wet 1"):
            add("tone %s %s" % (setting, key), "A tone's onset and end, %s: %s" % (setting, text),
                *stated("tone %s %s" % (setting, key)),
                lambda r, setting=setting, key=key: None if "figures" not in r else {
                    "sine": r["figures"]["tone"][setting][key]})
    for key, text in (("-100", "100 ms before the onset"), ("-10", "10 ms before the onset")):
        for setting in ("defaults", "Dry/Wet 1"):
            add("curve %s %s" % (setting, key), "The onset picture, %s: the peak in the millisecond %s" % (
                setting, text), *stated("curve %s %s" % (setting, key)),
                lambda r, setting=setting, key=key: None if "figures" not in r else {
                    "sine": r["figures"]["curve"][setting][int(key)]})
    for key in ("-200", "-50", "+5", "+50"):
        add("halo %s" % key, "The halo of noise bursts and hits: the window from %s ms" % key,
            *stated("halo %s" % key), lambda r, key=key: None if "figures" not in r else {
                label: halo[key] for label, halo in r["figures"]["halo"].items()})
    for key in ("before", "after"):
        add("halo reach %s" % key, "The halo of noise bursts and hits: its reach %s the burst (ms)" % key,
            *stated("halo reach %s" % key), lambda r, key=key: None if "figures" not in r else {
                label: halo["reach " + key] for label, halo in r["figures"]["halo"].items()})
    for key, label in (("dc magnetize", "1 kHz sine, -12 dBFS peak, Magnetize 1"),
                       ("dc magnetize loud", "1 kHz sine, 0 dBFS peak, Magnetize 1"),
                       ("dc defaults", "1 kHz sine, -12 dBFS peak, defaults")):
        add(key, "The saturator's DC (dBFS): %s" % label, *stated(key),
            lambda r, label=label: None if "figures" not in r else {"sine": r["figures"]["dc"][label]})
    add("alias tones", "The strongest alias below 20 kHz against the tone: tones of 5.1 to 13.9 kHz, -1 dBFS peak,"
        " defaults", *stated("alias tones"), lambda r: None if "figures" not in r else {
            "%.1f kHz" % (f / 1000): r["figures"]["alias"]["%.1f kHz tone, -1 dBFS peak, defaults" % (f / 1000)]
            for f in ALIAS_TONES})
    for key, label, measure_key, text in (
            ("above 20k gain loud", "22 kHz tone, -3 dBFS peak", "peak", "the output's sample peak (dBFS)"),
            ("above 20k gain", "22 kHz tone, -20 dBFS peak", "gain", "output RMS minus input RMS"),
            ("above 20k gain 23", "23 kHz tone, -20 dBFS peak", "gain", "output RMS minus input RMS"),
            ("below 20k gain", "19 kHz tone, -3 dBFS peak", "gain", "output RMS minus input RMS")):
        add(key, "Defaults, %s: %s" % (label, text), *stated(key),
            lambda r, label=label, measure_key=measure_key: None if "figures" not in r else {
                "tone": r["figures"]["beyond"][label][measure_key]})
    add("ultrasonic brown", "Defaults, brown noise at 96 kHz with a noise floor above 22 kHz: the gain above 22 kHz"
        " minus the audio band's", *stated("ultrasonic brown"), lambda r: None if "figures" not in r else {
            "%d dBFS" % level: r["figures"]["beyond"]["brown noise at 96 kHz, %d dBFS RMS" % level]["difference"]
            for level in (-36, -18)})
    add("ultrasonic pink", "Defaults, pink noise at 96 kHz with a noise floor above 22 kHz: the gain above 22 kHz"
        " minus the audio band's", *stated("ultrasonic pink"), lambda r: None if "figures" not in r else {
            "%d dBFS" % level: r["figures"]["beyond"]["pink noise at 96 kHz, %d dBFS RMS" % level]["difference"]
            for level in (-36, -18)})
    add("dc alone", "Defaults, a DC offset alone (0.101 and 0.01): output mean against input mean (dB)",
        *stated("dc alone"), lambda r: None if "figures" not in r else {
            label: r["figures"]["beyond"][label]["gain"] for label in ("DC 0.101", "DC 0.01")})
    add("dc under noise", "Defaults, a DC offset of 0.101 under pink noise at -18 dBFS RMS: output mean against input"
        " mean (dB)", *stated("dc under noise"), lambda r: None if "figures" not in r else {
            "pink": r["figures"]["beyond"]["DC 0.101 under pink noise at -18 dBFS RMS"]["gain"]})
    for key, label in (("alias defaults", "9.1 kHz tone, -1 dBFS peak, defaults"),
                       ("alias input gain", "9.1 kHz tone, -1 dBFS peak, Input gain +12 dB"),
                       ("alias magnetize", "9.1 kHz tone, -1 dBFS peak, Magnetize 1")):
        add(key, "The strongest alias below 20 kHz against the tone: %s" % label, *stated(key),
            lambda r, label=label: None if "figures" not in r else {"tone": r["figures"]["alias"][label]})
    for level in STEREO_LEVELS:
        # Only scaled: at -6 dBFS RMS its peaks pass full scale, and the figure
        # holds for that input only (a peak limiter cannot bring this noise
        # to -6 dBFS RMS; quieter, it gains more: docs/sound.md, "Stereo").
        unlimited = ", only scaled (its peaks pass full scale)" if level == STEREO_LEVELS[-1] else ""
        add("stereo antiphase %d" % level, "Stereo, defaults: pink noise in antiphase (R = -L), output RMS minus input"
            " RMS, %d dBFS RMS%s" % (level, unlimited), *stated("stereo antiphase %d" % level),
            lambda r, level=level: None if "stereo" not in (r.get("figures") or {}) else {
                "pink": sum(r["figures"]["stereo"]["%d" % level][k] for k in ("same", "antiphase"))})
    for key, text in (("antiphase against same", "pink noise in antiphase (R = -L) against the same noise in both"
                                                 " channels"),
                      ("uncorrelated", "two uncorrelated pink noises against the same noise in both channels"),
                      ("widened", "pink noise widened by a 1 ms delay against the same noise in both channels"),
                      ("comb rise", "pink noise widened by a 1 ms delay: the largest rise of its gain spectrum against"
                                    " the same noise's in both channels, 100 Hz to 10 kHz"),
                      ("comb fall", "pink noise widened by a 1 ms delay: the deepest fall of its gain spectrum"
                                    " against the same noise's in both channels, 100 Hz to 10 kHz")):
        add("stereo " + key, "Stereo, defaults: %s, at every level (dB)" % text, *stated("stereo " + key),
            lambda r, key=key: None if "stereo" not in (r.get("figures") or {}) else {
                "%d dBFS" % level: r["figures"]["stereo"]["%d" % level][key.replace(" against same", "")]
                for level in STEREO_LEVELS})
    add("stereo side", "Stereo, defaults: the side's gain less the mid's, the families of real stereo at every level",
        *stated("stereo side"), lambda r: None if "stereo" not in (r.get("figures") or {}) else dict(
            r["figures"]["stereo"]["side"]))
    return c


def at_level_all(family):
    return ["%s%d" % (family, level) for level in LEVELS]


def tilt_signals():
    return [n for n in FAMILY_SIGNALS if family_of(n) in TILT_FAMILIES]


def tone_tilt(results, name, position):
    row = results["macros"]["Tone"][results["positions"]["Tone"].index(position)]
    return tilt(row[name], results["inputs"][name])


def crest_travel(results, name):
    rows = results["macros"]["Super-charge"]
    return rows[-1][name]["crest"] - rows[0][name]["crest"]


def ceiling_excess(results):
    """Per signal, the largest peak over every setting less the ceiling
    (0 dBFS plus what Output gain adds above 0 dB)."""
    excess = {}
    for macro, rows in results["macros"].items():
        for row in rows:
            extra = max(row.get("text_db") or 0.0, 0.0) if macro == "Output gain" else 0.0
            for name in SIGNALS:
                m = row[name]
                value = m["peak"] - CEILING_DBFS - extra if m["finite"] else float("inf")
                excess[name] = max(excess.get(name, -float("inf")), value)
    for row in results["charge_wet"]:
        for name, m in row.items():
            excess[name] = max(excess[name], m["peak"] - CEILING_DBFS if m["finite"] else float("inf"))
    return excess


def output_gain_errors(results):
    rows = results["macros"]["Output gain"]
    unity = rows[results["positions"]["Output gain"].index(UNITY_GAIN_POSITION)]
    errors = {}
    for name in SIGNALS:
        worst = 0.0
        for row in rows:
            if row.get("text_db") is None or unity.get("text_db") is None:
                worst = float("inf")
                continue
            moved = row[name]["rms"] - unity[name]["rms"]
            shown = row["text_db"] - unity["text_db"]
            worst = max(worst, abs(moved - shown))
        errors[name] = worst
    return errors


def claim_results(results):
    """(key, text, low, high, measured {signal: value} or None, elsewhere
    {signal: value}) per claim: measured on the signals the claim is made
    for, elsewhere on the families of NOT_CLAIMED, where it does not hold."""
    out = []
    for key, text, low, high, values in claims():
        measured = values(results)
        elsewhere = {}
        if measured is not None:
            left_out = NOT_CLAIMED.get(key, ())
            elsewhere = {n: v for n, v in measured.items() if family_of(n) in left_out or n in left_out}
            measured = {n: v for n, v in measured.items() if n not in elsewhere}
        out.append((key, text, low, high, measured, elsewhere))
    return out


def document_failures(doc):
    """Where the claims table of the document (as committed or just
    written) states another range than the tool checks, or lacks a claim."""
    with open(doc, encoding="utf-8") as f:
        content = f.read()
    failures = []
    for key, text, low, high, _ in claims():
        row = re.search(r"^\| %s \| ([^|]*) \|" % re.escape(text), content, re.MULTILINE)
        if row is None:
            failures.append("%s does not list the claim \"%s\" (run --write)" % (doc, text))
        elif row.group(1).strip() != stated_text(low, high):
            failures.append("%s states %s for \"%s\", the tool checks %s (run --write)" % (
                doc, row.group(1).strip(), text, stated_text(low, high)))
    return failures


def check(results):
    """The list of failures (empty when every promise holds)."""
    failures = []
    macros = results["macros"]

    def fail(text):
        failures.append(text)

    for name, m in results["default"].items():
        if not m["finite"]:
            fail("defaults: %s has NaN or Inf" % name)

    for macro, name, text in loudness_failures(results):
        fail("%s: %s %s" % (macro, name, text))

    for key, text, low, high, measured, _ in claim_results(results):
        if measured is None:
            continue
        for name, value in measured.items():
            if not (low <= value <= high):
                fail("%s: %s measures %.2f, outside %g to %g" % (text, name, value, low, high))

    def monotonic(macro, name, values):
        if not rises(values, MONOTONIC_TOLERANCE_DB):
            fail("%s: %s does not rise steadily: %s" % (macro, name, ", ".join("%.2f" % v for v in values)))
        if values[-1] - values[0] < MINIMUM_SWING[macro]:
            fail("%s: %s moves by only %.2f over the range" % (macro, name, values[-1] - values[0]))

    monotonic("Input gain", "pink noise level", [r["pink-18"]["rms"] for r in macros["Input gain"]])
    monotonic("Super-charge", "the falling crest factor of the drum loop at -18 dBFS RMS",
              [-r["drums-18"]["crest"] for r in macros["Super-charge"]])
    base = results["inputs"]["pink-18"]
    tilts = [tilt(r["pink-18"], base) for r in macros["Tone"]]
    monotonic("Tone", "high minus low band level", tilts)
    monotonic("Anodize", "the drum loop's residual against its own output at 0",
              [r["drums-18"]["residual"] for r in macros["Anodize"][1:]])
    monotonic("Magnetize", "sine THD", [r["sine"]["thd"] for r in macros["Magnetize"]])
    return failures


# ---------------------------------------------------------------- tables


def format_number(value):
    return "" if value is None else "%.1f" % value


def stated_text(low, high):
    """A claim's stated range as the claims table shows it."""
    def bound(value):
        return ("%+.2f" % value).rstrip("0").rstrip(".")

    if math.isinf(low):
        return "at most %s" % bound(high)
    if math.isinf(high):
        return "at least %s" % bound(low)
    return "%s to %s" % (bound(low), bound(high))


def holds_on(names):
    """The signals a claim was measured on, in words: the families (with
    their levels where a family was not measured at all of them) and the
    other signals by name."""
    levels = {}
    others = []
    for name in names:
        match = re.fullmatch(r"([a-z]+)(-\d+)( \(.*\))?", name)
        if name in FAMILIES:
            levels.setdefault(name, []).append(0)
        elif match and match.group(1) in FAMILIES:
            levels.setdefault(match.group(1), []).append(int(match.group(2)))
        else:
            others.append(name)
    every = set(v for values in levels.values() for v in values)
    whole = [f for f in FAMILIES if f in levels and set(levels[f]) == every]
    partial = ["%s (%s)" % (f, ", ".join("%d" % v for v in sorted(set(levels[f])))) for f in FAMILIES
               if f in levels and f not in whole]
    parts = []
    missing = [f for f in FAMILIES if f not in whole]
    if whole and len(missing) <= len(FAMILIES) // 2:
        parts.append("every family" + (" but " + ", ".join(missing) if missing else ""))
        if partial:
            parts.append("and " + ", ".join(partial))
    else:
        parts += whole + partial
    if others:
        parts += others if len(others) <= 3 else ["%d signals" % len(others)]
    return ", ".join(parts).replace(", and ", "; ")


def not_claimed_text(elsewhere):
    """The values of a claim on the families it is not made for, by family."""
    by_family = {}
    for name, value in elsewhere.items():
        signal = re.fullmatch(r"([a-z]+)(-\d+)( \(.*\))?", name)
        by_family.setdefault(family_of(name) if signal else name, []).append(value)
    return "; ".join("%s %+.2f" % (f, v[0]) if len(v) == 1 else "%s %+.2f to %+.2f" % (f, min(v), max(v))
                     for f, v in by_family.items())


def claims_table(results):
    """The claims, each with its stated range, the signals it holds on, what
    this run measured there and what it measured on the families it is not
    made for."""
    lines = ["#### The claims and what they measure", "",
             "Each claim's stated range holds every value measured on the signals it names (`--check` fails"
             " otherwise); holds on: the families (at every level measured, or at the levels given) and signals"
             " measured; lowest and highest: this run's extremes there and where they were measured; not claimed:"
             " what the same measure gave on the families the claim is not made for (each family's lowest to"
             " highest). The full run measures the %d families of \"Measuring\", the short one the first %d; figures"
             " of the full run only are empty in the short one." % (
                 len(OWN_FAMILIES) + len(INDEPENDENT_FAMILIES) + len(EXTRA_FAMILIES), len(OWN_FAMILIES)), "",
             "| Claim | Stated | Holds on | Lowest | Highest | Not claimed |", "|---|---|---|---|---|---|"]
    for key, text, low, high, measured, elsewhere in claim_results(results):
        if not measured:
            lines.append("| %s | %s |  |  |  |  |" % (text, stated_text(low, high)))
            continue
        lowest = min(measured, key=measured.get)
        highest = max(measured, key=measured.get)
        lines.append("| %s | %s | %s | %+.2f (%s) | %+.2f (%s) | %s |" % (
            text, stated_text(low, high), holds_on(measured), measured[lowest], lowest, measured[highest], highest,
            not_claimed_text(elsewhere)))
    lines.append("")
    return lines


def peaks_table(results):
    """Per macro position and heavy setting, the highest sample peak and the
    highest peak between samples over every signal, and where."""
    lines = ["#### Sample peaks and peaks between samples (dBFS, highest over every signal)", "",
             "The ceiling holds the samples at 0 dBFS; between them a reconstruction (four times interpolated) passes"
             " it where the output is clipped hard.", "",
             "| Setting | Sample peak | Peak between samples |", "|---|---|---|"]

    def line(label, row):
        names = [n for n in SIGNALS if n in row]
        sample = max(names, key=lambda n: row[n]["peak"])
        between = max(names, key=lambda n: row[n]["peak4"])
        lines.append("| %s | %+.2f (%s) | %+.2f (%s) |" % (label, row[sample]["peak"], sample, row[between]["peak4"],
                                                          between))

    line("defaults", results["default"])
    for macro in MACROS:
        for position, row in zip(results["positions"][macro], results["macros"][macro]):
            if position in TABLE_POSITIONS:
                line("%s %g" % (macro, position), row)
    for label, row in results.get("heavy", {}).items():
        line(label, row)
    lines.append("")
    return lines


def tables(results):
    positions = results["positions"]
    lines = ["Rendered at %d Hz; the plug-in reports a latency of %d frames." % (RATE, results.get("latency", 0)),
             "Levels in dBFS; crest factor, THD, null depth and residual in dB. Bands: below %g Hz, %g Hz to"
             " %g kHz, above %g kHz. Null: Dry/Wet 0 against the input delayed by the latency. Residual:"
             " Anodize against its own output at 0." % (LOW_EDGE, LOW_EDGE, HIGH_EDGE / 1000, HIGH_EDGE / 1000), ""]

    # The loudness rule first: every position, the loudness signals.
    lines += claims_table(results)
    lines.append("#### Loudness over each macro's travel (RMS, dBFS)")
    lines.append("")
    lines.append("Pink noise and the drum loop; every family is in the pictures by the macros and in the range table"
                 " below it.")
    lines.append("")
    shown = at_level_all("pink") + at_level_all("drums")
    header = ["Macro", "Position"] + shown
    lines.append("| " + " | ".join(header) + " |")
    lines.append("|" + "---|" * len(header))
    lines.append("| input |  | " + " | ".join(format_number(results["inputs"][n]["rms"]) for n in shown) + " |")
    lines.append("| defaults |  | " + " | ".join(format_number(results["default"][n]["rms"]) for n in shown) + " |")
    for macro in MACROS:
        for position, row in zip(positions[macro], results["macros"][macro]):
            lines.append("| %s | %g | " % (macro, position) + " | ".join("%.2f" % row[n]["rms"] for n in shown) + " |")
    lines.append("")
    failures = loudness_failures(results)
    rule = []
    for macro in RISING_MACROS + FLAT_MACROS:
        kind = "rises monotonically" if macro in RISING_MACROS else "stays within +-%.1f dB" % FLAT_BAND_DB
        broken = [f for f in failures if f[0] == macro]
        if macro in LOUDNESS_EXCEPTIONS:
            spreads = {}
            for n in LOUDNESS_SIGNALS:
                levels = [row[n]["rms"] for row in results["macros"][macro]]
                spreads[n] = max(levels) - min(levels)
            least, most = min(spreads, key=spreads.get), max(spreads, key=spreads.get)
            rule.append("- %s: does not keep the rule (its range over the travel runs from %.1f dB on %s to %.1f dB"
                        " on %s): it %s." % (macro, spreads[least], least, spreads[most], most,
                                             LOUDNESS_EXCEPTIONS[macro]))
        elif broken:
            rule.append("- %s: should %s, but %s." % (macro, kind, "; ".join("%s %s" % (f[1], f[2]) for f in broken)))
        else:
            checked = rule_signals(macro)
            stated = ["at most %.2g dB on %s" % (value, "the signals at %s dBFS RMS" % key if key.startswith("-")
                                                  else "the %s family" % key)
                      for key, value in STATED_RANGES_DB.get(macro, {}).items()]
            stated += ["at most %.2g dB back on %s" % (value, key)
                       for key, value in STATED_STEP_BACK_DB.get(macro, {}).items()]
            wider = [n for n in checked if macro in FLAT_MACROS and spread_db(results, macro, n)
                     > 2.0 * FLAT_BAND_DB + MEASURING_TOLERANCE_DB]
            rule.append("- %s %s on all %d signals%s%s (the table below gives each range)." % (
                macro, kind, len(checked), " but for the stated ranges (%s)" % "; ".join(stated) if stated else "",
                "; %d of the %d are outside the band, within their stated ranges" % (len(wider), len(checked))
                if wider else ""))
    for family, reason in LOUDNESS_NOT_CLAIMED.items():
        if family in FAMILIES:
            rule.append("- The %s family is not held to the rule by %s (its ranges are in the table below, marked):"
                        " %s." % (family, ", ".join(CHARACTER_MACROS), reason))
    lines += rule
    lines.append("")

    # The range of each macro's level over its travel on every signal, and
    # its smallest step from one position to the next.
    lines.append("#### Level range over each macro's travel, every family (dB; smallest step in brackets)")
    lines.append("")
    shown = [m for m in RISING_MACROS + FLAT_MACROS if m not in LOUDNESS_EXCEPTIONS]
    lines.append("| Signal | " + " | ".join(shown) + " | Super-charge at Dry/Wet 1 |")
    lines.append("|" + "---|" * (len(shown) + 2))
    for n in LOUDNESS_SIGNALS:
        cells = []
        for macro in shown:
            levels = [row[n]["rms"] for row in results["macros"][macro]]
            cells.append("%.2f (%+.2f)%s" % (max(levels) - min(levels), min(b - a for a, b in zip(levels, levels[1:])),
                                             "" if n in rule_signals(macro) else ", not held"))
        levels = [row[n]["rms"] for row in results["charge_wet"]]
        cells.append("%.2f (%+.2f)%s" % (max(levels) - min(levels), smallest_step(results["charge_wet"], n),
                                         "" if n in rule_signals("Super-charge") else ", not held"))
        lines.append("| %s | " % n + " | ".join(cells) + " |")
    lines.append("")

    lines += peaks_table(results)

    for name in TABLE_SIGNALS:
        lines.append("#### %s" % SIGNAL_TITLES[name])
        lines.append("")
        header = ["Macro", "Position", "RMS", "Peak", "Crest", "Low", "Mid", "High"]
        if name == "sine":
            header.append("THD")
        header += ["Null", "Residual"]
        lines.append("| " + " | ".join(header) + " |")
        lines.append("|" + "---|" * len(header))

        def row_line(label, position, m):
            cells = [label, position] + [format_number(m[k]) for k in ("rms", "peak", "crest", "low", "mid", "high")]
            if name == "sine":
                cells.append(format_number(m.get("thd")))
            cells.append(format_number(m.get("null")))
            residual = m.get("residual")
            cells.append(format_number(residual) if residual is not None and residual > -200.0 else "")
            return "| " + " | ".join(cells) + " |"

        lines.append(row_line("input", "", results["inputs"][name]))
        lines.append(row_line("defaults", "", results["default"][name]))
        for macro in MACROS:
            for position, row in zip(positions[macro], results["macros"][macro]):
                if position in TABLE_POSITIONS:
                    lines.append(row_line(macro, "%g" % position, row[name]))
        lines.append("")
    return "\n".join(lines)


# ---------------------------------------------------------------- figures
# What the product does at its defaults beyond the macros (the full run only).

GAIN_LEVELS = [-90, -80, -70, -60, -50, -40, -30, -24, -18, -12, -6, 0]


def draw_onset(path, curves, start_ms, end_ms, floor_db, top_db):
    """Draws the output envelopes around a tone's onset ({label: (colour,
    times in ms, levels in dB)}) into a PNG with PIL (Debian's python3-pil)."""
    from PIL import Image, ImageDraw, ImageFont

    width, height, left, right, top, bottom = 900, 420, 60, 20, 20, 50
    image = Image.new("RGB", (width, height), "white")
    draw = ImageDraw.Draw(image)
    font = ImageFont.load_default()

    def x_of(ms):
        return left + (ms - start_ms) / (end_ms - start_ms) * (width - left - right)

    def y_of(level):
        return top + (top_db - level) / (top_db - floor_db) * (height - top - bottom)

    for level in range(int(floor_db), int(top_db) + 1, 10):
        draw.line([(left, y_of(level)), (width - right, y_of(level))], fill=(220, 220, 220))
        draw.text((8, y_of(level) - 6), "%+d dB" % level, fill="black", font=font)
    for ms in range(int(start_ms), int(end_ms) + 1, 20):
        draw.line([(x_of(ms), top), (x_of(ms), height - bottom)], fill=(220, 220, 220))
        draw.text((x_of(ms) - 12, height - bottom + 6), "%d ms" % ms, fill="black", font=font)
    draw.line([(x_of(0), top), (x_of(0), height - bottom)], fill=(120, 120, 120))
    draw.line([(left, y_of(0)), (width - right, y_of(0))], fill=(120, 120, 120))
    for k, (label, (colour, times, levels)) in enumerate(curves.items()):
        points = [(x_of(t), y_of(min(max(v, floor_db), top_db))) for t, v in zip(times, levels)]
        draw.line(points, fill=colour, width=2)
        draw.rectangle([left + 10 + 200 * k, height - 16, left + 30 + 200 * k, height - 12], fill=colour)
        draw.text((left + 36 + 200 * k, height - 20), label, fill="black", font=font)
    draw.text((width - 420, height - 20), "output peak per 1 ms against the steady peak; the tone starts at 0 ms",
              fill="black", font=font)
    image.save(path, optimize=True)


FAMILY_COLOURS = {"pink": (214, 39, 120), "drums": (230, 120, 0), "brown": (140, 86, 45), "bass": (40, 110, 200),
                  "vowel": (40, 150, 60), "sweep": (120, 60, 180), "sine": (20, 20, 20), "speech": (0, 160, 160),
                  "piano": (200, 160, 0), "guitar": (180, 30, 30), "bursts": (110, 110, 110),
                  "espeak": (0, 100, 100), "gmdrums": (255, 170, 60), "gmbass": (20, 60, 140), "gmpiano": (150, 120, 0),
                  "gmband": (240, 90, 160), "soxbass": (100, 160, 230), "soxvowel": (100, 200, 100),
                  "soxdrums": (160, 80, 20), "white": (170, 170, 210), "blue": (0, 90, 255), "chirps": (190, 0, 190),
                  "square": (90, 90, 0), "clipped": (255, 60, 0), "multitone": (0, 200, 120), "machine": (120, 40, 0),
                  "antiphase": (0, 0, 0), "uncorrelated": (255, 120, 200), "widened": (60, 200, 255),
                  "leftonly": (150, 150, 60)}


def level_picture_name(macro):
    return "sound-level-%s.png" % re.sub(r"[^a-z]+", "-", macro.lower()).strip("-")


def draw_levels(path, results, macro):
    """Draws a macro's level over its travel (RMS against the level at its
    default position, every family at every level) into a PNG with PIL."""
    from PIL import Image, ImageDraw, ImageFont

    positions = results["positions"][macro]
    rows = results["macros"][macro]
    curves = {name: [row[name]["rms"] - results["default"][name]["rms"] for row in rows] for name in FAMILY_SIGNALS}
    low = math.floor(min(min(v) for v in curves.values()))
    high = math.ceil(max(max(v) for v in curves.values()))
    low, high = min(low, -1), max(high, 1)
    spacing = 1 if high - low <= 10 else 3 if high - low <= 30 else 6

    # Tall enough for the legend: a line a family, then one a level.
    width, left, right, top, bottom = 900, 60, 150, 30, 50
    height = max(460, top + 18 * (len(FAMILIES) + len(LEVELS)) + 60)
    image = Image.new("RGB", (width, height), "white")
    draw = ImageDraw.Draw(image)
    font = ImageFont.load_default()

    def x_of(position):
        return left + position * (width - left - right)

    def y_of(level):
        return top + (high - level) / (high - low) * (height - top - bottom)

    for level in range(low - low % spacing, high + 1, spacing):
        if level < low:
            continue
        draw.line([(left, y_of(level)), (width - right, y_of(level))], fill=(200, 200, 200) if level else (120, 120, 120))
        draw.text((8, y_of(level) - 6), "%+d dB" % level, fill="black", font=font)
    for k in range(0, 5):
        p = k / 4
        draw.line([(x_of(p), top), (x_of(p), height - bottom)], fill=(220, 220, 220))
        draw.text((x_of(p) - 10, height - bottom + 6), "%g" % p, fill="black", font=font)
    origin = DEFAULT_POSITIONS[macro]
    draw.line([(x_of(origin), top), (x_of(origin), height - bottom)], fill=(120, 120, 120))
    draw.text((left, 8), "%s: output RMS against the level at the defaults (%s at %g), every family at %s dBFS RMS" % (
        macro, macro, origin, ", ".join("%d" % v for v in LEVELS)), fill="black", font=font)
    draw.text((left, height - 20), "position", fill="black", font=font)
    for name in FAMILY_SIGNALS:
        family = family_of(name)
        # Louder signals in the full colour, quieter ones lighter.
        fade = (LEVELS[-1] - level_of(name)) / (LEVELS[-1] - LEVELS[0]) * 0.65
        colour = tuple(int(c + (255 - c) * fade) for c in FAMILY_COLOURS[family])
        draw.line([(x_of(p), y_of(v)) for p, v in zip(positions, curves[name])], fill=colour, width=2)
    for k, family in enumerate(FAMILIES):
        y = top + 10 + 18 * k
        draw.rectangle([width - right + 12, y, width - right + 32, y + 4], fill=FAMILY_COLOURS[family])
        draw.text((width - right + 38, y - 5), family, fill="black", font=font)
    y = top + 10 + 18 * len(FAMILIES) + 10
    draw.text((width - right + 12, y), "lighter: quieter", fill="black", font=font)
    for k, level in enumerate(LEVELS):
        fade = (LEVELS[-1] - level) / (LEVELS[-1] - LEVELS[0]) * 0.65
        colour = tuple(int(c + (255 - c) * fade) for c in FAMILY_COLOURS["bass"])
        draw.rectangle([width - right + 12, y + 20 + 18 * k, width - right + 32, y + 24 + 18 * k], fill=colour)
        draw.text((width - right + 38, y + 15 + 18 * k), "%d dBFS" % level, fill="black", font=font)
    image.save(path, optimize=True)


def figures(renderer, folder, seconds, picture=None):
    """The level-dependent gain, the transient halo, a tone's onset and end,
    the saturator's DC and its aliasing, as Markdown; with picture, the
    envelopes around the tone's onset drawn into that PNG."""
    lines = []
    values = {"gain": {}, "tone": {}, "curve": {}, "halo": {}, "dc": {}, "alias": {}}
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    raw = os.path.join(folder, "pink-raw.wav")
    pink = read_float(raw)[:n]
    sine = np.stack([np.sin(2 * np.pi * 1000.0 * t)] * 2, axis=1)

    def render_array(x, settings, label, path=None):
        """x rendered with the settings; or, without x, the file at path
        (at its own rate)."""
        if x is not None:
            path = os.path.join(folder, "figure-%s.wav" % label)
            write_float(path, x)
        y, _, _, _ = renderer.render(path, settings)
        os.remove(path)
        return y

    def rms_of(x):
        return db(np.sqrt(np.mean(np.square(settled(x)))))

    lines.append("#### Level-dependent gain at the defaults")
    lines.append("")
    lines.append("Output RMS minus input RMS, in dB, of pink noise and of a 1 kHz sine, each at the RMS level given"
                 " (the sine's peak is 3 dB higher; at 0 dBFS RMS the clipper shapes it).")
    lines.append("")
    lines.append("| Input RMS (dBFS) | " + " | ".join("%d" % v for v in GAIN_LEVELS) + " |")
    lines.append("|" + "---|" * (len(GAIN_LEVELS) + 1))
    for label, x in (("pink noise", pink), ("1 kHz sine", sine)):
        cells = []
        for level in GAIN_LEVELS:
            xi = at_rms(x, level)
            y = render_array(xi, {}, "gain")
            cells.append("%+.1f" % (rms_of(y) - rms_of(xi)))
        lines.append("| %s | " % label + " | ".join(cells) + " |")
    lines.append("")
    # Every family at the quietest levels (its -54 dBFS signal scaled), and at
    # -6 dBFS RMS as the families are made there (limited where their peaks
    # would pass -0.3 dBFS), for the claims.
    for family in FAMILIES:
        quiet = read_float(os.path.join(folder, "%s-54.wav" % family))
        for level in (-90, -60):
            xi = at_rms(quiet, level)
            values["gain"]["%s%d" % (family, level)] = rms_of(render_array(xi, {}, "gain")) - rms_of(xi)
        loud = read_float(os.path.join(folder, "%s-6.wav" % family))
        values["gain"]["%s-6" % family] = rms_of(render_array(loud, {}, "gain")) - rms_of(loud)

    # The halo: noise bursts in silence.
    lines.append("#### The spectral stage's halo around a transient")
    lines.append("")
    spans = [(-0.2, -0.05), (-0.05, -0.005), (0.005, 0.05), (0.05, 0.2)]
    lines.append("Noise bursts (Hann-windowed white noise, each of its own noise) and hits made by sox and by"
                 " FluidSynth (General MIDI drums, dry) in silence, at the defaults: the largest output sample in"
                 " each window before and after the burst, in dB below the burst's own output peak, and how far"
                 " output less than 90 dB below that peak reaches:")
    lines.append("")
    lines.append("| Burst | " + " | ".join("%+g to %+g ms" % (1000 * a, 1000 * b) for a, b in spans)
                 + " | Reach before (ms) | Reach after (ms) |")
    lines.append("|" + "---|" * (len(spans) + 3))
    halo_inputs = []
    for seed, (length_ms, peak_dbfs) in enumerate(HALO_BURSTS, 7):
        size = int(length_ms * 0.001 * RATE)
        burst = np.random.default_rng(seed).standard_normal(size) * np.hanning(size)
        halo_inputs.append(("%g ms at %+g dBFS" % (length_ms, peak_dbfs), burst * 10 ** (peak_dbfs / 20)
                            / np.max(np.abs(burst))))
    halo_inputs += halo_hits(folder)
    for label, burst in halo_inputs:
        size = len(burst)
        x = np.zeros((n, 2))
        at = n // 2
        x[at:at + size, 0] = burst
        x[at:at + size, 1] = burst
        y = np.max(np.abs(render_array(x, {}, "halo")), axis=1)
        top = np.max(y[at - int(0.005 * RATE):at + size + int(0.005 * RATE)])

        def window_db(a, b):
            lo, hi = at + int(a * RATE), at + int(b * RATE)
            if a >= 0:
                lo, hi = lo + size, hi + size
            return db(np.max(y[lo:hi]) / top)

        halo = {"%+g" % (1000 * a): window_db(a, b) for a, b in spans}
        above = np.nonzero(y > top * 10 ** (-90 / 20))[0]
        halo["reach before"] = 1000 * (at - above[0]) / RATE
        halo["reach after"] = 1000 * (above[-1] - at - size) / RATE
        values["halo"][label] = halo
        lines.append("| %s | " % label + " | ".join("%.0f" % halo["%+g" % (1000 * a)] for a, _ in spans)
                     + " | %.0f | %.0f |" % (halo["reach before"], halo["reach after"]))
    lines.append("")

    # A tone's onset and end: a 1 kHz sine at -12 dBFS peak, switched on and
    # off at zero crossings, with half a second of silence either side. The
    # spectral stage's frames reach across the switch, so its gains answer the
    # onset before it (pre-echo) and for a few frames after it.
    lines.append("#### A tone's onset and end")
    lines.append("")
    lines.append("A 1 kHz sine at -12 dBFS peak, 0.5 s of silence, 1 s of the tone (switched on and off at zero"
                 " crossings), 0.5 s of silence. All levels are the largest output sample in the window, in dB"
                 " against the tone's steady output peak (from 0.2 s after the onset to 0.1 s before the end);"
                 " onset and end: the first and last 5 ms of the tone; settled: the time after the onset from"
                 " which every cycle's output peak lies within 0.5 dB of the steady one; before the onset: the windows"
                 " given; after the end: the first 5 ms of the silence.")
    lines.append("")
    tone_windows = [(-0.1, -0.05), (-0.01, -0.005), (-0.001, 0.0)]
    header = (["Setting", "Onset", "Settled (ms)", "End", "After the end"]
              + ["%g to %g ms before" % (0.0 - 1000 * b2, -1000 * a2) for a2, b2 in tone_windows])
    lines.append("| " + " | ".join(header) + " |")
    lines.append("|" + "---|" * len(header))
    start, length = int(0.5 * RATE), int(1.0 * RATE)
    x = np.zeros((start + length + int(0.5 * RATE), 2))
    x[start:start + length, :] = 10 ** (-12 / 20) * np.sin(2 * np.pi * 1000.0 * np.arange(length) / RATE)[:, None]
    end = start + length
    curves = {}
    for label, settings, colour in (("defaults", {}, (30, 90, 200)), ("Dry/Wet 1", {"Dry/Wet": 1.0}, (200, 50, 40))):
        y = np.max(np.abs(render_array(x, settings, "tone")), axis=1)
        steady = np.max(y[start + int(0.2 * RATE):end - int(0.1 * RATE)])
        five = int(0.005 * RATE)
        # Only the cycles' peaks count: between them the samples are lower.
        period = int(RATE / 1000.0)
        peaks = np.array([np.max(y[start + k:start + k + period]) for k in range(0, length // 2, period)])
        off = np.nonzero(np.abs(20 * np.log10(np.maximum(peaks, 1e-30) / steady)) > 0.5)[0]
        settled_ms = 0.0 if len(off) == 0 else 1000.0 * (off[-1] + 1) * period / RATE
        cells = [label, "%+.1f" % db(np.max(y[start:start + five]) / steady), "%.0f" % settled_ms,
                 "%+.1f" % db(np.max(y[end - five:end]) / steady), "%.1f" % db(np.max(y[end:end + five]) / steady)]
        tone = {"onset": db(np.max(y[start:start + five]) / steady), "settled": settled_ms,
                "end": db(np.max(y[end - five:end]) / steady), "after": db(np.max(y[end:end + five]) / steady)}
        for key, (a2, b2) in zip(("before 50", "before 5", "before 0"), tone_windows):
            tone[key] = db(np.max(y[start + int(a2 * RATE):start + int(b2 * RATE)]) / steady)
            cells.append("%.0f" % tone[key])
        values["tone"][label] = tone
        lines.append("| " + " | ".join(cells) + " |")
        millisecond = RATE // 1000
        times = list(range(-120, 60))
        curve = [db(np.max(y[start + t * millisecond:start + (t + 1) * millisecond]) / steady) for t in times]
        values["curve"][label] = dict(zip(times, curve))
        curves[label] = (colour, times, curve)
    lines.append("")
    if picture:
        draw_onset(picture, curves, -120, 60, -80.0, 10.0)

    # DC and aliasing of the saturator.
    lines.append("#### The saturator's DC and aliasing")
    lines.append("")
    rows = []
    for label, amplitude, settings in (("1 kHz sine, -12 dBFS peak, Magnetize 1", -12, {"Magnetize": 1.0}),
                                       ("1 kHz sine, 0 dBFS peak, Magnetize 1", 0, {"Magnetize": 1.0}),
                                       ("1 kHz sine, -12 dBFS peak, defaults", -12, {})):
        y = render_array(sine * 10 ** (amplitude / 20), settings, "dc")
        values["dc"][label] = db(abs(np.mean(settled(y)[:, 0])))
        rows.append("| %s | %.0f |" % (label, values["dc"][label]))
    lines.append("| Signal | DC (dBFS) |")
    lines.append("|---|---|")
    lines += rows
    lines.append("")

    def alias_db(y, f0):
        z = settled(y)[:, 0]
        spectrum = np.abs(np.fft.rfft(z * sps.windows.blackmanharris(len(z)))) ** 2
        f = np.fft.rfftfreq(len(z), 1.0 / RATE)
        width = 8 * RATE / len(z)
        harmonic = np.zeros(len(f), dtype=bool)
        for k in range(1, int(RATE / 2 / f0) + 1):
            harmonic |= np.abs(f - k * f0) <= width
        fundamental = spectrum[np.abs(f - f0) <= width].sum()
        inband = (f >= 20.0) & (f <= 20000.0) & ~harmonic
        # The strongest alias, summed over its window's width.
        peak = np.argmax(np.where(inband, spectrum, 0.0))
        alias = spectrum[max(peak - 6, 0):peak + 7].sum()
        return power_db(alias / fundamental)

    tone = np.stack([np.sin(2 * np.pi * 9100.0 * t)] * 2, axis=1) * 10 ** (-1 / 20)
    lines.append("| Signal | Strongest alias below 20 kHz (dB below the tone) |")
    lines.append("|---|---|")
    for label, settings in (("9.1 kHz tone, -1 dBFS peak, defaults", {}),
                            ("9.1 kHz tone, -1 dBFS peak, Input gain +12 dB", {"Input gain": 1.0}),
                            ("9.1 kHz tone, -1 dBFS peak, Magnetize 1", {"Magnetize": 1.0})):
        y = render_array(tone, settings, "alias")
        values["alias"][label] = alias_db(y, 9100.0)
        lines.append("| %s | %.0f |" % (label, values["alias"][label]))
    # The 9.1 kHz tone's third harmonic folds back to 20.7 kHz, above the
    # band measured; tones whose folded harmonics land inside it show more.
    for frequency in ALIAS_TONES:
        x = np.stack([np.sin(2 * np.pi * frequency * t)] * 2, axis=1) * 10 ** (-1 / 20)
        label = "%.1f kHz tone, -1 dBFS peak, defaults" % (frequency / 1000)
        y = render_array(x, {}, "alias")
        values["alias"][label] = alias_db(y, frequency)
        values["alias"]["at %g" % frequency] = alias_frequency(y, frequency)
        lines.append("| %s | %.0f (at %.1f kHz) |" % (label, values["alias"][label],
                                                      values["alias"]["at %g" % frequency] / 1000))
    lines.append("")
    lines += beyond_the_band(render_array, folder, seconds, values)
    lines += stereo_figures(render_array, renderer.map, folder, seconds, values)
    return "\n".join(lines), values, curves


# The families of real stereo (panned hits and notes, a take on each channel,
# a synthesizer's reverb and chorus) whose mid and side are measured.
REAL_STEREO_FAMILIES = ["piano", "guitar", "bursts", "gmdrums", "gmpiano", "gmband", "soxdrums", "machine"]
STEREO_LEVELS = [-54, -36, -18, -6]


def side_and_mid_db(y, x):
    """The gain (output RMS minus input RMS, dB) of the side (L - R) / 2 and of
    the mid (L + R) / 2."""
    def rms_db(z):
        return db(np.sqrt(np.mean(np.square(settled(z)))))
    return (rms_db(y[:, 0] - y[:, 1]) - rms_db(x[:, 0] - x[:, 1]),
            rms_db(y[:, 0] + y[:, 1]) - rms_db(x[:, 0] + x[:, 1]))


def channel_gain_spectrum(y, x):
    """The output's power spectrum over the input's, per frequency (Welch,
    8192 points, both channels' powers summed), and the frequencies."""
    def power(z):
        total = 0.0
        for c in range(z.shape[1]):
            f, p = sps.welch(settled(z)[:, c], fs=RATE, window="hann", nperseg=8192)
            total = total + p
        return f, total
    f, out = power(y)
    _, into = power(x)
    return f, out / np.maximum(into, 1e-30)


def comb_db(widened, same):
    """How a delay between the channels changes the gain over frequency: the
    widened source's gain spectrum against the same noise's in both channels
    (dB, smoothed over 9 bins, about 50 Hz), from 100 Hz to 10 kHz; (the
    largest rise, the deepest fall)."""
    f, g_wide = channel_gain_spectrum(*widened)
    _, g_same = channel_gain_spectrum(*same)
    kernel = np.ones(9) / 9.0
    difference = 10.0 * np.log10(np.convolve(g_wide, kernel, "same") / np.convolve(g_same, kernel, "same"))
    band = (f >= 100.0) & (f <= 10000.0)
    return float(np.max(difference[band])), float(np.min(difference[band]))


def stereo_figures(render_array, mapper, folder, seconds, values):
    """What the linked detection does to material whose channels differ:
    pink noise in antiphase, uncorrelated and widened by a delay against the
    same noise in both channels, and the side against the mid of the
    families of real stereo. The Markdown lines; the figures into
    values["stereo"]."""
    stereo = values.setdefault("stereo", {})
    n = int(seconds * RATE)
    pink = shaped_noise(n, np.random.default_rng(17), -1.0)
    other = shaped_noise(n, np.random.default_rng(18), -1.0)
    delay = int(round(WIDENING_DELAY * RATE))
    kinds = {"L = R": np.stack([pink, pink], axis=1), "R = -L": np.stack([pink, -pink], axis=1),
             "uncorrelated": np.stack([pink, other], axis=1),
             "widened": np.stack([pink, np.concatenate([np.zeros(delay), pink[:n - delay]])], axis=1)}
    jobs = [(kind, level) for level in STEREO_LEVELS for kind in kinds]
    inputs = {(kind, level): at_rms(kinds[kind], level) for kind, level in jobs}
    outputs = dict(zip(jobs, mapper(lambda job: render_array(inputs[job], {}, "stereo-%s-%d" % (
        re.sub(r"[^a-z]+", "", job[0].lower()) or "same", -job[1])), jobs)))

    def gain(job):
        return db(np.sqrt(np.mean(np.square(settled(outputs[job]))))) - db(np.sqrt(np.mean(np.square(
            settled(inputs[job])))))

    lines = ["#### Stereo: the linked detection on channels that differ", "",
             "Pink noise (NumPy's, seeded) at the defaults, each channel only scaled to the RMS level given (no"
             " limiter: at -6 dBFS RMS its peaks pass full scale): the same noise in both channels (L = R), in antiphase (R = -L), two uncorrelated noises of the same spectrum, and the"
             " noise widened by a %g ms delay of the right channel. Gain: output RMS minus input RMS (dB);"
             " against L = R: the gain less the gain of L = R; comb: the widened noise's gain spectrum against L ="
             " R's from 100 Hz to 10 kHz (smoothed over about 50 Hz), its largest rise and deepest fall." % (
                 1000 * WIDENING_DELAY), "",
             "| Input RMS (dBFS) | L = R gain | R = -L gain | R = -L against L = R | Uncorrelated against L = R"
             " | Widened against L = R | Comb: rise | Comb: fall |", "|---|---|---|---|---|---|---|---|"]
    for level in STEREO_LEVELS:
        same = gain(("L = R", level))
        rise, fall = comb_db((outputs[("widened", level)], inputs[("widened", level)]),
                             (outputs[("L = R", level)], inputs[("L = R", level)]))
        stereo["%d" % level] = {"same": same, "antiphase": gain(("R = -L", level)) - same,
                                "uncorrelated": gain(("uncorrelated", level)) - same,
                                "widened": gain(("widened", level)) - same, "comb rise": rise, "comb fall": fall}
        s = stereo["%d" % level]
        lines.append("| %d | %+.2f | %+.2f | %+.2f | %+.2f | %+.2f | %+.1f | %+.1f |" % (
            level, same, same + s["antiphase"], s["antiphase"], s["uncorrelated"], s["widened"], rise, fall))
    lines.append("")

    families = [f for f in REAL_STEREO_FAMILIES if f in FAMILIES]
    names = ["%s%d" % (family, level) for family in families for level in STEREO_LEVELS]
    real = {name: read_float(os.path.join(folder, name + ".wav")) for name in names}
    rendered = dict(zip(names, mapper(lambda name: render_array(real[name], {}, "stereo-" + name), names)))
    lines.append("The families of real stereo at the defaults: the gain (output RMS minus input RMS, dB) of the side"
                 " (L - R) / 2 less the gain of the mid (L + R) / 2; the side's level against the mid's in the input"
                 " in brackets.")
    lines.append("")
    lines.append("| Family | " + " | ".join("%d dBFS RMS" % level for level in STEREO_LEVELS) + " |")
    lines.append("|" + "---|" * (len(STEREO_LEVELS) + 1))
    stereo["side"] = {}
    for family in families:
        cells = []
        for level in STEREO_LEVELS:
            name = "%s%d" % (family, level)
            x = real[name]
            side, mid = side_and_mid_db(rendered[name], x)
            stereo["side"][name] = side - mid
            width = db(np.sqrt(np.mean(np.square(x[:, 0] - x[:, 1])))) - db(np.sqrt(np.mean(np.square(
                x[:, 0] + x[:, 1]))))
            cells.append("%+.2f (%+.0f)" % (side - mid, width))
        lines.append("| %s | " % family + " | ".join(cells) + " |")
    lines.append("")
    return lines


# The tones whose aliases the full run measures besides the 9.1 kHz one (Hz).
ALIAS_TONES = [5100.0, 7300.0, 10300.0, 11700.0, 13900.0]


def alias_frequency(y, f0):
    """Where the strongest alias below 20 kHz of a tone at f0 lies (Hz)."""
    z = settled(y)[:, 0]
    spectrum = np.abs(np.fft.rfft(z * sps.windows.blackmanharris(len(z)))) ** 2
    f = np.fft.rfftfreq(len(z), 1.0 / RATE)
    width = 8 * RATE / len(z)
    harmonic = np.zeros(len(f), dtype=bool)
    for k in range(1, int(RATE / 2 / f0) + 1):
        harmonic |= np.abs(f - k * f0) <= width
    inband = (f >= 20.0) & (f <= 20000.0) & ~harmonic
    return float(f[np.argmax(np.where(inband, spectrum, 0.0))])


def band_power_db(x, rate, low, high):
    """The power (dB) of the channels' mean between low and high Hz, from a
    Welch spectrum."""
    x = x[int(SETTLE_SECONDS * rate):]
    total = 0.0
    for c in range(x.shape[1]):
        f, p = sps.welch(x[:, c], fs=rate, window="hann", nperseg=8192, scaling="spectrum")
        total = total + p
    f = np.asarray(f)
    return power_db(np.sum(total[(f >= low) & (f < high)]) / x.shape[1] / 1.5)


def beyond_the_band(render_array, folder, seconds, values):
    """What the chain does outside the band its detectors analyse (20 Hz to
    20 kHz): tones above 20 kHz, ultrasonic noise at 96 kHz, and a DC
    offset. The Markdown lines; the figures into values["beyond"]."""
    beyond = values.setdefault("beyond", {})
    lines = ["#### Outside the analysed band: tones above 20 kHz, 96 kHz, DC", ""]
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    lines.append("Tones (sines in both channels) at the defaults: output RMS minus input RMS, and the output's sample"
                 " peak.")
    lines.append("")
    lines.append("| Signal | Gain (dB) | Output peak (dBFS) |")
    lines.append("|---|---|---|")

    def rms_db(x):
        return db(np.sqrt(np.mean(np.square(settled(x)))))

    for frequency, peak in ULTRASONIC_TONES:
        x = np.stack([np.sin(2 * np.pi * frequency * t)] * 2, axis=1) * 10 ** (peak / 20)
        y = render_array(x, {}, "tone")
        label = "%g kHz tone, %+g dBFS peak" % (frequency / 1000, peak)
        beyond[label] = {"gain": rms_db(y) - rms_db(x), "peak": db(np.max(np.abs(y)))}
        lines.append("| %s | %+.1f | %+.2f |" % (label, beyond[label]["gain"], beyond[label]["peak"]))
    lines.append("")

    # Pink and brown noise from sox at 96 kHz, each with a noise floor above
    # 22 kHz (white noise from sox, high-passed by its sinc filter) at
    # -60 dBFS RMS: the gain of the band above 22 kHz against the gain of the
    # band the detectors see.
    lines.append("Pink and brown noise at 96 kHz (sox), each with white noise above 22 kHz at -60 dBFS RMS added, at"
                 " the defaults: the gain (output minus input, dB) of the audio band (20 Hz to 20 kHz) and of the"
                 " band above 22 kHz (to 48 kHz), and their difference.")
    lines.append("")
    lines.append("| Signal | Audio band | Above 22 kHz | Difference |")
    lines.append("|---|---|---|---|")
    rate = 96000
    fmt = ["-r", str(rate), "-c", "2", "-b", "32", "-e", "floating-point"]
    path = os.path.join(folder, "noise96.wav")
    sox("-n", *fmt, path, "synth", "%g" % seconds, "whitenoise", "sinc", "22000")
    ultrasonic = at_rms(read_float(path), -60)
    for kind in ("pink", "brown"):
        sox("-n", *fmt, path, "synth", "%g" % seconds, kind + "noise", "vol", "0.5")
        noise = read_float(path)
        for level in (-36, -18):
            x = at_rms(noise, level) + ultrasonic[:len(noise)]
            wavfile.write(path, rate, x.astype(np.float32))
            y = render_array(None, {}, "noise96", path)
            audio = band_power_db(y, rate, 20.0, 20000.0) - band_power_db(x, rate, 20.0, 20000.0)
            above = band_power_db(y, rate, 22000.0, 48000.0) - band_power_db(x, rate, 22000.0, 48000.0)
            label = "%s noise at 96 kHz, %d dBFS RMS" % (kind, level)
            beyond[label] = {"audio": audio, "above": above, "difference": above - audio}
            lines.append("| %s | %+.1f | %+.1f | %+.1f |" % (label, audio, above, above - audio))
    lines.append("")

    lines.append("A DC offset, alone and under pink noise: the output's mean (both channels), at the defaults unless"
                 " the label says otherwise.")
    lines.append("")
    lines.append("| Signal | Input mean | Output mean | Gain (dB) |")
    lines.append("|---|---|---|---|")
    pink = read_float(os.path.join(folder, "pink-raw.wav"))[:n]
    offset = np.full((n, 2), 0.101)
    for label, x, settings in (("DC 0.101", offset, {}), ("DC 0.01", offset / 10.1, {}),
                               ("DC 0.101, Magnetize 0", offset, {"Magnetize": 0.0}),
                               ("DC 0.101, Dry/Wet 1", offset, {"Dry/Wet": 1.0}),
                               ("DC 0.101 under pink noise at -18 dBFS RMS",
                                at_rms(pink - np.mean(pink), -18) + 0.101, {})):
        y = render_array(x, settings, "dc")
        mean_in, mean_out = float(np.mean(settled(x))), float(np.mean(settled(y)))
        beyond[label] = {"in": mean_in, "out": mean_out, "gain": db(abs(mean_out) / mean_in)}
        lines.append("| %s | %.3f | %.3f | %+.1f |" % (label, mean_in, mean_out, beyond[label]["gain"]))
    lines.append("")
    return lines


# The tones above (and one below) 20 kHz: (frequency in Hz, peak in dBFS).
ULTRASONIC_TONES = [(19000.0, -3.0), (21000.0, -3.0), (22000.0, -3.0), (22000.0, -20.0), (23000.0, -20.0)]


# The hits made by other programs whose halo is measured besides the noise
# bursts: (label, how, peak in dBFS); how is sox's synth arguments, a
# General MIDI drum key or a sample of Hydrogen's TR-808 emulation kit.
HALO_HITS = [("sox white noise, 3 ms", ["synth", "0.003", "whitenoise"], -12),
             ("sox pink noise, 10 ms, faded",
              ["synth", "0.01", "pinknoise", "fade", "p", "0.001", "0.01", "0.008"], -6),
             ("GM snare", 38, -6), ("GM kick", 36, -6), ("GM closed hi-hat", 42, -18), ("GM hand clap", 39, -12),
             ("TR-808 long kick", "Kick_Long", -6), ("TR-808 snare", "Snare_1", -6), ("TR-808 clap", "Clap", -12),
             ("TR-808 closed hi-hat", "Hat_Closed", -18)]


def halo_hits(folder):
    """The hits of HALO_HITS as (label with its peak, mono samples), each
    ending where it falls 60 dB below its peak (a 2 ms fade there)."""
    hits = []
    fmt = ["-r", str(RATE), "-c", "1", "-b", "32", "-e", "floating-point"]
    for label, how, peak in HALO_HITS:
        if isinstance(how, list):
            path = os.path.join(folder, "hit.wav")
            sox("-n", *fmt, path, *how)
            x = read_float(path).reshape(-1)
        elif isinstance(how, str):
            x = hydrogen_hit(folder, how)
        else:
            x = fluid(folder, "hit", [(9, 0, [(0.0, 0.5, how, 110)])], 100, dry=True)[:, 0]
        above = np.nonzero(np.abs(x) > np.max(np.abs(x)) * 1e-3)[0]
        x = x[above[0]:above[-1] + 1]
        fade = min(len(x), int(0.002 * RATE))
        x[len(x) - fade:] *= np.linspace(1.0, 0.0, fade)
        hits.append(("%s at %+g dBFS" % (label, peak), x * 10 ** (peak / 20) / np.max(np.abs(x))))
    return hits


def write_tables(doc, text):
    with open(doc, encoding="utf-8") as f:
        content = f.read()
    start = content.find(TABLE_START)
    end = content.find(TABLE_END)
    if start < 0 or end < start:
        raise RuntimeError("%s has no marker lines for the measured tables" % doc)
    content = content[: start + len(TABLE_START)] + "\n" + text + "\n" + content[end:]
    with open(doc, "w", encoding="utf-8", newline="\n") as f:
        f.write(content)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--short", action="store_true")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--write", metavar="DOC")
    parser.add_argument("--render", default=os.path.join(ROOT, "build-release", "tools", "tarnwick-render"))
    parser.add_argument("--bundle", default=os.path.join(os.path.expanduser("~"), ".vst3", "Tarnwick.vst3"))
    parser.add_argument("--work", help="folder for the signals (kept); a temporary one by default")
    parser.add_argument("--results", metavar="FILE", help="keeps the measurements in FILE; when FILE exists, the"
                        " tables, pictures and checks are made from it without rendering")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("TARNWICK_JOBS", "0")) or len(
        os.sched_getaffinity(0)), help="renders at once (default: TARNWICK_JOBS, else the usable processors)")
    arguments = parser.parse_args(argv[1:])
    tools = {"sox": "sox"} if arguments.short else dict(INDEPENDENT_TOOLS, sox="sox")
    for tool, package in tools.items():
        if shutil.which(tool) is None:
            print("measure-macros: %s is missing (Debian package %s)" % (tool, package), file=sys.stderr)
            return 1
    if not arguments.short and not os.path.exists(SOUNDFONT):
        print("measure-macros: %s is missing (Debian package timgm6mb-soundfont)" % SOUNDFONT, file=sys.stderr)
        return 1
    if not arguments.short and not os.path.isdir(HYDROGEN_KIT):
        print("measure-macros: %s is missing (Debian package hydrogen-data)" % HYDROGEN_KIT, file=sys.stderr)
        return 1
    if not arguments.short:
        use_families(FAMILIES + INDEPENDENT_FAMILIES + EXTRA_FAMILIES)
    if not os.access(arguments.render, os.X_OK):
        print("measure-macros: %s is not built" % arguments.render, file=sys.stderr)
        return 1
    folder = arguments.work or tempfile.mkdtemp(prefix="tarnwick-measure.")
    os.makedirs(folder, exist_ok=True)
    try:
        seconds = 1.0 if arguments.short else 6.0
        positions = {macro: SHORT_POSITIONS.get(macro, POSITIONS) if arguments.short else POSITIONS for macro in MACROS}
        pictures = os.path.dirname(os.path.abspath(arguments.write)) if arguments.write else None
        onset_picture = os.path.join(pictures, "sound-onset.png") if pictures else None
        renderer = Renderer(arguments.render, arguments.bundle, folder, arguments.jobs)
        if arguments.results and os.path.exists(arguments.results):
            with open(arguments.results, "rb") as f:
                results, figure_text, curves = pickle.load(f)
            if onset_picture and curves:
                draw_onset(onset_picture, curves, -120, 60, -80.0, 10.0)
        else:
            paths = make_signals(folder, seconds)
            results = run(renderer, paths, positions)
            figure_text, curves = "", None
            if not arguments.short:
                figure_text, results["figures"], curves = figures(renderer, folder, seconds, onset_picture)
            if arguments.results:
                with open(arguments.results, "wb") as f:
                    pickle.dump((results, figure_text, curves), f)
        text = tables(results)
        if figure_text:
            text += "\n" + figure_text
        if pictures:
            for macro in MACROS:
                draw_levels(os.path.join(pictures, level_picture_name(macro)), results, macro)
        if arguments.write:
            write_tables(arguments.write, text)
        else:
            print(text)
        print("measure-macros: %d renders" % renderer.count, file=sys.stderr)
        if arguments.check:
            failures = check(results) + document_failures(arguments.write or DOCUMENT)
            for failure in failures:
                print("FAIL: " + failure, file=sys.stderr)
            return 1 if failures else 0
        return 0
    finally:
        if not arguments.work:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
