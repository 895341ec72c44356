#!/usr/bin/env python3
"""Prints the distinct memory pages and cache lines each block of the VST 3 bundle touches.

Renders tarnwick-render's generated test signal through the bundle under valgrind's lackey,
which reports every data access, and splits the accesses at each entry of the bundle's
`process` call: what one block touches lies between one entry and the next (the renderer's
own file reading and writing between blocks is left out: accesses made by its instructions
are not counted). For each block it counts the distinct 4 KiB pages and 64-byte lines, and
prints their spread over the blocks, how many pages every block touches, and with --show N
block N's pages, each with the functions that touched it first.

    python3 tools/block-pages.py [--tree build-release] [--block 64] [--seconds 0.25]
                                 [--warm 20] [--show N]... [--set parameter=value]...

Where tools/block-cost.py counts what a simulated cache misses, this counts what a block
touches at all: a block that touches more pages than the first-level data TLB holds (64
here) takes most of them in anew whenever other work ran between blocks. The trace of a
quarter second at 64 samples takes about three minutes. The counts repeat for one build;
another build moves the heap's layout by a few pages.
"""

import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENTRY = re.compile(r"^(non-virtual thunk to )?YAudioPluginVST3Adapter::process\(YVST3::ProcessData&\)$")

# Reads lackey's trace on standard input. Valgrind's own lines name where each object was
# loaded ("Reading syms from PATH" and then "svma A, avma B"): the bundle's, to place the
# entry addresses given as offsets, and the renderer's, whose accesses are left out.
ANALYSER = r"""
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#define SLOTS (1u << 22)
static uint64_t keys[2][SLOTS];
static uint32_t marks[2][SLOTS];
static uint32_t blocks[SLOTS];
static uint32_t mark = 1;
/* Adds key to set s for this block; returns 1 when the block had not touched it. */
static int add(int s, uint64_t key, uint32_t** counter) {
  uint64_t h = (key * 0x9E3779B97F4A7C15ull) >> 40;
  for (;; ++h) {
    h &= SLOTS - 1;
    if (keys[s][h] == 0) keys[s][h] = key + 1;
    if (keys[s][h] == key + 1) {
      if (counter) *counter = &blocks[h];
      if (marks[s][h] == mark) return 0;
      marks[s][h] = mark;
      return 1;
    }
  }
}
int main(int argc, char** argv) {
  const char* bundle = argv[1];
  const char* render = argv[2];
  uint64_t offsets[8];
  int offsetCount = 0;
  for (int i = 5; i < argc && offsetCount < 8; ++i) offsets[offsetCount++] = strtoull(argv[i], 0, 16);
  long show[64];
  int showCount = 0;
  for (char* s = argv[4]; *s && showCount < 64;) {
    show[showCount++] = strtol(s, &s, 10);
    if (*s == ',') ++s;
  }
  const uint64_t renderSize = strtoull(argv[3], 0, 10);
  uint64_t entries[8] = {0}, renderLow = 0, renderHigh = 0;
  int loading = 0; /* 1: the bundle's symbols are being read, 2: the renderer's */
  char line[4096];
  uint64_t instruction = 0;
  long block = -1, pages = 0, lines = 0, shown = 0;
  while (fgets(line, sizeof line, stdin)) {
    if (line[0] == 'I') {
      instruction = strtoull(line + 3, 0, 16);
      for (int i = 0; i < offsetCount; ++i)
        if (entries[i] != 0 && instruction == entries[i]) {
          if (block >= 0) printf("B %ld %ld %ld\n", block, pages, lines);
          ++block;
          ++mark;
          pages = lines = 0;
          shown = 0;
          for (int k = 0; k < showCount; ++k) shown |= show[k] == block;
        }
      continue;
    }
    if (line[0] == ' ' && (line[1] == 'L' || line[1] == 'S' || line[1] == 'M')) {
      if (block < 0 || (instruction >= renderLow && instruction < renderHigh)) continue;
      const uint64_t address = strtoull(line + 3, 0, 16);
      uint32_t* counter = 0;
      if (add(0, address >> 12, &counter)) {
        ++pages;
        ++*counter;
      }
      if (add(1, address >> 6, 0)) {
        ++lines;
        if (shown) printf("L %ld %llx %llx\n", block, (unsigned long long)(address >> 6),
                          (unsigned long long)instruction);
      }
      continue;
    }
    if (strstr(line, "Reading syms from ")) {
      const char* path = strstr(line, "Reading syms from ") + 18;
      loading = strncmp(path, bundle, strlen(bundle)) == 0 ? 1 : strncmp(path, render, strlen(render)) == 0 ? 2 : 0;
      continue;
    }
    const char* svma = strstr(line, "svma 0x");
    const char* avma = strstr(line, "avma 0x");
    if (loading && svma && avma) {
      const uint64_t bias = strtoull(avma + 5, 0, 16) - strtoull(svma + 5, 0, 16);
      if (loading == 1)
        for (int i = 0; i < offsetCount; ++i) entries[i] = bias + offsets[i];
      else {
        renderLow = bias;
        renderHigh = bias + renderSize;
      }
      printf("O %d %llx\n", loading, (unsigned long long)bias);
      loading = 0;
    }
  }
  /* The last entry's block runs on to the end of the program: not a block's work. */
  for (uint32_t h = 0; h < SLOTS; ++h)
    if (keys[0][h]) printf("P %llx %u\n", (unsigned long long)(keys[0][h] - 1), blocks[h]);
  return 0;
}
"""


def entry_offsets(library):
    """The offsets of the bundle's process entry (the function and its thunk) in its file."""
    symbols = subprocess.run(["nm", "-C", library], check=True, capture_output=True, text=True).stdout
    offsets = []
    for line in symbols.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "tT" and ENTRY.match(parts[2]):
            offsets.append(parts[0])
    if not offsets:
        sys.exit(f"no process entry found in {library}")
    return offsets


def function_names(library, bias, instructions):
    """Per instruction address in the bundle: the innermost frame of our own code that holds it."""
    inside = sorted(a for a in instructions if a >= bias)
    names = {}
    for start in range(0, len(inside), 2000):
        part = inside[start:start + 2000]
        out = subprocess.run(["addr2line", "-a", "-f", "-i", "-C", "-e", library] + [hex(a - bias) for a in part],
                             check=True, capture_output=True, text=True).stdout.splitlines()
        current, frames = None, []
        for line in out + ["0x0"]:
            if re.match(r"^0x[0-9a-f]+$", line):
                if current is not None:
                    names[current] = frames
                current, frames = (int(line, 16) + bias if len(names) < len(part) else None), []
            elif line and not line.startswith("/") and not line.startswith("??:"):
                frames.append(line)
    library_frames = re.compile(r"^(std::|__gnu_cxx::|_mm|__|operator\(\)|int const& std|double const& std)")
    result = {}
    for address, frames in names.items():
        own = [f for f in frames if not library_frames.match(f)]
        result[address] = (own or frames or ["?"])[0]
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tree", default=os.path.join(ROOT, "build-release"), help="a release build tree")
    parser.add_argument("--block", type=int, default=64)
    parser.add_argument("--seconds", type=float, default=0.25)
    parser.add_argument("--warm", type=int, default=20, help="blocks left out of the spread at the start")
    parser.add_argument("--show", type=int, action="append", default=[], help="a block whose pages to list")
    parser.add_argument("--set", action="append", default=[], help="passed to tarnwick-render")
    arguments = parser.parse_args()
    bundle = os.path.join(arguments.tree, "product/Tarnwick.vst3")
    library = os.path.realpath(os.path.join(bundle, "Contents/x86_64-linux/Tarnwick.so"))
    render = os.path.realpath(os.path.join(arguments.tree, "tools/tarnwick-render"))
    for path in (library, render):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build the release tree first (tools/build.sh)")
    with tempfile.TemporaryDirectory(prefix="tarnwick-block-pages-") as folder:
        analyser = os.path.join(folder, "analyse")
        with open(analyser + ".c", "w", encoding="utf-8") as source:
            source.write(ANALYSER)
        subprocess.run(["cc", "-O2", "-o", analyser, analyser + ".c"], check=True)
        signal = os.path.join(folder, "signal.wav")
        sets = [f"--set={s}" for s in arguments.set]
        subprocess.run([render, "--generate", str(arguments.seconds)] + sets +
                       [bundle, signal, os.path.join(folder, "warm.wav"), str(arguments.block)],
                       check=True, capture_output=True)
        shown = ",".join(str(b) for b in arguments.show) or "-1"
        # Lackey writes its trace to its log, here descriptor 9, a pipe to the analyser; the
        # renderer's own output goes nowhere.
        command = ["valgrind", "--tool=lackey", "--trace-mem=yes", "-v", "-v", "--log-fd=9", render] + sets + [
            bundle, signal, os.path.join(folder, "out.wav"), str(arguments.block)]
        trace = subprocess.Popen(["sh", "-c", 'exec "$@" 9>&1 1>/dev/null 2>/dev/null', "sh"] + command,
                                 stdout=subprocess.PIPE)
        counts = subprocess.run([analyser, library, render, str(os.path.getsize(render)), shown] +
                                entry_offsets(library), stdin=trace.stdout, check=True, capture_output=True,
                                text=True).stdout
        trace.stdout.close()
        if trace.wait() != 0:
            sys.exit("the traced render failed")
    report(counts, library, arguments)


def spread(values):
    ordered = sorted(values)
    middle = ordered[len(ordered) // 2]
    return f"{ordered[0]:,} / {middle:,} / {ordered[-1]:,}"


def report(counts, library, arguments):
    blocks, pages, lines, bias = [], {}, collections.defaultdict(list), None
    for line in counts.splitlines():
        kind, *fields = line.split()
        if kind == "B":
            blocks.append((int(fields[0]), int(fields[1]), int(fields[2])))
        elif kind == "P":
            pages[int(fields[0], 16)] = int(fields[1])
        elif kind == "L":
            lines[int(fields[0])].append((int(fields[1], 16), int(fields[2], 16)))
        elif kind == "O" and fields[0] == "1":
            bias = int(fields[1], 16)
    counted = blocks[arguments.warm:] or blocks
    if not counted:
        sys.exit("no block was traced")
    print(f"{len(blocks)} whole blocks of {arguments.block} samples; blocks {counted[0][0]} to {counted[-1][0]}:")
    print(f"  distinct pages a block, least / median / most: {spread([b[1] for b in counted])}")
    print(f"  distinct lines a block, least / median / most: {spread([b[2] for b in counted])}")
    every = sum(1 for n in pages.values() if n >= len(blocks))
    print(f"  pages touched by every block: {every}")
    print("  blocks (number pages lines): " + "  ".join(f"{b} {p} {l}" for b, p, l in counted[:48]))
    for number in arguments.show:
        touched = lines.get(number, [])
        names = function_names(library, bias or 0, {i for _, i in touched})
        by_page = collections.defaultdict(collections.Counter)
        for line, instruction in touched:
            by_page[line >> 6][names.get(instruction, f"outside the bundle ({instruction:#x})")] += 1
        print(f"block {number}: {len(by_page)} pages, {len(touched)} lines; each page, its lines, who touched them")
        for page in sorted(by_page):
            users = "; ".join(f"{n}x {f[:80]}" for f, n in by_page[page].most_common(3))
            print(f"  {page:#11x} {sum(by_page[page].values()):3d}  {users}")


if __name__ == "__main__":
    main()
