#include "graphics/YFont.h"

#include <cmath>
#include <memory>

#include "core/YGuard.h"
#include "graphics/YSystemFonts.h"
#include "graphics/YTextLayout.h"
#include "graphics/YTextSource.h"
#include "system/YStream.h"

namespace {

constexpr double DescriptionTolerance = 1e-10;
constexpr char16_t LineFeed = 10;
constexpr char16_t Tab = 9;

bool IsBreakCharacter(char16_t c) { return c < 32 || c == u' '; }

}  // namespace

YFont::~YFont() { Clear(); }

void YFont::Set(const YFontDescription& description) {
  const YFontDescription& d = Description;
  if (Face != nullptr && d.Bold == description.Bold && d.Italic == description.Italic &&
      std::fabs(d.Height - description.Height) < DescriptionTolerance &&
      std::fabs(d.Width - description.Width) < DescriptionTolerance &&
      d.FaceName.CompareNoCaseNoAccents(0, description.FaceName.View(), 0, 2147483647) == 0 &&
      d.AcceptOtherStyles == description.AcceptOtherStyles)
    return;
  Description = description;
  YFontFileInfo info;
  FindSystemFont(d.FaceName, d.Bold, d.Italic, d.AcceptOtherStyles, info);
  // The face imitates the styles the chosen file lacks.
  info.Bold = d.Bold;
  info.Italic = d.Italic;
  Clear();
  Face = YFontFace::Acquire(info, d.Height, d.Width);
}

void YFont::SetFromStream(YStream& stream, bool bold, bool italic, double height, double width) {
  Clear();
  // Unshared: the font owns it alone and its Release deletes it.
  Face = std::make_unique<YFontFace>().release();
  YStream::CopyTo(stream, Face->GetFileBytes(), INT64_MAX);
  Face->OpenFileBytes();
  Face->ImitateStyles(bold, italic);
  Face->SetSize(height, width);
}

void YFont::SetFace(const YFontFileInfo& info, double height, double width) {
  Clear();
  Face = YFontFace::Acquire(info, height, width);
}

void YFont::Clear() {
  YGuard("YFont::Clear", [&] {
    YFontFace* face = Face;
    Face = nullptr;
    if (face != nullptr) face->Release();
  });
}

int32_t YFont::GetCharAdvance64(char16_t character) const {
  if (Face == nullptr) return 0;
  return GetGlyphAdvance64(*Face->GetGlyph(MapCase(character)));
}

int32_t YFont::GetTextWidth(const YString& text) const {
  int64_t width = 0;
  for (int32_t i = 0; i < text.GetLength(); ++i) width += GetCharAdvance64(text[i]);
  return RoundToPixels(width);
}

int32_t YFont::FitText(const YString& text, int32_t width, int32_t* resultWidth) const {
  int64_t running = 0;
  int32_t index = 0;
  const int32_t length = text.GetLength();
  for (; index < length; ++index) {
    const char16_t c = text[index];
    if (c == LineFeed) break;
    if (c < 32 && c != Tab) continue;
    const int64_t advance = GetCharAdvance64(c);
    if (RoundToPixels(running + advance) > width) break;
    running += advance;
  }
  if (resultWidth != nullptr) *resultWidth = RoundToPixels(running);
  return index;
}

int32_t YFont::FitWords(const YString& text, int32_t width, int32_t* resultWidth) const {
  int64_t running = 0;
  int32_t breakPosition = -1;
  int64_t breakWidth = 0;
  const int32_t length = text.GetLength();
  int32_t result = length;
  int64_t resultRunning = -1;
  for (int32_t index = 0; index < length; ++index) {
    const char16_t c = text[index];
    if (IsBreakCharacter(c)) {
      breakPosition = index + 1;
      breakWidth = running;
    }
    if (c == LineFeed) {
      result = index + 1;
      resultRunning = running;
      break;
    }
    const int64_t advance = (c < 32 && c != Tab) ? 0 : GetCharAdvance64(c);
    if (RoundToPixels(running + advance) > width) {
      if (breakPosition >= 0) {
        result = breakPosition;
        resultRunning = breakWidth;
      } else {
        result = index;
        resultRunning = running;
      }
      break;
    }
    running += advance;
  }
  if (resultRunning < 0) resultRunning = running;
  if (resultWidth != nullptr) *resultWidth = RoundToPixels(resultRunning);
  return result;
}

void YFont::GetTextSize(const YString& text, int32_t& width, int32_t& height) const {
  YPlainTextSource source(text, this);
  const YTextLayout layout(YRect{0, 0, YTextLayout::MaxExtent - 1, YTextLayout::MaxExtent - 1}, &source, 0);
  width = layout.GetWidestLine();
  height = layout.GetTotalHeight();
}

void YFont::RenderToAlphaMask(const YString& text, YAlphaMask& target, bool counterClockwise) const {
  int32_t width = 0, height = 0;
  GetTextSize(text, width, height);
  YAlphaMask unturned;
  unturned.Create(width, height);
  unturned.Fill(0);
  constexpr uint8_t Flags = YTextLayout::SingleLine | YTextLayout::AlignMiddle | YTextLayout::AlignCentre;
  DrawTextToAlphaMask(unturned, 0, 0, width - 1, height - 1, text, *this, Flags, 255);
  if (counterClockwise)
    unturned.CopyRotatedCounterClockwise(target);
  else
    unturned.CopyRotatedClockwise(target);
}

void DrawTextToAlphaMask(YAlphaMask& mask, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const YString& text, const YFont& font, uint8_t flags, uint8_t opacity) {
  if (font.GetFace() == nullptr) return;
  YPlainTextSource source(text, &font);
  YTextLayout layout(YRect{left, top, right, bottom}, &source, flags);
  mask.DrawTextLayout(layout, opacity);
}
