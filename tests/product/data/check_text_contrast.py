#!/usr/bin/python3
"""Every text of the product's editor against the art behind it.

For each control of the description that draws text (the preset name, the
names, the values inside knobs) the text colour, as drawn at rest (a value's
"unitsinsidedepthwhennotdragging" blends it with the art), is compared with
every background pixel under the control's rectangle by the contrast ratio of
WCAG 2.x: (L1 + 0.05) / (L2 + 0.05) of the relative luminances. Prints the
lowest ratio of each text and "texts readable" when every one is at least
4.5:1."""
import sys
import xml.etree.ElementTree as ET

from PIL import Image

MINIMUM = 4.5


def luminance(rgb):
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def pair(text):
    return tuple(int(v) for v in text.replace(";", ",").split(","))


def main():
    description, art = sys.argv[1:3]
    root = ET.parse(description).getroot()
    templates = {child.tag.lower(): child for child in root if child.tag.lower().startswith("font")}
    background = Image.open(f"{art}/plugin.png").convert("RGB")
    failed = 0
    for control in root.iter("control"):
        template = templates.get("font" + control.get("fonttemplate", "").lower())
        get = lambda key: control.get(key) or (template.get(key) if template is not None else None)
        if control.get("unitsinside") == "1":
            text = colour(control.get("unitsinsidecolor", "FFFFFF"))
            depth = int(control.get("unitsinsidedepthwhennotdragging", "255"))
        elif control.get("type") == "text" or control.get("target") == "presets":
            text = colour(get("color") or "000000")
            depth = 255
        else:
            continue
        x, y = pair(control.get("pos"))
        w, h = pair(control.get("size"))
        alpha = (depth + 1) / 256.0
        worst = min(ratio(tuple(alpha * t + (1 - alpha) * p for t, p in zip(text, pixel)), pixel)
                    for pixel in background.crop((x, y, x + w, y + h)).getdata())
        name = control.get("text") or control.get("target")
        print(f"{name}: {worst:.2f}")
        if worst < MINIMUM:
            failed += 1
    if failed == 0:
        print("texts readable")


main()
