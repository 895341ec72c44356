"""The one step every table generator under tools/ ends with: write the
generated source, or with --check compare the committed one with what the
generator writes (the CTest entries run the check)."""

import sys


def write_or_check(path, text, argv, summary):
    """Returns the exit status: 1 when --check finds the file differing.
    `summary` is printed after a write ("wrote ... to <path>")."""
    if "--check" in argv[1:]:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                print("%s is not what %s generates" % (path, argv[0]), file=sys.stderr)
                return 1
        return 0
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("%s to %s" % (summary, path))
    return 0
