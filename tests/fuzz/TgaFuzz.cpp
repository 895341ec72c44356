// Fuzz entry for the TGA reader: any bytes through YBitmap::ReadTGA, with
// colour-mapped images kept in palette mode and expanded.

#include "ImageFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const bool expand : {false, true}) {
    YBitmap bitmap;
    ImageFuzz::ReadBytes(data, size, bitmap, [&](YStream& s) { bitmap.ReadTGA(s, expand); });
  }
  return 0;
}
