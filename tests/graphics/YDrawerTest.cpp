#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "RecordingDrawer.h"
#include "core/YKeywordTable.h"
#include "graphics/YBitmap.h"
#include "graphics/YFont.h"
#include "graphics/YOffsetDrawer.h"
#include "system/FileTestSupport.h"
#include "system/YMemoryStream.h"

namespace {

// ---- blend mode names ----

TEST(YDrawerBlendModes, NamesStandInModeOrder) {
  const struct {
    int32_t Mode;
    const char* Name;
  } cases[] = {
      {BlendNone, "None"},
      {BlendAlphaBlend, "AlphaBlend"},
      {BlendCombine, "Combine"},
      {BlendModulate, "Modulate"},
      {BlendScreen, "Screen"},
      {BlendModulateScreen, "ModulateScreen"},
      {BlendScreenModulate, "ScreenModulate"},
      {BlendColor, "Color"},
      {BlendColorWithSaturation, "ColorWithSaturation"},
      {BlendColorMulSaturation, "ColorMulSaturation"},
      {BlendCopyS, "CopyS"},
      {BlendCopyV, "CopyV"},
      {BlendCopy, "Copy"},
      {BlendOverlay, "Overlay"},
      {BlendInvert, "Invert"},
      {BlendAdd, "Add"},
      {BlendSubtract, "Subtract"},
      {BlendAverage, "Average"},
      {BlendMin, "Min"},
      {BlendMax, "Max"},
      {BlendLighten, "Lighten"},
      {BlendDarken, "Darken"},
      {BlendDifference, "Difference"},
      {BlendIncContrast, "IncContrast"},
      {BlendDecContrast, "DecContrast"},
      {BlendLightenByContrast, "LightenByContrast"},
      {BlendDarkenByContrast, "DarkenByContrast"},
  };
  const YKeywordTableBase& table = BlendModeKeywords();
  ASSERT_EQ(table.GetCount(), int32_t(std::size(cases)));
  for (const auto& c : cases) {
    EXPECT_STREQ(table.GetKeyword(c.Mode), c.Name);
    EXPECT_EQ(table.Find(YString::FromCString(c.Name)), c.Mode) << c.Name;
    EXPECT_EQ(IsDrawingBlendMode(c.Mode), c.Mode != BlendNone) << c.Name;
  }
  EXPECT_FALSE(IsDrawingBlendMode(27));
  EXPECT_FALSE(IsDrawingBlendMode(-1));
}

// ---- base forms ----

TEST(YDrawerBase, DoubleStretchRoundsEachCoordinateHalvesToEven) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    YRectF Dest;
    const char* Expected;
  } cases[] = {
      {{0.5, 1.5, 10.5, 20.5}, "StretchBlt (0, 2, 10, 20) B (0, 0, 9, 9) 200 3"},
      {{-0.5, -1.5, 2.49, 2.51}, "StretchBlt (0, -2, 2, 3) B (0, 0, 9, 9) 200 3"},
      // Values the int32 conversion cannot hold give INT32_MIN, as on the processor.
      {{nan, 3e9, 0, 0}, "StretchBlt (-2147483648, -2147483648, 0, 0) B (0, 0, 9, 9) 200 3"},
  };
  for (const auto& c : cases) {
    RecordingDrawer drawer;
    YBitmap bitmap(10, 10);
    drawer.Name(&bitmap, "B");
    drawer.StretchBlt(c.Dest, &bitmap, YRect{0, 0, 9, 9}, 200, BlendModulate);
    EXPECT_EQ(drawer.DrawCalls(), Calls{c.Expected});
  }
}

TEST(YDrawerBase, ExactFormsForwardToTheOneToOneBlits) {
  RecordingDrawer drawer;
  drawer.LogExact = false;
  YBitmap bitmap(4, 4);
  YAlphaMask mask;
  drawer.Name(&bitmap, "B");
  drawer.Name(&mask, "M");
  drawer.BitBltExact(YRect{1, 2, 3, 4}, &bitmap, YPoint{1, 1}, 77, BlendAdd);
  drawer.AlphaMaskExact(YRect{5, 6, 7, 8}, &mask, YPoint{0, 2}, YColor::FromValue(0x80102030), BlendCopy);
  EXPECT_EQ(drawer.DrawCalls(),
            (Calls{"BitBlt (1, 2, 3, 4) B (1, 1) 77 15", "AlphaMask (5, 6, 7, 8) M (0, 2) 0x80102030 12"}));
}

TEST(YDrawerBase, BlitDestinationIsCutToWhatTheImageHolds) {
  YBitmap bitmap(10, 10);
  EXPECT_EQ(YDrawer::CutToImage(YRect{0, 0, 99, 99}, bitmap, YPoint{4, 0}), (YRect{0, 0, 5, 9}));
  // A destination already inside is kept; the cut never widens it.
  EXPECT_EQ(YDrawer::CutToImage(YRect{3, 3, 4, 5}, bitmap, YPoint{0, 0}), (YRect{3, 3, 4, 5}));
  // Far positions do not wrap.
  EXPECT_EQ(YDrawer::CutToImage(YRect{INT32_MAX - 2, 0, INT32_MAX, 99}, bitmap, YPoint{-20, 0}),
            (YRect{INT32_MAX - 2, 0, INT32_MAX, 9}));
}

TEST(YDrawerBase, SizeIsTheOverrideElseTheParentsLessTheOrigin) {
  RecordingDrawer parent(300, 200);
  YOffsetDrawer derived(&parent, YPoint{-40, 25});
  EXPECT_EQ(derived.GetWidth(), 340);
  EXPECT_EQ(derived.GetHeight(), 175);
  YOffsetDrawer overridden(&parent, YPoint{10, 20}, 100, 50);
  EXPECT_EQ(overridden.GetWidth(), 100);
  EXPECT_EQ(overridden.GetHeight(), 50);
  YOffsetDrawer orphan(nullptr);
  EXPECT_EQ(orphan.GetWidth(), 0);
  EXPECT_EQ(orphan.GetHeight(), 0);
  // The difference is limited to the int32 range.
  YOffsetDrawer far(&parent, YPoint{INT32_MIN, 0});
  EXPECT_EQ(far.GetWidth(), INT32_MAX);
}

// ---- style queries ----

struct Control {};  // stands for a control: the drawing layer hands it through

class YDrawerStyleQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    Style.Name(&TheControl, "C");
    Style.Icon = &Icon;
    Style.Bitmap = &Bitmap;
    Style.Font = &Font;
  }

  YControl* ControlPointer() { return reinterpret_cast<YControl*>(&TheControl); }

  // Asks every query once and lists the answers.
  static std::vector<std::string> AskAll(YDrawer& drawer, const YDrawerStyleQueries& t) {
    std::vector<std::string> answers;
    answers.push_back(drawer.GetStyleIcon(7) == &t.Icon ? "icon" : "no icon");
    answers.push_back(drawer.GetStyleBitmap(2) == &t.Bitmap ? "bitmap" : "no bitmap");
    answers.push_back(drawer.GetFont(-1) == &t.Font ? "font" : "no font");
    answers.push_back(drawer.GetFont(3) == &t.Font ? "font" : "no font");
    answers.push_back(RecordingFormat::Of(drawer.GetColor(4)));
    answers.push_back(RecordingFormat::Of(drawer.ResolveColor(YColor::FromValue(0x80FF0000))));
    answers.push_back(std::to_string(drawer.GetMetric(2)));
    answers.push_back(std::to_string(drawer.ScaleX(10)));
    answers.push_back(std::to_string(drawer.ScaleY(10)));
    answers.push_back(std::to_string(drawer.GetState()));
    return answers;
  }

  Control TheControl;
  RecordingStyle Style;
  YAlphaMask Icon;
  YBitmap Bitmap;
  YFont Font;
};

const Calls StyleLogOfAskAll = {"Icon 7",   "Bitmap 2",    "Font 0 C",
                                "Font 3 C", "Color 4 C 5", "Resolve 0x80FF0000 C 5",
                                "Metric 2", "ScaleX 10",   "ScaleY 10"};
const std::vector<std::string> AnswersOfAskAll = {"icon",       "bitmap", "font", "font", "0xFF000004",
                                                  "0x40FF0000", "20",     "20",   "30",   "5"};

TEST_F(YDrawerStyleQueries, BoundQueriesAskTheStyleWithControlAndState) {
  RecordingDrawer drawer;
  drawer.BindStyle(ControlPointer(), 5, &Style);
  EXPECT_EQ(AskAll(drawer, *this), AnswersOfAskAll);
  EXPECT_EQ(Style.Log, StyleLogOfAskAll);
}

TEST_F(YDrawerStyleQueries, DelegatedQueriesReachTheBoundParentUnchanged) {
  RecordingDrawer window;
  window.BindStyle(ControlPointer(), 5, &Style);
  YOffsetDrawer inner(&window, YPoint{7, 7});
  YOffsetDrawer outer(&inner, YPoint{-3, 2});
  EXPECT_EQ(AskAll(outer, *this), AnswersOfAskAll);
  EXPECT_EQ(Style.Log, StyleLogOfAskAll);
  // The window saw each question with the caller's arguments (the font index
  // -1 still unresolved).
  const Calls asked = {"GetStyleIcon 7",          "GetStyleBitmap 2", "GetFont -1", "GetFont 3", "GetColor 4",
                       "ResolveColor 0x80FF0000", "GetMetric 2",      "ScaleX 10",  "ScaleY 10", "GetState"};
  EXPECT_EQ(window.AllCalls(), asked);
}

TEST_F(YDrawerStyleQueries, SetStateChangesTheStateOfTheBindingDrawer) {
  RecordingDrawer window;
  window.BindStyle(ControlPointer(), 1, &Style);
  YOffsetDrawer view(&window);
  view.SetState(9);
  EXPECT_EQ(window.GetState(), 9);
  EXPECT_EQ(view.GetColor(0), YColor::FromValue(0xFF000000));
  EXPECT_EQ(Style.Log.back(), "Color 0 C 9");
  // A bound drawer keeps its own state and leaves its parent's alone.
  RecordingDrawer bound;
  bound.BindStyle(nullptr, 2, &Style);
  YOffsetDrawer child(&bound);
  child.BindStyle(ControlPointer(), 4, &Style);
  child.SetState(8);
  EXPECT_EQ(child.GetState(), 8);
  EXPECT_EQ(bound.GetState(), 2);
}

TEST_F(YDrawerStyleQueries, AMeasuringDrawerWithoutControlAsksForFontZero) {
  RecordingDrawer measuring;
  measuring.BindStyle(nullptr, 0, &Style);
  EXPECT_EQ(measuring.GetFont(-1), &Font);
  EXPECT_EQ(Style.Log, Calls{"Font 0 null"});
}

TEST(YDrawerStyleQueriesNeutral, WithoutStyleOrParentTheAnswersAreNeutral) {
  for (const bool bound : {false, true}) {
    SCOPED_TRACE(bound);
    RecordingDrawer drawer;
    if (bound) drawer.BindStyle(nullptr, 3, nullptr);
    EXPECT_EQ(drawer.GetStyleIcon(0), nullptr);
    EXPECT_EQ(drawer.GetStyleBitmap(0), nullptr);
    EXPECT_EQ(drawer.GetFont(-1), nullptr);
    EXPECT_EQ(drawer.GetColor(1), YColor{});
    EXPECT_EQ(drawer.ResolveColor(YColor::FromValue(0x12345678)), YColor::FromValue(0x12345678));
    EXPECT_EQ(drawer.GetMetric(4), 0);
    EXPECT_EQ(drawer.ScaleX(17), 17);
    EXPECT_EQ(drawer.ScaleY(-3), -3);
    drawer.SetState(6);
    EXPECT_EQ(drawer.GetState(), 6);
  }
}

// ---- text and its shadow ----

// Fonts of the authored test face at 9 and 10 whole pixels: line heights 10 and 11.
class YDrawerTextShadow : public FontTest::FontSystemFixture {
 protected:
  void SetUp() override {
    FontTest::FontSystemFixture::SetUp();
    Bytes = FileTest::ReadFile(FontTest::FontFile("TarnwickTest-Regular.ttf").string());
    for (int i = 0; i < 2; ++i) {
      YMemoryStream stream;
      stream.Attach(static_cast<const void*>(Bytes.data()), int64_t(Bytes.size()));
      Fonts[i].SetFromStream(stream, false, false, -(9.0 + i), 0.0);
    }
    ASSERT_EQ(Fonts[0].GetFace()->GetLineHeight(), 10);
    ASSERT_EQ(Fonts[1].GetFace()->GetLineHeight(), 11);
  }
  void TearDown() override {
    for (YFont& font : Fonts) font.Clear();
    FontTest::FontSystemFixture::TearDown();
  }

  std::string Bytes;
  YFont Fonts[2];
};

TEST_F(YDrawerTextShadow, ShadowDependsOnAlphaStrengthAndLineHeight) {
  const struct {
    const char* Label;
    int LineHeight;
    uint32_t Color;
    uint8_t Strength;
    Calls Expected;
  } cases[] = {
      {"alpha 0 draws nothing, even with a shadow", 11, 0x00FF0000, 255, {}},
      {"no strength, no shadow", 11, 0xFFFF0000, 0, {"DrawAlignedText F (10, 20, 60, 40) \"Ab\" 5 0xFFFF0000 1"}},
      {"line height 10 never gets a shadow",
       10,
       0xFFFF0000,
       255,
       {"DrawAlignedText F (10, 20, 60, 40) \"Ab\" 5 0xFFFF0000 1"}},
      {"red at strength 255: opaque cyan one pixel down and right",
       11,
       0xFFFF0000,
       255,
       {"DrawAlignedText F (11, 21, 61, 41) \"Ab\" 5 0xFF00FFFF 1",
        "DrawAlignedText F (10, 20, 60, 40) \"Ab\" 5 0xFFFF0000 1"}},
      {"p = (1 + 1) x 128 = 256: shadow alpha 1",
       11,
       0x01204080,
       128,
       {"DrawAlignedText F (11, 21, 61, 41) \"Ab\" 5 0x01DFBF7F 1",
        "DrawAlignedText F (10, 20, 60, 40) \"Ab\" 5 0x01204080 1"}},
      {"p = (127 + 1) x 1 = 128: no shadow",
       11,
       0x7F204080,
       1,
       {"DrawAlignedText F (10, 20, 60, 40) \"Ab\" 5 0x7F204080 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    RecordingDrawer drawer;
    YFont& font = Fonts[c.LineHeight - 10];
    drawer.Name(&font, "F");
    drawer.SetTextShadowStrength(c.Strength);
    drawer.AlignedTextOut(&font, YRect{10, 20, 60, 40}, YString("Ab"), 5, YColor::FromValue(c.Color), BlendAlphaBlend);
    EXPECT_EQ(drawer.DrawCalls(), c.Expected);
  }
}

TEST_F(YDrawerTextShadow, NoFontOrAFontWithoutFaceDrawsNothing) {
  RecordingDrawer drawer;
  YFont faceless;
  drawer.AlignedTextOut(&faceless, YRect{0, 0, 9, 9}, YString("x"), 0, YColor::FromValue(0xFFFFFFFF), 1);
  drawer.AlignedTextOut(nullptr, YRect{0, 0, 9, 9}, YString("x"), 0, YColor::FromValue(0xFFFFFFFF), 1);
  EXPECT_TRUE(drawer.DrawCalls().empty());
}

// A drawer whose text drawing fails in a way the guard must report.
class ThrowingTextDrawer : public RecordingDrawer {
 public:
  void DrawAlignedText(YFont*, YRect, const YString&, uint8_t, YColor, int32_t) override {
    throw std::runtime_error("broken");
  }
};

TEST_F(YDrawerTextShadow, FailuresAreCaughtByTheGuardUnderItsName) {
  ThrowingTextDrawer drawer;
  drawer.AlignedTextOut(&Fonts[1], YRect{0, 0, 9, 9}, YString("x"), 0, YColor::FromValue(0xFFFFFFFF), 1);
  ASSERT_EQ(FontTest::Reports().size(), 1u);
  EXPECT_NE(FontTest::Reports()[0].find("YDrawer::AlignedTextOut"), std::string::npos) << FontTest::Reports()[0];
  FontTest::Reports().clear();
}

}  // namespace
