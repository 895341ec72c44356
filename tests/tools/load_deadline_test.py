#!/usr/bin/env python3
"""tools/load-deadline.py: what a second of wall time counts at a load (a
table), a command that ends in time keeps its exit status, one that runs past
its deadline is ended with its whole process group (124), and a command that
cannot be started is reported (127)."""

import importlib.machinery
import time
import types
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "load-deadline.py")

# The tool's file name has a dash: loaded from its path.
_loader = importlib.machinery.SourceFileLoader("load_deadline", SCRIPT)
load_deadline = types.ModuleType(_loader.name)
_loader.exec_module(load_deadline)


def group_ends(group, seconds=60):
    """Whether no process of the group is left within `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            os.killpg(group, 0)
        except ProcessLookupError:
            return True
        time.sleep(0.05)
    return False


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
            leader = os.path.join(folder, "leader")
            # A shell, the leader of the command's own group, that names itself
            # and leaves a child behind; both would run far past the deadline.
            done = run("0.5", "sh", "-c", "echo $$ > %s; (sleep 600) & sleep 600" % leader)
            self.assertEqual(done.returncode, 124)
            self.assertIn("ran past 0.5 s", done.stderr)
            with open(leader) as named:
                group = int(named.read())
            # Every member of the group goes (the ended ones are reaped by the
            # system at its own pace): waited for, not assumed.
            self.assertTrue(group_ends(group), "process group %d is still there" % group)

    def test_bad_calls_are_reported(self):
        self.assertEqual(run("soon", "true").returncode, 2)
        self.assertEqual(run("10").returncode, 2)
        missing = run("10", "/nonexistent/command")
        self.assertEqual(missing.returncode, 127)
        self.assertIn("/nonexistent/command", missing.stderr)


if __name__ == "__main__":
    unittest.main()
