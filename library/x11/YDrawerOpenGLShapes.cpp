// Lines, shapes and graphs of the OpenGL drawer. Thin lines are GL's own
// smoothed lines; wide lines and large discs get a one-pixel alpha ramp of
// coloured triangle strips; small rounded corners and discs come from cached
// coverage masks drawn as textured quads. Vertex data goes to GL from the
// drawer's scratch arrays (client-side arrays, GL_VERTEX_ARRAY on for the
// whole frame, GL_COLOR_ARRAY only around the draws that need it).

#include <algorithm>
#include <cmath>

#include "core/YGuard.h"
#include "graphics/YGraphColorSource.h"
#include "graphics/raster/YRoundShapes.h"
#include "kernels/KernelTable.h"
#include "x11/YDrawerOpenGL.h"

namespace {

constexpr double HalfPi = 1.5707963267948966;

void SetColor(YColor color) { GL().Color4ub(color.Red, color.Green, color.Blue, color.Alpha); }

void Normalize(YRect& rect) {
  if (rect.Right < rect.Left) std::swap(rect.Left, rect.Right);
  if (rect.Bottom < rect.Top) std::swap(rect.Top, rect.Bottom);
}

// A colour as the bytes R, G, B, A of the colour array.
void PutColor(uint8_t* at, YColor color, uint8_t alpha) {
  at[0] = color.Red;
  at[1] = color.Green;
  at[2] = color.Blue;
  at[3] = alpha;
}

// The four corners of an axis-aligned box, clockwise from the top left, as
// one primitive.
void Corners(GLenum mode, double left, double top, double right, double bottom) {
  GL().Begin(mode);
  GL().Vertex2f(float(left), float(top));
  GL().Vertex2f(float(right), float(top));
  GL().Vertex2f(float(right), float(bottom));
  GL().Vertex2f(float(left), float(bottom));
  GL().End();
}

void Put(float* at, double x, double y) {
  at[0] = float(x);
  at[1] = float(y);
}

// A strip of count vertices whose colours alternate between first and
// second (the colour array on around it).
void ColoredStrip(const float* vertices, uint8_t* colors, int32_t count, YColor color, uint8_t first, uint8_t second) {
  for (int32_t i = 0; i < count; ++i) PutColor(colors + 4 * i, color, i % 2 == 0 ? first : second);
  GL().EnableClientState(GL_COLOR_ARRAY);
  GL().VertexPointer(2, GL_FLOAT, 0, vertices);
  GL().ColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
  GL().DrawArrays(GL_TRIANGLE_STRIP, 0, count);
  GL().DisableClientState(GL_COLOR_ARRAY);
}

// Lines without GL's smoothing for their lifetime, in a mode whose factors
// ignore the source's alpha: the smoothed edge's partial coverage would be
// painted in full and the line drawn twice as thick.
class SharpLines {
 public:
  explicit SharpLines(int32_t blend) : On(!YDrawerOpenGL::UsesSourceAlpha(blend)) {
    if (On) GL().Disable(GL_LINE_SMOOTH);
  }
  ~SharpLines() {
    if (On) GL().Enable(GL_LINE_SMOOTH);
  }
  SharpLines(const SharpLines&) = delete;
  SharpLines& operator=(const SharpLines&) = delete;

 private:
  bool On;
};

// Mask texels without coverage left out for its lifetime, in such a mode:
// they would paint the mask's whole square.
class CoveredTexels {
 public:
  explicit CoveredTexels(int32_t blend) : On(!YDrawerOpenGL::UsesSourceAlpha(blend)) {
    if (!On) return;
    GL().Enable(GL_ALPHA_TEST);
    GL().AlphaFunc(GL_GREATER, 0.0f);
  }
  ~CoveredTexels() {
    if (On) GL().Disable(GL_ALPHA_TEST);
  }
  CoveredTexels(const CoveredTexels&) = delete;
  CoveredTexels& operator=(const CoveredTexels&) = delete;

 private:
  bool On;
};

}  // namespace

void YDrawerOpenGL::Prepare(YColor color, int32_t blend) {
  ApplyClip();
  SetColor(color);
  SetGLBlendMode(blend);
}

size_t YDrawerOpenGL::GetScratchCapacity() const {
  return quarterA.GetCapacity() + quarterB.GetCapacity() + vertices.GetCapacity() + secondVertices.GetCapacity() +
         colors.GetCapacity() + offsets.GetCapacity();
}

// ---- lines ----

void YDrawerOpenGL::LineTo(YPoint point, const YLineStyle& style) {
  LineToF(YPointF{double(point.X), double(point.Y)}, style);
}

void YDrawerOpenGL::LineToF(YPointF point, const YLineStyle& style) {
  YGuard("YDrawerOpenGL::LineTo", [&] {
    if (lineChain == 0) {
      // The first call's mode decides for the whole chain.
      lineChainOpen = IsDrawingBlendMode(style.BlendMode);
      lineChainSharp = lineChainOpen && !UsesSourceAlpha(style.BlendMode);
      if (lineChainOpen) {
        Prepare(style.Color, style.BlendMode);
        if (lineChainSharp) GL().Disable(GL_LINE_SMOOTH);
        GL().LineWidth(float(style.Width));
        GL().Begin(GL_LINE_STRIP);
      }
    }
    ++lineChain;
    if (!lineChainOpen) return;
    SetColor(style.Color);
    GL().Vertex2f(float(point.X), float(point.Y));
  });
}

void YDrawerOpenGL::EndLineTo() {
  YGuard("YDrawerOpenGL::EndLineTo", [&] {
    // A glEnd without its glBegin would leave GL_INVALID_OPERATION for the
    // next texture upload to find.
    if (lineChainOpen) GL().End();
    if (lineChainSharp) GL().Enable(GL_LINE_SMOOTH);
    lineChain = 0;
    lineChainOpen = false;
    lineChainSharp = false;
  });
}

void YDrawerOpenGL::Line(YPoint a, YPoint b, const YLineStyle& style) {
  LineF(YPointF{double(a.X), double(a.Y)}, YPointF{double(b.X), double(b.Y)}, style);
}

void YDrawerOpenGL::LineF(YPointF a, YPointF b, const YLineStyle& style) {
  YGuard("YDrawerOpenGL::Line", [&] {
    if (!IsDrawingBlendMode(style.BlendMode)) return;
    Prepare(style.Color, style.BlendMode);
    const SharpLines sharp(style.BlendMode);
    GL().LineWidth(float(style.Width));
    GL().Begin(GL_LINES);
    GL().Vertex2f(float(a.X), float(a.Y));
    GL().Vertex2f(float(b.X), float(b.Y));
    GL().End();
  });
}

// ---- rectangles ----

void YDrawerOpenGL::Rectangle(YRect rect, YColor color, int32_t blend) {
  YGuard("YDrawerOpenGL::Rectangle", [&] {
    if (!IsDrawingBlendMode(blend)) return;
    Normalize(rect);
    Prepare(color, blend);
    const SharpLines sharp(blend);
    GL().LineWidth(1.0f);
    Corners(GL_LINE_LOOP, rect.Left, rect.Top, rect.Right, rect.Bottom);
  });
}

void YDrawerOpenGL::FillRectangle(YRect rect, YColor color, int32_t blend) {
  YGuard("YDrawerOpenGL::FillRectangle", [&] {
    if (!IsDrawingBlendMode(blend)) return;
    Normalize(rect);
    Prepare(color, blend);
    Corners(GL_QUADS, rect.Left - 0.5, rect.Top - 0.5, rect.Right + 0.5, rect.Bottom + 0.5);
  });
}

void YDrawerOpenGL::FillRectangleGradient(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend) {
  YGuard("YDrawerOpenGL::FillRectangleGradient", [&] {
    if (!IsDrawingBlendMode(blend)) return;
    Normalize(rect);
    ApplyClip();
    SetGLBlendMode(blend);
    const float l = float(rect.Left - 0.5), r = float(rect.Right + 0.5);
    const float t = float(rect.Top - 0.5), b = float(rect.Bottom + 0.5);
    // Clockwise from the top left; direction 1 runs left to right.
    const bool across = direction == 1;
    const float x[4] = {l, r, r, l}, y[4] = {t, t, b, b};
    const YColor color[4] = {first, across ? second : first, second, across ? first : second};
    GL().Begin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
      SetColor(color[i]);
      GL().Vertex2f(x[i], y[i]);
    }
    GL().End();
  });
}

// ---- rounded rectangles and circles ----

void YDrawerOpenGL::ComputeQuarterCircle(double radius, int32_t count, bool fromCorner) {
  double* a = quarterA.Get(size_t(count));
  double* b = quarterB.Get(size_t(count));
  const double step = HalfPi / (count + 1);
  for (int32_t i = 0; i < count; ++i) {
    const double angle = (i + 1) * step;
    const double s = radius * std::sin(angle), c = radius * std::cos(angle);
    a[i] = fromCorner ? radius - c : s;
    b[i] = fromCorner ? radius - s : c;
  }
}

void YDrawerOpenGL::FillRoundRectMask(YAlphaMask& mask, YRect rect, int32_t radius, uint8_t value) {
  const YRect& clip = mask.GetClipRect();
  const auto put = [&](int32_t x, int32_t y, uint8_t coverage) {
    if (clip.Contains(x, y)) mask.GetRow(y)[x] = coverage;
  };
  const auto run = [&](int32_t y, int32_t first, int32_t last, uint8_t coverage) {
    for (int32_t x = first; x <= last; ++x) put(x, y, coverage);
  };
  const int32_t l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  const int32_t rho = std::min({radius, (r - l) / 2, (b - t) / 2});
  const uint8_t full = uint8_t((uint32_t(value) * 255 + 255) >> 8);
  if (rho <= 0) {
    for (int32_t y = t; y <= b; ++y) run(y, l, r, full);
    return;
  }
  const int32_t cl = l + rho, cr = r - rho, ct = t + rho, cb = b - rho;
  for (int32_t y = t; y <= b; ++y) {
    if (y < ct || y >= cb)
      run(y, cl, cr - 1, full);
    else
      run(y, l, r, full);
  }
  const auto coverage = [&](int32_t dx, int32_t dy) {
    const double distance = std::sqrt(double(dx) * dx + double(dy) * dy);
    const double share = std::clamp(rho + 1 - distance, 0.0, 1.0);
    return uint8_t(((uint32_t(value) + 1) * uint32_t(std::lround(255 * share))) >> 8);
  };
  const auto cornerRow = [&](int32_t y, int32_t dy) {
    const double edge = std::abs(dy) - 0.5;
    const int32_t n = int32_t(std::floor(std::sqrt(double(rho) * rho - edge * edge) + 0.99));
    if (std::abs(dy) == rho) {
      for (int32_t dx = -n; dx <= -1; ++dx) put(cl + dx, y, coverage(dx, dy));
      for (int32_t dx = 0; dx <= n; ++dx) put(cr + dx, y, coverage(dx, dy));
      return;
    }
    put(cl - n, y, coverage(n, dy));
    run(y, cl - n + 1, cl - 1, full);
    run(y, cr, cr + n - 1, full);
    put(cr + n, y, coverage(n, dy));
  };
  for (int32_t y = t; y < ct; ++y) cornerRow(y, y - ct);
  for (int32_t y = cb; y <= b; ++y) cornerRow(y, y - cb);
}

YAlphaMask* YDrawerOpenGL::GetCornerMask(int32_t radius) {
  if (radius < 1 || radius > MaxMaskRadius) return nullptr;
  YAlphaMask& mask = cornerMasks[radius - 1];
  if (mask.GetWidth() == 0 || mask.GetHeight() == 0) {
    mask.Create(2 * radius, 2 * radius);
    mask.Fill(0);
    FillRoundRectMask(mask, YRect{0, 0, 2 * radius - 1, 2 * radius - 1}, radius, 255);
    mask.SetChanged();
  }
  return &mask;
}

YAlphaMask* YDrawerOpenGL::GetDiscMask(int32_t radius) {
  if (radius < 1 || radius > MaxMaskRadius) return nullptr;
  YAlphaMask& mask = discMasks[radius - 1];
  if (mask.GetWidth() == 0 || mask.GetHeight() == 0) {
    mask.Create(2 * radius + 1, 2 * radius + 1);
    mask.Fill(0);
    mask.FillCircle(YPoint{radius, radius}, radius, 255);
  }
  return &mask;
}

void YDrawerOpenGL::RoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) {
  YGuard("YDrawerOpenGL::RoundRectangle", [&] {
    if (!IsDrawingBlendMode(blend)) return;
    Normalize(rect);
    const int64_t shorter = std::min(rect.GetWidth(), rect.GetHeight());
    const int32_t r = int32_t(std::min<int64_t>(radius, (shorter - 1) / 2));
    if (r < 1) {
      Rectangle(rect, color, blend);
      return;
    }
    if (r > YRoundShapes::MaxCornerRadius) return;  // as the software drawer
    Prepare(color, blend);
    const SharpLines sharp(blend);
    GL().LineWidth(1.0f);
    ComputeQuarterCircle(r, r, true);
    const double* a = quarterA.Get(0);
    const double* b = quarterB.Get(0);
    const int32_t count = 4 * r + 8;
    float* v = vertices.Get(2 * size_t(count));
    const double l = rect.Left, t = rect.Top, rr = rect.Right, bb = rect.Bottom;
    int32_t k = 0;
    const auto add = [&](double x, double y) { Put(v + 2 * k++, x, y); };
    add(l + r, t);
    add(rr - r, t);
    for (int32_t i = 0; i < r; ++i) add(rr - b[i], t + a[i]);
    add(rr, t + r);
    add(rr, bb - r);
    for (int32_t i = 0; i < r; ++i) add(rr - a[i], bb - b[i]);
    add(rr - r, bb);
    add(l + r, bb);
    for (int32_t i = 0; i < r; ++i) add(l + b[i], bb - a[i]);
    add(l, bb - r);
    add(l, t + r);
    for (int32_t i = 0; i < r; ++i) add(l + a[i], t + b[i]);
    GL().VertexPointer(2, GL_FLOAT, 0, v);
    GL().DrawArrays(GL_LINE_LOOP, 0, count);
  });
}

void YDrawerOpenGL::FillRoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) {
  YGuard("YDrawerOpenGL::FillRoundRectangle", [&] {
    if (!IsDrawingBlendMode(blend)) return;
    Normalize(rect);
    const int64_t shorter = std::min(rect.GetWidth(), rect.GetHeight());
    const int32_t r = int32_t(std::min<int64_t>(radius, (shorter - 1) / 2));
    if (r < 1) {
      FillRectangle(rect, color, blend);
      return;
    }
    if (r > YRoundShapes::MaxCornerRadius) return;  // as the software drawer
    const int32_t l = rect.Left, t = rect.Top, rr = rect.Right, bb = rect.Bottom;
    if (r > MaxMaskRadius) {
      // Vertical slices from left to right, each a (top, bottom) pair.
      Prepare(color, blend);
      ComputeQuarterCircle(r, r, true);
      const double* a = quarterA.Get(0);
      const double* b = quarterB.Get(0);
      const int32_t count = 4 * r + 4;
      float* v = vertices.Get(2 * size_t(count));
      const double left = l - 0.5, top = t - 0.5, right = rr + 0.5, bottom = bb + 0.5;
      int32_t k = 0;
      const auto add = [&](double x, double y) { Put(v + 2 * k++, x, y); };
      add(left, top + r);
      add(left, bottom - r);
      for (int32_t i = 0; i < r; ++i) {
        add(left + a[i], top + b[i]);
        add(left + a[i], bottom - b[i]);
      }
      for (int32_t i = 0; i < r; ++i) {
        add(right - b[i], top + a[i]);
        add(right - b[i], bottom - a[i]);
      }
      add(right, top + r);
      add(right, bottom - r);
      GL().VertexPointer(2, GL_FLOAT, 0, v);
      GL().DrawArrays(GL_TRIANGLE_STRIP, 0, count);
      return;
    }
    YAlphaMask* mask = GetCornerMask(r);
    {
      const CoveredTexels covered(blend);
      AlphaMask(YRect{l, t, l + r - 1, t + r - 1}, mask, YPoint{0, 0}, color, blend);
      AlphaMask(YRect{l, bb - r + 1, l + r - 1, bb}, mask, YPoint{0, r}, color, blend);
      AlphaMask(YRect{rr - r + 1, t, rr, t + r - 1}, mask, YPoint{r, 0}, color, blend);
      AlphaMask(YRect{rr - r + 1, bb - r + 1, rr, bb}, mask, YPoint{r, r}, color, blend);
    }
    FillRectangle(YRect{l + r, t, rr - r, t + r - 1}, color, blend);
    FillRectangle(YRect{l + r, bb - r + 1, rr - r, bb}, color, blend);
    FillRectangle(YRect{l, t + r, rr, bb - r}, color, blend);
  });
}

void YDrawerOpenGL::Circle(YPoint centre, int32_t radius, YColor color, int32_t blend) {
  YGuard("YDrawerOpenGL::Circle", [&] {
    if (!IsDrawingBlendMode(blend)) return;
    if (radius < 1) {
      SetPixel(centre, color);
      return;
    }
    if (radius > YRoundShapes::MaxCircleRadius) return;  // as the software drawer
    Prepare(color, blend);
    const SharpLines sharp(blend);
    GL().LineWidth(1.0f);
    ComputeQuarterCircle(radius, radius, false);
    const double* a = quarterA.Get(0);
    const double* b = quarterB.Get(0);
    const int32_t count = 4 * radius + 4;
    float* v = vertices.Get(2 * size_t(count));
    const double cx = centre.X, cy = centre.Y, r = radius;
    int32_t k = 0;
    const auto add = [&](double x, double y) { Put(v + 2 * k++, x, y); };
    add(cx, cy - r);
    for (int32_t i = 0; i < radius; ++i) add(cx + a[i], cy - b[i]);
    add(cx + r, cy);
    for (int32_t i = 0; i < radius; ++i) add(cx + b[i], cy + a[i]);
    add(cx, cy + r);
    for (int32_t i = 0; i < radius; ++i) add(cx - a[i], cy + b[i]);
    add(cx - r, cy);
    for (int32_t i = 0; i < radius; ++i) add(cx - b[i], cy - a[i]);
    GL().VertexPointer(2, GL_FLOAT, 0, v);
    GL().DrawArrays(GL_LINE_LOOP, 0, count);
  });
}

void YDrawerOpenGL::FillCircle(YPoint centre, int32_t radius, YColor color, int32_t blend) {
  YGuard("YDrawerOpenGL::FillCircle", [&] {
    if (!IsDrawingBlendMode(blend)) return;
    if (radius < 1) {
      SetPixel(centre, color);
      return;
    }
    if (radius > YRoundShapes::MaxCircleRadius) return;  // as the software drawer
    if (radius <= MaxMaskRadius) {
      const YRect dest = LimitRect(int64_t(centre.X) - radius, int64_t(centre.Y) - radius, int64_t(centre.X) + radius,
                                   int64_t(centre.Y) + radius);
      const CoveredTexels covered(blend);
      AlphaMask(dest, GetDiscMask(radius), YPoint{0, 0}, color, blend);
      return;
    }
    // A polygon at radius - 0.5 and a rim strip out to radius + 0.5 fading
    // to transparent: pairs (inner, outer), the top point closing the ring.
    Prepare(color, blend);
    const double inner = radius - 0.5, outer = radius + 0.5, grow = outer / inner;
    ComputeQuarterCircle(inner, radius, false);
    const double* a = quarterA.Get(0);
    const double* b = quarterB.Get(0);
    const int32_t pairs = 4 * radius + 5;
    float* v = vertices.Get(4 * size_t(pairs));
    const double cx = centre.X, cy = centre.Y;
    int32_t k = 0;
    const auto add = [&](double dx, double dy, double outerDx, double outerDy) {
      Put(v + 4 * k, cx + dx, cy + dy);
      Put(v + 4 * k + 2, cx + outerDx, cy + outerDy);
      ++k;
    };
    const auto ring = [&](double dx, double dy) { add(dx, dy, dx * grow, dy * grow); };
    add(0, -inner, 0, -outer);
    for (int32_t i = 0; i < radius; ++i) ring(a[i], -b[i]);
    add(inner, 0, outer, 0);
    for (int32_t i = 0; i < radius; ++i) ring(b[i], a[i]);
    add(0, inner, 0, outer);
    for (int32_t i = 0; i < radius; ++i) ring(-a[i], b[i]);
    add(-inner, 0, -outer, 0);
    for (int32_t i = 0; i < radius; ++i) ring(-b[i], -a[i]);
    add(0, -inner, 0, -outer);
    GL().VertexPointer(2, GL_FLOAT, 4 * sizeof(float), v);
    GL().DrawArrays(GL_POLYGON, 0, pairs - 1);
    if (UsesSourceAlpha(blend)) ColoredStrip(v, colors.Get(8 * size_t(pairs)), 2 * pairs, color, color.Alpha, 0);
  });
}

// ---- triangles, polylines, polygons ----

void YDrawerOpenGL::FillTriangle(YPoint a, YPoint b, YPoint c, YColor color, int32_t blend) {
  YGuard("YDrawerOpenGL::FillTriangle", [&] {
    if (!IsDrawingBlendMode(blend)) return;
    Prepare(color, blend);
    // Each corner moves out by half the difference of its two edges' unit
    // directions, so the filled area covers the edge pixels.
    const auto unit = [](YPoint from, YPoint to) {
      const double dx = double(to.X) - from.X, dy = double(to.Y) - from.Y;
      const double length = std::sqrt(dx * dx + dy * dy);
      return length > 0.0 ? YPointF{dx / length, dy / length} : YPointF{0.0, 0.0};
    };
    const YPointF ab = unit(a, b), bc = unit(b, c), ca = unit(c, a);
    GL().Begin(GL_TRIANGLES);
    GL().Vertex2f(float(a.X + (ca.X - ab.X) / 2), float(a.Y + (ca.Y - ab.Y) / 2));
    GL().Vertex2f(float(b.X + (ab.X - bc.X) / 2), float(b.Y + (ab.Y - bc.Y) / 2));
    GL().Vertex2f(float(c.X + (bc.X - ca.X) / 2), float(c.Y + (bc.Y - ca.Y) / 2));
    GL().End();
  });
}

void YDrawerOpenGL::PolyLine(const YPointArray& points, const YLineStyle& style, YPoint offset) {
  YGuard("YDrawerOpenGL::PolyLine", [&] {
    if (points.GetCount() < 2 || !IsDrawingBlendMode(style.BlendMode)) return;
    Prepare(style.Color, style.BlendMode);
    const SharpLines sharp(style.BlendMode);
    GL().LineWidth(float(style.Width));
    GL().Begin(GL_LINE_STRIP);
    for (int32_t i = 0; i < points.GetCount(); ++i)
      GL().Vertex2f(float(double(points[i].X) + offset.X), float(double(points[i].Y) + offset.Y));
    GL().End();
  });
}

void YDrawerOpenGL::ComputeLineOffsets(const YPointF* points, int32_t count, double scale) {
  double* o = offsets.Get(2 * size_t(count));
  if (count < 2) {
    std::fill(o, o + 2 * count, 0.0);
    return;
  }
  // Segment i runs from point i - 1 to point i; point 0 takes segment 1.
  for (int32_t i = 1; i < count; ++i) {
    o[2 * i] = points[i].X - points[i - 1].X;
    o[2 * i + 1] = points[i].Y - points[i - 1].Y;
  }
  gKernelTable.NormalizePairsDouble(o + 2, o + 2, count - 1);
  o[0] = o[2];
  o[1] = o[3];
  gKernelTable.RotatePairsDouble(o, o, count);
  // Inner points: the bisector of the two normals, unless they nearly cancel
  // (a hairpin keeps the first). Reads i + 1 before it is rewritten.
  for (int32_t i = 1; i + 1 < count; ++i) {
    const double x = o[2 * i] + o[2 * i + 2], y = o[2 * i + 1] + o[2 * i + 3];
    if (std::fabs(x) + std::fabs(y) > 0.5) {
      o[2 * i] = x;
      o[2 * i + 1] = y;
    }
  }
  if (count > 2) gKernelTable.NormalizePairsDouble(o + 2, o + 2, count - 2);
  if (std::fabs(scale - 1.0) >= 1e-10)
    for (int32_t i = 0; i < 2 * count; ++i) o[i] *= scale;
}

void YDrawerOpenGL::PolyLineF(const YPointFArray& points, const YLineStyle& style, YPoint offset) {
  YGuard("YDrawerOpenGL::PolyLineF", [&] {
    const int32_t n = points.GetCount();
    if (n < 2 || !IsDrawingBlendMode(style.BlendMode)) return;
    const YPointF* p = points.GetData();
    const double ox = offset.X, oy = offset.Y;
    if (style.Width <= 1) {
      Prepare(style.Color, style.BlendMode);
      const SharpLines sharp(style.BlendMode);
      GL().LineWidth(float(style.Width));
      float* v = vertices.Get(2 * size_t(n));
      for (int32_t i = 0; i < n; ++i) Put(v + 2 * i, p[i].X + ox, p[i].Y + oy);
      GL().VertexPointer(2, GL_FLOAT, 0, v);
      GL().DrawArrays(GL_LINE_STRIP, 0, n);
      return;
    }
    ApplyClip();
    SetGLBlendMode(style.BlendMode);
    // A solid band width - 1 wide, each side fading out over one more pixel.
    const double half = style.Width / 2.0 - 0.5;
    const double ramp = (style.Width / 2.0 + 0.5) / half;
    ComputeLineOffsets(p, n, half);
    const double* o = offsets.Get(0);
    float* v = vertices.Get(4 * size_t(n));
    uint8_t* c = colors.Get(8 * size_t(n));
    for (const double side : {1.0, -1.0}) {
      if (!UsesSourceAlpha(style.BlendMode)) break;
      for (int32_t i = 0; i < n; ++i) {
        const double x = p[i].X + ox, y = p[i].Y + oy, dx = side * o[2 * i], dy = side * o[2 * i + 1];
        Put(v + 4 * i, x + ramp * dx, y + ramp * dy);
        Put(v + 4 * i + 2, x + dx, y + dy);
      }
      ColoredStrip(v, c, 2 * n, style.Color, 0, style.Color.Alpha);
    }
    for (int32_t i = 0; i < n; ++i) {
      const double x = p[i].X + ox, y = p[i].Y + oy;
      Put(v + 4 * i, x + o[2 * i], y + o[2 * i + 1]);
      Put(v + 4 * i + 2, x - o[2 * i], y - o[2 * i + 1]);
    }
    SetColor(style.Color);
    GL().VertexPointer(2, GL_FLOAT, 0, v);
    GL().DrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
  });
}

void YDrawerOpenGL::FillPolygon(const YPointArray& points, YColor color, int32_t blend, YPoint offset) {
  YGuard("YDrawerOpenGL::FillPolygon", [&] {
    if (points.GetCount() < 3 || !IsDrawingBlendMode(blend)) return;
    Prepare(color, blend);
    GL().Begin(GL_POLYGON);
    for (int32_t i = 0; i < points.GetCount(); ++i)
      GL().Vertex2f(float(double(points[i].X) + offset.X), float(double(points[i].Y) + offset.Y));
    GL().End();
  });
}

void YDrawerOpenGL::FillPolygonF(const YPointFArray& points, YColor color, int32_t blend, YPoint offset) {
  YGuard("YDrawerOpenGL::FillPolygon", [&] {
    if (points.GetCount() < 3 || !IsDrawingBlendMode(blend)) return;
    Prepare(color, blend);
    GL().Begin(GL_POLYGON);
    for (int32_t i = 0; i < points.GetCount(); ++i)
      GL().Vertex2f(float(points[i].X + offset.X), float(points[i].Y + offset.Y));
    GL().End();
  });
}

// ---- graphs ----

void YDrawerOpenGL::PaintHorizontalPolyLine(const YPointFArray& points, const YLineStyle& style, YPoint offset) {
  if (style.Width <= 1) {
    PolyLineF(points, style, offset);
    return;
  }
  YGuard("YDrawerOpenGL::PaintHorizontalPolyLine", [&] {
    const int32_t n = points.GetCount();
    if (n < 2 || !IsDrawingBlendMode(style.BlendMode)) return;
    Prepare(style.Color, style.BlendMode);
    const YPointF* p = points.GetData();
    const double half = style.Width / 2.0 - 0.5;
    // Pairs (top, bottom) of the band at each point.
    float* v = vertices.Get(4 * size_t(n));
    for (int32_t i = 0; i < n; ++i) {
      const double x = p[i].X + offset.X, y = p[i].Y + offset.Y;
      Put(v + 4 * i, x, y - half);
      Put(v + 4 * i + 2, x, y + half);
    }
    // One point per pixel column: the band is widened over its neighbours,
    // so that steep parts keep at least the line's width.
    if (p[1].X == p[0].X + 1) {
      const auto widen = [&](int32_t i, int32_t from) {
        const float top = v[4 * from + 1], bottom = v[4 * from + 3];
        v[4 * i + 1] = std::min({v[4 * i + 1], top, bottom});
        v[4 * i + 3] = std::max({v[4 * i + 3], top, bottom});
      };
      for (int32_t pass = 2; pass <= style.Width; ++pass) {
        if (pass % 2 == 0) {
          for (int32_t i = n - 1; i >= 1; --i) widen(i, i - 1);
        } else {
          for (int32_t i = 0; i <= n - 2; ++i) widen(i, i + 1);
        }
      }
    }
    ComputeLineOffsets(p, n, 1.0);
    const double* m = offsets.Get(0);
    float* ramp = secondVertices.Get(4 * size_t(n));
    uint8_t* c = colors.Get(8 * size_t(n));
    // Top ramp outwards (against the normal), then the bottom one along it.
    for (const int32_t edge : {0, 1}) {
      if (!UsesSourceAlpha(style.BlendMode)) break;
      const double side = edge == 0 ? -1.0 : 1.0;
      for (int32_t i = 0; i < n; ++i) {
        const float x = v[4 * i + 2 * edge], y = v[4 * i + 2 * edge + 1];
        ramp[4 * i] = x;
        ramp[4 * i + 1] = y;
        Put(ramp + 4 * i + 2, x + side * m[2 * i], y + side * m[2 * i + 1]);
      }
      ColoredStrip(ramp, c, 2 * n, style.Color, style.Color.Alpha, 0);
    }
    SetColor(style.Color);
    GL().VertexPointer(2, GL_FLOAT, 0, v);
    GL().DrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
  });
}

void YDrawerOpenGL::PaintHorizontalGraph(YPointFArray& points, int32_t baseline, YGraphColorSource& source,
                                         int32_t blend, YPoint offset) {
  YGuard("YDrawerOpenGL::PaintHorizontalGraph", [&] {
    const int32_t n = points.GetCount();
    if (n < 2 || !IsDrawingBlendMode(blend)) return;
    ApplyClip();
    SetGLBlendMode(blend);
    const bool uniform = source.IsUniform();
    float* v = vertices.Get(4 * size_t(n));
    uint8_t* c = colors.Get(8 * size_t(n));
    const double base = double(baseline) + offset.Y;
    const float step = 1.0f / float(n);
    for (int32_t i = 0; i < n; ++i) {
      const double at = double(float(i) * step);
      const double x = points[i].X + offset.X;
      Put(v + 4 * i, x, points[i].Y + offset.Y);
      Put(v + 4 * i + 2, x, base);
      const YColor curve = source.ColorAt(at);
      const YColor below = uniform ? curve : source.BaseColor(at);
      PutColor(c + 8 * i, curve, curve.Alpha);
      PutColor(c + 8 * i + 4, below, below.Alpha);
    }
    GL().EnableClientState(GL_COLOR_ARRAY);
    GL().VertexPointer(2, GL_FLOAT, 0, v);
    GL().ColorPointer(4, GL_UNSIGNED_BYTE, 0, c);
    GL().DrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
    GL().DisableClientState(GL_COLOR_ARRAY);
  });
}

void YDrawerOpenGL::PaintHorizontalIntervalGraph(YPointFArray& upper, const YPointFArray& lower, YColor color,
                                                 int32_t blend, YPoint offset) {
  YGuard("YDrawerOpenGL::PaintHorizontalIntervalGraph", [&] {
    const int32_t n = std::min(upper.GetCount(), lower.GetCount());
    if (n < 2 || !IsDrawingBlendMode(blend)) return;
    Prepare(color, blend);
    float* v = vertices.Get(4 * size_t(n));
    for (int32_t i = 0; i < n; ++i) {
      Put(v + 4 * i, upper[i].X + offset.X, upper[i].Y + offset.Y);
      Put(v + 4 * i + 2, lower[i].X + offset.X, lower[i].Y + offset.Y);
    }
    GL().VertexPointer(2, GL_FLOAT, 0, v);
    GL().DrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
  });
}

void YDrawerOpenGL::SetPixel(YPoint point, YColor color) {
  YGuard("YDrawerOpenGL::SetPixel", [&] {
    // A quad of exactly the pixel: a smoothed point spills into its neighbours.
    ApplyClip();
    SetColor(color);
    GL().BlendFunc(GL_ONE, GL_ZERO);
    Corners(GL_QUADS, point.X - 0.5, point.Y - 0.5, point.X + 0.5, point.Y + 0.5);
  });
}
