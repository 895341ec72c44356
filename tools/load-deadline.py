#!/usr/bin/env python3
"""Runs a command with a deadline that scales with the machine's load.

  tools/load-deadline.py SECONDS COMMAND [ARGUMENTS...]

SECONDS is what the command may take on a machine with nothing else to do.
While other work shares the processors, each second counts for less: a
second at a load average of L on P processors counts min(1, P / L) seconds,
the share of a processor the command can expect. So a check whose work is
fixed gets the same verdict on an idle machine and on one with every
processor busy, and one that hangs is still stopped.

The command runs in a process group of its own; past the deadline the group
gets SIGTERM, and SIGKILL a few seconds later. The exit status is the
command's, or 124 (as timeout(1)) when the deadline ended it, with a line on
standard error saying how long it ran and at which load.
"""

import os
import signal
import subprocess
import sys
import time

# How often the load is read again while the command runs, in seconds.
STEP = 0.5
# Between SIGTERM and SIGKILL, in seconds.
GRACE = 5.0


def processors():
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def counted(seconds, load, cpus):
    """What `seconds` of wall time count at a load average of `load` on
    `cpus` processors: all of them up to a load of one job a processor,
    the command's share of a processor above it."""
    if load <= cpus:
        return seconds
    return seconds * cpus / load


def run(deadline, command):
    cpus = processors()
    process = subprocess.Popen(command, start_new_session=True)
    used = 0.0
    start = time.monotonic()
    last = start
    highest = 0.0
    while True:
        try:
            status = process.wait(timeout=STEP)
            # A command ended by a signal: as a shell reports it.
            return 128 - status if status < 0 else status
        except subprocess.TimeoutExpired:
            pass
        now = time.monotonic()
        load = os.getloadavg()[0]
        highest = max(highest, load)
        used += counted(now - last, load, cpus)
        last = now
        if used >= deadline:
            break
    print("load-deadline: %s ran past %g s (%.0f s of wall time, load average up to %.1f on %d processors)" %
          (" ".join(command), deadline, time.monotonic() - start, highest, cpus), file=sys.stderr)
    for sent in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sent)
        except ProcessLookupError:
            break
        try:
            process.wait(timeout=GRACE)
            break
        except subprocess.TimeoutExpired:
            continue
    return 124


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    try:
        deadline = float(argv[1])
    except ValueError:
        print("load-deadline: %r is no number of seconds" % argv[1], file=sys.stderr)
        return 2
    try:
        return run(deadline, argv[2:])
    except OSError as error:
        print("load-deadline: %s: %s" % (argv[2], error.strerror), file=sys.stderr)
        return 127


if __name__ == "__main__":
    sys.exit(main(sys.argv))
