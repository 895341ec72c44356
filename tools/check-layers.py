#!/usr/bin/env python3
"""Checks that the library's includes follow its layers.

The layers are the folders of TARNWICK_SUBSYSTEM_DIRS in cmake/Tarnwick.cmake,
lowest first; a file belongs to the longest listed folder that holds it. Every
`#include "..."` under library/ and product/ is checked twice:

  1. it may name only its own folder or one listed before it (an include that
     points up is printed as `file:line: ... points up`);
  2. a folder it names other than its own must be linked by the including
     folder's target (its CMakeLists.txt: DEPS of tarnwick_library or
     target_link_libraries), so that the include and the link agree.

A file under library/ or product/ that lies in no listed folder is an error
too, and so is a listed folder whose path does not show its layer: a folder
nested in a listed folder must come after it in the list, with only that
folder's own sub-folders between them (a sub-folder is a later layer than its
parent, and a layer that sits above another folder's layer is not nested
inside a lower one). Prints one line per fault and exits 1 when there is any.

    tools/check-layers.py [--root <tree>]
"""

import argparse
import os
import re
import sys

SCANNED = ("library", "product")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(root):
    path = os.path.join(root, "cmake", "Tarnwick.cmake")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    match = re.search(r"set\(TARNWICK_SUBSYSTEM_DIRS\b(.*?)\)", re.sub(r"#[^\n]*", "", text), re.S)
    if not match:
        sys.exit(f"{path}: no TARNWICK_SUBSYSTEM_DIRS list")
    return match.group(1).split()


def layer_of(path, layers):
    """The longest listed folder that holds path (a path relative to the tree), or None."""
    best = None
    for layer in layers:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def resolve(root, source, name, layers):
    """The tree-relative path an include names: beside the source when such a
    file exists, else under library/ or, for product/ headers, from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
    if os.path.exists(os.path.join(root, beside)):
        return beside
    for candidate in ("library/" + name, name):
        if layer_of(candidate, layers) is not None:
            return candidate
    return None


def cmake_calls(text, command):
    text = re.sub(r"#[^\n]*", "", text)
    for match in re.finditer(command + r"\s*\(([^)]*)\)", text):
        yield match.group(1).split()


def read_links(root, layers):
    """For each listed folder with a CMakeLists.txt: the folders whose targets
    its targets link, and the names of its own targets."""
    owner = {}
    links = {}
    for layer in layers:
        path = os.path.join(root, layer, "CMakeLists.txt")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        defined = [args[0] for cmd in ("tarnwick_library", "add_library") for args in cmake_calls(text, cmd) if args]
        for target in defined:
            owner.setdefault(target, layer)
        named = []
        for args in cmake_calls(text, "tarnwick_library"):
            if "DEPS" in args:
                deps = args[args.index("DEPS") + 1:]
                named += deps[:deps.index("SOURCES")] if "SOURCES" in deps else deps
        for args in cmake_calls(text, "target_link_libraries"):
            if args and args[0] in defined:
                named += args[1:]
        links[layer] = (defined, named)
    result = {}
    for layer, (defined, named) in links.items():
        result[layer] = (defined, {owner[t] for t in named if t in owner})
    return result


def source_files(root):
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def nesting_faults(layers):
    """A line for every listed folder nested in another listed folder whose
    place in the list its path does not show."""
    faults = []
    for i, layer in enumerate(layers):
        parent = layer_of(os.path.dirname(layer), layers[:i] + layers[i + 1:])
        if parent is None:
            continue
        p = layers.index(parent)
        if p > i:
            faults.append(f"{layer} (layer {i}) is nested in {parent} (layer {p}) but lies below it: "
                          "a sub-folder is a later layer than its parent")
            continue
        between = [other for other in layers[p + 1:i] if not other.startswith(parent + "/")]
        if between:
            faults.append(f"{layer} (layer {i}) is nested in {parent} (layer {p}) but {between[0]} "
                          f"(layer {layers.index(between[0])}) lies between them outside it: "
                          "its path does not show its layer")
    return faults


def check(root):
    layers = read_layers(root)
    rank = {layer: i for i, layer in enumerate(layers)}
    links = read_links(root, layers)
    faults = nesting_faults(layers)
    unlinked_seen = set()
    for source in source_files(root):
        own = layer_of(source, layers)
        if own is None:
            faults.append(f"{source}: lies in no layer of TARNWICK_SUBSYSTEM_DIRS")
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(root, source, match.group(1), layers)
            other = layer_of(target, layers) if target else None
            if other is None or other == own:
                continue
            where = f'{source}:{number}: #include "{match.group(1)}"'
            if rank[other] > rank[own]:
                faults.append(f"{where} points up: {own} (layer {rank[own]}) includes {other} (layer {rank[other]})")
            elif own in links and other not in links[own][1] and (own, other) not in unlinked_seen:
                unlinked_seen.add((own, other))
                targets = ", ".join(links[own][0]) or "its target"
                faults.append(f"{where}: {other} is not linked by {targets} ({own}/CMakeLists.txt)")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    faults = check(args.root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
