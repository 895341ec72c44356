// The areas graph over the equalizer's areas data, painted on the recording
// drawer into a plot from (100, 10) to (300, 210): positions through the zoom
// window, rows (from the bottom or the top, inverted, maximized), fills,
// borders, label colours and where the labels go; and an area as a list entry.

#include "gui/editors/YAreasGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dsp/YGraphAreas.h"
#include "CallCounting.h"
#include "GraphEditorTestSupport.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"

namespace YAreasGraphTest {

using GuiTest::World;

class LabelDrawer : public RecordingDrawer {
 public:
  explicit LabelDrawer(YFont* font) : Font(font) { Name(font, "F"); }
  YFont* GetFont(int32_t index) override { return index == YAreasGraph::LabelFont ? Font : nullptr; }
  YColor GetColor(int32_t /*index*/) override { return YColor::FromValue(0xFF3060C0u); }

 private:
  YFont* Font;
};

class AreasGraphs : public GraphEditorTest::EditorFixture {
 protected:
  void SetUp() override {
    GraphEditorTest::EditorFixture::SetUp();
    editor->AddGraph(&graph, false);
  }
  // An area from f1 to f2 Hz in rows row .. row + height - 1.
  YGraphArea& Add(const char* name, double f1, double f2, int32_t row, int32_t height = 1,
                  YColor colour = YColor::FromRgba(255, 0, 0, 255)) {
    auto area = std::make_unique<YGraphArea>();
    area->Name = YString::FromCString(name);
    area->Min.SetNumber(std::log10(f1));
    area->Max.SetNumber(std::log10(f2));
    area->Row = row;
    area->Height = height;
    area->Color = colour;
    YGraphArea& added = *area;
    areas.Areas.Add(std::move(area));
    return added;
  }
  Calls Paint() {
    LabelDrawer drawer(&Font);
    graph.Paint(editor, drawer);
    return drawer.DrawCalls();
  }
  std::vector<std::string> Fills() {
    std::vector<std::string> fills;
    for (const std::string& call : Paint())
      if (call.rfind("FillRectangle", 0) == 0) fills.push_back(call);
    return fills;
  }

  YGraphAreas areas;
  YAreasGraph graph{areas};
};

TEST_F(AreasGraphs, AnAreaWhoseStartLiesAboveItsEndSpansTheSameColumns) {
  areas.MaximizeRows = false;
  Add("Mids", 200.0, 2000.0, 0);
  Add("Mids", 2000.0, 200.0, 1);
  // log10 200 is a third of the axis: column 166, log10 2000 column 233; rows
  // of 20 pixels from the bottom.
  EXPECT_EQ(Fills(), (std::vector<std::string>{"FillRectangle (166, 190, 233, 210) 0x7FFF0000 1",
                                               "FillRectangle (166, 170, 233, 190) 0x7FFF0000 1"}));
}

TEST_F(AreasGraphs, AnEmptyValueRangeStartsAtTheLeftEndAndTheZoomMovesTheBars) {
  areas.MaximizeRows = false;
  YGraphArea& area = Add("A", 200.0, 2000.0, 0);
  area.Min.SetRange(2.0, 2.0);
  EXPECT_EQ(CountPrefix(Paint(), "FillRectangle (100, 190, 233, 210)"), 1);
  editor->ZoomXStart = 0.5;
  EXPECT_EQ(CountPrefix(Paint(), "FillRectangle (-100, 190, 166, 210)"), 1);
}

TEST_F(AreasGraphs, RowsFromTheTopAndInverted) {
  areas.MaximizeRows = false;
  Add("A", 200.0, 2000.0, 0);
  Add("B", 200.0, 2000.0, 1, 2);
  areas.FromTop = true;
  EXPECT_EQ(Fills(), (std::vector<std::string>{"FillRectangle (166, 10, 233, 30) 0x7FFF0000 1",
                                               "FillRectangle (166, 30, 233, 70) 0x7FFF0000 1"}));
  // Inverted over rows 0 .. 3: the first becomes row 2, the second row 0.
  areas.FromTop = false;
  areas.InvertRows = true;
  EXPECT_EQ(Fills(), (std::vector<std::string>{"FillRectangle (166, 150, 233, 170) 0x7FFF0000 1",
                                               "FillRectangle (166, 170, 233, 210) 0x7FFF0000 1"}));
}

TEST_F(AreasGraphs, MaximizedRowsShareThePlotHeightAndHiddenAreasDoNotCount) {
  Add("Hidden", 200.0, 2000.0, 0).Enabled = 0;
  Add("A", 200.0, 2000.0, 2);
  Add("B", 200.0, 2000.0, 3);
  Add("C", 200.0, 2000.0, 4);
  EXPECT_EQ(Fills(), (std::vector<std::string>{"FillRectangle (166, 143, 233, 210) 0x7FFF0000 1",
                                               "FillRectangle (166, 77, 233, 143) 0x7FFF0000 1",
                                               "FillRectangle (166, 10, 233, 77) 0x7FFF0000 1"}));
  // With nothing shown nothing is drawn, not even the clip.
  for (YGraphArea* area : areas.Areas) area->Enabled = 0;
  EXPECT_EQ(CountPrefix(Paint(), "FillRectangle"), 0);
}

TEST_F(AreasGraphs, LabelsInsideTheBarOrOneWordPerLineOverTheBar) {
  areas.MaximizeRows = false;
  Add("Low mids", 100.0, 20000.0, 0);
  Add("Presence", 200.0, 2000.0, 1);
  Add("Air band", 10000.0, 11000.0, 2);
  const Calls calls = Paint();
  EXPECT_EQ(CountPrefix(calls, "DrawAlignedText F (147, 191, 299, 209) \"Low mids\" 9"), 1);
  EXPECT_EQ(CountPrefix(calls, "DrawAlignedText F (-833, 171, 1232, 189) \"Presence\" 9"), 1);
  // The first word does not fit into the narrow bar: one word per line.
  EXPECT_EQ(CountPrefix(calls, "DrawAlignedText F (-720, 151, 1281, 169) \"Air\nband\" 9"), 1);
}

TEST_F(AreasGraphs, LabelColoursFollowTheFillFrom128On) {
  areas.MaximizeRows = false;
  struct Case {
    double Alpha;
    YColor Colour;
    const char* Fill;
    const char* Border;
  };
  const Case cases[] = {
      // Fill alpha 0.5: 127, the label keeps the style colour.
      {0.5, YColor::FromRgba(255, 255, 255, 255), "0x7FFFFFFF", "Rectangle (166, 190, 233, 210) 0xFF3060C0"},
      // 128: a bright fill gets a black label, a dark one a white label.
      {0.503, YColor::FromRgba(255, 255, 255, 255), "0x80FFFFFF", "Rectangle (166, 190, 233, 210) 0x80000000"},
      {0.503, YColor::FromRgba(0, 0, 40, 255), "0x80000028", "Rectangle (166, 190, 233, 210) 0x80FFFFFF"},
      // A transparent area colour scales the fill down.
      {1.0, YColor::FromRgba(255, 0, 0, 100), "0x64FF0000", "Rectangle (166, 190, 233, 210) 0xFF3060C0"},
  };
  for (const Case& c : cases) {
    areas.Areas.DeleteAll();
    areas.Alpha = c.Alpha;
    Add("A", 200.0, 2000.0, 0, 1, c.Colour);
    const Calls calls = Paint();
    EXPECT_EQ(CountPrefix(calls, std::string("FillRectangle (166, 190, 233, 210) ") + c.Fill), 1) << c.Fill;
    EXPECT_EQ(CountPrefix(calls, c.Border), 1) << c.Border;
  }
}

TEST(GraphAreaListItems, CaptionAndEnabledStateAreTheAreas) {
  YGraphArea area;
  area.Name = YString("Low end");
  YGraphAreaListItem item(area);
  YString text;
  item.GetCaption(nullptr, 0).GetText(text);
  EXPECT_EQ(text, YString("Low end"));
  EXPECT_TRUE(item.IsEnabled());
  item.SetEnabled(false);
  EXPECT_EQ(area.Enabled, 0);
  area.Name = YString("Sub");
  item.GetCaption(nullptr, 0).GetText(text);
  EXPECT_EQ(text, YString("Sub"));
  EXPECT_EQ(item.GetName(), YString("Sub"));
}

}  // namespace YAreasGraphTest
