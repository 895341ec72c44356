// Fuzz entry for the PNG reader: any bytes through YBitmap::ReadPNG; an image
// that loads is written again and must read back as the same image.

#include <cstring>

#include "ImageFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YBitmap bitmap;
  if (!ImageFuzz::ReadBytes(data, size, bitmap, [&](YStream& s) { bitmap.ReadPNG(s); })) return 0;
  YMemoryStream written;
  bitmap.WritePNG(written);
  written.Seek(0, YStream::SeekStart);
  YBitmap back;
  back.ReadPNG(written);
  if (back.GetWidth() != bitmap.GetWidth() || back.GetHeight() != bitmap.GetHeight() ||
      back.IsPaletteMode() != bitmap.IsPaletteMode())
    std::abort();
  const size_t bytes = size_t(bitmap.GetWidth()) * size_t(bitmap.GetHeight()) * (bitmap.IsPaletteMode() ? 1 : 4);
  const void* a = bitmap.IsPaletteMode() ? static_cast<const void*>(bitmap.GetIndexPlane()) : bitmap.GetPixels();
  const void* b = back.IsPaletteMode() ? static_cast<const void*>(back.GetIndexPlane()) : back.GetPixels();
  if (std::memcmp(a, b, bytes) != 0) std::abort();
  return 0;
}
