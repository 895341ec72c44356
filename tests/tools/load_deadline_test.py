#!/usr/bin/env python3
"""tools/load-deadline.py: what a second of wall time counts at a load (a
table), a command that ends in time keeps its exit status, one that runs past
its deadline is ended with its whole process group (124), and a command that
cannot be started is reported (127)."""

import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "load-deadline.py")

spec = importlib.util.spec_from_file_location("load_deadline", SCRIPT)
load_deadline = importlib.util.module_from_spec(spec)
spec.loader.exec_module(load_deadline)


def run(*arguments):
    return subprocess.run([sys.executable, SCRIPT, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True)


class Counted(unittest.TestCase):
    def test_a_second_counts_the_share_of_a_processor(self):
        # (seconds, load average, processors, counted)
        cases = [
            (10.0, 0.0, 15, 10.0),
            (10.0, 15.0, 15, 10.0),
            (10.0, 30.0, 15, 5.0),
            (10.0, 50.0, 15, 3.0),
            (1.0, 4.0, 1, 0.25),
        ]
        for seconds, load, cpus, expected in cases:
            with self.subTest(load=load, cpus=cpus):
                self.assertAlmostEqual(load_deadline.counted(seconds, load, cpus), expected, places=9)


class Deadline(unittest.TestCase):
    def test_a_command_in_time_keeps_its_status(self):
        self.assertEqual(run("60", sys.executable, "-c", "import sys; sys.exit(3)").returncode, 3)
        self.assertEqual(run("60", "true").returncode, 0)

    def test_a_command_past_its_deadline_is_ended_with_its_children(self):
        with tempfile.TemporaryDirectory() as folder:
            marker = os.path.join(folder, "child")
            # A shell whose child would write the marker long after the deadline.
            done = run("0.5", "sh", "-c", "(sleep 30; touch %s) & sleep 30" % marker)
            self.assertEqual(done.returncode, 124)
            self.assertIn("ran past 0.5 s", done.stderr)
            # The group is gone: nothing is left to write the marker.
            group_alive = subprocess.run(["pgrep", "-f", "touch %s" % marker], stdout=subprocess.DEVNULL)
            self.assertNotEqual(group_alive.returncode, 0)
            self.assertFalse(os.path.exists(marker))

    def test_bad_calls_are_reported(self):
        self.assertEqual(run("soon", "true").returncode, 2)
        self.assertEqual(run("10").returncode, 2)
        missing = run("10", "/nonexistent/command")
        self.assertEqual(missing.returncode, 127)
        self.assertIn("/nonexistent/command", missing.stderr)


if __name__ == "__main__":
    unittest.main()
