"""The one step every reference script under tests/ ends with: write the
generated header beside the script, or with --check compare the committed one
with what the script writes (the CTest entries run the check)."""

import os
import sys


def write_or_check(script, name, text):
    """Returns the exit status: 1 when --check finds the file differing."""
    path = os.path.join(os.path.dirname(os.path.abspath(script)), name)
    if "--check" in sys.argv:
        with open(path) as f:
            if f.read() != text:
                print(name + " differs from what the script writes")
                return 1
        return 0
    with open(path, "w") as f:
        f.write(text)
    return 0
