#!/usr/bin/env python3
"""Writes the seed corpus of the document loader's fuzzer: one small document
in each stored form (YBX, compressed YBX, XML text, compressed XML text, the
"$" text form of both compressed forms) and a few edge cases. The bytes are
built here from the format's rules with Python's zlib and base64, not with the
framework's own writers. Run from anywhere; writes corpus/document/seed-*.
Crash inputs kept as regression cases (crash-*) are left alone."""

import base64
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "document")


def name(text):
    return text.encode("utf-8") + b"\0"


def int_record(value):
    if -128 <= value <= 127:
        return b"1" + struct.pack("<b", value)
    if -32768 <= value <= 32767:
        return b"2" + struct.pack("<h", value)
    if -2**31 <= value < 2**31:
        return b"4" + struct.pack("<i", value)
    return b"8" + struct.pack("<q", value)


def ybx_document():
    """The canonical YBX of one settings tree (what the framework writes)."""
    r = b"\0YBX" + b"X" + name("pluginsettings")
    r += b"A" + name("version") + int_record(300)
    r += b"A" + name("big") + int_record(2**40)
    r += b"A" + name("gain") + b"d" + struct.pack("<d", -3.25)
    r += b"A" + name("ratio") + b"f" + struct.pack("<f", 0.5)
    r += b"A" + name("title") + b"s" + "Caf\u00e9".encode("latin-1") + b"\0"
    euro = "\u20ac \U0001F600".encode("utf-8")
    r += b"A" + name("unicode") + b"u" + struct.pack("<I", len(euro)) + euro
    r += b"X" + name("band") + b"A" + name("index") + int_record(-300) + b"V" + b"s" + b"low shelf\0"
    r += b"X" + name("data") + b"V" + b"b" + struct.pack("<I", 5) + bytes([0, 1, 2, 0xFE, 0xFF]) + b"/"
    packed = zlib.compress(b"payload" * 10, 9)
    r += b"X" + name("packed") + b"V" + b"z" + struct.pack("<I", len(packed)) + packed + b"/"
    r += b"/"
    r += b"X" + name("caf\u00e9") + b"/"
    r += b"X" + name("empty") + b"/"
    return r + b"~"


def xml_document():
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<pluginsettings version=\"300\" name=\"Default &lt;1&gt; &amp; &quot;more&quot;\">\n"
            "\t<band gain=\"-3.25\">\n\t\tlow shelf\n\t\t<point x=\"1\"/>\n\t</band>\n"
            "\t<empty/>\n"
            "\t<!-- a comment -->\n"
            "\t<data><![CDATA[raw <text>]]></data>\n"
            "</pluginsettings>\n").encode("utf-8")


def dollar(data):
    text = base64.b64encode(data).decode("ascii").replace("/", "-")
    return ("$" + text + "\n").encode("ascii")


def main():
    os.makedirs(HERE, exist_ok=True)
    ybx = ybx_document()
    xml = xml_document()
    seeds = {
        "seed-ybx": ybx,
        "seed-ybx-compressed": zlib.compress(ybx, 9),
        "seed-xml": xml,
        "seed-xml-compressed": zlib.compress(xml, 9),
        "seed-dollar-ybx": dollar(zlib.compress(ybx, 9)),
        "seed-dollar-xml": dollar(zlib.compress(xml, 9)),
        "seed-dollar-dollar": dollar(dollar(zlib.compress(ybx, 9))),
        "seed-settings-root": b"\0YBXXsettings\0~",
        "seed-ybx-wide-block": b"\0YBXXr\0VB" + struct.pack("<Q", 3) + b"abcAz\0Z" + struct.pack("<Q", 0) + b"~",
        "seed-empty": b"",
        "seed-dollar-alone": b"$",
        "seed-deep-ybx": b"\0YBX" + b"Xn\0" * 1001 + b"/" * 1000 + b"~",
        "seed-deep-xml": b"<a>" * 1001 + b"</a>" * 1001,
        "seed-truncated-ybx": ybx[: len(ybx) // 2],
    }
    for file_name, data in seeds.items():
        with open(os.path.join(HERE, file_name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
