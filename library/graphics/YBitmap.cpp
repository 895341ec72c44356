#include "graphics/YBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/YVector.h"

namespace {

constexpr int64_t PaletteBytes = int64_t(YBitmap::PaletteSize) * int64_t(sizeof(YColor));

// Index rows of a palette copy handed to the window layer are padded to 4 bytes.
int32_t PaddedIndexRow(int32_t width) { return (width + 3) & ~3; }

// Owned bytes for 32-bit pixels, starting on a 64-byte boundary: a cache
// line and the widest vector of the row loops, so whole blocks of a row that
// starts there never straddle two lines (std::malloc gives 16 bytes). The
// block is freed like std::malloc memory.
YBuffer PixelBytes(int64_t size) {
  constexpr int64_t kAlignment = 64;
  if (size == 0) return YBuffer();
  if (uint64_t(size) > uint64_t(SIZE_MAX) - kAlignment) throw std::bad_alloc();
  void* data = std::aligned_alloc(size_t(kAlignment), size_t((size + kAlignment - 1) / kAlignment * kAlignment));
  if (data == nullptr) throw std::bad_alloc();
  return YBuffer::Own(data, size);
}

YColor Premultiplied(YColor c) {
  return YColor{uint8_t((c.Blue * c.Alpha) >> 8), uint8_t((c.Green * c.Alpha) >> 8), uint8_t((c.Red * c.Alpha) >> 8),
                c.Alpha};
}

}  // namespace

YSystemBitmap::YSystemBitmap(int32_t width, int32_t height, int32_t rowBytes)
    : Bits(int64_t(rowBytes) * height),
      Width(width),
      Height(height),
      RowBytes(rowBytes),
      Clip(YRect::FromSize(width, height)) {
  if (Bits.GetSize() > 0) std::memset(Bits.GetData(), 0, size_t(Bits.GetSize()));
}

YBitmap::YBitmap(const YBitmap& source) : YRaster() {
  CopyFrom(source);
  Flags = FlagChanged | FlagScaled;
}

YBitmap::~YBitmap() { Free(); }

bool YBitmap::BeginCreate(int32_t width, int32_t height, bool palette, bool markKept) {
  if (width == Width && height == Height && PaletteMode == palette) {
    if (markKept) SetChanged();
    return false;
  }
  CheckLimit(width, height);
  Free();
  return width > 0 && height > 0;
}

void YBitmap::Create(int32_t width, int32_t height) {
  if (!BeginCreate(width, height, false, true)) return;
  YBuffer pixels = PixelBytes(int64_t(width) * height * int64_t(sizeof(YColor)));
  std::memset(pixels.GetData(), 0xFF, size_t(pixels.GetSize()));
  Storage = std::move(pixels);
  Pixels = reinterpret_cast<YColor*>(Storage.GetData());
  SetSize(width, height);
  SetChanged();
}

void YBitmap::CreateCleared(int32_t width, int32_t height) {
  CheckLimit(width, height);
  Free();
  if (width <= 0 || height <= 0) return;
  const int64_t size = int64_t(width) * height * int64_t(sizeof(YColor));
  void* data = std::calloc(size_t(size), 1);
  if (data == nullptr) throw std::bad_alloc();
  Storage = YBuffer::Own(data, size);
  Pixels = reinterpret_cast<YColor*>(Storage.GetData());
  SetSize(width, height);
  SetChanged();
}

void YBitmap::CreatePalette(int32_t width, int32_t height) {
  if (!BeginCreate(width, height, true, true)) return;
  Storage = YBuffer(PaletteBytes + int64_t(width) * height);
  PaletteMode = true;
  Palette = reinterpret_cast<YColor*>(Storage.GetData());
  IndexPlane = Storage.GetData() + PaletteBytes;
  SetSize(width, height);
  SetChanged();
}

void YBitmap::Free() {
  AlphaBitmap.reset();
  DirectBitmap.reset();
  DeleteTextureDescriptor();
  Storage.Clear();
  Pixels = nullptr;
  Palette = nullptr;
  IndexPlane = nullptr;
  PaletteMode = false;
  SetEmptySize();
}

void YBitmap::CopyFrom(const YBitmap& source) {
  if (&source == this) return;
  const int64_t count = int64_t(source.Width) * source.Height;
  // The new storage is complete before anything of this bitmap is released.
  YBuffer copy;
  if (source.PaletteMode && source.Palette != nullptr) {
    copy = YBuffer(PaletteBytes + count);
    std::memcpy(copy.GetData(), source.Palette, size_t(PaletteBytes));
    if (count > 0) std::memcpy(copy.GetData() + PaletteBytes, source.IndexPlane, size_t(count));
  } else if (source.Pixels != nullptr && count > 0) {
    copy = PixelBytes(count * int64_t(sizeof(YColor)));
    std::memcpy(copy.GetData(), source.Pixels, size_t(copy.GetSize()));
  }
  Free();
  Storage = std::move(copy);
  if (source.PaletteMode && Storage.GetData() != nullptr) {
    PaletteMode = true;
    Palette = reinterpret_cast<YColor*>(Storage.GetData());
    IndexPlane = Storage.GetData() + PaletteBytes;
  } else if (Storage.GetData() != nullptr) {
    Pixels = reinterpret_cast<YColor*>(Storage.GetData());
  }
  if (Storage.GetData() != nullptr) SetSize(source.Width, source.Height);
  SetChanged();
}

void YBitmap::Assign(const YBitmap& source) {
  if (&source == this) return;
  Free();
  CopyFrom(source);
}

void YBitmap::TakeStorage(YBitmap& other) {
  Free();
  PaletteMode = other.PaletteMode;
  Storage = std::move(other.Storage);
  Pixels = other.Pixels;
  Palette = other.Palette;
  IndexPlane = other.IndexPlane;
  DirectBitmap = std::move(other.DirectBitmap);
  AlphaBitmap = std::move(other.AlphaBitmap);
  TakeGeometry(other);
  other.Pixels = nullptr;
  other.Palette = nullptr;
  other.IndexPlane = nullptr;
  other.PaletteMode = false;
  Clip = YRect::FromSize(Width, Height);
  if (IsEmpty()) Clip = YRect::Empty();
  SetChanged();
}

// ---- system bitmaps (plain memory on Linux) ----

void YBitmap::CreateDirect(int32_t width, int32_t height) {
  if (!BeginCreate(width, height, false, false)) return;
  DirectBitmap = std::make_unique<YSystemBitmap>(width, height, width * int32_t(sizeof(YColor)));
  Pixels = reinterpret_cast<YColor*>(DirectBitmap->GetBits());
  SetSize(width, height);
}

void YBitmap::CreatePaletteDirect(int32_t width, int32_t height, const YColor palette[PaletteSize]) {
  if (!BeginCreate(width, height, true, true)) return;
  YBuffer block(PaletteBytes);
  auto plane = std::make_unique<YSystemBitmap>(width, height, width);
  Storage = std::move(block);
  DirectBitmap = std::move(plane);
  PaletteMode = true;
  Palette = reinterpret_cast<YColor*>(Storage.GetData());
  std::memcpy(Palette, palette, size_t(PaletteBytes));
  IndexPlane = DirectBitmap->GetBits();
  SetSize(width, height);
  SetChanged();
}

YSystemBitmap* YBitmap::GetSystemBitmap() {
  // A bitmap that lives in its direct system bitmap must keep it: its pixels are there.
  if (DirectBitmap != nullptr) {
    const uint8_t* bits = DirectBitmap->GetBits();
    if (bits != nullptr && (bits == reinterpret_cast<const uint8_t*>(Pixels) || bits == IndexPlane))
      return DirectBitmap.get();
  }
  DirectBitmap.reset();
  if (PaletteMode) {
    const int32_t rowBytes = PaddedIndexRow(Width);
    auto copy = std::make_unique<YSystemBitmap>(Width, Height, rowBytes);
    for (int32_t y = 0; y < Height; ++y)
      std::memcpy(copy->GetBits() + int64_t(y) * rowBytes, GetIndexRow(y), size_t(Width));
    DirectBitmap = std::move(copy);
  } else {
    auto copy = std::make_unique<YSystemBitmap>(Width, Height, Width * int32_t(sizeof(YColor)));
    if (Pixels != nullptr) std::memcpy(copy->GetBits(), Pixels, size_t(int64_t(Width) * Height * sizeof(YColor)));
    DirectBitmap = std::move(copy);
  }
  return DirectBitmap.get();
}

YSystemBitmap* YBitmap::GetSystemBitmapWithAlpha() {
  AlphaBitmap.reset();
  auto copy = std::make_unique<YSystemBitmap>(Width, Height, Width * int32_t(sizeof(YColor)));
  YColor* target = reinterpret_cast<YColor*>(copy->GetBits());
  const int64_t count = int64_t(Width) * Height;
  if (PaletteMode) {
    for (int64_t i = 0; i < count; ++i) target[i] = Premultiplied(Palette[IndexPlane[i]]);
  } else if (Pixels != nullptr) {
    for (int64_t i = 0; i < count; ++i) target[i] = Premultiplied(Pixels[i]);
  }
  AlphaBitmap = std::move(copy);
  return AlphaBitmap.get();
}

void YBitmap::ReleaseSystemBitmapWithAlpha() { AlphaBitmap.reset(); }

// ---- unblended drawing ----

void YBitmap::Fill(YColor color) {
  ForEachColor([color](YColor& c) { c = color; });
  SetChanged();
}

void YBitmap::SetAlpha(uint8_t alpha) {
  ForEachColor([alpha](YColor& c) { c.Alpha = alpha; });
  SetChanged();
}

void YBitmap::SetClipRect(const YRect& rect) {
  Clip = YRect{std::max(0, rect.Left), std::max(0, rect.Top), std::min(Width - 1, rect.Right),
               std::min(Height - 1, rect.Bottom)};
  if (DirectBitmap != nullptr) DirectBitmap->SetClipRect(rect);
}

void YBitmap::CopyRect(YRect& dest, const YBitmap& source, YPoint sourcePosition) {
  if (PaletteMode || source.PaletteMode) return;
  if (ClipBlit(dest, source, sourcePosition)) return;
  const int32_t rowBytes = Width * int32_t(sizeof(YColor));
  const int32_t sourceRowBytes = source.Width * int32_t(sizeof(YColor));
  YVector::CopyRectC4(reinterpret_cast<const uint8_t*>(source.GetRow(sourcePosition.Y) + sourcePosition.X),
                      sourceRowBytes, reinterpret_cast<uint8_t*>(GetRow(dest.Top) + dest.Left), rowBytes,
                      int32_t(dest.GetWidth()), int32_t(dest.GetHeight()));
  SetChanged();
}

void YBitmap::FillRect(YRect& rect, const YColor& color) {
  if (PaletteMode) return;
  if (ClipRect(rect)) return;
  const uint8_t value[4] = {color.Blue, color.Green, color.Red, color.Alpha};
  YVector::SetRectC4(value, reinterpret_cast<uint8_t*>(GetRow(rect.Top) + rect.Left), Width * int32_t(sizeof(YColor)),
                     int32_t(rect.GetWidth()), int32_t(rect.GetHeight()));
  SetChanged();
}
