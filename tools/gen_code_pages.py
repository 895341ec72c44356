#!/usr/bin/env python3
"""Generates library/core/YCodePages.cpp, the 28 single-byte code pages of
the text codecs: their names and aliases and the characters of the bytes
0x80 to 0xFF (bytes 0x00 to 0x7F are ASCII in every code page and are not
stored).

Data source: the character set converters of the GNU C library, called
through iconv(3) with ctypes (glibc 2.36 on Debian 12 made the committed
file). Each byte is converted on its own, with a fresh conversion state and a
final flush, so the converters that combine characters (CP1255, CP1258) give
the character of the byte itself. A byte the converter refuses is undefined
and holds U+FFFD.

Outside check: Python's codecs, made from the published tables, are not a
source but a referee. Every byte of every page is compared with the codec of
the table the page names (PUBLISHED below); a page may differ from it only in
the bytes DEPARTURES lists, each with its reason (docs/platform/core.md lists them
too), and each listed byte must really differ.

Deliberate differences from the glibc tables (DIFFERENCES below):
  * ISO-8859-7 is the 1987 edition: 0xA4, 0xA5 and 0xAA (euro, drachma and
    ypogegrammeni, added in 2003) are undefined;
  * ISO-8859-8: 0xAF is U+203E (overline), and 0xFD, 0xFE (the direction
    marks) are undefined;
  * roman8: 0x80 to 0x9F are undefined (glibc gives the C1 controls);
  * IBM874 is the Windows Thai code page 874; glibc's IBM874 and CP874 are
    that same table (the script checks it);
  * Apple Roman: 0xDB is U+20AC (euro), as in the Mac OS Roman table since
    Mac OS 8.5; glibc's MACINTOSH agrees (the script checks it). 0xC6 is
    U+2206 (increment), as in Apple's table; glibc's MACINTOSH says U+0394.
"ISO-8859-1" is an alias of windows-1252 and "KOI8-RU" of KOI8-U; those are
names only, no tables of their own.

Usage:
  tools/gen_code_pages.py           rewrite library/core/YCodePages.cpp
  tools/gen_code_pages.py --check   exit 1 when the committed file differs
"""

import ctypes
import ctypes.util
import os
import sys

from generated_file import write_or_check

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "library", "core", "YCodePages.cpp")
UNDEFINED = 0xFFFD

# (names, glibc charset), in registration order; the first name is canonical.
CODE_PAGES = [
    (["KOI8-R"], "KOI8-R"),
    (["KOI8-U", "KOI8-RU"], "KOI8-U"),
    (["ISO-8859-2", "latin2", "iso-ir-101"], "ISO-8859-2"),
    (["ISO-8859-3", "latin3", "iso-ir-109"], "ISO-8859-3"),
    (["ISO-8859-4", "latin4", "iso-ir-110"], "ISO-8859-4"),
    (["ISO-8859-5", "cyrillic", "iso-ir-144"], "ISO-8859-5"),
    (["ISO-8859-6", "ISO-8859-6-I", "ECMA-114", "ASMO-708", "arabic", "iso-ir-127"], "ISO-8859-6"),
    (["ISO-8859-7", "ECMA-118", "greek", "iso-ir-126"], "ISO-8859-7"),
    (["ISO-8859-8", "ISO 8859-8-I", "iso-ir-138", "hebrew"], "ISO-8859-8"),
    (["ISO-8859-9", "iso-ir-148", "latin5"], "ISO-8859-9"),
    (["ISO-8859-10", "iso-ir-157", "latin6", "ISO-8859-10:1992"], "ISO-8859-10"),
    (["ISO-8859-13"], "ISO-8859-13"),
    (["ISO-8859-14", "iso-ir-199", "latin8", "iso-celtic"], "ISO-8859-14"),
    (["ISO-8859-16", "iso-ir-226", "latin10"], "ISO-8859-16"),
    (["IBM850", "CP850"], "IBM850"),
    (["IBM874", "CP874"], "CP874"),
    (["IBM866", "CP866"], "IBM866"),
    (["windows-1250", "CP1250"], "CP1250"),
    (["windows-1251", "CP1251"], "CP1251"),
    (["windows-1252", "CP1252", "ISO-8859-1"], "CP1252"),
    (["windows-1253", "CP1253"], "CP1253"),
    (["windows-1254", "CP1254"], "CP1254"),
    (["windows-1255", "CP1255"], "CP1255"),
    (["windows-1256", "CP1256"], "CP1256"),
    (["windows-1257", "CP1257"], "CP1257"),
    (["windows-1258", "CP1258"], "CP1258"),
    (["Apple Roman"], "MACINTOSH"),
    (["roman8", "hp-roman8"], "HP-ROMAN8"),
]

# canonical name -> {byte: character}; the only places where a table is not
# glibc's.
DIFFERENCES = {
    "ISO-8859-7": {0xA4: UNDEFINED, 0xA5: UNDEFINED, 0xAA: UNDEFINED},
    "ISO-8859-8": {0xAF: 0x203E, 0xFD: UNDEFINED, 0xFE: UNDEFINED},
    "roman8": {b: UNDEFINED for b in range(0x80, 0xA0)},
    "Apple Roman": {0xC6: 0x2206},
}

# canonical name -> the Python codec of the published table the page names.
PUBLISHED = {
    "KOI8-R": "koi8_r", "KOI8-U": "koi8_u", "ISO-8859-2": "iso8859_2", "ISO-8859-3": "iso8859_3",
    "ISO-8859-4": "iso8859_4", "ISO-8859-5": "iso8859_5", "ISO-8859-6": "iso8859_6", "ISO-8859-7": "iso8859_7",
    "ISO-8859-8": "iso8859_8", "ISO-8859-9": "iso8859_9", "ISO-8859-10": "iso8859_10",
    "ISO-8859-13": "iso8859_13", "ISO-8859-14": "iso8859_14", "ISO-8859-16": "iso8859_16", "IBM850": "cp850",
    "IBM874": "cp874", "IBM866": "cp866", "windows-1250": "cp1250", "windows-1251": "cp1251",
    "windows-1252": "cp1252", "windows-1253": "cp1253", "windows-1254": "cp1254", "windows-1255": "cp1255",
    "windows-1256": "cp1256", "windows-1257": "cp1257", "windows-1258": "cp1258", "Apple Roman": "mac_roman",
    "roman8": "hp_roman8",
}

# canonical name -> (bytes where the page differs from PUBLISHED's codec, why).
DEPARTURES = {
    "ISO-8859-7": ({0xA4, 0xA5, 0xAA}, "the 1987 edition; Python's codec is the 2003 edition, which added "
                                       "the euro, the drachma and ypogegrammeni"),
    "ISO-8859-8": ({0xAF, 0xFD, 0xFE}, "0xAF is the overline U+203E of the first edition (Python: macron); "
                                       "the direction marks are undefined"),
    "roman8": (set(range(0x80, 0xA0)), "HP's table leaves 0x80-0x9F undefined; Python gives the C1 controls"),
    "Apple Roman": ({0xF0}, "the Apple logo stays glibc's private-use U+E01E as recorded; Apple's table "
                            "and Python say U+F8FF"),
}

# Spot checks of the result against the published tables.
EXPECTED = [
    ("KOI8-R", 0xC1, 0x0430), ("KOI8-U", 0xA4, 0x0454), ("ISO-8859-2", 0xA1, 0x0104),
    ("ISO-8859-5", 0xB0, 0x0410), ("ISO-8859-6", 0xC7, 0x0627), ("ISO-8859-7", 0xC1, 0x0391),
    ("ISO-8859-7", 0xA1, 0x2018), ("ISO-8859-8", 0xE0, 0x05D0), ("ISO-8859-16", 0xA4, 0x20AC),
    ("IBM850", 0x80, 0x00C7), ("IBM874", 0x80, 0x20AC), ("IBM874", 0xA1, 0x0E01),
    ("IBM866", 0x80, 0x0410), ("windows-1252", 0x80, 0x20AC), ("windows-1252", 0x81, UNDEFINED),
    ("windows-1258", 0xCC, 0x0300), ("Apple Roman", 0xDB, 0x20AC), ("Apple Roman", 0x80, 0x00C4),
    ("Apple Roman", 0xC6, 0x2206), ("Apple Roman", 0xF0, 0xE01E),
    ("roman8", 0xA1, 0x00C0), ("roman8", 0x80, UNDEFINED), ("ISO-8859-3", 0xA5, UNDEFINED),
]


class Iconv:
    def __init__(self):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.libc.iconv_open.restype = ctypes.c_void_p
        self.libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.libc.iconv.restype = ctypes.c_size_t
        self.libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p),
                                    ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_void_p),
                                    ctypes.POINTER(ctypes.c_size_t)]
        self.libc.iconv_close.argtypes = [ctypes.c_void_p]

    def decode_byte(self, charset, byte):
        """The character of one byte, or UNDEFINED when the converter refuses it."""
        cd = self.libc.iconv_open(b"UTF-32LE", charset.encode())
        if cd is None or cd == ctypes.c_void_p(-1).value:
            raise RuntimeError("iconv does not know %s" % charset)
        try:
            source = ctypes.create_string_buffer(bytes([byte]), 1)
            target = ctypes.create_string_buffer(64)
            in_ptr = ctypes.c_void_p(ctypes.addressof(source))
            in_left = ctypes.c_size_t(1)
            out_ptr = ctypes.c_void_p(ctypes.addressof(target))
            out_left = ctypes.c_size_t(64)
            failed = self.libc.iconv(cd, ctypes.byref(in_ptr), ctypes.byref(in_left),
                                     ctypes.byref(out_ptr), ctypes.byref(out_left))
            if failed == ctypes.c_size_t(-1).value or in_left.value != 0:
                return UNDEFINED
            # Flush a character that a combining converter still holds.
            self.libc.iconv(cd, None, None, ctypes.byref(out_ptr), ctypes.byref(out_left))
        finally:
            self.libc.iconv_close(cd)
        count = 64 - out_left.value
        chars = [int.from_bytes(target.raw[i:i + 4], "little") for i in range(0, count, 4)]
        if len(chars) != 1 or chars[0] > 0xFFFF:
            raise RuntimeError("%s byte 0x%02X gives %r" % (charset, byte, chars))
        return chars[0]

    def table(self, charset):
        return [self.decode_byte(charset, b) for b in range(0x80, 0x100)]


def build(iconv):
    pages = []
    for names, charset in CODE_PAGES:
        assert 1 <= len(names) <= 6, names
        assert all(iconv.decode_byte(charset, b) == b for b in range(1, 0x80)), charset
        table = iconv.table(charset)
        for byte, char in DIFFERENCES.get(names[0], {}).items():
            table[byte - 0x80] = char
        pages.append((names, charset, table))
    return pages


def published_character(codec, byte):
    """The character of one byte in Python's codec, or UNDEFINED."""
    try:
        text = bytes([byte]).decode(codec)
    except UnicodeDecodeError:
        return UNDEFINED
    assert len(text) == 1, (codec, byte)
    return ord(text)


def check_published(pages):
    """Every byte of every page against the published table it names."""
    assert set(PUBLISHED) == {names[0] for names, _, _ in pages}
    assert set(DEPARTURES) <= set(PUBLISHED)
    failures = []
    for names, _, table in pages:
        codec = PUBLISHED[names[0]]
        for byte in range(0x00, 0x80):
            if published_character(codec, byte) != byte:
                failures.append("%s: byte 0x%02X is not ASCII in %s" % (names[0], byte, codec))
        differing = {b for b in range(0x80, 0x100) if table[b - 0x80] != published_character(codec, b)}
        listed = DEPARTURES.get(names[0], (set(), ""))[0]
        for byte in sorted(differing - listed):
            failures.append("%s: byte 0x%02X is U+%04X, %s says U+%04X, and no departure is listed"
                            % (names[0], byte, table[byte - 0x80], codec, published_character(codec, byte)))
        for byte in sorted(listed - differing):
            failures.append("%s: listed departure 0x%02X agrees with %s (a stale entry)" % (names[0], byte, codec))
    if failures:
        raise AssertionError("\n".join(failures))


def check(iconv, pages):
    assert len(pages) == 28
    check_published(pages)
    by_name = {names[0]: table for names, _, table in pages}
    for name, byte, char in EXPECTED:
        assert by_name[name][byte - 0x80] == char, (name, hex(byte), hex(by_name[name][byte - 0x80]))
    # The two decisions that rest on glibc agreeing with the chosen table.
    assert iconv.table("IBM874") == iconv.table("CP874"), "glibc's IBM874 and CP874 differ"
    assert iconv.decode_byte("MACINTOSH", 0xDB) == 0x20AC
    for names, _, table in pages:
        if names[0].startswith("ISO-8859-"):
            assert table[:32] == list(range(0x80, 0xA0)), names[0]
    all_names = [n.lower() for names, _, _ in pages for n in names]
    assert len(all_names) == len(set(all_names)), "a name is used twice"


def render(pages):
    out = []
    out.append("// Generated by tools/gen_code_pages.py from the character set converters of")
    out.append("// the GNU C library (iconv), with the differences the script lists. Do not")
    out.append("// edit by hand: change the script and run it again.")
    out.append("//")
    out.append("// One record per code page: its names (canonical name first) and the")
    out.append("// characters of the bytes 0x80 to 0xFF; U+FFFD marks an undefined byte.")
    out.append("")
    out.append('#include "core/YCodec.h"')
    out.append("")
    out.append("constinit YCodePage CodePages[CodePageCount] = {")
    for names, charset, table in pages:
        out.append("  // %s (glibc %s)" % (names[0], charset))
        out.append("  {{%s}," % ", ".join('"%s"' % n for n in names))
        out.append("   {")
        for i in range(0, 128, 8):
            out.append("     " + " ".join("0x%04X," % c for c in table[i:i + 8]))
        out.append("   },")
        out.append("   nullptr},")
    out.append("};")
    out.append("")
    return "\n".join(out)


def main(argv):
    iconv = Iconv()
    pages = build(iconv)
    check(iconv, pages)
    text = render(pages)
    return write_or_check(OUTPUT, text, argv, "wrote %d code pages" % len(pages))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
