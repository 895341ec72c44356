// Graph items in an editor: leaving the list on destruction, the editor
// detaching its items, the value-to-pixel transform with and without the
// editor's zoom (and its refusal of empty ranges), the colour rule, the
// preset caption and the sizing of the items' point array.

#include "gui/editors/YGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YGraphTest {

YString Text(const char* text) { return YString::FromCString(text); }

// An editor in a window of the recording window system (deleted with it).
struct EditorWindow {
  GuiTest::World World;
  YControl& Window = World.MakeWindow("W");
  YGraphEditor& Editor = *new YGraphEditor(&Window, YString("display"));
};

// A drawer whose style colour 1 is known.
class ColourDrawer : public RecordingDrawer {
 public:
  YColor GetColor(int32_t index) override { return index == 1 ? Style : YColor{}; }
  YColor Style = YColor::FromValue(0xC8102030u);
};

TEST(YGraphTest, AnItemDestroyedWhileAttachedLeavesTheListInOrder) {
  EditorWindow world;
  YGraphEditor& editor = world.Editor;
  YScaledGraph a, c, d;
  auto b = std::make_unique<YScaledGraph>();
  editor.AddGraph(&a, false);
  editor.AddGraph(b.get(), false);
  editor.AddGraph(&c, false);
  editor.AddGraph(&d, false);
  EXPECT_EQ(b->GetEditor(), &editor);
  b.reset();
  ASSERT_EQ(editor.GetGraphCount(), 3);
  EXPECT_EQ(editor.GetGraph(0), &a);
  EXPECT_EQ(editor.GetGraph(1), &c);
  EXPECT_EQ(editor.GetGraph(2), &d);
}

TEST(YGraphTest, AnEditorDestroyedFirstDetachesItsItems) {
  EditorWindow world;
  YScaledGraph item;
  world.Editor.AddGraph(&item, false);
  delete &world.Editor;
  EXPECT_EQ(item.GetEditor(), nullptr);  // and destroying the item touches no editor
}

TEST(YGraphTest, TheFirstItemAddedWithTakeRangeGivesTheEditorItsRange) {
  EditorWindow world;
  YGraphEditor& editor = world.Editor;
  YScaledGraph first, second;
  first.MinX = -2.0, first.MaxX = 3.0, first.MinY = 10.0, first.MaxY = 20.0;
  second.MinX = 100.0;
  editor.AddGraph(&first, true);
  editor.AddGraph(&second, true);
  EXPECT_EQ(editor.MinX, -2.0);
  EXPECT_EQ(editor.MaxX, 3.0);
  EXPECT_EQ(editor.MinY, 10.0);
  EXPECT_EQ(editor.MaxY, 20.0);
}

class Transform : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.PlotArea = YRect{100, 10, 300, 210};
    item.MinX = -1.0, item.MaxX = 3.0;   // width 4
    item.MinY = 20.0, item.MaxY = 60.0;  // width 40
  }
  EditorWindow world;
  YGraphEditor& editor = world.Editor;
  YScaledGraph item;
};

TEST_F(Transform, WithoutZoomTheRangeFillsThePlotExactly) {
  editor.AddGraph(&item, false);
  const YGraphTransform& t = item.Transform;
  ASSERT_TRUE(t.Valid);
  EXPECT_EQ(t.ToPixelX(-1.0), 100.0);
  EXPECT_EQ(t.ToPixelX(3.0), 300.0);
  EXPECT_EQ(t.ToPixelY(20.0), 210.0);  // values grow upwards
  EXPECT_EQ(t.ToPixelY(60.0), 10.0);
  EXPECT_EQ(t.ToValueX(200.0), 1.0);
  EXPECT_EQ(t.ToValueY(110.0), 40.0);
  EXPECT_EQ(t.InverseRangeX, 0.25);
  EXPECT_EQ(t.InverseRangeY, 0.025);
}

TEST_F(Transform, ZoomedTheMiddleHalfFillsThePlot) {
  editor.ZoomXStart = editor.ZoomYStart = 0.25;
  editor.ZoomXEnd = editor.ZoomYEnd = 0.75;
  editor.AddGraph(&item, false);
  const YGraphTransform& t = item.Transform;
  EXPECT_EQ(t.ToPixelX(0.0), 100.0);
  EXPECT_EQ(t.ToPixelX(2.0), 300.0);
  EXPECT_EQ(t.ToPixelY(30.0), 210.0);
  EXPECT_EQ(t.ToPixelY(50.0), 10.0);
  EXPECT_EQ(t.InverseRangeX, 0.25);  // of the whole range, not the visible part
}

TEST_F(Transform, WithoutTheZoomFlagsZoomingDoesNotMoveTheItem) {
  item.Flags &= uint8_t(~(YGraph::FlagZoomX | YGraph::FlagZoomY));
  editor.ZoomXStart = editor.ZoomYStart = 0.5;
  editor.AddGraph(&item, false);
  EXPECT_EQ(item.Transform.ToPixelX(-1.0), 100.0);
  EXPECT_EQ(item.Transform.ToPixelX(3.0), 300.0);
  EXPECT_EQ(item.Transform.ToPixelY(60.0), 10.0);
}

TEST_F(Transform, OneAxisFollowsTheZoomWithoutTheOther) {
  item.Flags &= uint8_t(~YGraph::FlagZoomY);
  editor.ZoomXStart = editor.ZoomYStart = 0.5;
  editor.AddGraph(&item, false);
  EXPECT_EQ(item.Transform.ToPixelX(1.0), 100.0);
  EXPECT_EQ(item.Transform.ToPixelY(20.0), 210.0);
}

TEST_F(Transform, EmptyRangesAndPlotAreasGiveNoTransform) {
  struct Case {
    const char* Name;
    double MinX, MaxX, MinY, MaxY;
    YRect Plot;
    double ZoomXEnd;
  };
  const Case cases[] = {
      {"equal x range", 2.0, 2.0, 0.0, 1.0, {100, 10, 300, 210}, 1.0},
      {"equal y range", 0.0, 1.0, 5.0, 5.0, {100, 10, 300, 210}, 1.0},
      {"plot without width", 0.0, 1.0, 0.0, 1.0, {100, 10, 100, 210}, 1.0},
      {"plot without height", 0.0, 1.0, 0.0, 1.0, {100, 10, 300, 10}, 1.0},
      {"empty zoom window", 0.0, 1.0, 0.0, 1.0, {100, 10, 300, 210}, 0.0},
      {"infinite range", 0.0, INFINITY, 0.0, 1.0, {100, 10, 300, 210}, 1.0},
      {"not a number", NAN, 1.0, 0.0, 1.0, {100, 10, 300, 210}, 1.0},
  };
  for (const Case& c : cases) {
    editor.PlotArea = c.Plot;
    editor.ZoomXEnd = c.ZoomXEnd;
    item.MinX = c.MinX, item.MaxX = c.MaxX, item.MinY = c.MinY, item.MaxY = c.MaxY;
    item.UpdateTransform(&editor);
    EXPECT_FALSE(item.Transform.Valid) << c.Name;
  }
}

TEST(YGraphTest, ColourRule) {
  struct Case {
    uint32_t Own;
    float Factor;
    uint32_t Style;
    uint32_t Expected;
  };
  const Case cases[] = {
      // Own alpha 0: the style colour, its alpha times the factor.
      {0x00FFFFFF, 0.5f, 0xC8102030, 0x64102030},  // 200 x 0.5 = 100
      {0x00FFFFFF, 2.0f, 0xC8102030, 0xFF102030},  // limited to 255
      // Own alpha: ((min(255, a x f) truncated) + 1) x style alpha / 256.
      {0x80405060, 0.9f, 0xC8102030, 0x5A405060},  // (115 + 1) x 200 / 256 = 90
      {0xFF405060, 1.0f, 0xFF102030, 0xFF405060},  // 256 x 255 / 256
      // An alpha below 1 becomes 1.
      {0x00FFFFFF, 0.9f, 0x00102030, 0x01102030},
      {0x01405060, 0.5f, 0x40102030, 0x01405060},
  };
  for (const Case& c : cases) {
    ColourDrawer drawer;
    drawer.Style = YColor::FromValue(c.Style);
    YScaledGraph item;
    item.Colour = YColor::FromValue(c.Own);
    item.AlphaFactor = c.Factor;
    EXPECT_EQ(item.GetColour(nullptr, drawer).GetValue(), c.Expected) << std::hex << c.Own << " " << c.Style;
  }
}

TEST(YGraphTest, PresetCaptionFromTheNameAttribute) {
  YScaledGraph item;
  const YHashedName name = YHashedName::FromAscii("name");
  YXmlNode named(Text("preset"));
  named.SetAttribute(name, YVariant(Text("Warm")));
  YXmlNode unnamed(Text("preset"));
  unnamed.SetAttribute(name, YVariant(YString()));
  YXmlNode missing(Text("preset"));

  YCaptionRef caption;
  YString text;
  ASSERT_TRUE(item.MakePresetCaption(named, caption, nullptr));
  caption.GetText(text);
  EXPECT_EQ(text, Text("Warm"));
  ASSERT_TRUE(item.MakePresetCaption(unnamed, caption, nullptr));
  caption.GetText(text);
  EXPECT_EQ(text, Text("Unnamed preset"));
  EXPECT_FALSE(item.MakePresetCaption(missing, caption, nullptr));
}

TEST(YGraphTest, ThePointArrayKeepsItsPointsAcrossCapacityChanges) {
  static_assert(YPointFArray::HeapAlignment == 32, "the graph operations' points are 32-byte aligned on the heap");
  YScaledGraph item;
  for (int32_t i = 0; i < 10; ++i) item.Points.Add(YPointF{double(i), double(-i)});
  item.Points.SetCapacity(40);
  ASSERT_FALSE(item.Points.IsInline());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(item.Points.GetData()) % 32, 0u);
  ASSERT_EQ(item.Points.GetCount(), 10);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(item.Points[i].X, double(i));

  item.Points.SetCapacity(5);
  EXPECT_TRUE(item.Points.IsInline());
  ASSERT_EQ(item.Points.GetCount(), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(item.Points[i].Y, double(-i));
}

TEST(YGraphTest, PointCountsSizeTheArrayByTheGrowthRule) {
  struct Step {
    int32_t Count;
    int32_t Capacity;
  };
  // Grows to the count, or the power of two above 32; a shrinking list
  // follows the count down; a count that fits keeps the block.
  const Step steps[] = {{10, 10}, {20, 20}, {33, 64}, {40, 64}, {64, 64}, {65, 128}, {50, 64}, {12, 12}, {0, 0}};
  YScaledGraph item;
  for (const Step& s : steps) {
    item.SetPointCount(s.Count);
    EXPECT_EQ(item.Points.GetCount(), s.Count);
    EXPECT_EQ(item.Points.GetCapacity(), s.Capacity) << s.Count;
  }
}

}  // namespace YGraphTest
