#!/usr/bin/env python3
"""Checks one window section of the HTML manual with Python's own HTML parser
and PIL: every element closed in order (img is void), exactly one
<div class="subwindow"> holding an optional heading and one img, and the
picture the img names read by PIL at the img's and the expected size.

check_manual_section.py <page.html> <image folder> <width> <height> <heading tag or -> <heading text>
"""
import os
import sys
from html.parser import HTMLParser

from PIL import Image

VOID = {"img", "br", "hr", "meta", "link", "input"}


class Section(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.divs = []
        self.headings = []
        self.images = []
        self.text = {}
        self.errors = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "div":
            self.divs.append(attrs.get("class"))
        if tag == "img":
            if not self.stack or self.stack[-1] != "div":
                self.errors.append("img outside the div")
            self.images.append(attrs)
        if tag in ("h1", "h2", "h3", "h4", "h5", "h6"):
            self.headings.append(tag)
            self.text[tag] = ""
        if tag not in VOID:
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.errors.append("</%s> closes %s" % (tag, self.stack[-1] if self.stack else "nothing"))
            return
        self.stack.pop()

    def handle_data(self, data):
        if self.stack and self.stack[-1] in self.text:
            self.text[self.stack[-1]] += data
        elif data.strip() and not self.stack:
            self.errors.append("text outside the section: %r" % data)


def main():
    page, folder, width, height, heading, heading_text = sys.argv[1:7]
    width, height = int(width), int(height)
    parser = Section()
    with open(page, encoding="utf-8") as f:
        parser.feed(f.read())
    parser.close()
    errors = list(parser.errors)
    if parser.stack:
        errors.append("left open: %s" % parser.stack)
    if parser.divs != ["subwindow"]:
        errors.append("divs: %s" % parser.divs)
    expected_headings = [] if heading == "-" else [heading]
    if parser.headings != expected_headings:
        errors.append("headings: %s" % parser.headings)
    elif heading != "-" and parser.text[heading] != heading_text:
        errors.append("heading text: %r" % parser.text[heading])
    if len(parser.images) != 1:
        errors.append("images: %d" % len(parser.images))
    else:
        img = parser.images[0]
        if img.get("alt") != (heading_text if heading != "-" else ""):
            errors.append("alt: %r" % img.get("alt"))
        if (img.get("width"), img.get("height")) != (str(width), str(height)):
            errors.append("img size: %s x %s" % (img.get("width"), img.get("height")))
        src = img.get("src", "")
        if "/" in src:
            errors.append("src with a folder: %s" % src)
        else:
            with Image.open(os.path.join(folder, src)) as picture:
                picture.load()
                if picture.size != (width, height):
                    errors.append("picture size: %s" % (picture.size,))
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
