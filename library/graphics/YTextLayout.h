#pragma once
// YTextLayout: places a text in a rectangle. It breaks the text into lines at
// word boundaries and line feeds, aligns each line horizontally and the block
// of lines vertically, and hands out the items one by one with their
// positions. Drawers paint text through it and captions measure text through
// it, so a measured size is exactly the drawn one.
//
// Construction measures the whole text (line count, total height, widest
// line); NextGlyph then walks it, breaking each line again as it starts. A
// layout lives for one call: its source must not change meanwhile, and the
// source's position belongs to the layout.
//
// Rectangles may reach 2 147 483 646 pixels on a side (the measuring layouts
// use such), so positions and sums are kept in 64 bits and every value handed
// out is limited to the 32-bit range.

#include <cstdint>

#include "core/YGraphicsTypes.h"

class YAlphaMask;
class YTextSource;
struct YGlyph;
class YFontFace;

// One item delivered by the layout.
struct YGlyphPosition {
  bool Object = false;  // an inline object (no glyph)
  // Where the mask's top-left pixel goes; meaningful only with a mask.
  int32_t ImageX = 0;
  int32_t ImageY = 0;
  const YAlphaMask* Mask = nullptr;  // owned by the font's face
  // The room the item takes: its advance wide and the line height high.
  YRect Cell;

  // The target rectangle the mask covers (inclusive), with edges limited to
  // the 32-bit range; empty without a mask.
  YRect GetMaskRect() const;
};

class YTextLayout {
 public:
  // Layout flags, one byte.
  static constexpr uint8_t AlignLeft = 0;
  static constexpr uint8_t AlignCentre = 1;
  static constexpr uint8_t AlignRight = 2;
  static constexpr uint8_t AlignJustify = 3;  // the last line of a paragraph starts at the left
  static constexpr uint8_t HorizontalMask = 3;
  static constexpr uint8_t AlignBottom = 4;
  static constexpr uint8_t AlignMiddle = 8;    // wins over AlignBottom
  static constexpr uint8_t SingleLine = 0x10;  // no wrapping; the text ends at its first line feed

  // The measuring layouts' rectangle: as large as a rectangle may be.
  static constexpr int32_t MaxExtent = 2147483646;

  YTextLayout(const YRect& rect, YTextSource* source, uint8_t flags);
  YTextLayout(const YTextLayout&) = delete;
  YTextLayout& operator=(const YTextLayout&) = delete;

  // The next item in reading order; false when the text is exhausted or the
  // next line would start below the rectangle.
  bool NextGlyph(YGlyphPosition& position);

  int32_t GetTotalHeight() const;
  int32_t GetWidestLine() const;
  int32_t GetLineCount() const { return LineCount; }
  const YRect& GetRect() const { return Rect; }
  // The glyph delivered last, or null (objects, faceless characters).
  const YGlyph* GetCurrentGlyph() const { return CurrentGlyph; }

 private:
  // The largest metrics of the fonts and objects met on a line.
  struct Maxima {
    int32_t Ascent = 0;
    int32_t LineHeight = 0;
    int64_t LineAdvance = 0;
    int32_t FontLineHeight = 0;
  };

  void ResetLine();
  void TakeMaxima(const Maxima& maxima);
  // The whole text as one line (single-line mode).
  void MeasureSingleLine();
  // The next line from the source's position in width pixels.
  void BreakLine(int64_t width);
  void StartLine();
  bool NextGlyphInLine(YGlyphPosition& position);
  // A face of several subpixel phases: the glyph's drawing at the pen's
  // nearest phase, placed from the pen's whole pixel.
  void PlaceAtPhase(YFontFace& face, uint16_t character, const YGlyph& glyph, YGlyphPosition& position) const;

  // The line's start; the pen moves from it in 26.6 (PenOffset64) and each
  // item starts at the offset rounded once.
  int64_t PenX = 0;
  int64_t PenOffset64 = 0;
  int64_t PenY = 0;
  int32_t Ascent = -1;
  int64_t LineWidth = 0;
  int32_t LineHeight = 0;
  int64_t LineAdvance = 0;
  int32_t FontLineHeight = 0;
  int32_t ItemsLeft = -1;
  int32_t ItemsConsumed = 0;
  int32_t ItemsDelivered = 0;  // of the line last broken or measured
  bool ParagraphEnd = false;
  bool TextEnd = false;
  const YGlyph* CurrentGlyph = nullptr;
  YTextSource* Source;
  int32_t SpacesLeft = 0;
  int64_t Remainder = 0;
  int64_t Extra = 0;
  YRect Rect;
  int64_t LineTop = 0;
  int64_t RectWidth = 0;
  int64_t RectHeight = 0;
  int32_t LineStart = 0;
  int64_t TotalHeight = 0;
  int64_t WidestLine = 0;
  int32_t LineCount = 0;
  int32_t CurrentLine = 0;
  uint8_t Flags;
};
