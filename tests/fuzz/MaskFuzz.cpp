// Fuzz entry for the alpha-mask reader: any bytes go through YAlphaMask::Load
// in both forms (zlib first with its plain retry, and plain alone). Loading
// may fail with a YException, nothing else: no crash, no read outside the
// input, no allocation beyond the raster limit. A mask that did load has a
// size within the limit and coverage for every pixel, and fails to load leave
// it empty.
//
// Built two ways: with libFuzzer (tools/fuzz.sh mask, clang) and, for CI, into
// a driver that feeds every file of the seed corpus to the same entry.

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "core/YException.h"
#include "graphics/YAlphaMask.h"

namespace {

void LoadOnce(const uint8_t* data, size_t size, bool compressed) {
  YAlphaMask mask;
  try {
    mask.Load(data, int32_t(size > size_t(INT_MAX) ? INT_MAX : size), compressed);
  } catch (const YException&) {
    if (!mask.IsEmpty()) std::abort();
    return;
  }
  if (!YRaster::IsWithinLimit(mask.GetWidth(), mask.GetHeight())) std::abort();
  // Every coverage byte is there to read.
  uint32_t sum = 0;
  for (int32_t y = 0; y < mask.GetHeight(); ++y)
    for (int32_t x = 0; x < mask.GetWidth(); ++x) sum += mask.GetRow(y)[x];
  if (mask.IsEmpty() != (mask.GetCoverage() == nullptr)) std::abort();
  (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadOnce(data, size, true);
  LoadOnce(data, size, false);
  return 0;
}
