#!/usr/bin/python3
"""Writes the seed corpus of the host state chunk fuzzer: plug-in settings
documents as the settings store writes them ("#", "Version", the stored
parameters, the global options, "MultiParameters", "LFOs", "ParamLock" and the
chain's "Slot" elements with each module's "PluginSettings"), as XML text and
as zlib-compressed XML text (a chunk form the loader reads), among them the
crafted ones the loader must refuse or clamp without a crash: oversampling
factors out of the table, unknown channel modes, surround volumes without
"value", enable texts longer than the channels, bank counts out of range, a
lock link to a parameter that does not exist, and slots beyond the chain.
Bank blocks are "$" and base64 with "+" and "-" of little-endian doubles
(struct '<d'). Besides, the product's real chunk (the module chain every new
instance loads, product/TarnwickChain.xml, zlib-compressed) with the spectral
dynamics module's "LookAheadDelay" set to numbers that once sized gigabytes of
look-ahead lines. Run from anywhere; writes corpus/state_chunk/seed-*."""

import base64
import os
import re
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "state_chunk")
PRODUCT_CHAIN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "product", "TarnwickChain.xml")


def attributes(pairs):
    return "".join(' %s="%s"' % pair for pair in pairs)


def element(name, pairs=(), inner=""):
    return "<%s%s>%s</%s>" % (name, attributes(pairs), inner, name)


def block(values):
    return "$" + base64.b64encode(struct.pack("<%dd" % len(values), *values), altchars=b"+-").decode("ascii")


def link(target, pairs=(), value=""):
    return element("Parameter", [("ParameterName", target)] + list(pairs), value)


def slot(k, gain):
    return element("Slot%d" % k, [], element("PluginSettings", [("#", "1"), ("#Gain", gain)]))


def document(pairs, *items):
    return '<?xml version="1.0" encoding="utf-8"?>\n%s\n' % element(
        "Fuzzsettings", [("#", "1"), ("Version", "133376")] + list(pairs), "".join(items))


MULTIS = element("MultiParameters", [], element("MultiParameter0", [("Name", "Drive"), ("Mode", "Normal")],
                                                link("Gain 1 - Gain", [("#Value", "0.25")])) +
                 element("MultiParameter2", [("Mode", "Banks"), ("BankCount", "3")],
                         link("Bypass", [("ExtRes", "1")], block([0.0, 0.5, 1.0]))))
LFOS = element("LFOs", [("Enabled", "0")], element("LFO1", [], link("Gain 2 - Gain", [("ValueBackup", "0.5")])))
LOCK = element("ParamLock", [("Enabled", "1")], link("Gain 1 - Gain"))

SEEDS = {
    "empty": document([]),
    "chain": document([], slot(0, "-6"), slot(1, "3.5")),
    "full": document([("ChannelMode", "Mono"), ("SmartBypass", "0"), ("Upsampling", "4"), ("MC3", "7"),
                      ("MaxLFOBlockSize", "64"), ("SampleAccurateEvents", "0")],
                     MULTIS, LFOS, LOCK, slot(0, "-12"), slot(1, "1")),
    "surround": document([("ChannelMode", "Surround"), ("SurroundChannelsEnable", "10110"),
                          ("AmbisonicsOrder", "7"), ("AmbisonicsCustomChannels", "3")],
                         element("SurroundVolume", [("Channel0", "0.5"), ("Channel1", "0,25")],
                                 element("Channel2", [("value", "2")]))),
    "crafted-options": document([("ChannelMode", "Quadraphonic"), ("Upsampling", "2147483647"),
                                 ("UpsamplingOffline", "-5"), ("MaxLFOBlockSizeOffline", "-1"),
                                 ("MaxLFOBlockSize", "0"), ("MC1", "nan"), ("EnableSurroundProcessing", "1")]),
    "crafted-surround": document([("ChannelMode", "Ambisonics"), ("SurroundChannelsEnable", "0" * 300),
                                  ("AmbisonicsOrder", "-9")],
                                 element("SurroundVolume", [("Channel0", "nan"), ("Channel70", "1e308")],
                                         element("Channel1"))),
    "crafted-links": document([], element("MultiParameters", [], element(
        "MultiParameter3", [("Mode", "Banks"), ("BankCount", "100000")],
        link("Nothing", [("ExtRes", "1")], block([float("nan")] * 4)))),
        element("LFOs", [], element("LFO0", [], link("") + link("Gain 1 - Gain", [("ValueBackup", "inf")]))),
        element("ParamLock", [("Enabled", "1")], link("No such parameter") + link("")),
        slot(5, "1000"), element("Slot0", [], element("PluginSettings", [("#Gain", "-inf")]))),
}


def product_chunk(look_ahead):
    """The product's chain document, its one "LookAheadDelay" replaced."""
    with open(PRODUCT_CHAIN, encoding="utf-8") as source:
        text = source.read()
    edited, count = re.subn(r'LookAheadDelay="[^"]*"', 'LookAheadDelay="%d"' % look_ahead, text)
    assert count == 1, "the product's chain has one LookAheadDelay"
    return edited


# Compressed only, as the product saves its chunk.
PRODUCT_SEEDS = {"product-lookahead-%d" % n: product_chunk(n) for n in (1048576, 100000000, 2147483647)}


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, text in SEEDS.items():
        data = text.encode("utf-8")
        with open(os.path.join(HERE, "seed-%s.xml" % name), "wb") as out:
            out.write(data)
        with open(os.path.join(HERE, "seed-%s.z" % name), "wb") as out:
            out.write(zlib.compress(data, 9))
    for name, text in PRODUCT_SEEDS.items():
        with open(os.path.join(HERE, "seed-%s.z" % name), "wb") as out:
            out.write(zlib.compress(text.encode("utf-8"), 9))


if __name__ == "__main__":
    main()
