// Fuzz entry for the YIMG reader: any bytes through YBitmap::ReadYIMGHeader
// and YBitmap::LoadYIMG; a loaded image is always in 32-bit mode and has the
// header's size.

#include "ImageFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YBitmap::YIMGHeader header;
  YBitmap unused;
  if (!ImageFuzz::ReadBytes(data, size, unused, [&](YStream& s) { header = YBitmap::ReadYIMGHeader(s); })) return 0;
  YBitmap bitmap;
  if (!ImageFuzz::ReadBytes(data, size, bitmap, [&](YStream& s) { bitmap.LoadYIMG(s); })) return 0;
  if (bitmap.IsPaletteMode()) std::abort();
  if (!bitmap.IsEmpty() && (bitmap.GetWidth() != header.Width || bitmap.GetHeight() != header.Height)) std::abort();
  return 0;
}
