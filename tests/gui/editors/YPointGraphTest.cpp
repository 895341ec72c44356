// The point graph in an editor inside a window of the recording window system:
// hit tests and their reach, change marking, the band texts, painting on the
// recording drawer (colours, handles, guides, option bytes) and the input
// gestures with their events.
//
// The fixture's plot runs from (100, 10) to (300, 210) in editor coordinates
// over 0..1 on both axes: x pixel = 100 + 200 v, y pixel = 210 - 200 v. With
// the unscaled style the radius is 8, the handle reach K1 18 and K2 58.

#include "gui/editors/YPointGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YEventQueue.h"
#include "dsp/YEqBand.h"
#include "CallCounting.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"
#include "gui/editors/YGraphEditor.h"
#include "system/YXmlNode.h"

namespace YPointGraphTest {

using GuiTest::World;

constexpr uint8_t Ctrl = YControlEvent::ControlKey;
constexpr uint8_t Alt = YControlEvent::AltKey;
constexpr uint8_t Shift = YControlEvent::ShiftKey;
constexpr int32_t LeftDown = YControlEvent::LeftButtonDown;
constexpr int32_t LeftUp = YControlEvent::LeftButtonUp;
constexpr int32_t RightDown = YControlEvent::RightButtonDown;
constexpr int32_t RightUp = YControlEvent::RightButtonUp;
constexpr int32_t Double = YControlEvent::LeftDoubleClick;
constexpr int32_t Move = YControlEvent::MouseMove;
constexpr int32_t Wheel = YControlEvent::MouseWheel;

// The style of the equalizer's display: point alphas 230 and 25, one colour.
class PaintDrawer : public RecordingDrawer {
 public:
  YColor GetColor(int32_t /*index*/) override { return YColor::FromValue(0xFF3060C0u); }
  int32_t GetMetric(int32_t index) override {
    return index == YPointGraph::MetricPointAlpha ? 230 : index == YPointGraph::MetricAxisAlpha ? 25 : 0;
  }
};

// Every event of the graph as "index:point".
class Events : public YEventReceiver {
 public:
  void On(YPointGraphEventArgs* args) { Log.push_back(args->Point); }
  std::vector<int32_t> Log;
};

class PointGraphs : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 400, 300);
    editor = new YGraphEditor(window, YString("display"));
    GuiTest::Place(*editor, 10, 20, 380, 260);
    editor->PlotArea = YRect{100, 10, 300, 210};
    editor->ItemClipArea = YRect{98, 8, 302, 212};
    editor->OverlayArea = YRect{98, 0, 379, 212};
    bands.MinX = bands.MinY = 0.0;
    bands.MaxX = bands.MaxY = 1.0;
    graph.SetPoints(&bands, &lock);
    graph.ActivePointOutput = &active;
    graph.WidthEditOutput = &widthEdit;
    graph.ChangedOutput = &changed;
    graph.Colour = YColor::FromValue(0xFFFFFFFFu);
    editor->AddGraph(&graph, false);
    for (int32_t i = 0; i < YPointGraph::EventCount; ++i) graph.Events[i].AddHandler(&events[i], &Events::On);
  }
  void TearDown() override { YEventQueue::GetGlobal().ExecuteAll(); }

  struct Band {
    double X, Y;
    int32_t Type = 0;
    bool Enabled = true;
  };
  void SetBands(std::initializer_list<Band> list) {
    bands.DeleteAll();
    for (const Band& b : list) {
      auto band = std::make_unique<YEqBand>();
      band->X = b.X;
      band->Y = b.Y;
      band->Type = b.Type;
      band->Enabled = b.Enabled;
      bands.Add(std::move(band));
    }
    graph.SetPoints(&bands, &lock);
    graph.UpdateTransform(editor);
  }
  YEqBand& B(int32_t i) { return *bands[i]; }
  int32_t Send(int32_t type, int32_t x, int32_t y, uint8_t input = 0, int32_t pointer = 0, int32_t delta = 0) {
    YControlEvent event;
    event.Type = type;
    event.X = x + 10;
    event.Y = y + 20;
    event.Input = input;
    event.Pointer = pointer;
    event.Delta = delta;
    return graph.OnEvent(editor, &event);
  }
  void ClearEvents() {
    YEventQueue::GetGlobal().ExecuteAll();
    for (Events& e : events) e.Log.clear();
  }
  Calls Paint() {
    PaintDrawer drawer;
    graph.Paint(editor, drawer);
    return drawer.DrawCalls();
  }

  World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  YEqBandList bands;
  YLockable* lock = nullptr;
  YEqualizerPointGraph graph;
  int32_t active = -1;
  bool widthEdit = false;
  std::atomic<bool> changed{false};
  Events events[YPointGraph::EventCount];
};

// ---- hit tests, change marking, texts ----

TEST_F(PointGraphs, TheWidthHandleReachEndsExactlyAtReachPixels) {
  SetBands({{0.5, 0.5}});
  struct Case {
    int32_t X, Y, Expected;
    bool GrabSide;
  };
  const Case cases[] = {
      {258, 110, 0, false},  {259, 110, -1, false}, {142, 118, 0, true},
      {141, 110, -1, false}, {230, 119, -1, false}, {230, 102, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(graph.HitTestWidthHandle(editor, 0, c.X, c.Y), c.Expected) << c.X << "," << c.Y;
    if (c.Expected >= 0) {
      EXPECT_EQ(graph.GetPointer(0).GrabSide, c.GrabSide) << c.X;
    }
  }
}

TEST_F(PointGraphs, TypesWithoutAWidthHaveNoWidthHandlesAndOnlyGainTypesHaveDynamicOnes) {
  graph.OptionA = YPointGraph::DefaultOptionA;
  for (int32_t type = 0; type < YEqBand::TypeCount; ++type) {
    SetBands({{0.5, 0.5, type}});
    B(0).DynamicActive = true;
    const bool width = type != 6 && type != 7 && type != 11;
    EXPECT_EQ(graph.HitTestWidthHandle(editor, -1, 230, 110), width ? 0 : -1) << type;
    EXPECT_EQ(graph.HitTestDynamicHandle(editor, -1, 200, 80), type <= 3 ? 0 : -1) << type;
    const Calls calls = Paint();
    // The guides are two rectangles; handles add two each.
    EXPECT_EQ(CountPrefix(calls, "FillRectangle"), 2 + (width ? 4 : 0) + (type <= 3 ? 4 : 0)) << type;
  }
}

TEST_F(PointGraphs, DynamicHandlesAboveOnlyOrOnBothSides) {
  SetBands({{0.5, 0.5}});
  B(0).DynamicActive = true;
  struct Case {
    uint8_t Sides;
    int32_t Below, Above;
  };
  const Case cases[] = {
      {YPointGraph::DynamicAbove, -1, 0},
      {YPointGraph::DynamicBelow, 0, -1},
      {YPointGraph::DynamicAbove | YPointGraph::DynamicBelow, 0, 0},
  };
  for (const Case& c : cases) {
    graph.OptionA = uint8_t(YPointGraph::ShowDynamic | YPointGraph::DynamicSides | c.Sides);
    EXPECT_EQ(graph.HitTestDynamicHandle(editor, 0, 200, 111), c.Below) << int(c.Sides);
    EXPECT_EQ(graph.HitTestDynamicHandle(editor, 0, 200, 109), c.Above) << int(c.Sides);
  }
  // Without bit 0x01 nothing is found.
  graph.OptionA = 0x7E;
  EXPECT_EQ(graph.HitTestDynamicHandle(editor, 0, 200, 100), -1);
}

TEST_F(PointGraphs, ChangeSetsHoldOnlyIndicesBelow256) {
  SetBands({{0.5, 0.5}});
  YPointGraphPointer record;
  graph.OptionB = uint8_t(YPointGraph::DefaultOptionB & ~YPointGraph::ReportAtOnce);
  for (const int32_t band : {0, 255, 256, 300}) graph.MarkBandChanged(record, true, band);
  EXPECT_EQ(record.Changed.count(), 2u);
  EXPECT_TRUE(record.Changed.test(255));
  EXPECT_TRUE(events[YPointGraph::OnPointChanged].Log.empty());
  // Reporting at once: the event runs when asked to notify, and nothing is collected.
  graph.OptionB = YPointGraph::DefaultOptionB;
  record.Changed.reset();
  graph.MarkBandChanged(record, false, 3);
  graph.MarkBandChanged(record, true, 300);
  EXPECT_EQ(events[YPointGraph::OnPointChanged].Log, (std::vector<int32_t>{300}));
  EXPECT_EQ(record.Changed.count(), 0u);
}

TEST(PointGraphTexts, QualityAndDynamicGain) {
  struct Case {
    double Width;
    const char* Text;
  };
  const Case cases[] = {{YEqBand::DefaultWidth, "0.71"}, {0.0, "20.00"}, {1.0, "0.05"}};
  for (const Case& c : cases) EXPECT_EQ(FormatQ(c.Width), YString::FromCString(c.Text)) << c.Width;
  EXPECT_EQ(FormatBandQ(YEqBand::DefaultWidth), YString("Q 0.71"));
  EXPECT_EQ(FormatDynamicGain(0.2), YString("Dynamic gain +0.20 dB"));
  EXPECT_EQ(FormatDynamicGain(-3.0), YString("Dynamic gain -3.00 dB"));
}

// ---- painting ----

TEST_F(PointGraphs, PointColoursFromTheBandTableRepeatPastTen) {
  bands.DeleteAll();
  for (int32_t i = 0; i < 11; ++i) {
    auto band = std::make_unique<YEqBand>();
    band->X = 0.05 + 0.08 * i;
    band->Y = 0.5;
    bands.Add(std::move(band));
  }
  graph.SetPoints(&bands, &lock);
  const Calls calls = Paint();
  // #3C0078 brightened to the style's strongest channel 192: 0x6000C0, alpha
  // (255 x 231 >> 8) x 256 >> 8 = 230.
  EXPECT_EQ(CountPrefix(calls, "FillCircle (110, 110) 8 0xE66000C0 1"), 1);
  EXPECT_EQ(CountPrefix(calls, "FillCircle (126, 110) 8 0xE60030C0 1"), 1);  // #000F3C: 0, 48, 192
  EXPECT_EQ(CountPrefix(calls, "FillCircle (270, 110) 8 0xE66000C0 1"), 1);  // index 10 takes colour 0
  // Lower indices are drawn last (on top).
  EXPECT_EQ(calls[calls.size() - 3].rfind("FillCircle (110, 110)", 0), 0u) << calls[calls.size() - 3];
}

TEST_F(PointGraphs, DisabledPointsShowOnlyAFaintDot) {
  SetBands({{0.5, 0.5, 0, false}});
  const Calls calls = Paint();
  EXPECT_EQ(CountPrefix(calls, "FillRectangle"), 0);
  // Alpha (255 x 51 >> 8) = 50, then (50 x 231 >> 8) x 256 >> 8 = 45.
  EXPECT_EQ(CountPrefix(calls, "FillCircle (200, 110) 8 0x2D6000C0 1"), 1);
}

TEST_F(PointGraphs, WithoutTheDrawBitGuidesTakeThePointColourAndNoDotsAreDrawn) {
  SetBands({{0.5, 0.5}});
  graph.SetSelected(0, true);
  Calls calls = Paint();
  EXPECT_EQ(CountPrefix(calls, "FillCircle"), 1);
  EXPECT_EQ(CountPrefix(calls, "AlphaMask (184, 94, 216, 126)"), 1);  // the ring: R = 8 + r
  // Guides in the faint axis colour: alpha (256 x 25) >> 8 = 25; from the left
  // edge and over the full height.
  EXPECT_EQ(CountPrefix(calls, "FillRectangle (98, 110, 200, 110) 0x19FFFFFF 1"), 1);
  EXPECT_EQ(CountPrefix(calls, "FillRectangle (200, 8, 200, 212) 0x19FFFFFF 1"), 1);
  graph.OptionB = uint8_t(graph.OptionB & ~YPointGraph::DrawPoints);
  calls = Paint();
  EXPECT_EQ(CountPrefix(calls, "FillCircle"), 0);
  EXPECT_EQ(CountPrefix(calls, "AlphaMask"), 0);
  EXPECT_EQ(CountPrefix(calls, "FillRectangle (98, 110, 200, 110) 0xE66000C0 1"), 1);
  EXPECT_EQ(CountPrefix(calls, "FillRectangle"), 2 + 4);
}

TEST_F(PointGraphs, HandleDistancesPlainAndBipolar) {
  SetBands({{0.5, 0.5}});
  struct Case {
    uint8_t OptionA;
    double Width;
    std::vector<std::string> Ticks;
  };
  const Case cases[] = {
      // Both handles at round(w x 40 + 18).
      {0x0F, 0.5, {"(161, 107, 163, 113)", "(237, 107, 239, 113)"}},
      // Bipolar: the middle gives both at K1.
      {0xB8, 0.5, {"(181, 107, 183, 113)", "(217, 107, 219, 113)"}},
      {0xB8, 0.25, {"(161, 107, 163, 113)"}},  // left at round(58 - 0.25 x 80)
      {0xB8, 1.0, {"(257, 107, 259, 113)"}},   // right at round(0.5 x 80 + 18)
      {0x98, 0.9, {"(145, 107, 147, 113)"}},   // left side only
  };
  for (const Case& c : cases) {
    graph.OptionA = c.OptionA;
    B(0).Width = c.Width;
    const Calls calls = Paint();
    int32_t ticks = 0;
    for (const std::string& call : calls) ticks += call.find(", 107, ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(ticks, int32_t(c.Ticks.size())) << int(c.OptionA) << " " << c.Width;
    for (const std::string& tick : c.Ticks)
      EXPECT_EQ(CountPrefix(calls, "FillRectangle " + tick), 1) << int(c.OptionA) << " " << c.Width << " " << tick;
  }
}

TEST_F(PointGraphs, ADraggedPointShowsItsReadoutAndQualityAtThePoint) {
  SetBands({{0.5, 0.5}});
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  Paint();
  EXPECT_EQ(editor->TooltipText, YString("50.0%\n50.0%\nQ 0.71"));
  EXPECT_EQ(editor->TooltipPosition, (YPoint{200, 110}));
  Send(LeftUp, 200, 110);
  ASSERT_EQ(Send(LeftDown, 240, 110), 1);  // the right width handle
  editor->SetTooltip(YString(), YColor());
  Paint();
  EXPECT_EQ(editor->TooltipText, YString("Q 0.71"));
}

// ---- input ----

TEST_F(PointGraphs, AShiftClickOnASelectedPointDeselectsItWithoutOnPointSelected) {
  SetBands({{0.5, 0.5}, {0.8, 0.5}});
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  Send(LeftUp, 200, 110);
  EXPECT_TRUE(graph.IsSelected(0));
  ClearEvents();
  ASSERT_EQ(Send(LeftDown, 200, 110, Shift), 1);
  EXPECT_FALSE(graph.IsSelected(0));
  EXPECT_TRUE(events[YPointGraph::OnPointClicked].Log.empty());  // posted: it runs later
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(events[YPointGraph::OnPointClicked].Log, (std::vector<int32_t>{0}));
  EXPECT_EQ(events[YPointGraph::OnPointChanged].Log, (std::vector<int32_t>{0}));
  EXPECT_EQ(events[YPointGraph::OnPointPressed].Log, (std::vector<int32_t>{0}));
  EXPECT_TRUE(events[YPointGraph::OnPointSelected].Log.empty());
  EXPECT_EQ(active, 0);
  Send(LeftUp, 200, 110);
  EXPECT_EQ(active, -1);
  // A Shift-click on the other point adds it, and it was not selected before.
  ClearEvents();
  Send(LeftDown, 260, 110, Shift);
  EXPECT_EQ(events[YPointGraph::OnPointSelected].Log, (std::vector<int32_t>{1}));
  EXPECT_EQ(graph.CountSelected(), 1);
}

TEST_F(PointGraphs, TwoSelectedPointsMoveTogetherAndStopAtTheRangeEdge) {
  SetBands({{0.5, 0.5}, {0.9, 0.5}});
  graph.SetSelected(0, true);
  graph.SetSelected(1, true);
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  EXPECT_EQ(graph.CountSelected(), 2);  // a selected point keeps the selection
  changed = false;
  Send(Move, 230, 100);
  EXPECT_NEAR(B(0).X, 0.65, 1e-12);
  EXPECT_NEAR(B(0).Y, 0.55, 1e-12);
  EXPECT_DOUBLE_EQ(B(1).X, 1.0);
  EXPECT_NEAR(B(1).Y, 0.55, 1e-12);
  EXPECT_TRUE(changed);
  // The design targets follow the edit.
  EXPECT_DOUBLE_EQ(B(1).LastX, 1.0);
  Send(Move, 260, 100);
  EXPECT_NEAR(B(0).X, 0.8, 1e-12);
  EXPECT_DOUBLE_EQ(B(1).X, 1.0);
  // Both were reported at once with each step.
  EXPECT_EQ(events[YPointGraph::OnPointChanged].Log, (std::vector<int32_t>{0, 0, 1, 0, 1}));
}

TEST_F(PointGraphs, ChangesAreCollectedUntilTheReleaseWithoutImmediateReports) {
  SetBands({{0.5, 0.5}, {0.9, 0.5}});
  graph.OptionB = uint8_t(graph.OptionB & ~YPointGraph::ReportAtOnce);
  graph.SetSelected(0, true);
  graph.SetSelected(1, true);
  Send(LeftDown, 200, 110);
  ClearEvents();
  Send(Move, 210, 110);
  EXPECT_TRUE(events[YPointGraph::OnPointChanged].Log.empty());
  EXPECT_EQ(Send(LeftUp, 210, 110), 1);
  EXPECT_EQ(events[YPointGraph::OnPointChanged].Log, (std::vector<int32_t>{0, 1}));
}

TEST_F(PointGraphs, RightClicksOnAWidthHandleAndOnAPoint) {
  SetBands({{0.5, 0.5}});
  B(0).Width = 0.2;
  EXPECT_EQ(Send(RightDown, 240, 110), 1);
  EXPECT_EQ(Send(RightUp, 240, 110), 1);
  EXPECT_DOUBLE_EQ(B(0).Width, YEqBand::DefaultWidth);
  EXPECT_EQ(events[YPointGraph::OnPointChanged].Log, (std::vector<int32_t>{0}));
  EXPECT_EQ(Send(RightDown, 202, 112), 1);
  EXPECT_EQ(Send(RightUp, 201, 111), 1);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(events[YPointGraph::OnPointMenu].Log, (std::vector<int32_t>{0}));
  // On empty space nothing is remembered.
  EXPECT_EQ(Send(RightDown, 120, 30), 0);
  EXPECT_EQ(Send(RightUp, 120, 30), 0);
}

TEST_F(PointGraphs, ADoubleClickOnEmptySpaceActivatesTheNearestDisabledPoint) {
  SetBands({{0.2, 0.2}, {0.8, 0.8}});
  EXPECT_EQ(Send(Double, 250, 160), 0);  // all enabled: nothing
  SetBands({{0.2, 0.2, 0, false}, {0.8, 0.8, 5, false}, {0.5, 0.5}});
  B(1).Width = 0.1;
  ASSERT_EQ(Send(Double, 240, 70), 1);  // (0.7, 0.7): nearer to the second
  EXPECT_TRUE(B(1).Enabled);
  EXPECT_FALSE(B(0).Enabled);
  EXPECT_NEAR(B(1).X, 0.7, 1e-12);
  EXPECT_NEAR(B(1).Y, 0.7, 1e-12);
  EXPECT_EQ(B(1).Type, 0);  // reset to its defaults
  EXPECT_DOUBLE_EQ(B(1).Width, YEqBand::DefaultWidth);
  EXPECT_EQ(events[YPointGraph::OnPointEnabledChanged].Log, (std::vector<int32_t>{1}));
  // The record drags it until the release.
  EXPECT_EQ(graph.GetPointer(0).Point, 1);
  Send(Move, 250, 70);
  EXPECT_NEAR(B(1).X, 0.75, 1e-12);
  // A double-click on a point toggles it.
  Send(LeftUp, 250, 70);
  ASSERT_EQ(Send(Double, 200, 110), 1);
  EXPECT_FALSE(B(2).Enabled);
}

TEST_F(PointGraphs, TheWheelChangesWidthsButNotOverALowPass6) {
  SetBands({{0.5, 0.5, 6}, {0.8, 0.5}});
  EXPECT_EQ(Send(Wheel, 200, 110, 0, 0, 120), 0);
  const double before = B(1).Width;
  EXPECT_EQ(Send(Wheel, 260, 110, 0, 0, -240), 1);
  EXPECT_NEAR(B(1).Width, before - 2.0 / 40.0, 1e-12);  // one pixel of handle travel per notch
  EXPECT_EQ(Send(Wheel, 260, 110, Ctrl, 0, 30), 1);     // a small delta is one notch
  EXPECT_NEAR(B(1).Width, before - 2.0 / 40.0 + 0.0005, 1e-12);
  EXPECT_EQ(Send(Wheel, 260, 110, Alt, 0, 120), 0);
}

TEST_F(PointGraphs, AFineDragKeepsThePointerAtTheAnchorAndHidesTheCursor) {
  SetBands({{0.5, 0.5}});
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  Send(Move, 250, 90, Ctrl);
  EXPECT_NEAR(B(0).X, 0.5 + 0.0005 * 50, 1e-12);
  EXPECT_NEAR(B(0).Y, 0.5 + 0.0005 * 20, 1e-12);
  EXPECT_EQ(graph.GetPointer(0).Anchor, (YPoint{200, 110}));
  EXPECT_EQ(graph.GetCursor(editor, YPoint{200, 110}), YPointGraph::CursorNone);
  // Shift keeps X.
  Send(Move, 220, 100, Ctrl | Shift);
  EXPECT_NEAR(B(0).X, 0.525, 1e-12);
  EXPECT_NEAR(B(0).Y, 0.515, 1e-12);
  Send(LeftUp, 200, 110);
  EXPECT_EQ(graph.GetCursor(editor, YPoint{202, 110}), YPointGraph::CursorMove);
  EXPECT_EQ(graph.GetCursor(editor, YPoint{250, 110}), YPointGraph::CursorWestEast);
  EXPECT_EQ(graph.GetCursor(editor, YPoint{150, 150}), -1);
}

TEST_F(PointGraphs, AltShiftDragsMoveXAndChangeTheWidth) {
  SetBands({{0.5, 0.5}});
  Send(LeftDown, 200, 110);
  Send(Move, 220, 100, Alt | Shift);
  EXPECT_NEAR(B(0).X, 0.6, 1e-12);
  EXPECT_DOUBLE_EQ(B(0).Y, 0.5);
  EXPECT_NEAR(B(0).Width, YEqBand::DefaultWidth - 10 * 0.005, 1e-12);  // moving up narrows
  EXPECT_TRUE(widthEdit);
  Send(LeftUp, 220, 100);
  EXPECT_FALSE(widthEdit);
}

TEST_F(PointGraphs, WidthHandleDragsWidenAwayFromThePoint) {
  SetBands({{0.5, 0.5}});
  ASSERT_EQ(Send(LeftDown, 160, 110), 1);  // the left handle
  EXPECT_EQ(graph.GetPointer(0).Width, 0);
  EXPECT_EQ(events[YPointGraph::OnWidthPressed].Log, (std::vector<int32_t>{0}));
  const double before = B(0).Width;
  Send(Move, 150, 110);
  EXPECT_NEAR(B(0).Width, before + 10 * 0.005, 1e-12);
  Send(LeftUp, 150, 110);
  Send(LeftDown, 240, 110);  // the right handle
  Send(Move, 250, 110);
  EXPECT_NEAR(B(0).Width, std::min(1.0, before + 20 * 0.005), 1e-12);
}

TEST_F(PointGraphs, ARubberBandSelectsTheEnabledPointsInside) {
  SetBands({{0.2, 0.2}, {0.4, 0.4, 0, false}, {0.8, 0.8}});
  EXPECT_EQ(Send(LeftDown, 110, 200), 0);
  EXPECT_TRUE(graph.GetPointer(0).RubberBand);
  EXPECT_EQ(Send(Move, 200, 100), 1);
  EXPECT_TRUE(graph.IsSelected(0));
  EXPECT_FALSE(graph.IsSelected(1));
  EXPECT_FALSE(graph.IsSelected(2));
  EXPECT_EQ(CountPrefix(Paint(), "Rectangle (110, 100, 200, 200) 0xFF030000"), 1);
  Send(LeftUp, 200, 100);
  // With a modifier the press starts none.
  EXPECT_EQ(Send(LeftDown, 110, 200, Ctrl), 0);
  EXPECT_FALSE(graph.GetPointer(0).RubberBand);
}

TEST_F(PointGraphs, StateRoundTripFillsTheBandsInPlace) {
  SetBands({{0.25, 0.5}, {0.75, 0.1}});
  YXmlNode node(YString("state"));
  ASSERT_TRUE(graph.SaveState(node));
  YEqBand* first = &B(0);
  B(0).X = 0.9;
  B(1).Y = 0.9;
  graph.LoadState(node);
  EXPECT_EQ(&B(0), first);
  EXPECT_DOUBLE_EQ(B(0).X, 0.25);
  EXPECT_DOUBLE_EQ(B(1).Y, 0.1);
}

TEST_F(PointGraphs, AnEmptyRangePaintsNothingAndTakesNoInput) {
  SetBands({{0.5, 0.5}});
  graph.MaxX = graph.MinX;
  graph.UpdateTransform(editor);
  EXPECT_FALSE(graph.GetTransform().Valid);
  EXPECT_TRUE(Paint().empty());
  EXPECT_EQ(Send(LeftDown, 200, 110), 0);
  EXPECT_EQ(graph.HitTestWidthHandle(editor, 0, 230, 110), -1);
  EXPECT_EQ(graph.GetCursor(editor, YPoint{200, 110}), -1);
}

TEST_F(PointGraphs, HelpLines) {
  YXmlNode node(YString("help"));
  graph.StoreInfo(node);
  int32_t items = 0;
  for (YXmlNode* child = node.GetFirstSubItem(); child; child = child->GetNext()) ++items;
  EXPECT_EQ(items, 5);
}

}  // namespace YPointGraphTest
