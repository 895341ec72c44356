#!/usr/bin/env python3
"""Fixtures of the XML text reader and writer tests.

Writes the reader-*.xml documents below (in their encodings), checks every
*.xml file of this folder with `xmllint --noout` (Debian: libxml2-utils), and
writes beside each one a .tree file: the tree that Python's ElementTree reads
from it, in the dump format of tests/system/XmlTextTestSupport.h:

    <depth> <name>              one line per element, in document order
    <depth> @name=value         its attributes in order (\\ \\n \\t \\r escaped)
    <depth> =text               its text, white space collapsed

The text of an element is its own text and the tails of its children (the
reader joins the pieces of mixed content). Comments and processing
instructions are not part of the tree.

writer-*.xml come from the writer itself: run system_tests with
TARNWICK_REGENERATE_XML_FIXTURES=1 first, then this script. The tests only
read the files; they never need Python.
"""

import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = pathlib.Path(__file__).resolve().parent

# Hand-written documents for the reader, each legal XML, so that ElementTree
# is a fair judge. They avoid what the reader deliberately does differently
# (single-quoted or multi-line attribute values, entities beyond the six,
# text and CDATA glued together without blanks).
READER_UTF8 = """<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE preset SYSTEM "preset.dtd">
<!-- A preset as people edit it by hand. -->
<preset name="Warm &amp; Wide" info="Tom &apos;n&apos; Jerry said &quot;hi&quot;" lines="one&#10;two" cmp="a &lt; b &gt; c">
\t<!-- comments inside elements
\t     are skipped, even <b>markup</b> in them -->
\t<Gain unit="dB">  -3.5  </Gain>
\t<Text>
\t\tA value written
\t\tover three lines   with   blanks &amp; an entity.
\t</Text>
\t<Code><![CDATA[ if (a < b && c > d) { x = "&amp;"; } ]]></Code>
\t<Mixed>before <Inner/> after <![CDATA[ raw <tag> ]]> end</Mixed>
\t<\u00dcn\u00efc\u00f6d\u00e9 attr="\u65e5\u672c\u8a9e">\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \U0001F600</\u00dcn\u00efc\u00f6d\u00e9>
\t<Empty></Empty>
\t<SelfClosed a="1" b = "2" />
\t<Deep><A><B><C>leaf</C></B></A></Deep>
</preset>
<!-- after the root: never read -->
"""

READER_1252 = """<?xml version="1.0" encoding="windows-1252"?>
<Caf\u00e9 price="\u20ac 5" quote="\u201chi\u201d">
\tna\u00efve \u0153uvre \u2026 \u00e0 la carte
\t<Item>\u00a9 2024 \u00ae &lt;\u00df&gt;</Item>
</Caf\u00e9>
"""

READER_UTF16 = """<?xml version="1.0" encoding="UTF-16"?>\r
<Doc lang="\u03b5\u03bb">\r
\t<!-- a comment -->\r
\t<Note>\u03a9\u03bc\u03ad\u03b3\u03b1 \U0001F600 &amp; co</Note>\r
\t<Data><![CDATA[ 1 < 2 ]]></Data>\r
</Doc>\r
"""

READER_UTF8_BOM_CRLF = """<?xml version="1.0" encoding="UTF-8"?>\r
<root a="x">\r
\t<item id="1">first\r
\t\tline</item>\r
\t<!-- multi\r
\t     line -->\r
\t<item id="2"/>\r
</root>\r
"""

READER_FIXTURES = {
    "reader-utf8.xml": READER_UTF8.encode("utf-8"),
    "reader-windows-1252.xml": READER_1252.encode("cp1252"),
    "reader-utf16.xml": b"\xff\xfe" + READER_UTF16.encode("utf-16-le"),
    "reader-utf8-bom-crlf.xml": b"\xef\xbb\xbf" + READER_UTF8_BOM_CRLF.encode("utf-8"),
}


def collapse(text):
    return re.sub(r"[\x00-\x20]+", " ", text).strip()


def escape(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r")


def dump(root):
    lines = []

    def walk(element, depth):
        lines.append(f"{depth} <{element.tag}>")
        for name, value in element.attrib.items():
            lines.append(f"{depth} @{name}={escape(value)}")
        text = collapse((element.text or "") + "".join(child.tail or "" for child in element))
        if text:
            lines.append(f"{depth} ={text}")
        for child in element:
            walk(child, depth + 1)

    walk(root, 0)
    return "".join(line + "\n" for line in lines)


def main():
    for name, data in READER_FIXTURES.items():
        (HERE / name).write_bytes(data)
    failed = False
    for path in sorted(HERE.glob("*.xml")):
        check = subprocess.run(["xmllint", "--noout", str(path)], capture_output=True, text=True)
        if check.returncode != 0:
            print(f"{path.name}: xmllint: {check.stderr}", file=sys.stderr)
            failed = True
            continue
        tree = dump(ET.parse(path).getroot())
        path.with_suffix(".tree").write_bytes(tree.encode("utf-8"))
        print(f"{path.name}: ok")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
