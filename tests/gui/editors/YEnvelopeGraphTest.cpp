// The envelope graph in an editor inside a window of the recording window
// system: envelope ownership, override grids, announcements, hit tests and
// handle geometry, the editing operations, the input table and painting on
// the recording drawer, and an edit racing a curve build on another thread.
//
// The fixture's plot runs from (100, 10) to (300, 210) in editor coordinates
// over the envelope's 0..1 on both axes: x pixel = 100 + 200 v, y pixel =
// 210 - 200 v.

#include "gui/editors/YEnvelopeGraph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/EnvelopeTestSupport.h"
#include "gui/YControlEvent.h"
#include "gui/editors/YGraphEditor.h"
#include "params/YValueFormat.h"
#include "system/YReadWriteLock.h"
#include "system/YXmlNode.h"

namespace YEnvelopeGraphTest {

using GuiTest::World;

constexpr uint8_t Ctrl = YControlEvent::ControlKey;
constexpr uint8_t Shift = YControlEvent::ShiftKey;

// Records the context menu requests instead of running a menu.
class Graph : public YEnvelopeGraph {
 public:
  void ShowContextMenu(YGraphEditor* /*editor*/, YPoint position, YEnvelopePointList& points,
                       bool insertAllowed) override {
    ++Menus;
    MenuPosition = position;
    MenuPoints.clear();
    for (int32_t i = 0; i < points.GetCount(); ++i) MenuPoints.push_back(points[i]);
    InsertAllowed = insertAllowed;
  }
  int32_t Menus = 0;
  YPoint MenuPosition;
  std::vector<YEnvelopePoint*> MenuPoints;
  bool InsertAllowed = false;
};

using Changes = EnvelopeChanges;

class EnvelopeGraphs : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 400, 300);
    editor = MakeEnvelopeEditor(*window, graph);
    envelope().OnChange.AddHandler(&changes, &Changes::OnChange);
  }

  YEnvelope& envelope() { return *graph.GetEnvelope(); }
  // Replaces the points; each gets the given type.
  void SetPoints(std::initializer_list<std::pair<double, double>> points, int32_t type = YEnvelopePoint::TypeMode1) {
    YEnvelope& e = envelope();
    while (e.GetPointCount() > 0) e.RemovePoint(0, false, false);
    for (const auto& [x, y] : points) {
      auto p = std::make_unique<YEnvelopePoint>(x, y, 0.0);
      p->Type = type;
      e.AppendPoint(std::move(p));
    }
    e.Validate();
    graph.UpdateTransform(editor);
    changes.Indices.clear();
    changes.Senders.clear();
  }
  YEnvelopePoint& P(int32_t i) { return envelope().GetPoint(i); }

  // An event at the editor point (window coordinates are 10, 20 further).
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
  int32_t Key(int32_t key, uint8_t input) {
    YControlEvent event;
    event.Type = YControlEvent::KeyUp;
    event.Key = key;
    event.Input = input;
    return graph.OnEvent(editor, &event);
  }
  static double PixelX(double v) { return 100.0 + 200.0 * v; }
  static double PixelY(double v) { return 210.0 - 200.0 * v; }

  World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  Graph graph;
  Changes changes;
};

constexpr int32_t LeftDown = YControlEvent::LeftButtonDown;
constexpr int32_t LeftUp = YControlEvent::LeftButtonUp;
constexpr int32_t RightDown = YControlEvent::RightButtonDown;
constexpr int32_t RightUp = YControlEvent::RightButtonUp;
constexpr int32_t MiddleDown = YControlEvent::MiddleButtonDown;
constexpr int32_t Move = YControlEvent::MouseMove;
constexpr int32_t DoubleClick = YControlEvent::LeftDoubleClick;

// ---- the item ----

TEST_F(EnvelopeGraphs, ABorrowedEnvelopeOutlivesTheItemAndAnOwnedOneGoesWithIt) {
  YEnvelope borrowed;
  borrowed.AppendPoint(std::make_unique<YEnvelopePoint>(0.5, 0.5, 0.0));
  {
    YEnvelopeGraph item;
    EXPECT_TRUE(item.OwnsEnvelope());
    item.SetEnvelope(&borrowed, false);
    EXPECT_FALSE(item.OwnsEnvelope());
    item.SetEnvelope(&borrowed, false);  // the same one again: kept
    EXPECT_EQ(item.GetEnvelope(), &borrowed);
  }
  EXPECT_EQ(borrowed.GetPointCount(), 1);
  EXPECT_EQ(borrowed.GetPoint(0).x, 0.5);
}

TEST_F(EnvelopeGraphs, OverrideGridsNumberTheUnitsFromThreeToAHundred) {
  struct Case {
    int32_t Units;
    bool Override;
  };
  for (const Case& c : {Case{2, false}, Case{101, false}, Case{3, true}, Case{100, true}, Case{0, false}}) {
    envelope().OverrideUnitsX = c.Units;
    envelope().OverrideUnitsY = c.Units;
    graph.UpdateTransform(editor);
    EXPECT_EQ(editor->GridXOverride != nullptr, c.Override) << c.Units;
    EXPECT_EQ(editor->GridYOverride != nullptr, c.Override) << c.Units;
  }
  envelope().OverrideUnitsX = 3;
  graph.UpdateTransform(editor);
  const YGraphGrid& grid = *editor->GridXOverride;
  ASSERT_EQ(grid.GetLineCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(grid.GetLine(i).Position, 0.5 * i);
    YString caption;
    grid.GetLine(i).Caption.GetText(caption);
    EXPECT_EQ(caption, YString::FromCString(std::to_string(i + 1).c_str()));
  }
  EXPECT_NE(editor->GridLock, nullptr);
}

TEST_F(EnvelopeGraphs, DestroyingTheItemTakesBackWhatItLentTheEditor) {
  auto item = std::make_unique<YEnvelopeGraph>();
  item->GetEnvelope()->OverrideUnitsX = 4;
  item->GetEnvelope()->OverrideUnitsY = 5;
  YGraphEditor other(window, YString("other"));
  other.PlotArea = YRect{0, 0, 99, 99};
  other.AddGraph(item.get(), false);
  ASSERT_NE(other.GridXOverride, nullptr);
  ASSERT_NE(other.GridLock, nullptr);
  item.reset();
  EXPECT_EQ(other.GridXOverride, nullptr);
  EXPECT_EQ(other.GridYOverride, nullptr);
  EXPECT_EQ(other.GridLock, nullptr);
}

TEST_F(EnvelopeGraphs, NotificationsAdvanceTheStampByTheModelsRuleAndFireWithTheGraphAsSender) {
  SetPoints({{0.0, 0.0}, {1.0, 1.0}});
  const int32_t before = envelope().GetChangeStamp();
  graph.NotifyPointChanged(1);
  EXPECT_EQ(envelope().GetChangeStamp(), before + 1 < 0 ? 0 : before + 1);
  graph.NotifyEnvelopeChanged();
  EXPECT_EQ(changes.Indices, (std::vector<int32_t>{1, -1}));
  EXPECT_EQ(changes.Senders, (std::vector<void*>{&graph, &graph}));
}

TEST_F(EnvelopeGraphs, ReportEditNamesBothEndsOfALineAndEverySelectedPointInOrder) {
  SetPoints({{0.0, 0.0}, {0.25, 0.5}, {0.5, 0.5}, {1.0, 0.0}});
  YEnvelopeGraphPointer line{1, DragLine, {}, false};
  graph.ReportEdit(line);
  EXPECT_EQ(changes.Indices, (std::vector<int32_t>{1, 2}));
  changes.Indices.clear();
  for (int32_t i : {3, 0, 2}) P(i).Flags |= YEnvelopePoint::Selected;
  graph.ReportEdit(YEnvelopeGraphPointer{2, DragSelection, {}, false});
  EXPECT_EQ(changes.Indices, (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(EnvelopeGraphs, HelpOnlyWhenInteractive) {
  YXmlNode quiet(YString("help"));
  graph.Flags &= uint8_t(~YGraph::FlagInteractive);
  graph.StoreInfo(quiet);
  EXPECT_EQ(quiet.GetSubItemCount(), 0);
  EXPECT_EQ(quiet.FindAttribute(YHashedName::FromAscii("controlname")), nullptr);
  graph.Flags |= YGraph::FlagInteractive;
  YXmlNode help(YString("help"));
  graph.StoreInfo(help);
  EXPECT_EQ(help.GetSubItemCount(), 6);
}

TEST_F(EnvelopeGraphs, TheTransformFollowsTheZoomOnlyWithTheZoomFlags) {
  envelope().MinX = 0.0;
  envelope().MaxX = 2.0;
  editor->ZoomXStart = 0.5;
  graph.UpdateTransform(editor);
  EXPECT_DOUBLE_EQ(graph.GetTransform().ToPixelX(1.0), 100.0);
  graph.Flags &= uint8_t(~(YGraph::FlagZoomX | YGraph::FlagZoomY));
  graph.UpdateTransform(editor);
  EXPECT_DOUBLE_EQ(graph.GetTransform().ToPixelX(1.0), 200.0);
}

TEST_F(EnvelopeGraphs, StateKeepsThePoints) {
  SetPoints({{0.0, 0.25}, {0.5, 0.75}, {1.0, 0.0}});
  YXmlNode node(YString("graph0"));
  EXPECT_TRUE(graph.SaveState(node));
  SetPoints({});
  graph.LoadState(node);
  ASSERT_EQ(envelope().GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(P(1).y, 0.75);
}

TEST_F(EnvelopeGraphs, TooltipsWhileDragging) {
  SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}});
  ASSERT_EQ(Send(LeftDown, 208, 110), 1);  // right of the point, on its bar
  ASSERT_EQ(graph.GetPointer(0).DragMode, DragSmoothingRight);
  Send(Move, 225, 110);
  RecordingDrawer drawer;
  graph.Paint(editor, drawer);
  EXPECT_EQ(editor->TooltipText, FormatPercent(P(1).SmoothX2));
  EXPECT_NEAR(P(1).SmoothX2, 0.5, 1e-12);  // halfway to the proportional limit 0.75
  Send(LeftUp, 225, 110);
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  editor->TooltipText = YString();
  graph.Paint(editor, drawer);
  YString readout;
  editor->ReadOutAtPixel(readout, 200, 110);
  EXPECT_EQ(editor->TooltipText, readout);
  // A point label formatter speaks of the point's own values instead.
  graph.PointLabel = [](double x, double y) { return FormatPercent(x + 2.0 * y); };
  graph.Paint(editor, drawer);
  EXPECT_EQ(editor->TooltipText, FormatPercent(1.5));
}

TEST_F(EnvelopeGraphs, AnEmptyRangePaintsNothingAndTakesNoInputButFocusLossStillEndsDrags) {
  SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}});
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  envelope().MaxX = envelope().MinX;
  graph.UpdateTransform(editor);
  RecordingDrawer drawer;
  graph.Paint(editor, drawer);
  EXPECT_EQ(drawer.DrawCalls(), Calls{});
  EXPECT_EQ(Send(Move, 210, 110), 0);
  EXPECT_EQ(graph.HitTestPoint(editor, false, 100, 210), -1);
  YControlEvent lost;
  lost.Type = YControlEvent::FocusLost;
  graph.OnEvent(editor, &lost);
  EXPECT_EQ(graph.GetPointer(0).PointIndex, -1);
}

// ---- hit tests and geometry ----

TEST_F(EnvelopeGraphs, PointHitsTakeTheLowerIndexAndTouchDoublesTheTolerance) {
  SetPoints({{0.0, 0.0}, {0.5, 0.5}, {0.515, 0.5}, {1.0, 0.0}});  // 3 pixels apart
  EXPECT_EQ(graph.HitTestPoint(editor, false, 202, 110), 1);
  EXPECT_EQ(graph.HitTestPoint(editor, false, 210, 110), -1);
  EXPECT_EQ(graph.HitTestPoint(editor, true, 210, 110), 1);
  EXPECT_EQ(graph.HitTestPoint(editor, true, 200, 122), 1);
  EXPECT_EQ(graph.HitTestPoint(editor, false, 200, 122), -1);
}

TEST_F(EnvelopeGraphs, CurvatureHandlesByPointType) {
  struct Case {
    int32_t Type;
    double C;
    bool Handle;
    double Hx, Hy;
  };
  // From (0, 0) to (1, 1).
  const Case cases[] = {
      {YEnvelopePoint::TypeSmooth1, 0.0, false, 0, 0},    {YEnvelopePoint::TypeFree1, 0.0, true, 0.5, 0.5},
      {YEnvelopePoint::TypeFree1, 1.0, true, 0.5, 1.0},   {YEnvelopePoint::TypeMode2, 0.0, true, 0.5, 0.5},
      {YEnvelopePoint::TypeStairs, 0.5, true, 0.5, 0.75},
  };
  for (const Case& c : cases) {
    SetPoints({{0.0, 0.0}, {1.0, 1.0}}, c.Type);
    P(0).c = c.C;
    envelope().Validate();
    graph.Paint(editor, *std::make_unique<RecordingDrawer>());  // rebuilds the curve
    const int32_t hx = int32_t(PixelX(c.Hx)), hy = int32_t(PixelY(c.Hy));
    EXPECT_EQ(graph.HitTestCurvatureHandle(editor, false, hx, hy), c.Handle ? 0 : -1) << c.Type;
    if (!c.Handle) continue;
    double x = 0.0, y = 0.0;
    graph.GetCurvatureHandle(0, x, y);
    EXPECT_NEAR(x, c.Hx, 1e-9) << c.Type;
    EXPECT_NEAR(y, c.Hy, 1e-6) << c.Type;
  }
}

TEST_F(EnvelopeGraphs, SmoothingRangesPlainAndProportional) {
  SetPoints({{0.2, 0.0}, {0.5, 0.5}, {0.6, 0.0}});
  double lo = 0.0, hi = 0.0;
  P(1).Flags &= uint8_t(~YEnvelopePoint::Proportional);
  SmoothingRange(envelope(), 1, lo, hi);
  EXPECT_NEAR(lo, 0.35, 1e-12);
  EXPECT_NEAR(hi, 0.55, 1e-12);
  P(1).Flags |= YEnvelopePoint::Proportional;
  SmoothingRange(envelope(), 1, lo, hi);
  EXPECT_NEAR(lo, 0.45, 1e-12);
  EXPECT_NEAR(hi, 0.55, 1e-12);
  // The handles at half of each side without lock sides.
  P(1).Flags &= uint8_t(~YEnvelopePoint::LockSides);
  P(1).SmoothX1 = 0.5;
  P(1).SmoothX2 = 1.0;
  SmoothingHandles(envelope(), 1, lo, hi);
  EXPECT_NEAR(lo, 0.475, 1e-12);
  EXPECT_NEAR(hi, 0.55, 1e-12);
}

TEST_F(EnvelopeGraphs, ASegmentWithALockedRightPointGetsTheArrow) {
  SetPoints({{0.0, 0.0}, {1.0, 1.0}});
  RecordingDrawer drawer;
  graph.Paint(editor, drawer);
  // On the line at a quarter, away from the handle in the middle.
  EXPECT_EQ(graph.GetCursor(editor, YPoint{150, 160}), YEnvelopeGraph::CursorNorthSouth);
  P(1).Flags |= YEnvelopePoint::Locked;
  EXPECT_EQ(graph.GetCursor(editor, YPoint{150, 160}), YEnvelopeGraph::CursorArrow);
  EXPECT_EQ(graph.GetCursor(editor, YPoint{300, 10}), YEnvelopeGraph::CursorArrow);  // locked point
  EXPECT_EQ(graph.GetCursor(editor, YPoint{100, 210}), YEnvelopeGraph::CursorMove);
  world.System.InputBits = Ctrl;
  EXPECT_EQ(graph.GetCursor(editor, YPoint{150, 60}), YEnvelopeGraph::CursorDraw);
  world.System.InputBits = YControlEvent::AltKey;
  EXPECT_EQ(graph.GetCursor(editor, YPoint{150, 60}), -1);
  world.System.InputBits = 0;
}

TEST_F(EnvelopeGraphs, SnappingUsesTheEditorsGridOverTheEnvelopesRange) {
  envelope().MaxX = 2.0;
  graph.UpdateTransform(editor);
  for (double v : {0.0, 0.25, 0.5, 0.75, 1.0}) editor->SnapListX.Add(v);
  const double at = 100.0 + 0.6 * 100.0;  // the pixel of 0.6 over 0..2
  EXPECT_NEAR(graph.PixelToX(editor, at, false), 0.6, 1e-12);
  EXPECT_NEAR(graph.PixelToX(editor, at, true), 0.5, 1e-12);
}

// ---- editing ----

// Distance in pixels of point b from the line through a and c.
double LineDistance(YPointF a, YPointF b, YPointF c) {
  const double dx = c.X - a.X, dy = c.Y - a.Y;
  return std::fabs(dy * (b.X - a.X) - dx * (b.Y - a.Y)) / std::hypot(dx, dy);
}

TEST_F(EnvelopeGraphs, AStraightStrokeLeavesItsEnds) {
  SetPoints({});
  // Ctrl + left drag from (120, 190) to (280, 30) in steps of 4 pixels.
  ASSERT_EQ(Send(LeftDown, 120, 190, Ctrl), 1);
  editor->Set(YControl::Flag::LeftPressed);
  for (int32_t x = 124; x <= 280; x += 4) Send(Move, x, 310 - x, Ctrl);
  editor->Clear(YControl::Flag::LeftPressed);
  Send(LeftUp, 280, 30);
  ASSERT_GE(envelope().GetPointCount(), 2);
  // Every point but the ends lies off the line (by half a pixel at least),
  // and no point is left that a straight stroke would keep.
  const int32_t n = envelope().GetPointCount();
  const YPointF first{PixelX(P(0).x), PixelY(P(0).y)};
  const YPointF last{PixelX(P(n - 1).x), PixelY(P(n - 1).y)};
  for (int32_t i = 1; i + 1 < n; ++i)
    EXPECT_GE(LineDistance(first, YPointF{PixelX(P(i).x), PixelY(P(i).y)}, last), 0.5 / std::sqrt(2.0)) << i;
  EXPECT_EQ(n, 2);
  EXPECT_EQ(graph.GetPointer(0).PointIndex, -1);  // drawing never grabs a point
}

TEST_F(EnvelopeGraphs, WithSnapAStrokeMovesThePointsItFindsAndRemovesNone) {
  SetPoints({{0.0, 0.0}, {0.5, 0.0}, {1.0, 0.0}});
  envelope().SnapToGridX = true;
  graph.DrawStroke(editor, 0, 200, 60, 200);
  ASSERT_EQ(envelope().GetPointCount(), 3);
  EXPECT_NEAR(P(1).y, 0.75, 1e-12);
  EXPECT_EQ(P(0).y, 0.0);
}

TEST_F(EnvelopeGraphs, AStrokeMovesALockedPointAndLeavesAYFixedOne) {
  SetPoints({{0.0, 0.0}, {0.5, 0.0}, {0.51, 0.0}, {1.0, 0.0}});
  P(1).Flags |= YEnvelopePoint::Locked;
  P(2).Flags |= YEnvelopePoint::FixedY;
  graph.DrawStroke(editor, 0, 201, 110, 201);
  ASSERT_EQ(envelope().GetPointCount(), 4);
  EXPECT_NEAR(P(1).y, 0.5, 1e-12);
  EXPECT_EQ(P(2).y, 0.0);
}

TEST_F(EnvelopeGraphs, ErasingFromAStillPointerTakesTheColumnsToItsRight) {
  SetPoints({{0.0, 0.0}, {0.49, 0.5}, {0.5, 0.5}, {0.51, 0.5}, {1.0, 0.0}});
  P(3).Flags |= YEnvelopePoint::FixedX;
  // Pixels 198, 200, 202: x = 200 takes 200 .. 203.
  graph.EraseColumns(editor, 0, 200, 200);
  ASSERT_EQ(envelope().GetPointCount(), 4);
  EXPECT_DOUBLE_EQ(P(1).x, 0.49);
  EXPECT_DOUBLE_EQ(P(2).x, 0.51);
  EXPECT_EQ(changes.Indices.size(), 1u);
}

TEST_F(EnvelopeGraphs, APreciseDragMovesByATenThousandthOfTheSpanPerPixel) {
  envelope().MaxX = 2.0;
  SetPoints({{0.0, 0.0}, {1.0, 0.5}, {2.0, 0.0}});
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  ASSERT_EQ(graph.GetPointer(0).DragMode, DragPoint);
  Send(Move, 250, 110, Shift);
  EXPECT_NEAR(P(1).x, 1.01, 1e-12);
  EXPECT_NEAR(P(1).y, 0.5, 1e-12);
  // The pointer went back where the drag began.
  EXPECT_EQ(graph.GetPointer(0).Position, (YPoint{200, 110}));
  EXPECT_EQ(graph.GetCursor(editor, YPoint{200, 110}), YEnvelopeGraph::CursorNone);
  // A refused warp leaves the pointer where it went: the drag goes on from there.
  world.System.RefuseWarps = true;
  Send(Move, 210, 110, Shift);
  EXPECT_EQ(graph.GetPointer(0).Position, (YPoint{210, 110}));
  EXPECT_NEAR(P(1).x, 1.012, 1e-12);
}

TEST_F(EnvelopeGraphs, CurvatureDrags) {
  // "Free 1": the handle follows the pointer; onto the next point and beyond.
  SetPoints({{0.0, 0.0}, {1.0, 1.0}}, YEnvelopePoint::TypeFree1);
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  ASSERT_EQ(graph.GetPointer(0).DragMode, DragCurvature);
  Send(Move, 300, 10);
  EXPECT_DOUBLE_EQ(P(0).cx, 1.0);
  EXPECT_DOUBLE_EQ(P(0).c, 1.0);
  Send(Move, 350, -40);
  EXPECT_DOUBLE_EQ(P(0).cx, 1.0);
  EXPECT_DOUBLE_EQ(P(0).c, 1.0);
  Send(LeftUp, 350, -40);

  // "Mode 2": 20 pixels up adds 0.1 on a falling segment, subtracts on a rising one.
  struct Case {
    double Y0, Y1, Expected;
  };
  for (const Case& c : {Case{1.0, 0.0, 0.1}, Case{0.0, 1.0, -0.1}}) {
    SetPoints({{0.0, c.Y0}, {1.0, c.Y1}}, YEnvelopePoint::TypeMode2);
    RecordingDrawer drawer;
    graph.Paint(editor, drawer);
    ASSERT_EQ(Send(LeftDown, 200, 110), 1);
    ASSERT_EQ(graph.GetPointer(0).DragMode, DragCurvature);
    Send(Move, 200, 90);
    EXPECT_NEAR(P(0).c, c.Expected, 1e-12);
    Send(LeftUp, 200, 90);
  }
}

TEST_F(EnvelopeGraphs, AnUndefinedCurvatureFromADragBecomesOne) {
  // A level "Free 1" segment: c = 2 (y - p.y) / 0 - 1 at the points' height is 0/0.
  SetPoints({{0.0, 0.5}, {1.0, 0.5}}, YEnvelopePoint::TypeFree1);
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  ASSERT_EQ(graph.GetPointer(0).DragMode, DragCurvature);
  Send(Move, 200, 110);
  EXPECT_EQ(P(0).c, 1.0);
  Send(Move, 200, 50);  // above: +infinity, the nearer limit
  EXPECT_EQ(P(0).c, 1.0);
  Send(Move, 200, 150);
  EXPECT_EQ(P(0).c, -1.0);
}

TEST_F(EnvelopeGraphs, TheWheelOverAnUnselectedBarChangesOnlyItsPoint) {
  SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}});
  P(0).Flags |= YEnvelopePoint::Selected;
  P(2).Flags |= YEnvelopePoint::Selected;
  // Beside the point, on its bar.
  EXPECT_EQ(Send(YControlEvent::MouseWheel, 192, 110, 0, 0, 120), 1);
  EXPECT_NEAR(P(1).SmoothX1, 0.05, 1e-12);
  EXPECT_NEAR(P(1).SmoothX2, 0.05, 1e-12);
  EXPECT_EQ(P(0).SmoothX1, 0.0);
  EXPECT_EQ(changes.Indices, (std::vector<int32_t>{-1}));  // two selected
  EXPECT_EQ(Send(YControlEvent::MouseWheel, 192, 110, Ctrl, 0, 120), 0);
}

TEST_F(EnvelopeGraphs, KeysDeleteAndSelectAll) {
  SetPoints({});
  EXPECT_EQ(Key(YEnvelopeGraph::KeyA, Ctrl), 1);  // nothing to select, still consumed
  SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}});
  EXPECT_EQ(Key(YEnvelopeGraph::KeyDelete, 0), 0);
  EXPECT_EQ(envelope().GetPointCount(), 3);
  EXPECT_EQ(Key(YEnvelopeGraph::KeyA, 0), 0);
  EXPECT_EQ(Key(YEnvelopeGraph::KeyA, Ctrl), 1);
  EXPECT_EQ(envelope().CountSelectedPoints(), 3);
  EXPECT_EQ(Key(YEnvelopeGraph::KeyDelete, 0), 1);
  EXPECT_EQ(envelope().GetPointCount(), 0);
  EXPECT_EQ(changes.Indices, (std::vector<int32_t>{-1}));
}

TEST_F(EnvelopeGraphs, ADoubleClickOnALockedPointsHandleInsertsAPoint) {
  SetPoints({{0.0, 0.0}, {1.0, 1.0}}, YEnvelopePoint::TypeFree1);
  P(0).c = 0.4;
  P(0).Flags |= YEnvelopePoint::Locked | YEnvelopePoint::Selected;
  envelope().Validate();
  ASSERT_EQ(Send(DoubleClick, 200, 110), 1);
  ASSERT_EQ(envelope().GetPointCount(), 3);
  EXPECT_EQ(P(0).c, 0.4);
  EXPECT_EQ(envelope().CountSelectedPoints(), 0);
  // Unlocked, the double click resets the shape instead.
  SetPoints({{0.0, 0.0}, {1.0, 1.0}}, YEnvelopePoint::TypeFree1);
  P(0).c = 0.4;
  ASSERT_EQ(Send(DoubleClick, 200, 110 - 40), 1);  // the handle at (0.5, 0.7)
  EXPECT_EQ(envelope().GetPointCount(), 2);
  EXPECT_EQ(P(0).c, 0.0);
  EXPECT_EQ(changes.Indices, (std::vector<int32_t>{0}));
}

// ---- input ----

TEST_F(EnvelopeGraphs, SelectionClicksDragTheClickedPointOrTheWholeSelection) {
  SetPoints({{0.0, 0.0}, {0.25, 0.25}, {0.5, 0.5}, {0.75, 0.25}, {1.0, 0.0}});
  for (int32_t i : {1, 2, 3}) P(i).Flags |= YEnvelopePoint::Selected;
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  EXPECT_EQ(graph.GetPointer(0).DragMode, DragSelection);
  Send(Move, 200, 100);
  EXPECT_NEAR(P(1).y, 0.3, 1e-12);
  EXPECT_NEAR(P(3).y, 0.3, 1e-12);
  EXPECT_EQ(changes.Indices, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Send(LeftUp, 200, 100), 1);
  // An unselected point: the selection goes, the point is dragged alone.
  ASSERT_EQ(Send(LeftDown, 300, 210), 1);
  EXPECT_EQ(graph.GetPointer(0).DragMode, DragPoint);
  EXPECT_EQ(envelope().CountSelectedPoints(), 0);
  Send(LeftUp, 300, 210);
}

TEST_F(EnvelopeGraphs, AShiftRubberBandAddsToTheSelection) {
  SetPoints({{0.0, 0.0}, {0.25, 0.25}, {0.5, 0.5}, {0.75, 0.25}, {1.0, 0.0}});
  P(0).Flags |= YEnvelopePoint::Selected;
  ASSERT_EQ(Send(LeftDown, 140, 60, Shift), 1);
  EXPECT_EQ(graph.GetPointer(0).DragMode, DragSelectionRect);
  Send(Move, 260, 190, Shift);
  EXPECT_EQ(Send(LeftUp, 260, 190, Shift), 1);
  EXPECT_EQ(envelope().CountSelectedPoints(), 4);
  EXPECT_FALSE(P(4).Has(YEnvelopePoint::Selected));
  EXPECT_TRUE(changes.Indices.empty());  // selection is not announced
}

TEST_F(EnvelopeGraphs, AFullyFixedPointPassesThePressOn) {
  SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}});
  P(1).Flags |= YEnvelopePoint::FullyFixed;
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  EXPECT_EQ(graph.GetPointer(0).DragMode, DragSmoothingRight);
  EXPECT_EQ(graph.GetPointer(0).PointIndex, 1);
}

TEST_F(EnvelopeGraphs, TwoTouchesDragTwoPoints) {
  SetPoints({{0.0, 0.0}, {0.25, 0.25}, {0.75, 0.25}, {1.0, 0.0}});
  ASSERT_EQ(Send(LeftDown, 160, 170, 0, 1), 1);  // 10 pixels off: only touch finds it
  ASSERT_EQ(Send(LeftDown, 250, 160, 0, 2), 1);
  EXPECT_EQ(graph.GetPointer(1).PointIndex, 1);
  EXPECT_EQ(graph.GetPointer(2).PointIndex, 2);
  Send(Move, 150, 110, 0, 1);
  Send(Move, 250, 60, 0, 2);
  EXPECT_NEAR(P(1).y, 0.5, 1e-12);
  EXPECT_NEAR(P(2).y, 0.75, 1e-12);
  // Pointer numbers above 15 have no record.
  EXPECT_EQ(Send(LeftDown, 150, 110, 0, 16), 0);
}

TEST_F(EnvelopeGraphs, RightClickPointLists) {
  SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}}, YEnvelopePoint::TypeFree1);
  P(1).Flags |= YEnvelopePoint::Selected;
  P(2).Flags |= YEnvelopePoint::Selected;
  EXPECT_EQ(Send(RightDown, 200, 110), 0);
  EXPECT_EQ(Send(RightUp, 200, 110), 1);
  EXPECT_EQ(graph.MenuPoints, (std::vector<YEnvelopePoint*>{&P(1), &P(2)}));
  EXPECT_FALSE(graph.InsertAllowed);
  // The handle of the first segment at (0.25, 0.25).
  Send(RightUp, 150, 160);
  EXPECT_EQ(graph.MenuPoints, (std::vector<YEnvelopePoint*>{&P(0)}));
  EXPECT_TRUE(graph.InsertAllowed);
  // Nothing under the pointer: the selection.
  Send(RightUp, 150, 30);
  EXPECT_EQ(graph.MenuPoints, (std::vector<YEnvelopePoint*>{&P(1), &P(2)}));
  // With Ctrl or Shift no menu.
  EXPECT_EQ(Send(RightUp, 150, 30, Ctrl), 0);
  EXPECT_EQ(graph.Menus, 3);
}

TEST_F(EnvelopeGraphs, MiddleAndCtrlRightGesturesDrawAndErase) {
  SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}});
  EXPECT_EQ(Send(RightDown, 200, 50, Ctrl), 1);  // erases the middle point
  EXPECT_EQ(envelope().GetPointCount(), 2);
  EXPECT_EQ(Send(MiddleDown, 200, 50), 1);
  EXPECT_EQ(envelope().GetPointCount(), 3);
  EXPECT_NEAR(P(1).y, 0.8, 1e-12);
  EXPECT_EQ(graph.GetPointer(0).PointIndex, -1);
  EXPECT_EQ(Send(YControlEvent::MiddleButtonUp, 200, 50), 0);
  // A move with no button held does nothing.
  EXPECT_EQ(Send(Move, 220, 50), 0);
}

TEST_F(EnvelopeGraphs, FocusLossEndsADrag) {
  SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}});
  ASSERT_EQ(Send(LeftDown, 200, 110), 1);
  ASSERT_EQ(graph.GetPointer(0).PointIndex, 1);
  YControlEvent lost;
  lost.Type = YControlEvent::FocusLost;
  EXPECT_EQ(graph.OnEvent(editor, &lost), 0);
  EXPECT_EQ(graph.GetPointer(0).PointIndex, -1);
  EXPECT_EQ(Send(Move, 200, 60), 0);
  EXPECT_NEAR(P(1).y, 0.5, 1e-12);
}

TEST_F(EnvelopeGraphs, ADoubleClickOnEmptySpaceInsertsAPointThatFollows) {
  SetPoints({{0.0, 0.0}, {1.0, 0.0}});
  ASSERT_EQ(Send(DoubleClick, 200, 60), 1);
  ASSERT_EQ(envelope().GetPointCount(), 3);
  EXPECT_EQ(graph.GetPointer(0).PointIndex, 1);
  Send(Move, 220, 40);
  EXPECT_NEAR(P(1).x, 0.6, 1e-12);
  EXPECT_NEAR(P(1).y, 0.85, 1e-12);
  Send(LeftUp, 220, 40);
  // A double click on a free point deletes it.
  ASSERT_EQ(Send(DoubleClick, 220, 40), 1);
  EXPECT_EQ(envelope().GetPointCount(), 2);
  // Outside the editor nothing happens.
  EXPECT_EQ(Send(DoubleClick, 500, 40), 0);
}

// ---- painting ----

class PaintDrawer : public RecordingDrawer {
 public:
  YColor GetColor(int32_t /*index*/) override { return YColor::FromValue(0xFF3060C0u); }
};

int32_t CountPrefix(const Calls& calls, const std::string& prefix) {
  int32_t n = 0;
  for (const std::string& call : calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

TEST_F(EnvelopeGraphs, PaintingLayersAndAlphas) {
  SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}}, YEnvelopePoint::TypeFree1);
  graph.Colour = YColor::FromValue(0xFF3060C0u);
  PaintDrawer drawer;
  graph.Paint(editor, drawer);
  const Calls calls = drawer.DrawCalls();
  EXPECT_EQ(CountPrefix(calls, "PaintHorizontalGraph"), 1);
  EXPECT_EQ(CountPrefix(calls, "EndLineTo"), 2);
  EXPECT_EQ(CountPrefix(calls, "FillCircle"), 3 + 2);  // points, handles
  EXPECT_EQ(CountPrefix(calls, "FillRectangle"), 9);   // three bars
  EXPECT_EQ(CountPrefix(calls, "LineToF (100, 210) 0xC83060C0"), 1);
  EXPECT_EQ(CountPrefix(calls, "FillCircle (200, 110) 3 0xC83060C0 1"), 1);
  // The handle of a bright colour is black with the line's alpha.
  EXPECT_EQ(CountPrefix(calls, "FillCircle (150, 160) 4 0xC8000000 1"), 1);
  // Bars reach into the overlay area: the clip is the overlay area there.
  EXPECT_EQ(CountPrefix(calls, "SetClipRect (98, 0, 379, 212)"), 1);

  graph.FillUnderCurve = false;
  drawer.Clear();
  graph.Paint(editor, drawer);
  EXPECT_EQ(CountPrefix(drawer.DrawCalls(), "PaintHorizontalGraph"), 0);
  EXPECT_EQ(CountPrefix(drawer.DrawCalls(), "FillCircle"), 5);

  envelope().DrawingMode = true;
  graph.FillUnderCurve = true;
  drawer.Clear();
  graph.Paint(editor, drawer);
  EXPECT_EQ(CountPrefix(drawer.DrawCalls(), "PaintHorizontalGraph"), 1);
  EXPECT_EQ(CountPrefix(drawer.DrawCalls(), "FillCircle"), 0);
  EXPECT_EQ(CountPrefix(drawer.DrawCalls(), "FillRectangle"), 0);
  EXPECT_EQ(drawer.DrawCalls().back(), "SetClipRect (0, 0, 999, 999)");
}

TEST_F(EnvelopeGraphs, HandleColours) {
  struct Case {
    uint32_t Colour;
    const char* Handle;
  };
  const Case cases[] = {{0xFF000040u, "0xC80000FF"}, {0xFFFFFFFFu, "0xC8000000"}, {0xFF000000u, "0xC8FFFFFF"}};
  SetPoints({{0.0, 0.0}, {1.0, 1.0}}, YEnvelopePoint::TypeFree1);
  for (const Case& c : cases) {
    graph.Colour = YColor::FromValue(c.Colour);
    PaintDrawer drawer;
    graph.Paint(editor, drawer);
    EXPECT_EQ(CountPrefix(drawer.DrawCalls(), std::string("FillCircle (200, 110) 4 ") + c.Handle), 1) << c.Handle;
  }
}

TEST_F(EnvelopeGraphs, ARubberBandShowsItsPointsGreenBeforeRelease) {
  SetPoints({{0.0, 0.0}, {0.25, 0.25}, {0.5, 0.5}, {1.0, 0.0}});
  graph.Colour = YColor::FromValue(0xFF3060C0u);
  ASSERT_EQ(Send(LeftDown, 140, 80), 1);
  Send(Move, 210, 190);
  PaintDrawer drawer;
  graph.Paint(editor, drawer);
  const Calls calls = drawer.DrawCalls();
  EXPECT_EQ(CountPrefix(calls, "FillCircle (150, 160) 3 0xFF00FF00"), 1);
  EXPECT_EQ(CountPrefix(calls, "FillCircle (200, 110) 3 0xFF00FF00"), 1);
  EXPECT_EQ(CountPrefix(calls, "FillCircle (100, 210) 3 0xC83060C0"), 1);
  EXPECT_EQ(envelope().CountSelectedPoints(), 0);
}

TEST_F(EnvelopeGraphs, ASinglePointFillsAtItsLevelWithoutALineOrBar) {
  SetPoints({{0.5, 0.5}});
  graph.Colour = YColor::FromValue(0xFF3060C0u);
  PaintDrawer drawer;
  graph.Paint(editor, drawer);
  const Calls calls = drawer.DrawCalls();
  EXPECT_EQ(CountPrefix(calls, "PaintHorizontalGraph [(100, 110) (101, 110)"), 1);
  EXPECT_EQ(CountPrefix(calls, "LineToF"), 0);
  EXPECT_EQ(CountPrefix(calls, "FillRectangle"), 0);
  EXPECT_EQ(CountPrefix(calls, "FillCircle"), 1);
}

TEST_F(EnvelopeGraphs, TheSampledColumnsAgreeWithTheCompiledCurve) {
  SetPoints({{0.0, 0.1}, {0.3, 0.9}, {0.6, 0.2}, {1.0, 0.7}}, YEnvelopePoint::TypeMode2);
  P(1).c = 0.6;
  P(2).SmoothX1 = 0.5;
  envelope().Validate();
  graph.Flags &= uint8_t(~YGraph::FlagInteractive);
  PaintDrawer drawer;
  graph.Paint(editor, drawer);
  YEnvelopeCurve reference;
  reference.Build(envelope());
  // The curve's vertices: one per column between the first and last point.
  std::vector<std::string> vertices;
  for (const std::string& call : drawer.DrawCalls())
    if (call.rfind("LineToF", 0) == 0) vertices.push_back(call);
  ASSERT_FALSE(vertices.empty());
  // Columns 100 .. 300 sample 0 .. 1 in steps of 1 / 201 (the column count).
  for (int32_t column = 100; column <= 300; ++column) {
    const double expected = PixelY(reference.GetValue((column - 100) / 201.0));
    const YPointF vertex{double(column), expected};
    bool found = false;
    for (const std::string& call : vertices) {
      double vx = 0.0, vy = 0.0;
      if (std::sscanf(call.c_str(), "LineToF (%lf, %lf)", &vx, &vy) == 2 && vx == vertex.X) {
        found = std::fabs(vy - vertex.Y) < 1e-3;
        if (found) break;
      }
    }
    EXPECT_TRUE(found) << column;
  }
}

// ---- threads ----

TEST_F(EnvelopeGraphs, EditsRaceCurveBuildsUnderTheEnvelopesLock) {
  YReadWriteLock lock;
  envelope().SetLock(&lock);
  SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}});
  std::atomic<bool> done{false};
  std::thread audio([&] {
    YEnvelopeCurve curve;
    float out[64];
    while (!done.load()) {
      curve.Build(envelope());
      curve.RenderRange(out, 0.0, 1.0 / 64, 64);
    }
  });
  for (int32_t i = 0; i < 200; ++i) {
    graph.DrawStroke(editor, 0, 120 + i % 160, 50 + i % 100, 120 + i % 160);
    graph.EraseColumns(editor, 0, 140 + i % 100, 140 + i % 100);
    RecordingDrawer drawer;
    graph.Paint(editor, drawer);
  }
  done = true;
  audio.join();
  envelope().SetLock(nullptr);
  EXPECT_GE(envelope().GetPointCount(), 1);
}

}  // namespace YEnvelopeGraphTest
