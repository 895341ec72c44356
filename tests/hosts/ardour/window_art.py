# The plug-in's picture in a host's window against its golden: the art is the
# golden scaled by the smaller of the two ratios to the window, centred, with
# dark margins around it. A cut art (scaled to the width of a wider window)
# misses its last rows and fails.
#   problem = art_problem(picture, golden, label)  -> None or a text
# LoadScaledDeadline: a wait's bound that lengthens with the machine's load,
# as tools/load-deadline.py counts it.
import importlib.machinery
import os
import time
import types

from PIL import Image, ImageChops, ImageStat

# The mean channel difference the resampling may leave (the golden is drawn
# at 100 %; the editor draws its art anew at each size: 1.8 seen at 148 %,
# where the art scaled to the width of Ardour's 438 x 460 differs by 6.5),
# and the brightest channel a margin pixel may have.
MEAN_BOUND = 4.0
MARGIN_BOUND = 16


def _load_deadline():
    path = os.path.join(os.environ["ARDOUR_CHECK_TOOLS"], "load-deadline.py")
    loader = importlib.machinery.SourceFileLoader("load_deadline", path)
    module = types.ModuleType(loader.name)
    loader.exec_module(module)
    return module


class LoadScaledDeadline:
    """Passed once `seconds` have gone by as an idle machine counts them:
    each second at a load above one job a processor counts for less."""

    def __init__(self, seconds):
        self.tool = _load_deadline()
        self.seconds = seconds
        self.cpus = self.tool.processors()
        self.used = 0.0
        self.last = time.monotonic()

    def passed(self):
        now = time.monotonic()
        self.used += self.tool.counted(now - self.last, os.getloadavg()[0], self.cpus)
        self.last = now
        return self.used >= self.seconds


def art_rect(width, height, golden_size):
    gw, gh = golden_size
    scale = min(width / gw, height / gh)
    w = min(width, round(gw * scale))
    h = min(height, round(gh * scale))
    left, top = (width - w) // 2, (height - h) // 2
    return left, top, left + w, top + h


def mean_difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def art_problem(picture, golden_path, label):
    picture = picture.convert("RGB")
    golden = Image.open(golden_path).convert("RGB")
    width, height = picture.size
    left, top, right, bottom = art_rect(width, height, golden.size)
    art = picture.crop((left, top, right, bottom))
    expected = golden.resize(art.size, Image.BILINEAR)
    whole = mean_difference(art, expected)
    rows = max(1, art.size[1] // 20)
    last = mean_difference(art.crop((0, art.size[1] - rows, art.size[0], art.size[1])),
                           expected.crop((0, art.size[1] - rows, art.size[0], art.size[1])))
    margins = [(0, 0, width, top), (0, bottom, width, height), (0, top, left, bottom), (right, top, width, bottom)]
    brightest = 0
    for box in margins:
        if box[2] > box[0] and box[3] > box[1]:
            brightest = max(brightest, max(e[1] for e in picture.crop(box).getextrema()))
    print("%s: %dx%d, art %dx%d at %d,%d, mean difference %.1f (last rows %.1f), margins up to %d"
          % (label, width, height, right - left, bottom - top, left, top, whole, last, brightest))
    if whole > MEAN_BOUND or last > MEAN_BOUND:
        return "%s: the picture is not the whole art scaled to %dx%d (mean %.1f, last rows %.1f)" % (
            label, right - left, bottom - top, whole, last)
    if brightest > MARGIN_BOUND:
        return "%s: the margins around the art are not dark (a channel of %d)" % (label, brightest)
    return None
