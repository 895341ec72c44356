"""The one step every reference script under tests/ ends with: write the
generated header beside the script, or with --check compare the committed one
with what the script writes (the CTest entries run the check).

The check compares numbers as numbers. The libraries the scripts call (libm,
NumPy, SciPy and the BLAS behind it) choose their code by processor, so the
last digits of a computed double differ from machine to machine; what the
tests reading a file need is that every value stays within that file's
tolerance. Text, names and integers still compare exactly. A floating-point
value passes when

    |new - committed| <= absolute + relative * |committed| + one unit in the
                         last place the committed text prints

(the last term: a value printed to six decimals may round either way on
another machine). A value beyond its tolerance fails and is reported with the
array it stands in, its index there, the line, both values and the tolerance.
"""

import os
import re
import sys

# One IEEE double's relative spacing: a tolerance of a few of these holds
# values that are exact results, computed the same way everywhere.
DOUBLE_EPSILON = 2.0 ** -52


class Tolerance:
    """How far a committed floating-point value may move: `relative` times its
    magnitude plus `absolute`."""

    def __init__(self, relative, absolute=0.0):
        self.relative = relative
        self.absolute = absolute

    def __repr__(self):
        return "relative %.3g, absolute %.3g" % (self.relative, self.absolute)


# The default: four units in the last place, for values that are exact results.
EXACT = Tolerance(4 * DOUBLE_EPSILON)
# Values computed with libm (exp, log, sin, pow ...): each result is within an
# ULP or two of the true one, and glibc picks a variant per processor (with or
# without fused multiply-adds) that rounds its own way; a result near zero
# (sin of a multiple of pi, a difference of near-equal terms) carries the error
# of its inputs' magnitude, hence the absolute part.
MATH_LIBRARY = Tolerance(64 * DOUBLE_EPSILON, 1e-15)
# Values from NumPy and SciPy (FFTs, filter design, frequency responses): their
# routines sum in an order that depends on the processor's vector code and on
# the BLAS the system chose. Still a thousand times tighter than the tests
# reading these files compare (1e-6 relative or looser).
NUMERIC_LIBRARY = Tolerance(1e-10, 1e-13)

_TOKEN = re.compile(r"""
    (?P<name>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<hex>0[xX][0-9A-Fa-f]+[uUlL]*)
  | (?P<number>-?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?)(?P<suffix>[fFuUlL]*)
  | (?P<other>\s+|.)
""", re.VERBOSE | re.DOTALL)


class _Number:
    def __init__(self, text, line, array, index):
        self.text = text
        self.line = line
        self.array = array
        self.index = index
        self.floating = any(c in text for c in ".eE")

    def value(self):
        return float(self.text) if self.floating else int(self.text)

    def last_place(self):
        """One unit in the last digit the text prints (0 for an integer)."""
        if not self.floating:
            return 0.0
        mantissa, _, exponent = self.text.lower().partition("e")
        digits = mantissa.partition(".")[2]
        return 10.0 ** (int(exponent or 0) - len(digits))


def _tokens(text):
    """(kind, text) pairs: numbers as _Number, everything else as text; the
    array a number belongs to is the last name before it."""
    out = []
    array, index, line = "", 0, 1
    for m in _TOKEN.finditer(text):
        kind = m.lastgroup if m.lastgroup != "suffix" else "number"
        token = m.group(0)
        if m.group("number") is not None:
            number = _Number(m.group("number"), line, array, index)
            index += 1
            out.append(number)
            if m.group("suffix"):
                out.append(m.group("suffix"))
        else:
            if kind == "name":
                array, index = token, 0
            out.append(token)
        line += token.count("\n")
    return out


def compare(name, committed, written, tolerance=EXACT):
    """The differences between the committed text and the written one, as
    messages (empty when they agree within `tolerance`)."""
    old, new = _tokens(committed), _tokens(written)
    problems = []
    for a, b in zip(old, new):
        if isinstance(a, _Number) and isinstance(b, _Number):
            if not a.floating and not b.floating:
                if a.value() != b.value():
                    problems.append("%s:%d: %s[%d] is the integer %s in the committed file, the script writes %s"
                                    % (name, a.line, a.array, a.index, a.text, b.text))
                continue
            x, y = float(a.text), float(b.text)
            allowed = tolerance.absolute + tolerance.relative * abs(x) + a.last_place()
            if not abs(y - x) <= allowed:
                problems.append("%s:%d: %s[%d] is %s in the committed file, the script writes %s"
                                " (difference %.3g, allowed %.3g: %r)"
                                % (name, a.line, a.array, a.index, a.text, b.text, abs(y - x), allowed, tolerance))
            continue
        if isinstance(a, _Number) or isinstance(b, _Number) or a != b:
            where = a.line if isinstance(a, _Number) else None
            text_a = a.text if isinstance(a, _Number) else a
            text_b = b.text if isinstance(b, _Number) else b
            problems.append("%s: the text differs%s: the committed file has %r where the script writes %r"
                            % (name, " at line %d" % where if where else "", text_a, text_b))
            break
    else:
        if len(old) != len(new):
            problems.append("%s: the committed file has %d tokens, the script writes %d"
                            % (name, len(old), len(new)))
    return problems


def write_or_check(script, name, text, tolerance=EXACT):
    """Returns the exit status: 1 when --check finds the file differing
    beyond `tolerance` (see the module's text)."""
    path = os.path.join(os.path.dirname(os.path.abspath(script)), name)
    if "--check" in sys.argv:
        with open(path) as f:
            problems = compare(name, f.read(), text, tolerance)
        for problem in problems[:20]:
            print(problem)
        if len(problems) > 20:
            print("... and %d more" % (len(problems) - 20))
        if problems:
            print(name + " differs from what the script writes")
            return 1
        return 0
    with open(path, "w") as f:
        f.write(text)
    return 0
