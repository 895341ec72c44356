#include "graphics/raster/YScaledArtCache.h"

#include <algorithm>
#include <utility>

#include "graphics/raster/YDrawerToYBitmap.h"

YBitmap* YScaledArtCache::GetCopy(YBitmap& bitmap, const YRect& source, int32_t width, int32_t height) {
  const YPoint size{width, height};
  if (size != Size) {
    Clear();
    Size = size;
  }
  const YPoint bitmapSize{bitmap.GetWidth(), bitmap.GetHeight()};
  for (Copy& copy : Copies) {
    if (copy.Bitmap == &bitmap && copy.BitmapSize == bitmapSize && copy.Source == source) {
      copy.Used = ++Clock;
      return copy.Scaled.get();
    }
  }
  const int64_t bytes = int64_t(width) * height * int64_t(sizeof(YColor));
  if (bitmap.IsEmpty() || bitmap.IsPaletteMode() || source.IsEmpty() || width <= 0 || height <= 0 || bytes > ByteLimit)
    return nullptr;
  // Every pixel of the copy is written: Copy takes the samples as they are.
  auto scaled = std::make_unique<YBitmap>(width, height);
  YDrawerToYBitmap drawer(scaled.get());
  drawer.StretchBlt(YRect::FromSize(width, height), &bitmap, source, 255, BlendCopy);
  while (!Copies.empty() && Bytes + bytes > ByteLimit) {
    const auto oldest =
        std::min_element(Copies.begin(), Copies.end(), [](const Copy& a, const Copy& b) { return a.Used < b.Used; });
    Bytes -= int64_t(oldest->Scaled->GetWidth()) * oldest->Scaled->GetHeight() * int64_t(sizeof(YColor));
    Copies.erase(oldest);
  }
  Bytes += bytes;
  Copies.push_back(Copy{&bitmap, bitmapSize, source, ++Clock, std::move(scaled)});
  return Copies.back().Scaled.get();
}

void YScaledArtCache::Clear() {
  Copies.clear();
  Copies.shrink_to_fit();
  Bytes = 0;
  Size = YPoint{};
}
