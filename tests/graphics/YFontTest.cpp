#include "graphics/YFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/FontTestSupport.h"
#include "system/YMemoryStream.h"

namespace {

using FontTest::FromUtf8;
using FontTest::ToUtf8;

struct FitCase {
  const char16_t* Text;
  int32_t Width;
  int32_t Count;
  int32_t ResultWidth;
};

YString Text(const char16_t* text) {
  return YString::FromUtf16(text, int32_t(std::char_traits<char16_t>::length(text)));
}

// Measuring on the authored Regular at 12 pixels: a-z 6, A-Z 9, blank and
// line feed 3, tab missing (0).
class YFontMeasureTest : public FontTest::FontSystemFixture {
 protected:
  void SetUp() override {
    FontTest::FontSystemFixture::SetUp();
    Bytes = FileTest::ReadFile(FontTest::FontFile("TarnwickTest-Regular.ttf").string());
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(Bytes.data()), int64_t(Bytes.size()));
    Font.SetFromStream(stream, false, false, 12.0, 0.0);
  }
  void TearDown() override {
    Font.Clear();
    FontTest::FontSystemFixture::TearDown();
  }

  template <size_t N>
  void CheckFits(int32_t (YFont::*fit)(const YString&, int32_t, int32_t*) const, const FitCase (&cases)[N]);

  std::string Bytes;
  YFont Font;
};

TEST_F(YFontMeasureTest, TextWidthsSumTheFractionalAdvancesAndRoundOnce) {
  const struct {
    const char16_t* Text;
    int32_t LetterSpacing;
    bool UpperCase;
    int32_t Width;
  } cases[] = {
      {u"", 0, false, 0},        {u"abc", 0, false, 18},   {u"ABC", 0, false, 27},
      {u"abc", 0, true, 27},                               // measured as ABC
      {u"a\u00E4", 0, true, 15},                           // ä is not mapped
      {u"a b", 0, false, 15},    {u"a\nb", 0, false, 15},  // the line feed's own advance counts
      {u"a\tb", 0, false, 12},                             // tab is missing: 0
      {u"abc", 32, false, 20},                             // three half pixels add up: 19.5, rounded once
      {u"abc", 64, false, 21},   {u"abc", -64, false, 15}, {u"\u0100", 0, false, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(YString::FromUtf16(c.Text, int32_t(std::char_traits<char16_t>::length(c.Text)))));
    Font.LetterSpacing = c.LetterSpacing;
    Font.UpperCase = c.UpperCase;
    const YString text = YString::FromUtf16(c.Text, int32_t(std::char_traits<char16_t>::length(c.Text)));
    EXPECT_EQ(Font.GetTextWidth(text), c.Width);
  }
}

TEST_F(YFontMeasureTest, TheImitatedWidthKeepsItsHalfPixels) {
  // Widened 1.25 times: 7.5 pixels per lower-case letter, added up unrounded.
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(Bytes.data()), int64_t(Bytes.size()));
  Font.SetFromStream(stream, true, false, 12.0, 0.0);
  EXPECT_EQ(Font.GetTextWidth(YString("abcd")), 30);
  EXPECT_EQ(Font.GetTextWidth(YString("abc")), 23);  // 22.5, the half rounded up
  Font.LetterSpacing = 32;
  EXPECT_EQ(Font.GetTextWidth(YString("abcd")), 32);
}

template <size_t N>
void YFontMeasureTest::CheckFits(int32_t (YFont::*fit)(const YString&, int32_t, int32_t*) const,
                                 const FitCase (&cases)[N]) {
  for (const FitCase& c : cases) {
    SCOPED_TRACE(ToUtf8(Text(c.Text)));
    SCOPED_TRACE(c.Width);
    int32_t width = -1;
    EXPECT_EQ((Font.*fit)(Text(c.Text), c.Width, &width), c.Count);
    EXPECT_EQ(width, c.ResultWidth);
  }
}

TEST_F(YFontMeasureTest, FitTextStopsAtTheLineFeedOrTheWidth) {
  const FitCase cases[] = {
      {u"ab\ncd", 1000, 2, 12},
      {u"abcd", 13, 2, 12},
      {u"abcd", 12, 2, 12},  // not above the width: fits
      {u"abcd", 5, 0, 0},
      {u"abcd", 1000, 4, 24},
      {u"a\x01"
       u"b",
       1000, 3, 12},      // control characters take no room
      {u"a b", 9, 2, 9},  // the blank counts
      {u"", 10, 0, 0},
  };
  CheckFits(&YFont::FitText, cases);
}

TEST_F(YFontMeasureTest, FitWordsCutsAfterBreakCharacters) {
  const FitCase cases[] = {
      // one=18, blank=3: "one two " ends at 42, "one two th" at 54.
      {u"one two three", 50, 8, 39},
      {u"one two three", 1000, 13, 72},
      {u"abcdef", 20, 3, 18},    // one word wider than the width
      {u"ab\ncd", 1000, 3, 12},  // after the line feed, width before it
      {u"one two", 20, 4, 18},   // the blank itself does not fit: cut after it
      {u"ab\x01"
       u"cd",
       20, 3, 12},  // a control character is a break point
      {u"", 5, 0, 0},
  };
  CheckFits(&YFont::FitWords, cases);
}

TEST_F(YFontMeasureTest, AFontWithoutAFaceMeasuresNothing) {
  const struct {
    const char* Label;
    std::function<void(YFont&)> Prepare;
  } cases[] = {
      {"new font", [](YFont&) {}},
      {"cleared",
       [](YFont& font) {
         font.Clear();
         font.Clear();
       }},
      {"bytes that are no font",
       [](YFont& font) {
         YMemoryStream stream;
         stream.Write("no font", 7);
         stream.Seek(0, 0);
         EXPECT_THROW(font.SetFromStream(stream, false, false, 12.0, 0.0), YException);
       }},
      {"a size the font refuses",
       [](YFont& font) {
         const std::string bytes = FileTest::ReadFile(FontTest::FontFile("TarnwickZeroHeight.ttf").string());
         YMemoryStream stream;
         stream.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
         EXPECT_THROW(font.SetFromStream(stream, false, false, 12.0, 0.0), YException);
         EXPECT_NE(font.GetFace(), nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    YFont font;
    c.Prepare(font);
    int32_t width = -1;
    EXPECT_EQ(font.GetTextWidth(YString("abc")), 0);
    EXPECT_EQ(font.FitText(Text(u"abc\ndef"), 0, &width), 3);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(font.FitWords(YString("abc def"), 0, &width), 7);
  }
}

// Fonts chosen by name from the system font list.
class YFontSetTest : public FontTest::FontWorldFixture {
 protected:
  void SetUp() override {
    FontTest::FontWorldFixture::SetUp();
    AddSharedFont("TarnwickTest-Regular.ttf");
    AddSharedFont("TarnwickTest-BOLD.ttf");
  }
  static YFontDescription Describe(const char* name, bool bold, bool italic, double height, bool acceptOthers = true) {
    YFontDescription d;
    d.FaceName = FromUtf8(name);
    d.Bold = bold;
    d.Italic = italic;
    d.AcceptOtherStyles = acceptOthers;
    d.Height = height;
    return d;
  }
};

TEST_F(YFontSetTest, SetTakesTheFileAndImitatesWhatItLacks) {
  YFont font;
  font.Set(Describe("Tarnwick Test", true, true, 12.0));
  ASSERT_NE(font.GetFace(), nullptr);
  // The regular file, slanted and widened.
  EXPECT_EQ(std::filesystem::path(ToUtf8(font.GetFace()->Path)).filename().string(), "TarnwickTest-Regular.ttf");
  EXPECT_TRUE(font.GetFace()->Bold);
  EXPECT_TRUE(font.GetFace()->Italic);
  EXPECT_EQ(font.GetTextWidth(YString("ab")), 15);
  font.Set(Describe("Tarnwick Test", true, false, 12.0));
  EXPECT_EQ(std::filesystem::path(ToUtf8(font.GetFace()->Path)).filename().string(), "TarnwickTest-BOLD.ttf");
  EXPECT_EQ(font.GetTextWidth(YString("ab")), 12);
}

TEST_F(YFontSetTest, TheSameDescriptionDoesNothing) {
  YFont font;
  font.Set(Describe("Tarnwick Test", false, false, 12.0));
  YFontFace* face = font.GetFace();
  font.Set(Describe("TARNWICK test", false, false, 12.0 + 1e-11));
  EXPECT_EQ(font.GetFace(), face);
  EXPECT_EQ(face->GetRefCount(), 1);
  EXPECT_EQ(ToUtf8(font.GetDescription().FaceName), "Tarnwick Test");
}

TEST_F(YFontSetTest, ASlightlyOtherHeightGivesTheSharedFaceBack) {
  YFont first;
  YFont second;
  first.Set(Describe("Tarnwick Test", false, false, 12.0));
  second.Set(Describe("Tarnwick Test", false, false, 12.0));
  YFontFace* face = first.GetFace();
  EXPECT_EQ(second.GetFace(), face);
  EXPECT_EQ(face->GetRefCount(), 2);
  second.Set(Describe("Tarnwick Test", false, false, 12.0 + 1e-6));
  EXPECT_EQ(second.GetFace(), face);
  EXPECT_EQ(face->GetRefCount(), 2);
  EXPECT_EQ(second.GetDescription().Height, 12.0 + 1e-6);
}

TEST_F(YFontSetTest, AFailedLookupKeepsThePreviousFace) {
  YFont font;
  font.Set(Describe("Tarnwick Test", false, false, 12.0));
  YFontFace* face = font.GetFace();
  const YFontDescription missing = Describe("Nowhere", false, false, 12.0);
  EXPECT_THROW(font.Set(missing), YException);
  EXPECT_EQ(font.GetFace(), face);
  EXPECT_EQ(ToUtf8(font.GetDescription().FaceName), "Nowhere");
  EXPECT_NO_THROW(font.Set(missing));  // the description already matches
  EXPECT_EQ(font.GetFace(), face);
  EXPECT_THROW(font.Set(Describe("Tarnwick Test", false, true, 12.0, false)), YException);
  EXPECT_EQ(font.GetFace(), face);
}

TEST_F(YFontSetTest, AFailedFaceLeavesTheFontWithoutOne) {
  YFont font;
  font.Set(Describe("Tarnwick Test", false, false, 12.0));
  EXPECT_THROW(font.Set(Describe("Tarnwick Test", false, false, 4096.0)), YException);
  EXPECT_EQ(font.GetFace(), nullptr);
  EXPECT_EQ(YFontFace::GetSharedFaceCount(), 0);
}

TEST_F(YFontSetTest, FontsSharingAFaceMeasureConcurrently) {
  // Four owners load the glyphs of one shared face at once, in the table and
  // in the map: every one measures what one owner alone would.
  YFont fonts[4];
  for (YFont& font : fonts) font.Set(Describe("Tarnwick Test", false, false, 12.0));
  ASSERT_EQ(fonts[0].GetFace(), fonts[3].GetFace());
  const YString text = Text(u"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ \u0100\u2603");
  constexpr int32_t Expected = 26 * 6 + 3 + 26 * 9 + 3 + 18;
  int32_t widths[4] = {};
  std::vector<std::thread> threads;
  for (int32_t i = 0; i < 4; ++i) threads.emplace_back([&, i] { widths[i] = fonts[i].GetTextWidth(text); });
  for (std::thread& thread : threads) thread.join();
  for (int32_t width : widths) EXPECT_EQ(width, Expected);
  EXPECT_EQ(fonts[0].GetFace()->GetGlyphLoadCount(), 26 + 26 + 1 + 2);
}

TEST_F(YFontSetTest, SetFaceTakesTheFirstRecordAsTheLastResort) {
  EnsureSystemFontsScanned();
  YFont font;
  font.SetFace(*GetSystemFontList().GetData()[0], 12.0, 0.0);
  ASSERT_NE(font.GetFace(), nullptr);
  EXPECT_EQ(std::filesystem::path(ToUtf8(font.GetFace()->Path)).filename().string(), "TarnwickTest-Regular.ttf");
  EXPECT_TRUE(font.GetDescription().FaceName.IsEmpty());
}

}  // namespace
