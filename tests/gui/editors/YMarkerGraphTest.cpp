// Value markers in an editor inside a window of the recording window system:
// where the line is drawn (with and without the editor's zoom), the label
// tags' shapes, grabbing, normal and fine dragging, cursors, and the inert
// marker without a bound value.

#include "gui/editors/YMarkerGraph.h"

#include <gtest/gtest.h>

#include <string>

#include "GraphEditorTestSupport.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"
#include "gui/editors/YGraphEditor.h"

namespace YMarkerGraphTest {

using GuiTest::World;

// A level marker: -80..0 dB on the axis 0..1.
template <class Base>
class LevelMarker : public Base {
 public:
  double ValueToAxis(double value) override { return value * 0.0125 + 1.0; }
  double AxisToValue(double axis) override { return axis * 80.0 - 80.0; }
  void FormatValue(YString& text, YGraphEditor* /*editor*/, double value) override {
    YFormat format(YString("{0.1} dB"));
    format << value;
    text = format.GetText();
  }
};

// A marker whose axis coordinate is its value.
template <class Base>
class UnitMarker : public Base {
 public:
  double ValueToAxis(double value) override { return value; }
  double AxisToValue(double axis) override { return axis; }
  void FormatValue(YString& text, YGraphEditor* /*editor*/, double value) override {
    YFormat format(YString("{0.2}"));
    format << value;
    text = format.GetText();
  }
};

// The recording drawer with a style colour and, when given, a font.
class MarkerDrawer : public RecordingDrawer {
 public:
  explicit MarkerDrawer(YFont* font = nullptr) : Font(font) {}
  YColor GetColor(int32_t /*index*/) override { return YColor::FromValue(0xFF3060C0u); }
  YFont* GetFont(int32_t /*index*/) override { return Font; }
  YFont* Font;
};

class ValueChanges : public YEventReceiver {
 public:
  void OnChanged(YEventArgs* args) {
    ++Count;
    Sender = args->Sender;
  }
  int32_t Count = 0;
  void* Sender = nullptr;
};

// An editor at (10, 20) in a 400 x 300 window, plot from (100, 10) to
// (300, 210) in editor coordinates.
class Markers : public GraphEditorTest::EditorFixture {
 protected:
  void SetUp() override { GraphEditorTest::EditorFixture::SetUp(); }
  // An event at the editor point (window coordinates are 10, 20 further).
  static YControlEvent At(int32_t type, int32_t x, int32_t y, uint8_t input = 0, int32_t pointer = 0) {
    YControlEvent event;
    event.Type = type;
    event.X = x + 10;
    event.Y = y + 20;
    event.Input = input;
    event.Pointer = pointer;
    return event;
  }
  int32_t Send(YMarkerGraph& marker, int32_t type, int32_t x, int32_t y, uint8_t input = 0, int32_t pointer = 0) {
    YControlEvent event = At(type, x, y, input, pointer);
    return marker.OnEvent(editor, &event);
  }

  // Paints the marker at the middle of its axis with the tag "A" placed as
  // given; returns the drawing calls.
  Calls PaintTagged(YMarkerGraph& marker, double position, int8_t side) {
    marker.Value = &middle;
    marker.Label = YString("A");
    marker.LabelPosition = position;
    marker.LabelSide = side;
    editor->AddGraph(&marker, false);
    MarkerDrawer drawer(&Font);
    marker.Paint(editor, drawer);
    return drawer.DrawCalls();
  }

  double middle = 0.5;
};

constexpr uint8_t Ctrl = YControlEvent::ControlKey;
constexpr int32_t Down = YControlEvent::LeftButtonDown;
constexpr int32_t Up = YControlEvent::LeftButtonUp;
constexpr int32_t Move = YControlEvent::MouseMove;

TEST_F(Markers, TheLineFollowsTheZoomOnlyWithItsFlag) {
  UnitMarker<YVerticalMarkerGraph> marker;
  double value = 0.5;
  marker.Value = &value;
  marker.Flags &= uint8_t(~YGraph::FlagShowLabel);
  editor->AddGraph(&marker, false);
  MarkerDrawer drawer;
  marker.Paint(editor, drawer);
  // Colour: the style colour with alpha 255 x 0.9 = 229.
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"SetClipRect (100, 10, 300, 210)", "LineF (200, 10) (200, 210) 0xE53060C0 w1 1",
                                       "SetClipRect (0, 0, 999, 999)"}));

  editor->ZoomXStart = 0.5;
  marker.UpdateTransform(editor);
  drawer.Clear();
  marker.Paint(editor, drawer);
  EXPECT_EQ(drawer.DrawCalls()[1], "LineF (100, 10) (100, 210) 0xE53060C0 w1 1");

  marker.Flags &= uint8_t(~YGraph::FlagZoomX);
  marker.UpdateTransform(editor);
  drawer.Clear();
  marker.Paint(editor, drawer);
  EXPECT_EQ(drawer.DrawCalls()[1], "LineF (200, 10) (200, 210) 0xE53060C0 w1 1");
}

TEST_F(Markers, AClipThatMissesThePlotPaintsNothingAndKeepsTheClip) {
  UnitMarker<YHorizontalMarkerGraph> marker;
  double value = 0.5;
  marker.Value = &value;
  marker.Label = YString("A");
  editor->AddGraph(&marker, false);
  MarkerDrawer drawer(&Font);
  drawer.Clip = YRect{400, 300, 500, 400};
  marker.Paint(editor, drawer);
  EXPECT_EQ(drawer.DrawCalls(), Calls{});
  EXPECT_EQ(RecordingFormat::Of(drawer.Clip), "(400, 300, 500, 400)");
}

// A marker whose text cannot be made.
class FailingMarker : public UnitMarker<YVerticalMarkerGraph> {
 public:
  void FormatValue(YString& /*text*/, YGraphEditor* /*editor*/, double /*value*/) override {
    throw YException(YString("formatting"), YString("No text."), 0);
  }
};

TEST_F(Markers, APaintThatThrowsStillGivesTheClipBack) {
  FailingMarker marker;
  double value = 0.5;
  marker.Value = &value;
  editor->AddGraph(&marker, false);
  ASSERT_EQ(Send(marker, Down, 200, 100), 1);  // dragging: the tooltip text is asked for
  MarkerDrawer drawer;
  drawer.Clip = YRect{0, 0, 250, 999};
  EXPECT_THROW(marker.Paint(editor, drawer), YException);
  EXPECT_EQ(RecordingFormat::Of(drawer.Clip), "(0, 0, 250, 999)");
  EXPECT_EQ(drawer.DrawCalls().back(), "SetClipRect (0, 0, 250, 999)");
}

TEST_F(Markers, AMarkerWithoutABoundValueIsInert) {
  UnitMarker<YVerticalMarkerGraph> marker;
  marker.Label = YString("A");
  editor->AddGraph(&marker, false);
  MarkerDrawer drawer(&Font);
  marker.Paint(editor, drawer);
  EXPECT_EQ(drawer.AllCalls(), Calls{});
  EXPECT_EQ(Send(marker, Down, 200, 100), 0);
  EXPECT_EQ(marker.GetCursor(editor, YPoint{200, 100}), -1);
}

TEST_F(Markers, AnEmptyRangeOrPlotGivesNoPaintAndNoDrag) {
  UnitMarker<YVerticalMarkerGraph> marker;
  double value = 0.5;
  marker.Value = &value;
  marker.MinX = marker.MaxX = 0.0;
  editor->AddGraph(&marker, false);
  MarkerDrawer drawer;
  marker.Paint(editor, drawer);
  EXPECT_EQ(drawer.DrawCalls(), Calls{});
  EXPECT_EQ(Send(marker, Down, 100, 100), 0);
  EXPECT_EQ(marker.GetCursor(editor, YPoint{100, 100}), -1);
  EXPECT_EQ(value, 0.5);
}

TEST_F(Markers, TagShapes) {
  // The test font: "A" is 9 pixels wide, lines 12 high, so a horizontal tag
  // is 17 x 14 with tips of 7 pixels. The line lies at y = 110.
  struct Case {
    const char* Name;
    double Position;
    int8_t Side;
    std::string Polygon;
    std::string Text;
  };
  const Case cases[] = {
      {"centred at 0.5: a hexagon", 0.5, 0,
       "FillPolygon [(185, 110) (192, 103) (208, 103) (215, 110) (208, 116) (192, 116)] 0xE53060C0 1 (0, 0)",
       "(192, 103, 208, 116)"},
      {"above the line at 0: the tip touches the line on the right", 0.0, 1,
       "FillPolygon [(100, 97) (116, 97) (123, 110) (100, 110)] 0xE53060C0 1 (0, 0)", "(100, 97, 116, 110)"},
      {"below the line at 1: the tip touches the line on the left", 1.0, -1,
       "FillPolygon [(277, 110) (300, 110) (300, 123) (284, 123)] 0xE53060C0 1 (0, 0)", "(284, 110, 300, 123)"},
  };
  for (const Case& c : cases) {
    UnitMarker<YHorizontalMarkerGraph> marker;
    const Calls calls = PaintTagged(marker, c.Position, c.Side);
    ASSERT_GE(calls.size(), 4u) << c.Name;
    EXPECT_EQ(calls[1], "LineF (100, 110) (300, 110) 0xE53060C0 w1 1") << c.Name;
    EXPECT_EQ(calls[2], c.Polygon) << c.Name;
    EXPECT_EQ(RecordingFormat::Of(marker.LabelRect), c.Text) << c.Name;
    // Text on a dark tag is white, with the tag's alpha.
    EXPECT_NE(calls[3].find("DrawAlignedText"), std::string::npos) << c.Name;
    EXPECT_NE(calls[3].find("0xE5FFFFFF"), std::string::npos) << calls[3];
  }
}

TEST_F(Markers, VerticalTagsAreRectanglesBesideOrOnTheLine) {
  struct Case {
    double Position;
    int8_t Side;
    const char* Fill;
  };
  // An 11 x 20 tag (text 9 x 12), drawn 2 pixels wider on each side and 1
  // taller: centred on x = 200, or ending / starting there.
  const Case cases[] = {
      {0.0, 0, "FillRectangle (193, 9, 207, 30) 0xE53060C0 1"},
      {1.0, -1, "FillRectangle (188, 190, 202, 211) 0xE53060C0 1"},
      {0.5, 1, "FillRectangle (198, 99, 212, 120) 0xE53060C0 1"},
  };
  for (const Case& c : cases) {
    UnitMarker<YVerticalMarkerGraph> marker;
    EXPECT_EQ(PaintTagged(marker, c.Position, c.Side)[2], c.Fill);
  }
}

TEST_F(Markers, ThickLinesTakeTheDrawersScale) {
  UnitMarker<YVerticalMarkerGraph> marker;
  double value = 0.25;
  marker.Value = &value;
  marker.ThickLine = true;
  marker.Flags &= uint8_t(~YGraph::FlagShowLabel);
  editor->AddGraph(&marker, false);
  MarkerDrawer drawer;
  marker.Paint(editor, drawer);
  EXPECT_EQ(drawer.DrawCalls()[1], "LineF (150, 10) (150, 210) 0xE53060C0 w3 1");
}

TEST_F(Markers, AFineDragCreepsWhileThePointerStays) {
  UnitMarker<YVerticalMarkerGraph> marker;
  double value = 0.5;
  marker.Value = &value;
  ValueChanges changes;
  marker.ValueChanged.AddHandler(&changes, &ValueChanges::OnChanged);
  editor->AddGraph(&marker, false);
  ASSERT_EQ(Send(marker, Down, 203, 100), 1);
  EXPECT_EQ(marker.ActivePointer, 0);
  EXPECT_EQ(Send(marker, Move, 303, 100, Ctrl), 1);
  EXPECT_NEAR(value, 0.52, 1e-12);
  // The pointer was put back where the drag step began.
  EXPECT_EQ(marker.LastDragPoint.X, 203);
  // So the next step is counted from there again.
  EXPECT_EQ(Send(marker, Move, 303, 100, Ctrl), 1);
  EXPECT_NEAR(value, 0.54, 1e-12);
  EXPECT_EQ(changes.Count, 2);
  EXPECT_EQ(changes.Sender, &marker);
  // A fine drag never leaves 0..1.
  EXPECT_EQ(Send(marker, Move, 5203, 100, Ctrl), 1);
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(Send(marker, Up, 0, 0), 1);
  EXPECT_EQ(marker.ActivePointer, -1);
}

TEST_F(Markers, FineDraggingUpRaisesAHorizontalMarker) {
  UnitMarker<YHorizontalMarkerGraph> marker;
  double value = 0.5;
  marker.Value = &value;
  editor->AddGraph(&marker, false);
  ASSERT_EQ(Send(marker, Down, 150, 110), 1);
  Send(marker, Move, 150, 60, Ctrl);
  EXPECT_NEAR(value, 0.51, 1e-12);
}

TEST_F(Markers, ANormalDragKeepsTheGrabOffsetAndStaysInRange) {
  LevelMarker<YVerticalMarkerGraph> marker;
  double value = -40.0;  // axis 0.5: x = 200
  marker.Value = &value;
  editor->AddGraph(&marker, false);
  ASSERT_EQ(Send(marker, Down, 196, 100), 1);
  EXPECT_EQ(marker.GrabOffset, 4);
  Send(marker, Move, 146, 100);  // line at 150: axis 0.25
  EXPECT_NEAR(value, -60.0, 1e-9);
  Send(marker, Move, -500, 100);
  EXPECT_EQ(value, -80.0);
  Send(marker, Move, 2000, 100);
  EXPECT_EQ(value, 0.0);
  // Only the grabbing pointer drags.
  Send(marker, Move, 196, 100, 0, 3);
  EXPECT_EQ(value, 0.0);
}

TEST_F(Markers, TheTooltipShowsTheValueWhileDragging) {
  LevelMarker<YHorizontalMarkerGraph> marker;
  double value = -20.0;
  marker.Value = &value;
  editor->AddGraph(&marker, false);
  MarkerDrawer drawer;
  marker.Paint(editor, drawer);
  EXPECT_TRUE(editor->TooltipText.IsEmpty());
  ASSERT_EQ(Send(marker, Down, 150, 60), 1);  // axis 0.75: y = 60
  marker.Paint(editor, drawer);
  EXPECT_EQ(editor->TooltipText, YString("-20.0 dB"));
}

TEST_F(Markers, WithoutATagOnlyTheLineGrabs) {
  struct Case {
    const char* Name;
    const char* Label;
    bool ShowLabel;
  };
  const Case cases[] = {{"empty label", "", true}, {"tag switched off", "A", false}};
  for (const Case& c : cases) {
    UnitMarker<YHorizontalMarkerGraph> marker;
    double value = 0.5;  // y = 110; a tag at position 0 would cover x 100..116
    marker.Value = &value;
    marker.Label = YString::FromCString(c.Label);
    if (!c.ShowLabel) marker.Flags &= uint8_t(~YGraph::FlagShowLabel);
    editor->AddGraph(&marker, false);
    MarkerDrawer drawer(&Font);
    marker.Paint(editor, drawer);
    EXPECT_TRUE(marker.LabelRect.IsEmpty()) << c.Name;
    EXPECT_EQ(Send(marker, Down, 105, 120), 0) << c.Name;
    EXPECT_EQ(marker.GetCursor(editor, YPoint{105, 120}), -1) << c.Name;
    EXPECT_EQ(Send(marker, Down, 105, 117), 1) << c.Name;
  }
}

TEST_F(Markers, TheTagGrabsAwayFromTheLine) {
  UnitMarker<YVerticalMarkerGraph> marker;
  double value = 0.5;
  marker.Value = &value;
  marker.Label = YString("A");
  marker.LabelSide = 1;  // the tag spans x 198..212 at the top
  editor->AddGraph(&marker, false);
  MarkerDrawer drawer(&Font);
  marker.Paint(editor, drawer);
  EXPECT_EQ(marker.GetCursor(editor, YPoint{211, 20}), YControl::CursorHorizontal);
  EXPECT_EQ(marker.GetCursor(editor, YPoint{211, 100}), -1);
  EXPECT_EQ(Send(marker, Down, 211, 20), 1);
  EXPECT_EQ(marker.GrabOffset, -11);
}

TEST_F(Markers, Cursors) {
  UnitMarker<YVerticalMarkerGraph> vertical;
  UnitMarker<YHorizontalMarkerGraph> horizontal;
  double x = 0.5, y = 0.5;
  vertical.Value = &x;
  horizontal.Value = &y;
  editor->AddGraph(&vertical, false);
  editor->AddGraph(&horizontal, false);
  EXPECT_EQ(vertical.GetCursor(editor, YPoint{207, 50}), YControl::CursorHorizontal);
  EXPECT_EQ(vertical.GetCursor(editor, YPoint{208, 50}), -1);
  EXPECT_EQ(horizontal.GetCursor(editor, YPoint{250, 103}), YControl::CursorVertical);
  EXPECT_EQ(horizontal.GetCursor(editor, YPoint{250, 102}), -1);

  // The grab distance is in the window's scaled pixels.
  world.Style.Scale = 2.0;
  EXPECT_EQ(vertical.GetCursor(editor, YPoint{215, 50}), YControl::CursorHorizontal);
  EXPECT_EQ(vertical.GetCursor(editor, YPoint{216, 50}), -1);

  // While dragging: the sizing cursor anywhere, none while Ctrl is held.
  ASSERT_EQ(Send(vertical, Down, 200, 50), 1);
  EXPECT_EQ(vertical.GetCursor(editor, YPoint{20, 50}), YControl::CursorHorizontal);
  world.System.InputBits = YControlEvent::ControlKey;
  EXPECT_EQ(vertical.GetCursor(editor, YPoint{20, 50}), YMarkerGraph::CursorNone);
}

}  // namespace YMarkerGraphTest
