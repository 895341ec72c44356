#!/usr/bin/env python3
"""tools/block-pages.py's trace reader on a small trace of its own: accesses are split into
blocks at each entry of the bundle (placed by where valgrind says the bundle was loaded),
the renderer's own accesses are left out, pages and lines count once a block, and the last
entry's unbounded tail is no block."""

import importlib.machinery
import os
import shutil
import subprocess
import tempfile
import types
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "block-pages.py")

# The tool's file name has a dash: loaded from its path.
_loader = importlib.machinery.SourceFileLoader("block_pages", SCRIPT)
block_pages = types.ModuleType(_loader.name)
block_pages.__file__ = SCRIPT
_loader.exec_module(block_pages)

TRACE = """\
==1== Reading syms from /x/tools/tarnwick-render
==1==    svma 0x0000001000, avma 0x0000101000
==1== Reading syms from /x/Tarnwick.so
==1==    svma 0x0000002000, avma 0x0000502000
I  00500010,3
 L 00010000,8
 S 00010040,8
 L 00010048,4
I  00100020,2
 L 00020000,8
I  00500010,3
 L 00010000,8
 M 00030000,4
I  00500030,3
 L 00040000,8
"""


@unittest.skipUnless(shutil.which("cc"), "no C compiler")
class TraceReader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="block-pages-test-")
        cls.analyser = os.path.join(cls.folder, "analyse")
        with open(cls.analyser + ".c", "w", encoding="utf-8") as source:
            source.write(block_pages.ANALYSER)
        subprocess.run(["cc", "-O2", "-o", cls.analyser, cls.analyser + ".c"], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def read(self, shown="-1"):
        # The render's text is 0x1000 bytes from its bias; the entry and its thunk at 0x10, 0x30.
        out = subprocess.run([self.analyser, "/x/Tarnwick.so", "/x/tools/tarnwick-render", str(0x1000), shown,
                              "10", "30"], input=TRACE, capture_output=True, text=True, check=True).stdout
        return [line.split() for line in out.splitlines()]

    def test_blocks_pages_and_lines(self):
        records = self.read()
        # Block 0: one page, two lines (the third access shares a line); the renderer's access
        # is not counted. Block 1: two pages, two lines. The thunk's entry ends block 1; what
        # follows it runs to the program's end and is no block.
        self.assertEqual([r[1:] for r in records if r[0] == "B"], [["0", "1", "2"], ["1", "2", "2"]])
        pages = {int(r[1], 16): int(r[2]) for r in records if r[0] == "P"}
        self.assertEqual(pages, {0x10: 2, 0x30: 1, 0x40: 1})
        self.assertIn(["O", "1", "500000"], records)
        self.assertIn(["O", "2", "100000"], records)

    def test_a_shown_block_lists_its_lines_with_their_instructions(self):
        lines = [r[1:] for r in self.read("1") if r[0] == "L"]
        self.assertEqual(lines, [["1", "400", "500010"], ["1", "c00", "500010"]])


if __name__ == "__main__":
    unittest.main()
