#pragma once
// Helpers of the text layout and text mask tests: the authored Regular test
// font at 12 pixels (a-z 6 pixels, A-Z 9, blank 3, tab 0; ascender 9, line
// height 12), a second font without a face, a test source that mixes
// characters, faceless characters and inline objects, and masks written and
// read as small text tables.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/FontTestSupport.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YFont.h"
#include "graphics/YTextSource.h"
#include "system/YMemoryStream.h"

namespace TextTest {

inline YString Text(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

// The authored Regular at 12 pixels in Font; Faceless has no face.
class TextFontFixture : public FontTest::FontSystemFixture {
 protected:
  void SetUp() override {
    FontTest::FontSystemFixture::SetUp();
    Bytes = FileTest::ReadFile(FontTest::FontFile("TarnwickTest-Regular.ttf").string());
    LoadAtSize(Font, 12.0);
  }
  // The authored Regular at another pixel size.
  void LoadAtSize(YFont& font, double pixels) {
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(Bytes.data()), int64_t(Bytes.size()));
    font.SetFromStream(stream, false, false, pixels, 0.0);
  }
  void TearDown() override {
    Font.Clear();
    FontTest::FontSystemFixture::TearDown();
  }

  std::string Bytes;
  YFont Font;
  YFont Faceless;
};

// A source over a text in which two private-use characters stand for other
// items: ObjectMark is an inline object of the given size, FacelessMark the
// character 'x' in a font without a face. It remembers the index of the item
// consumed last, so delivered items can be named.
class TestSource : public YTextSource {
 public:
  static constexpr char16_t ObjectMark = u'\uE000';
  static constexpr char16_t FacelessMark = u'\uE001';

  TestSource(const std::u16string& text, const YFont* font, const YFont* faceless, int32_t objectWidth = 0,
             int32_t objectHeight = 0)
      : Items(text), Font(font), FacelessFont(faceless), ObjectWidth(objectWidth), ObjectHeight(objectHeight) {}

  bool IsEnd() override { return Position >= int32_t(Items.size()); }
  bool IsCharacter() override { return Items[size_t(Position)] != ObjectMark; }
  const YFont* NextCharacter(uint16_t& character) override {
    Last = Position;
    const char16_t c = Items[size_t(Position++)];
    if (c == FacelessMark) {
      character = u'x';
      return FacelessFont;
    }
    character = c;
    return Font;
  }
  void GetObjectSize(int32_t& width, int32_t& height) override {
    Last = Position++;
    width = ObjectWidth;
    height = ObjectHeight;
  }
  void SetPosition(int32_t index) override { Position = index; }

  int32_t Last = -1;

 private:
  std::u16string Items;
  const YFont* Font;
  const YFont* FacelessFont;
  int32_t ObjectWidth;
  int32_t ObjectHeight;
  int32_t Position = 0;
};

// A mask as text, one line per row: '.' for 0, '#' for 255, '+' between.
inline std::string MaskPicture(const YAlphaMask& mask) {
  std::string picture;
  for (int32_t y = 0; y < mask.GetHeight(); ++y) {
    for (int32_t x = 0; x < mask.GetWidth(); ++x) {
      const uint8_t v = mask.GetRow(y)[x];
      picture += v == 0 ? '.' : v == 255 ? '#' : '+';
    }
    picture += '\n';
  }
  return picture;
}

// A mask's bytes as text, one line per row, values separated by blanks.
inline std::string MaskBytes(const YAlphaMask& mask) {
  std::string text;
  for (int32_t y = 0; y < mask.GetHeight(); ++y) {
    for (int32_t x = 0; x < mask.GetWidth(); ++x) {
      if (x > 0) text += ' ';
      text += std::to_string(mask.GetRow(y)[x]);
    }
    text += '\n';
  }
  return text;
}

// A mask from rows of byte values.
inline void MakeMask(YAlphaMask& mask, const std::vector<std::vector<uint8_t>>& rows) {
  const int32_t height = int32_t(rows.size());
  const int32_t width = height > 0 ? int32_t(rows[0].size()) : 0;
  mask.Create(width, height);
  mask.Fill(0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) mask.GetRow(y)[x] = rows[size_t(y)][size_t(x)];
}

}  // namespace TextTest
