#!/usr/bin/python3
"""Writes the seed corpus of the multiparameter settings fuzzer: a
"MultiParameters" element with "MultiParameter0" to "MultiParameter2" as XML
text, among them the crafted ones the multiparameters must load without a
crash or a value outside its range (BankCount 100000 and 0, bank blocks too
short, too long and not finite, values that are not numbers, older editor
modes, broken value templates). Bank blocks are "$" and base64 with "+" and
"-" of little-endian doubles (struct '<d') or floats ('<f'). Run from
anywhere; writes corpus/multiparameter_settings/seed-*."""

import base64
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "multiparameter_settings")


def block(fmt, values):
    return "$" + base64.b64encode(struct.pack("<%d%s" % (len(values), fmt), *values), altchars=b"+-").decode("ascii")


def element(k, attributes, links=()):
    text = "".join(' %s="%s"' % pair for pair in attributes)
    inner = "".join(links)
    return "<MultiParameter%d%s>%s</MultiParameter%d>" % (k, text, inner, k)


def link(attributes, value=""):
    text = "".join(' %s="%s"' % pair for pair in attributes)
    return "<Parameter%s>%s</Parameter>" % (text, value)


def document(*elements):
    return '<?xml version="1.0" encoding="utf-8"?>\n<settings><MultiParameters>%s</MultiParameters></settings>\n' % (
        "".join(elements))


SEEDS = {
    "default": document(element(0, [("Mode", "Normal"), ("ValueMode", "Percents"), ("GUIEditorMode2", "Normal"),
                                    ("GUISameRow", "0"), ("ParameterRangesEnabled", "0")])),
    "banks": document(element(1, [("Name", "Tone"), ("Mode", "Banks"), ("ValueMode", "By bank name interpolated log"),
                                  ("BankCount", "3"), ("BankName0", "100 Hz"), ("BankName1", "1 kHz"),
                                  ("BankName2", "10000 Hz"), ("XYPad4Banks", "1"), ("Value", "0.3")],
                              [link([("ParameterName", "Mix"), ("#Value", "0.1"), ("FullRange", "4"), ("ExtRes", "1")],
                                    block("d", [0.0, 0.5, 1.0])),
                               link([("ParameterName", "Depth"), ("Interpolate", "0")], block("f", [0.2, 0.4, 0.6]))])),
    "crafted-bank-count": document(
        element(0, [("Mode", "Banks"), ("BankCount", "100000")], [link([("ParameterName", "Mix"), ("ExtRes", "1")],
                                                                        block("d", [0.5] * 200))]),
        element(1, [("Mode", "Meter"), ("BankCount", "0")], [link([("ParameterName", "Depth"), ("ExtRes", "1")],
                                                                   block("d", [0.25]))]),
        element(2, [("Mode", "Banks"), ("BankCount", "-5"), ("CyclicMode", "1")])),
    "crafted-blocks": document(
        element(0, [("Mode", "Banks"), ("BankCount", "6")], [link([("ParameterName", "Mix"), ("ExtRes", "1")],
                                                                   block("d", [0.1, 0.2]))]),
        element(1, [("Mode", "Banks"), ("BankCount", "4")],
                [link([("ParameterName", "Mix"), ("ExtRes", "1")],
                      block("d", [float("nan"), float("inf"), -3.0, 7.0]))]),
        element(2, [("Mode", "Banks"), ("BankCount", "2")], [link([("ParameterName", "Gain")], block("f", [9.0] * 64))])),
    "crafted-numbers": document(element(0, [("Mode", "Normal"), ("Speed", "nan"), ("SwitchTime", "inf"),
                                            ("StepCount", "-2147483648"), ("DefaultValue", "1e300"),
                                            ("Origin", "-inf"), ("Value", "nan")],
                                        [link([("ParameterName", "Mix"), ("#Value", "nan"), ("#MaxValue", "1e9"),
                                               ("#Range", "-4"), ("FullRange", "77")])]),
                                element(1, [("Mode", "Banks"), ("BankValuePower", "nan"), ("XYRatioPower", "inf"),
                                            ("BankCount", "99999999999")])),
    "older-editor-modes": document(element(0, [("Mode", "Switch"), ("GUIEditorMode", "XY-pad big")]),
                                   element(1, [("Mode", "Trigger"), ("Randomizer", "1"), ("GUICheckBoxes", "1")]),
                                   element(2, [("Mode", "Slider"), ("GUISize", "1"), ("ValueMode", "Unknown")])),
    "templates": document(element(0, [("Mode", "Normal"), ("ValueMode", "Expression"), ("VMExpression", "{x"),
                                      ("VMExpressionToValue", "x/")]),
                          element(1, [("Mode", "Normal"), ("ValueMode", "Expression"),
                                      ("VMExpression", "{x*SR;noteandcents} {x;99} {1/0;-4}"),
                                      ("VMExpressionToValue", "log(x)")]),
                          element(2, [("Mode", "Meter")],
                                  [link([("ParameterName", "Depth"), ("ParameterExpressionEnabled", "1"),
                                         ("ParameterExpression", "mp1/(x-x)")])])),
}


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, text in SEEDS.items():
        with open(os.path.join(HERE, "seed-%s.xml" % name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
