#!/usr/bin/env python3
"""Draws the product editor's art: the background, the buttons, the fader
handles, the knob strips, the meter, the animated name and the glass overlays.

Every image is drawn here from signed-distance shapes (discs, rings, arcs,
rounded rectangles, strokes), gradients and blurred masks, evaluated at four
times the image's size with NumPy and reduced by 4 x 4 averaging of
premultiplied colour. The only lettering is the product's name, set in Roboto
(fonts-roboto-unhinted). Nothing is taken from any other product or image
collection.

Geometry follows product/TarnwickDescription.xml: each control's image fits
its position there, and the background (840 x 920, the window's size at 200 %)
carries the wells, scales and tracks the controls sit on.

Writes into product/art/ (the source form the build converts to YIMG):
  plugin.png                  the background
  a, b, copy, presetprev, presetnext, undo, redo, bypass .png
                              buttons: two square frames of 44 x 44 stacked,
                              normal, then pressed (or on, for the toggles);
                              bypass lit first (processing), then dark
  faderL.png, faderR.png      slider handles, 64 x 36
  knobA.png, knobB.png, knobC.png
                              61 square frames stacked (130, 96 and 58 wide)
  knobCbipolar.png            knobC for a bipolar macro: the arc grows from
                              the top centre (position 0.5) towards the value
  meter.png                   22 x 480: 32 lit segments, revealed from the
                              bottom by the knob skin's filler
  logoANIM.png                75 frames of 292 x 200: the name charging up
  glassLOGO.png               glass over the logo area, 292 x 200
  glasslogoSKLO.png           its variant over the hit area, 258 x 180
  glasslogoSKLOTHROUGH.png    the transparent hit area, 258 x 180

Usage:
  tools/make_product_art.py                  rewrite the files
  tools/make_product_art.py --check          exit 1 when a committed file differs
  tools/make_product_art.py --preview OUT    also write the editor at rest
                                             (every control over the background)

Needs Debian's python3-pil and python3-numpy (run /usr/bin/python3 when
another Python is first on the path).
"""

import io
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from generated_file import write_or_check_files

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "product", "art")
SS = 4  # samples per pixel along each axis
FONT = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Light.ttf"

WIDTH, HEIGHT = 840, 920  # background, description pixels
KNOB_FRAMES = 61
LOGO_FRAMES = 75
METER_SEGMENTS = 32
BASE_ANGLE = 40.0  # degrees from straight down to a knob's position 0

# The description's theme colours and their lit forms.
GROUND = (0x17, 0x17, 0x17)
AMBER = (0x7F, 0x4B, 0x00)
BLUE = (0x00, 0x49, 0x7F)
AMBER_LIT = (0xF2, 0x98, 0x1F)
BLUE_LIT = (0x2E, 0x93, 0xE6)
WHITE = (0xF4, 0xF4, 0xF4)


def rgb(c, a=1.0):
    return (c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)


def mix(c0, c1, t):
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(len(c0)))


# ---------------------------------------------------------------------------
# Shapes: (bounding box, signed distance function of X, Y in image pixels).


def circle(cx, cy, r):
    return (cx - r, cy - r, cx + r, cy + r), lambda X, Y: np.hypot(X - cx, Y - cy) - r


def ring(cx, cy, r, w):
    return (cx - r - w, cy - r - w, cx + r + w, cy + r + w), lambda X, Y: np.abs(np.hypot(X - cx, Y - cy) - r) - w / 2


def rrect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sdf(X, Y):
        qx, qy = np.abs(X - cx) - hx, np.abs(Y - cy) - hy
        return np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - r
    return (x0, y0, x1, y1), sdf


def capsule(p, q, w):
    (ax, ay), (bx, by) = p, q
    dx, dy = bx - ax, by - ay
    length2 = max(dx * dx + dy * dy, 1e-12)

    def sdf(X, Y):
        t = np.clip(((X - ax) * dx + (Y - ay) * dy) / length2, 0.0, 1.0)
        return np.hypot(X - ax - t * dx, Y - ay - t * dy) - w / 2
    box = (min(ax, bx) - w, min(ay, by) - w, max(ax, bx) + w, max(ay, by) + w)
    return box, sdf


def screen_angle(X, Y, cx, cy):
    """Degrees clockwise on the screen from straight down, 0 to 360."""
    return np.degrees(np.arctan2(-(X - cx), Y - cy)) % 360.0


def direction(angle):
    """The unit vector at an angle measured clockwise from straight down."""
    a = math.radians(angle)
    return -math.sin(a), math.cos(a)


def arc(cx, cy, r, a0, a1, w):
    """A stroke along the circle from angle a0 clockwise to a1, round caps."""
    span = a1 - a0
    e0 = (cx + r * direction(a0)[0], cy + r * direction(a0)[1])
    e1 = (cx + r * direction(a1)[0], cy + r * direction(a1)[1])

    def sdf(X, Y):
        inside = ((screen_angle(X, Y, cx, cy) - a0) % 360.0) <= span
        along = np.abs(np.hypot(X - cx, Y - cy) - r)
        ends = np.minimum(np.hypot(X - e0[0], Y - e0[1]), np.hypot(X - e1[0], Y - e1[1]))
        return np.where(inside, along, ends) - w / 2
    return (cx - r - w, cy - r - w, cx + r + w, cy + r + w), sdf


def convex(points):
    """A convex polygon, points in clockwise screen order."""
    edges = []
    for i, (ax, ay) in enumerate(points):
        bx, by = points[(i + 1) % len(points)]
        nx, ny = by - ay, -(bx - ax)
        n = math.hypot(nx, ny)
        edges.append((ax, ay, nx / n, ny / n))

    def sdf(X, Y):
        d = None
        for ax, ay, nx, ny in edges:
            e = (X - ax) * nx + (Y - ay) * ny
            d = e if d is None else np.maximum(d, e)
        return d
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs), min(ys), max(xs), max(ys)), sdf


def union(*shapes):
    box = (min(s[0][0] for s in shapes), min(s[0][1] for s in shapes),
           max(s[0][2] for s in shapes), max(s[0][3] for s in shapes))

    def sdf(X, Y):
        d = shapes[0][1](X, Y)
        for s in shapes[1:]:
            d = np.minimum(d, s[1](X, Y))
        return d
    return box, sdf


def subtract(shape, cut):
    return shape[0], lambda X, Y: np.maximum(shape[1](X, Y), -cut[1](X, Y))


def intersect(shape, other):
    return shape[0], lambda X, Y: np.maximum(shape[1](X, Y), other[1](X, Y))


def polyline(points, w):
    return union(*[capsule(points[i], points[i + 1], w) for i in range(len(points) - 1)])


def coverage(sdf_values):
    return np.clip(0.5 - sdf_values * SS, 0.0, 1.0)


# ---------------------------------------------------------------------------
# The canvas: premultiplied RGBA at SS x SS samples per pixel.


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = np.zeros((h * SS, w * SS, 4), np.float32)

    def region(self, box, pad=0.0):
        x0 = max(0, int(math.floor((box[0] - pad) * SS)))
        y0 = max(0, int(math.floor((box[1] - pad) * SS)))
        x1 = min(self.w * SS, int(math.ceil((box[2] + pad) * SS)) + 1)
        y1 = min(self.h * SS, int(math.ceil((box[3] + pad) * SS)) + 1)
        if x1 <= x0 or y1 <= y0:
            return None
        X, Y = np.meshgrid((np.arange(x0, x1) + 0.5) / SS, (np.arange(y0, y1) + 0.5) / SS)
        return (slice(y0, y1), slice(x0, x1)), X, Y

    def composite(self, where, alpha, colour):
        """Paints colour (RGBA tuple, or a function of X, Y giving RGBA
        arrays) through the alpha field, source over."""
        sl, X, Y = where
        if callable(colour):
            r, g, b, a = colour(X, Y)
        else:
            r, g, b, a = colour
        a = np.asarray(alpha * a, np.float32)
        dst = self.px[sl]
        keep = 1.0 - a
        dst[..., 0] = dst[..., 0] * keep + np.asarray(r, np.float32) * a
        dst[..., 1] = dst[..., 1] * keep + np.asarray(g, np.float32) * a
        dst[..., 2] = dst[..., 2] * keep + np.asarray(b, np.float32) * a
        dst[..., 3] = dst[..., 3] * keep + a

    def fill(self, shape, colour, opacity=1.0):
        where = self.region(shape[0], 1.0)
        if where is None:
            return
        self.composite(where, coverage(shape[1](where[1], where[2])) * opacity, colour)

    def glow(self, shape, radius, colour, opacity=1.0, dx=0.0, dy=0.0, inside=None):
        """The shape's coverage blurred by radius pixels and moved by
        (dx, dy); limited to another shape's inside when given."""
        pad = radius * 3 + abs(dx) + abs(dy) + 2
        where = self.region(shape[0], pad)
        if where is None:
            return
        sl, X, Y = where
        mask = blur(coverage(shape[1](X - dx, Y - dy)), radius)
        if inside is not None:
            mask = mask * coverage(inside[1](X, Y))
        self.composite(where, mask * opacity, colour)

    def inner_shadow(self, shape, radius, colour, opacity, dx=0.0, dy=0.0):
        """Shadow cast inside the shape by its own edge, as if the shape were
        a hole lit from above."""
        where = self.region(shape[0], 1.0)
        if where is None:
            return
        sl, X, Y = where
        inside = coverage(shape[1](X, Y))
        outside = 1.0 - coverage(shape[1](X - dx, Y - dy))
        self.composite(where, inside * blur(outside, radius) * opacity, colour)

    def text(self, string, font_size, cx, cy, colour, opacity=1.0, tracking=0.0, blur_radius=0.0):
        mask, box = text_mask(string, font_size, cx, cy, tracking)
        where = self.region(box, blur_radius * 3 + 1)
        sl, X, Y = where
        m = mask_to_region(mask, box, where)
        if blur_radius > 0:
            m = blur(m, blur_radius)
        self.composite(where, m * opacity, colour)

    def image(self):
        """The canvas reduced to 8-bit straight-alpha RGBA."""
        h, w = self.h, self.w
        reduced = self.px.astype(np.float64).reshape(h, SS, w, SS, 4).mean(axis=(1, 3))
        alpha = reduced[..., 3]
        colour = np.where(alpha[..., None] > 1e-6, reduced[..., :3] / np.maximum(alpha, 1e-6)[..., None], 0.0)
        out = np.concatenate([colour, alpha[..., None]], axis=2)
        out = np.clip(np.round(out * 255.0), 0, 255).astype(np.uint8)
        out[alpha * 255.0 < 0.5] = 0
        return Image.fromarray(out, "RGBA")


def blur(mask, radius):
    """A Gaussian blur of a sample mask (0 to 1) by radius pixels, through
    PIL on 8 bits so that it is the same on every machine."""
    image = Image.fromarray(np.clip(np.round(mask * 255.0), 0, 255).astype(np.uint8), "L")
    image = image.filter(ImageFilter.GaussianBlur(radius * SS))
    return np.asarray(image, np.float32) / 255.0


_fonts = {}


def text_mask(string, font_size, cx, cy, tracking):
    """The text's coverage at SS x, centred on (cx, cy) (the centre of its
    ink), letters spaced by tracking pixels; with its box in pixels."""
    key = font_size
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(FONT, int(round(font_size * SS)))
    font = _fonts[key]
    advances = [font.getlength(ch) for ch in string]
    total = sum(advances) + tracking * SS * (len(string) - 1)
    ascent, descent = font.getmetrics()
    w, h = int(math.ceil(total)) + 8 * SS, ascent + descent + 8 * SS
    image = Image.new("L", (w, h), 0)
    draw = ImageDraw.Draw(image)
    x = 4 * SS
    for ch, advance in zip(string, advances):
        draw.text((x, 4 * SS), ch, font=font, fill=255)
        x += advance + tracking * SS
    ink = image.getbbox()
    ink_cx, ink_cy = (ink[0] + ink[2]) / 2.0, (ink[1] + ink[3]) / 2.0
    # Place the ink centre on a whole sample so the mask maps onto the grid.
    left = int(round(cx * SS - ink_cx))
    top = int(round(cy * SS - ink_cy))
    mask = np.asarray(image, np.float32) / 255.0
    return (mask, left, top), (left / SS, top / SS, (left + w) / SS, (top + h) / SS)


def mask_to_region(mask, box, where):
    (m, left, top) = mask
    sl = where[0]
    out = np.zeros((sl[0].stop - sl[0].start, sl[1].stop - sl[1].start), np.float32)
    y0, x0 = top - sl[0].start, left - sl[1].start
    ys0, xs0 = max(0, -y0), max(0, -x0)
    ys1, xs1 = min(m.shape[0], out.shape[0] - y0), min(m.shape[1], out.shape[1] - x0)
    if ys1 > ys0 and xs1 > xs0:
        out[y0 + ys0:y0 + ys1, x0 + xs0:x0 + xs1] = m[ys0:ys1, xs0:xs1]
    return out


# Paints that vary over the image.

def vertical(y0, c0, y1, c1):
    def paint(X, Y):
        t = np.clip((Y - y0) / (y1 - y0), 0.0, 1.0)
        return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))
    return paint


def horizontal_fade(x0, x1, c, fade):
    """Colour c whose alpha fades out over `fade` pixels at both ends."""
    def paint(X, Y):
        t = np.clip(np.minimum(X - x0, x1 - X) / fade, 0.0, 1.0)
        return c[0], c[1], c[2], c[3] * t * t * (3 - 2 * t)
    return paint


def radial(cx, cy, rx, ry, c):
    """Colour c whose alpha falls smoothly from (cx, cy) to nothing at the
    ellipse of radii rx, ry."""
    def paint(X, Y):
        d2 = ((X - cx) / rx) ** 2 + ((Y - cy) / ry) ** 2
        return c[0], c[1], c[2], c[3] * np.clip(1.0 - d2, 0.0, 1.0) ** 2
    return paint


def stack(frames):
    w, h = frames[0].size
    strip = Image.new("RGBA", (w, h * len(frames)))
    for i, frame in enumerate(frames):
        strip.paste(frame, (0, i * h))
    return strip


# ---------------------------------------------------------------------------
# Knobs: 61 square frames, position 0 at 40 degrees clockwise from straight
# down, position 1 at 320 degrees.

KNOBS = {
    # name: side, arc radius, arc width, body radius, pointer width, lit colour
    "knobA": (130, 55.0, 5.0, 43.0, 3.6, AMBER_LIT),
    "knobB": (96, 40.5, 4.2, 31.0, 3.0, BLUE_LIT),
    "knobC": (58, 24.0, 3.2, 18.0, 2.3, AMBER_LIT),
}
# The bipolar strips and the knob each is drawn as.
BIPOLAR_KNOBS = {"knobCbipolar": "knobC"}


def knob_body(side, arc_r, arc_w, body_r):
    """What every frame shares: the arc's groove, the shadow and the body."""
    c = side / 2.0
    u = side / 130.0
    canvas = Canvas(side, side)
    sweep = 360.0 - 2 * BASE_ANGLE
    canvas.fill(arc(c, c, arc_r, BASE_ANGLE, BASE_ANGLE + sweep, arc_w + 2.2 * u), rgb((6, 6, 6)))
    canvas.fill(arc(c, c, arc_r, BASE_ANGLE, BASE_ANGLE + sweep, arc_w), rgb((30, 31, 33)))
    body = circle(c, c, body_r)
    canvas.glow(body, 3.5 * u + 0.8, rgb((0, 0, 0)), 0.75, dy=2.5 * u + 0.5)
    canvas.fill(body, vertical(c - body_r, rgb((70, 70, 72)), c + body_r, rgb((24, 24, 25))))
    face = circle(c, c, body_r - max(2.2 * u, 1.2))
    canvas.fill(face, vertical(c - body_r, rgb((36, 36, 37)), c + body_r, rgb((52, 52, 54))))
    # A soft sheen on the upper face and a hairline edge.
    canvas.fill(face, radial(c - body_r * 0.25, c - body_r * 0.55, body_r * 0.7, body_r * 0.45, rgb(WHITE, 0.07)))
    canvas.fill(ring(c, c, body_r - 0.25, 0.6), rgb((0, 0, 0), 0.55))
    # A bright rim along the body's upper edge.
    canvas.fill(ring(c, c, body_r - 0.9, max(0.9 * u, 0.6)),
                vertical(c - body_r, rgb(WHITE, 0.22), c + body_r * 0.1, rgb(WHITE, 0.0)))
    return canvas


def lit_between(c, r, a0, a1, lit):
    """The lit colour from angle a0 to a1 along the sweep (a0 <= a1), a dark
    one elsewhere (soft over a pixel and a half of the circle of radius r at
    both ends)."""
    dark = (10, 10, 11)

    def paint(X, Y):
        along = (screen_angle(X, Y, c, c) - BASE_ANGLE) % 360.0
        soft = math.pi / 180.0 * r / 1.5
        f = np.clip((a1 - BASE_ANGLE - along) * soft + 0.5, 0.0, 1.0)
        if a0 > BASE_ANGLE:
            f = f * np.clip((along - (a0 - BASE_ANGLE)) * soft + 0.5, 0.0, 1.0)
        f = np.where(along > 360.0 - 2 * BASE_ANGLE + 20.0, 0.0, f)
        return tuple((dark[i] + (lit[i] - dark[i]) * f) / 255.0 for i in range(3)) + (1.0,)
    return paint


def knob_strip(name, origin=0.0):
    """The knob's 61 frames; the value arc runs from the origin (a position:
    0 for the knobs that grow from their minimum, 0.5 for a bipolar one) to
    the value, on either side of it."""
    side, arc_r, arc_w, body_r, pointer_w, lit = KNOBS[name]
    c = side / 2.0
    u = side / 130.0
    base = knob_body(side, arc_r, arc_w, body_r)
    sweep = 360.0 - 2 * BASE_ANGLE
    start = BASE_ANGLE + sweep * origin
    frames = []
    for i in range(KNOB_FRAMES):
        p = i / (KNOB_FRAMES - 1)
        canvas = Canvas(side, side)
        canvas.px[...] = base.px
        angle = BASE_ANGLE + sweep * p
        a0, a1 = min(start, angle), max(start, angle)
        # The glow covers the whole sweep in every frame and only its colour
        # follows the value, so the strip's alpha plane codes once.
        track = arc(c, c, arc_r, BASE_ANGLE, BASE_ANGLE + sweep, arc_w - 0.6 * u)
        canvas.glow(track, 2.0 * u + 0.5, lit_between(c, arc_r, a0, a1, lit), 0.55,
                    inside=circle(c, c, arc_r + arc_w / 2 + 3.0 * u + 1.0))
        if a1 > a0:
            value = arc(c, c, arc_r, a0, a1, arc_w - 0.6 * u)
            canvas.fill(value, rgb(lit))
            # A brighter core along the arc.
            canvas.fill(arc(c, c, arc_r, a0, a1, max(arc_w * 0.3, 0.8)), rgb(mix(lit, WHITE, 0.45), 0.6))
        dx, dy = direction(angle)
        inner, outer = body_r * 0.38, body_r * 0.80
        pointer = capsule((c + dx * inner, c + dy * inner), (c + dx * outer, c + dy * outer), pointer_w)
        canvas.glow(pointer, 1.2 * u + 0.4, rgb((0, 0, 0)), 0.6, dy=0.8 * u)
        canvas.fill(pointer, rgb(WHITE))
        frames.append(canvas.image())
    return stack(frames)


# ---------------------------------------------------------------------------
# Buttons: 44 x 44 frames; frame 0 at rest, frame 1 pressed or on.

BUTTON = 44
ICON = (0xC6, 0xC8, 0xCB)


def icon_shapes(name):
    """The button's pictogram, centred on (22, 21.5)."""
    cx, cy = 22.0, 21.5
    if name in ("a", "b"):
        # Two halves of a square: the left one filled for A, the right for B.
        outline = subtract(rrect(cx - 9, cy - 8, cx + 9, cy + 8, 3.0), rrect(cx - 7, cy - 6, cx + 7, cy + 6, 1.5))
        divider = capsule((cx, cy - 7), (cx, cy + 7), 1.6)
        half = rrect(cx - 8, cy - 7, cx, cy + 7, 1.5) if name == "a" else rrect(cx, cy - 7, cx + 8, cy + 7, 1.5)
        return union(outline, divider, intersect(half, rrect(cx - 8, cy - 7, cx + 8, cy + 7, 2.2)))
    if name == "copy":
        back = subtract(rrect(cx - 9, cy - 9, cx + 3, cy + 4, 2.5), rrect(cx - 7.2, cy - 7.2, cx + 1.2, cy + 2.2, 1.2))
        front_box = rrect(cx - 3, cy - 3, cx + 9, cy + 10, 2.5)
        front = subtract(front_box, rrect(cx - 1.2, cy - 1.2, cx + 7.2, cy + 8.2, 1.2))
        return union(subtract(back, rrect(cx - 4.6, cy - 4.6, cx + 10.6, cy + 11.6, 3.5)), front)
    if name in ("presetprev", "presetnext"):
        s = -1 if name == "presetprev" else 1
        return polyline([(cx - 3.5 * s, cy - 8), (cx + 4 * s, cy), (cx - 3.5 * s, cy + 8)], 2.8)
    if name in ("undo", "redo"):
        s = 1 if name == "undo" else -1
        # A hook: a stroke back along the top, round the right, and an arrow.
        hook = union(capsule((cx - 4 * s, cy - 5), (cx + 3 * s, cy - 5), 2.6),
                     arc(cx + 3 * s, cy + 0.5, 5.5, 180.0 if s > 0 else 0.0, 360.0 if s > 0 else 180.0, 2.6),
                     capsule((cx + 3 * s, cy + 6), (cx - 5 * s, cy + 6), 2.6))
        if s > 0:
            head = convex([(cx - 11, cy - 5), (cx - 3.5, cy - 11), (cx - 3.5, cy + 1)])
        else:
            head = convex([(cx + 11, cy - 5), (cx + 3.5, cy + 1), (cx + 3.5, cy - 11)])
        return union(hook, head)
    if name == "bypass":
        return union(arc(cx, cy + 1, 8.5, 220.0, 500.0, 2.7), capsule((cx, cy - 9.5), (cx, cy + 0.5), 2.7))
    raise ValueError(name)


def button_frame(name, pressed):
    canvas = Canvas(BUTTON, BUTTON)
    toggle = name in ("a", "b", "bypass")
    on = pressed and toggle
    push = 1.0 if pressed and not toggle else 0.0
    face = rrect(4, 3 + push, 40, 39 + push, 8)
    canvas.glow(face, 1.6, rgb((0, 0, 0)), 0.8 if not push else 0.55, dy=1.6 - push)
    canvas.fill(rrect(3.4, 2.4 + push, 40.6, 39.6 + push, 8.6), rgb((8, 8, 8)))
    if push:
        canvas.fill(face, vertical(3, rgb((30, 30, 31)), 40, rgb((40, 40, 42))))
        canvas.inner_shadow(face, 1.8, rgb((0, 0, 0)), 0.7, dy=1.5)
    else:
        canvas.fill(face, vertical(3, rgb((58, 58, 60)), 40, rgb((34, 34, 35))))
        # Bevel: a light top edge inside the face.
        canvas.inner_shadow(face, 0.6, rgb((255, 255, 255)), 0.16, dy=-1.0)
        canvas.inner_shadow(face, 0.8, rgb((0, 0, 0)), 0.35, dy=1.2)
    icon = icon_shapes(name)
    if push:
        icon = (icon[0][0], icon[0][1] + push, icon[0][2], icon[0][3] + push), \
            (lambda f: lambda X, Y: f(X, Y - push))(icon[1])
    if on:
        canvas.glow(icon, 2.2, rgb(AMBER_LIT), 0.75)
        canvas.fill(icon, rgb(mix(AMBER_LIT, WHITE, 0.15)))
        # A small lit mark under the icon.
        canvas.glow(capsule((16, 35), (28, 35), 1.6), 1.5, rgb(AMBER_LIT), 0.8)
        canvas.fill(capsule((16, 35), (28, 35), 1.6), rgb(AMBER_LIT))
    elif push:
        canvas.glow(icon, 2.0, rgb(BLUE_LIT), 0.8)
        canvas.fill(icon, rgb(WHITE))
    else:
        canvas.glow(icon, 0.7, rgb((0, 0, 0)), 0.7, dy=0.8)
        canvas.fill(icon, rgb(ICON))
    return canvas.image()


def button(name):
    frames = [button_frame(name, False), button_frame(name, True)]
    # The bypass button shows its value 0 (processing) lit and 1 (bypassed)
    # dark: lit means the sound goes through the plug-in.
    if name == "bypass":
        frames.reverse()
    return stack(frames)


# ---------------------------------------------------------------------------
# Fader handles: 64 x 36, the index line lit in the side's colour.

FADER_W, FADER_H = 64, 36


def fader(lit):
    canvas = Canvas(FADER_W, FADER_H)
    body = rrect(5, 3, 59, 29, 5)
    canvas.glow(body, 2.2, rgb((0, 0, 0)), 0.85, dy=2.0)
    canvas.fill(rrect(4.4, 2.4, 59.6, 29.6, 5.6), rgb((6, 6, 6)))
    canvas.fill(body, vertical(3, rgb((84, 84, 87)), 29, rgb((38, 38, 40))))
    # The cap's two halves slope towards the index line.
    canvas.fill(rrect(7, 5, 57, 15, 3), vertical(5, rgb((70, 70, 73)), 15, rgb((44, 44, 46))))
    canvas.fill(rrect(7, 17, 57, 27, 3), vertical(17, rgb((40, 40, 42)), 27, rgb((58, 58, 61))))
    for y in (8.5, 11.5, 20.5, 23.5):
        canvas.fill(capsule((12, y), (52, y), 0.9), rgb((14, 14, 15), 0.8))
        canvas.fill(capsule((12, y + 1.0), (52, y + 1.0), 0.7), rgb(WHITE, 0.10))
    line = capsule((9, 16), (55, 16), 2.2)
    canvas.glow(line, 1.8, rgb(lit), 0.7)
    canvas.fill(line, rgb(lit))
    canvas.fill(capsule((12, 16), (52, 16), 0.8), rgb(mix(lit, WHITE, 0.5), 0.7))
    canvas.inner_shadow(body, 0.6, rgb((255, 255, 255)), 0.18, dy=-1.0)
    return canvas.image()


# ---------------------------------------------------------------------------
# The meter: 32 segments from the bottom, each 15 pixels (12 lit, 3 gap).

METER_W = 22
SEGMENT = 15
METER_H = SEGMENT * METER_SEGMENTS


def segment_box(i):
    bottom = METER_H - SEGMENT * i
    return 4.0, bottom - SEGMENT + 1.5, METER_W - 4.0, bottom - 1.5


def segment_colour(i):
    t = i / (METER_SEGMENTS - 1)
    if i >= METER_SEGMENTS - 5:
        return mix(AMBER_LIT, (0xFF, 0xC0, 0x50), (i - (METER_SEGMENTS - 5)) / 4.0)
    return mix((0x1F, 0x7A, 0xCC), (0x5C, 0xB4, 0xF0), t / 0.84)


def meter():
    canvas = Canvas(METER_W, METER_H)
    for i in range(METER_SEGMENTS):
        x0, y0, x1, y1 = segment_box(i)
        seg = rrect(x0, y0, x1, y1, 1.8)
        colour = segment_colour(i)
        canvas.glow(seg, 2.0, rgb(colour), 0.45)
        canvas.fill(seg, vertical(y0, rgb(mix(colour, WHITE, 0.3)), y1, rgb(colour)))
    return canvas.image()


# ---------------------------------------------------------------------------
# The name, charging up over 75 frames; and the glass of the logo area.

LOGO_W, LOGO_H = 292, 200
HIT_W, HIT_H = 258, 180
NAME = "Tarnwick"


# The logo well's colour: what the glows fade to. Every frame has the same
# alpha (only colours change with t), so the strip's alpha plane codes once.
WELL = (0x0B, 0x0D, 0x10)


def logo_frame(t):
    canvas = Canvas(LOGO_W, LOGO_H)
    cx, cy = LOGO_W / 2.0, 92.0
    canvas.text(NAME, 50, cx, cy, rgb(mix(WELL, AMBER_LIT, t)), opacity=0.9, tracking=2.5, blur_radius=6.0)
    canvas.text(NAME, 50, cx, cy, rgb(mix(WELL, mix(AMBER_LIT, WHITE, 0.4), t)), opacity=0.55, tracking=2.5,
                blur_radius=1.6)
    canvas.text(NAME, 50, cx, cy, rgb(mix((0x8E, 0x98, 0xA3), WHITE, t)), tracking=2.5)
    # The bar under the name lights from its middle outwards.
    half, reach = 18 + 96 * t, 114.0
    lit = mix(BLUE_LIT, AMBER_LIT, t)

    def bar_colour(brighten):
        def paint(X, Y):
            f = np.clip((half - np.abs(X - cx)) / 12.0 + 0.5, 0.0, 1.0)
            c = mix(lit, WHITE, brighten)
            return tuple((WELL[i] + (c[i] - WELL[i]) * f) / 255.0 for i in range(3)) + (1.0,)
        return paint
    bar = capsule((cx - reach, cy + 38), (cx + reach, cy + 38), 2.0)
    canvas.glow(bar, 3.0, bar_colour(0.0), 0.8)
    fade = horizontal_fade(cx - reach, cx + reach, (0, 0, 0, 1.0), 14)
    bright = bar_colour(0.25)
    canvas.fill(bar, lambda X, Y: bright(X, Y)[:3] + (fade(X, Y)[3],))
    return canvas.image()


def logo_animation():
    return stack([logo_frame(i / (LOGO_FRAMES - 1)) for i in range(LOGO_FRAMES)])


def glass(w, h, radius, curved):
    canvas = Canvas(w, h)
    pane = rrect(0.5, 0.5, w - 0.5, h - 0.5, radius)
    if curved:
        # A reflection bounded by a wide curve across the upper half.
        sheen = intersect(pane, circle(w * 0.5, -h * 1.55, h * 2.05))
    else:
        sheen = intersect(pane, convex([(0, 0), (w, 0), (w, h * 0.22), (0, h * 0.52)]))
    canvas.fill(sheen, vertical(0, rgb(WHITE, 0.13), h * 0.5, rgb(WHITE, 0.02)))
    canvas.inner_shadow(pane, 1.0, rgb(WHITE), 0.22, dy=-1.2)
    canvas.inner_shadow(pane, 3.0, rgb((0, 0, 0)), 0.5, dy=2.5)
    canvas.fill(subtract(pane, rrect(1.5, 1.5, w - 1.5, h - 1.5, radius - 1)), rgb(WHITE, 0.08))
    return canvas.image()


def hit_area():
    return Image.new("RGBA", (HIT_W, HIT_H), (0, 0, 0, 0))


# ---------------------------------------------------------------------------
# The background, 840 x 920. Positions are the description's.

FADERS = [(77, 260, AMBER_LIT), (681, 260, BLUE_LIT)]
FADER_TRAVEL = 560
METERS = [(154, 305), (759, 305)]
KNOB_PLACES = [("knobA", 355, 135), ("knobB", 372, 581), ("knobCbipolar", 391, 806), ("knobC", 270, 713),
               ("knobC", 513, 713)]
LOGO_AT = (274, 361)
PRESETS = (332, 24, 221, 39)


def recessed(canvas, shape, top, bottom, depth=1.0):
    canvas.fill(shape, vertical(shape[0][1], rgb(top), shape[0][3], rgb(bottom)))
    canvas.inner_shadow(shape, 4.0, rgb((0, 0, 0)), 0.85 * depth, dy=3.0)
    canvas.inner_shadow(shape, 0.8, rgb(WHITE), 0.05, dy=-1.0)


def raised(canvas, shape, top, bottom):
    canvas.glow(shape, 9.0, rgb((0, 0, 0)), 0.6, dy=5.0)
    canvas.fill(shape, vertical(shape[0][1], rgb(top), shape[0][3], rgb(bottom)))
    canvas.inner_shadow(shape, 0.8, rgb(WHITE), 0.09, dy=-1.2)
    canvas.inner_shadow(shape, 1.5, rgb((0, 0, 0)), 0.4, dy=1.5)


def knob_scale(canvas, cx, cy, r0, r1, count, width):
    sweep = 360.0 - 2 * BASE_ANGLE
    for i in range(count):
        angle = BASE_ANGLE + sweep * i / (count - 1)
        major = i in (0, count // 2, count - 1)
        dx, dy = direction(angle)
        outer = r1 + (1.5 if major else 0.0)
        tick = capsule((cx + dx * r0, cy + dy * r0), (cx + dx * outer, cy + dy * outer), width)
        canvas.fill(tick, rgb((0x6E, 0x70, 0x74) if major else (0x48, 0x4A, 0x4E)))


def background():
    canvas = Canvas(WIDTH, HEIGHT)
    everything = (0, 0, WIDTH, HEIGHT), lambda X, Y: np.full(X.shape, -1.0)
    canvas.fill(everything, vertical(0, rgb((0x1B, 0x1B, 0x1C)), HEIGHT, rgb((0x13, 0x13, 0x13))))
    canvas.fill(everything, radial(WIDTH / 2, 380, 420, 360, rgb(WHITE, 0.025)))

    # The header with the preset display and the groove between button groups.
    header = (0, 0, WIDTH, 84), lambda X, Y: Y - 84.0
    canvas.fill(header, vertical(0, rgb((0x22, 0x22, 0x23)), 84, rgb((0x1A, 0x1A, 0x1B))))
    canvas.fill(((0, 83, WIDTH, 85), lambda X, Y: np.abs(Y - 84.0) - 0.6), rgb((6, 6, 6)))
    accent = ((40, 84, 800, 87), lambda X, Y: np.abs(Y - 85.4) - 0.7)
    canvas.glow(accent, 2.5, horizontal_fade(40, 800, rgb(AMBER_LIT), 220), 0.6)
    canvas.fill(accent, horizontal_fade(40, 800, rgb(mix(AMBER, AMBER_LIT, 0.6)), 220))
    x, y, w, h = PRESETS
    display = rrect(x - 4, y - 4, x + w + 4, y + h + 4, 7)
    recessed(canvas, display, (0x0C, 0x0D, 0x0E), (0x10, 0x11, 0x12))
    for gx in (245.0, 611.5, 723.5):
        canvas.fill(capsule((gx, 24), (gx, 58), 1.0), rgb((0, 0, 0), 0.7))
        canvas.fill(capsule((gx + 1.0, 24), (gx + 1.0, 58), 0.8), rgb(WHITE, 0.06))

    # The central plate with the knobs and the name.
    plate = rrect(222, 102, 618, 898, 18)
    raised(canvas, plate, (0x24, 0x24, 0x25), (0x1B, 0x1B, 0x1C))
    for name, kx, ky in KNOB_PLACES:
        side, arc_r, arc_w, body_r, _, _ = KNOBS[BIPOLAR_KNOBS.get(name, name)]
        cx, cy = kx + side / 2.0, ky + side / 2.0
        canvas.fill(circle(cx, cy, side / 2.0 - 0.5), rgb((0, 0, 0), 0.18))
        canvas.inner_shadow(circle(cx, cy, side / 2.0 - 0.5), 2.5, rgb((0, 0, 0)), 0.45, dy=2.0)
        canvas.fill(ring(cx, cy, side / 2.0 - 0.5, 0.8), rgb(WHITE, 0.04))
        steps = 21 if side > 100 else (11 if side > 60 else 7)
        knob_scale(canvas, cx, cy, side / 2.0 + 3, side / 2.0 + 7.5, steps, 1.6 if side > 60 else 1.4)
    lx, ly = LOGO_AT
    well = rrect(lx - 2, ly - 2, lx + LOGO_W + 2, ly + LOGO_H + 2, 16)
    recessed(canvas, well, (0x0D, 0x10, 0x14), (0x08, 0x09, 0x0B), 1.0)
    canvas.fill(intersect(well, convex([(lx, ly), (lx + LOGO_W, ly), (lx + LOGO_W, ly + 44), (lx, ly + 104)])),
                vertical(ly, rgb(WHITE, 0.05), ly + 100, rgb(WHITE, 0.0)))

    # Left and right: the faders' tracks and the meters' unlit segments.
    for (fx, fy, lit), (mx, my) in zip(FADERS, METERS):
        x0, x1 = min(fx, mx) - 13, max(fx + FADER_W, mx + METER_W) + 13
        well = rrect(x0, fy - 14, x1, fy + FADER_TRAVEL + 14, 14)
        recessed(canvas, well, (0x12, 0x12, 0x13), (0x15, 0x15, 0x16), 0.9)
        cx = fx + FADER_W / 2.0
        top, bottom = fy + FADER_H / 2.0, fy + FADER_TRAVEL - FADER_H / 2.0
        for i in range(11):
            ty = bottom - (bottom - top) * i / 10
            major = i in (0, 5, 10)
            reach = 24 if major else 20
            colour = rgb((0x62, 0x64, 0x68) if major else (0x40, 0x42, 0x46))
            canvas.fill(capsule((cx - reach, ty), (cx - 12, ty), 1.3), colour)
            canvas.fill(capsule((cx + 12, ty), (cx + reach, ty), 1.3), colour)
        slot = rrect(cx - 3.5, top - 10, cx + 3.5, bottom + 10, 3.5)
        canvas.fill(slot, rgb((4, 4, 4)))
        canvas.inner_shadow(slot, 1.5, rgb((0, 0, 0)), 0.9, dy=1.5)
        canvas.fill(subtract(rrect(cx - 3.5, top - 10, cx + 3.5, bottom + 10.8, 3.5), slot), rgb(WHITE, 0.08))
        canvas.fill(capsule((cx, top - 6), (cx, bottom + 6), 1.0), rgb(lit, 0.18))
        seat = rrect(mx + 1, my - 3, mx + METER_W - 1, my + METER_H + 3, 4)
        canvas.fill(seat, rgb((5, 5, 6)))
        for i in range(METER_SEGMENTS):
            sx0, sy0, sx1, sy1 = segment_box(i)
            seg = rrect(mx + sx0, my + sy0, mx + sx1, my + sy1, 1.8)
            canvas.fill(seg, vertical(my + sy0, rgb((0x23, 0x27, 0x2C)), my + sy1, rgb((0x19, 0x1C, 0x20))))

    # A soft darkening towards the edges.
    canvas.fill(everything, lambda X, Y: (0.0, 0.0, 0.0, 0.22 * np.clip(
        ((X - WIDTH / 2) / (WIDTH * 0.62)) ** 2 + ((Y - HEIGHT / 2) / (HEIGHT * 0.62)) ** 2 - 0.35, 0, 1)))
    return canvas.image().convert("RGB").convert("RGBA")


# ---------------------------------------------------------------------------

# Registration order of the images; every name is a file <name>.png.
NAMES = ["a", "b", "bypass", "copy", "faderL", "faderR", "glassLOGO", "glasslogoSKLO", "glasslogoSKLOTHROUGH",
         "knobA", "knobB", "knobC", "knobCbipolar", "logoANIM", "meter", "plugin", "presetnext", "presetprev", "redo", "undo"]


def all_images():
    images = {}
    for name in ("a", "b", "bypass", "copy", "presetnext", "presetprev", "redo", "undo"):
        images[name] = button(name)
    images["faderL"] = fader(FADERS[0][2])
    images["faderR"] = fader(FADERS[1][2])
    images["glassLOGO"] = glass(LOGO_W, LOGO_H, 16, False)
    images["glasslogoSKLO"] = glass(HIT_W, HIT_H, 14, True)
    images["glasslogoSKLOTHROUGH"] = hit_area()
    for name in KNOBS:
        images[name] = knob_strip(name)
    # Tone runs from -100 to +100 %: its arc grows from the top centre.
    for name, shape in BIPOLAR_KNOBS.items():
        images[name] = knob_strip(shape, origin=0.5)
    images["logoANIM"] = logo_animation()
    images["meter"] = meter()
    images["plugin"] = background()
    assert sorted(images) == sorted(NAMES)
    return images


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def preview(images):
    """The editor at rest, at the description's scale: every control's image
    (a middle frame of the strips) over the background."""
    sheet = images["plugin"].copy()

    def frame(name, count, index):
        strip = images[name]
        h = strip.size[1] // count
        return strip.crop((0, index * h, strip.size[0], index * h + h))
    for name, x, y in KNOB_PLACES:
        sheet.alpha_composite(frame(name, KNOB_FRAMES, 38), (x, y))
    sheet.alpha_composite(frame("a", 2, 1), (63, 19))
    for name, x in (("b", 113), ("copy", 167), ("presetprev", 280), ("presetnext", 561), ("undo", 619),
                    ("redo", 672), ("bypass", 732)):
        sheet.alpha_composite(frame(name, 2, 0), (x, 19))
    sheet.alpha_composite(images["faderL"], (77, 260 + 200))
    sheet.alpha_composite(images["faderR"], (681, 260 + 300))
    lit = images["meter"].crop((0, METER_H - 20 * SEGMENT, METER_W, METER_H))
    sheet.alpha_composite(lit, (154, 305 + METER_H - 20 * SEGMENT))
    sheet.alpha_composite(lit.crop((0, 3 * SEGMENT, METER_W, 20 * SEGMENT)), (759, 305 + METER_H - 17 * SEGMENT))
    sheet.alpha_composite(frame("logoANIM", LOGO_FRAMES, 50), LOGO_AT)
    return sheet


def main():
    images = all_images()
    status = write_or_check_files(OUT, {name + ".png": png_bytes(images[name]) for name in NAMES}, sys.argv)
    if "--preview" in sys.argv[1:]:
        preview(images).save(sys.argv[sys.argv.index("--preview") + 1])
    return status


if __name__ == "__main__":
    sys.exit(main())
