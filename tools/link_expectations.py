#!/usr/bin/env python3
"""Prints the expectations of tests/params/YParameterLinkTest.cpp.

Range modes: a model of the link's range table written from the table itself
(h = Value, r = Range, m = MaxValue, g = s or 1 - s when inverted,
b = 2g - 1; the result limited to 0..1). Expressions: the formulas evaluated
with Python's math module at x, p1 = 0.3 and mp2 = 0.7.
"""
import math


def map_range(s, mode, h, r, m, invert):
    g = 1 - s if invert else s
    b = 2 * g - 1
    if mode == 0:
        y = h + b * min(r / 2, h, 1 - h)
    elif mode == 1:
        y = max(r / 2, min(h, 1 - r / 2)) + b * r / 2
    elif mode == 2:
        y = h + g * min(r, 1 - h)
    elif mode == 3:
        y = h - g * min(r, h)
    elif mode == 4:
        y = h + g * (m - h)
    else:
        y = h
    return min(max(y, 0.0), 1.0)


cases = [
    # mode, h, r, m, invert
    (0, 0.9, 1.0, 1.0, False),
    (0, 0.5, 0.4, 1.0, False),
    (0, 0.2, 1.0, 1.0, True),
    (1, 0.9, 0.4, 1.0, False),
    (1, 0.1, 0.5, 1.0, True),
    (1, 0.5, 1.0, 1.0, False),
    (2, 0.3, 0.5, 1.0, False),
    (2, 0.7, 0.5, 1.0, True),
    (3, 0.3, 0.5, 1.0, False),
    (3, 0.8, 0.25, 1.0, True),
    (4, 0.8, 1.0, 0.2, False),
    (4, 0.25, 1.0, 0.75, True),
    (4, 0.0, 1.0, 1.0, False),
    (7, 0.6, 1.0, 0.1, False),
    (-1, 0.35, 1.0, 0.9, True),
]
print("// Range modes: {mode, Value, Range, MaxValue, invert, {map(0), map(0.25), map(0.5), map(1)}}")
for mode, h, r, m, inv in cases:
    values = ", ".join(repr(map_range(s, mode, h, r, m, inv)) for s in (0.0, 0.25, 0.5, 1.0))
    print(f"    {{{mode}, {h!r}, {r!r}, {m!r}, {'true' if inv else 'false'}, {{{values}}}}},")

p1, mp2 = 0.3, 0.7
formulas = [
    ("exp(x)", lambda x: math.exp(x)),
    ("sin(x)*p1", lambda x: math.sin(x) * p1),
    ("sqrt(x)+mp2", lambda x: math.sqrt(x) + mp2),
    ("x^2.5", lambda x: x ** 2.5),
    ("tanh(3*x)-p1*mp2", lambda x: math.tanh(3 * x) - p1 * mp2),
    ("log10(x+1)/ln(2)", lambda x: math.log10(x + 1) / math.log(2)),
    ("max(x,p1)-min(x,mp2)", lambda x: max(x, p1) - min(x, mp2)),
    ("cos(pi*x)*0.5+0.5", lambda x: math.cos(math.pi * x) * 0.5 + 0.5),
    ("abs(x-mp2)", lambda x: abs(x - mp2)),
]
print("// Expressions at p1 = 0.3, mp2 = 0.7: {text, {f(0.1), f(0.5), f(0.9)}}")
for text, f in formulas:
    values = ", ".join(repr(f(x)) for x in (0.1, 0.5, 0.9))
    print(f'    {{"{text}", {{{values}}}}},')
