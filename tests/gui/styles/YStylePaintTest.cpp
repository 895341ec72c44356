// Painting from the textured style's records: a look's bitmap choice, frame
// strips, arcs, opacity and rectangle frame; the captioned elements with
// their strip and title; the background of each control type with the size
// grip, check marks and scroll bars; no allocation after the first frame; and
// one sheet of every type in five states through the software drawer.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Snapshot.h"
#include "core/CountingAllocator.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/YWindowPainter.h"
#include "gui/styles/ControlTestSupport.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YCaptionBar.h"
#include "gui/styles/YTexturedStyle.h"

namespace YStylePaintTest {

using ControlTest::TestControl;
using ControlTest::Window;
using ElementTest::Plain;

constexpr int32_t WindowType = 2, Panel = 3, Static = 7, Button = 8, CheckBox = 10, Tracker = 11, HScrollBar = 15;
constexpr uint8_t Enabled = YControl::StateEnabled, Focused = YControl::StateFocused, Hot = YControl::StateHot,
                  Pressed = YControl::StatePressed;

const YColor White = YColor::FromRgba(255, 255, 255);
const YColor Grey = YColor::FromRgba(128, 128, 128);

// The calls of the recording drawer that mention the text.
Calls Containing(const RecordingDrawer& drawer, const std::string& text) {
  Calls found;
  for (const std::string& call : drawer.DrawCalls())
    if (call.find(text) != std::string::npos) found.push_back(call);
  return found;
}

class StylePaintTest : public ElementTest::ElementFixture {
 protected:
  // The section's element read into a record of the test.
  YTexturedElement& Element(YTexturedStyle& style, const std::string& xml) {
    Elements.push_back(std::make_unique<YTexturedElement>());
    Elements.back()->Load(Parse(xml), style, YElementImage::ScaleOversampled);
    return *Elements.back();
  }
  std::vector<std::unique_ptr<YTexturedElement>> Elements;
};

// A look without a "normal" child paints its defaults: nothing, or only a
// rectangle when its own node gives a visible colour. A disabled control
// without "disabled" paints "normal" at the disabled opacity.
TEST_F(StylePaintTest, DefaultsAndTheDisabledOpacity) {
  YTexturedStyle& style = MakeStyle({}, {Plain("A", 8, 8, White)});
  RecordingDrawer drawer;
  Element(style, R"(<e/>)").Paint(nullptr, drawer, YRect{0, 0, 19, 9}, Enabled, true);
  EXPECT_TRUE(drawer.DrawCalls().empty());
  Element(style, R"(<e color="FF000080" gradient="0" cornertype="Normal"/>)")
      .Paint(nullptr, drawer, YRect{0, 0, 19, 9}, Enabled, true);
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillRectangle (0, 0, 19, 9) 0x80FF0000 1"}));

  drawer.Clear();
  YTexturedElement& art = Element(style, R"(<e Disabledalpha="100" alpha="200"><normal><image id="A"/></normal></e>)");
  drawer.Name(&art.normal.bitmaps[0].bitmap, "A");
  art.Paint(nullptr, drawer, YRect{0, 0, 7, 7}, 0, true);
  // ((200 + 1) x 100) >> 8 = 78.
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"BitBlt (0, 0, 7, 7) A (0, 0) 78 1"}));
}

// Three bitmaps with minw 64, 32 and 0: a 40-pixel rectangle paints the
// second, a 20-pixel one the third; without the last, 20 pixels paint none.
TEST_F(StylePaintTest, TheBitmapIsChosenByTheRectanglesSize) {
  YTexturedStyle& style = MakeStyle({}, {Plain("A", 8, 8, White), Plain("B", 8, 8, White), Plain("C", 8, 8, White)});
  YTexturedElement& three =
      Element(style,
              R"(<e><normal><image id="A" minw="64"/><image id="B" minw="32"/><image id="C" minw="0"/></normal></e>)");
  YTexturedElement& two =
      Element(style, R"(<e><normal><image id="A" minw="64"/><image id="B" minw="32"/></normal></e>)");
  struct Row {
    YTexturedElement* Element;
    int32_t Width;
    const char* Name;
  };
  const Row rows[] = {{&three, 40, "B"}, {&three, 20, "C"}, {&three, 70, "A"}, {&two, 20, nullptr}};
  for (const Row& row : rows) {
    RecordingDrawer drawer;
    for (int32_t i = 0; i < row.Element->normal.bitmaps.GetCount(); ++i)
      drawer.Name(&row.Element->normal.bitmaps[i].bitmap, std::string(1, char('A' + i)));
    row.Element->Paint(nullptr, drawer, YRect{0, 0, row.Width - 1, 9}, Enabled, true);
    if (row.Name == nullptr) {
      EXPECT_TRUE(drawer.DrawCalls().empty()) << row.Width;
    } else {
      ASSERT_FALSE(drawer.DrawCalls().empty()) << row.Width;
      EXPECT_EQ(Containing(drawer, std::string(" ") + row.Name + " ").size(), drawer.DrawCalls().size()) << row.Width;
    }
  }
}

// A strip of 11 frames: frame 5 for 0.5, 2 for 0.25 and 8 for 0.75 (ties to
// even); an arc from 0 to 1 is one plain blit, any other arc an arc blit.
TEST_F(StylePaintTest, FrameStripsAndArcs) {
  YTexturedStyle& style = MakeStyle({}, {Plain("S", 4, 44, White)});
  YTexturedElement& strip = Element(style, R"(<e><normal><image id="S"/></normal></e>)");
  YElementImage& look = strip.normal;
  double value = 0.0;
  double start = 0.0;
  look.value = &value;
  struct Row {
    double Value;
    int32_t Frame;
  };
  for (const Row& row : {Row{0.5, 5}, Row{0.25, 2}, Row{0.75, 8}, Row{0.0, 0}, Row{1.0, 10}}) {
    RecordingDrawer drawer;
    value = row.Value;
    look.Paint(nullptr, drawer, YRect{0, 0, 3, 3}, 255, true);
    // The strip is as wide as the rectangle: the frame's top-left corner is
    // blitted.
    EXPECT_EQ(drawer.DrawCalls(),
              (Calls{"BitBlt (0, 0, 3, 3) ? " + RecordingFormat::Of(YPoint{0, 4 * row.Frame}) + " 255 1"}))
        << row.Value;
  }
  look.arc = true;
  look.arcStart = &start;
  look.baseAngle = 0.5;
  value = 1.0;
  RecordingDrawer plain;
  plain.Name(&look.bitmaps[0].bitmap, "S");
  look.Paint(nullptr, plain, YRect{0, 0, 19, 19}, 255, true);
  EXPECT_EQ(plain.DrawCalls(), (Calls{"StretchBlt (0, 0, 19, 19) S (0, 40, 3, 43) 255 1"}));
  start = 0.25;
  RecordingDrawer arc;
  look.Paint(nullptr, arc, YRect{0, 0, 19, 19}, 255, true);
  ASSERT_EQ(arc.DrawCalls().size(), 1u);
  EXPECT_EQ(arc.DrawCalls()[0].rfind("StretchBltArc (0, 0, 19, 19) ? (0, 40, 3, 43)", 0), 0u) << arc.DrawCalls()[0];
}

// A strip without frames (narrower than high by less than its width, or a
// bitmap without pixels) draws no bitmap instead of dividing by its width;
// the look's rectangle is still painted.
TEST_F(StylePaintTest, AStripWithoutFramesDrawsNoBitmap) {
  YTexturedStyle& style = MakeStyle({}, {Plain("S", 5, 3, White)});
  YTexturedElement& strip =
      Element(style, R"(<e color="FFFFFFFF" gradient="0" cornertype="Normal"><normal><image id="S"/></normal></e>)");
  double value = 0.5;
  strip.normal.value = &value;
  EXPECT_EQ(strip.normal.bitmaps[0].GetFrameCount(), 0);
  RecordingDrawer drawer;
  strip.normal.Paint(nullptr, drawer, YRect{0, 0, 9, 9}, 255, true);
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillRectangle (0, 0, 9, 9) 0xFFFFFFFF 1"}));

  strip.normal.bitmaps[0].bitmap.Free();
  for (YElementImage* look : {&strip.normal}) {
    drawer.Clear();
    look->Paint(nullptr, drawer, YRect{0, 0, 9, 9}, 255, true);
    EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillRectangle (0, 0, 9, 9) 0xFFFFFFFF 1"}));
    look->value = nullptr;
    drawer.Clear();
    look->Paint(nullptr, drawer, YRect{0, 0, 9, 9}, 255, true);
    EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillRectangle (0, 0, 9, 9) 0xFFFFFFFF 1"}));
  }
}

// "Copy" with a half-transparent fill blends over a look's bitmaps and
// copies on a look without them.
TEST_F(StylePaintTest, CopyBlendsAHalfTransparentFillOverBitmaps) {
  YTexturedStyle& style = MakeStyle({}, {Plain("A", 8, 8, White)});
  for (const bool withBitmap : {true, false}) {
    YTexturedElement& element =
        Element(style, std::string(R"(<e op="Copy" color="FF000080" gradient="0" cornertype="Normal"><normal>)") +
                           (withBitmap ? R"(<image id="A"/>)" : "") + "</normal></e>");
    RecordingDrawer drawer;
    element.Paint(nullptr, drawer, YRect{0, 0, 7, 7}, Enabled, true);
    EXPECT_EQ(Containing(drawer, "FillRectangle"),
              (Calls{std::string("FillRectangle (0, 0, 7, 7) 0x80FF0000 ") + (withBitmap ? "1" : "12")}))
        << withBitmap;
  }
}

// A control whose colorize colour has alpha 0 gets the look's colours as
// the main colours tinted them, and the bitmap itself (no tinted copy); an
// opaque colorize colour tints both.
TEST_F(StylePaintTest, AColorizeColourWithoutAlphaKeepsTheMainColourTint) {
  YTexturedStyle& style = MakeStyle({{"MainColor3", "0000FFFF"}}, {Plain("A", 8, 8, Grey)});
  YTexturedElement& element = Element(
      style,
      R"(<e changecolortomain3="128" color="808080FF" gradient="0" cornertype="Normal"><normal><image id="A"/></normal></e>)");
  const YColor mainTinted = element.normal.color;
  EXPECT_NE(mainTinted, YColor::FromRgba(128, 128, 128));
  Window window(style);
  TestControl& control = window.Add(Button);
  control.colorize = YColor::FromValue(0x00FF0000);
  RecordingDrawer drawer;
  drawer.Name(&element.normal.bitmaps[0].bitmap, "A");
  element.Paint(&control, drawer, YRect{0, 0, 7, 7}, Enabled, true);
  EXPECT_EQ(Containing(drawer, "FillRectangle"),
            (Calls{"FillRectangle (0, 0, 7, 7) " + RecordingFormat::Of(mainTinted) + " 1"}));
  EXPECT_EQ(Containing(drawer, " A ").size(), drawer.DrawCalls().size() - 1);
  EXPECT_EQ(element.normal.bitmaps[0].GetTintCacheCount(), 0);

  control.colorize = YColor::FromValue(0xFFFF0000);
  drawer.Clear();
  element.Paint(&control, drawer, YRect{0, 0, 7, 7}, Enabled, true);
  EXPECT_TRUE(Containing(drawer, " A ").empty());
  EXPECT_EQ(element.normal.bitmaps[0].GetTintCacheCount(), 1);
  EXPECT_TRUE(Containing(drawer, RecordingFormat::Of(mainTinted)).empty());
}

// ---- captions ----

class CaptionTest : public StylePaintTest {
 protected:
  // A window with a caption bar: the panel at (10, 2) in the window, its
  // title area's client rectangle (0, 0, 59, 15).
  void AttachBar(TestControl& window) {
    Panel_ = &Windows.back()->Add(Panel, {60, 16});
    Panel_->windowPosition = YPoint{10, 2};
    Area = &Windows.back()->Add(*Panel_, Static, {60, 16});
    Area->clientRect = YRect{0, 0, 59, 15};
    auto bar = std::make_unique<YCaptionBar>();
    bar->Panel = Panel_;
    bar->TitleArea = Area;
    window.SetTag(YCaptionBar::Tag, bar.release(), true);
  }
  TestControl& MakeWindow(YTexturedStyle& style, int32_t captionType) {
    Windows.push_back(std::make_unique<Window>(style));
    TestControl& window = Windows.back()->Root;
    window.captionType = captionType;
    window.size = YPoint{100, 80};
    return window;
  }
  // The windows go before the styles they use.
  void TearDown() override {
    Windows.clear();
    StylePaintTest::TearDown();
  }
  std::vector<std::unique_ptr<Window>> Windows;
  TestControl* Panel_ = nullptr;
  TestControl* Area = nullptr;
};

// A "window" without "normalcaption": the strip has no height, the title is
// white over a dark strip, centred.
TEST_F(CaptionTest, AWindowWithoutNormalCaption) {
  YTexturedStyle& style = MakeStyle({});
  TestControl& window = MakeWindow(style, 2);
  window.captionText = YString("Title");
  AttachBar(window);
  EXPECT_EQ(style.window.normal.captionheight, 0);
  RecordingDrawer drawer;
  style.PaintCaption(&window, drawer);
  const Calls text = Containing(drawer, "DrawAlignedText");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_NE(text[0].find("\"Title\" 24 0xFFFFFFFF"), std::string::npos) << text[0];
  // Centred: narrower than the area (10, 2, 69, 17).
  EXPECT_EQ(text[0].find("(10, 2, 69, 17)"), std::string::npos) << text[0];
}

// Background under the caption while collapsed: only the strip. With the
// strip painted high it is laid out 256 pixels high and clipped to its
// image height.
TEST_F(CaptionTest, StripAndBackground) {
  YTexturedStyle& style = MakeStyle({}, {Plain("strip", 8, 8, White)}, {}, R"(<s>
    <window><image color="FF0000FF" gradient="0" cornertype="Normal"/>
      <normalcaption captionheight="20" backgroundundercaption="1" color="00FF00FF" gradient="0" cornertype="Normal"/>
      <largecaption captionheight="20"><normal><image id="strip"/></normal></largecaption>
    </window>
  </s>)");
  TestControl& window = MakeWindow(style, 2);
  window.Clear(YControl::Flag::ResizeFrameSwitch);
  RecordingDrawer drawer;
  style.PaintControlBackground(&window, drawer);
  EXPECT_EQ(drawer.DrawCalls(),
            (Calls{"FillRectangle (0, 0, 99, 19) 0xFF00FF00 1", "FillRectangle (0, 20, 99, 79) 0xFFFF0000 1"}));
  window.collapse.Collapsed = 1;
  window.collapsedSize = YPoint{100, 20};
  drawer.Clear();
  style.PaintControlBackground(&window, drawer);
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillRectangle (0, 0, 99, 19) 0xFF00FF00 1"}));

  window.collapse.Collapsed = 0;
  window.captionType = 3;
  drawer.Clear();
  drawer.Name(&style.window.large.normal.bitmaps[0].bitmap, "strip");
  style.PaintControlBackground(&window, drawer);
  const Calls calls = drawer.DrawCalls();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0], "FillRectangle (0, 0, 99, 79) 0xFFFF0000 1");
  EXPECT_EQ(calls[1], "SetClipRect (0, 0, 99, 19)");
  EXPECT_NE(calls[2].find("(0, 0, 99, 256) strip"), std::string::npos) << calls[2];
  EXPECT_EQ(calls.back(), "SetClipRect (0, 0, 999, 999)");
}

// A title wider than its area is not narrowed: the area clips it.
TEST_F(CaptionTest, AWideTitleKeepsItsArea) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<s><window><normalcaption captionheight="20"
      captiontextcolorbw="0" captionfont="large2" captiontextoffset="1"/></window></s>)");
  TestControl& window = MakeWindow(style, 2);
  window.captionText = YString("A title far wider than the sixty pixels of its area");
  AttachBar(window);
  RecordingDrawer drawer;
  style.PaintCaption(&window, drawer);
  const Calls text = Containing(drawer, "DrawAlignedText");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_NE(text[0].find("(10, 3, 69, 18)"), std::string::npos) << text[0];
  EXPECT_EQ(Containing(drawer, "SetClipRect"), (Calls{"SetClipRect (10, 3, 69, 18)", "SetClipRect (0, 0, 999, 999)"}));
}

// A caption painter that raises (a framework error or any other) ends the
// title; the clip, the window's style flags and its font index are back.
// (Not centred: a painter without a natural width would get no room.)
TEST_F(CaptionTest, ARaisingTitleRestoresClipFlagsAndFont) {
  YTexturedStyle& style =
      MakeStyle({}, {}, {}, R"(<s><window><normalcaption captionfont="bold" centertext="0"/></window></s>)");
  TestControl& window = MakeWindow(style, 2);
  AttachBar(window);
  int32_t painted = 0;
  for (const bool framework : {true, false}) {
    window.captionObject = YCaptionRef(YString("Title"), 0);
    window.captionObject.Edit().SetPaintCallback([framework, &painted](const YCaptionRef&, YDrawer&, YRect, uint8_t) {
      ++painted;
      if (framework) ThrowException(YString("Broken title."));
      throw std::runtime_error("broken");
    });
    window.styleFlags = uint8_t(YStyle::StyleFlagUpperCase | 16);
    window.SetFont(3);
    RecordingDrawer drawer;
    drawer.BindStyle(&window, Enabled, &style, window.GetFontIndex());
    drawer.Clip = YRect{0, 0, 40, 40};
    style.PaintCaption(&window, drawer);
    EXPECT_EQ(drawer.Clip, (YRect{0, 0, 40, 40})) << framework;
    EXPECT_EQ(window.styleFlags, uint8_t(YStyle::StyleFlagUpperCase | 16)) << framework;
    EXPECT_EQ(window.GetFontIndex(), 3) << framework;
    // The title was set up for the strip before it was painted.
    EXPECT_EQ(window.captionObject.Get()->FontIndex, 1) << framework;
    EXPECT_EQ(window.captionObject.Get()->TextColorIndex, -1) << framework;
  }
  EXPECT_EQ(painted, 2);
  // Only the error that is not the framework's is reported.
  EXPECT_EQ(FontTest::Reports(), (std::vector<std::string>{"SYSTEM EXCEPTION! PaintCaption"}));
  FontTest::Reports().clear();
}

// ---- backgrounds by control type ----

// A resizable window that is its own root, with borders (8, 6) and a line
// width of 1: the grip with L 1, k 2 and S 9.
TEST_F(StylePaintTest, SizeGripOfAResizableWindow) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<s><window><image borderx="8" bordery="6"/></window></s>)");
  Window window(style);
  window.Root.size = YPoint{100, 80};
  RecordingDrawer drawer;
  style.PaintControlBackground(&window.Root, drawer);
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillTriangle (90, 77) (97, 77) (97, 70) 0xFF000000 1"}));
  for (const YControl::Flag off : {YControl::Flag::ResizeFrameSwitch}) {
    window.Root.Clear(off);
    drawer.Clear();
    style.PaintControlBackground(&window.Root, drawer);
    EXPECT_TRUE(drawer.DrawCalls().empty());
  }
}

// A radio button paints the radio look but centres its mark in the column
// of the check box's "on" width; a grayed box without a "grayed" look
// paints no mark; the box's own image takes the mark's place.
TEST_F(StylePaintTest, CheckBoxMarks) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<s>
    <checkbox><on><normal width="16" height="16"/></on></checkbox>
    <radiobutton><image color="0000FFFF" gradient="0" cornertype="Normal"/>
      <on><normal width="10" height="10" color="FFFFFFFF" gradient="0" cornertype="Normal"/></on></radiobutton>
  </s>)");
  Window window(style);
  TestControl& radio = window.Add(CheckBox, {60, 20});
  radio.Radio = true;
  radio.CheckState = 1;
  RecordingDrawer drawer;
  style.PaintControlBackground(&radio, drawer);
  // left = ((16 - 10) + 2 x 2 + 1) / 2 = 5, top = (20 - 10) / 2 = 5.
  EXPECT_EQ(drawer.DrawCalls(),
            (Calls{"FillRectangle (0, 0, 59, 19) 0xFF0000FF 1", "FillRectangle (5, 5, 14, 14) 0xFFFFFFFF 1"}));
  radio.CheckState = 2;
  drawer.Clear();
  style.PaintControlBackground(&radio, drawer);
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillRectangle (0, 0, 59, 19) 0xFF0000FF 1"}));
}

// A tracker with one value source paints "none" and that source.
TEST_F(StylePaintTest, TrackerPositions) {
  YTexturedStyle& style = MakeStyle({});
  Window window(style);
  TestControl& tracker = window.Add(Tracker);
  struct Row {
    int32_t Sources;
    double First;
    double Second;
  };
  for (const Row& row : {Row{2, 0.25, 0.75}, Row{1, YStyledControl::NoPosition, 0.25},
                         Row{0, YStyledControl::NoPosition, YStyledControl::NoPosition}}) {
    tracker.Sources = row.Sources;
    tracker.Value1 = 0.25;
    tracker.Value2 = 0.75;
    double first = 0.0;
    double second = 0.0;
    YTexturedStyle::GetTrackerPositions(&tracker, first, second);
    EXPECT_EQ(first, row.First) << row.Sources;
    EXPECT_EQ(second, row.Second) << row.Sources;
  }
}

// The scroll bar's dark pair is chosen when the parent's shape colour has
// no component of 128 or more; the locator lies where the control put it.
TEST_F(StylePaintTest, ScrollBarPairByTheParentsColour) {
  struct Row {
    const char* MainColor2;
    bool ParentInverted;
    const char* Track;
  };
  // Main colour 2 below 128 is the inverted shape colour; above, the plain one.
  const Row rows[] = {{"64783CFF", true, "0xFF010101"}, {"C80A0AFF", false, "0xFF020202"}};
  for (const Row& row : rows) {
    YTexturedStyle& style =
        MakeStyle({{"NoColor2ForTextAndShapes", "0"}, {"MainColor2", row.MainColor2}}, {}, {}, R"(<s>
      <hscrollbar arrowsize="10">
        <image color="020202FF" gradient="0" cornertype="Normal"/><imagedark color="010101FF" gradient="0" cornertype="Normal"/>
        <locator color="040404FF" gradient="0" cornertype="Normal"/><locatordark color="030303FF" gradient="0" cornertype="Normal"/>
      </hscrollbar></s>)");
    Window window(style, Panel);
    window.Root.styleFlags = uint8_t(row.ParentInverted ? 31 | YStyle::StyleFlagInverted : 31);
    TestControl& bar = window.Add(HScrollBar, {100, 12});
    bar.LocatorStart = 30;
    bar.LocatorEnd = 49;
    RecordingDrawer drawer;
    style.PaintControlBackground(&bar, drawer);
    const std::string locator = row.ParentInverted ? "0xFF030303" : "0xFF040404";
    EXPECT_EQ(drawer.DrawCalls(), (Calls{std::string("FillRectangle (0, 0, 99, 11) ") + row.Track + " 1",
                                         "FillRectangle (30, 0, 49, 11) " + locator + " 1"}))
        << row.MainColor2;
    EXPECT_EQ(bar.ArrowAsked, 10);
    EXPECT_EQ(bar.MinimalAsked, 16);
  }
}

// ---- the paint pass's share ----

// The window's paint pass prepares each control and paints its background
// through the window's style: a light button over a dark panel is inverted,
// a label takes the panel's flag.
TEST_F(StylePaintTest, ThePaintPassGoesThroughTheStyle) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<s>
    <panel><image color="F0F0F0FF" gradient="0" cornertype="Normal"/></panel>
    <button><image color="204060FF" gradient="0" cornertype="Normal"/></button>
  </s>)");
  GuiTest::World world;
  YBitmap pixels;
  pixels.Create(100, 60);
  pixels.Fill(YColor{});
  YDrawerToYBitmap target(&pixels);
  world.System.Drawer = &target;
  world.System.Recording = false;
  YControl& window = world.MakeWindow("W", 100, 60, {0, 0});
  window.style = &style;
  window.controlType = Panel;
  window.SetWindowPainter(new YWindowPainter);
  window.Set(YControl::Flag::FullRepaint);
  auto* button = new YControl(&window, YString("B"));
  button->controlType = Button;
  GuiTest::Place(*button, 20, 10, 30, 20);
  auto* label = new YControl(&window, YString("L"));
  label->controlType = Static;
  GuiTest::Place(*label, 60, 40, 10, 10);
  window.PerformPaintDispatch();
  EXPECT_EQ(pixels.GetRow(5)[5], YColor::FromRgba(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(pixels.GetRow(15)[25], YColor::FromRgba(0x20, 0x40, 0x60));
  EXPECT_EQ(pixels.GetRow(45)[65], YColor::FromRgba(0xF0, 0xF0, 0xF0));
  EXPECT_NE(window.styleFlags & YStyle::StyleFlagInverted, 0);
  EXPECT_EQ(button->styleFlags & YStyle::StyleFlagInverted, 0);
  EXPECT_NE(label->styleFlags & YStyle::StyleFlagInverted, 0);
}

// A style section for every control type that paints its background here,
// with borders, colours and a few bitmaps, tinted by the controls' colours.
constexpr char SheetSections[] = R"(<s>
  <window><image color="303840FF" rectanglecolor="8090A0FF" linewidth="1" cornertype="Normal" borderx="3" bordery="3"/>
    <normalcaption captionheight="14" color="506070FF" gradient="24" cornertype="Normal"/></window>
  <panel><image color="404850FF" rectanglecolor="708090FF" cornersize="4" gradient="20"/>
    <normalcaption captionheight="12" color="586878FF" cornertype="Normal"/></panel>
  <control><image color="384048FF" cornertype="Normal" gradient="10"/></control>
  <display><image color="101418FF" rectanglecolor="40C0F0FF" cornersize="3"/></display>
  <editor><image color="20242AFF" rectanglecolor="F0C040FF" cornertype="Normal"/></editor>
  <edit><image color="F0F0F0FF" rectanglecolor="202020FF" cornertype="Normal" gradient="0">
    <focused rectanglecolor="3080F0FF" linewidth="2"/><disabled color="B0B0B0FF"/></image></edit>
  <menu><image color="E8E8E8FF" rectanglecolor="606060FF" cornersize="2"/></menu>
  <button><image rectanglecolor="000000FF" cornersize="5" changecolorbycolorize="160">
      <normal color="6878A0FF"/><hl color="8898C0FF"/><clicked color="485880FF"/><focused color="6878A0FF" rectanglecolor="FFD040FF"/>
      <disabled color="50505080"/></image></button>
  <captionbutton><image cornersize="8"><normal color="A04040FF"/><hl color="E06060FF"/><clicked color="702020FF"/>
    </image></captionbutton>
  <checkbox><image rectanglecolor="A0A0A0FF" cornertype="Normal"/><on><normal width="10" height="10" color="40C040FF" cornersize="2"/></on>
    <off><normal width="10" height="10" rectanglecolor="C0C0C0FF" cornertype="Normal"/></off></checkbox>
  <hscrollbar><image color="202020FF" cornersize="3"/><locator color="909090FF" cornersize="3"><hl color="B0B0B0FF"/></locator></hscrollbar>
  <vscrollbar><image color="202020FF" cornersize="3"/><locator color="909090FF" cornersize="3"/></vscrollbar>
  <value><normal color="0A0A0AFF" rectanglecolor="50A0FFFF" cornersize="3"/></value>
  <selector><normal><image id="sel"/></normal></selector>
  <tabset><image color="2A2A2AFF" cornertype="Normal"/></tabset>
  <menubar><image color="DADADAFF" cornertype="Normal"/></menubar>
</s>)";

// The control types painted here (trackers, knobs and progress bars have
// painters of their own).
constexpr int32_t SheetTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20, 22, 23, 24};
constexpr uint8_t SheetStates[] = {Enabled, Enabled | Hot, Enabled | Hot | Pressed, Enabled | Focused, 0};

// Art for the selector: a 12 x 12 frame with a lighter middle.
ElementTest::Image SelectorArt() {
  ElementTest::Image image = Plain("sel", 12, 12, YColor::FromRgba(60, 90, 150));
  for (int32_t y = 3; y < 9; ++y)
    for (int32_t x = 3; x < 9; ++x) image.Pixels[size_t(y * 12 + x)] = YColor::FromRgba(200, 210, 230);
  return image;
}

// The software drawer, with the allocations of its stretched blits (their
// row scratch, the rasteriser's own) counted apart.
class BlitCountingDrawer : public YDrawerToYBitmap {
 public:
  using YDrawerToYBitmap::StretchBlt;
  using YDrawerToYBitmap::YDrawerToYBitmap;
  void StretchBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override {
    CountingAllocator::Scope inside;
    YDrawerToYBitmap::StretchBlt(dest, bitmap, source, opacity, blend);
    Allocations += inside.Allocations();
  }
  void StretchBltH(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override {
    CountingAllocator::Scope inside;
    YDrawerToYBitmap::StretchBltH(dest, bitmap, source, opacity, blend);
    Allocations += inside.Allocations();
  }
  void StretchBltV(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override {
    CountingAllocator::Scope inside;
    YDrawerToYBitmap::StretchBltV(dest, bitmap, source, opacity, blend);
    Allocations += inside.Allocations();
  }
  int64_t Allocations = 0;
};

// Preparation and background of 300 controls of the sheet's types allocate
// nothing after the first frame (which makes the tinted copies); only the
// software drawer's stretched blits do, for their own row scratch.
TEST_F(StylePaintTest, NoAllocationAfterTheFirstFrame) {
  YTexturedStyle& style = MakeStyle({}, {SelectorArt()}, {}, SheetSections);
  Window window(style, Panel);
  window.Root.size = YPoint{800, 600};
  std::vector<TestControl*> controls;
  for (int32_t i = 0; i < 300; ++i) {
    TestControl& control = window.Add(SheetTypes[i % std::size(SheetTypes)], {40, 20});
    control.State = SheetStates[i % std::size(SheetStates)];
    control.colorize = YColor::FromRgba(uint8_t(i * 37), 120, 200);
    control.LocatorStart = 5;
    control.LocatorEnd = 15;
    controls.push_back(&control);
  }
  YBitmap target;
  target.Create(40, 20);
  BlitCountingDrawer drawer(&target);
  auto frame = [&] {
    for (TestControl* control : controls) {
      style.PrepareControl(control);
      style.PaintControlBackground(control, drawer);
    }
  };
  frame();
  drawer.Allocations = 0;
  CountingAllocator::Scope scope;
  frame();
  frame();
  EXPECT_EQ(scope.Allocations() - drawer.Allocations, 0);
}

// One sheet: a row per control type, a column per state (normal, hot,
// pressed, focused, disabled), through the software drawer.
TEST_F(StylePaintTest, Sheet) {
  YTexturedStyle& style = MakeStyle({}, {SelectorArt()}, {}, SheetSections);
  constexpr int32_t CellW = 56, CellH = 26, Pad = 4;
  const int32_t rows = int32_t(std::size(SheetTypes));
  YBitmap sheet;
  sheet.Create(Pad + 5 * (CellW + Pad), Pad + rows * (CellH + Pad));
  sheet.Fill(YColor::FromRgba(90, 90, 90));
  YDrawerToYBitmap target(&sheet, nullptr, 0, nullptr);
  Window window(style, Panel);
  window.Root.size = YPoint{sheet.GetWidth(), sheet.GetHeight()};
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t column = 0; column < 5; ++column) {
      const int32_t type = SheetTypes[row];
      TestControl& control = window.Add(type, {CellW, CellH});
      control.State = SheetStates[column];
      control.colorize = YColor::FromRgba(220, 120, 40);
      control.CheckState = column % 2 == 0 ? 1 : 0;
      control.captionType = type == WindowType || type == Panel ? 2 : 0;
      control.LocatorStart = type == 16 ? 6 : 12;
      control.LocatorEnd = type == 16 ? 15 : 30;
      const YPoint at{Pad + column * (CellW + Pad), Pad + row * (CellH + Pad)};
      YOffsetDrawer drawer(&target, at, CellW, CellH);
      drawer.SetClipRect(YRect::FromSize(CellW, CellH));
      style.PrepareControl(&control);
      style.PaintControlBackground(&control, drawer);
    }
  }
  EXPECT_SNAPSHOT(sheet, "style_backgrounds");
}

}  // namespace YStylePaintTest
