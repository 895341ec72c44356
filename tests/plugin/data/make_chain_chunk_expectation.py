#!/usr/bin/env python3
"""What a host state chunk holding a modular chain contains, read with
Python's zlib and a reader of the binary document form written here.

The chain test writes its chunk to chain_state_chunk.z when run with
UPDATE_GOLDENS=1. This script inflates that chunk with zlib.decompress,
walks the binary document (the magic bytes "\\0YBX", then records: "X" and a
zero-terminated element name, "A" and a zero-terminated attribute name
followed by a typed value, "V" and a typed value, "/" ending an element, "~"
ending the document) and writes chain_state_chunk_expected.txt: the root
name, the inflated size, every "Output" element of the root with its
"Enabled", and every "Plugin" element of "Plugins" in document order with
"X", "Y" and "Name". The test compares against that file; it never runs
Python itself.

  python3 tests/plugin/data/make_chain_chunk_expectation.py
"""

import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
CHUNK = HERE / "chain_state_chunk.z"
EXPECTED = HERE / "chain_state_chunk_expected.txt"

FIXED = {b"1": "<b", b"2": "<h", b"4": "<i", b"8": "<q", b"f": "<f", b"d": "<d"}
BLOCKS = {b"b": "<I", b"z": "<I", b"B": "<Q", b"Z": "<Q"}


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def byte(self):
        b = self.data[self.at:self.at + 1]
        self.at += 1
        return b

    def zero_terminated(self):
        end = self.data.index(b"\0", self.at)
        raw = self.data[self.at:end]
        self.at = end + 1
        return raw

    def unpack(self, form):
        size = struct.calcsize(form)
        (value,) = struct.unpack(form, self.data[self.at:self.at + size])
        self.at += size
        return value

    def value(self):
        tag = self.byte()
        if tag in FIXED:
            return self.unpack(FIXED[tag])
        if tag == b"s":
            return self.zero_terminated().decode("latin-1")
        if tag == b"u":
            length = self.unpack("<I")
            text = self.data[self.at:self.at + length].decode("utf-8")
            self.at += length
            return text
        if tag in BLOCKS:
            length = self.unpack(BLOCKS[tag])
            self.at += length
            return None
        raise ValueError("unknown value tag %r at %d" % (tag, self.at - 1))


def read_tree(data):
    """The document as nested (name, attributes, children) tuples."""
    if data[:4] != b"\0YBX":
        raise ValueError("not a binary document")
    reader = Reader(data)
    reader.at = 4
    root = None
    stack = []
    while True:
        command = reader.byte()
        if command == b"X":
            element = (reader.zero_terminated().decode("utf-8"), {}, [])
            if stack:
                stack[-1][2].append(element)
            else:
                root = element
            stack.append(element)
        elif command == b"A":
            name = reader.zero_terminated().decode("latin-1")
            stack[-1][1][name] = reader.value()
        elif command == b"V":
            reader.value()
        elif command == b"/":
            stack.pop()
        elif command == b"~":
            return root
        else:
            raise ValueError("unknown command %r at %d" % (command, reader.at - 1))


def main():
    inflated = zlib.decompress(CHUNK.read_bytes())
    name, _, children = read_tree(inflated)
    lines = ["# Written by make_chain_chunk_expectation.py from chain_state_chunk.z; do not edit.",
             "root %s" % name, "inflated %d" % len(inflated)]
    for child_name, attributes, _ in children:
        if child_name.startswith("Output"):
            lines.append("output %s %d" % (child_name, attributes.get("Enabled", 1)))
    for child_name, _, plugins in children:
        if child_name != "Plugins":
            continue
        for plugin_name, attributes, _ in plugins:
            if plugin_name == "Plugin":
                lines.append("plugin %d %d %s" % (attributes["X"], attributes["Y"], attributes["Name"]))
    EXPECTED.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
