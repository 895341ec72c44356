#!/usr/bin/python3
"""Measures what the product's macro parameters do to its sound.

Test signals, made here from Debian's sox (tools nobody here wrote):
  - pink noise at -36, -18 and -6 dBFS RMS,
  - a drum loop at 120 beats per minute built from decaying sine bursts
    (kick), decaying noise bursts (snare) and short high-passed noise bursts
    (hi-hat), at -36 and -18 dBFS RMS (peaks at about -24 and -6 dBFS) and,
    driven into a peak limiter with its ceiling at -0.3 dBFS, at -6 dBFS RMS,
  - a 1 kHz sine at -12 dBFS peak,
  - a logarithmic sweep from 20 Hz to 20 kHz at -12 dBFS peak,
  - for the loudness rule, brown noise, a bass loop and a vowel-like signal
    at -36, -18 and -6 dBFS RMS (made with sox and NumPy).
Each signal is rendered through the unsanitized VST 3 bundle with
tarnwick-render; every public macro is set in turn to each position while
the others keep their defaults (`--set <title>=<position>`). NumPy and SciPy
(Debian's python3-numpy and python3-scipy) measure the rendered files: RMS,
peak and crest factor; the levels of three bands (below 250 Hz, 250 Hz to
4 kHz, above 4 kHz) from Welch spectra; the THD of the sine; the null depth
of Dry/Wet 0 against the input delayed by the reported latency. The plug-in's
own meters are never read. The full run adds the figures of the defaults:
the level-dependent gain (pink noise and a sine from -90 to 0 dBFS RMS), the
spectral stage's halo around a noise burst, a tone's onset and end (its
overshoot and the pre-echo before it), and the saturator's DC and aliasing.

  tools/measure-macros.py [--short] [--check] [--write DOC]
                          [--render TOOL] [--bundle BUNDLE] [--work FOLDER]

--short renders one second of each signal (the full run: six seconds) and
leaves out the figures. --check tests the measurements against what each
macro promises (the limits below, among them the loudness rule: Input gain,
Output gain and Super-charge rise monotonically, Tone, Anodize and Magnetize
stay within +-0.5 dB or the range docs/sound.md states, on every family at
all three levels) and
exits with 1 on a failure. --write replaces the measured tables of DOC
(between its two marker lines). The defaults: the tool of build-release/ and
the bundle installed by tools/build.sh (~/.vst3/Tarnwick.vst3).
"""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import warnings

import numpy as np
from scipy import signal as sps
from scipy.io import wavfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 48000

# The public macros, in the order of the product's controls.
MACROS = ["Input gain", "Output gain", "Dry/Wet", "Super-charge", "Tone", "Anodize", "Magnetize"]
CHARACTER_MACROS = ["Super-charge", "Tone", "Anodize", "Magnetize"]
GAIN_MACROS = ["Input gain", "Output gain"]
# The RMS levels (dBFS) of the pink noise and the drum loop: a quiet track
# (-36), a mix at a moderate level (-18) and a loud master (-6).
LEVELS = [-36, -18, -6]
SIGNALS = ["pink-36", "pink-18", "pink-6", "drums-36", "drums-18", "drums-6", "sine", "sweep"]
# The signals the loudness rule (--check) is measured on.
LOUDNESS_SIGNALS = ["pink-36", "pink-18", "pink-6", "drums-36", "drums-18", "drums-6"]
# More families for the loudness rule, at the same three levels: brown noise
# (most of its energy in the bass), a bass loop (a bass line and a kick) and
# a vowel-like signal (a 120 Hz pulse train through three formants, in
# syllables). They are rendered for the macros of FAMILY_MACROS only (Output
# gain is a plain gain after everything, Dry/Wet the rule's exception).
FAMILIES = ["brown", "bass", "vowel"]
FAMILY_SIGNALS = ["%s%d" % (family, level) for family in FAMILIES for level in LEVELS]
FAMILY_MACROS = ["Input gain", "Super-charge", "Tone", "Anodize", "Magnetize"]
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
# The loudness rule, on pink noise and the drum loop at both RMS levels: the
# level macros rise monotonically over their travel (no step back larger than
# the measuring tolerance); the character macros keep the level within
# +-FLAT_BAND_DB of the middle of its range over their travel.
RISING_MACROS = ["Input gain", "Output gain", "Super-charge"]
FLAT_MACROS = ["Tone", "Anodize", "Magnetize", "Dry/Wet"]
FLAT_BAND_DB = 0.5
# Where a character macro's level depends on the signal more than the band
# allows, the range (dB) docs/sound.md states instead, by family or level
# (a signal name's start or end): Tone's make-up was matched on pink noise,
# so on bass-heavy signals its tilt moves the level further; on quiet
# signals the saturator, drier below Magnetize's default, adds less level.
STATED_RANGES_DB = {"Tone": {"brown": 3.2, "bass": 3.2}, "Magnetize": {"-36": 1.6, "brown": 1.2, "bass": 1.2}}
# What two renders of one setting may differ by (the analysis frames and the
# random modulator make a one-second render move by a few hundredths).
MEASURING_TOLERANCE_DB = 0.05
# Macros that do not keep the rule, each with its reason (said in
# docs/sound.md): checked for the rest of their promises, not for it.
LOUDNESS_EXCEPTIONS = {
    "Dry/Wet": "fades between the input and the processed sound, whose level differs from the input's by the "
               "chain's level-dependent gain (the defaults row against the input row); a fixed make-up right for "
               "one signal and level is wrong for the others",
}
# A measure that should rise may fall back by this much between neighbours.
MONOTONIC_TOLERANCE_DB = 0.25
# Tone's tilt (high band minus low band, relative to the input's) at its
# origin 0.5 lies within this of 0.
TONE_ORIGIN_TOLERANCE_DB = 1.5
# Each macro moves its measure by at least this much over its whole range.
MINIMUM_SWING = {"Input gain": 3.0, "Super-charge": 1.0, "Tone": 2.0, "Anodize": 3.0, "Magnetize": 3.0}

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
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", wavfile.WavFileWarning)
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


def make_signals(folder, seconds):
    """Writes the test signals (stereo, 48 kHz, 32-bit float) into folder;
    returns {name: path}."""
    fmt = ["-r", str(RATE), "-c", "2", "-b", "32", "-e", "floating-point"]
    paths = {name: os.path.join(folder, name + ".wav") for name in SIGNALS}
    length = "%g" % seconds

    raw = os.path.join(folder, "pink-raw.wav")
    sox("-n", *fmt, raw, "synth", length, "pinknoise", "vol", "0.5")
    pink = read_float(raw)

    sox("-n", *fmt, paths["sine"], "synth", length, "sine", "1000", "vol", "-12dB")
    sox("-n", *fmt, paths["sweep"], "synth", length, "sine", "20/20000", "vol", "-12dB")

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

    for level in LEVELS:
        write_float(paths["pink%d" % level], at_rms(pink, level))
        write_float(paths["drums%d" % level], drum_loop_at(loop, level))

    n = len(pink)
    t = np.arange(n) / RATE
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
    for family, x in (("brown", brown), ("bass", np.stack([bass] * 2, axis=1)), ("vowel", np.stack([vowel] * 2, axis=1))):
        for level in LEVELS:
            name = "%s%d" % (family, level)
            paths[name] = os.path.join(folder, name + ".wav")
            write_float(paths[name], drum_loop_at(x, level))
    return paths


# ---------------------------------------------------------------- rendering


class Renderer:
    def __init__(self, tool, bundle, folder):
        self.tool = tool
        self.bundle = bundle
        self.folder = folder
        self.count = 0

    def render(self, input_path, settings):
        """Renders input_path with the macro settings {title: position}.
        Returns the samples (float64, frames x channels), the latency the
        plug-in reported, the frames of it the renderer removed, and the
        text the plug-in shows for each setting ({title: text})."""
        self.count += 1
        output = os.path.join(self.folder, "out-%04d.wav" % self.count)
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
        with warnings.catch_warnings():
            # The renderer's files carry a chunk SciPy does not read.
            warnings.simplefilter("ignore", wavfile.WavFileWarning)
            _, y = wavfile.read(output)
        os.remove(output)
        return y.astype(np.float64).reshape(len(y), -1), latency, removed, texts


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


def measure(y):
    z = settled(y)
    rms = db(np.sqrt(np.mean(np.square(z))))
    peak = db(np.max(np.abs(y)))
    low, mid, high = band_levels(y)
    return {"rms": rms, "peak": peak, "crest": peak - rms, "low": low, "mid": mid, "high": high,
            "finite": bool(np.all(np.isfinite(y)))}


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


def run(renderer, paths, positions):
    """Renders and measures; returns the results table."""
    inputs = {name: read_float(path) for name, path in paths.items()}
    results = {"positions": positions, "inputs": {}, "default": {}, "macros": {}}
    for name in SIGNALS:
        results["inputs"][name] = measure(inputs[name])
        y, latency, _, _ = renderer.render(paths[name], {})
        results["default"][name] = measure(y)
        results["latency"] = latency
    for macro in MACROS:
        rows = []
        reference = {}
        for position in positions:
            settings = {macro: position}
            if macro == "Dry/Wet":
                for gain in GAIN_MACROS:
                    settings[gain] = UNITY_GAIN_POSITION
            row = {}
            for name in SIGNALS + (FAMILY_SIGNALS if macro in FAMILY_MACROS else []):
                y, latency, removed, texts = renderer.render(paths[name], settings)
                m = measure(y)
                if name == "sine":
                    m["thd"] = thd_db(y)
                if macro == "Dry/Wet" and position == 0.0:
                    m["null"] = null_depth_db(y, inputs[name], latency, removed)
                if macro == "Anodize":
                    if position == positions[0]:
                        reference[name] = y
                    m["residual"] = residual_db(y, reference[name])
                row[name] = m
            if macro == "Output gain":
                row["text_db"] = decibels_in_text(texts.get(macro))
            rows.append(row)
        results["macros"][macro] = rows
    return results


# ---------------------------------------------------------------- checks


def tilt(m, base):
    return (m["high"] - m["low"]) - (base["high"] - base["low"])


def rises(values, tolerance):
    return all(b >= a - tolerance for a, b in zip(values, values[1:]))


def rule_signals(macro):
    return LOUDNESS_SIGNALS + (FAMILY_SIGNALS if macro in FAMILY_MACROS else [])


def stated_range_db(macro, name):
    """The largest range over the travel docs/sound.md states for a
    character macro on a signal: the band, or the largest range of
    STATED_RANGES_DB that names the signal's family or level."""
    stated = [value for key, value in STATED_RANGES_DB.get(macro, {}).items()
              if name.startswith(key) or name.endswith(key)]
    return max(stated, default=2.0 * FLAT_BAND_DB)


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
                if min(steps) < -MEASURING_TOLERANCE_DB:
                    failures.append((macro, name, "does not rise monotonically: %s" % ", ".join(
                        "%.2f" % v for v in levels)))
            else:
                spread = max(levels) - min(levels)
                limit = stated_range_db(macro, name)
                if spread > limit + MEASURING_TOLERANCE_DB:
                    failures.append((macro, name, "moves the level over %.2f dB, more than %.1f dB: %s" % (
                        spread, limit, ", ".join("%.2f" % v for v in levels))))
    return failures


def check(results):
    """The list of failures (empty when every promise holds)."""
    failures = []
    positions = results["positions"]
    macros = results["macros"]

    def fail(text):
        failures.append(text)

    for macro, rows in macros.items():
        for position, row in zip(positions, rows):
            extra = 0.0
            if macro == "Output gain" and row.get("text_db") is not None:
                extra = max(row["text_db"], 0.0)
            for name in SIGNALS:
                m = row[name]
                if not m["finite"]:
                    fail("%s at %g: %s has NaN or Inf" % (macro, position, name))
                elif m["peak"] > CEILING_DBFS + extra + 0.01:
                    fail("%s at %g: %s peaks at %.2f dBFS, above %.2f" % (macro, position, name, m["peak"],
                                                                           CEILING_DBFS + extra))
    for name, m in results["default"].items():
        if not m["finite"]:
            fail("defaults: %s has NaN or Inf" % name)

    for position, row in zip(positions, macros["Dry/Wet"]):
        if position != 0.0:
            continue
        for name in SIGNALS:
            if results["inputs"][name]["peak"] > CEILING_DBFS:
                continue
            if row[name]["null"] > NULL_LIMIT_DB:
                fail("Dry/Wet 0: %s nulls only to %.1f dB against the delayed input" % (name, row[name]["null"]))

    rows = macros["Output gain"]
    unity = rows[positions.index(UNITY_GAIN_POSITION)]
    for position, row in zip(positions, rows):
        if row.get("text_db") is None or unity.get("text_db") is None:
            fail("Output gain at %g: no dB text" % position)
            continue
        moved = row["pink-18"]["rms"] - unity["pink-18"]["rms"]
        shown = row["text_db"] - unity["text_db"]
        if abs(moved - shown) > OUTPUT_GAIN_TOLERANCE_DB:
            fail("Output gain at %g moves the level by %.2f dB, its text by %.2f dB" % (position, moved, shown))

    for macro, name, text in loudness_failures(results):
        fail("%s: %s %s" % (macro, name, text))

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
    origin = tilts[positions.index(0.5)]
    if abs(origin) > TONE_ORIGIN_TOLERANCE_DB or not (tilts[0] < 0.0 < tilts[-1]):
        fail("Tone: the tilt does not cross 0 near 0.5: %s" % ", ".join("%.2f" % v for v in tilts))
    monotonic("Anodize", "the drum loop's residual against its own output at 0",
              [r["drums-18"]["residual"] for r in macros["Anodize"]])
    monotonic("Magnetize", "sine THD", [r["sine"]["thd"] for r in macros["Magnetize"]])
    return failures


# ---------------------------------------------------------------- tables


def format_number(value):
    return "" if value is None else "%.1f" % value


def tables(results):
    positions = results["positions"]
    lines = ["Rendered at %d Hz; the plug-in reports a latency of %d frames." % (RATE, results.get("latency", 0)),
             "Levels in dBFS; crest factor, THD, null depth and residual in dB. Bands: below %g Hz, %g Hz to"
             " %g kHz, above %g kHz. Null: Dry/Wet 0 against the input delayed by the latency. Residual:"
             " Anodize against its own output at 0." % (LOW_EDGE, LOW_EDGE, HIGH_EDGE / 1000, HIGH_EDGE / 1000), ""]

    # The loudness rule first: every position, the loudness signals.
    lines.append("#### Loudness over each macro's travel (RMS, dBFS)")
    lines.append("")
    header = ["Macro", "Position"] + LOUDNESS_SIGNALS
    lines.append("| " + " | ".join(header) + " |")
    lines.append("|" + "---|" * len(header))
    lines.append("| input |  | " + " | ".join(format_number(results["inputs"][n]["rms"]) for n in LOUDNESS_SIGNALS)
                 + " |")
    lines.append("| defaults |  | " + " | ".join(format_number(results["default"][n]["rms"]) for n in LOUDNESS_SIGNALS)
                 + " |")
    for macro in MACROS:
        for position, row in zip(positions, results["macros"][macro]):
            lines.append("| %s | %g | " % (macro, position) + " | ".join("%.2f" % row[n]["rms"] for n in LOUDNESS_SIGNALS)
                         + " |")
    lines.append("")
    failures = loudness_failures(results)
    rule = []
    for macro in RISING_MACROS + FLAT_MACROS:
        kind = "rises monotonically" if macro in RISING_MACROS else "stays within +-%.1f dB" % FLAT_BAND_DB
        broken = [f for f in failures if f[0] == macro]
        if macro in LOUDNESS_EXCEPTIONS:
            spreads = []
            for n in LOUDNESS_SIGNALS:
                levels = [row[n]["rms"] for row in results["macros"][macro]]
                spreads.append("%s %.1f dB" % (n, max(levels) - min(levels)))
            rule.append("- %s: does not keep the rule (%s): it %s." % (macro, "; ".join(spreads),
                                                                        LOUDNESS_EXCEPTIONS[macro]))
        elif broken:
            rule.append("- %s: should %s, but %s." % (macro, kind, "; ".join("%s %s" % (f[1], f[2]) for f in broken)))
        else:
            checked = rule_signals(macro)
            stated = ["at most %.1f dB on %s" % (value, "the signals at %s dBFS RMS" % key if key.startswith("-")
                                                  else "the %s family" % key)
                      for key, value in STATED_RANGES_DB.get(macro, {}).items()]
            rule.append("- %s %s on all %d signals%s (the table below gives each range)." % (
                macro, kind, len(checked), " but for the stated ranges (%s)" % "; ".join(stated) if stated else ""))
    lines += rule
    lines.append("")

    # The range of each macro's level over its travel on every signal, and
    # its smallest step from one position to the next.
    lines.append("#### Level range over each macro's travel, every family (dB; smallest step in brackets)")
    lines.append("")
    shown = [m for m in RISING_MACROS + FLAT_MACROS if m not in LOUDNESS_EXCEPTIONS]
    lines.append("| Signal | " + " | ".join(shown) + " |")
    lines.append("|" + "---|" * (len(shown) + 1))
    for n in LOUDNESS_SIGNALS + FAMILY_SIGNALS:
        cells = []
        for macro in shown:
            if n not in rule_signals(macro):
                cells.append("")
                continue
            levels = [row[n]["rms"] for row in results["macros"][macro]]
            cells.append("%.2f (%+.2f)" % (max(levels) - min(levels), min(b - a for a, b in zip(levels, levels[1:]))))
        lines.append("| %s | " % n + " | ".join(cells) + " |")
    lines.append("")

    for name in SIGNALS:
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
            for position, row in zip(positions, results["macros"][macro]):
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


def figures(renderer, folder, seconds, picture=None):
    """The level-dependent gain, the transient halo, a tone's onset and end,
    the saturator's DC and its aliasing, as Markdown; with picture, the
    envelopes around the tone's onset drawn into that PNG."""
    lines = []
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    raw = os.path.join(folder, "pink-raw.wav")
    pink = read_float(raw)[:n]
    sine = np.stack([np.sin(2 * np.pi * 1000.0 * t)] * 2, axis=1)

    def render_array(x, settings, label):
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

    # The halo: one 1 ms noise burst at -6 dBFS peak in silence.
    lines.append("#### The spectral stage's halo around a transient")
    lines.append("")
    x = np.zeros((n, 2))
    at = n // 2
    burst = np.random.default_rng(7).standard_normal(int(0.001 * RATE)) * np.hanning(int(0.001 * RATE))
    burst *= 10 ** (-6 / 20) / np.max(np.abs(burst))
    x[at:at + len(burst), 0] = burst
    x[at:at + len(burst), 1] = burst
    y = np.max(np.abs(render_array(x, {}, "halo")), axis=1)
    top = np.max(y[at - int(0.005 * RATE):at + len(burst) + int(0.005 * RATE)])

    def window_db(a, b):
        lo, hi = at + int(a * RATE), at + int(b * RATE)
        if a >= 0:
            lo, hi = lo + len(burst), hi + len(burst)
        return db(np.max(y[lo:hi]) / top)

    spans = [(-0.2, -0.05), (-0.05, -0.005), (0.005, 0.05), (0.05, 0.2)]
    lines.append("A 1 ms noise burst at -6 dBFS peak in silence, at the defaults. The largest output sample in each"
                 " window before and after the burst, in dB below the burst's own output peak:")
    lines.append("")
    lines.append("| Window | " + " | ".join("%+g to %+g ms" % (1000 * a, 1000 * b) for a, b in spans) + " |")
    lines.append("|" + "---|" * (len(spans) + 1))
    lines.append("| Level (dB) | " + " | ".join("%.0f" % window_db(a, b) for a, b in spans) + " |")
    above = np.nonzero(y > top * 10 ** (-90 / 20))[0]
    if len(above):
        lines.append("")
        lines.append("Output less than 90 dB below the burst's peak reaches from %.0f ms before the burst to %.0f ms"
                     " after it." % (1000 * (at - above[0]) / RATE, 1000 * (above[-1] - at - len(burst)) / RATE))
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
        for a2, b2 in tone_windows:
            cells.append("%.0f" % db(np.max(y[start + int(a2 * RATE):start + int(b2 * RATE)]) / steady))
        lines.append("| " + " | ".join(cells) + " |")
        millisecond = RATE // 1000
        times = list(range(-120, 60))
        curves[label] = (colour, times, [db(np.max(y[start + t * millisecond:start + (t + 1) * millisecond]) / steady)
                                         for t in times])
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
        rows.append("| %s | %.0f |" % (label, db(abs(np.mean(settled(y)[:, 0])))))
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
        lines.append("| %s | %.0f |" % (label, alias_db(y, 9100.0)))
    lines.append("")
    return "\n".join(lines)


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
    arguments = parser.parse_args(argv[1:])
    for tool in ("sox",):
        if shutil.which(tool) is None:
            print("measure-macros: %s is missing (Debian package sox)" % tool, file=sys.stderr)
            return 1
    if not os.access(arguments.render, os.X_OK):
        print("measure-macros: %s is not built" % arguments.render, file=sys.stderr)
        return 1
    folder = arguments.work or tempfile.mkdtemp(prefix="tarnwick-measure.")
    os.makedirs(folder, exist_ok=True)
    try:
        seconds = 1.0 if arguments.short else 6.0
        positions = POSITIONS
        paths = make_signals(folder, seconds)
        renderer = Renderer(arguments.render, arguments.bundle, folder)
        results = run(renderer, paths, positions)
        text = tables(results)
        if not arguments.short:
            picture = os.path.join(os.path.dirname(os.path.abspath(arguments.write)), "sound-onset.png") \
                if arguments.write else None
            text += "\n" + figures(renderer, folder, seconds, picture)
        if arguments.write:
            write_tables(arguments.write, text)
        else:
            print(text)
        if arguments.check:
            failures = check(results)
            for failure in failures:
                print("FAIL: " + failure, file=sys.stderr)
            return 1 if failures else 0
        return 0
    finally:
        if not arguments.work:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
