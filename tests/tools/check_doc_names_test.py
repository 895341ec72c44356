#!/usr/bin/env python3
"""tools/check-doc-names.py on a small tree: names that exist pass; a renamed function, a
missing file, a stale short path and an option no tool takes are each reported with their
document and line; build outputs and the "Left out" section are not looked for."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-doc-names.py")

SOURCES = {
    "library/core/YString.h": "class YString { void Append(); };\n",
    "library/graphics/raster/YDrawerToYBitmap.h": "class YDrawerToYBitmap {};\n",
    "library/platform/YVector.cpp": "namespace YVector { void FiniteClampInPlace() {} }\n",
    "tools/render/main.cpp": 'const char* kOptions[] = {"--generate", "--set"};\n',
    "tools/test.sh": "#!/bin/sh\n",
}


def run(readme):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**SOURCES, "README.md": readme}.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        result = subprocess.run([sys.executable, SCRIPT, root, "README.md"], capture_output=True, text=True)
        return result.returncode, result.stdout


class CheckDocNames(unittest.TestCase):
    def test_names_that_exist_pass(self):
        code, out = run("`YString::Append` in `library/core/YString.h`, `raster/`, `YDrawerToYBitmap.h`,\n"
                        "`YVector::FiniteClampInPlace`, `bash tools/test.sh -R x`, `--generate`, `--set`,\n"
                        "`build-release/tools/tarnwick-render`, `~/.vst3/Tarnwick.vst3`, `ctest`, `count == 0`\n")
        self.assertEqual((code, out), (0, ""))

    def test_each_missing_name_is_reported_with_its_line(self):
        cases = [
            ("`YString::Prepend`", "`YString::Prepend`: no such name in the sources"),
            ("`DropPendingValues`", "`DropPendingValues`: no such name in the sources"),
            ("`library/core/YText.h`", "`library/core/YText.h`: no such file or folder"),
            ("`icons/`", "`icons/`: no such file or folder"),
            ("`bash tools/build.sh`", "`tools/build.sh`: no such file or folder"),
            ("`--list-parameters`", "`--list-parameters`: no such option in tools/"),
        ]
        for name, message in cases:
            with self.subTest(name=name):
                code, out = run(f"# Title\n\nSee {name}.\n")
                self.assertEqual(code, 1)
                self.assertEqual(out, f"README.md:3: {message}\n")

    def test_the_left_out_section_names_what_is_absent(self):
        code, out = run("## Left out\n\n- the meters panel (`YMeters`)\n\n## Next\n\n`YMeters`\n")
        self.assertEqual((code, out), (1, "README.md:7: `YMeters`: no such name in the sources\n"))


if __name__ == "__main__":
    unittest.main()
