// The step and harmonics bar items in a graph editor inside a window of the
// recording window system: drawing values with quantization, fine adjustment
// with Ctrl, the selected step type, resets and the parameter menu, pointer
// records (numbers above 15 ignored), cursors, the bars, the step shape
// curve, and the octave harmonics with their labels.

#include "gui/editors/YStepGraphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "GraphEditorTestSupport.h"
#include "ItemRecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YValueControl.h"
#include "gui/editors/YGraphEditor.h"
#include "generator/YSignalGenerator.h"

namespace ystepgraphs_test {

using GuiTest::World;
using Event = YControlEvent;

constexpr uint8_t Ctrl = Event::ControlKey;
constexpr uint8_t Alt = Event::AltKey;
constexpr uint8_t Shift = Event::ShiftKey;

// Style colour 4 (the harmonics' second colour) is the second colour.
class BarDrawer : public ItemRecordingDrawer {
 public:
  explicit BarDrawer(YFont* font = nullptr) : ItemRecordingDrawer(font, 4) {}
};

class Changes : public YEventReceiver {
 public:
  void On(YEventArgs* args) { Indices.push_back(int32_t(args->Extra)); }
  std::vector<int32_t> Indices;
};

// An editor at (10, 20) in a 400 x 300 window, plot from (100, 10) to
// (300, 210) in editor coordinates; four steps over -1..1.
class StepGraphsTest : public GraphEditorTest::EditorFixture {
 protected:
  void SetUp() override {
    GraphEditorTest::EditorFixture::SetUp();
    steps.Values = values;
    steps.Count = &count;
    editor->AddGraph(&steps, false);
    steps.UpdateTransform(editor);
    steps.StepChanged.AddHandler(&changes, &Changes::On);
  }
  void TearDown() override {
    YValueControl::RunMenu = nullptr;
    GraphEditorTest::EditorFixture::TearDown();
  }
  // An event at the editor point.
  int32_t Send(YEntryGraph& graph, int32_t type, int32_t x, int32_t y, uint8_t input = 0, int32_t pointer = 0) {
    YControlEvent event = World::Mouse(*window, type, x + 10, y + 20, input, pointer);
    return graph.OnEvent(editor, &event);
  }
  // The pixel column of the middle of entry i, the pixel row of value v.
  int32_t Column(const YEntryGraph& graph, int32_t i) const {
    return int32_t(std::lround(graph.Transform.ToPixelX((i + 0.5) / *graph.Count)));
  }
  int32_t Row(const YEntryGraph& graph, double v) const { return int32_t(std::lround(graph.Transform.ToPixelY(v))); }

  double values[4] = {0.0, 0.0, 0.0, 0.0};
  int32_t count = 4;
  YStepGraph steps;
  Changes changes;
};

TEST_F(StepGraphsTest, APlainDragSetsTheValueUnderThePointer) {
  EXPECT_EQ(Send(steps, Event::LeftButtonDown, Column(steps, 1), Row(steps, 0.5)), 1);
  EXPECT_DOUBLE_EQ(values[1], 0.5);
  // Moving on to another entry edits that one.
  EXPECT_EQ(Send(steps, Event::MouseMove, Column(steps, 3), Row(steps, -0.25)), 1);
  EXPECT_DOUBLE_EQ(values[3], -0.25);
  // Beyond the range the value is held at the limits.
  Send(steps, Event::MouseMove, Column(steps, 0), -500);
  EXPECT_DOUBLE_EQ(values[0], 1.0);
  EXPECT_EQ(changes.Indices, (std::vector<int32_t>{1, 3, 0}));
  EXPECT_EQ(Send(steps, Event::LeftButtonUp, 0, 0), 1);
  EXPECT_EQ(Send(steps, Event::LeftButtonUp, 0, 0), 0);
  EXPECT_EQ(Send(steps, Event::MouseMove, Column(steps, 2), Row(steps, 0.5)), 0);
  EXPECT_DOUBLE_EQ(values[2], 0.0);
}

TEST_F(StepGraphsTest, StoredValuesAreRoundedToSinglePrecision) {
  Send(steps, Event::LeftButtonDown, Column(steps, 0), 37);
  EXPECT_EQ(values[0], double(float(values[0])));
  EXPECT_NE(values[0], 0.0);
}

TEST_F(StepGraphsTest, QuantizationThreeOverMinusOneToOneGivesOnlyThreeValues) {
  steps.Quantization = 3;
  Send(steps, Event::LeftButtonDown, Column(steps, 0), 10);
  std::set<double> seen;
  for (int32_t y = -20; y <= 240; ++y) {
    Send(steps, Event::MouseMove, Column(steps, 0), y);
    seen.insert(values[0]);
  }
  EXPECT_EQ(seen, (std::set<double>{-1.0, 0.0, 1.0}));
  // Halfway between levels the tie goes to the even level: 0.5 is level
  // 1.5 of 0..2 and snaps to 2 (1.0); -0.5 is level 0.5 and snaps to 0 (-1.0).
  struct Case {
    double Value, Expected;
  };
  for (const Case& c : {Case{0.49, 0.0}, Case{0.51, 1.0}, Case{-0.51, -1.0}, Case{0.5, 1.0}, Case{-0.5, -1.0}}) {
    const int32_t row = Row(steps, c.Value);
    ASSERT_DOUBLE_EQ(steps.Transform.ToValueY(row), c.Value) << c.Value;
    Send(steps, Event::MouseMove, Column(steps, 0), row);
    EXPECT_EQ(values[0], c.Expected) << c.Value;
  }
}

TEST_F(StepGraphsTest, FineAdjustmentOverAHundredPixelsIsATenthOfTheRange) {
  values[2] = 0.2;
  const int32_t x = Column(steps, 2), y = 100;
  EXPECT_EQ(Send(steps, Event::LeftButtonDown, x, y, Ctrl), 1);
  // The press itself moves nothing.
  EXPECT_DOUBLE_EQ(values[2], 0.2);
  EXPECT_EQ(changes.Indices.size(), 0u);
  // Up by 100 pixels: 100 x 0.001 x 2.
  EXPECT_EQ(Send(steps, Event::MouseMove, x, y - 100, Ctrl), 1);
  EXPECT_DOUBLE_EQ(values[2], double(float(0.4)));
  // The pointer went back: the next movement counts from the same point.
  EXPECT_EQ(steps.LastPointer, (YPoint{x, y}));
  // The entry stays locked when the pointer crosses to another column.
  Send(steps, Event::MouseMove, Column(steps, 0), y + 100, Ctrl);
  EXPECT_NEAR(values[2], 0.2, 1e-6);
  EXPECT_DOUBLE_EQ(values[0], 0.0);
  // Never beyond the range.
  Send(steps, Event::MouseMove, x, y - 5000, Ctrl);
  EXPECT_DOUBLE_EQ(values[2], 1.0);
  Send(steps, Event::MouseMove, x, y + 5000, Ctrl);
  EXPECT_DOUBLE_EQ(values[2], -1.0);
  // A move of no pixels is handled and changes nothing.
  const size_t fired = changes.Indices.size();
  EXPECT_EQ(Send(steps, Event::MouseMove, x, y, Ctrl), 1);
  EXPECT_EQ(changes.Indices.size(), fired);
}

TEST_F(StepGraphsTest, TheSelectedTypeIsSetWithTheValue) {
  YSignalGenerator generator;
  steps.Generator = &generator;
  Changes typeChanges;
  generator.StepTypeChanged.AddHandler(&typeChanges, &Changes::On);
  steps.SelectedType = 5;
  Send(steps, Event::LeftButtonDown, Column(steps, 2), Row(steps, 0.5));
  EXPECT_DOUBLE_EQ(values[2], 0.5);
  EXPECT_EQ(generator.StepTypes[2], 5);
  EXPECT_EQ(typeChanges.Indices, (std::vector<int32_t>{2}));
  Send(steps, Event::LeftButtonUp, 0, 0);

  steps.SelectedType = -1;
  Send(steps, Event::LeftButtonDown, Column(steps, 1), Row(steps, -0.5));
  EXPECT_DOUBLE_EQ(values[1], -0.5);
  EXPECT_EQ(generator.StepTypes[1], 0);
  EXPECT_EQ(typeChanges.Indices, (std::vector<int32_t>{2}));
}

TEST_F(StepGraphsTest, CtrlRightResetsAndEveryOtherRightClickOpensTheMenu) {
  std::vector<std::vector<std::string>> menus;
  int32_t answer = 0;
  YValueControl::RunMenu = [&](YControl& parent, const std::vector<YValueControl::MenuEntry>& entries) {
    EXPECT_EQ(&parent, editor);
    std::vector<std::string> texts;
    for (const auto& entry : entries) {
      std::string text;
      for (int32_t i = 0; i < entry.Text.GetLength(); ++i) text += char(entry.Text[i]);
      texts.push_back(text + " " + std::to_string(entry.Icon) + " " + std::to_string(entry.Command));
    }
    menus.push_back(texts);
    return answer;
  };
  YSignalGenerator generator;
  steps.Generator = &generator;
  steps.SelectedType = 7;
  struct Case {
    uint8_t Input;
    bool Reset;
  };
  for (const Case& c : {Case{Ctrl, true}, Case{uint8_t(Ctrl | Alt), false}, Case{uint8_t(Ctrl | Shift), false},
                        Case{0, false}, Case{Alt, false}}) {
    values[1] = 0.75;
    generator.StepTypes[1] = 0;
    menus.clear();
    EXPECT_EQ(Send(steps, Event::RightButtonDown, Column(steps, 1), 50, c.Input), 1);
    Send(steps, Event::RightButtonUp, Column(steps, 1), 50, c.Input);
    EXPECT_EQ(values[1], c.Reset ? 0.0 : 0.75) << int(c.Input);
    EXPECT_EQ(generator.StepTypes[1], c.Reset ? 7 : 0) << int(c.Input);
    EXPECT_EQ(menus.size(), c.Reset ? 0u : 1u) << int(c.Input);
  }
  EXPECT_EQ(menus[0], (std::vector<std::string>{"Default value 116 1"}));

  // With a help text: "Help" too; its command shows the editor's help.
  editor->helpText = YString("Steps.");
  answer = YEntryGraph::CommandHelp;
  menus.clear();
  Send(steps, Event::RightButtonDown, Column(steps, 1), 50);
  EXPECT_EQ(menus[0], (std::vector<std::string>{"Default value 116 1", "Help 30 2"}));
  EXPECT_EQ(world.Module->Helped, (std::vector<YControl*>{editor}));
  EXPECT_EQ(values[1], 0.75);
  // "Default value" resets, with the type.
  answer = YEntryGraph::CommandDefault;
  Send(steps, Event::RightButtonDown, Column(steps, 1), 50);
  EXPECT_EQ(values[1], 0.0);
  EXPECT_EQ(generator.StepTypes[1], 7);
  // The menu took the release: moving on opens no second menu.
  menus.clear();
  EXPECT_EQ(Send(steps, Event::MouseMove, Column(steps, 2), 50), 0);
  EXPECT_TRUE(menus.empty());
}

TEST_F(StepGraphsTest, CtrlRightDraggedResetsEveryEntryItCrosses) {
  for (double& v : values) v = 0.5;
  Send(steps, Event::RightButtonDown, Column(steps, 0), 50, Ctrl);
  Send(steps, Event::MouseMove, Column(steps, 2), 60, Ctrl);
  Send(steps, Event::RightButtonUp, Column(steps, 2), 60, Ctrl);
  Send(steps, Event::MouseMove, Column(steps, 3), 60, Ctrl);
  EXPECT_EQ(values[0], 0.0);
  EXPECT_EQ(values[1], 0.5);
  EXPECT_EQ(values[2], 0.0);
  EXPECT_EQ(values[3], 0.5);
}

TEST_F(StepGraphsTest, PointerRecordsExistForPointersZeroToFifteen) {
  // Pointer 16 has no record: ignored.
  EXPECT_EQ(Send(steps, Event::LeftButtonDown, Column(steps, 0), Row(steps, 0.5), 0, 16), 0);
  EXPECT_EQ(Send(steps, Event::MouseMove, Column(steps, 0), Row(steps, 0.5), 0, 16), 0);
  EXPECT_EQ(Send(steps, Event::LeftButtonDown, Column(steps, 0), Row(steps, 0.5), 0, -1), 0);
  EXPECT_EQ(values[0], 0.0);
  // Pointer 15 draws, and independently of the mouse.
  EXPECT_EQ(Send(steps, Event::LeftButtonDown, Column(steps, 1), Row(steps, 0.5), 0, 15), 1);
  EXPECT_DOUBLE_EQ(values[1], 0.5);
  EXPECT_TRUE(steps.Pointers[15].Left);
  EXPECT_FALSE(steps.Pointers[0].Left);
  // Focus loss clears every record and is left to others.
  EXPECT_EQ(Send(steps, Event::FocusLost, 0, 0), 0);
  EXPECT_FALSE(steps.Pointers[15].Left);
}

TEST_F(StepGraphsTest, NoEntriesNoEditing) {
  count = 0;
  EXPECT_EQ(Send(steps, Event::LeftButtonDown, Column(steps, 0), 50), 0);
  BarDrawer drawer;
  steps.Paint(editor, drawer);
  EXPECT_TRUE(drawer.DrawCalls().empty());
  // Outside the entries nothing is edited, though the press is taken.
  count = 4;
  EXPECT_EQ(Send(steps, Event::LeftButtonDown, 50, Row(steps, 0.5)), 1);
  EXPECT_EQ(Send(steps, Event::MouseMove, 350, Row(steps, 0.5)), 1);
  for (const double v : values) EXPECT_EQ(v, 0.0);
}

TEST_F(StepGraphsTest, CursorsWhileAButtonIsHeld) {
  EXPECT_EQ(steps.GetCursor(editor, YPoint{150, 50}), 0);
  Send(steps, Event::LeftButtonDown, Column(steps, 0), 50);
  EXPECT_EQ(steps.GetCursor(editor, YPoint{150, 50}), 6);
  world.System.InputBits = Ctrl;
  EXPECT_EQ(steps.GetCursor(editor, YPoint{150, 50}), 13);
  world.System.InputBits = 0;
}

TEST_F(StepGraphsTest, BarsRiseFromTheDefaultWithAGapBetweenNeighbours) {
  values[0] = 1.0;
  values[1] = -0.5;
  values[2] = 0.0;
  values[3] = 0.25;
  BarDrawer drawer;
  steps.Paint(editor, drawer);
  // 50 pixels per step; the default 0 is row 110; alpha ((255 + 1) x 220) >> 8.
  EXPECT_EQ(drawer.DrawCalls(),
            (Calls{"SetClipRect (100, 10, 300, 210)", "FillRectangle (101, 10, 148, 110) 0xDC3060C0 1",
                   "FillRectangle (151, 110, 198, 160) 0xDC3060C0 1",
                   "FillRectangle (201, 110, 248, 110) 0xDC3060C0 1", "FillRectangle (251, 85, 298, 110) 0xDC3060C0 1",
                   "SetClipRect (0, 0, 999, 999)"}));
}

TEST_F(StepGraphsTest, TheStepShapeGraphPaintsTheGeneratorsSteps) {
  YSignalGenerator generator;
  generator.SetStepItemCount(2);
  generator.EditedShapeSettings.StepValues[0] = 1.0;
  generator.EditedShapeSettings.StepValues[1] = -1.0;
  YStepShapeGraph shape;
  double shapeValues[2] = {1.0, -1.0};
  int32_t shapeCount = 2;
  shape.Values = shapeValues;
  shape.Count = &shapeCount;
  editor->AddGraph(&shape, false);
  shape.UpdateTransform(editor);

  BarDrawer bars;
  shape.Paint(editor, bars);
  EXPECT_EQ(bars.Only("FillRectangle").size(), 2u);

  shape.Generator = &generator;
  BarDrawer curve;
  shape.Paint(editor, curve);
  EXPECT_TRUE(curve.Only("FillRectangle").empty());
  ASSERT_EQ(shape.Points.GetCount(), 201);
  // The first half at the top, the second at the bottom; the column that
  // takes in the step's edge keeps the maximum.
  EXPECT_DOUBLE_EQ(shape.Points[0].Y, 10.0);
  EXPECT_DOUBLE_EQ(shape.Points[101].Y, 10.0);
  EXPECT_DOUBLE_EQ(shape.Points[102].Y, 210.0);
  EXPECT_DOUBLE_EQ(shape.Points[200].Y, 210.0);
  EXPECT_EQ(curve.Only("PaintHorizontalGraph").size(), 1u);
  EXPECT_NE(curve.Only("PaintHorizontalGraph")[0].find("] 110 ? 1"), std::string::npos);
  EXPECT_EQ(curve.Only("PaintHorizontalPolyLine").size(), 1u);
}

// ---- harmonics ----

class HarmonicsTest : public StepGraphsTest {
 protected:
  void SetUp() override {
    StepGraphsTest::SetUp();
    harmonics.Values = levels.data();
    harmonics.Count = &harmonicCount;
    editor->AddGraph(&harmonics, false);
    harmonics.UpdateTransform(editor);
  }
  std::vector<float> levels = std::vector<float>(256, 0.5f);
  int32_t harmonicCount = 64;
  YHarmonicsGraph harmonics;
};

TEST_F(HarmonicsTest, OctaveHarmonicsAndTheirLabels) {
  std::vector<int32_t> octaves;
  for (int32_t i = 0; i < 256; ++i) {
    if (YHarmonicsGraph::IsOctave(i)) octaves.push_back(i);
  }
  EXPECT_EQ(octaves, (std::vector<int32_t>{0, 1, 3, 7, 15, 31, 63, 127, 255}));
  const char* labels[] = {"Fundamental", "+1 oct", "+2 oct", "+3 oct", "+4 oct", "+5 oct", "+6 oct"};
  for (size_t k = 0; k < 7; ++k) EXPECT_EQ(YHarmonicsGraph::LabelText(octaves[k]), YString::FromCString(labels[k]));
  EXPECT_TRUE(YHarmonicsGraph::LabelText(2).IsEmpty());
}

TEST_F(HarmonicsTest, OctaveColumnsGetABandTheMixedColourAndALabel) {
  // 64 harmonics on a plot of 640 pixels: 10 pixels each.
  editor->PlotArea = YRect{100, 10, 740, 210};
  harmonics.UpdateTransform(editor);
  BarDrawer drawer(&Font);
  harmonics.Paint(editor, drawer);
  const Calls fills = drawer.Only("FillRectangle");
  // 57 plain bars, 7 octave bars each after its band.
  ASSERT_EQ(fills.size(), 64u + 7u);
  // Bar: 0xDC3060C0. Octave: w = (256 x 70) >> 8 = 70 of 0xFF20C040.
  const auto mix = [](int s, int b) { return (s * 70 + b * 185) >> 8; };
  char octave[16];
  std::snprintf(octave, sizeof(octave), "0xDC%02X%02X%02X", mix(0x20, 0x30), mix(0xC0, 0x60), mix(0x40, 0xC0));
  EXPECT_EQ(fills[0], "FillRectangle (100, 10, 109, 210) 0x6420C040 1");
  EXPECT_EQ(fills[1], "FillRectangle (101, 110, 108, 210) " + std::string(octave) + " 1");
  EXPECT_EQ(fills[2], "FillRectangle (110, 10, 119, 210) 0x6420C040 1");
  EXPECT_EQ(fills[4], "FillRectangle (121, 110, 128, 210) 0xDC3060C0 1");
  std::vector<int32_t> banded;
  for (int32_t i = 0, entry = 0; i < int32_t(fills.size()); ++i, ++entry) {
    if (fills[size_t(i)].find("0x6420C040") != std::string::npos) {
      banded.push_back(entry);
      ++i;
    }
  }
  EXPECT_EQ(banded, (std::vector<int32_t>{0, 1, 3, 7, 15, 31, 63}));
  // Labels: one mask each, shrunk into the 10-pixel columns.
  EXPECT_EQ(drawer.Only("AlphaMaskExact").size() + drawer.Only("StretchBlt").size(), 7u);
  EXPECT_EQ(harmonics.Labels.GetCount(), 7);
  EXPECT_EQ(harmonics.Labels.GetBucketCount(), 32);
  ASSERT_NE(harmonics.Labels.Find(0), nullptr);
  EXPECT_EQ(harmonics.Labels.Find(0)->Text, YString("Fundamental"));
  EXPECT_EQ(harmonics.Labels.Find(63)->Text, YString("+6 oct"));
  // A second paint renders no label again.
  const YAlphaMask* kept = &harmonics.Labels.Find(7)->Mask;
  const uint8_t* coverage = kept->GetCoverage();
  BarDrawer again(&Font);
  harmonics.Paint(editor, again);
  EXPECT_EQ(harmonics.Labels.GetCount(), 7);
  EXPECT_EQ(harmonics.Labels.Find(7)->Mask.GetCoverage(), coverage);
}

TEST_F(HarmonicsTest, LabelsAreWhiteOverDarkBarsAndBlackOverLightOnes) {
  class LightDrawer : public BarDrawer {
   public:
    using BarDrawer::BarDrawer;
    YColor GetColor(int32_t index) override {
      return index == 1 ? YColor::FromValue(0xFFE0E0E0u) : BarDrawer::GetColor(index);
    }
  };
  // Eight harmonics of 25 pixels: the labels fit unscaled, at the bottom.
  harmonicCount = 8;
  {
    BarDrawer dark(&Font);
    harmonics.Paint(editor, dark);
    const Calls masks = dark.Only("AlphaMaskExact");
    ASSERT_EQ(masks.size(), 4u);
    for (const std::string& call : masks) EXPECT_NE(call.find("0xDCFFFFFF 1"), std::string::npos) << call;
  }
  LightDrawer drawer(&Font);
  harmonics.Paint(editor, drawer);
  const Calls masks = drawer.Only("AlphaMaskExact");
  ASSERT_EQ(masks.size(), 4u);
  for (const std::string& call : masks) {
    EXPECT_NE(call.find("0xDC000000 1"), std::string::npos) << call;
    // The bottom of the column less ScaleX(5).
    EXPECT_NE(call.find(", 205) "), std::string::npos) << call;
  }
}

TEST_F(HarmonicsTest, ALabelPaintedWithoutAFontIsRenderedOnceThereIsOne) {
  harmonicCount = 8;
  BarDrawer faceless;
  harmonics.Paint(editor, faceless);
  EXPECT_TRUE(faceless.Only("AlphaMaskExact").empty());
  BarDrawer drawer(&Font);
  harmonics.Paint(editor, drawer);
  EXPECT_EQ(drawer.Only("AlphaMaskExact").size(), 4u);
}

TEST_F(HarmonicsTest, MoreEntriesThanPixelsDrawNothing) {
  harmonicCount = 201;  // the plot is 200 pixels wide
  BarDrawer drawer(&Font);
  harmonics.Paint(editor, drawer);
  EXPECT_TRUE(drawer.DrawCalls().empty());
  harmonicCount = 200;
  harmonics.Paint(editor, drawer);
  EXPECT_FALSE(drawer.DrawCalls().empty());
}

TEST_F(HarmonicsTest, LevelsAreStoredAsFloatsWithinZeroToOne) {
  Changes levelChanges;
  harmonics.StepChanged.AddHandler(&levelChanges, &Changes::On);
  Send(harmonics, Event::LeftButtonDown, Column(harmonics, 5), -50);
  EXPECT_EQ(levels[5], 1.0f);
  Send(harmonics, Event::MouseMove, Column(harmonics, 6), 500);
  EXPECT_EQ(levels[6], 0.0f);
  Send(harmonics, Event::MouseMove, Column(harmonics, 7), Row(harmonics, 0.3));
  EXPECT_FLOAT_EQ(levels[7], 0.3f);
  harmonics.ResetHarmonic(editor, 7);
  EXPECT_EQ(levels[7], 0.0f);
  EXPECT_EQ(levelChanges.Indices, (std::vector<int32_t>{5, 6, 7, 7}));
}

}  // namespace ystepgraphs_test
