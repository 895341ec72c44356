// Fuzz entry for the JPEG reader: any bytes through YBitmap::ReadJPEG.

#include "ImageFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YBitmap bitmap;
  ImageFuzz::ReadBytes(data, size, bitmap, [&](YStream& s) { bitmap.ReadJPEG(s); });
  return 0;
}
