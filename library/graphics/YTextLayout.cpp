#include "graphics/YTextLayout.h"

#include <algorithm>

#include "graphics/YFont.h"
#include "graphics/YTextSource.h"

namespace {

constexpr uint16_t LayoutTab = 9;
constexpr uint16_t LayoutLineFeed = 10;
constexpr uint16_t LayoutSpace = 32;

int32_t ToInt32(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The quotient rounded down, for a positive divisor.
int64_t FloorDivide(int64_t value, int64_t divisor) {
  return value >= 0 ? value / divisor : -((divisor - 1 - value) / divisor);
}

bool IsBlank(uint16_t c) { return c == LayoutSpace || c == LayoutTab; }
// Below 32 and neither tab nor line feed.
bool IsControl(uint16_t c) { return c < LayoutSpace && c != LayoutTab && c != LayoutLineFeed; }

const YFontFace* FaceOf(const YFont* font) { return font != nullptr ? font->GetFace() : nullptr; }

int64_t FloorHalf(int64_t value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

}  // namespace

YTextLayout::YTextLayout(const YRect& rect, YTextSource* source, uint8_t flags)
    : Source(source), Rect(rect), Flags(flags) {
  RectWidth = rect.GetWidth();
  RectHeight = rect.GetHeight();
  // The room below the baseline of the last line.
  int64_t lastDescent = 0;
  if ((Flags & SingleLine) != 0) {
    LineCount = 1;
    Source->SetPosition(0);
    MeasureSingleLine();
    TotalHeight = LineHeight;
    WidestLine = LineWidth;
    lastDescent = int64_t(LineHeight) - Ascent;
  } else {
    int64_t sumOfAdvances = 0;
    int64_t lastAdvance = 0;
    int32_t lastHeight = 0;
    int32_t position = 0;
    Source->SetPosition(0);
    for (;;) {
      BreakLine(RectWidth);
      if (ItemsConsumed == 0) break;
      ++LineCount;
      sumOfAdvances += LineAdvance;
      lastAdvance = LineAdvance;
      lastHeight = LineHeight;
      lastDescent = int64_t(LineHeight) - Ascent;
      WidestLine = std::max(WidestLine, LineWidth);
      position += ItemsConsumed;
      Source->SetPosition(position);
    }
    // The last line counts its own height rather than its advance.
    TotalHeight = LineCount > 0 ? sumOfAdvances - lastAdvance + lastHeight : 0;
  }
  int64_t offset = 0;
  if ((Flags & AlignMiddle) != 0)
    offset = (RectHeight - TotalHeight) / 2;
  else if ((Flags & AlignBottom) != 0)
    offset = RectHeight - TotalHeight;
  // A block taller than the rectangle starts at its top, so the first lines
  // stay readable. A single centred line that overflows by no more than its
  // descent shares the overflow between top and bottom instead: its line
  // box is the font's rounded-up ascender and descender, mostly empty room
  // above the capitals and below the descenders, so in a box barely higher
  // than the letters (small editor sizes) the descenders stay inside rather
  // than being cut at the bottom. A box far lower than the line was never
  // meant to hold it and keeps the top start.
  const bool centredLine = (Flags & AlignMiddle) != 0 && LineCount == 1 && TotalHeight - RectHeight <= lastDescent;
  LineTop = int64_t(Rect.Top) + (centredLine ? offset : std::max<int64_t>(offset, 0));
  LineStart = 0;
  CurrentLine = 0;
  StartLine();
}

int32_t YTextLayout::GetTotalHeight() const { return ToInt32(TotalHeight); }

int32_t YTextLayout::GetWidestLine() const { return ToInt32(WidestLine); }

void YTextLayout::ResetLine() {
  SpacesLeft = 0;
  ItemsConsumed = 0;
  ItemsDelivered = 0;
  ParagraphEnd = false;
  TextEnd = false;
  Extra = 0;
  Ascent = 0;
  LineWidth = 0;
  LineHeight = 0;
  LineAdvance = 0;
  FontLineHeight = 0;
}

void YTextLayout::TakeMaxima(const Maxima& maxima) {
  Ascent = maxima.Ascent;
  LineHeight = maxima.LineHeight;
  LineAdvance = maxima.LineAdvance;
  FontLineHeight = maxima.FontLineHeight;
}

namespace {

void RaiseByFont(int32_t& ascent, int32_t& lineHeight, int64_t& lineAdvance, int32_t& fontLineHeight,
                 const YFont& font) {
  const YFontFace& face = *font.GetFace();
  ascent = std::max(ascent, face.GetAscender());
  lineHeight = std::max(lineHeight, face.GetLineHeight());
  fontLineHeight = std::max(fontLineHeight, face.GetLineHeight());
  lineAdvance = std::max(lineAdvance, int64_t(face.GetLineHeight()) + font.VerticalSpace);
}

}  // namespace

void YTextLayout::MeasureSingleLine() {
  ResetLine();
  Maxima m;
  int64_t width = 0;
  int32_t spaces = 0;
  int32_t count = 0;
  bool lastIsBlankOrControl = false;
  bool lineFeed = false;
  while (!Source->IsEnd()) {
    ++count;
    if (!Source->IsCharacter()) {
      int32_t objectWidth = 0, objectHeight = 0;
      Source->GetObjectSize(objectWidth, objectHeight);
      width += int64_t(objectWidth) * 64;
      m.LineHeight = std::max(m.LineHeight, objectHeight);
      m.LineAdvance = std::max<int64_t>(m.LineAdvance, objectHeight);
      lastIsBlankOrControl = false;
      continue;
    }
    uint16_t c = 0;
    const YFont* font = Source->NextCharacter(c);
    lastIsBlankOrControl = c >= 1 && c <= LayoutSpace;
    if (FaceOf(font) == nullptr) continue;
    RaiseByFont(m.Ascent, m.LineHeight, m.LineAdvance, m.FontLineHeight, *font);
    if (c == LayoutLineFeed) {
      ParagraphEnd = true;
      ItemsDelivered = count - 1;
      lineFeed = true;
      break;
    }
    if (IsControl(c)) continue;
    if (IsBlank(c)) ++spaces;
    width += font->GetCharAdvance64(c);
  }
  if (!lineFeed) {
    TextEnd = true;
    ParagraphEnd = true;
    // A trailing blank or control character keeps its width but is not drawn.
    ItemsDelivered = lastIsBlankOrControl ? count - 1 : count;
  }
  TakeMaxima(m);
  LineWidth = YFont::RoundToPixels(width);
  SpacesLeft = spaces;
  ItemsConsumed = ItemsDelivered;
  if (FontLineHeight == 0) Ascent = LineHeight - 1;
}

void YTextLayout::BreakLine(int64_t width) {
  ResetLine();
  if (Source->IsEnd()) {
    TextEnd = true;
    ParagraphEnd = true;
    Ascent = -1;
    return;
  }
  Maxima running;
  Maxima own;  // the metrics as they stood at the last break character
  // Widths in 26.6: the advances add up unrounded (YFont.h).
  int64_t w = 0;
  int64_t ownWidth = 0;
  int32_t breakPoint = 0;
  int32_t spaces = 0;
  int32_t index = 0;
  bool lineFeed = false;
  for (;;) {
    bool taken = true;
    if (!Source->IsCharacter()) {
      int32_t objectWidth = 0, objectHeight = 0;
      Source->GetObjectSize(objectWidth, objectHeight);
      if (YFont::RoundToPixels(w + int64_t(objectWidth) * 64) <= width) {
        w += int64_t(objectWidth) * 64;
      } else if (w == 0) {
        w = width * 64;  // an object wider than the line still takes a line of its own
      } else {
        taken = false;
      }
      if (taken) running.LineHeight = std::max(running.LineHeight, objectHeight);
    } else {
      uint16_t c = 0;
      const YFont* font = Source->NextCharacter(c);
      if (FaceOf(font) != nullptr) {
        RaiseByFont(running.Ascent, running.LineHeight, running.LineAdvance, running.FontLineHeight, *font);
        if (c <= LayoutSpace) {
          own = running;
          ownWidth = w;
          if (c == LayoutLineFeed) {
            lineFeed = true;
            break;
          }
          breakPoint = index + 1;
        }
        if (IsBlank(c)) ++spaces;
        if (!IsControl(c)) {
          const int64_t advance = font->GetCharAdvance64(c);
          if (YFont::RoundToPixels(w + advance) <= width)
            w += advance;
          else
            taken = false;
        }
      }
    }
    if (!taken) break;
    ++index;
    if (Source->IsEnd()) {
      TextEnd = true;
      ParagraphEnd = true;
      break;
    }
  }
  if (lineFeed) {
    ParagraphEnd = true;
    ItemsConsumed = index + 1;
    ItemsDelivered = index;
    TakeMaxima(own);
    LineWidth = YFont::RoundToPixels(ownWidth);
    SpacesLeft = spaces;
  } else if (TextEnd || breakPoint == 0) {
    ItemsConsumed = index;
    ItemsDelivered = index;
    TakeMaxima(running);
    LineWidth = YFont::RoundToPixels(w);
    SpacesLeft = spaces;
  } else {
    // The break character is consumed but never delivered.
    ItemsConsumed = breakPoint;
    ItemsDelivered = breakPoint - 1;
    TakeMaxima(own);
    LineWidth = YFont::RoundToPixels(ownWidth);
    SpacesLeft = spaces - 1;
  }
  if (FontLineHeight == 0) Ascent = LineHeight - 1;
}

void YTextLayout::StartLine() {
  Source->SetPosition(LineStart);
  bool last = true;
  if ((Flags & SingleLine) == 0) {
    BreakLine(RectWidth);
    last = TextEnd;
  }
  ItemsLeft = ItemsDelivered;
  if (ItemsConsumed == 0) return;
  const int32_t first = LineStart;
  LineStart += ItemsConsumed;
  const int64_t spare = RectWidth - LineWidth;
  const int64_t left = Rect.Left;
  switch (Flags & HorizontalMask) {
    case AlignJustify:
      PenX = left;
      Extra = 0;
      Remainder = 0;
      if (!last && !ParagraphEnd) {
        const int64_t gaps = int64_t(ItemsConsumed) - 1;
        Extra = gaps >= 1 ? spare / gaps : 0;
        Remainder = spare - Extra * gaps;
      }
      break;
    case AlignCentre:
      // Offsets are not clamped: a line wider than the rectangle starts left of it.
      PenX = left + FloorHalf(spare + 1);
      break;
    case AlignRight:
      PenX = left + spare;
      break;
    default:
      PenX = left;
      break;
  }
  PenY = LineTop;
  PenOffset64 = 0;
  Source->SetPosition(first);
  LineTop += LineAdvance;
}

void YTextLayout::PlaceAtPhase(YFontFace& face, uint16_t character, const YGlyph& glyph,
                               YGlyphPosition& position) const {
  // The pen to the nearest phase: whole pixels and the phase within one.
  const int64_t step = 64 / face.GetSubpixelPhases();
  const int64_t placed = FloorDivide(PenOffset64 + step / 2, step) * step;
  const int64_t whole = FloorDivide(placed, 64);
  const int32_t phase = int32_t((placed - whole * 64) / step);
  int32_t bearing = glyph.BearingX;
  if (phase > 0) {
    const YAlphaMask* drawn = face.GetPhaseMask(character, phase, bearing);
    if (drawn == nullptr) return;
    position.Mask = drawn;
  }
  position.ImageX = ToInt32(PenX + whole + bearing);
}

bool YTextLayout::NextGlyphInLine(YGlyphPosition& position) {
  for (;;) {
    if (Source->IsEnd() || ItemsLeft <= 0) return false;
    --ItemsLeft;
    // The item's advance in 26.6; it starts at the pen's rounded position.
    int64_t advance = 0;
    int64_t verticalMove = 0;
    const int64_t x = PenX + YFont::RoundToPixels(PenOffset64);
    position.Mask = nullptr;
    if (!Source->IsCharacter()) {
      int32_t objectWidth = 0, objectHeight = 0;
      Source->GetObjectSize(objectWidth, objectHeight);
      position.Object = true;
      CurrentGlyph = nullptr;
      advance = int64_t(objectWidth) * 64;
    } else {
      uint16_t c = 0;
      const YFont* font = Source->NextCharacter(c);
      if (c < LayoutSpace && c != LayoutTab) {
        // Control characters and line feeds are never delivered.
        if (Source->IsEnd()) return false;
        continue;
      }
      position.Object = false;
      CurrentGlyph = nullptr;
      if (FaceOf(font) != nullptr) {
        YFontFace& face = *font->GetFace();
        const uint16_t mapped = font->MapCase(c);
        const YGlyph* glyph = face.GetGlyph(mapped);
        CurrentGlyph = glyph;
        position.Mask = glyph->Mask.get();
        if (position.Mask != nullptr) {
          position.ImageX = ToInt32(x + glyph->BearingX);
          position.ImageY = ToInt32(PenY + Ascent - int64_t(glyph->BearingY) - font->VerticalShift);
          if (face.GetSubpixelPhases() > 1) PlaceAtPhase(face, mapped, *glyph, position);
        }
        advance = font->GetGlyphAdvance64(*glyph);
        verticalMove = glyph->AdvanceY;
        if (IsBlank(c) && SpacesLeft > 0) {
          // The justification remainder, spread over the blanks; the last takes what is left.
          const int64_t share = Remainder / SpacesLeft;
          Remainder -= share;
          --SpacesLeft;
          advance += share * 64;
        }
      }
    }
    const int64_t end = PenX + YFont::RoundToPixels(PenOffset64 + advance);
    position.Cell = YRect{ToInt32(x), ToInt32(PenY), ToInt32(end - 1), ToInt32(PenY + int64_t(LineHeight) - 1)};
    PenOffset64 += advance + Extra * 64;
    PenY += verticalMove;
    return true;
  }
}

bool YTextLayout::NextGlyph(YGlyphPosition& position) {
  while (CurrentLine < LineCount) {
    if (NextGlyphInLine(position)) return true;
    if (LineTop > Rect.Bottom) return false;
    StartLine();
    ++CurrentLine;
  }
  return false;
}
