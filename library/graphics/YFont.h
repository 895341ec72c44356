#pragma once
// YFont: the font object styles, captions, controls and drawers hold: a face
// name with styles and a size, spacing settings, and the face that serves
// them. A font gets its face from the system font list by name (Set), or from
// a font file handed over as a stream (SetFromStream, an unshared face).
//
// A character's advance is letter spacing + the glyph's linear advance, in
// 26.6 fixed point. A text's advances add up in those fractional units and
// each position is rounded to whole pixels once (RoundToPixels): the n-th
// character of a line starts at the rounded sum of the advances before it,
// and a text is as wide as the rounded sum of all. At a fractional size the
// spacing stays even instead of gaining up to a pixel per character. Upper
// case maps only 'a' to 'z'. A font without a face measures every character
// as 0.
//
// A font belongs to one owner on the UI thread and has no lock of its own.
// Fonts must be gone before the font system stops, which deletes all faces.

#include <cstdint>

#include "core/YString.h"
#include "graphics/YFontFace.h"

class YStream;

struct YFontDescription {
  YString FaceName;
  bool Bold = false;
  bool Italic = false;
  bool AcceptOtherStyles = true;
  double Height = 0.0;
  double Width = 0.0;
};

class YFont {
 public:
  YFont() = default;
  YFont(const YFont&) = delete;
  YFont& operator=(const YFont&) = delete;
  virtual ~YFont();

  // Selects the system font of the description. Nothing happens when the font
  // has a face and the description equals the stored one (name ignoring case
  // and accents, sizes within 1e-10). The description is stored first; a
  // lookup failure raises and keeps the previous face, a face failure raises
  // and leaves the font without a face.
  void Set(const YFontDescription& description);
  // Takes the font file from the stream's remaining bytes into a new unshared
  // face, imitating the styles the file lacks. The stored description is left
  // unchanged. Errors pass on and leave the font without a usable face.
  void SetFromStream(YStream& stream, bool bold, bool italic, double height, double width);
  // Takes the shared face for the record (the style engine's last resort).
  void SetFace(const YFontFileInfo& info, double height, double width);
  // Gives the face back; never raises.
  void Clear();
  // Rebuilds the system font list from the font folders and the font cache
  // (YSystemFonts.h). Never raises: a YException ends the scan silently (a
  // failed save of the cache is shown as a warning), any other exception is
  // reported.
  static void ReScanSystemFonts();

  // The width of the text as one line; every character counts, line feeds
  // and other control characters with their own glyphs.
  int32_t GetTextWidth(const YString& text) const;
  // How many characters of the first line fit into width; the width they
  // take goes to resultWidth when given.
  int32_t FitText(const YString& text, int32_t width, int32_t* resultWidth = nullptr) const;
  // How many characters fit when the text may be cut only after a break
  // character (blank, tab, line feed or another control character).
  int32_t FitWords(const YString& text, int32_t width, int32_t* resultWidth = nullptr) const;
  // The advance of one character alone, rounded to whole pixels.
  int32_t GetCharAdvance(char16_t character) const { return RoundToPixels(GetCharAdvance64(character)); }
  // The advance of one character in 26.6 fixed point.
  int32_t GetCharAdvance64(char16_t character) const;
  // The advance of a glyph of this font's face (a looked-up character), in
  // 26.6 fixed point.
  int32_t GetGlyphAdvance64(const YGlyph& glyph) const { return LetterSpacing + glyph.LinearAdvanceX; }
  // A 26.6 position or width rounded to whole pixels (halves up).
  static int32_t RoundToPixels(int64_t value64) {
    const int64_t shifted = value64 + 32;
    return int32_t(shifted >= 0 ? shifted / 64 : -((63 - shifted) / 64));
  }
  // The character drawn for character: upper case maps 'a' to 'z' only.
  char16_t MapCase(char16_t character) const {
    return UpperCase && character >= u'a' && character <= u'z' ? char16_t(character - 32) : character;
  }
  // The text laid out without wrapping (lines end only at line feeds): the
  // widest line and the height of all lines.
  void GetTextSize(const YString& text, int32_t& width, int32_t& height) const;
  // Replaces the target by the text's first line, centred in the size of
  // the whole text and turned a quarter turn: counter-clockwise reads from
  // bottom to top, clockwise from top to bottom. An empty text or a font
  // without a face gives an empty target.
  void RenderToAlphaMask(const YString& text, YAlphaMask& target, bool counterClockwise) const;

  YFontFace* GetFace() const { return Face; }
  // The description as last asked through Set.
  const YFontDescription& GetDescription() const { return Description; }

  // Set directly by the owners.
  int32_t LetterSpacing = 0;  // 26.6 fixed point, added to every advance
  int32_t VerticalShift = 0;  // pixels, raises every glyph image
  int32_t VerticalSpace = 0;  // pixels, added to the line height
  bool UpperCase = false;

 private:
  YFontFace* Face = nullptr;
  YFontDescription Description;
};

// Adds the text's coverage, laid out with the flags in the inclusive
// rectangle, into the mask at the opacity. A font without a face draws nothing.
void DrawTextToAlphaMask(YAlphaMask& mask, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const YString& text, const YFont& font, uint8_t flags, uint8_t opacity);
