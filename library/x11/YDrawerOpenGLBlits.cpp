// Blends, blits and text of the OpenGL drawer: every bitmap and mask is a
// textured quad (or fan) from the texture cache, coloured through
// GL_MODULATE.

#include <algorithm>
#include <cmath>

#include "core/YGuard.h"
#include "graphics/YBitmap.h"
#include "graphics/YFont.h"
#include "graphics/YFontFace.h"
#include "graphics/YTextLayout.h"
#include "graphics/YTextSource.h"
#include "x11/YDrawerOpenGL.h"
#include "x11/YOpenGLTexture.h"

namespace {

void SetOpacity(uint8_t opacity) { GL().Color4ub(255, 255, 255, opacity); }

void SetColor(YColor color) { GL().Color4ub(color.Red, color.Green, color.Blue, color.Alpha); }

// Texture coordinates per image pixel of a texture.
struct TextureScale {
  double U, V;
  explicit TextureScale(const YOpenGLTexture& texture)
      : U(texture.ScaleX / std::max(texture.Size.X, 1)), V(texture.ScaleY / std::max(texture.Size.Y, 1)) {}
};

void BindWithFilter(const YOpenGLTexture& texture, bool nearest) {
  GL().BindTexture(GL_TEXTURE_2D, texture.Name);
  const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

bool NoSmoothing(const YOpenGLTexture& texture) { return (texture.Flags & YOpenGLTexture::FlagNoSmoothing) != 0; }

bool Meets(const YRect& a, const YRect& b) {
  return std::max(a.Left, b.Left) <= std::min(a.Right, b.Right) &&
         std::max(a.Top, b.Top) <= std::min(a.Bottom, b.Bottom);
}

// In 64 bits: a rectangle may span more than the int32 range.
int64_t Width(const YRect& rect) { return rect.GetWidth(); }
int64_t Height(const YRect& rect) { return rect.GetHeight(); }

// The quad of four corners with the source's texture coordinates, clockwise
// from the top left.
void Quad(const double (&x)[4], const double (&y)[4], YRect source, const TextureScale& scale) {
  const double u0 = source.Left * scale.U, u1 = (double(source.Right) + 1) * scale.U;
  const double v0 = source.Top * scale.V, v1 = (double(source.Bottom) + 1) * scale.V;
  const double u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
  GL().Begin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    GL().TexCoord2f(float(u[i]), float(v[i]));
    GL().Vertex2f(float(x[i]), float(y[i]));
  }
  GL().End();
}

// The point where the ray at angle (0 the middle of the bottom edge, growing
// clockwise on the screen) meets the border of the unit square, as fractions
// across the rectangle, and its octant.
struct BorderPoint {
  double X, Y;
  int32_t Octant;
};
BorderPoint BorderAt(double angle) {
  double s = std::sin(angle), c = std::cos(angle);
  const auto sign = [](double v) { return double((v > 0.0) - (v < 0.0)); };
  if (std::fabs(std::fabs(s) - std::fabs(c)) < 1e-8) {
    s = sign(s);
    c = sign(c);
  } else if (std::fabs(s) < std::fabs(c)) {
    s /= std::max(std::fabs(c), 1e-10);
  } else {
    c /= std::max(std::fabs(s), 1e-10);
  }
  const int32_t octant = int32_t(std::clamp(std::floor(angle * 1.2732395447351628), 0.0, 7.0));
  return BorderPoint{0.5 - 0.5 * s, 0.5 + 0.5 * c, octant};
}

}  // namespace

void YDrawerOpenGL::SetGLBlendMode(int32_t blend) {
  switch (blend) {
    case BlendModulate:
      GL().BlendFunc(GL_ZERO, GL_SRC_COLOR);
      break;
    case BlendCopy:
      GL().BlendFunc(GL_ONE, GL_ZERO);
      break;
    case BlendInvert:
      GL().BlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
      break;
    case BlendAdd:
      GL().BlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BlendSubtract:
      GL().BlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
      break;
    default:
      GL().BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
}

bool YDrawerOpenGL::UsesSourceAlpha(int32_t blend) {
  return blend != BlendModulate && blend != BlendCopy && blend != BlendInvert && blend != BlendSubtract;
}

void YDrawerOpenGL::PaintGLTexture(YRect dest, YRect source, YOpenGLTexture* texture, int32_t blend, bool repeat) {
  if (texture == nullptr || dest.IsEmpty() || source.IsEmpty()) return;
  ApplyClip();
  SetGLBlendMode(blend);
  BindWithFilter(*texture, NoSmoothing(*texture) && Width(source) < Width(dest) && Height(source) < Height(dest));
  // A texture serves plain and repeating draws alike; each sets the wrap it needs.
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  const double l = dest.Left - 0.5, r = dest.Right + 0.5, t = dest.Top - 0.5, b = dest.Bottom + 0.5;
  Quad({l, r, r, l}, {t, t, b, b}, source, TextureScale(*texture));
  GL().BindTexture(GL_TEXTURE_2D, 0);
}

void YDrawerOpenGL::PaintGLTexture(const YRectF& dest, YRect source, YOpenGLTexture* texture, int32_t blend) {
  if (texture == nullptr || dest.IsEmpty() || source.IsEmpty()) return;
  ApplyClip();
  SetGLBlendMode(blend);
  BindWithFilter(*texture, NoSmoothing(*texture) && dest.Right - dest.Left > double(Width(source)) &&
                               dest.Bottom - dest.Top > double(Height(source)));
  GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const double l = dest.Left - 0.5, r = dest.Right + 0.5, t = dest.Top - 0.5, b = dest.Bottom + 0.5;
  Quad({l, r, r, l}, {t, t, b, b}, source, TextureScale(*texture));
  GL().BindTexture(GL_TEXTURE_2D, 0);
}

void YDrawerOpenGL::PatBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerOpenGL::PatBlt", [&] {
    if (bitmap == nullptr || !IsDrawingBlendMode(blend) || dest.IsEmpty() || source.IsEmpty()) return;
    YOpenGLTexture* texture = YOpenGLTexture::Get(*bitmap, source, true);
    SetOpacity(opacity);
    PaintGLTexture(dest, LimitRect(0, 0, Width(dest) - 1, Height(dest) - 1), texture, blend, true);
  });
}

void YDrawerOpenGL::BitBlt(YRect dest, YBitmap* bitmap, YPoint source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerOpenGL::BitBlt", [&] {
    if (bitmap == nullptr || !IsDrawingBlendMode(blend)) return;
    dest = CutToImage(dest, *bitmap, source);
    if (dest.IsEmpty()) return;
    YRect part = LimitRect(source.X, source.Y, source.X + Width(dest) - 1, source.Y + Height(dest) - 1);
    YOpenGLTexture* texture = YOpenGLTexture::Get(*bitmap, part, false);
    SetOpacity(opacity);
    PaintGLTexture(dest, part, texture, blend, false);
  });
}

void YDrawerOpenGL::AlphaMask(YRect dest, YAlphaMask* mask, YPoint source, YColor color, int32_t blend) {
  YGuard("YDrawerOpenGL::AlphaMask", [&] {
    if (mask == nullptr || !IsDrawingBlendMode(blend)) return;
    if (!Meets(dest, clip)) return;
    dest = CutToImage(dest, *mask, source);
    if (dest.IsEmpty()) return;
    YOpenGLTexture* texture = YOpenGLTexture::GetAlphaMask(*mask);
    SetColor(color);
    const YRect part = LimitRect(source.X, source.Y, source.X + Width(dest) - 1, source.Y + Height(dest) - 1);
    PaintGLTexture(dest, part, texture, blend, false);
  });
}

void YDrawerOpenGL::StretchBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerOpenGL::StretchBlt", [&] {
    if (bitmap == nullptr || !IsDrawingBlendMode(blend) || source.IsEmpty()) return;
    YOpenGLTexture* texture = YOpenGLTexture::Get(*bitmap, source, false);
    SetOpacity(opacity);
    PaintGLTexture(dest, source, texture, blend, false);
  });
}

void YDrawerOpenGL::StretchBlt(const YRectF& dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerOpenGL::StretchBlt", [&] {
    if (bitmap == nullptr || !IsDrawingBlendMode(blend) || source.IsEmpty()) return;
    YOpenGLTexture* texture = YOpenGLTexture::Get(*bitmap, source, false);
    SetOpacity(opacity);
    PaintGLTexture(dest, source, texture, blend);
  });
}

void YDrawerOpenGL::StretchBltH(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerOpenGL::StretchBltH", [&] {
    if (bitmap == nullptr || !IsDrawingBlendMode(blend) || dest.IsEmpty() || source.IsEmpty()) return;
    const int64_t sourceWidth = Width(source);
    YOpenGLTexture* texture = YOpenGLTexture::Get(*bitmap, source, true);
    SetOpacity(opacity);
    PaintGLTexture(dest, LimitRect(0, 0, sourceWidth - 1, Height(dest) - 1), texture, blend, true);
  });
}

void YDrawerOpenGL::StretchBltV(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerOpenGL::StretchBltV", [&] {
    if (bitmap == nullptr || !IsDrawingBlendMode(blend) || dest.IsEmpty() || source.IsEmpty()) return;
    const int64_t sourceHeight = Height(source);
    YOpenGLTexture* texture = YOpenGLTexture::Get(*bitmap, source, true);
    SetOpacity(opacity);
    PaintGLTexture(dest, LimitRect(0, 0, Width(dest) - 1, sourceHeight - 1), texture, blend, true);
  });
}

void YDrawerOpenGL::RotatedBlt(YRect dest, YBitmap* bitmap, YRect source, float angle, uint8_t opacity,
                               int32_t blend) {
  YGuard("YDrawerOpenGL::RotatedBlt", [&] {
    if (bitmap == nullptr || !IsDrawingBlendMode(blend) || dest.IsEmpty() || source.IsEmpty()) return;
    YOpenGLTexture* texture = YOpenGLTexture::Get(*bitmap, source, false);
    if (texture == nullptr) return;
    ApplyClip();
    SetGLBlendMode(blend);
    SetOpacity(opacity);
    BindWithFilter(*texture, NoSmoothing(*texture) && Width(source) < Width(dest) && Height(source) < Height(dest));
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const double cx = (double(dest.Left) + dest.Right) / 2, cy = (double(dest.Top) + dest.Bottom) / 2;
    const double hw = double(Width(dest)) / 2.0, hh = double(Height(dest)) / 2.0;
    const double s = std::sin(double(angle)), c = std::cos(double(angle));
    const double dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};
    double x[4], y[4];
    for (int i = 0; i < 4; ++i) {
      x[i] = cx + dx[i] * c + dy[i] * s;
      y[i] = cy - dx[i] * s + dy[i] * c;
    }
    Quad(x, y, source, TextureScale(*texture));
    GL().BindTexture(GL_TEXTURE_2D, 0);
  });
}

void YDrawerOpenGL::StretchBltArc(YRect dest, YBitmap* bitmap, YRect source, double angle1, double angle2,
                                  uint8_t opacity, int32_t blend) {
  YGuard("YDrawerOpenGL::StretchBltArc", [&] {
    if (bitmap == nullptr || !IsDrawingBlendMode(blend) || dest.IsEmpty() || source.IsEmpty()) return;
    const double lo = std::min(angle1, angle2), hi = std::max(angle1, angle2);
    if (!(hi - lo >= 1e-10)) return;
    YOpenGLTexture* texture = YOpenGLTexture::Get(*bitmap, source, false);
    if (texture == nullptr) return;
    ApplyClip();
    SetGLBlendMode(blend);
    SetOpacity(opacity);
    const TextureScale scale(*texture);
    const double uLeft = source.Left * scale.U, uRight = (double(source.Right) + 1) * scale.U;
    const double vTop = source.Top * scale.V, vBottom = (double(source.Bottom) + 1) * scale.V;
    const double du = uRight - uLeft, dv = vBottom - vTop;
    const double l = dest.Left, t = dest.Top, r = dest.Right, b = dest.Bottom;
    BindWithFilter(*texture, NoSmoothing(*texture) && Width(source) < Width(dest) && Height(source) < Height(dest));
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const auto vertex = [](double u, double v, double x, double y) {
      GL().TexCoord2f(float(u), float(v));
      GL().Vertex2f(float(x), float(y));
    };
    // The start or end point on the edge its octant lies on.
    const auto edgePoint = [&](const BorderPoint& p) {
      switch (p.Octant) {
        case 0:
        case 7:
          return vertex(uLeft + p.X * du, vBottom, l + p.X * (r - l) + 0.5, b + 0.5);
        case 1:
        case 2:
          return vertex(uLeft, vTop + p.Y * dv, l - 0.5, t + p.Y * (b - t) + 0.5);
        case 3:
        case 4:
          return vertex(uLeft + p.X * du, vTop, l + p.X * (r - l) - 0.5, t - 0.5);
        default:
          return vertex(uRight, vTop + p.Y * dv, r + 0.5, t + p.Y * (b - t) - 0.5);
      }
    };
    // The corners and edge middles between the octants: (px, py, ox, oy).
    static constexpr double Boundary[8][4] = {{0, 1, -0.5, 0.5}, {0, 0.5, -0.5, 0}, {0, 0, -0.5, -0.5},
                                              {0.5, 0, 0, -0.5}, {1, 0, 0.5, -0.5}, {1, 0.5, 0.5, 0},
                                              {1, 1, 0.5, 0.5},  {0.5, 1, 0, 0.5}};
    const BorderPoint start = BorderAt(lo), end = BorderAt(hi);
    GL().Begin(GL_TRIANGLE_FAN);
    vertex(uLeft + du / 2, vTop + dv / 2, l + (r - l) / 2, t + (b - t) / 2);
    edgePoint(start);
    for (int32_t i = start.Octant; i < end.Octant; ++i) {
      const double* p = Boundary[i];
      vertex(uLeft + p[0] * du, vTop + p[1] * dv, l + p[0] * (r - l) + p[2], t + p[1] * (b - t) + p[3]);
    }
    edgePoint(end);
    GL().End();
    GL().BindTexture(GL_TEXTURE_2D, 0);
  });
}

void YDrawerOpenGL::DrawAlignedText(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color,
                                    int32_t blend) {
  YGuard("YDrawerOpenGL::AlignedTextOut", [&] {
    if (font == nullptr || !IsDrawingBlendMode(blend)) return;
    const YFontFace* face = font->GetFace();
    if (face == nullptr || face->GetHandle() == nullptr) return;
    YPlainTextSource source(text, font);
    YTextLayout layout(rect, &source, alignment);
    YGlyphPosition glyph;
    while (layout.NextGlyph(glyph)) {
      if (glyph.Mask == nullptr) continue;
      // The face owns the glyph masks; their textures hang in its cache slot.
      AlphaMask(glyph.GetMaskRect(), const_cast<YAlphaMask*>(glyph.Mask), YPoint{0, 0}, color, blend);
    }
  });
}
