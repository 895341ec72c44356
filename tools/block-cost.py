#!/usr/bin/env python3
"""Prints the fixed cost a block and the cost a sample of the VST 3 bundle, in instructions.

Renders tarnwick-render's generated test signal through the bundle under callgrind at each
block size given, counts the instructions inclusive of the bundle's `process` entry (the
renderer's own file reading and writing stays out) and the number of its calls, and fits
instructions = a x blocks + b x samples through the smallest and the largest block size (each
call is one whole block); further sizes are fitted against the largest as well.

    python3 tools/block-cost.py [--seconds 3] [--sizes 32,4096] [--bundle PATH] [--render PATH]
                                [--keep DIR] [--set parameter=value]... [--cache [--owner NAME]...]

--cache adds callgrind's cache simulation and prints, per block of each size, the data cache
lines (64 bytes) that missed the first-level cache and the pages (4 KiB) the block took in
anew, inclusive of the entry and of the function (the largest) whose name contains each --owner
text. The pages are counted by a simulated last-level cache of 64 lines of 4 KiB, all in one
set (as many pages as a first-level data TLB holds): what the spectral stage streams through
evicts most of a function's pages before the next block reaches it again. The counts repeat
exactly for one build, but they move by a few per cent with the heap's layout (another build,
another bundle path), so trees are compared in one run, their bundles at paths of one length.

The defaults are the release tree's bundle and renderer (build-release/, tools/build.sh).
Instruction counts do not move with the machine's load, so one run of each size is enough.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The host calls the adapter through its processor interface, which reaches the adapter's
# `process` through a thunk; either name is the bundle's entry.
ENTRY = re.compile(r"(non-virtual thunk to )?YAudioPluginVST3Adapter::process\(YVST3::ProcessData&\)$")


def entry_cost(profile):
    """The entry's inclusive instructions and its calls, read from a callgrind profile."""
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", profile],
                               check=True, capture_output=True, text=True).stdout
    inclusive = 0
    for line in annotated.splitlines():
        match = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+(.*)$", line)
        if not match:
            continue
        where = match.group(2)
        function = re.sub(r" \[[^\]]*\]$", "", where).split(":", 1)[-1]
        if ENTRY.search(function):
            # The thunk's count holds the adapter's own when that is not inlined into it.
            inclusive = max(inclusive, int(match.group(1).replace(",", "")))
    # Calls: the "calls=" line under each call of an entry, summed over its callers. A host
    # reaches the adapter through the thunk; a build without one is called directly.
    names = {}
    calls = {"thunk": 0, "direct": 0}
    target = None
    with open(profile, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            match = re.match(r"c?fn=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
            if match:
                if match.group(2):
                    names[match.group(1)] = match.group(2)
                target = names.get(match.group(1), "") if line.startswith("cfn=") else None
            elif line.startswith("calls=") and target is not None:
                if ENTRY.search(target):
                    kind = "thunk" if target.startswith("non-virtual thunk") else "direct"
                    calls[kind] += int(line.split("=", 1)[1].split()[0])
                target = None
    calls = calls["thunk"] or calls["direct"]
    return inclusive, calls


# The page cache of --cache: 64 lines of 4 KiB, all in one set.
PAGE_CACHE = "--LL=262144,64,4096"
CACHE_EVENTS = "Ir,D1mr,D1mw,DLmr,DLmw"


def cache_costs(profile, owners):
    """Per name (the entry and each owner text): inclusive Ir, first-level misses and page misses.

    Of the functions whose names contain an owner text, and of the several lines callgrind
    prints for one function (its file and its object), the largest counts: inclusive counts
    of a function and its callees cannot be added."""
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100",
                                f"--show={CACHE_EVENTS}", profile],
                               check=True, capture_output=True, text=True).stdout
    costs = {}
    number = r"([\d,]+|\.)(?:\s+\([^)]*\))?\s+"
    for line in annotated.splitlines():
        match = re.match(r"\s*" + number * 5 + r"(.*)$", line)
        if not match or match.group(6).startswith("=>"):
            continue
        values = [0 if v == "." else int(v.replace(",", "")) for v in match.groups()[:5]]
        function = re.sub(r" \[[^\]]*\]$", "", match.group(6)).split(":", 1)[-1]
        names = ["entry"] if ENTRY.search(function) else []
        names += [owner for owner in owners if owner in function]
        for name in names:
            costs[name] = max(costs.get(name, [0] * 5), values)
    return costs


def measure(arguments, size, folder):
    profile = os.path.join(folder, f"callgrind.{size}.out")
    signal = os.path.join(folder, "signal.wav")
    command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={profile}"]
    if arguments.cache:
        command += ["--cache-sim=yes", PAGE_CACHE]
    command += [arguments.render, "--generate", str(arguments.seconds)]
    for setting in arguments.set:
        command += ["--set", setting]
    command += [arguments.bundle, signal, os.path.join(folder, f"rendered.{size}.wav"), str(size)]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    inclusive, calls = entry_cost(profile)
    if not inclusive or not calls:
        sys.exit(f"block-cost: no call of the bundle's process found in {profile}")
    if arguments.cache:
        costs = cache_costs(profile, arguments.owner)
        for name in ["entry"] + arguments.owner:
            ir, d1r, d1w, pager, pagew = costs.get(name, [0] * 5)
            print(f"  {size:>6} {name}: {ir / calls:,.0f} instructions, {(d1r + d1w) / calls:,.1f} "
                  f"lines missed, {(pager + pagew) / calls:,.1f} pages a block")
    return inclusive, calls


def fit(small, large):
    """a and b of per-block instructions = a + b x size through two (size, per-block) points."""
    b = (large[1] - small[1]) / (large[0] - small[0])
    return small[1] - b * small[0], b


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seconds", type=float, default=3)
    parser.add_argument("--sizes", default="32,4096")
    parser.add_argument("--bundle", default=os.path.join(ROOT, "build-release/product/Tarnwick.vst3"))
    parser.add_argument("--render", default=os.path.join(ROOT, "build-release/tools/tarnwick-render"))
    parser.add_argument("--keep", help="a folder to keep the profiles and renders in")
    parser.add_argument("--set", action="append", default=[], help="passed to tarnwick-render")
    parser.add_argument("--cache", action="store_true", help="cache lines and pages a block")
    parser.add_argument("--owner", action="append", default=[],
                        help="with --cache: also the functions whose names contain this")
    arguments = parser.parse_args()
    sizes = sorted({int(size) for size in arguments.sizes.split(",")})
    if len(sizes) < 2:
        sys.exit("block-cost: give at least two block sizes")
    for path in (arguments.render, arguments.bundle):
        if not os.path.exists(path):
            sys.exit(f"block-cost: {path} is not built (tools/build.sh builds the release tree)")

    def run(folder):
        points = []
        totals = {}
        print(f"{'block':>6} {'calls':>7} {'instructions':>14} {'a block':>10} {'a sample':>9}")
        for size in sizes:
            inclusive, calls = measure(arguments, size, folder)
            points.append((size, inclusive / calls))
            totals[size] = inclusive
            print(f"{size:>6} {calls:>7} {inclusive:>14,} {inclusive / calls:>10,.0f} "
                  f"{inclusive / calls / size:>9,.1f}")
        # Each smaller size against the largest; the smallest pair is the figure.
        largest = points[-1]
        for point in points[1:-1]:
            a, b = fit(point, largest)
            print(f"  {point[0]} and {largest[0]}: a = {a:,.0f}, b = {b:,.1f}")
        a, b = fit(points[0], largest)
        print(f"fixed cost a = {a:,.0f} instructions a block, b = {b:,.1f} a sample "
              f"({points[0][0]} and {largest[0]})")
        # The same two counts fitted as the earlier figures were: blocks and samples of the
        # file alone, as if the blocks that also cover the plug-in's latency cost nothing.
        frames = round(arguments.seconds * 48000)
        small, large = sizes[0], sizes[-1]
        a, b = fit((small, totals[small] * small / frames), (large, totals[large] * large / frames))
        print(f"over the file's own blocks: a = {a:,.0f}, b = {b:,.1f}")

    if arguments.keep:
        os.makedirs(arguments.keep, exist_ok=True)
        run(arguments.keep)
    else:
        with tempfile.TemporaryDirectory(prefix="block-cost.") as folder:
            run(folder)


if __name__ == "__main__":
    main()
