// The graph editor control in a window of the recording window system: its
// defaults, the plot area from the margins, ranges from the first item, the
// bound zoom range, snapping to painted grid lines, item state, the paint
// pass on the recording drawer (default labels and lines, item order,
// pointer decorations, the rubber band) and the zoom gestures, wheel, keys
// and cursors.

#include "gui/editors/YGraphEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/FontTestSupport.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "core/YLockable.h"
#include "graphics/YGraphRange.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YZoomer.h"
#include "gui/editors/YGraph.h"
#include "gui/editors/YGraphGrid.h"
#include "system/YGpuSettings.h"
#include "system/YXmlNode.h"

namespace YGraphEditorTest {

using GuiTest::World;

// A recording drawer with the editor's label font and known style colours.
class EditorDrawer : public RecordingDrawer {
 public:
  explicit EditorDrawer(YFont* font = nullptr) : Font(font) {}
  YColor GetColor(int32_t index) override {
    return index == 4 ? YColor::FromValue(0xC8204080u) : YColor::FromValue(0xFF3060C0u);
  }
  YFont* GetFont(int32_t /*index*/) override { return Font; }
  YFont* Font;
};

// An item that logs its paint calls and events, with a stored state value.
class LoggingGraph : public YGraph {
 public:
  LoggingGraph(std::string name, std::string* log) : Name(std::move(name)), Log(log) {}
  void Paint(YGraphEditor* editor, YDrawer& /*drawer*/) override {
    *Log += Name;
    if (!Tooltip.IsEmpty()) editor->SetTooltip(Tooltip, YColor::FromValue(0xFFFFFFFFu));
  }
  int32_t OnEvent(YGraphEditor* /*editor*/, YControlEvent* event) override {
    *Log += Name + std::to_string(event->Type);
    return Consumes ? 1 : 0;
  }
  void UpdateTransform(YGraphEditor* /*editor*/) override { ++Transforms; }
  bool SaveState(YXmlNode& node) override {
    node.SetAttribute(YHashedName::FromAscii("v"), YVariant(State));
    return true;
  }
  void LoadState(const YXmlNode& node) override {
    if (node.HasAttribute(YHashedName::FromAscii("v"))) State = node.GetAttribute().GetInt();
  }
  void GetRange(double& minX, double& maxX, double& minY, double& maxY) override {
    minX = -1.0;
    maxX = 3.0;
    minY = -60.0;
    maxY = 0.0;
  }
  std::string Name;
  std::string* Log;
  bool Consumes = false;
  int32_t Transforms = 0;
  int32_t State = 0;
  YString Tooltip;
};

// An editor at the window's origin whose plot is 240 x 120 pixels from
// (41, 5) to (280, 124) with the default margins.
class Editor : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    window = &world.MakeWindow("W", 400, 300);
    world.Style.Font = &Font;
    editor = new YGraphEditor(window, YString("display"));
    GuiTest::Place(*editor, 0, 0, 286, 142);
    editor->Refresh();
  }
  int32_t Send(int32_t type, int32_t x, int32_t y, uint8_t input = 0, int32_t delta = 0) {
    YControlEvent event = World::Mouse(*window, type, x, y, input);
    event.Delta = delta;
    return editor->OnEvent(&event);
  }
  int32_t SendKey(int32_t type, int32_t key) {
    YControlEvent event = World::Key(*window, type, key);
    return editor->OnEvent(&event);
  }
  // The plot pixel of zoom fractions (unzoomed).
  int32_t PixelX(double f) const { return int32_t(41 + f * 239); }
  int32_t PixelY(double f) const { return int32_t(124 - f * 119); }
  // Painted with the pointer at the window point.
  Calls Paint(YPoint pointer = {-100, -100}) {
    world.System.Pointer = YPoint{pointer.X + 100, pointer.Y + 50};
    EditorDrawer drawer(&Font);
    editor->PaintContent(drawer);
    return drawer.DrawCalls();
  }
  static int32_t CountStarting(const Calls& calls, const std::string& prefix) {
    return int32_t(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }

  World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  std::string log;
};

constexpr uint8_t Alt = YControlEvent::AltKey;
constexpr uint8_t Ctrl = YControlEvent::ControlKey;
constexpr uint8_t Shift = YControlEvent::ShiftKey;

// ---- the control ----

TEST_F(Editor, AFreshEditorHasItsDefaults) {
  EXPECT_EQ(editor->ModeFlags, 0xBC);
  EXPECT_EQ(editor->DecorationFlags, 0x0F);
  EXPECT_EQ(editor->CrossHairFlags, 0x00);
  EXPECT_TRUE(editor->ZoomerX->Has(YControl::Flag::Visible));
  EXPECT_TRUE(editor->ZoomerY->Has(YControl::Flag::Visible));
  for (double v : {editor->MinX, editor->MinY, editor->MinY2}) EXPECT_EQ(v, 0.0);
  for (double v : {editor->MaxX, editor->MaxY, editor->MaxY2}) EXPECT_EQ(v, 1.0);
  EXPECT_EQ(editor->FormatterX, &FormatPercentLabel);
  EXPECT_EQ(editor->FormatterY2, &FormatPercentLabel);
  EXPECT_EQ(editor->ReadoutFormatter, &FormatPointReadout);
  EXPECT_EQ(RecordingFormat::Of(editor->PlotArea), "(41, 5, 280, 124)");
  EXPECT_EQ(RecordingFormat::Of(editor->ItemClipArea), "(39, 3, 282, 126)");
}

TEST_F(Editor, PercentLabels) {
  const std::pair<double, const char*> cases[] = {{0.5, "50.0%"}, {0.01, "1.0%"}, {0.001, "0.10%"}, {-0.25, "-25.0%"}};
  for (const auto& [value, text] : cases) {
    YString label;
    FormatPercentLabel(label, editor, value);
    EXPECT_EQ(label, YString::FromCString(text)) << text;
  }
  editor->SetFormatterX(FormatDecibelLabel);
  editor->SetFormatterX(nullptr);
  EXPECT_EQ(editor->FormatterX, &FormatPercentLabel);
}

TEST_F(Editor, HideAxesMakesTheClientTheWholePlot) {
  editor->HideAxes();
  EXPECT_EQ(RecordingFormat::Of(editor->PlotArea), RecordingFormat::Of(editor->clientRect));
  EXPECT_FALSE(editor->ZoomerX->Has(YControl::Flag::Visible));
  EXPECT_EQ(editor->ModeFlags & 0x7C, 0);
}

TEST_F(Editor, OnlyTheFirstItemGivesTheRange) {
  LoggingGraph a("a", &log), b("b", &log);
  editor->AddGraph(&a, false);
  editor->AddGraph(&b, true);
  EXPECT_EQ(editor->MinX, 0.0);
  EXPECT_EQ(editor->MaxY, 1.0);
  YGraphEditor* other = new YGraphEditor(window, YString("other"));
  LoggingGraph c("c", &log);
  other->AddGraph(&c, true);
  EXPECT_EQ(other->MinX, -1.0);
  EXPECT_EQ(other->MinY, -60.0);
}

TEST_F(Editor, ABoundRangeIsShownAndTakesEveryZoomBack) {
  YGraphRange range{0.25, 0.5, 0.0, 1.0, false, false};
  editor->BindRange(range);
  editor->Refresh();
  EXPECT_DOUBLE_EQ(editor->ZoomerX->position.Get(), 0.25);
  EXPECT_DOUBLE_EQ(editor->ZoomerX->visibleSize.Get(), 0.25);
  EXPECT_DOUBLE_EQ(editor->ZoomXStart, 0.25);
  // A zoom step in X at the plot's middle writes into the range.
  editor->ZoomerX->ZoomInAt(0.375, true, false);
  EXPECT_DOUBLE_EQ(range.MinX, 0.375 - 0.125 * 0.8);
  EXPECT_DOUBLE_EQ(range.MaxX, 0.375 + 0.125 * 0.8);
  // The lock button writes LX.
  editor->ZoomerX->zoomLockButton->switched.Put(1);
  EXPECT_TRUE(range.LX);
  EXPECT_TRUE(editor->ZoomerX->IsLocked());
}

TEST_F(Editor, SnapsToTheLinesOfTheLastPaint) {
  EXPECT_EQ(editor->SnapX(0.3), 0.3);  // nothing painted yet
  editor->SnapListX.Add(0.5);
  editor->SnapListX.Add(0.25);
  const std::pair<double, double> cases[] = {{0.26, 0.25}, {0.375, 0.5}, {-3.0, 0.0}, {7.0, 1.0}, {0.1, 0.0}};
  for (const auto& [x, snapped] : cases) EXPECT_EQ(editor->SnapX(x), snapped) << x;
}

TEST_F(Editor, ItemStateGoesIntoNumberedSubItems) {
  LoggingGraph a("a", &log), b("b", &log), c("c", &log), d("d", &log);
  a.State = 1;
  b.State = 2;
  c.State = 3;
  for (LoggingGraph* g : {&a, &b, &c}) editor->AddGraph(g, false);
  YXmlNode node;
  EXPECT_TRUE(editor->SaveState(node));
  for (const char* name : {"graph0", "graph1", "graph2"})
    EXPECT_NE(node.FindSubItem(YString::FromCString(name)), nullptr) << name;
  EXPECT_EQ(node.FindSubItem(YString("graph3")), nullptr);
  a.State = b.State = c.State = 0;
  d.State = 9;
  editor->AddGraph(&d, false);
  editor->LoadState(node);
  EXPECT_EQ(a.State, 1);
  EXPECT_EQ(c.State, 3);
  EXPECT_EQ(d.State, 9);
}

TEST_F(Editor, RefreshItemRecomputesOnlyThatItem) {
  LoggingGraph a("a", &log), b("b", &log);
  editor->AddGraph(&a, false);
  editor->AddGraph(&b, false);
  const int32_t before = a.Transforms;
  editor->RefreshItem(&b);
  EXPECT_EQ(a.Transforms, before);
  EXPECT_EQ(b.Transforms, 2);
}

TEST_F(Editor, HelpNamesTheGesturesWhenBothAxesZoom) {
  YXmlNode node;
  editor->StoreInfo(node);
  ASSERT_TRUE(node.HasAttribute(YHashedName::FromAscii("controlname")));
  EXPECT_EQ(node.GetAttribute().ToString(), YString("Graph editor"));
  EXPECT_EQ(node.GetSubItemCount(), 4);
  editor->ModeFlags &= uint8_t(~YGraphEditor::ModeZoomY);
  YXmlNode one;
  editor->StoreInfo(one);
  EXPECT_EQ(one.GetSubItemCount(), 1);
}

TEST_F(Editor, InSoftwareDrawingAnOverlayItemPaintsInItsOwnChild) {
  const int32_t mode = YGpuSettings::Get(YGpuSettings::Enable);
  YGpuSettings::Set(YGpuSettings::Enable, 0);
  const int32_t children = editor->children.GetCount();
  {
    // A marker that draws a line at the plot's left edge.
    class EdgeGraph : public YGraph {
     public:
      void Paint(YGraphEditor* e, YDrawer& drawer) override {
        drawer.Line(YPoint{e->PlotArea.Left, e->PlotArea.Top}, YPoint{e->PlotArea.Left, e->PlotArea.Bottom},
                    YLineStyle{YColor::FromValue(0xFF000000u), 1, BlendAlphaBlend});
      }
    } item;
    item.Flags |= YGraph::FlagOwnOverlay;
    editor->AddGraph(&item, false);
    YControl* overlay = item.GetOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(editor->children.GetCount(), children + 1);
    EXPECT_TRUE(overlay->Has(YControl::Flag::MouseTransparent));
    EXPECT_EQ(RecordingFormat::Of(overlay->position), "(39, 0)");
    EXPECT_EQ(RecordingFormat::Of(editor->OverlayArea), "(39, 0, 285, 126)");
    // The editor's own pass leaves it out; the overlay paints it shifted.
    EXPECT_EQ(CountStarting(Paint(), "Line (41, 5) (41, 124) 0xFF000000"), 0);
    EditorDrawer drawer;
    overlay->PaintContent(drawer);
    EXPECT_EQ(drawer.DrawCalls(), (Calls{"Line (2, 5) (2, 124) 0xFF000000 w1 1"}));
  }
  // The item went, and its overlay with it.
  EXPECT_EQ(editor->children.GetCount(), children);
  YGpuSettings::Set(YGpuSettings::Enable, mode);
}

TEST_F(Editor, WithTheGpuAnOverlayItemPaintsWithTheOthers) {
  const int32_t mode = YGpuSettings::Get(YGpuSettings::Enable);
  YGpuSettings::Set(YGpuSettings::Enable, 1);
  LoggingGraph a("a", &log);
  a.Flags |= YGraph::FlagOwnOverlay;
  editor->AddGraph(&a, false);
  EXPECT_EQ(a.GetOverlay(), nullptr);
  Paint();
  EXPECT_EQ(log, "a");
  YGpuSettings::Set(YGpuSettings::Enable, mode);
}

// ---- painting ----

TEST_F(Editor, DefaultLabelsAndLinesOnA240By120Plot) {
  editor->LabelColour = YColor::FromValue(0xFF102030u);
  editor->GridColour = YColor::FromValue(0xFE405060u);
  const Calls calls = Paint();
  // Axis lines, then 31 vertical and 15 horizontal lines, every fourth major.
  int32_t vertical = 0, horizontal = 0, major = 0;
  for (const std::string& c : calls) {
    if (c.rfind("Line ", 0) != 0 || c.find("0xFF102030") != std::string::npos) continue;
    if (c.find(" (41, ") != std::string::npos)
      ++horizontal;
    else
      ++vertical;
    if (c.find("0xFE405060") != std::string::npos) ++major;
  }
  EXPECT_EQ(vertical, 31);
  EXPECT_EQ(horizontal, 15);
  EXPECT_EQ(major, 7 + 3);
  EXPECT_EQ(CountStarting(calls, "Line (41, 124) (280, 124) 0xFF102030"), 1);
  // First vertical line at 41 + 240 / 32 = 48 (7.5 truncated), minor colour.
  EXPECT_EQ(CountStarting(calls, "Line (48, 5) (48, 124) 0x7F405060"), 1);
  // Labels: both ends and three between on each axis.
  EXPECT_EQ(CountStarting(calls, "DrawAlignedText"), 10);
  EXPECT_EQ(CountStarting(calls, "DrawAlignedText ? (41, 125, 280, 141) \"0.00%\""), 1);
  EXPECT_EQ(CountStarting(calls, "DrawAlignedText ? (41, 125, 280, 141) \"100.0%\""), 1);
  EXPECT_EQ(CountStarting(calls, "DrawAlignedText ? (41, 125, 161, 141) \"25.0%\""), 1);
  EXPECT_EQ(CountStarting(calls, "DrawAlignedText ? (0, 84, 37, 104) \"25.0%\""), 1);
  // Default lines give nothing to snap to.
  EXPECT_EQ(editor->SnapX(0.3), 0.3);
}

TEST_F(Editor, AGridsLinesAreDrawnAndKeptForSnapping) {
  YGraphGrid grid;
  grid.BuildPercent(0, 100, 25);
  editor->GridX = &grid;
  editor->DecorationFlags = YGraphEditor::DecorationGridX | YGraphEditor::DecorationAxes;
  editor->LabelColour = YColor::FromValue(0xFF102030u);
  editor->GridColour = YColor::FromValue(0xFE405060u);
  const Calls calls = Paint();
  // Captioned lines major, without the two beside the axis lines; the
  // grid's plain lines between them minor.
  for (int32_t x : {100, 160, 220})
    EXPECT_EQ(CountStarting(calls, "Line (" + std::to_string(x) + ", 5) (" + std::to_string(x) + ", 124) 0xFE405060"),
              1)
        << x;
  EXPECT_EQ(CountStarting(calls, "Line (41, 5) (41, 124) 0xFE405060"), 0);
  EXPECT_EQ(CountStarting(calls, "Line (52, 5) (52, 124) 0x7F405060"), 1);
  // The grid's captions below the plot in the label colour (the Y axis keeps
  // its default labels).
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) {
                            return c.rfind("DrawAlignedText", 0) == 0 && c.find(", 125, ") != std::string::npos;
                          }),
            5);
  EXPECT_EQ(CountStarting(calls, "DrawAlignedText ? (94, 125, 105, 141) \"25%\""), 1);
  // Snapping follows the painted lines, with 0 and 1 added.
  const std::pair<double, double> cases[] = {{0.26, 0.25}, {0.28, 0.3}, {-3.0, 0.0}, {0.99, 1.0}};
  for (const auto& [x, snapped] : cases) EXPECT_DOUBLE_EQ(editor->SnapX(x), snapped) << x;
  EXPECT_EQ(editor->SnapY(0.3), 0.3);  // no Y grid: default lines only
}

// A grid whose layout is three captioned lines at 0, 0.5 and 1 without plain
// lines (so the editor subdivides), or that fails outright.
class ThreeLineGrid : public YGraphGrid {
 public:
  bool LayoutLines(YDrawer& /*drawer*/, const YRect& rect, int32_t /*orientation*/, YGraphGridLayout& layout,
                   const YGraphGridOptions& /*options*/, double /*viewStart*/, double /*viewEnd*/,
                   int32_t /*fontIndex*/) override {
    if (Throws) throw std::runtime_error("broken grid");
    for (double position : {0.0, 0.5, 1.0}) {
      auto* line = new YGraphGridLine(position, YCaptionRef(), 0);
      line->PixelCoordinate = rect.Left + position * (rect.Right - rect.Left);
      layout.Labels.Add(line);
    }
    return true;
  }
  bool Throws = false;
};

// Counts the grid lock's holds.
class CountingLock : public YLockable {
 public:
  bool Lock(bool /*wait*/, int32_t /*mode*/, bool /*spin*/) override {
    ++Held;
    return true;
  }
  void Unlock(int32_t /*mode*/) override { --Held; }
  int32_t Held = 0;
};

TEST_F(Editor, AxisLinesHideTheEndLinesButNotTheSubdivisionsBesideThem) {
  ThreeLineGrid grid;
  editor->GridX = &grid;
  editor->ModeFlags &= uint8_t(~YGraphEditor::ModeLabelsX);
  editor->DecorationFlags = YGraphEditor::DecorationGridX | YGraphEditor::DecorationAxes;
  editor->GridColour = YColor::FromValue(0xFE405060u);
  editor->LabelColour = YColor::FromValue(0xFF102030u);
  // Captioned lines at 41, 160 and 280 (the plot's 239-pixel span).
  const Calls calls = Paint();
  Calls vertical;
  for (const std::string& c : calls)
    if (c.rfind("Line (", 0) == 0 && c.find(", 5) (") != std::string::npos) vertical.push_back(c);
  EXPECT_EQ(vertical, (Calls{"Line (41, 5) (41, 124) 0xFF102030 w1 1", "Line (160, 5) (160, 124) 0xFE405060 w1 1",
                             "Line (70, 5) (70, 124) 0x7F405060 w1 1", "Line (100, 5) (100, 124) 0x7F405060 w1 1",
                             "Line (130, 5) (130, 124) 0x7F405060 w1 1", "Line (190, 5) (190, 124) 0x7F405060 w1 1",
                             "Line (220, 5) (220, 124) 0x7F405060 w1 1", "Line (250, 5) (250, 124) 0x7F405060 w1 1"}));
  EXPECT_DOUBLE_EQ(editor->SnapX(0.13), 0.125);
  // Without axis lines the end lines are drawn too.
  editor->DecorationFlags = YGraphEditor::DecorationGridX;
  const Calls all = Paint();
  EXPECT_EQ(CountStarting(all, "Line (41, 5) (41, 124) 0xFE405060"), 1);
  EXPECT_EQ(CountStarting(all, "Line (280, 5) (280, 124) 0xFE405060"), 1);
}

TEST_F(Editor, AFailingGridEndsTheAxesButNotThePass) {
  ThreeLineGrid grid;
  grid.Throws = true;
  CountingLock lock;
  editor->GridX = &grid;
  editor->GridLock = &lock;
  LoggingGraph a("a", &log);
  editor->AddGraph(&a, false);
  editor->TooltipText = YString("old");
  Paint();
  // Reported by the guard, then the lock is free and the pass goes on.
  EXPECT_EQ(FontTest::Reports(), (std::vector<std::string>{"SYSTEM EXCEPTION! YGraphEditor::Paint axes"}));
  FontTest::Reports().clear();
  EXPECT_EQ(lock.Held, 0);
  EXPECT_EQ(log, "a");
  EXPECT_TRUE(editor->TooltipText.IsEmpty());
}

TEST_F(Editor, WithoutAxisLinesNoAxisIsDrawn) {
  editor->DecorationFlags = 0x06;
  editor->LabelColour = YColor::FromValue(0xFF102030u);
  const Calls calls = Paint();
  EXPECT_EQ(CountStarting(calls, "Line (41, 124) (280, 124)"), 0);
}

TEST_F(Editor, ItemsArePaintedLastAddedFirstAndOnTopItemsLast) {
  LoggingGraph a("a", &log), b("b", &log), c("c", &log);
  for (LoggingGraph* g : {&a, &b, &c}) editor->AddGraph(g, false);
  Paint();
  EXPECT_EQ(log, "cba");
  log.clear();
  c.Flags |= YGraph::FlagOnTop;
  b.Flags &= uint8_t(~YGraph::FlagShown);
  Paint();
  EXPECT_EQ(log, "ac");
}

TEST_F(Editor, PointerDecorationsOnlyInsideThePlot) {
  editor->DecorationFlags |= YGraphEditor::DecorationReadout | YGraphEditor::DecorationCrossHairX;
  editor->CrossHairFlags = YGraphEditor::CrossHairY;
  const Calls outside = Paint(YPoint{20, 60});
  EXPECT_EQ(CountStarting(outside, "Rectangle"), 0);
  EXPECT_EQ(CountStarting(outside, "Line (20, "), 0);
  const Calls inside = Paint(YPoint{100, 60});
  // Cross-hair colour: alpha (255 x 80 + 80) >> 8 = 80.
  EXPECT_EQ(CountStarting(inside, "Line (41, 60) (280, 60) 0x503060C0"), 1);
  EXPECT_EQ(CountStarting(inside, "Line (100, 5) (100, 124) 0x503060C0"), 1);
  EXPECT_EQ(CountStarting(inside, "Rectangle"), 1);
  const std::string readout = "\"" + std::string("24.7%\n53.8%") + "\"";
  EXPECT_EQ(std::count_if(inside.begin(), inside.end(),
                          [&](const std::string& c) { return c.find(readout) != std::string::npos; }),
            1);
}

TEST_F(Editor, AnItemsTooltipSuppressesTheReadout) {
  editor->DecorationFlags |= YGraphEditor::DecorationReadout;
  LoggingGraph a("a", &log);
  a.Tooltip = YString("tip");
  editor->AddGraph(&a, false);
  const Calls calls = Paint(YPoint{100, 60});
  EXPECT_EQ(CountStarting(calls, "Rectangle"), 1);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.find("\"tip\"") != std::string::npos; }),
            1);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.find("%\n") != std::string::npos; }),
            0);
}

TEST_F(Editor, ARubberBandDrawnRightToLeftIsNormalised) {
  EXPECT_EQ(Send(YControlEvent::LeftButtonDown, 200, 100, Alt), 1);
  Send(YControlEvent::MouseMove, 100, 40, Alt);
  const Calls calls = Paint();
  EXPECT_EQ(CountStarting(calls, "FillRectangle (100, 40, 200, 100) 0x27204080"), 1);
  EXPECT_EQ(CountStarting(calls, "Rectangle (100, 40, 200, 100) 0xFF040000"), 1);
}

TEST_F(Editor, AnEmptyPlotPaintsNothingAndFiresNothing) {
  GuiTest::Place(*editor, 0, 0, 20, 10);
  editor->Refresh();
  LoggingGraph a("a", &log);
  editor->AddGraph(&a, false);
  EXPECT_TRUE(Paint().empty());
  EXPECT_EQ(log, "");
}

// ---- gestures ----

TEST_F(Editor, AltDragZoomsIntoTheRectangle) {
  // 0.2 -> 0.6 on X and 0.1 -> 0.3 on Y.
  const double x0 = 41 + 0.2 * 239, x1 = 41 + 0.6 * 239, y0 = 124 - 0.1 * 119, y1 = 124 - 0.3 * 119;
  Send(YControlEvent::LeftButtonDown, int32_t(std::lround(x0)), int32_t(std::lround(y0)), Alt);
  Send(YControlEvent::MouseMove, int32_t(std::lround(x1)), int32_t(std::lround(y1)), Alt);
  // Exact fractions for the check: the pixels only approximate them.
  editor->DragStartX = 0.2;
  editor->DragEndX = 0.6;
  editor->DragStartY = 0.1;
  editor->DragEndY = 0.3;
  EXPECT_EQ(Send(YControlEvent::LeftButtonUp, int32_t(x1), int32_t(y1), Alt), 1);
  EXPECT_DOUBLE_EQ(editor->ZoomerX->position.Get(), 0.2);
  EXPECT_DOUBLE_EQ(editor->ZoomerX->visibleSize.Get(), 0.4);
  EXPECT_DOUBLE_EQ(editor->ZoomerY->position.Get(), 0.7);
  EXPECT_DOUBLE_EQ(editor->ZoomerY->visibleSize.Get(), 0.2);
  EXPECT_NEAR(editor->ZoomYStart, 0.1, 1e-12);
  EXPECT_NEAR(editor->ZoomYEnd, 0.3, 1e-12);
  EXPECT_EQ(editor->ModeFlags & 0x03, 0);
}

TEST_F(Editor, AltCtrlDragPansTheWindow) {
  editor->ZoomerX->SetRange(0.0, 1.0, 0.5, 0.25, true);
  Send(YControlEvent::LeftButtonDown, 41, 60, Alt | Ctrl);
  EXPECT_EQ(editor->ModeFlags & YGraphEditor::ModePan, YGraphEditor::ModePan);
  Send(YControlEvent::MouseMove, 280, 60, Alt | Ctrl);
  EXPECT_DOUBLE_EQ(editor->ZoomXStart, 0.25);
  EXPECT_DOUBLE_EQ(editor->ZoomXEnd, 0.5);
  Send(YControlEvent::LeftButtonUp, 280, 60, Alt | Ctrl);
  EXPECT_EQ(editor->ModeFlags & YGraphEditor::ModePan, 0);
}

TEST_F(Editor, AWheelNotchZoomsAroundThePointer) {
  const int32_t x = PixelX(0.5), y = PixelY(0.5);
  const double fx = editor->FractionX(x), fy = editor->FractionY(y);
  EXPECT_EQ(Send(YControlEvent::MouseWheel, x, y, 0, 120), 1);
  EXPECT_DOUBLE_EQ(editor->ZoomerX->visibleSize.Get(), 0.8);
  EXPECT_DOUBLE_EQ(editor->ZoomerX->position.Get(), fx * 0.2);
  EXPECT_DOUBLE_EQ(editor->ZoomerY->visibleSize.Get(), 0.8);
  EXPECT_DOUBLE_EQ(editor->ZoomerY->position.Get(), (1.0 - fy) * 0.2);
}

TEST_F(Editor, OverTheYLabelsTheWheelZoomsOnlyYEvenWhenLocked) {
  editor->ZoomerY->lock.Put(true);
  Send(YControlEvent::MouseWheel, 10, PixelY(0.5), 0, 120);
  EXPECT_DOUBLE_EQ(editor->ZoomerX->visibleSize.Get(), 1.0);
  EXPECT_DOUBLE_EQ(editor->ZoomerY->visibleSize.Get(), 0.8);
  // Inside the plot the locked zoomer stays.
  Send(YControlEvent::MouseWheel, PixelX(0.5), PixelY(0.5), 0, 120);
  EXPECT_DOUBLE_EQ(editor->ZoomerY->visibleSize.Get(), 0.8);
  EXPECT_DOUBLE_EQ(editor->ZoomerX->visibleSize.Get(), 0.8);
}

TEST_F(Editor, ShiftAndCtrlWheelScroll) {
  editor->ZoomerX->SetRange(0.0, 1.0, 0.5, 0.25, true);
  editor->ZoomerY->SetRange(0.0, 1.0, 0.5, 0.25, true);
  Send(YControlEvent::MouseWheel, 100, 60, Shift, 120);
  EXPECT_LT(editor->ZoomerX->position.Get(), 0.5);
  EXPECT_DOUBLE_EQ(editor->ZoomerX->visibleSize.Get(), 0.25);
  EXPECT_DOUBLE_EQ(editor->ZoomerY->position.Get(), 0.5);
  Send(YControlEvent::MouseWheel, 100, 60, Ctrl, -240);
  EXPECT_GT(editor->ZoomerY->position.Get(), 0.5);
  EXPECT_DOUBLE_EQ(editor->ZoomYEnd, 1.0 - editor->ZoomerY->position.Get());
}

TEST_F(Editor, ArrowKeysScrollTheZoomers) {
  editor->ZoomerX->SetRange(0.0, 1.0, 0.5, 0.25, true);
  EXPECT_EQ(SendKey(YControlEvent::KeyDown, YControlEvent::KeyArrowLeft), 1);
  EXPECT_LT(editor->ZoomXStart, 0.5);
  EXPECT_EQ(SendKey(YControlEvent::KeyUp, YControlEvent::KeyArrowLeft), 1);
}

// The number keys: 0 shows the whole range, 1 to 9 that many of the
// zoomers' steps (0.8 each, a wheel notch's) in from it, about the value
// under the pointer on both axes (keypad digits alike); over the labels
// about the view's centre. A locked zoomer keeps its zoom, and a digit with
// Ctrl is not the editor's.
TEST_F(Editor, NumberKeysSetTheZoomLevelAboutThePointer) {
  const auto key = [&](int32_t type, int32_t code, YPoint at, uint8_t input = 0) {
    YControlEvent event = World::Key(*window, type, code, input);
    event.X = at.X;
    event.Y = at.Y;
    return editor->OnEvent(&event);
  };
  const YPoint pointer{PixelX(0.25), PixelY(0.75)};
  const struct {
    int32_t code;
    double visible;
  } levels[] = {{'3', 0.512}, {'9', std::pow(0.8, 9)}, {'1', 0.8}, {96 + 2, 0.64}};
  for (const auto& c : levels) {
    SCOPED_TRACE(c.code);
    const double fx = editor->FractionX(pointer.X), fy = editor->FractionY(pointer.Y);
    EXPECT_EQ(key(YControlEvent::KeyDown, c.code, pointer), 1);
    EXPECT_NEAR(editor->ZoomerX->visibleSize.Get(), c.visible, 1e-12);
    EXPECT_NEAR(editor->ZoomerY->visibleSize.Get(), c.visible, 1e-12);
    EXPECT_NEAR(editor->FractionX(pointer.X), fx, 1e-9) << "the value under the pointer moved";
    EXPECT_NEAR(editor->FractionY(pointer.Y), fy, 1e-9);
    EXPECT_EQ(key(YControlEvent::KeyUp, c.code, pointer), 1);
  }
  const double centre = (editor->ZoomXStart + editor->ZoomXEnd) / 2.0;
  EXPECT_EQ(key(YControlEvent::KeyDown, '4', YPoint{10, 60}), 1);
  EXPECT_NEAR(editor->ZoomXEnd - editor->ZoomXStart, 0.4096, 1e-12);
  EXPECT_NEAR((editor->ZoomXStart + editor->ZoomXEnd) / 2.0, centre, 1e-12);
  EXPECT_EQ(key(YControlEvent::KeyDown, '0', pointer), 1);
  EXPECT_DOUBLE_EQ(editor->ZoomXStart, 0.0);
  EXPECT_DOUBLE_EQ(editor->ZoomXEnd, 1.0);
  EXPECT_DOUBLE_EQ(editor->ZoomYStart, 0.0);
  EXPECT_DOUBLE_EQ(editor->ZoomYEnd, 1.0);
  editor->ZoomerY->lock.Put(true);
  key(YControlEvent::KeyDown, '5', pointer);
  EXPECT_NEAR(editor->ZoomerX->visibleSize.Get(), std::pow(0.8, 5), 1e-12);
  EXPECT_DOUBLE_EQ(editor->ZoomerY->visibleSize.Get(), 1.0);
  key(YControlEvent::KeyDown, '0', pointer, Ctrl);
  EXPECT_NEAR(editor->ZoomerX->visibleSize.Get(), std::pow(0.8, 5), 1e-12);
}

TEST_F(Editor, AltGesturesComeBeforeTheItems) {
  LoggingGraph a("a", &log);
  a.Consumes = true;
  editor->AddGraph(&a, false);
  Send(YControlEvent::LeftButtonDown, 100, 60, Alt);
  EXPECT_EQ(log, "");
  EXPECT_EQ(editor->ModeFlags & YGraphEditor::ModeRubberBand, YGraphEditor::ModeRubberBand);
  Send(YControlEvent::LeftButtonUp, 100, 60, Alt);
  // Without zoomable axes the Alt press goes to the item.
  editor->ModeFlags &= uint8_t(~(YGraphEditor::ModeZoomX | YGraphEditor::ModeZoomY));
  EXPECT_EQ(Send(YControlEvent::LeftButtonDown, 100, 60, Alt), 1);
  EXPECT_EQ(log, "a0");
  EXPECT_EQ(editor->ModeFlags & YGraphEditor::ModeRubberBand, 0);
  // The wheel still zooms over the label areas.
  a.Consumes = false;
  Send(YControlEvent::MouseWheel, 100, 135, 0, 120);
  EXPECT_DOUBLE_EQ(editor->ZoomerX->visibleSize.Get(), 0.8);
}

TEST_F(Editor, CursorsOverTheAxisAreas) {
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(editor->GetCursor(YPoint{10, 60}, cursor), YControl::CursorVertical);
  EXPECT_EQ(editor->GetCursor(YPoint{100, 135}, cursor), YControl::CursorHorizontal);
  Send(YControlEvent::LeftButtonDown, 100, 60, Alt);
  EXPECT_EQ(editor->GetCursor(YPoint{100, 60}, cursor), YGraphEditor::CursorCross);
  Send(YControlEvent::LeftButtonUp, 100, 60, Alt);
  world.System.InputBits = Alt | Ctrl;
  EXPECT_EQ(editor->GetCursor(YPoint{100, 60}, cursor), YGraphEditor::CursorMove);
  world.System.InputBits = 0;
}

}  // namespace YGraphEditorTest
