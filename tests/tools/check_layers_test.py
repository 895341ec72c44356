#!/usr/bin/env python3
"""tools/check-layers.py on small trees: an include that points down passes,
one that points up fails with its file and line, an include of a lower
folder that the target does not link is reported too, and so is a folder
whose nesting does not show its place in the layer list."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers.py")

LAYERS = """set(TARNWICK_SUBSYSTEM_DIRS
  library/low      # the lower layer
  library/high
  library/high/top
)
"""


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def make_tree(root, extra=None, high_links="tarnwick_low", layers=LAYERS):
    """Three layers: low, high (links low) and high/top (links both)."""
    write(root, "cmake/Tarnwick.cmake", layers)
    write(root, "library/low/CMakeLists.txt", "tarnwick_library(tarnwick_low)\n")
    write(root, "library/low/Low.h", "#pragma once\n#include <cstdint>\nstruct Low {};\n")
    write(root, "library/high/CMakeLists.txt", f"tarnwick_library(tarnwick_high DEPS {high_links})\n")
    write(root, "library/high/High.h", '#pragma once\n#include "low/Low.h"\nstruct High : Low {};\n')
    write(root, "library/high/High.cpp", '#include "high/High.h"\n\n#include "Local.h"\n')
    write(root, "library/high/Local.h", "#pragma once\n")
    write(root, "library/high/top/CMakeLists.txt",
          "tarnwick_library(tarnwick_top DEPS tarnwick_high)\ntarget_link_libraries(tarnwick_top PUBLIC tarnwick_low)\n")
    write(root, "library/high/top/Top.h", '#pragma once\n#include "high/High.h"\n#include "low/Low.h"\n')
    for path, text in (extra or {}).items():
        write(root, path, text)


def run(root):
    result = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
    return result.returncode, result.stdout


class CheckLayersTest(unittest.TestCase):
    def check(self, **tree):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, **tree)
            return run(root)

    def test_includes_that_point_down_pass(self):
        code, out = self.check()
        self.assertEqual((code, out), (0, ""))

    def test_an_include_that_points_up_fails_with_file_and_line(self):
        code, out = self.check(extra={"library/low/Low.cpp": '#include "low/Low.h"\n\n#include "high/High.h"\n'})
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), [
            'library/low/Low.cpp:3: #include "high/High.h" points up: '
            "library/low (layer 0) includes library/high (layer 1)"])

    def test_a_sub_folder_is_a_layer_of_its_own(self):
        # library/high lies below library/high/top although top's path starts with it.
        code, out = self.check(extra={"library/high/Up.h": '#pragma once\n#include "high/top/Top.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn("library/high/Up.h:2:", out)
        self.assertIn("points up", out)

    def test_an_included_folder_the_target_does_not_link_is_reported(self):
        code, out = self.check(high_links="")
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), [
            'library/high/High.h:2: #include "low/Low.h": library/low is not linked by tarnwick_high '
            "(library/high/CMakeLists.txt)"])

    def test_a_file_outside_every_layer_is_reported(self):
        code, out = self.check(extra={"library/stray/Stray.h": "#pragma once\n"})
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), ["library/stray/Stray.h: lies in no layer of TARNWICK_SUBSYSTEM_DIRS"])

    def test_a_folder_nested_where_its_path_hides_its_layer_is_reported(self):
        cases = [
            # A sub-folder listed before its parent (the parent uses it).
            ("below its parent", ["library/low", "library/high/top", "library/high"],
             "library/high/top (layer 1) is nested in library/high (layer 2) but lies below it"),
            # A high layer kept inside the lowest folder, other layers between.
            ("above another folder's layer", ["library/low", "library/high", "library/low/window"],
             "library/low/window (layer 2) is nested in library/low (layer 0) but library/high (layer 1) "
             "lies between them outside it"),
            # A folder inside one family of layers while it sits in another's.
            ("inside another family", ["library/low", "library/low/base", "library/high", "library/low/widget",
                                       "library/low/base/more"],
             "library/low/widget (layer 3) is nested in library/low (layer 0) but library/high (layer 2)"),
        ]
        for what, order, message in cases:
            with self.subTest(what):
                layers = "set(TARNWICK_SUBSYSTEM_DIRS\n" + "".join("  %s\n" % l for l in order) + ")\n"
                extra = {l + "/Empty.h": "#pragma once\n" for l in order}
                code, out = self.check(layers=layers, extra=extra)
                self.assertEqual(code, 1)
                self.assertIn(message, out)

    def test_sub_folders_listed_right_after_their_parent_pass(self):
        order = ["library/low", "library/high", "library/high/top", "library/high/top/more", "library/high/side"]
        layers = "set(TARNWICK_SUBSYSTEM_DIRS\n" + "".join("  %s\n" % l for l in order) + ")\n"
        code, out = self.check(layers=layers, extra={l + "/Empty.h": "#pragma once\n" for l in order})
        self.assertEqual((code, out), (0, ""))


if __name__ == "__main__":
    unittest.main()
