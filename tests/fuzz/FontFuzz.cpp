// Fuzz entry for font files: any bytes go through YFont::SetFromStream (the
// way the style engine loads the fonts kept among its resources), then every
// glyph of codes 0 to 255 and a few above is loaded and its mask read. Loading
// may fail with a YException, nothing else: no crash, no read outside the
// input or a glyph bitmap. The system font cache goes through the document
// loader, which the document target covers.
//
// Built two ways: with libFuzzer (tools/fuzz.sh font, clang) and, for CI, into
// a driver that feeds every file of the seed corpus to the same entry.

#include <cstdint>
#include <cstdlib>

#include "core/YException.h"
#include "graphics/YFont.h"
#include "graphics/YFontFace.h"
#include "system/YMemoryStream.h"

namespace {

void ReadGlyph(YFontFace& face, uint16_t character) {
  const YGlyph* glyph = face.GetGlyph(character);
  if (glyph == nullptr || !glyph->Loaded) std::abort();
  if (glyph->Mask == nullptr) return;
  const YAlphaMask& mask = *glyph->Mask;
  if (mask.IsEmpty() || !YRaster::IsWithinLimit(mask.GetWidth(), mask.GetHeight())) std::abort();
  uint32_t sum = 0;
  for (int32_t y = 0; y < mask.GetHeight(); ++y)
    for (int32_t x = 0; x < mask.GetWidth(); ++x) sum += mask.GetRow(y)[x];
  (void)sum;
}

void LoadOnce(const uint8_t* data, size_t size, bool bold, bool italic, double height) {
  YFont font;
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(data), int64_t(size));
  try {
    font.SetFromStream(stream, bold, italic, height, 0.0);
  } catch (const YException&) {
    return;
  }
  YFontFace* face = font.GetFace();
  if (face == nullptr) std::abort();
  for (uint32_t c = 0; c < 256; ++c) ReadGlyph(*face, uint16_t(c));
  for (uint16_t c : {0x100, 0x2603, 0xFFFD, 0xFFFF}) ReadGlyph(*face, c);
  // Repeated lookups come from the cache.
  if (face->GetGlyph(u'a') != face->GetGlyph(u'a')) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    StartFontSystem();
    return true;
  }();
  (void)started;
  LoadOnce(data, size, false, false, 12.0);
  LoadOnce(data, size, true, true, -9.0);
  return 0;
}
