#pragma once
// Text sources: the sequence of items a text layout places. Each item is a
// character in some font or an inline object with a size; the framework's
// formatted text mixes both, YPlainTextSource is one string in one font.
//
// The measurements that are not bound to one layout live here too: the widest
// word, the narrowest width a text can take, and the width for a height.

#include <cstdint>

#include "core/YString.h"

class YFont;

class YTextSource {
 public:
  YTextSource() = default;
  YTextSource(const YTextSource&) = delete;
  YTextSource& operator=(const YTextSource&) = delete;
  virtual ~YTextSource();

  // No item is left.
  virtual bool IsEnd() = 0;
  // The next item is a character (false: an inline object).
  virtual bool IsCharacter() = 0;
  // Consumes the next item, a character; returns the font it is drawn in
  // (null counts as a font without a face).
  virtual const YFont* NextCharacter(uint16_t& character) = 0;
  // Consumes the next item, an inline object, and gives its size in pixels.
  virtual void GetObjectSize(int32_t& width, int32_t& height) = 0;
  // Moves to an item; 0 is the first.
  virtual void SetPosition(int32_t index) = 0;

  // The widest run of items between break characters (characters up to 32
  // in a font with a face), walking every item from the first.
  int32_t GetWidestWordWidth();
  // The narrowest width the text can be laid out in: the widest line with the
  // single-line flag, else the widest word.
  int32_t GetMinimalWidth(uint8_t flags);
  // The width at which the text, wrapped, fits the height; found by bisection
  // between the widest word and the widest unwrapped line.
  int32_t GetWidthForHeight(int32_t height, uint8_t flags);
};

// One string in one font: every UTF-16 unit is a character item.
class YPlainTextSource : public YTextSource {
 public:
  YPlainTextSource(const YString& text, const YFont* font) : Text(text), Font(font) {}

  bool IsEnd() override { return Position >= Text.GetLength(); }
  bool IsCharacter() override { return true; }
  const YFont* NextCharacter(uint16_t& character) override;
  // A plain text has no objects: 0 x 0.
  void GetObjectSize(int32_t& width, int32_t& height) override;
  void SetPosition(int32_t index) override { Position = index > 0 ? index : 0; }

 private:
  YString Text;
  const YFont* Font;
  int32_t Position = 0;
};

// The total height of the source laid out with the flags in a rectangle
// width pixels wide and as high as a layout allows; the widest line goes to
// widestLine when given.
int32_t MeasureTextHeight(YTextSource& source, int32_t width, int32_t* widestLine, uint8_t flags);
