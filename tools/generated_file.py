"""The one step every table generator under tools/ ends with: write the
generated source, or with --check compare the committed one with what the
generator writes (the CTest entries run the check)."""

import os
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


def write_or_check_files(folder, files, argv):
    """The same for a set of files written as bytes (images): `files` maps a
    name in `folder` to its content. With --check, prints the names that
    differ or are missing and returns 1; otherwise writes them all."""
    different = []
    for name, data in sorted(files.items()):
        path = os.path.join(folder, name)
        if "--check" in argv[1:]:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        different.append(name)
            except OSError:
                different.append(name)
            continue
        os.makedirs(folder, exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if different:
        print("out of date: " + ", ".join(different))
        return 1
    return 0
