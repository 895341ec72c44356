#include "graphics/YAlphaMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/YException.h"
#include "graphics/YStretch.h"
#include "platform/YPlatformNumbers.h"
#include "system/YMemoryStream.h"
#include "system/YStream.h"
#include "system/YZlibStream.h"

namespace {

constexpr char MaskMagic[4] = {'M', 'A', 'S', 'K'};

[[noreturn]] void RaiseInvalidMask() { ThrowException("Alphamask stream content is invalid."); }

void ReadExactly(YStream& stream, void* buffer, int64_t count) {
  if (stream.Read(buffer, count) != count) RaiseStreamReadError();
}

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
    uint8_t* row = GetRow(int32_t(cy + dy));
    const bool edgeRow = (dy == firstRow && dy < 0) || dy == lastRow;
    if (edgeRow) {
      for (int64_t dx = first; dx <= last; ++dx) row[cx + dx] = DiscCoverage(radius, dx * dx + dy * dy, valuePlusOne);
      continue;
    }
    // Inner rows: square roots only at the two ends, the run between is full.
    row[cx + first] = DiscCoverage(radius, first * first + dy * dy, valuePlusOne);
    if (last > first) {
      if (last - first > 1) std::memset(row + cx + first + 1, full, size_t(last - first - 1));
      row[cx + last] = DiscCoverage(radius, last * last + dy * dy, valuePlusOne);
    }
  }
  SetChanged();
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
