#!/usr/bin/env python3
"""Writes ChainExpectation.h: the product's embedded module chain as Python's
zlib inflates it. The input is the compressed YBX the build embeds
(build/product/TarnwickChain.ybx, made by tarnwick_xml2ybx from
product/TarnwickChain.xml); the header holds the inflated bytes, which the
product tests compare with the uncompressed YBX the framework writes for the
XML and with what the library inflates from its embedded bytes.

Run again whenever product/TarnwickChain.xml changes (after a build):
    python3 tests/product/data/make_chain_expectation.py build/product/TarnwickChain.ybx
"""

import os
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_file import write_or_check  # noqa: E402


def main():
    arguments = [a for a in sys.argv[1:] if a != "--check"]
    if len(arguments) != 1:
        print("usage: make_chain_expectation.py <TarnwickChain.ybx> [--check]")
        return 2
    with open(arguments[0], "rb") as f:
        compressed = f.read()
    inflated = zlib.decompress(compressed)
    lines = [
        "// Written by make_chain_expectation.py; do not edit.",
        "// Python's zlib inflation of the embedded module chain: %d compressed bytes," % len(compressed),
        "// %d bytes of YBX." % len(inflated),
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "inline constexpr unsigned char ChainInflated[] = {",
    ]
    for start in range(0, len(inflated), 16):
        lines.append("    " + " ".join("0x%02X," % b for b in inflated[start:start + 16]))
    lines.append("};")
    lines.append("inline constexpr int64_t ChainInflatedSize = %d;" % len(inflated))
    lines.append("")
    return write_or_check(__file__, "ChainExpectation.h", "\n".join(lines))


if __name__ == "__main__":
    sys.exit(main())
