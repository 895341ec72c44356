// Axis grids: the step choice, every builder (positions checked against
// GridReference.h, which Python's math module computes), the caption layout
// on both axes, zoomed and not, with the overlap rule, and the grid set.
// Captions are measured in the authored test font: digits and lower-case
// letters 6 pixels wide, lines 12 pixels high, "%", "-" and "." 0 wide.

#include "gui/editors/YGraphGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/GridReference.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/TextTestSupport.h"

namespace YGraphGridTest {

std::string Narrow(const YString& text) {
  std::string narrow;
  for (int32_t i = 0; i < text.GetLength(); ++i) narrow += char(text[i]);
  return narrow;
}

std::string CaptionOf(const YGraphGridLine& line) {
  YString text;
  line.Caption.GetText(text);
  return Narrow(text);
}

// The captions of a grid's lines, in order.
std::vector<std::string> Captions(const YGraphGrid& grid) {
  std::vector<std::string> captions;
  for (int32_t i = 0; i < grid.GetLineCount(); ++i) captions.push_back(CaptionOf(grid.GetLine(i)));
  return captions;
}

const YGraphGridLine* FindLine(const YGraphGrid& grid, const std::string& caption) {
  for (int32_t i = 0; i < grid.GetLineCount(); ++i) {
    if (CaptionOf(grid.GetLine(i)) == caption) return &grid.GetLine(i);
  }
  return nullptr;
}

TEST(YGraphGridTest, ChooseSteps) {
  struct Case {
    int32_t Major, Medium, Minor, Finest;
  };
  const Case cases[] = {
      {1, 1, 1, 1},     {5, 1, 1, 1},    {9, 1, 1, 1},     {10, 2, 1, 1},     {11, 11, 11, 11},
      {12, 2, 1, 1},    {14, 7, 7, 7},   {15, 3, 1, 1},    {16, 2, 1, 1},     {20, 5, 1, 1},
      {24, 4, 1, 1},    {25, 5, 1, 1},   {30, 6, 1, 1},    {40, 8, 1, 1},     {50, 10, 2, 1},
      {60, 20, 5, 1},   {72, 12, 2, 1},  {90, 18, 3, 1},   {100, 20, 5, 1},   {120, 24, 4, 1},
      {180, 60, 10, 2}, {200, 40, 8, 1}, {250, 50, 10, 2}, {500, 100, 20, 4}, {1000, 200, 40, 8},
  };
  for (const Case& c : cases) {
    int32_t medium = 0, minor = 0, finest = 0;
    YGraphGrid::ChooseSteps(c.Major, medium, minor, finest);
    EXPECT_EQ(medium, c.Medium) << c.Major;
    EXPECT_EQ(minor, c.Minor) << c.Major;
    EXPECT_EQ(finest, c.Finest) << c.Major;
  }
}

TEST(YGraphGridTest, LinearFromMinus30To0) {
  YGraphGrid grid;
  grid.BuildLinear(-30.0, 0.0, 10, YString("dB"));
  ASSERT_EQ(grid.GetLineCount(), 31);
  const int8_t levels[] = {0, 2, 1, 2, 1, 2, 1, 2, 1, 2, 0};  // -30 to -20
  for (int32_t i = 0; i <= 10; ++i) EXPECT_EQ(grid.GetLine(i).Level, levels[i]) << i;
  EXPECT_EQ(CaptionOf(grid.GetLine(0)), "-30 dB");
  EXPECT_EQ(grid.GetLine(0).Position, 0.0);
  EXPECT_EQ(CaptionOf(grid.GetLine(1)), "-29 dB");
  EXPECT_EQ(CaptionOf(grid.GetLine(30)), "0 dB");
  EXPECT_EQ(grid.GetLine(30).Position, 1.0);
  EXPECT_EQ(grid.GetLine(30).Level, 0);
}

TEST(YGraphGridTest, ALinearRangeAcrossZeroPutsALineOnZero) {
  YGraphGrid grid;
  grid.BuildLinear(-25.0, 25.0, 10, YString());
  ASSERT_GT(grid.GetLineCount(), 0);
  EXPECT_EQ(CaptionOf(grid.GetLine(0)), "-20");
  EXPECT_DOUBLE_EQ(grid.GetLine(0).Position, 0.1);
  const YGraphGridLine* zero = FindLine(grid, "0");
  ASSERT_NE(zero, nullptr);
  EXPECT_DOUBLE_EQ(zero->Position, 0.5);
  EXPECT_EQ(zero->Level, 0);
  EXPECT_EQ(CaptionOf(grid.GetLine(grid.GetLineCount() - 1)), "25");
}

TEST(YGraphGridTest, BuildersThatCannotPlaceLinesLeaveTheGridEmpty) {
  struct Case {
    const char* Name;
    void (*Build)(YGraphGrid& grid);
  };
  const Case cases[] = {
      {"linear, equal bounds", [](YGraphGrid& g) { g.BuildLinear(3.0, 3.0, 10, YString("dB")); }},
      {"linear, tiny range", [](YGraphGrid& g) { g.BuildLinear(3.0, 3.0 + 1e-11, 10, YString()); }},
      {"linear, major step 0", [](YGraphGrid& g) { g.BuildLinear(-30.0, 0.0, 0, YString()); }},
      {"linear, more than 10000 lines", [](YGraphGrid& g) { g.BuildLinear(-2e9, 0.0, 1, YString()); }},
      {"linear, beyond 32 bits", [](YGraphGrid& g) { g.BuildLinear(-1e300, 0.0, 100, YString()); }},
      {"time, end before start", [](YGraphGrid& g) { g.BuildTime(2.0, 1.0, 0.5); }},
      {"time, end at start", [](YGraphGrid& g) { g.BuildTime(1.0, 1.0, 0.5); }},
      {"time, step 0", [](YGraphGrid& g) { g.BuildTime(0.0, 1.0, 0.0); }},
      {"time, fractional step 0", [](YGraphGrid& g) { g.BuildTime(0.0, 1.0, -0.00005); }},
      {"percent, major step 0", [](YGraphGrid& g) { g.BuildPercent(0, 100, 0); }},
      {"range, negative major step", [](YGraphGrid& g) { g.BuildRange(0, 100, -5); }},
      {"steps, empty span", [](YGraphGrid& g) { g.BuildSteps(8, 8, 4); }},
      {"range, more than 10000 lines", [](YGraphGrid& g) { g.BuildRange(-2000000000, 2000000000, 1); }},
      {"decibels, huge maximum", [](YGraphGrid& g) { g.BuildDecibels(2000000000); }},
  };
  for (const Case& c : cases) {
    YGraphGrid grid;
    grid.BuildBeats();  // a rebuild replaces what was there
    c.Build(grid);
    EXPECT_EQ(grid.GetLineCount(), 0) << c.Name;
  }
}

TEST(YGraphGridTest, TheLineCapIsTenThousand) {
  YGraphGrid grid;
  grid.BuildLinear(-9999.0, 0.0, 1, YString());
  EXPECT_EQ(grid.GetLineCount(), 10000);
  grid.BuildLinear(-10000.0, 0.0, 1, YString());
  EXPECT_EQ(grid.GetLineCount(), 0);
}

TEST(YGraphGridTest, FrequencyGridMatchesTheReference) {
  YGraphGrid grid(20, 20000);
  constexpr int32_t expected = int32_t(std::size(GridReference::Frequencies));
  static_assert(expected == 57);
  ASSERT_EQ(grid.GetLineCount(), expected);
  for (int32_t i = 0; i < expected; ++i) {
    EXPECT_EQ(CaptionOf(grid.GetLine(i)), GridReference::Frequencies[i].Caption);
    EXPECT_NEAR(grid.GetLine(i).Position, GridReference::Frequencies[i].Position, 1e-12) << i;
  }
  EXPECT_NEAR(FindLine(grid, "1k")->Position, 0.5663, 1e-4);
  EXPECT_EQ(FindLine(grid, "1k")->Level, 0);
  EXPECT_EQ(FindLine(grid, "30")->Level, 1);
  EXPECT_EQ(FindLine(grid, "15k")->Level, 2);
  EXPECT_EQ(FindLine(grid, "2.5k")->Level, 2);
}

TEST(YGraphGridTest, FrequencyGridsTakeTheRowsWithinTheirBounds) {
  YGraphGrid narrow(100, 1000);
  EXPECT_EQ(Captions(narrow).front(), "100");
  EXPECT_EQ(Captions(narrow).back(), "1k");
  EXPECT_EQ(narrow.GetLineCount(), 19);
  YGraphGrid low(1, 3);
  EXPECT_EQ(Captions(low), (std::vector<std::string>{"1", "1.5", "2", "2.5", "3"}));
  YGraphGrid empty(100, 100);
  EXPECT_EQ(empty.GetLineCount(), 0);
}

TEST(YGraphGridTest, DecibelsOnASquareRootAxis) {
  YGraphGrid grid;
  grid.BuildDecibels(0);
  ASSERT_EQ(grid.GetLineCount(), 122);
  EXPECT_EQ(CaptionOf(grid.GetLine(0)), "silence");
  EXPECT_EQ(grid.GetLine(0).Position, 0.0);
  for (int32_t i = 0; i <= 120; ++i) {
    EXPECT_NEAR(grid.GetLine(i + 1).Position, GridReference::SquareRootDecibels[i], 1e-12) << i - 120;
  }
  EXPECT_NEAR(FindLine(grid, "-6 dB")->Position, 0.7079, 1e-4);
  EXPECT_EQ(FindLine(grid, "-6 dB")->Level, 0);
  EXPECT_NEAR(FindLine(grid, "-3 dB")->Position, 0.8414, 1e-4);
  EXPECT_EQ(FindLine(grid, "-3 dB")->Level, 1);
  EXPECT_EQ(FindLine(grid, "-4 dB")->Level, 2);
  EXPECT_EQ(FindLine(grid, "0 dB")->Position, 1.0);
}

TEST(YGraphGridTest, DecibelsOnALinearAxis) {
  YGraphGrid grid;
  grid.BuildDecibelsLinear(0);
  ASSERT_EQ(grid.GetLineCount(), 92);
  for (int32_t i = 0; i <= 90; ++i) {
    EXPECT_NEAR(grid.GetLine(i + 1).Position, GridReference::LinearDecibels[i], 1e-12) << i - 90;
  }
  EXPECT_NEAR(FindLine(grid, "-24 dB")->Position, 0.0631, 1e-4);
  EXPECT_EQ(FindLine(grid, "-24 dB")->Level, 1);
  EXPECT_EQ(FindLine(grid, "-23 dB")->Level, 0);
  EXPECT_EQ(FindLine(grid, "-90 dB")->Level, 3);
}

TEST(YGraphGridTest, IntegerBuilders) {
  YGraphGrid steps;
  steps.BuildSteps(0, 8, 4);
  ASSERT_EQ(steps.GetLineCount(), 9);
  EXPECT_EQ(Captions(steps), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", ""}));
  for (int32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(steps.GetLine(i).Position, i / 8.0);
    EXPECT_EQ(steps.GetLine(i).Level, (i % 4 == 0) ? 0 : 1) << i;
  }

  YGraphGrid percent;
  percent.BuildPercent(-100, 100, 20);
  ASSERT_EQ(percent.GetLineCount(), 201);
  EXPECT_EQ(CaptionOf(percent.GetLine(0)), "-100%");
  EXPECT_EQ(CaptionOf(percent.GetLine(200)), "100%");
  EXPECT_EQ(percent.GetLine(100).Position, 0.5);
  EXPECT_EQ(percent.GetLine(95).Level, 1);  // -5: a multiple of the medium step 5
  EXPECT_EQ(percent.GetLine(97).Level, 2);

  YGraphGrid range;
  range.BuildRange(0, 1000, 100);  // steps 20, 5, 1: every line, levels 0 to 3
  ASSERT_EQ(range.GetLineCount(), 1001);
  const int8_t levels[] = {0, 3, 3, 3, 3, 2, 3, 3, 3, 3, 2, 3, 3, 3, 3, 2, 3, 3, 3, 3, 1};
  for (int32_t i = 0; i <= 20; ++i) EXPECT_EQ(range.GetLine(i).Level, levels[i]) << i;
}

TEST(YGraphGridTest, TimeInWholeMilliseconds) {
  YGraphGrid grid;
  grid.BuildTime(0.0, 2.0, 0.5);
  ASSERT_EQ(grid.GetLineCount(), 501);  // a line every 4 ms
  EXPECT_DOUBLE_EQ(grid.GetLine(1).Position, 0.002);
  std::vector<std::string> coarse;
  for (int32_t i = 0; i < grid.GetLineCount(); ++i) {
    if (grid.GetLine(i).Level == 0) coarse.push_back(CaptionOf(grid.GetLine(i)));
  }
  EXPECT_EQ(coarse, (std::vector<std::string>{"0 s", "500ms", "1 s", "1500ms", "2 s"}));

  grid.BuildTime(0.0, 20.0, 5.0);  // an end above 10 s: no milliseconds
  ASSERT_NE(FindLine(grid, "1,2"), nullptr);
  EXPECT_DOUBLE_EQ(FindLine(grid, "1,2")->Position, 0.06);
  EXPECT_EQ(FindLine(grid, "5 s")->Level, 0);
  EXPECT_EQ(FindLine(grid, "1200ms"), nullptr);

  grid.BuildTime(0.0, 2.0, 0.5, 1.0);  // only the first second visible
  EXPECT_EQ(CaptionOf(grid.GetLine(grid.GetLineCount() - 1)), "1 s");
  EXPECT_EQ(grid.GetLine(grid.GetLineCount() - 1).Position, 1.0);
}

TEST(YGraphGridTest, TimeInFractionalSteps) {
  YGraphGrid grid;
  grid.BuildTime(0.0, 4.0 / 2048, 1.0 / 2048);  // steps of 0.488 ms: not whole
  ASSERT_EQ(grid.GetLineCount(), 5);
  EXPECT_EQ(Captions(grid), (std::vector<std::string>{"0 s", "0 s", "1ms", "1ms", "2ms"}));
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(grid.GetLine(i).Level, 0);
}

TEST(YGraphGridTest, Beats) {
  YGraphGrid grid;
  grid.BuildBeats();
  ASSERT_EQ(grid.GetLineCount(), 17);
  const std::vector<std::string> captions = Captions(grid);
  EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 5),
            (std::vector<std::string>{"1", "1.2", "1.3", "1.4", "2"}));
  EXPECT_EQ(captions[15], "4.4");
  EXPECT_EQ(captions[16], "");
  for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(grid.GetLine(i).Position, i / 16.0);
  EXPECT_EQ(grid.GetLine(4).Level, 0);
  EXPECT_EQ(grid.GetLine(5).Level, 1);
}

TEST(YGraphGridTest, InsertByPosition) {
  struct Item {
    double Position;
  };
  struct Case {
    std::vector<double> Positions;
    double Inserted;
    int32_t Expected;
  };
  const Case cases[] = {
      {{0.5, 1.0, 2.0}, 1.0, 1},          // before the equal element
      {{0.5, 1.0, 2.0}, 1.0 + 5e-11, 1},  // equal within 1e-10
      {{0.5, 1.0, 2.0}, 3.0, 3},
      {{}, 3.0, 0},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 2.5, 3},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 4.0, 4},
      {{0, 1, 2, 3, 4, 5, 6, 7}, -1.0, 0},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 0.0, 0},
      {{0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2.0}, 3.0, 8},  // appended
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 10.5, 11},
  };
  for (const Case& c : cases) {
    YPointerArray<Item> items;
    for (double p : c.Positions) items.Add(new Item{p});
    EXPECT_EQ(InsertByPosition(items, new Item{c.Inserted}), c.Expected) << c.Inserted;
    for (int32_t i = 1; i < items.GetCount(); ++i) EXPECT_LE(items[i - 1]->Position, items[i]->Position + 1e-10);
  }
}

// ---- layout ----

// The recording drawer measuring captions in the test font.
class FontDrawer : public RecordingDrawer {
 public:
  explicit FontDrawer(YFont* font) : Font(font) {}
  YFont* GetFont(int32_t /*index*/) override { return Font; }
  YFont* Font;
};

class Layout : public TextTest::TextFontFixture {
 protected:
  // Lays out grid on a horizontal axis from x = 0 to width (or a vertical one
  // from y = 0 to that height).
  bool Run(YGraphGrid& grid, int32_t length, double viewStart = 0.0, double viewEnd = 1.0, bool horizontal = true,
           bool captions = true) {
    FontDrawer drawer(&Font);
    YGraphGridOptions options;
    options.ShowCaptions = captions;
    layout.Clear();
    const YRect rect = horizontal ? YRect{0, 30, length, 41} : YRect{5, 0, 35, length};
    return grid.LayoutLines(drawer, rect, horizontal ? 1 : 2, layout, options, viewStart, viewEnd, -1);
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> captions;
    for (int32_t i = 0; i < layout.Labels.GetCount(); ++i) captions.push_back(CaptionOf(*layout.Labels[i]));
    return captions;
  }
  // Plain line pixels to a millionth (positions like 0.15 are not exact).
  std::vector<double> Plain() const {
    std::vector<double> pixels;
    for (const auto& line : layout.PlainLines) pixels.push_back(std::round(line.Pixel * 1e6) / 1e6);
    return pixels;
  }

  YGraphGridLayout layout;
};

TEST_F(Layout, UnzoomedCoarseLinesGetCaptionsAndTheNextLevelIsPlain) {
  YGraphGrid grid;
  grid.BuildRange(0, 100, 20);  // levels: 0 every 20, 1 every 5, 2 the rest
  ASSERT_TRUE(Run(grid, 400));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
  // Captions: "0" starts at its line, "100" ends at it, the others centred.
  const YRect expected[] = {{0, 30, 5, 41},     {74, 30, 85, 41},   {154, 30, 165, 41},
                            {234, 30, 245, 41}, {314, 30, 325, 41}, {383, 30, 400, 41}};
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(RecordingFormat::Of(layout.Labels[i]->CaptionRect), RecordingFormat::Of(expected[i])) << i;
  }
  EXPECT_EQ(Plain(), (std::vector<double>{20, 40, 60, 100, 120, 140, 180, 200, 220, 260, 280, 300, 340, 360, 380}));
  EXPECT_EQ(layout.PlainLines[0].Position, 0.05);
}

TEST_F(Layout, ZoomedFinerLevelsGetCaptionsWhereTheyFit) {
  YGraphGrid grid;
  grid.BuildRange(0, 1000, 100);           // levels 0 to 3
  ASSERT_TRUE(Run(grid, 400, 0.3, 0.45));  // span 0.15: captions up to level 2
  // The first and the last line are labels although far outside the view.
  ASSERT_GE(layout.Labels.GetCount(), 2);
  EXPECT_EQ(Labels().front(), "0");
  EXPECT_EQ(Labels().back(), "1000");
  for (int32_t i = 1; i + 1 < layout.Labels.GetCount(); ++i) {
    const YGraphGridLine& label = *layout.Labels[i];
    EXPECT_LE(label.Level, 2);
    // Middle captions meet the axis and keep the gap to their neighbours.
    EXPECT_TRUE(label.CaptionRect.Right >= 0 && label.CaptionRect.Left <= 400) << CaptionOf(label);
    if (i >= 2) {
      EXPECT_GE(label.CaptionRect.Left - layout.Labels[i - 1]->CaptionRect.Right, 4) << CaptionOf(label);
    }
  }
  EXPECT_NE(FindLine(grid, "400"), nullptr);
  const std::vector<std::string> labels = Labels();
  for (const char* caption : {"320", "340", "400", "440"}) {
    EXPECT_NE(std::find(labels.begin(), labels.end(), caption), labels.end()) << caption;
  }
  // Level-3 lines in the view are plain; nothing outside [0, 1) of the view.
  bool levelThree = false;
  for (const auto& line : layout.PlainLines) {
    const double v = line.Position * 1000.0;
    EXPECT_GE(v, 300.0 - 1e-9);
    EXPECT_LT(v, 450.0);
    if (std::fmod(std::round(v), 5.0) != 0.0) levelThree = true;
  }
  EXPECT_TRUE(levelThree);
}

TEST_F(Layout, TheLowerLevelAndThenTheEarlierLineKeepsItsCaption) {
  YGraphGrid grid;
  grid.BuildRange(0, 100, 20);
  // Zoomed to the first half (level 1 captions): 2 pixels per unit. 20 and
  // 40 take their places first; 15 and 25 then lack room beside 20, 5 beside
  // the first line, 35 and 45 beside 30 and 40.
  ASSERT_TRUE(Run(grid, 100, 0.0, 0.5));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "100"}));
  for (int32_t i = 0; i < layout.Labels.GetCount(); ++i) {
    if (CaptionOf(*layout.Labels[i]) == "50") {
      EXPECT_EQ(layout.Labels[i]->Level, 1);
    }
  }
  const std::vector<double> plain = Plain();
  for (double pixel : {10.0, 30.0, 50.0, 70.0, 90.0}) {  // 5, 15, 25, 35, 45
    EXPECT_NE(std::find(plain.begin(), plain.end(), pixel), plain.end()) << pixel;
  }
}

TEST_F(Layout, TheFirstAndLastLineKeepTheirCaptionsOnAShortAxis) {
  YGraphGrid grid;
  grid.BuildRange(0, 100, 20);
  Run(grid, 10);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0", "100"}));
  EXPECT_EQ(RecordingFormat::Of(layout.Labels[1]->CaptionRect), "(-7, 30, 10, 41)");
}

TEST_F(Layout, AVerticalAxisCountsUpFromTheBottom) {
  YGraphGrid grid;
  grid.BuildRange(0, 100, 20);
  ASSERT_TRUE(Run(grid, 200, 0.0, 1.0, false));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
  // The first caption's lower edge lies on the bottom edge; it extends up.
  EXPECT_EQ(RecordingFormat::Of(layout.Labels[0]->CaptionRect), "(5, 189, 35, 200)");
  EXPECT_EQ(layout.Labels[0]->PixelCoordinate, 200.0);
  EXPECT_EQ(RecordingFormat::Of(layout.Labels[1]->CaptionRect), "(5, 155, 35, 166)");
  EXPECT_EQ(RecordingFormat::Of(layout.Labels[5]->CaptionRect), "(5, 0, 35, 11)");
  for (int32_t i = 1; i < layout.Labels.GetCount(); ++i) {
    EXPECT_LT(layout.Labels[i]->PixelCoordinate, layout.Labels[i - 1]->PixelCoordinate);
  }
  EXPECT_EQ(Plain().front(), 190.0);  // 5 at 10 pixels above the bottom
}

TEST_F(Layout, WithoutCaptionsNearLinesStillBecomePlain) {
  YGraphGrid grid;
  grid.BuildRange(0, 100, 20);
  Run(grid, 10, 0.0, 1.0, true, false);  // level-0 lines 2 pixels apart
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0", "40", "80", "100"}));
  for (int32_t i = 0; i < layout.Labels.GetCount(); ++i) EXPECT_EQ(layout.Labels[i]->Extent, 0);
  const std::vector<double> plain = Plain();
  for (double pixel : {2.0, 6.0}) EXPECT_NE(std::find(plain.begin(), plain.end(), pixel), plain.end()) << pixel;
}

TEST_F(Layout, ANarrowViewWithFewCaptionsReportsFalse) {
  YGraphGrid grid;
  grid.BuildRange(0, 100, 20);
  EXPECT_FALSE(Run(grid, 400, 0.5, 0.52));  // two visible captions at most
  YGraphGrid empty;
  EXPECT_FALSE(Run(empty, 400));
  EXPECT_EQ(layout.Labels.GetCount(), 0);
  EXPECT_EQ(layout.PlainLines.GetCount(), 0);
}

TEST_F(Layout, TheFontIndexGoesIntoTheGridsCaptionsNotIntoEarlierLabels) {
  YGraphGrid grid;
  grid.BuildRange(0, 100, 20);
  Run(grid, 400);
  ASSERT_GT(layout.Labels.GetCount(), 0);
  YGraphGridLayout second;
  FontDrawer drawer(&Font);
  grid.LayoutLines(drawer, YRect{0, 0, 400, 10}, 1, second, YGraphGridOptions{}, 0.0, 1.0, 3);
  EXPECT_EQ(grid.GetLine(0).Caption.Get()->FontIndex, 3);
  EXPECT_EQ(second.Labels[0]->Caption.Get()->FontIndex, 3);
  EXPECT_EQ(layout.Labels[0]->Caption.Get()->FontIndex, -1);
}

TEST_F(Layout, GridSetTypes) {
  YGraphGridSet set;
  FontDrawer drawer(&Font);
  for (int32_t type : {0, 10, -1}) {
    set.Type = type;
    layout.Clear();
    EXPECT_FALSE(set.LayoutLines(drawer, YRect{0, 0, 400, 10}, 1, layout, YGraphGridOptions{}, 0.0, 1.0, -1));
    EXPECT_EQ(layout.Labels.GetCount(), 0);
  }
  struct Case {
    int32_t Type;
    const char* First;
    const char* Last;
  };
  const Case cases[] = {{1, "0%", "100%"},      {2, "-100%", "100%"},   {3, "silence", "0 dB"},
                        {4, "-48 dB", "48 dB"}, {5, "-80 dB", "0 dB"},  {6, "-40 dB", "0 dB"},
                        {7, "-18 LU", "9 LU"},  {8, "-36 LU", "18 LU"}, {9, "-54 LU", "27 LU"}};
  for (const Case& c : cases) {
    set.Type = c.Type;
    layout.Clear();
    EXPECT_TRUE(set.LayoutLines(drawer, YRect{0, 0, 400, 10}, 1, layout, YGraphGridOptions{}, 0.0, 1.0, -1));
    EXPECT_EQ(Labels().front(), c.First) << c.Type;
    EXPECT_EQ(Labels().back(), c.Last) << c.Type;
  }
}

}  // namespace YGraphGridTest
