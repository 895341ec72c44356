// The piano: key rectangles from the key table (zoom 1 and 2, fit mode),
// presses in gaps, note mode and marks, key colours (the note, the C keys,
// hover, dimmed black keys), scrolling bounds, the wheel, zoom limits
// through the zoomer's delegated steps and Ctrl+wheel, octave labels in the
// authored test font, minimal sizes and the help lines.

#include "gui/controls/YPianoControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ControlTextSupport.h"
#include "ValueControlSupport.h"
#include "core/YEventQueue.h"
#include "core/YVariant.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YZoomer.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YPianoControlTest {

using ControlText::Text;
using Event = YControlEvent;

struct KeyCounter : YEventReceiver {
  explicit KeyCounter(YEvent<YEventArgs>& event) { event.AddHandler(this, &KeyCounter::On); }
  void On(YEventArgs* /*args*/) { ++Count; }
  int32_t Count = 0;
};

// A piano of the kind placed at the window's origin, width x height, with its
// change and key events counted once the queue runs.
struct Rig {
  explicit Rig(int32_t kind, int32_t width = 300, int32_t height = 90)
      : Window(World.MakeWindow("W", 2000, 300)),
        Piano(*new YPianoControl(&Window, Text("P"), kind)),
        Changes(Piano),
        Keys(Piano.onKey) {
    GuiTest::Place(Piano, 0, 0, width, height);
  }
  ~Rig() { Run(); }
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }
  // Paints into a recording surface and gives back its calls.
  Calls Paint() {
    RecordingDrawer drawer(4000, 400);
    Piano.PaintContent(drawer);
    return drawer.DrawCalls();
  }
  void Press(int32_t x, int32_t y) {
    Event event = GuiTest::World::Mouse(Window, Event::LeftButtonDown, x, y, Event::LeftButton);
    EXPECT_EQ(Piano.OnEvent(&event), 1);
    Run();
  }
  int32_t Wheel(int32_t delta, uint8_t input = 0) {
    Event event = GuiTest::World::Mouse(Window, Event::MouseWheel, 20, 20, input);
    event.Delta = delta;
    return Piano.OnEvent(&event);
  }

  GuiTest::World World;
  YControl& Window;
  YPianoControl& Piano;
  ValueControls::ChangeCounter Changes;
  KeyCounter Keys;
};

// The upper gradients of a paint (the calls that start at the keys' top), in
// key order, as their bottom colour: the key's own colour.
std::vector<std::string> KeyColours(const Calls& calls, int32_t top) {
  std::vector<std::string> colours;
  const std::string head = "FillRectangleGradient (";
  for (const std::string& call : calls) {
    if (call.rfind(head, 0) != 0) continue;
    int32_t left = 0, callTop = 0, right = 0, bottom = 0;
    char first[16] = {}, second[16] = {};
    if (std::sscanf(call.c_str(), "FillRectangleGradient (%d, %d, %d, %d) %15s %15s", &left, &callTop, &right, &bottom,
                    first, second) != 6)
      continue;
    if (callTop == top) colours.push_back(second);
  }
  return colours;
}

TEST(YPianoControlTest, KeyRectanglesFollowTheKeyTable) {
  // The table's edges at zoom 1 and style scale 1, for one octave.
  const YRect upper[12] = {{0, 0, 9, 50},   {10, 0, 19, 50}, {20, 0, 27, 50},  {28, 0, 37, 50},
                           {38, 0, 45, 50}, {47, 0, 55, 50}, {56, 0, 65, 50},  {66, 0, 73, 50},
                           {74, 0, 83, 50}, {84, 0, 91, 50}, {92, 0, 101, 50}, {102, 0, 109, 50}};
  const int32_t lowerLeft[12] = {0, -1, 16, -1, 32, 47, -1, 63, -1, 79, -1, 95};
  const int32_t lowerRight[12] = {14, -1, 30, -1, 45, 61, -1, 77, -1, 93, -1, 109};
  Rig rig(YPianoControl::KindButtons);
  // 90 high: the label strip is 76..89, the keys 0..75, black keys end at 50.
  rig.Paint();
  ASSERT_EQ(rig.Piano.upperRects.GetCount(), 128);
  ASSERT_EQ(rig.Piano.lowerRects.GetCount(), 128);
  for (int32_t i = 0; i < 128; ++i) {
    const int32_t s = i % 12;
    const int32_t shift = i / 12 * 112;
    const YRect u = rig.Piano.upperRects[i];
    EXPECT_EQ(u, (YRect{upper[s].Left + shift, 0, upper[s].Right + shift, 50})) << i;
    const YRect l = rig.Piano.lowerRects[i];
    if (lowerLeft[s] < 0) {
      EXPECT_EQ(l, YRect::Empty()) << i;
    } else {
      EXPECT_EQ(l, (YRect{lowerLeft[s] + shift, 51, lowerRight[s] + shift, 75})) << i;
    }
  }
  // At zoom 2 every column doubles: C's upper part 0..18, its lower 0..29,
  // the next octave at 224.
  rig.Piano.zoom.Put(2);
  rig.Paint();
  EXPECT_EQ(rig.Piano.upperRects[0], (YRect{0, 0, 18, 50}));
  EXPECT_EQ(rig.Piano.lowerRects[0], (YRect{0, 51, 29, 75}));
  EXPECT_EQ(rig.Piano.upperRects[4], (YRect{75, 0, 91, 50}));
  EXPECT_EQ(rig.Piano.upperRects[12].Left, 224);
  // A key height puts the keys at the bottom, above the strip.
  rig.Piano.zoom.Put(1);
  rig.Piano.keyHeight = 30;
  rig.Paint();
  EXPECT_EQ(rig.Piano.upperRects[0], (YRect{0, 59, 9, 69}));
  EXPECT_EQ(rig.Piano.lowerRects[0], (YRect{0, 70, 14, 75}));
}

TEST(YPianoControlTest, APressInAGapPostsTheKeyEventAndChangesNothing) {
  Rig rig(YPianoControl::KindButtons);
  rig.Paint();
  const YPoint gaps[] = {{15, 60}, {46, 20}, {46, 60}, {110, 20}, {111, 60}, {150, 85}};
  int32_t presses = 0;
  for (const YPoint& gap : gaps) {
    rig.Press(gap.X, gap.Y);
    ++presses;
    EXPECT_EQ(rig.Piano.GetNote(), 0) << gap.X << "," << gap.Y;
    EXPECT_EQ(rig.Changes.Count, 0) << gap.X << "," << gap.Y;
    EXPECT_EQ(rig.Keys.Count, presses) << gap.X << "," << gap.Y;
  }
}

TEST(YPianoControlTest, BeforeTheFirstPaintNoKeyIsHit) {
  Rig rig(YPianoControl::KindButtons);
  rig.Press(5, 20);
  EXPECT_EQ(rig.Piano.GetNote(), 0);
  EXPECT_EQ(rig.Changes.Count, 0);
  EXPECT_EQ(rig.Keys.Count, 1);
}

TEST(YPianoControlTest, NoteModePressingTheCurrentNoteChangesNothing) {
  Rig rig(YPianoControl::KindButtons, 1200);
  rig.Piano.SetNoteSource(YValueLink<int32_t>(69), false);
  rig.Paint();
  // A4: 5 octaves in, columns 84..91.
  rig.Press(5 * 112 + 88, 20);
  EXPECT_EQ(rig.Piano.GetNote(), 69);
  EXPECT_EQ(rig.Changes.Count, 0);
  EXPECT_EQ(rig.Keys.Count, 1);
  // C4 in its lower part.
  rig.Press(5 * 112 + 5, 60);
  EXPECT_EQ(rig.Piano.GetNote(), 60);
  EXPECT_EQ(rig.Changes.Count, 1);
  EXPECT_EQ(rig.Keys.Count, 2);
}

TEST(YPianoControlTest, WithMarksAPressTogglesTheKeyAndLeavesTheNote) {
  Rig rig(YPianoControl::KindButtons);
  rig.Piano.SetMarks(std::make_unique<uint8_t[]>(128));
  EXPECT_EQ(rig.Piano.pianoFlags & YPianoControl::OwnsMarks, YPianoControl::OwnsMarks);
  rig.Paint();
  rig.Press(15, 20);  // C#
  EXPECT_EQ(rig.Piano.marks[1], 1);
  rig.Press(15, 20);
  EXPECT_EQ(rig.Piano.marks[1], 0);
  EXPECT_EQ(rig.Changes.Count, 2);
  EXPECT_EQ(rig.Piano.GetNote(), 0);
}

TEST(YPianoControlTest, KeyColours) {
  // The recording style's colour of index i is 0xFF00000i; "shape" is opaque.
  struct Case {
    const char* Name;
    int32_t KeyCount;
    int32_t Note;
    bool Marks;
    int32_t Hover;
    std::vector<std::string> Colours;  // keys 0 to 4
  } cases[] = {
      {"the note in the marked colour, C in grey",
       128,
       2,
       false,
       -1,
       {"0xFFB4B4B4", "0xFF141414", "0xFF000002", "0xFF141414", "0xFFF0F0F0"}},
      {"a black note dimmed",
       128,
       1,
       false,
       -1,
       {"0xFFB4B4B4", "0xFF000001", "0xFFF0F0F0", "0xFF141414", "0xFFF0F0F0"}},
      {"an empty mark array colours no key",
       128,
       2,
       true,
       -1,
       {"0xFFB4B4B4", "0xFF141414", "0xFFF0F0F0", "0xFF141414", "0xFFF0F0F0"}},
      {"fewer than 13 keys: no grey C",
       12,
       3,
       false,
       -1,
       {"0xFFF0F0F0", "0xFF141414", "0xFFF0F0F0", "0xFF000001", "0xFFF0F0F0"}},
      {"a hovered C brightened to 200",
       128,
       5,
       false,
       0,
       {"0xFFC8C8C8", "0xFF141414", "0xFFF0F0F0", "0xFF141414", "0xFFF0F0F0"}},
      {"a hovered black key",
       128,
       5,
       false,
       1,
       {"0xFFB4B4B4", "0xFF282828", "0xFFF0F0F0", "0xFF141414", "0xFFF0F0F0"}},
  };
  for (const Case& c : cases) {
    Rig rig(YPianoControl::KindButtons);
    rig.Piano.SetKeyCount(c.KeyCount);
    rig.Piano.SetNoteSource(YValueLink<int32_t>(c.Note), false);
    if (c.Marks) rig.Piano.SetMarks(std::make_unique<uint8_t[]>(128));
    rig.Piano.hoverKey = c.Hover;
    std::vector<std::string> colours = KeyColours(rig.Paint(), 0);
    ASSERT_GE(colours.size(), 5u) << c.Name;
    colours.resize(5);
    EXPECT_EQ(colours, c.Colours) << c.Name;
  }
}

TEST(YPianoControlTest, ScrollingWithoutAZoomerStopsAtBothEnds) {
  // 128 keys: 112 x 128 / 12 = 1194 pixels in 300.
  struct Case {
    int32_t KeyCount;
    int32_t To;
    int32_t Position;
  } cases[] = {{128, -50, 0}, {128, 500, 500}, {128, 894, 894}, {128, 1000, 894}, {12, 50, 0}, {12, -5, 0}};
  for (const Case& c : cases) {
    Rig rig(YPianoControl::KindButtons);
    rig.Piano.SetKeyCount(c.KeyCount);
    rig.Piano.ScrollTo(c.To);
    EXPECT_EQ(rig.Piano.scrollPosition.Get(), c.Position) << c.KeyCount << " " << c.To;
  }
}

TEST(YPianoControlTest, TheBorderButtonsScrollBy55) {
  Rig rig(YPianoControl::KindButtons);
  ASSERT_NE(rig.Piano.rightButton, nullptr);
  ASSERT_NE(rig.Piano.leftButton, nullptr);
  EXPECT_TRUE(rig.Piano.rightButton->Has(YControl::Flag::UseParentHelp));
  rig.Piano.rightButton->Click(nullptr);
  rig.Run();
  rig.Piano.rightButton->Click(nullptr);
  rig.Run();
  EXPECT_EQ(rig.Piano.scrollPosition.Get(), 110);
  rig.Piano.leftButton->Click(nullptr);
  rig.Run();
  EXPECT_EQ(rig.Piano.scrollPosition.Get(), 55);
}

TEST(YPianoControlTest, TheWheelScrolls20PixelsAStep) {
  struct Case {
    int32_t Delta;
    int32_t Position;
  } cases[] = {{60, 220}, {240, 240}, {-360, 140}, {1, 220}, {-119, 180}, {119, 220}, {120, 220}};
  for (const Case& c : cases) {
    Rig rig(YPianoControl::KindButtons);
    rig.Piano.scrollPosition.Put(200);
    EXPECT_EQ(rig.Wheel(c.Delta), 1);
    EXPECT_EQ(rig.Piano.scrollPosition.Get(), c.Position) << c.Delta;
  }
  // With Alt the wheel is not the piano's.
  Rig rig(YPianoControl::KindButtons);
  rig.Piano.scrollPosition.Put(200);
  rig.Wheel(120, Event::AltKey);
  EXPECT_EQ(rig.Piano.scrollPosition.Get(), 200);
}

TEST(YPianoControlTest, ZoomStaysWithinOneToSixteen) {
  struct Case {
    int32_t From;
    bool In;
    int32_t To;
  } cases[] = {{2, false, 1}, {1, false, 1}, {5, false, 4}, {15, true, 16}, {16, true, 16}, {1, true, 2}};
  for (const Case& c : cases) {
    Rig rig(YPianoControl::KindZoomerWithButtons);
    rig.Piano.zoom.Put(c.From);
    // The zoomer asks the piano for its steps.
    if (c.In)
      rig.Piano.zoomer->ZoomIn(true, false);
    else
      rig.Piano.zoomer->ZoomOut(true, false);
    EXPECT_EQ(rig.Piano.GetZoom(), c.To) << c.From << (c.In ? " in" : " out");
    // The zoomer's span is the width at the new zoom.
    EXPECT_DOUBLE_EQ(rig.Piano.zoomer->visibleSize.Get(), 300.0 / c.To) << c.From;
  }
}

TEST(YPianoControlTest, CtrlWheelZoomsThroughTheZoomer) {
  Rig rig(YPianoControl::KindZoomerWithButtons);
  ASSERT_NE(rig.Piano.zoomer->zoomInButton, nullptr);
  ASSERT_NE(rig.Piano.zoomer->zoomOutButton, nullptr);
  EXPECT_EQ(rig.Piano.zoomer->zoomDefaultButton, nullptr);
  rig.World.System.InputBits = Event::ControlKey;
  EXPECT_EQ(rig.Wheel(120), 1);
  EXPECT_EQ(rig.Wheel(30), 1);
  EXPECT_EQ(rig.Piano.GetZoom(), 3);
  EXPECT_EQ(rig.Wheel(-120), 1);
  EXPECT_EQ(rig.Piano.GetZoom(), 2);
  // Without Ctrl the wheel moves the zoomer's position.
  rig.World.System.InputBits = 0;
  rig.Wheel(240);
  EXPECT_DOUBLE_EQ(rig.Piano.zoomer->position.Get(), 40.0);
  EXPECT_EQ(rig.Piano.scrollPosition.Get(), 0);
  rig.Paint();
  EXPECT_EQ(rig.Piano.scrollPosition.Get(), 40);
  // Painting at zoom 2 from unzoomed pixel 40: C starts at -80.
  EXPECT_EQ(rig.Piano.upperRects[0].Left, -80);
}

TEST(YPianoControlTest, AFittedPianoKeepsEveryKeyInItsWidthAndIgnoresTheWheel) {
  // Whole octaves keep the octaves' scale: 120 keys (1120 units) in 560
  // pixels are 56 pixels an octave, the last B ending before its gap.
  {
    Rig rig(YPianoControl::KindFit, 560);
    rig.Piano.SetKeyCount(120);
    rig.Paint();
    EXPECT_EQ(rig.Piano.upperRects[12].Left, 56);
    EXPECT_EQ(rig.Piano.lowerRects[119].Right, 558);
  }
  for (int32_t width : {640, 200, 1500}) {
    Rig rig(YPianoControl::KindFit, width);
    rig.Paint();
    // The last key, G of a short octave, ends at the right edge.
    EXPECT_EQ(rig.Piano.lowerRects[127].Right, width - 1) << width;
    EXPECT_LE(rig.Piano.upperRects[127].Right, width - 1) << width;
    EXPECT_EQ(rig.Piano.upperRects[0].Left, 0) << width;
    for (int32_t i = 1; i < 128; ++i) EXPECT_GT(rig.Piano.upperRects[i].Left, rig.Piano.upperRects[i - 1].Right) << i;
    EXPECT_EQ(rig.Wheel(120), 1);
    EXPECT_EQ(rig.Piano.scrollPosition.Get(), 0);
    rig.Piano.ScrollTo(300);
    EXPECT_EQ(rig.Piano.scrollPosition.Get(), 0);
  }
}

TEST(YPianoControlTest, ScrollingToANoteCentresItWhenOutOfView) {
  Rig rig(YPianoControl::KindButtons);
  rig.Piano.SetNoteSource(YValueLink<int32_t>(69), true);
  // A4 at 112 x 69 / 12 = 644 comes to the middle of 300.
  EXPECT_EQ(rig.Piano.scrollPosition.Get(), 494);
  // In view: nothing moves.
  rig.Piano.ScrollToNote(70);
  EXPECT_EQ(rig.Piano.scrollPosition.Get(), 494);
  // The same note again is no change and scrolls nothing.
  rig.Piano.scrollPosition.Put(0);
  rig.Piano.SetNoteSource(YValueLink<int32_t>(69), true);
  EXPECT_EQ(rig.Piano.scrollPosition.Get(), 0);
}

TEST(YPianoControlTest, MinimalSizeResizeFlagsAndHelp) {
  Rig buttons(YPianoControl::KindButtons);
  int32_t width = 0;
  int32_t height = 0;
  buttons.Piano.GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 1194);
  EXPECT_EQ(height, 56);
  EXPECT_EQ(buttons.Piano.GetResizeFlags(), 1);
  EXPECT_TRUE(buttons.Piano.QueryTraitB());
  EXPECT_TRUE(buttons.Piano.Has(YControl::Flag::TabStop));
  EXPECT_EQ(buttons.Piano.controlType, 1);
  Rig zoomed(YPianoControl::KindZoomer);
  zoomed.Piano.GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(zoomed.Piano.pianoFlags, YPianoControl::LabelStrip | YPianoControl::MinimalWidthOne);
  EXPECT_EQ(zoomed.Piano.zoomer->name, Text("Zoomer"));
  EXPECT_EQ(zoomed.Piano.zoomer->zoomInButton, nullptr);
  Rig fit(YPianoControl::KindFit);
  EXPECT_EQ(fit.Piano.pianoFlags, YPianoControl::LabelStrip | YPianoControl::FitMode);

  YXmlNode node(Text("P"));
  buttons.Piano.StoreInfo(node);
  ASSERT_TRUE(node.HasAttribute(YHashedName(Text("controlname"))));
  EXPECT_EQ(NarrowAscii(node.GetAttribute().ToString()), "Piano");
  ASSERT_TRUE(node.HasAttribute(YHashedName(Text("control"))));
  EXPECT_EQ(NarrowAscii(node.GetAttribute().ToString()),
            "Piano provides an easy way to mark a set of keys for some purpose.");
  std::vector<std::string> lines;
  for (const YXmlNode* item = node.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (item->GetName() == Text("controlitem")) lines.push_back(NarrowAscii(item->GetValue().ToString()));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "<control>Left mouse button</control> marks or unmarks a particular key.",
                       "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if the "
                       "display does not fit in the available space."}));
}

class PianoLabels : public TextTest::TextFontFixture {};

// The label texts drawn, with the cell of each (the last call of a text: a
// shadow comes first).
std::vector<std::pair<std::string, std::string>> Labels(const Calls& calls) {
  std::vector<std::pair<std::string, std::string>> labels;
  for (const std::string& call : calls) {
    if (call.rfind("DrawAlignedText", 0) != 0) continue;
    const size_t open = call.find('(');
    const size_t close = call.find(')');
    const size_t quote = call.find('"');
    const size_t end = call.find('"', quote + 1);
    const std::string text = call.substr(quote + 1, end - quote - 1);
    const std::string rect = call.substr(open, close - open + 1) + call.substr(end + 1);
    if (!labels.empty() && labels.back().first == text)
      labels.back().second = rect;
    else
      labels.emplace_back(text, rect);
  }
  return labels;
}

TEST_F(PianoLabels, OctavesFromCMinus1ToC9AndAShortLastOctave) {
  Rig rig(YPianoControl::KindButtons);
  rig.World.Style.Font = &Font;
  const auto labels = Labels(rig.Paint());
  ASSERT_EQ(labels.size(), 11u);
  const char* names[] = {"C-1", "C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"};
  for (int32_t j = 0; j < 11; ++j) EXPECT_EQ(labels[j].first, names[j]);
  // Left-aligned and centred vertically, light grey, over the strip.
  EXPECT_EQ(labels[0].second, "(0, 76, 109, 89) 8 0xFFF0F0F0 1");
  EXPECT_EQ(labels[1].second, "(112, 76, 221, 89) 8 0xFFF0F0F0 1");
  // Notes 120 to 127: the cell ends before the end of G's lower part.
  EXPECT_EQ(labels[10].second, "(1120, 76, 1197, 89) 8 0xFFF0F0F0 1");

  // Own labels are centred both ways.
  rig.Piano.SetOctaveLabels({Text("low"), Text("mid")});
  const auto own = Labels(rig.Paint());
  ASSERT_EQ(own.size(), 11u);
  EXPECT_EQ(own[0].first, "low");
  EXPECT_EQ(own[0].second, "(0, 76, 109, 89) 9 0xFFF0F0F0 1");
  EXPECT_EQ(own[2].first, "C1");

  // Without the strip the keys reach the bottom and nothing is labelled.
  rig.Piano.pianoFlags &= uint8_t(~YPianoControl::LabelStrip);
  EXPECT_TRUE(Labels(rig.Paint()).empty());
  EXPECT_EQ(rig.Piano.lowerRects[0].Bottom, 89);
}

}  // namespace YPianoControlTest
