#!/usr/bin/env python3
"""Prints every name a newcomer's document gives in backticks that the tree does not have.

The README and docs/walkthrough.md send a reader to files, folders, functions, classes,
settings and command options; a renamed or removed one leaves the reader lost. This check reads
each `name` in backticks and looks for it:
- a path (it has a "/" or a file extension) must exist, from the root or, for a short form
  such as `raster/` or `KernelSimd.h`, as the end of some path in the tree; paths inside the
  build trees and the user's home are outputs and are not looked for;
- a code name (`YClass`, `Function`, `YClass::Method`, `gTable.Slot(...)`, `SOME_SETTING`)
  must occur as a whole word in the sources; for `A::B`, `B` must occur in a file that names `A`;
- a command option (`--name`) must occur in the sources under tools/;
- a command (a backticked text with spaces) has each of its paths looked for.
The README's "Left out" section names what the tree does not build, so it is not read.
Exit status 1 when something is missing. Usage: check-doc-names.py [root] [document...]
"""
import os
import re
import sys

DOCUMENTS = ["README.md", "docs/walkthrough.md"]
SOURCE_FOLDERS = ["library", "product", "tools", "tests", "bench", "cmake"]
SOURCE_SUFFIXES = (".h", ".cpp", ".py", ".sh", ".cmake", ".txt", ".xml", ".in")
OUTPUT_PREFIXES = ("build/", "build-release/", "build-tsan/", "~/", "./", "$")
SKIPPED_SECTIONS = ("## Left out",)
CODE_NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(?:(?:::|\.)~?[A-Za-z_][A-Za-z0-9_]*)*(?:\(.*\))?$")
FILE_EXTENSION = re.compile(r"\.[A-Za-z]{1,5}$")


def read_sources(root):
    """Every source text by its path relative to the root, and every path in the tree."""
    texts, paths = {}, set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d == ".ci" or not (d.startswith(".") or d.startswith("build"))]
        rel_folder = os.path.relpath(folder, root)
        if rel_folder != ".":
            paths.add(rel_folder.replace(os.sep, "/") + "/")
        for name in files:
            rel = os.path.normpath(os.path.join(rel_folder, name)).replace(os.sep, "/")
            paths.add(rel)
            top = rel.split("/", 1)[0]
            if (top in SOURCE_FOLDERS or "/" not in rel) and name.endswith(SOURCE_SUFFIXES):
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    texts[rel] = f.read()
    return texts, paths


def backticked(text):
    """(line number, name) of every backticked text outside the skipped sections."""
    skipping = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("#"):
            skipping = line.startswith(SKIPPED_SECTIONS)
        if skipping:
            continue
        for name in re.findall(r"`([^`]+)`", line):
            yield number, name.strip()


def is_path(name):
    return "/" in name or bool(FILE_EXTENSION.search(name))


def path_exists(name, paths):
    if name.startswith(OUTPUT_PREFIXES) or name.endswith((".wav", ".png")):
        return True
    if name.startswith("/"):
        return os.path.exists(name)
    name = name.rstrip("/") + ("/" if name.endswith("/") else "")
    if name in paths or name.rstrip("/") in paths or name + "/" in paths:
        return True
    return any(p.endswith("/" + name) or p.endswith("/" + name + "/") for p in paths)


def word_index(texts):
    """The sources that hold each word."""
    index = {}
    for path, text in texts.items():
        for word in set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", text)):
            index.setdefault(word, set()).add(path)
    return index


def code_name_exists(name, index):
    parts = re.split(r"::|\.", re.sub(r"\(.*\)$", "", name))
    owner, member = parts[0], parts[-1].lstrip("~")
    return bool(index.get(owner, set()) & index.get(member, set()))


def option_exists(option, texts):
    return any(path.startswith("tools/") and option in text for path, text in texts.items())


def missing_names(root, documents):
    texts, paths = read_sources(root)
    index = word_index(texts)
    for document in documents:
        with open(os.path.join(root, document), encoding="utf-8") as f:
            text = f.read()
        for number, name in backticked(text):
            for word in name.split() if " " in name else [name]:
                if word.startswith("--"):
                    if not option_exists(word.split("=")[0], texts):
                        yield document, number, word, "no such option in tools/"
                elif is_path(word) and not word.startswith("-"):
                    if not path_exists(word, paths):
                        yield document, number, word, "no such file or folder"
                elif " " not in name and CODE_NAME.match(word) and not word.islower():
                    if not code_name_exists(word, index):
                        yield document, number, word, "no such name in the sources"


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    documents = argv[2:] or DOCUMENTS
    missing = list(missing_names(root, documents))
    for document, number, name, why in missing:
        print(f"{document}:{number}: `{name}`: {why}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
