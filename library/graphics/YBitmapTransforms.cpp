// YBitmap's sampling and transforms: the two samplers, stretching, scaling,
// halving, the quarter turn, the rotated stretch, flip, inversion, bleeding of
// transparent pixels and the overlay line.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/YBitmap.h"
#include "graphics/YStretch.h"
#include "platform/YPlatformNumbers.h"

namespace {

// Bilinear weights are fixed point with 256 as one, so the two weights of a
// mix add up to exactly the divisor: a constant area stays that constant and
// an opaque one opaque. Weight 256 gives b, 0 gives a.
constexpr uint32_t LinearOne = 256;

// Per channel, rounded to the nearest: (a x (256 - w) + b x w + 128) >> 8.
uint8_t MixChannel(uint8_t a, uint8_t b, uint32_t w) {
  return uint8_t((a * (LinearOne - w) + b * w + LinearOne / 2) >> 8);
}

YColor Mix(YColor a, YColor b, uint32_t w) {
  if (w >= LinearOne) return b;
  if (w == 0) return a;
  return YColor{MixChannel(a.Blue, b.Blue, w), MixChannel(a.Green, b.Green, w), MixChannel(a.Red, b.Red, w),
                MixChannel(a.Alpha, b.Alpha, w)};
}

// The Catmull-Rom polynomial over four samples, in single precision, as a byte.
uint8_t CubicByte(float p0, float p1, float p2, float p3, float t) {
  const float p =
      ((2.0f * p2 + p0 + 0.5f * (-5.0f * p1 - p3 + t * (p3 - p0 + 3.0f * (p1 - p2)))) * t + 0.5f * (p2 - p0)) * t + p1;
  if (!(p > 0.0f)) return 0;
  if (p >= 255.0f) return 255;
  return uint8_t(p);
}

// A position limited to [-1, size] (NaN to 0), so truncating it is defined and
// every clamped neighbour index stays what it would be.
float CubicPosition(float position, int32_t size) {
  if (!(position == position)) return 0.0f;
  return std::clamp(position, -1.0f, float(size));
}

uint8_t Channel(YColor c, int k) { return k == 0 ? c.Blue : k == 1 ? c.Green : k == 2 ? c.Red : c.Alpha; }

}  // namespace

// ---- samplers ----

YColor YBitmap::GetPixelLinear(float x, float y) const {
  if (PaletteMode || Pixels == nullptr) return YColor{};
  const int32_t ix = YStretchIndex::LinearIndex(x, Width);
  const int32_t iy = YStretchIndex::LinearIndex(y, Height);
  const uint32_t fx = YStretchIndex::LinearWeight(x, ix);
  const uint32_t fy = YStretchIndex::LinearWeight(y, iy);
  const YColor* row = GetRow(iy);
  const YColor top = Width >= 2 ? Mix(row[ix], row[ix + 1], fx) : row[ix];
  YColor bottom = row[ix];
  if (Height >= 2) {
    const YColor* next = GetRow(iy + 1);
    bottom = Width >= 2 ? Mix(next[ix], next[ix + 1], fx) : next[ix];
  }
  return Mix(top, bottom, fy);
}

YColor YBitmap::GetPixelCubic(float x, float y) const {
  if (PaletteMode || Pixels == nullptr) return YColor{};
  x = CubicPosition(x, Width);
  y = CubicPosition(y, Height);
  const int32_t ix = int32_t(x), iy = int32_t(y);
  const float t = std::clamp(x - float(ix), 0.0f, 1.0f);
  const float u = std::clamp(y - float(iy), 0.0f, 1.0f);
  int32_t columns[4], rows[4];
  for (int32_t k = 0; k < 4; ++k) {
    columns[k] = std::clamp(ix - 1 + k, 0, Width - 1);
    rows[k] = std::clamp(iy - 1 + k, 0, Height - 1);
  }
  float rowBytes[4][4];  // [channel][row]
  for (int32_t r = 0; r < 4; ++r) {
    const YColor* row = GetRow(rows[r]);
    for (int k = 0; k < 4; ++k)
      rowBytes[k][r] = CubicByte(Channel(row[columns[0]], k), Channel(row[columns[1]], k), Channel(row[columns[2]], k),
                                 Channel(row[columns[3]], k), t);
  }
  uint8_t result[4];
  for (int k = 0; k < 4; ++k) result[k] = CubicByte(rowBytes[k][0], rowBytes[k][1], rowBytes[k][2], rowBytes[k][3], u);
  return YColor{result[0], result[1], result[2], result[3]};
}

YColor YBitmap::GetPixelNearest(float x, float y) const {
  if (PaletteMode || Pixels == nullptr) return YColor{};
  return GetPixel(YStretchIndex::Nearest(x, Width), YStretchIndex::Nearest(y, Height));
}

// ---- stretching and scaling ----

void YBitmap::StretchFrom(YRect& dest, const YBitmap& source, float x0, float y0, float x1, float y1,
                          const YColor& opacity, int32_t mode) {
  if (PaletteMode || source.PaletteMode || mode < SampleNearest || mode > SampleCubic) return;
  YStretchGeometry geometry;
  if (!geometry.Prepare(dest, Clip, source.Width, source.Height, x0, y0, x1, y1)) return;
  const uint32_t opacityAlpha = opacity.Alpha;
  StretchBitmapLoop(*this, source, geometry, mode, [opacityAlpha](YColor& target, YColor sample) {
    target = sample.WithAlpha(uint8_t(((sample.Alpha + 1) * opacityAlpha) >> 8));
  });
}

void YBitmap::ScaleFrom(const YBitmap& source, int32_t width, int32_t height, int32_t mode) {
  if (&source == this) {
    const YBitmap copy(source);
    ScaleFrom(copy, width, height, mode);
    return;
  }
  if (source.Width == width && source.Height == height) {
    Free();
    CopyFrom(source);
    return;
  }
  if (width == source.Width / 2 && height == source.Height / 2) {
    HalveFrom(source);
    return;
  }
  Create(width, height);
  // Create keeps a bitmap of this size as it is, clip included; the scaled
  // copy covers the whole bitmap.
  if (!IsEmpty()) Clip = YRect::FromSize(Width, Height);
  if (mode < SampleCubic && width > source.Width) mode = SampleLinear;
  YRect dest = YRect::FromSize(width, height);
  StretchFrom(dest, source, 0.0f, 0.0f, float(source.Width - 1), float(source.Height - 1),
              YColor::FromValue(0xFF000000), mode);
  SetChanged();
}

void YBitmap::Resize(int32_t width, int32_t height, int32_t mode) {
  if (width == Width && height == Height) return;
  YBitmap scaled;
  scaled.ScaleFrom(*this, width, height, mode);
  TakeStorage(scaled);
}

void YBitmap::HalveFrom(const YBitmap& source) {
  if (&source == this) {
    const YBitmap copy(source);
    HalveFrom(copy);
    return;
  }
  const int32_t width = source.Width / 2, height = source.Height / 2;
  if (source.PaletteMode) {
    CreatePalette(width, height);
    if (IsEmpty()) return;
    std::memcpy(Palette, source.Palette, PaletteSize * sizeof(YColor));
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* from = source.GetIndexRow(2 * y);
      uint8_t* to = GetIndexRow(y);
      for (int32_t x = 0; x < width; ++x) to[x] = from[2 * x];
    }
    SetChanged();
    return;
  }
  Create(width, height);
  if (IsEmpty()) return;
  HalveRowsFrom(source, 0, height);
}

void YBitmap::HalveRowsFrom(const YBitmap& source, int32_t first, int32_t end) {
  if (PaletteMode || source.PaletteMode || Width != source.Width / 2 || Height != source.Height / 2) return;
  first = std::max(first, 0);
  end = std::min(end, Height);
  for (int32_t y = first; y < end; ++y) {
    const YColor* upper = source.GetRow(2 * y);
    const YColor* lower = source.GetRow(2 * y + 1);
    YColor* to = GetRow(y);
    for (int32_t x = 0; x < Width; ++x) {
      const YColor p[4] = {upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]};
      const uint32_t alphaSum = uint32_t(p[0].Alpha) + p[1].Alpha + p[2].Alpha + p[3].Alpha;
      if (alphaSum == 4 * 255) {
        to[x] = YColor{uint8_t((p[0].Blue + p[1].Blue + p[2].Blue + p[3].Blue) >> 2),
                       uint8_t((p[0].Green + p[1].Green + p[2].Green + p[3].Green) >> 2),
                       uint8_t((p[0].Red + p[1].Red + p[2].Red + p[3].Red) >> 2), 255};
      } else if (alphaSum == 0) {
        to[x] = p[0].WithAlpha(0);
      } else {
        uint32_t blue = 0, green = 0, red = 0;
        for (const YColor& c : p) {
          blue += uint32_t(c.Blue) * c.Alpha;
          green += uint32_t(c.Green) * c.Alpha;
          red += uint32_t(c.Red) * c.Alpha;
        }
        to[x] = YColor{uint8_t(blue / alphaSum), uint8_t(green / alphaSum), uint8_t(red / alphaSum),
                       uint8_t(alphaSum >> 2)};
      }
    }
  }
  SetChanged();
}

void YBitmap::RotateClockwise() {
  YBitmap turned;
  if (PaletteMode) {
    turned.CreatePalette(Height, Width);
    if (!turned.IsEmpty()) std::memcpy(turned.Palette, Palette, PaletteSize * sizeof(YColor));
    // New (x = j, y = i) is old (x = i, y = height - 1 - j).
    for (int32_t i = 0; i < Width; ++i) {
      uint8_t* to = turned.GetIndexRow(i);
      for (int32_t j = 0; j < Height; ++j) to[j] = GetIndexRow(Height - 1 - j)[i];
    }
  } else {
    turned.Create(Height, Width);
    for (int32_t i = 0; i < Width; ++i) {
      YColor* to = turned.GetRow(i);
      for (int32_t j = 0; j < Height; ++j) to[j] = GetRow(Height - 1 - j)[i];
    }
  }
  TakeStorage(turned);
}

void YBitmap::RotatedStretchFrom(YRect& dest, const YBitmap& source, float x0, float y0, float x1, float y1,
                                 float angle, const YColor& opacity) {
  if (PaletteMode || source.PaletteMode) return;
  YRotationGeometry geometry;
  if (!geometry.Prepare(dest, Clip, x0, y0, x1, y1, angle)) return;
  const uint32_t opacityAlpha = opacity.Alpha;
  RotatedStretchLoop(*this, source, geometry, [opacityAlpha](YColor& target, YColor sample) {
    target = sample.WithAlpha(uint8_t(((sample.Alpha + 1) * opacityAlpha) >> 8));
  });
}

// ---- whole-bitmap operations ----

void YBitmap::FlipVertical() {
  if (PaletteMode) {
    for (int32_t k = 0; k < Height / 2; ++k) {
      uint8_t* a = GetIndexRow(k);
      uint8_t* b = GetIndexRow(Height - 1 - k);
      std::swap_ranges(a, a + Width, b);
    }
  } else if (Pixels != nullptr) {
    for (int32_t k = 0; k < Height / 2; ++k) {
      YColor* a = GetRow(k);
      std::swap_ranges(a, a + Width, GetRow(Height - 1 - k));
    }
  }
  SetChanged();
}

void YBitmap::Invert() {
  ForEachColor([](YColor& c) {
    c.Blue = uint8_t(255 - c.Blue);
    c.Green = uint8_t(255 - c.Green);
    c.Red = uint8_t(255 - c.Red);
  });
  SetChanged();
}

void YBitmap::BleedTransparent() {
  if (PaletteMode) return;
  constexpr YColor marker = YColor::FromValue(0x00FF0000);
  const int64_t count = int64_t(Width) * Height;
  for (int64_t i = 0; i < count; ++i)
    if (Pixels[i].Alpha == 0) Pixels[i] = marker;

  // Neighbours in the order the search visits them (self included, at the centre).
  static constexpr int32_t Offsets[9][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0},
                                            {0, 1},   {1, -1}, {1, 0},  {1, 1}};
  std::vector<int64_t> work;
  for (int32_t x = 0; x < Width; ++x) {
    for (int32_t y = 0; y < Height; ++y) {
      YColor& pixel = GetRow(y)[x];
      if (pixel.Alpha != 0) continue;
      const YColor* best = nullptr;
      for (const auto& offset : Offsets) {
        const int32_t nx = x + offset[0], ny = y + offset[1];
        if (nx < 0 || ny < 0 || nx >= Width || ny >= Height) continue;
        const YColor& candidate = GetRow(ny)[nx];
        if (candidate.Alpha > (best ? best->Alpha : 0)) best = &candidate;
      }
      if (best == nullptr) continue;
      // Pure red would read as the marker: it is passed on as red 254.
      pixel = best->SameRgb(marker) ? YColor::FromRgba(254, 0, 0, 0) : best->WithAlpha(0);
      work.push_back(int64_t(y) * Width + x);
    }
  }
  for (size_t k = 0; k < work.size(); ++k) {
    const int32_t x = int32_t(work[k] % Width), y = int32_t(work[k] / Width);
    const YColor value = Pixels[work[k]];
    for (const auto& offset : Offsets) {
      const int32_t nx = x + offset[0], ny = y + offset[1];
      if ((offset[0] == 0 && offset[1] == 0) || nx < 0 || ny < 0 || nx >= Width || ny >= Height) continue;
      YColor& neighbour = GetRow(ny)[nx];
      if (neighbour != marker) continue;
      neighbour = value;
      work.push_back(int64_t(ny) * Width + nx);
    }
  }
  SetChanged();
}

void YBitmap::OverlayVerticalLine(int32_t x, int32_t y0, int32_t y1, const YColor& color) {
  if (PaletteMode || x < Clip.Left || x > Clip.Right) return;
  const int32_t first = std::max(std::min(y0, y1), Clip.Top);
  const int32_t last = std::min(std::max(y0, y1), Clip.Bottom);
  const uint32_t o = (uint32_t(color.Alpha) * 255 + 255) >> 8;
  for (int32_t y = first; y <= last; ++y) {
    YColor& p = GetRow(y)[x];
    if (p.Alpha == 0) {
      p = color.WithAlpha(uint8_t(o));
      continue;
    }
    p.Alpha = uint8_t(std::min<uint32_t>(p.Alpha + o, 255));
    if (o == 255) {
      p = color.WithAlpha(p.Alpha);
    } else if (o != 0) {
      p.Blue = uint8_t((p.Blue * (255 - o) + color.Blue * o) >> 8);
      p.Green = uint8_t((p.Green * (255 - o) + color.Green * o) >> 8);
      p.Red = uint8_t((p.Red * (255 - o) + color.Red * o) >> 8);
    }
  }
}
