#!/usr/bin/env python3
"""Writes OrderReference.h: the permutation code of every order of 1 to 8
items, the orders listed as Python's itertools.permutations gives them
(lexicographic order of the item indexes), each code computed here by the
mixed-radix rule written out independently of the C++ code:

  L = [0, 1, ..., n - 1]; for each position p the digit is where order[p]
  stands in L (radix n - p), and that element leaves L; the code is
  digit[0] + n * (digit[1] + (n - 1) * (digit[2] + ...)), so the least
  significant digit chooses the first position.

Run: python3 tests/gui/controls/data/make_order_reference.py [--check]
"""

import itertools
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
from reference_file import write_or_check  # noqa: E402

MAX_ITEMS = 8
PER_LINE = 16


def code(order):
    n = len(order)
    left = list(range(n))
    digits = []
    for item in order:
        k = left.index(item)
        digits.append(k)
        del left[k]
    value, weight = 0, 1
    for p, digit in enumerate(digits):
        value += digit * weight
        weight *= n - p
    return value


def main():
    lines = [
        "// Written by make_order_reference.py: do not edit.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace OrderReference {",
        "",
        "inline constexpr int32_t MaxItems = %d;" % MAX_ITEMS,
        "",
    ]
    for n in range(1, MAX_ITEMS + 1):
        codes = [code(order) for order in itertools.permutations(range(n))]
        lines.append("// The codes of the %d orders of %d items, in itertools.permutations order." % (len(codes), n))
        lines.append("inline constexpr int32_t Codes%d[] = {" % n)
        for start in range(0, len(codes), PER_LINE):
            lines.append("    " + ", ".join(str(c) for c in codes[start:start + PER_LINE]) + ",")
        lines += ["};", ""]
    lines.append("inline constexpr const int32_t* Codes[MaxItems + 1] = {")
    lines.append("    nullptr, " + ", ".join("Codes%d" % n for n in range(1, MAX_ITEMS + 1)) + ",")
    lines += ["};", "", "}  // namespace OrderReference", ""]
    return write_or_check(__file__, "OrderReference.h", "\n".join(lines))


if __name__ == "__main__":
    sys.exit(main())
