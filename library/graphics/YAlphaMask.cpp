#include "graphics/YAlphaMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/YException.h"
#include "graphics/YClipGuard.h"
#include "graphics/YStretch.h"
#include "graphics/YTextLayout.h"
#include "platform/YPlatformNumbers.h"
#include "system/YMemoryStream.h"
#include "system/YStream.h"
#include "system/YZlibStream.h"

namespace {

constexpr char MaskMagic[4] = {'M', 'A', 'S', 'K'};

[[noreturn]] void RaiseInvalidMask() { ThrowException("Alphamask stream content is invalid."); }

int32_t ReadInt32(YStream& stream) {
  uint8_t bytes[4];
  ReadExactly(stream, bytes, 4);
  return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

// The written byte of a disc pixel at distance sqrt(squaredDistance) from the
// centre: the coverage u = min(1, r - distance + 1), in single precision.
uint8_t DiscCoverage(int32_t radius, int64_t squaredDistance, uint32_t valuePlusOne) {
  const float u = std::min(1.0f, float(radius) - std::sqrt(float(squaredDistance)) + 1.0f);
  const uint32_t byte = uint8_t(PlatformRoundToInt32(double(std::max(u, 0.0f) * 255.0f)));
  return uint8_t((valuePlusOne * byte) >> 8);
}

uint8_t SaturatingAdd(uint8_t pixel, uint8_t amount) { return uint8_t(std::min(255, int32_t(pixel) + amount)); }

// The line's walk: unit steps along x while they move at least this much in
// x, otherwise one step per row; the end is reached within the tolerance.
constexpr double LineMinimumStepX = 0.001;
constexpr double LineEndTolerance = 1.2e-38;

}  // namespace

YAlphaMask::~YAlphaMask() { Free(); }

void YAlphaMask::Create(int32_t width, int32_t height) {
  CheckLimit(width, height);
  Free();
  if (width <= 0 || height <= 0) return;
  Coverage = YBuffer(int64_t(width) * height);
  SetSize(width, height);
}

void YAlphaMask::DropDerived() {
  DerivedBytes.Clear();
  Spans.reset();
  ColoredBitmap.reset();
}

void YAlphaMask::Fill(uint8_t value) {
  if (Coverage.GetSize() > 0) std::memset(Coverage.GetData(), value, size_t(Coverage.GetSize()));
  DropDerived();
  SetChanged();
}

void YAlphaMask::Free() {
  Coverage.Clear();
  DropDerived();
  DeleteTextureDescriptor();
  SetEmptySize();
}

void YAlphaMask::FillCircle(YPoint centre, int32_t radius, uint8_t value) {
  RasterizeDisc(centre, radius, value, [](uint8_t& pixel, uint8_t byte) { pixel = byte; });
}

void YAlphaMask::AddCircle(YPoint centre, int32_t radius, uint8_t value) {
  RasterizeDisc(centre, radius, value, [](uint8_t& pixel, uint8_t byte) { pixel = SaturatingAdd(pixel, byte); });
}

template <typename Write>
void YAlphaMask::RasterizeDisc(YPoint centre, int32_t radius, uint8_t value, Write write) {
  if (radius <= 0) return;
  // 64 bits: centre +- radius may leave the 32-bit range.
  const int64_t cx = centre.X, cy = centre.Y, r = radius;
  if (cx - r > Clip.Right || cx + r < Clip.Left || cy - r > Clip.Bottom || cy + r < Clip.Top) return;
  const int64_t firstRow = std::max<int64_t>(Clip.Top - cy, -r);
  const int64_t lastRow = std::min<int64_t>(Clip.Bottom - cy, r);
  const uint32_t valuePlusOne = uint32_t(value) + 1;
  const uint8_t full = uint8_t((valuePlusOne * 255) >> 8);
  for (int64_t dy = firstRow; dy <= lastRow; ++dy) {
    const double edge = double(dy < 0 ? -dy : dy) - 0.5;
    const float root = std::sqrt(float(double(r) * double(r) - edge * edge));
    const int64_t halfWidth = int64_t(root + 0.5f);
    const int64_t first = std::max(-halfWidth, Clip.Left - cx);
    const int64_t last = std::min(halfWidth, Clip.Right - cx);
    if (first > last) continue;
    uint8_t* row = GetRow(int32_t(cy + dy)) + cx;
    const bool edgeRow = (dy == firstRow && dy < 0) || dy == lastRow;
    if (edgeRow) {
      for (int64_t dx = first; dx <= last; ++dx) write(row[dx], DiscCoverage(radius, dx * dx + dy * dy, valuePlusOne));
      continue;
    }
    // Inner rows: square roots only at the two ends, the run between is full.
    write(row[first], DiscCoverage(radius, first * first + dy * dy, valuePlusOne));
    if (last > first) {
      for (int64_t dx = first + 1; dx < last; ++dx) write(row[dx], full);
      write(row[last], DiscCoverage(radius, last * last + dy * dy, valuePlusOne));
    }
  }
  SetChanged();
}

void YAlphaMask::DrawLine(YPointF start, YPointF end, uint8_t value) {
  if (IsEmpty()) return;
  const YRectF bounds{double(Clip.Left), double(Clip.Top), double(Clip.Right), double(Clip.Bottom)};
  YPointF a = start, b = end;
  if (!ClipSegmentToRect(bounds, a, b)) return;
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double stepX = length > 0.0 ? dx / length : 1.0;
  const double stepY = length > 0.0 ? dy / length : 0.0;
  const uint32_t valuePlusOne = uint32_t(value) + 1;
  if (std::fabs(stepX) >= LineMinimumStepX) {
    double x = a.X, y = a.Y;
    for (; x - b.X <= LineEndTolerance; x += stepX, y += stepY) PlotLineSample(x, y, valuePlusOne);
  } else {
    // Near-vertical: one sample per row, upwards from the smaller y.
    const double top = std::min(a.Y, b.Y), bottom = std::max(a.Y, b.Y);
    for (double y = top; y - bottom <= LineEndTolerance; y += 1.0) PlotLineSample(a.X, y, valuePlusOne);
  }
  SetChanged();
}

void YAlphaMask::PlotLineSample(double x, double y, uint32_t valuePlusOne) {
  const int32_t px = int32_t(x), py = int32_t(y);
  const int32_t fx = int32_t((x - px) * 255.0), fy = int32_t((y - py) * 255.0);
  const struct {
    int32_t X, Y, Weight;
  } corners[4] = {{px + 1, py + 1, (fx + 1) * fy},
                  {px + 1, py, (fx + 1) * (255 - fy)},
                  {px, py + 1, (256 - fx) * fy},
                  {px, py, (256 - fx) * (255 - fy)}};
  for (const auto& corner : corners) {
    const uint32_t weight = uint32_t(corner.Weight) >> 8;
    if (weight == 0 || corner.X < Clip.Left || corner.X > Clip.Right || corner.Y < Clip.Top || corner.Y > Clip.Bottom)
      continue;
    uint8_t& pixel = GetRow(corner.Y)[corner.X];
    pixel = SaturatingAdd(pixel, uint8_t((valuePlusOne * weight) >> 8));
  }
}

YBitmap* YAlphaMask::GetColoredBitmap(YColor color) {
  if (ColoredBitmap != nullptr && ColoredFor == color.GetValue()) return ColoredBitmap.get();
  auto bitmap = std::make_unique<YBitmap>(Width, Height);
  const int64_t count = int64_t(Width) * Height;
  YColor* pixels = bitmap->GetPixels();
  const uint8_t* coverage = Coverage.GetData();
  const uint32_t alphaPlusOne = uint32_t(color.Alpha) + 1;
  for (int64_t i = 0; i < count; ++i) pixels[i] = color.WithAlpha(uint8_t((alphaPlusOne * coverage[i]) >> 8));
  ColoredBitmap = std::move(bitmap);
  ColoredFor = color.GetValue();
  return ColoredBitmap.get();
}

void YAlphaMask::Read(YStream& stream) {
  char magic[4];
  ReadExactly(stream, magic, 4);
  if (std::memcmp(magic, MaskMagic, 4) != 0) RaiseInvalidMask();
  const int32_t width = ReadInt32(stream);
  const int32_t height = ReadInt32(stream);
  ReadInt32(stream);
  ReadInt32(stream);
  // Sizes come from data: checked before anything is allocated.
  if (!IsWithinLimit(width, height)) RaiseInvalidMask();
  Create(width, height);
  // Coverage that was not delivered in full leaves nothing half-read behind.
  const int64_t count = int64_t(Width) * Height;
  try {
    if (count > 0 && stream.Read(Coverage.GetData(), count) != count) RaiseStreamReadError();
  } catch (...) {
    Free();
    throw;
  }
  DropDerived();
  SetChanged();
}

void YAlphaMask::Load(const void* block, int32_t size, bool compressed) {
  const int64_t length = std::max(size, 0);
  if (compressed) {
    try {
      YMemoryStream memory;
      memory.Attach(block, length);
      YZlibStream zlib;
      zlib.Open(&memory, false, 100);
      Read(zlib);
      zlib.Close();
      return;
    } catch (const YException&) {
      // Not (valid) zlib data: read the block as it stands.
    }
  }
  YMemoryStream memory;
  memory.Attach(block, length);
  Read(memory);
}

void YAlphaMask::StretchFrom(YRect& dest, const YAlphaMask& source, float x0, float y0, float x1, float y1,
                             uint8_t opacity, int32_t mode) {
  if (mode < SampleNearest || mode > SampleCubic) return;
  YStretchGeometry geometry;
  if (!geometry.Prepare(dest, Clip, source.Width, source.Height, x0, y0, x1, y1)) return;
  const uint32_t opacityValue = opacity;
  StretchMaskLoop(*this, source, geometry, mode, [opacityValue](uint8_t& target, uint8_t sample) {
    target = uint8_t(((uint32_t(sample) + 1) * opacityValue) >> 8);
  });
}

void YAlphaMask::ScaleFrom(const YAlphaMask& source, int32_t width, int32_t height, int32_t mode) {
  if (&source == this) {
    if (width == Width && height == Height) {
      SetChanged();
      return;
    }
    YAlphaMask copy;
    copy.ScaleFrom(source, source.Width, source.Height, mode);
    ScaleFrom(copy, width, height, mode);
    return;
  }
  if (source.Width == width && source.Height == height) {
    Create(width, height);
    if (!IsEmpty()) std::memcpy(Coverage.GetData(), source.Coverage.GetData(), size_t(Coverage.GetSize()));
    SetChanged();
    return;
  }
  Create(width, height);
  if (mode < SampleCubic && width > source.Width) mode = SampleLinear;
  YRect dest = YRect::FromSize(width, height);
  StretchFrom(dest, source, 0.0f, 0.0f, float(source.Width - 1), float(source.Height - 1), 255, mode);
  SetChanged();
}

void YAlphaMask::Resize(int32_t width, int32_t height, int32_t mode) {
  if (width == Width && height == Height) return;
  YAlphaMask scaled;
  scaled.ScaleFrom(*this, width, height, mode);
  Free();
  Coverage = std::move(scaled.Coverage);
  TakeGeometry(scaled);
  if (!IsEmpty()) Clip = YRect::FromSize(Width, Height);
  SetChanged();
}

void YAlphaMask::AddMask(const YRect& dest, const YAlphaMask& source, int32_t sourceX, int32_t sourceY,
                         uint8_t opacity, bool inverted) {
  if (dest.IsEmpty()) return;
  // 64 bits: edges and offsets near the 32-bit limits must not wrap.
  int64_t l = dest.Left, t = dest.Top, r = dest.Right, b = dest.Bottom;
  int64_t sx = sourceX, sy = sourceY;
  if (l < Clip.Left) {
    sx += Clip.Left - l;
    l = Clip.Left;
  }
  if (t < Clip.Top) {
    sy += Clip.Top - t;
    t = Clip.Top;
  }
  // A negative source offset shifts the destination instead of reading before the source.
  if (sx < 0) {
    l -= sx;
    sx = 0;
  }
  if (sy < 0) {
    t -= sy;
    sy = 0;
  }
  r = std::min<int64_t>(r, Clip.Right);
  b = std::min<int64_t>(b, Clip.Bottom);
  if (sx + (r - l) >= source.Width) r = l + source.Width - sx - 1;
  if (sy + (b - t) >= source.Height) b = t + source.Height - sy - 1;
  if (r < l || b < t) return;

  const uint32_t v = uint32_t(opacity) + 1;
  const int64_t columns = r - l + 1;
  auto add = [v](uint8_t* target, const uint8_t* from, int64_t count, bool invert) {
    for (int64_t i = 0; i < count; ++i) {
      const uint32_t s = invert ? 255u - from[i] : from[i];
      target[i] = uint8_t(std::min<uint32_t>(255u, target[i] + ((s * v) >> 8)));
    }
  };
  const std::vector<YMaskSpan>* spans = source.GetSpans();
  if (spans != nullptr && !inverted) {
    // Uncovered pixels add nothing: only the spans inside the window are read.
    const int64_t lastRow = sy + (b - t);
    const int64_t lastColumn = sx + columns - 1;
    auto span = std::lower_bound(spans->begin(), spans->end(), sy,
                                 [](const YMaskSpan& s, int64_t row) { return s.Row < row; });
    for (; span != spans->end() && span->Row <= lastRow; ++span) {
      if (span->Row < sy) continue;  // a list out of order is read safely, if not in full
      const int64_t first = std::max<int64_t>(span->First, sx);
      const int64_t last = std::min<int64_t>(span->Last, lastColumn);
      if (first > last) continue;
      add(GetRow(int32_t(t + span->Row - sy)) + (l + first - sx), source.GetRow(span->Row) + first, last - first + 1,
          false);
    }
  } else {
    for (int64_t y = t; y <= b; ++y)
      add(GetRow(int32_t(y)) + l, source.GetRow(int32_t(sy + y - t)) + sx, columns, inverted);
  }
  // The cached copies described the coverage before the addition.
  DropDerived();
  SetChanged();
}

void YAlphaMask::DrawTextLayout(YTextLayout& layout, uint8_t opacity) {
  YGlyphPosition position;
  while (layout.NextGlyph(position)) {
    if (position.Mask != nullptr) AddMask(position.GetMaskRect(), *position.Mask, 0, 0, opacity, false);
  }
}

YRect YGlyphPosition::GetMaskRect() const {
  if (Mask == nullptr) return YRect::Empty();
  return YRect{ImageX, ImageY,
               int32_t(std::clamp<int64_t>(int64_t(ImageX) + Mask->GetWidth() - 1, INT32_MIN, INT32_MAX)),
               int32_t(std::clamp<int64_t>(int64_t(ImageY) + Mask->GetHeight() - 1, INT32_MIN, INT32_MAX))};
}

void YAlphaMask::CopyRotated(YAlphaMask& target, bool counterClockwise) const {
  if (&target == this) {
    // Turning a mask into itself: the source must outlive the target's Free.
    YAlphaMask copy;
    CopyRotated(copy, counterClockwise);
    target.Free();
    target.Coverage = std::move(copy.Coverage);
    target.TakeGeometry(copy);
    target.SetChanged();
    return;
  }
  target.Free();
  target.Create(Height, Width);
  target.SetChanged();
  if (target.IsEmpty()) return;
  for (int32_t y = 0; y < Height; ++y) {
    const uint8_t* row = GetRow(y);
    const int32_t column = counterClockwise ? y : Height - 1 - y;
    for (int32_t x = 0; x < Width; ++x) {
      const int32_t targetRow = counterClockwise ? Width - 1 - x : x;
      target.GetRow(targetRow)[column] = row[x];
    }
  }
}

void YAlphaMask::CopyRotatedCounterClockwise(YAlphaMask& target) const { CopyRotated(target, true); }

void YAlphaMask::CopyRotatedClockwise(YAlphaMask& target) const { CopyRotated(target, false); }
