"""The reference files' numeric check (reference_file.compare) on a small
header: a last-digit change passes, a real change fails and is named."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_file import EXACT, Tolerance, compare  # noqa: E402

HEADER = """// generated
constexpr int32_t Sizes[] = {3, 16, 0x7f};
constexpr double Gains[] = {%s, -0.25, 1e-300};
constexpr float Levels[] = {%s, 2.500000f};
"""


def header(gain="0.10000000000000001", level="-0.123456"):
    return HEADER % (gain, level)


class CompareTest(unittest.TestCase):
    def test_agreeing_texts(self):
        cases = [
            ("the same text", header()),
            ("one ULP up", header(gain=repr(0.1 + 2.0 ** -56))),
            ("the shortest form of the same double", header(gain="0.1")),
            ("the last printed decimal rounded the other way", header(level="-0.123457")),
        ]
        for what, written in cases:
            with self.subTest(what):
                self.assertEqual(compare("H.h", header(), written), [])

    def test_differences(self):
        cases = [
            ("a value off by 1e-6", header(gain="0.100001"), "Gains[0] is 0.10000000000000001"),
            ("a fixed-point value off by two places", header(level="-0.123458"), "Levels[0] is -0.123456"),
            ("an integer", header().replace("16", "17"), "Sizes[1] is the integer 16"),
            ("a hex integer", header().replace("0x7f", "0x7e"), "the text differs"),
            ("a name", header().replace("Gains", "Gain"), "'Gains' where the script writes 'Gain'"),
            ("a sign", header().replace("-0.25", "0.25"), "Gains[1] is -0.25"),
            ("a missing value", header().replace(", 2.500000f", ""), "the text differs"),
            ("a longer file", header() + "// more\n", "tokens"),
        ]
        for what, written, message in cases:
            with self.subTest(what):
                problems = compare("H.h", header(), written)
                self.assertTrue(problems, "no difference found")
                self.assertIn(message, problems[0])

    def test_a_difference_names_both_values_and_the_line(self):
        problems = compare("H.h", header(), header(gain="0.100001"))
        self.assertEqual(len(problems), 1)
        self.assertIn("H.h:3:", problems[0])
        self.assertIn("the script writes 0.100001", problems[0])

    def test_a_looser_tolerance(self):
        loose = Tolerance(1e-4, 1e-9)
        self.assertEqual(compare("H.h", header(), header(gain="0.100001"), loose), [])
        self.assertNotEqual(compare("H.h", header(), header(gain="0.1001"), loose), [])
        # The absolute part holds values near zero.
        self.assertEqual(compare("H.h", header(), header().replace("1e-300", "-5e-10"), loose), [])
        self.assertNotEqual(compare("H.h", header(), header().replace("1e-300", "-5e-10"), EXACT), [])


if __name__ == "__main__":
    unittest.main()
