// Formatted content: the markup builder's edge cases, the block list and its
// fill, the leaf items, paragraphs and table rows, and list copies. Sizes come
// from the authored test font (at 12 pixels a-z advance 6, A-Z 9, blank 3,
// line height 12; at 24 pixels twice that), so every expected number below is
// worked out by hand from those advances.

#include "graphics/YContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/YException.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "graphics/YCaption.h"
#include "graphics/YContentParagraph.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/XmlTextTestSupport.h"
#include "system/YXmlNode.h"
#include "system/YXmlEntities.h"

namespace YContentTest {

using TextTest::Text;

// A recording drawer with a small style: fonts 4 to 7 are the large font,
// every other index the normal one; colours 0 text (a bright grey), 1 shape,
// 2 red, 3 green, 4 blue; metric i is i, except 18 (the widest standard icon)
// which is 16; icons are one 10 x 8 mask, style bitmaps one 20 x 10 bitmap.
class ContentDrawer : public RecordingDrawer {
 public:
  ContentDrawer(YFont* font, YFont* large, YAlphaMask* icon, YBitmap* bitmap)
      : Font(font), Large(large), Icon(icon), Bitmap(bitmap) {
    Name(icon, "I");
    Name(bitmap, "B");
  }

  YFont* GetFont(int32_t index) override { return index >= 4 && index <= 7 ? Large : Font; }
  YColor GetColor(int32_t index) override {
    static constexpr uint32_t colors[] = {0xFFE0E0E0u, 0xC8808080u, 0xFFC00000u, 0xFF00C000u, 0xFF0000C0u};
    return YColor::FromValue(index >= 0 && index < 5 ? colors[index] : 0u);
  }
  int32_t GetMetric(int32_t index) override { return index == 18 ? 16 : index; }
  YAlphaMask* GetStyleIcon(int32_t index) override {
    IconsAsked.push_back(index);
    return Icon;
  }
  YBitmap* GetStyleBitmap(int32_t) override { return Bitmap; }

  std::vector<int32_t> IconsAsked;

 private:
  YFont* Font;
  YFont* Large;
  YAlphaMask* Icon;
  YBitmap* Bitmap;
};

class ContentFixture : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    LoadAtSize(Large, 24.0);
    Icon.Create(10, 8);
    Icon.Fill(255);
  }
  void TearDown() override {
    Large.Clear();
    TextTest::TextFontFixture::TearDown();
  }

  void Parse(const std::string& markup) { Content.SetText(YString::FromCString(markup.c_str())); }
  YContentContext Context() { return YContentContext{&Content, &Drawer, 0, YColor::FromValue(0xFFE0E0E0u)}; }
  YContentParagraph& ParagraphAt(int32_t index) const {
    return *static_cast<YContentParagraph*>(Content.GetChild(index));
  }
  // The texts of a paragraph's runs, joined by '|'.
  std::string Runs(const YContentParagraph& paragraph) const {
    std::string text;
    for (int32_t i = 0; i < paragraph.GetRunCount(); ++i) {
      if (i > 0) text += '|';
      text += FileTest::Narrow(paragraph.GetRun(i).Text);
    }
    return text;
  }
  // The calls that draw, without the gradient fills' colours of no interest.
  Calls Painted(YContentBlock& block, YRect rect, bool invert = false) {
    Drawer.Clear();
    block.Paint(Context(), rect, invert);
    return Drawer.DrawCalls();
  }

  YFont Large;
  YAlphaMask Icon;
  YBitmap Bitmap{20, 10};
  ContentDrawer Drawer{&Font, &Large, &Icon, &Bitmap};
  YContent Content;
};

// ---- markup ----

TEST_F(ContentFixture, ParagraphsStartWhereTheMarkupSays) {
  struct Case {
    const char* Markup;
    std::vector<std::string> Paragraphs;
  };
  const Case cases[] = {
      {"one<p>two", {"one", "two"}},
      {"<p>one", {"one"}},  // no empty paragraph before the first
      {"one<p><p>two", {"one", "", "two"}},
      {"<b> bold", {"bold"}},            // leading blanks dropped after a style tag too
      {"word<b> bold", {"word| bold"}},  // but kept after other text
      {"a<spacer>b", {"a b"}},
      {"a<spacer/>b", {"a  b"}},
      {"<spacer>a", {"a"}},
      {"<tagset name=x><b></tagset>shown", {"shown"}},  // text inside a definition is content
      {"<foo>kept</foo>", {"kept"}},                    // unknown tags are ignored
      // The reader collapses white space in text: line feeds and runs of
      // blanks become one blank; "&#10;" is decoded after that.
      {"a\n\n   b\tc", {"a b c"}},
      {"a&#10;b", {"a\nb"}},
  };
  for (const Case& c : cases) {
    YContent content;
    content.SetText(YString::FromCString(c.Markup));
    std::vector<std::string> paragraphs;
    for (int32_t i = 0; i < content.GetCount(); ++i) {
      const auto& paragraph = *static_cast<YContentParagraph*>(content.GetChild(i));
      std::string text;
      for (int32_t r = 0; r < paragraph.GetRunCount(); ++r) {
        if (r > 0 && !(r == paragraph.GetRunCount() - 1 && paragraph.GetRun(r).Text.IsEmpty())) text += '|';
        text += FileTest::Narrow(paragraph.GetRun(r).Text);
      }
      paragraphs.push_back(text);
    }
    EXPECT_EQ(paragraphs, c.Paragraphs) << c.Markup;
  }
}

TEST(ContentValues, AttributeValueForms) {
  EXPECT_EQ(ParseContentDecimal("42px"), 42);
  EXPECT_EQ(ParseContentDecimal("-7"), -7);
  EXPECT_EQ(ParseContentDecimal("x1"), 0);
  EXPECT_EQ(ParseContentHexByte("50"), 0x50);
  EXPECT_EQ(ParseContentHexByte("1fF"), 0xFF);
  EXPECT_EQ(ParseContentHexByte("-1"), 0xFF);
  struct Case {
    const char* Text;
    int32_t Kind;
    int32_t Value;
    int32_t Metric;
  };
  // Each parse starts from value 5 and metric 3, which a form may keep.
  const Case cases[] = {
      {"", YContentSize::Pixels, 0, 3},
      {"12", YContentSize::Pixels, 12, 3},
      {"30%", YContentSize::Percent, 30, 3},
      {"12 %", YContentSize::Percent, 12, 3},
      {"maxstdiconsizex", YContentSize::Metric, 5, 18},
      {"DefLayoutSpace", YContentSize::Metric, 5, 4},
      {"-4", YContentSize::Metric, 5, 0},  // not a digit: a metric name, unknown
  };
  for (const Case& c : cases) {
    YContentSize size{YContentSize::Pixels, 5, 3};
    size.Parse(YString::FromCString(c.Text));
    EXPECT_EQ(size.Kind, c.Kind) << c.Text;
    EXPECT_EQ(size.Value, c.Value) << c.Text;
    EXPECT_EQ(size.MetricIndex, c.Metric) << c.Text;
  }
}

TEST_F(ContentFixture, StyleTagsSetTheRunsAttributes) {
  struct Case {
    const char* Markup;
    int32_t Run;
    int32_t Font;
    int32_t ColorIndex;
    uint32_t Explicit;
    uint8_t Alpha;
  };
  const Case cases[] = {
      {"<B>x", 0, 1, -1, 0, 255},  // tag names in any case
      {"<l3>x", 0, 6, -1, 0, 255},
      {"<cred>x", 0, -1, 2, 0, 255},
      {"<c color=FF0000>a</c>b", 0, -1, 0, 0xFFFF0000u, 255},
      {"<alpha>x", 0, -1, -1, 0, 255},
      {"<alpha value=120>x", 0, -1, -1, 0, 120},
      {"<alpha value=376>x", 0, -1, -1, 0, 120},  // 8 bits
  };
  for (const Case& c : cases) {
    YContent content;
    content.SetText(YString::FromCString(c.Markup));
    const YContentRun& run = static_cast<YContentParagraph*>(content.GetChild(0))->GetRun(c.Run);
    EXPECT_EQ(run.Font, c.Font) << c.Markup;
    EXPECT_EQ(run.ColorIndex, c.ColorIndex) << c.Markup;
    EXPECT_EQ(run.ExplicitColor.GetValue(), c.Explicit) << c.Markup;
    EXPECT_EQ(run.Alpha, c.Alpha) << c.Markup;
  }
}

TEST_F(ContentFixture, ClosingColourPopsOnlyInsideATagSet) {
  Parse("<c color=FF0000>a</c>b");
  const YContentParagraph& written = ParagraphAt(0);
  ASSERT_EQ(Runs(written), "ab");  // the closing c changed nothing, so b joined the run
  EXPECT_EQ(written.GetRun(0).ExplicitColor.GetValue(), 0xFFFF0000u);

  YContent replayed;
  replayed.SetText(YString("<tagset name=x><c color=FF0000></tagset><x>a</x>b"));
  const auto& paragraph = *static_cast<YContentParagraph*>(replayed.GetChild(0));
  ASSERT_EQ(Runs(paragraph), "a|b");
  EXPECT_EQ(paragraph.GetRun(1).ExplicitColor.Alpha, 0);
  EXPECT_EQ(paragraph.GetRun(1).ColorIndex, -1);
}

TEST_F(ContentFixture, HelpHeaderSetPushesFontAndColourAndPopsBoth) {
  Parse("<tagset name=\"name\"><l1><cred></tagset><name><img icon=save> Save</name> after");
  const YContentParagraph& paragraph = ParagraphAt(0);
  ASSERT_EQ(Runs(paragraph), " | Save| after");
  EXPECT_EQ(paragraph.GetRun(0).Font, 4);
  EXPECT_EQ(paragraph.GetRun(0).ColorIndex, 2);
  EXPECT_EQ(static_cast<YContentImage*>(paragraph.GetRun(0).Item.get())->Source, 36u);
  EXPECT_EQ(paragraph.GetRun(1).Font, 4);
  EXPECT_EQ(paragraph.GetRun(2).Font, -1);
  EXPECT_EQ(paragraph.GetRun(2).ColorIndex, -1);
}

TEST_F(ContentFixture, SingleLineSampleKeepsItalicAndAlphaToTheEnd) {
  Content.SingleLine = false;
  Parse("<p singleline=1>" + std::string("Name") + " <alpha value=120><i>(" + "info" + ")");
  const YContentParagraph& paragraph = ParagraphAt(0);
  EXPECT_EQ(paragraph.Flags, YContentParagraph::SingleLine);
  ASSERT_EQ(Runs(paragraph), "Name |(info)");
  EXPECT_EQ(paragraph.GetRun(1).Font, 2);
  EXPECT_EQ(paragraph.GetRun(1).Alpha, 120);
  EXPECT_EQ(paragraph.GetRun(0).Alpha, 255);
}

TEST_F(ContentFixture, AlignmentOutlivesItsClosingTag) {
  Parse("<center>a</center>b<right>c</right><p>d");
  ASSERT_EQ(Content.GetCount(), 4);
  EXPECT_EQ(ParagraphAt(0).Flags, 1);
  EXPECT_EQ(ParagraphAt(1).Flags, 1);  // started by the text after the closing center
  EXPECT_EQ(ParagraphAt(2).Flags, 2);
  EXPECT_EQ(ParagraphAt(3).Flags, 2);
}

TEST_F(ContentFixture, ClosingBoldAfterALineStartsAnEmptyParagraph) {
  Parse("<b>a<hline></b>");
  ASSERT_EQ(Content.GetCount(), 3);
  EXPECT_NE(dynamic_cast<YContentLine*>(Content.GetChild(1)), nullptr);
  EXPECT_EQ(Runs(ParagraphAt(2)), "");
  EXPECT_EQ(Content.Layout(Context(), 200, 200), 12 + 13 + 12);
}

TEST_F(ContentFixture, ImagesStandForOneCharacterInTheFlow) {
  Parse("a<img icon=presets />b<img icon=nosuch><img>");
  const YContentParagraph& paragraph = ParagraphAt(0);
  ASSERT_EQ(Runs(paragraph), "a| |b| | |");
  const auto image = [&](int32_t run) { return static_cast<YContentImage*>(paragraph.GetRun(run).Item.get()); };
  EXPECT_EQ(image(1)->SourceKind, YContentImage::SourceIcon);
  EXPECT_EQ(image(1)->Source, 111u);  // "presets"
  EXPECT_EQ(image(3)->Source, 0u);    // an unknown icon is icon 0
  EXPECT_EQ(image(4)->SourceKind, YContentImage::SourceNone);
  EXPECT_EQ(image(4)->GetNaturalSize(Context()), (YPoint{0, 0}));
  // Two icons 10 wide, a, b and the blank of the sourceless image: 2 x 10 + 2 x 6 + 0.
  int32_t used = 0;
  EXPECT_EQ(ParagraphAt(0).HeightForWidth(Context(), 1000, used), 12);
  EXPECT_EQ(used, 32);
}

TEST_F(ContentFixture, MenuEntryRow) {
  Parse(
      "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
      "padding=3><center><img icon=presets></center></td><td valign=center autosize=1><left><b>Title</b><p>"
      "<alpha value=128>Description</td></tr>");
  ASSERT_EQ(Content.GetCount(), 1);
  auto* row = dynamic_cast<YContentRow*>(Content.GetChild(0));
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->GetCount(), 2);
  EXPECT_EQ(row->RowHeight.Kind, YContentSize::Percent);
  YContentCell& icon = *row->GetCell(0);
  YContentCell& text = *row->GetCell(1);
  EXPECT_EQ(icon.Width.Kind, YContentSize::Metric);
  EXPECT_EQ(icon.Width.MetricIndex, 18);
  EXPECT_EQ(icon.FillAlpha, 0x50);  // hexadecimal
  EXPECT_EQ(icon.VAlign, 1);
  EXPECT_TRUE(text.AutoSize);
  // The icon cell: metric 16 + 2 x 3 padding. The text cell: "Description"
  // (9 + 10 x 6 = 69) + 2 x 2 padding, counted twice.
  EXPECT_EQ(row->ComputeCellWidths(Context()), 22 + 77);
  EXPECT_EQ(icon.AssignedWidth, 22);
  EXPECT_EQ(text.AssignedWidth, 77);
  // height=100%: the whole height given when the cells need less.
  EXPECT_EQ(Content.Layout(Context(), 200, 50), 50);
}

TEST_F(ContentFixture, TableCellsTakeTheTextOnlyInsideTd) {
  // A td outside any row is ignored, so its text joins the paragraph before.
  Parse("<tr><td>a</td>dropped<td>b</td></tr>after<td>-ignored</td></tr>");
  ASSERT_EQ(Content.GetCount(), 2);
  auto* row = static_cast<YContentRow*>(Content.GetChild(0));
  ASSERT_EQ(row->GetCount(), 2);
  EXPECT_EQ(row->GetCell(0)->GetCount(), 1);
  EXPECT_EQ(row->GetCell(1)->GetCount(), 1);
  EXPECT_EQ(Runs(ParagraphAt(1)), "after-ignored");
}

TEST_F(ContentFixture, BulletRowsUseTheBulletOfTheirSize) {
  const std::pair<const char*, uint32_t> cases[] = {{"<li>x</li>", 90},
                                                    {"<li size=1>x</li>", 89},
                                                    {"<li size=2>x</li>", 90},
                                                    {"<li size=7>x</li>", 91}};
  for (const auto& [markup, icon] : cases) {
    YContent content;
    content.SetText(YString::FromCString(markup));
    auto* row = static_cast<YContentRow*>(content.GetChild(0));
    ASSERT_EQ(row->GetCount(), 2) << markup;
    EXPECT_TRUE(row->GetCell(0)->AutoSize);
    EXPECT_EQ(static_cast<YContentImage*>(row->GetCell(0)->GetChild(0))->Source, icon) << markup;
    EXPECT_EQ(row->GetCell(1)->GetCount(), 1) << markup;
  }
}

TEST_F(ContentFixture, ErrorsLeaveSetTextWithTheBlocksBuiltSoFar) {
  try {
    Parse("kept</li>");
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(FileTest::Narrow(e.GetMessage()), "Index out of range.");
  }
  EXPECT_EQ(Content.GetCount(), 1);
  YContent malformed;
  EXPECT_THROW(malformed.SetText(YString("a<b")), YException);
}

TEST_F(ContentFixture, SelfReplayingTagSetsEnd) {
  for (const char* markup : {"<tagset name=x><x></tagset><x>", "<tagset name=x><x><x></tagset><x>text",
                             "<tagset name=x><b><x></tagset><x>text</x>"}) {
    YContent content;
    content.SetText(YString::FromCString(markup));
  }
  // Each level of the nested replay pushed bold once: MaxReplayDepth levels.
  YContent content;
  content.SetText(YString("<tagset name=x><b><x></tagset><x>a"));
  EXPECT_EQ(static_cast<YContentParagraph*>(content.GetChild(0))->GetRun(0).Font, 1);
}

TEST_F(ContentFixture, EscapedFileNameIsShownLiterally) {
  const YString name("a<b>&'c\".txt");
  Parse("Delete?<p><p singleline=1><cred>" + FileTest::Narrow(EscapeXmlText(name)) + "</cred>");
  ASSERT_EQ(Content.GetCount(), 3);
  EXPECT_EQ(Runs(ParagraphAt(2)), "a<b>&'c\".txt|");
  // Unescaped, the same name turns into markup: "<b>" makes the rest bold.
  YContent unescaped;
  unescaped.SetText(YString("<cred>a<b>&c.txt</cred>"));
  EXPECT_EQ(Runs(*static_cast<YContentParagraph*>(unescaped.GetChild(0))).substr(0, 2), "a|");
}

// An escaped value is well-formed text for an outside XML reader too, and
// the content's reader gives the value back unchanged.
TEST_F(ContentFixture, EscapedValuesAreTextForXmllint) {
  if (!XmlTextTest::HaveXmllint()) GTEST_SKIP() << "no /usr/bin/xmllint";
  const YString name("Bass & <Treble> \"Preset\" 'one'");
  const std::string escaped = FileTest::Narrow(EscapeXmlText(name));
  XmlTextTest::TempFolder folder;
  const auto file = folder.Path / "escaped.xml";
  XmlTextTest::WriteBytes(file, "<r><cred>" + escaped + "</cred></r>");
  std::string messages;
  EXPECT_EQ(XmlTextTest::RunXmllint(file, messages), 0) << messages;
  Parse("<cred>" + escaped + "</cred>");
  EXPECT_EQ(Runs(ParagraphAt(0)), FileTest::Narrow(name) + "|");
}

// Rows nest at most MaxRowDepth deep: deeper openings are ignored with their
// closings, so outside markup cannot exhaust the stack of the layout.
TEST_F(ContentFixture, RowsNestBoundedly) {
  std::string markup;
  for (int32_t i = 0; i < 5000; ++i) markup += "<tr><td>";
  Parse(markup + "x");
  int32_t depth = 0;
  for (YContentBlockList* list = &Content; list->GetCount() > 0;) {
    auto* row = dynamic_cast<YContentRow*>(list->GetChild(list->GetCount() - 1));
    if (row == nullptr) break;
    ++depth;
    list = row->GetCell(0);
  }
  EXPECT_EQ(depth, YContent::MaxRowDepth);
  Content.Layout(Context(), 400, 400);
  // An ignored row's closing tag closes nothing: the rows around stay open,
  // and text after it (no list current) is dropped.
  YContent content;
  std::string closed;
  for (int32_t i = 0; i < YContent::MaxRowDepth + 1; ++i) closed += "<tr><td>";
  content.SetText(YString::FromCString((closed + "a</td></tr>b").c_str()));
  EXPECT_EQ(content.GetCount(), 1);
  // A closing li with nothing open still raises.
  YContent unopened;
  EXPECT_THROW(unopened.SetText(YString("</li>")), YException);
}

// ---- blocks ----

TEST_F(ContentFixture, EmptyContentHasNoHeightAndPaintsNothing) {
  EXPECT_EQ(Content.Layout(Context(), 100, 100), 0);
  int32_t used = 0;
  EXPECT_EQ(Content.HeightForWidth(Context(), 100, used), 0);
  EXPECT_EQ(used, 0);
  EXPECT_TRUE(Painted(Content, YRect{0, 0, 99, 99}).empty());
}

TEST_F(ContentFixture, BlockListStacksItsChildrenAndReportsAtMostTheHeightGiven) {
  Parse("ab<p>cd<p>ef");
  EXPECT_EQ(Content.Layout(Context(), 100, 100), 36);
  EXPECT_EQ(Content.Layout(Context(), 100, 30), 30);
  EXPECT_EQ(ParagraphAt(2).Height, 12);  // still its own height
  EXPECT_EQ(Content.MinimalHeight(Context()), 36);
  EXPECT_EQ(Content.MinimalWidth(Context()), 12);
  EXPECT_TRUE(Content.WrapsText());
}

TEST_F(ContentFixture, FillsInvertOutlineAndColour) {
  // Text colour 0xFFE0E0E0; its shade 224 - 16 = 208; mid row (0 + 9) / 2 = 4.
  struct Case {
    bool Invert;
    uint8_t FillAlpha;
    uint32_t FillColor;
    bool Incoming;
    Calls Expected;
    bool Result;
  };
  const Case cases[] = {
      {true,
       0,
       0x00FFFFFFu,
       false,
       {"FillRectangleGradient (0, 0, 99, 4) 0xFFE0E0E0 0xFFD0D0D0 0 1",
        "FillRectangleGradient (0, 5, 99, 9) 0xFFD0D0D0 0xFFE0E0E0 0 1"},
       true},
      // Inverted inside an inverted block: the inverted text colour 0x1F; its shade 0x2F.
      {true,
       0,
       0x00FFFFFFu,
       true,
       {"FillRectangleGradient (0, 0, 99, 4) 0xFF1F1F1F 0xFF2F2F2F 0 1",
        "FillRectangleGradient (0, 5, 99, 9) 0xFF2F2F2F 0xFF1F1F1F 0 1"},
       false},
      // Fill alpha 0x50: ((255 + 1) x 0x50) >> 8 = 0x50.
      {false,
       0x50,
       0x00FFFFFFu,
       false,
       {"FillRectangleGradient (0, 0, 99, 4) 0x50E0E0E0 0x50D0D0D0 0 1",
        "FillRectangleGradient (0, 5, 99, 9) 0x50D0D0D0 0x50E0E0E0 0 1"},
       false},
      // An own fill colour: flipped inside an inverted block, contents never inverted.
      {false,
       0,
       0xFF400000u,
       true,
       {"FillRectangleGradient (0, 0, 99, 4) 0xFFFF0000 0xFFEF0000 0 1",
        "FillRectangleGradient (0, 5, 99, 9) 0xFFEF0000 0xFFFF0000 0 1"},
       false},
      {false, 0, 0x00FFFFFFu, true, {}, true},
  };
  for (const Case& c : cases) {
    YContentBlockList block;
    block.Invert = c.Invert;
    block.FillAlpha = c.FillAlpha;
    block.FillColor = YColor::FromValue(c.FillColor);
    Drawer.Clear();
    YRect rect{0, 0, 99, 9};
    EXPECT_EQ(block.PaintFill(Context(), rect, c.Incoming, 0, 255), c.Result);
    EXPECT_EQ(Drawer.DrawCalls(), c.Expected);
  }
  // Two outlines at alpha 0x80 shrink the rectangle before the fill.
  YContentBlockList outlined;
  outlined.FillAlpha = 255;
  Drawer.Clear();
  YRect rect{0, 0, 99, 9};
  outlined.PaintFill(Context(), rect, false, 2, 0x80);
  EXPECT_EQ(rect, (YRect{2, 2, 97, 7}));
  EXPECT_EQ(Drawer.DrawCalls(), (Calls{"Rectangle (0, 0, 99, 9) 0x80E0E0E0 1", "Rectangle (1, 1, 98, 8) 0x80E0E0E0 1",
                                       "FillRectangleGradient (2, 2, 97, 4) 0xFFE0E0E0 0xFFD0D0D0 0 1",
                                       "FillRectangleGradient (2, 5, 97, 7) 0xFFD0D0D0 0xFFE0E0E0 0 1"}));
}

TEST_F(ContentFixture, FlipRule) {
  EXPECT_EQ(FlipContentColor(YColor::FromValue(0x80FF8000u)).GetValue(), 0x80000000u);
  EXPECT_EQ(FlipContentColor(YColor::FromValue(0x40400020u)).GetValue(), 0x40FF007Fu);
  EXPECT_EQ(FlipContentColor(YColor::FromValue(0xFF000000u)).GetValue(), 0xFFFFFFFFu);
}

TEST_F(ContentFixture, LeafItemsArePlacedAndPainted) {
  struct Case {
    const char* Markup;
    YRect Rect;
    Calls Expected;
  };
  const Case cases[] = {
      // An icon is never enlarged: 10 x 8 centred in a placed 100 x 20.
      {"<img icon=presets width=100% height=20>",
       {0, 0, 99, 19},
       {"AlphaMaskExact (45, 6, 54, 13) I (0, 0) 0xFFE0E0E0 1"}},
      // A bitmap is stretched to the placed rectangle, at the alpha of colour 1.
      {"<img bitmap=yes width=100% height=20>", {0, 0, 99, 19}, {"StretchBlt (0, 0, 99, 19) B (0, 0, 19, 9) 200 1"}},
      // Natural width 20 aligned right in 100: at x1 - 19.
      {"<img bitmap=yes align=right>", {0, 0, 99, 9}, {"StretchBlt (80, 0, 99, 9) B (0, 0, 19, 9) 200 1"}},
      {"<rectangle width=10 height=6 color=00FF00>", {0, 0, 99, 19}, {"FillRectangle (0, 7, 9, 12) 0xFF00FF00 1"}},
      {"<rectangle width=10 height=6 color=00FF00 bordercolor=0000FF>",
       {0, 0, 99, 19},
       {"Rectangle (0, 7, 9, 12) 0xFF0000FF 1", "FillRectangle (1, 8, 8, 11) 0xFF00FF00 1"}},
      // Value below min: the bar from min to middle; the marker at middle.
      {"<indicator width=101 height=10 value=-5 min=-1 max=1 middle=0>",
       {0, 0, 100, 9},
       {"FillRectangleGradient (0, 1, 50, 4) 0xFFFF0000 0xFFEF0000 0 1",
        "FillRectangleGradient (0, 5, 50, 8) 0xFFEF0000 0xFFFF0000 0 1", "Rectangle (1, 1, 99, 8) 0xFF000000 1",
        "FillRectangle (49, 2, 51, 7) 0xFF000000 1"}},
      // Value at middle: a bar one pixel wide.
      {"<indicator width=101 height=10 value=0 min=-1 max=1 middle=0 bordercolor=00000000>",
       {0, 0, 100, 9},
       {"FillRectangleGradient (50, 1, 50, 4) 0xFFFF0000 0xFFEF0000 0 1",
        "FillRectangleGradient (50, 5, 50, 8) 0xFFEF0000 0xFFFF0000 0 1"}},
      // Max equal to min: no position is defined, only the outline.
      {"<indicator width=101 height=10 value=1 min=1 max=1>",
       {0, 0, 100, 9},
       {"Rectangle (1, 1, 99, 8) 0xFF000000 1"}},
      // A line: 100% wide less 6 on each side, in colour 1 at alpha 200.
      {"<hline>", {0, 0, 99, 12}, {"FillRectangle (6, 6, 93, 6) 0x9D808080 1"}},
  };
  for (const Case& c : cases) {
    YContent content;
    content.SetText(YString::FromCString(c.Markup));
    YContentBlock* block = content.GetChild(0);
    if (auto* paragraph = dynamic_cast<YContentParagraph*>(block)) block = paragraph->GetRun(0).Item.get();
    EXPECT_EQ(Painted(*block, c.Rect), c.Expected) << c.Markup;
  }
}

TEST_F(ContentFixture, ImageTableEntries) {
  Content.SetImage(YContent::ImageCode("logo"), &Bitmap, nullptr);
  Content.SetImage(7, nullptr, &Icon);
  Parse("<img id=logo><img number=7><img id=none>");
  const YContentParagraph& paragraph = ParagraphAt(0);
  const auto size = [&](int32_t run) { return paragraph.GetRun(run).Item->GetNaturalSize(Context()); };
  EXPECT_EQ(size(0), (YPoint{20, 10}));
  EXPECT_EQ(size(1), (YPoint{10, 8}));
  EXPECT_EQ(size(2), (YPoint{0, 0}));
}

// ---- paragraphs ----

TEST_F(ContentFixture, ParagraphMeasures) {
  struct Case {
    const char* Markup;
    int32_t Width;
    int32_t Height;
    int32_t Minimal;
    bool Wraps;
  };
  const Case cases[] = {
      {"abcdefghij", 30, 24, 60, true},                 // a word wider than the line breaks where it overflows
      {"ab cd ef", 30, 24, 12, true},                   // "ab cd" 27 / "ef"
      {"<p singleline=1>ab cd ef", 20, 12, 42, false},  // the whole line
      {"<l1>ab", 100, 24, 24, true},
  };
  for (const Case& c : cases) {
    YContent content;
    content.SetText(YString::FromCString(c.Markup));
    YContentBlock& paragraph = *content.GetChild(0);
    EXPECT_EQ(paragraph.Layout(Context(), c.Width, 1000), c.Height) << c.Markup;
    EXPECT_EQ(paragraph.MinimalWidth(Context()), c.Minimal) << c.Markup;
    EXPECT_EQ(paragraph.WrapsText(), c.Wraps) << c.Markup;
  }
  // An empty paragraph is one line high, in the font of its first run.
  Parse("<p><l2><p>");
  EXPECT_EQ(ParagraphAt(0).Layout(Context(), 100, 100), 24);
}

TEST_F(ContentFixture, HighlightBoxesShowJustifiedLines) {
  // "aa bb" is 27 wide in 33: spread to the right edge; the last line stays left.
  Parse("<justify><ci>aa bb cc dd");
  Content.Layout(Context(), 33, 100);
  const Calls calls = Painted(Content, YRect{0, 0, 32, 99});
  std::vector<std::string> boxes;
  for (const std::string& call : calls) {
    if (call.rfind("FillRectangle ", 0) == 0) boxes.push_back(call.substr(14, call.find(')') - 13));
  }
  ASSERT_EQ(boxes.size(), 10u);  // the blank that ends the first line is not drawn
  // The first line is spread past its natural 27 pixels (the text layout
  // shares the spare width among the gaps), the last line is not.
  EXPECT_EQ(boxes[0], "(0, 0, 5, 11)");
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(boxes[4].c_str(), "(%d, %d, %d, %d)", &left, &top, &right, &bottom), 4);
  EXPECT_GT(right, 26);
  EXPECT_LE(right, 32);
  EXPECT_EQ(boxes[9], "(21, 12, 26, 23)");  // the last d, unspread
}

TEST_F(ContentFixture, RunColours) {
  struct Case {
    int32_t ColorIndex;
    uint32_t Explicit;
    uint8_t Alpha;
    uint32_t Expected;
  };
  const Case cases[] = {
      {-1, 0, 255, 0xFFE0E0E0u},
      {2, 0, 128, 0x80C00000u},  // (255 + 1) x 128 >> 8
      // Pure red at the brightness of the text colour (224).
      {0, 0xFFFF0000u, 255, 0xFFE00000u},
      {0, 0xFF000000u, 255, 0xFFE0E0E0u},  // black keeps the grey of the text colour
  };
  for (const Case& c : cases) {
    YContentRun run;
    run.ColorIndex = c.ColorIndex;
    run.ExplicitColor = YColor::FromValue(c.Explicit);
    run.Alpha = c.Alpha;
    EXPECT_EQ(YContentTextSource::ResolveRunColor(Context(), run).GetValue(), c.Expected);
  }
}

TEST_F(ContentFixture, HighlightedTextIsDrawnOnBoxesWithTheFlipRule) {
  Parse("<ci>a</ci>b");
  Content.Layout(Context(), 100, 100);
  const Calls calls = Painted(Content, YRect{0, 0, 99, 99});
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "FillRectangle (0, 0, 5, 11) 0xFFE0E0E0 1");
  EXPECT_NE(calls[1].find("0xFF000000"), std::string::npos) << calls[1];  // flipped
  EXPECT_NE(calls[2].find("0xFFE0E0E0"), std::string::npos) << calls[2];  // plain
}

// ---- rows ----

TEST_F(ContentFixture, CellWidthsShareWhatThePercentagesLeave) {
  struct Case {
    const char* Markup;
    int32_t Width;
    std::vector<int32_t> Widths;
  };
  const Case cases[] = {
      {"<tr><td width=30%>a</td><td>b</td></tr>", 100, {30, 70}},
      {"<tr><td>a</td><td>b</td><td>c</td></tr>", 100, {33, 33, 34}},
      // Over 100: the 0% cell's share is negative and used as it is.
      {"<tr><td width=80%></td><td width=40%></td><td></td></tr>", 100, {80, 40, -20}},
      // Auto-size padding 2: contents 12 + 4 x 2.
      {"<tr><td autosize=1 padding=2>ab</td><td>c</td></tr>", 100, {20, 80}},
      {"<tr><td width=10>ab</td><td>c</td></tr>", 100, {14, 86}},
      // Cell spacing 10 and two outlines of the row: 100 - 4 - 20 = 76.
      {"<tr cellspaces=10 border=2><td>a</td><td>b</td><td>c</td></tr>", 100, {25, 25, 25}},
  };
  for (const Case& c : cases) {
    YContent content;
    content.SetText(YString::FromCString(c.Markup));
    auto& row = *static_cast<YContentRow*>(content.GetChild(0));
    row.Layout(Context(), c.Width, 100);
    std::vector<int32_t> widths;
    for (int32_t i = 0; i < row.GetCount(); ++i) widths.push_back(row.GetCell(i)->AssignedWidth);
    EXPECT_EQ(widths, c.Widths) << c.Markup;
  }
}

TEST_F(ContentFixture, CellSpacingKeepsCellsInsideTheRow) {
  Parse("<tr cellspaces=10><td border=1>a</td><td border=1>b</td><td border=1>c</td></tr>");
  Content.Layout(Context(), 100, 100);
  Calls outlines;
  for (const std::string& call : Painted(Content, YRect{0, 0, 99, 17}))
    if (call.rfind("Rectangle ", 0) == 0) outlines.push_back(call);
  // 80 for the cells: 26, 26, 27 wide, 10 apart.
  EXPECT_EQ(outlines, (Calls{"Rectangle (0, 0, 25, 17) 0xFFE0E0E0 1", "Rectangle (36, 0, 61, 17) 0xFFE0E0E0 1",
                             "Rectangle (72, 0, 98, 17) 0xFFE0E0E0 1"}));
}

TEST_F(ContentFixture, CellsAlignTheirContentsInTheRowsHeight) {
  struct Case {
    const char* VAlign;
    const char* Box;
  };
  // The second cell is 3 lines + 4 high: the row 40. The first cell's
  // contents (one line) go to the middle or the bottom of that.
  const Case cases[] = {{"top", "(2, 2, 7, 13)"}, {"center", "(2, 14, 7, 25)"}, {"bottom", "(2, 26, 7, 37)"}};
  for (const Case& c : cases) {
    YContent content;
    content.SetText(YString::FromCString(
        (std::string("<tr><td valign=") + c.VAlign + "><ci>a</ci></td><td>b<p>c<p>d</td></tr>").c_str()));
    EXPECT_EQ(content.Layout(Context(), 100, 100), 40);
    Drawer.Clear();
    content.Paint(Context(), YRect{0, 0, 99, 39}, false);
    EXPECT_EQ(Drawer.DrawCalls()[0], std::string("FillRectangle ") + c.Box + " 0xFFE0E0E0 1") << c.VAlign;
  }
}

TEST_F(ContentFixture, RowHeights) {
  // height=100% is the height given when the cells need less, theirs when more.
  Parse("<tr height=100%><td>a</td></tr>");
  EXPECT_EQ(Content.Layout(Context(), 100, 50), 50);
  EXPECT_EQ(Content.Layout(Context(), 100, 10), 10);
  int32_t used = 0;
  YContent fixed;
  fixed.SetText(YString("<tr height=30><td width=20>a</td></tr>"));
  EXPECT_EQ(fixed.GetChild(0)->HeightForWidth(Context(), 100, used), 30);
  EXPECT_EQ(used, 24);
}

// ---- copies ----

TEST_F(ContentFixture, ClonesCopyTheBlocksIntoListsOfTheRightCapacity) {
  const std::pair<const char*, int32_t> cases[] = {{"a<p>b<p>c", 4}, {"a<p>b", 2}, {"", 0}};
  for (const auto& [markup, capacity] : cases) {
    YContent content;
    content.SetText(YString::FromCString(markup));
    std::unique_ptr<YContentBlock> copy = content.Clone();
    auto* list = dynamic_cast<YContentBlockList*>(copy.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dynamic_cast<YContent*>(copy.get()), nullptr);  // a plain list
    EXPECT_EQ(list->GetCount(), content.GetCount());
    EXPECT_EQ(list->GetCapacity(), capacity) << markup;
  }
  Parse("<li>x</li><ci>y<img icon=add>");
  std::unique_ptr<YContentBlock> copy = Content.Clone();
  Content.Layout(Context(), 200, 200);
  copy->Layout(Context(), 200, 200);
  EXPECT_EQ(Painted(*copy, YRect{0, 0, 199, 199}), Painted(Content, YRect{0, 0, 199, 199}));
}

// ---- captions with content ----

// A caption read from a description with "stml", measured and painted through
// a drawer bound to the recording style: colour 0 black, metric i is 10 x i
// (borders 20 and 30), the test font for every index.
class ContentCaption : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    Style.Font = &Font;
    Drawer.BindStyle(nullptr, 1, &Style);
  }
  void Load(const char* markup) {
    YXmlNode node;
    node.SetAttribute(YHashedName::FromAscii("stml"), YVariant(YString::FromCString(markup)));
    node.SetAttribute(YHashedName::FromAscii("text"), YVariant(YString("not read")));
    node.SetAttribute(YHashedName::FromAscii("icon"), YVariant(YString("save")));
    Caption.Edit().LoadDescription(node);
  }

  RecordingStyle Style;
  RecordingDrawer Drawer;
  YCaptionRef Caption;
};

TEST_F(ContentCaption, MeasuresFollowTheContent) {
  Load("ab cd<p>ef");
  const YCaption& caption = *Caption.Get();
  EXPECT_EQ(caption.Flags, YCaption::FlagContent);  // no text, no image
  ASSERT_NE(caption.Content, nullptr);
  // Natural: "ab cd" (27) over "ef", two lines of 12; borders 20 and 30.
  int32_t width = 0, height = 0;
  caption.GetSize(Caption, Drawer, width, height);
  EXPECT_EQ(width, 27 + 40);
  EXPECT_EQ(height, 24 + 60);
  EXPECT_EQ(caption.GetHeight(Caption, Drawer), 24 + 60);
  EXPECT_EQ(caption.GetWidth(Caption, Drawer), 12 + 40);  // the widest word
  // At 20 inside the borders "ab cd" wraps: three lines, the widest 12.
  int32_t used = 0;
  EXPECT_EQ(caption.GetHeightForWidth(Caption, Drawer, 20 + 40, &used), 36 + 60);
  EXPECT_EQ(used, 12 + 40);
  EXPECT_EQ(caption.GetWidthForHeight(Caption, Drawer, 24 + 60), 27 + 40);
  // The bisection keeps its lower end as "does not fit" and never tries it:
  // the widest word (12) fits three lines, the answer is one above it.
  EXPECT_EQ(caption.GetWidthForHeight(Caption, Drawer, 36 + 60), 13 + 40);
  EXPECT_TRUE(caption.CanWrap(nullptr));
}

TEST_F(ContentCaption, CentredBlockIsFittedByTheContentsMeasures) {
  // "ab" is 12 x 12; with the borders 52 x 72, centred in 200 x 100, then
  // shrunk by the borders again.
  Load("<ci>ab");
  Caption.Edit().BlockAlignment = 0;
  Drawer.Clear();
  Caption.Get()->Paint(Caption, Drawer, YRect{0, 0, 199, 99}, nullptr, 255);
  Calls boxes;
  for (const std::string& call : Drawer.DrawCalls())
    if (call.rfind("FillRectangle", 0) == 0) boxes.push_back(call);
  EXPECT_EQ(boxes,
            (Calls{"FillRectangle (94, 44, 99, 55) 0xFF000000 1", "FillRectangle (100, 44, 105, 55) 0xFF000000 1"}));
}

TEST_F(ContentCaption, SingleLineContentDoesNotWrap) {
  Load("<p singleline=1>ab cd");
  EXPECT_FALSE(Caption.Get()->CanWrap(nullptr));
  YCaptionRef flagged;
  flagged.Edit().TextLayoutFlags = 0x10;
  flagged.Edit().SetFormattedText(YString("ab cd"));
  EXPECT_FALSE(flagged.Get()->CanWrap(nullptr));
  EXPECT_EQ(flagged.Get()->GetWidth(flagged, Drawer), 27 + 40);
}

TEST_F(ContentCaption, PaintsInsideTheBordersInTheStyleTextColour) {
  Load("<ci>ab</ci> cd");
  Drawer.Clear();
  Caption.Get()->Paint(Caption, Drawer, YRect{0, 0, 199, 99}, nullptr, 255);
  Calls boxes;
  for (const std::string& call : Drawer.DrawCalls())
    if (call.rfind("FillRectangle", 0) == 0) boxes.push_back(call);
  EXPECT_EQ(boxes,
            (Calls{"FillRectangle (20, 30, 25, 41) 0xFF000000 1", "FillRectangle (26, 30, 31, 41) 0xFF000000 1"}));
  // The copy of a caption paints its own copy of the content.
  YCaptionRef copy = Caption;
  copy.Edit().BlockAlignment = YCaption::BlockLeftTop;
  Caption = YCaptionRef();
  Drawer.Clear();
  copy.Get()->Paint(copy, Drawer, YRect{0, 0, 199, 99}, nullptr, 255);
  Calls copied;
  for (const std::string& call : Drawer.DrawCalls())
    if (call.rfind("FillRectangle", 0) == 0) copied.push_back(call);
  EXPECT_EQ(copied, boxes);
}

}  // namespace YContentTest
