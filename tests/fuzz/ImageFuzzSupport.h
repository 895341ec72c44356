#pragma once
// Shared by the image fuzz entries: reading may fail with a YException,
// nothing else; no crash, no read outside the input, no allocation beyond the
// raster limit. A bitmap that loaded has a size within the limit and storage
// for every pixel (or index), which is read here in full.

#include <cstdint>
#include <cstdlib>

#include "core/YException.h"
#include "graphics/YBitmap.h"
#include "system/YMemoryStream.h"

namespace ImageFuzz {

inline void CheckBitmap(const YBitmap& bitmap) {
  if (!YRaster::IsWithinLimit(bitmap.GetWidth(), bitmap.GetHeight())) std::abort();
  if (bitmap.IsEmpty()) return;
  uint32_t sum = 0;
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
      sum += bitmap.IsPaletteMode() ? bitmap.GetIndexRow(y)[x] : bitmap.GetPixel(x, y).GetValue();
  if (bitmap.IsPaletteMode())
    for (int32_t k = 0; k < YBitmap::PaletteSize; ++k) sum += bitmap.GetPalette()[k].GetValue();
  (void)sum;
}

// Runs read over a memory stream of the bytes; true when it loaded.
template <class Read>
bool ReadBytes(const uint8_t* data, size_t size, YBitmap& bitmap, Read read) {
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(data), int64_t(size));
  try {
    read(stream);
  } catch (const YException&) {
    return false;
  }
  CheckBitmap(bitmap);
  return true;
}

}  // namespace ImageFuzz
