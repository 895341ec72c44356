// Frames and gradients of YDrawer: styled frames of eleven types, the fills of
// the eight gradient types, and the line-by-line gradient that drawers use for
// FillRectangleGradient.

#include <algorithm>
#include <initializer_list>

#include "graphics/YClipGuard.h"
#include "graphics/YDrawer.h"
#include "graphics/YFrameStyle.h"

namespace {

// Splits rect at its middle row (across = false) or column into two halves.
void SplitHalves(const YRect& rect, bool across, YRect& first, YRect& second) {
  first = rect;
  second = rect;
  if (across) {
    const int32_t m = int32_t((int64_t(rect.Left) + rect.Right) / 2);
    first.Right = m;
    second.Left = AddCoordinate(m, 1);
  } else {
    const int32_t m = int32_t((int64_t(rect.Top) + rect.Bottom) / 2);
    first.Bottom = m;
    second.Top = AddCoordinate(m, 1);
  }
}

// The colour at f (0 to 255) between first and second.
YColor MixGradient(YColor first, YColor second, int32_t f) {
  if (f == 0) return first;
  if (f == 255) return second;
  auto mix = [f](uint8_t a, uint8_t b) { return uint8_t((b * f + a * (255 - f)) >> 8); };
  return YColor{mix(first.Blue, second.Blue), mix(first.Green, second.Green), mix(first.Red, second.Red),
                mix(first.Alpha, second.Alpha)};
}

}  // namespace

void YDrawer::FillGradientLines(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend) {
  if (rect.IsEmpty()) return;
  const YRect clip = GetClipRect();
  const bool across = direction == GradientAcross;
  const int64_t start = across ? rect.Left : rect.Top;
  const int64_t end = across ? rect.Right : rect.Bottom;
  const int64_t from = std::max<int64_t>(start, across ? clip.Left : clip.Top);
  const int64_t to = std::min<int64_t>(end, across ? clip.Right : clip.Bottom);
  const int64_t span = std::max<int64_t>(1, end - start);
  for (int64_t p = from; p <= to; ++p) {
    const int32_t f = int32_t(((p - start) * 255 / span) & 0xFF);
    const YColor color = MixGradient(first, second, f);
    const int32_t at = int32_t(p);
    FillRectangle(across ? YRect{at, rect.Top, at, rect.Bottom} : YRect{rect.Left, at, rect.Right, at}, color, blend);
  }
}

void YDrawer::FillGradient(YRect rect, YColor first, YColor second, int32_t gradientType, int32_t blend) {
  if (rect.IsEmpty()) return;
  switch (gradientType) {
    case GradientVertical:
      FillRectangleGradient(rect, first, second, GradientDown, blend);
      return;
    case GradientVerticalInverted:
      FillRectangleGradient(rect, second, first, GradientDown, blend);
      return;
    case GradientHorizontal:
      FillRectangleGradient(rect, first, second, GradientAcross, blend);
      return;
    case GradientHorizontalInverted:
      FillRectangleGradient(rect, second, first, GradientAcross, blend);
      return;
    case GradientVerticalDouble:
    case GradientVerticalDoubleInverted:
    case GradientHorizontalDouble:
    case GradientHorizontalDoubleInverted: {
      const bool across = gradientType >= GradientHorizontalDouble;
      const bool inverted = gradientType == GradientVerticalDoubleInverted ||
                            gradientType == GradientHorizontalDoubleInverted;
      const YColor p = inverted ? second : first;
      const YColor q = inverted ? first : second;
      YRect a, b;
      SplitHalves(rect, across, a, b);
      const int32_t direction = across ? GradientAcross : GradientDown;
      FillRectangleGradient(a, p, q, direction, blend);
      FillRectangleGradient(b, q, p, direction, blend);
      return;
    }
    default:
      return;
  }
}

void YDrawer::FillMirroredGradient(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend) {
  YRect a, b;
  SplitHalves(rect, direction != GradientDown, a, b);
  FillRectangleGradient(a, first, second, direction, blend);
  FillRectangleGradient(b, second, first, direction, blend);
}

void YDrawer::PaintFrameVerticalBands(const YFrameStyle& frame, int32_t inset, bool left, bool right) {
  const YRect& R = frame.Rect;
  const int64_t w = frame.LineWidth;
  if (left) {
    FillRectangle(LimitRect(R.Left, int64_t(R.Top) + inset, R.Left + w - 1, int64_t(R.Bottom) - inset),
                  frame.LineColor, frame.LineBlend);
  }
  if (right) {
    FillRectangle(LimitRect(R.Right - w + 1, int64_t(R.Top) + inset, R.Right, int64_t(R.Bottom) - inset),
                  frame.LineColor, frame.LineBlend);
  }
}

void YDrawer::PaintFrameHorizontalBands(const YFrameStyle& frame, int32_t inset, bool top, bool bottom) {
  const YRect& R = frame.Rect;
  const int64_t w = frame.LineWidth;
  if (top) {
    FillRectangle(LimitRect(int64_t(R.Left) + inset, R.Top, int64_t(R.Right) - inset, R.Top + w - 1), frame.LineColor,
                  frame.LineBlend);
  }
  if (bottom) {
    FillRectangle(LimitRect(int64_t(R.Left) + inset, R.Bottom - w + 1, int64_t(R.Right) - inset, R.Bottom),
                  frame.LineColor, frame.LineBlend);
  }
}

namespace {

// The fill of a frame: its rectangle, inset by the line width under a visible
// line, plain or with the frame's gradient.
void PaintFrameFill(YDrawer& drawer, const YFrameStyle& frame) {
  if (frame.FillColor.Alpha == 0) return;
  const int64_t w = frame.LineColor.Alpha != 0 ? frame.LineWidth : 0;
  const YRect& R = frame.Rect;
  const YRect rect = LimitRect(R.Left + w, R.Top + w, R.Right - w, R.Bottom - w);
  if (frame.FillColor == frame.SecondFillColor) {
    drawer.FillRectangle(rect, frame.FillColor, frame.FillBlend);
  } else {
    drawer.FillGradient(rect, frame.FillColor, frame.SecondFillColor, frame.GradientType, frame.FillBlend);
  }
}

// The bands of the line-only frame types 3 to 8; false for other types.
bool PaintLineBands(YDrawer& drawer, const YFrameStyle& frame) {
  const int32_t w = frame.LineWidth;
  switch (frame.FrameType) {
    case FrameRoundLeftLine:
      drawer.PaintFrameVerticalBands(frame, w, true, false);
      return true;
    case FrameRoundRightLine:
      drawer.PaintFrameVerticalBands(frame, w, false, true);
      return true;
    case FrameRoundLeftRightLine:
      drawer.PaintFrameVerticalBands(frame, w, true, true);
      return true;
    case FrameRoundTopLine:
      drawer.PaintFrameHorizontalBands(frame, w, true, false);
      return true;
    case FrameRoundBottomLine:
      drawer.PaintFrameHorizontalBands(frame, w, false, true);
      return true;
    case FrameRoundTopBottomLine:
      drawer.PaintFrameHorizontalBands(frame, w, true, true);
      return true;
    default:
      return false;
  }
}

YPointArray MakePoints(std::initializer_list<YPoint> points) {
  YPointArray array;
  for (const YPoint& p : points) array.Add(p);
  return array;
}

YPoint P(int64_t x, int64_t y) { return YPoint{LimitToInt32(x), LimitToInt32(y)}; }

// Frame type 9 with a line narrower than the corner: an octagon.
void PaintOctagon(YDrawer& drawer, const YFrameStyle& frame) {
  const int64_t l = frame.Rect.Left, t = frame.Rect.Top, r = frame.Rect.Right, b = frame.Rect.Bottom;
  const int64_t c = frame.CornerSize;
  const int64_t w = frame.LineWidth;
  const bool fill = frame.FillColor.Alpha != 0;
  const bool line = frame.LineColor.Alpha != 0;
  if (w <= 1) {
    YPointArray points = MakePoints(
        {P(l, t + c), P(l, b - c), P(l + c, b), P(r - c, b), P(r, b - c), P(r, t + c), P(r - c, t), P(l + c, t)});
    if (fill) drawer.FillPolygon(points, frame.FillColor, frame.FillBlend, YPoint{});
    if (line) {
      points.Add(points[0]);
      drawer.PolyLine(points, YLineStyle{frame.LineColor, 1, frame.LineBlend}, YPoint{});
    }
    return;
  }
  if (fill) {
    drawer.FillPolygon(MakePoints({P(l + w, t + c), P(l + w, b - c), P(l + c, b - w), P(r - c, b - w),
                                   P(r - w + 1, b - c), P(r - w + 1, t + c), P(r - c, t + w - 1),
                                   P(l + c, t + w - 1)}),
                       frame.FillColor, frame.FillBlend, YPoint{});
  }
  if (!line) return;
  const YPointArray corners[4] = {
      MakePoints({P(l, t + c), P(l + w, t + c), P(l + c + 1, t + w), P(l + c + 1, t)}),
      MakePoints({P(l, b - c - 1), P(l + w, b - c - 1), P(l + c + 1, b - w), P(l + c + 1, b)}),
      MakePoints({P(r, b - c - 1), P(r - w, b - c - 1), P(r - c, b - w), P(r - c, b)}),
      MakePoints({P(r, t + c), P(r - w, t + c), P(r - c, t + w), P(r - c, t)}),
  };
  for (const YPointArray& corner : corners) drawer.FillPolygon(corner, frame.LineColor, frame.LineBlend, YPoint{});
  const int32_t inset = LimitToInt32(c + 1);
  drawer.PaintFrameVerticalBands(frame, inset, true, true);
  drawer.PaintFrameHorizontalBands(frame, inset, true, true);
}

// Frame type 2: quarter discs of radius w in the corners, then the bands.
void PaintRoundExterior(YDrawer& drawer, const YFrameStyle& frame) {
  const int64_t l = frame.Rect.Left, t = frame.Rect.Top, r = frame.Rect.Right, b = frame.Rect.Bottom;
  const int64_t w = frame.LineWidth;
  const struct {
    YRect Square;
    YPoint Centre;
  } corners[4] = {
      {LimitRect(l, t, l + w - 1, t + w - 1), P(l + w, t + w)},
      {LimitRect(l, b - w + 1, l + w - 1, b), P(l + w, b - w)},
      {LimitRect(r - w + 1, b - w + 1, r, b), P(r - w, b - w)},
      {LimitRect(r - w + 1, t, r, t + w - 1), P(r - w, t + w)},
  };
  {
    YClipGuard guard(drawer, corners[0].Square, true);
    for (int i = 0; i < 4; ++i) {
      if (i > 0) guard.Set(corners[i].Square, true);
      if (guard.IsEmpty()) continue;
      drawer.FillCircle(corners[i].Centre, frame.LineWidth, frame.LineColor, frame.LineBlend);
    }
  }
  drawer.PaintFrameVerticalBands(frame, frame.LineWidth, true, true);
  drawer.PaintFrameHorizontalBands(frame, frame.LineWidth, true, true);
}

// Frame type 10: rows widening towards the outer edge, then the side bands.
void PaintTriangleExterior(YDrawer& drawer, const YFrameStyle& frame) {
  const int64_t l = frame.Rect.Left, t = frame.Rect.Top, r = frame.Rect.Right, b = frame.Rect.Bottom;
  const int64_t w = frame.LineWidth;
  for (int64_t i = 0; i < w; ++i) {
    const int64_t x0 = l + w - 1 - i;
    const int64_t x1 = r - w + 1 + i;
    const int64_t from = std::min(x0, x1);
    const int64_t to = std::max(x0, x1);
    drawer.FillRectangle(LimitRect(from, t + i, to, t + i), frame.LineColor, frame.LineBlend);
    drawer.FillRectangle(LimitRect(from, b - i, to, b - i), frame.LineColor, frame.LineBlend);
  }
  drawer.PaintFrameVerticalBands(frame, frame.LineWidth, true, true);
}

}  // namespace

void YDrawer::PaintFrame(const YFrameStyle& frame) {
  const bool line = frame.LineColor.Alpha != 0;
  const bool fill = frame.FillColor.Alpha != 0;
  if (!line && !fill) return;
  const int32_t type = frame.FrameType;
  const int32_t w = frame.LineWidth;
  const bool cornered = type == FrameRound || type == FrameTriangle;
  const bool shaped = type != FrameNormal && (cornered ? frame.CornerSize > 0 : w > 1);
  if (!shaped) {
    PaintFrameFill(*this, frame);
    if (!line || PaintLineBands(*this, frame)) return;
    if (w > 1) {
      PaintFrameVerticalBands(frame, 0, true, true);
      PaintFrameHorizontalBands(frame, w, true, true);
    } else {
      Rectangle(frame.Rect, frame.LineColor, frame.LineBlend);
    }
    return;
  }
  if (type == FrameRound) {
    if (fill) FillRoundRectangle(frame.Rect, frame.CornerSize, frame.FillColor, frame.FillBlend);
    if (line) RoundRectangle(frame.Rect, frame.CornerSize, frame.LineColor, frame.LineBlend);
    return;
  }
  if (type == FrameTriangle && w < frame.CornerSize) {
    PaintOctagon(*this, frame);
    return;
  }
  PaintFrameFill(*this, frame);
  if (!line) return;
  if (type == FrameRoundExterior) {
    PaintRoundExterior(*this, frame);
  } else if (type == FrameTriangleExterior) {
    PaintTriangleExterior(*this, frame);
  } else {
    PaintLineBands(*this, frame);
  }
}
