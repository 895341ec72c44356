#!/usr/bin/python3
"""Measures what the product's macro parameters do to its sound.

Test signals come from Debian's sox (tools nobody here wrote):
  - pink noise at -18 dBFS RMS,
  - a 1 kHz sine at -12 dBFS peak,
  - a logarithmic sweep from 20 Hz to 20 kHz at -12 dBFS peak,
  - a drum loop at 120 beats per minute built from decaying sine bursts
    (kick), decaying noise bursts (snare) and short high-passed noise bursts
    (hi-hat), its peak at -6 dBFS.
Each signal is rendered through the unsanitized VST 3 bundle with
tarnwick-render; every public macro is set in turn to each position while
the others keep their defaults (`--set <title>=<position>`). NumPy and SciPy
(Debian's python3-numpy and python3-scipy) measure the rendered files: RMS,
peak and crest factor; the levels of three bands (below 250 Hz, 250 Hz to
4 kHz, above 4 kHz) from Welch spectra; the THD of the sine; the null depth
of Dry/Wet 0 against the input delayed by the reported latency. The plug-in's
own meters are never read.

  tools/measure-macros.py [--short] [--check] [--write DOC]
                          [--render TOOL] [--bundle BUNDLE] [--work FOLDER]

--short renders one second of each signal with the macros at 0, 0.5 and 1
(the full run: six seconds, 0, 0.25, 0.5, 0.75 and 1). --check tests the
measurements against what each macro promises (the limits below) and exits
with 1 on a failure. --write replaces the measured tables of DOC (between
its two marker lines). The defaults: the tool of build-release/ and the
bundle installed by tools/build.sh (~/.vst3/Tarnwick.vst3).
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
SIGNALS = ["pink", "sine", "sweep", "drums"]
SIGNAL_TITLES = {
    "pink": "Pink noise, -18 dBFS RMS",
    "sine": "1 kHz sine, -12 dBFS",
    "sweep": "Log sweep 20 Hz to 20 kHz, -12 dBFS",
    "drums": "Drum loop, 120 bpm, -6 dBFS peak",
}
FULL_POSITIONS = [0.0, 0.25, 0.5, 0.75, 1.0]
SHORT_POSITIONS = [0.0, 0.5, 1.0]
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
# Dry/Wet 0 at the 0 dB gain positions: the input, delayed by the latency.
NULL_LIMIT_DB = -90.0
# Output gain moves the level by the dB its text shows.
OUTPUT_GAIN_TOLERANCE_DB = 0.1
# A measure that should rise may fall back by this much between neighbours.
MONOTONIC_TOLERANCE_DB = 0.25
# The character macros keep the pink noise level within this band around the
# product's default sound.
LOUDNESS_BAND_DB = 3.0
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


def make_signals(folder, seconds):
    """Writes the four test signals (stereo, 48 kHz, 32-bit float) into
    folder; returns {name: path}."""
    fmt = ["-r", str(RATE), "-c", "2", "-b", "32", "-e", "floating-point"]
    paths = {name: os.path.join(folder, name + ".wav") for name in SIGNALS}
    length = "%g" % seconds

    raw = os.path.join(folder, "pink-raw.wav")
    sox("-n", *fmt, raw, "synth", length, "pinknoise", "vol", "0.5")
    sox(raw, paths["pink"], "gain", "%.6f" % (-18.0 - rms_dbfs_of_file(raw)))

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
    sox(mixed, paths["drums"], "gain", "-n", "-6")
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
    inputs = {name: wavfile.read(path)[1].astype(np.float64) for name, path in paths.items()}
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
            for name in SIGNALS:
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
                elif m["peak"] > CEILING_DBFS + extra + 1e-9:
                    fail("%s at %g: %s peaks at %.2f dBFS, above %.2f" % (macro, position, name, m["peak"],
                                                                           CEILING_DBFS + extra))
    for name, m in results["default"].items():
        if not m["finite"]:
            fail("defaults: %s has NaN or Inf" % name)

    for position, row in zip(positions, macros["Dry/Wet"]):
        if position != 0.0:
            continue
        for name in SIGNALS:
            if row[name]["null"] > NULL_LIMIT_DB:
                fail("Dry/Wet 0: %s nulls only to %.1f dB against the delayed input" % (name, row[name]["null"]))

    rows = macros["Output gain"]
    unity = rows[positions.index(UNITY_GAIN_POSITION)]
    for position, row in zip(positions, rows):
        if row.get("text_db") is None or unity.get("text_db") is None:
            fail("Output gain at %g: no dB text" % position)
            continue
        moved = row["pink"]["rms"] - unity["pink"]["rms"]
        shown = row["text_db"] - unity["text_db"]
        if abs(moved - shown) > OUTPUT_GAIN_TOLERANCE_DB:
            fail("Output gain at %g moves the level by %.2f dB, its text by %.2f dB" % (position, moved, shown))

    def monotonic(macro, name, values):
        if not rises(values, MONOTONIC_TOLERANCE_DB):
            fail("%s: %s does not rise steadily: %s" % (macro, name, ", ".join("%.2f" % v for v in values)))
        if values[-1] - values[0] < MINIMUM_SWING[macro]:
            fail("%s: %s moves by only %.2f over the range" % (macro, name, values[-1] - values[0]))

    monotonic("Input gain", "pink noise level", [r["pink"]["rms"] for r in macros["Input gain"]])
    monotonic("Super-charge", "the falling drum crest factor", [-r["drums"]["crest"] for r in macros["Super-charge"]])
    base = results["inputs"]["pink"]
    tilts = [tilt(r["pink"], base) for r in macros["Tone"]]
    monotonic("Tone", "high minus low band level", tilts)
    origin = tilts[positions.index(0.5)]
    if abs(origin) > TONE_ORIGIN_TOLERANCE_DB or not (tilts[0] < 0.0 < tilts[-1]):
        fail("Tone: the tilt does not cross 0 near 0.5: %s" % ", ".join("%.2f" % v for v in tilts))
    monotonic("Anodize", "the drum loop's residual against its own output at 0",
              [r["drums"]["residual"] for r in macros["Anodize"]])
    monotonic("Magnetize", "sine THD", [r["sine"]["thd"] for r in macros["Magnetize"]])

    reference = results["default"]["pink"]["rms"]
    for macro in CHARACTER_MACROS:
        for position, row in zip(positions, macros[macro]):
            change = row["pink"]["rms"] - reference
            if abs(change) > LOUDNESS_BAND_DB:
                fail("%s at %g changes the pink noise level by %+.2f dB" % (macro, position, change))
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
                lines.append(row_line(macro, "%g" % position, row[name]))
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
        positions = SHORT_POSITIONS if arguments.short else FULL_POSITIONS
        paths = make_signals(folder, seconds)
        results = run(Renderer(arguments.render, arguments.bundle, folder), paths, positions)
        text = tables(results)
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
