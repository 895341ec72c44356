// Control routing: DispatchEvent of a mouse move from a window's root through
// 300 controls (30 rows of a row control and 9 cells), in ns per event:
//   - still: the pointer stays over one cell, so hover does not change;
//   - across: the pointer jumps between two cells of different rows, so
//     every move leaves one hover path and enters another.
// The window has no native window, so the routing's own work is measured,
// without a window system's answers.
//
// Layout: Relayout of a window of 300 controls (a column of ten panels, each
// a caption strip over a grid of 28 cells in nested stacks), in us per pass:
//   - rectangles: the minimal sizes stay computed, only the rectangle pass
//     runs;
//   - complete: the minimal-size pass runs every time as well.
//
// Paint dispatch: one PerformPaintDispatch of a window of 300 controls (30
// rows of 9 cells, each filling its background) through the software drawer
// into a 900 x 900 bitmap, in us per pass:
//   - small: one cell asked for a repaint;
//   - full: the window marked for a full repaint.
//
// Formatted text: a help page of about 2 KB of markup (a tag-set header,
// styled paragraphs, a line, bullet rows, a table row), in us per step:
// parsing it into a content, laying it out at 400 pixels, and painting it
// through the software drawer, in the authored test font at 12 pixels.
//
// Style painting: PrepareControl and PaintControlBackground of the textured
// style for 300 controls (windows, panels, buttons, check boxes, scroll
// bars, value fields, menus ... in the five visual states, tinted by their
// colorize colours) through the software drawer into one 60 x 24 cell, in us
// per frame, and PrepareControl alone. The style is made from a small
// definition with the authored test font as its font resource.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/YContent.h"
#include "graphics/YFont.h"
#include "graphics/YSystemFonts.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/YControl.h"
#include "gui/YGridLayout.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/YLayout.h"
#include "gui/GuiTestSupport.h"  // the tests' window system and frame style
#include "gui/YWindowPainter.h"
#include "gui/controls/YCaptionListItem.h"
#include "gui/controls/YListBox.h"
#include "gui/controls/YScrollBar.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YFileStream.h"
#include "system/YResourceLibrary.h"
#include "system/YXmlTextReader.h"

namespace {

struct Window {
  Window() {
    PseudoRoot.Set(YControl::Flag::PseudoRoot);
    Root = std::make_unique<YControl>(&PseudoRoot, YString("Window"));
    Place(*Root, 0, 0, 900, 900);
    for (int32_t row = 0; row < 30; ++row) {
      auto* line = new YControl(Root.get(), YString("Row"));
      Place(*line, 0, row * 30, 900, 30);
      for (int32_t cell = 0; cell < 9; ++cell) Place(*new YControl(line, YString("Cell")), cell * 100, 0, 100, 30);
    }
    Root->Set(YControl::Flag::LaidOut);
  }
  static void Place(YControl& control, int32_t x, int32_t y, int32_t width, int32_t height) {
    control.position = YPoint{x, y};
    control.size = YPoint{width, height};
    const YPoint base = control.parent != nullptr ? control.parent->windowPosition : YPoint{};
    control.windowPosition = YPoint{base.X + x, base.Y + y};
    control.frameRect = control.clientRect = control.visibleRect = YRect::FromSize(width, height);
  }
  int32_t Move(int32_t x, int32_t y) {
    YControlEvent event{};
    event.Window = Root.get();
    event.Type = YControlEvent::MouseMove;
    event.X = x;
    event.Y = y;
    return YControl::DispatchEvent(Root.get(), &event);
  }

  YControl PseudoRoot;
  std::unique_ptr<YControl> Root;
};

void MouseMoveStill(benchmark::State& state) {
  Window window;
  int32_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(window.Move(850, 880 + (++i & 1)));
}
BENCHMARK(MouseMoveStill);

void MouseMoveAcross(benchmark::State& state) {
  Window window;
  int32_t i = 0;
  for (auto _ : state) {
    const bool far = (++i & 1) != 0;
    benchmark::DoNotOptimize(window.Move(far ? 850 : 50, far ? 880 : 10));
  }
}
BENCHMARK(MouseMoveAcross);

// A window of the tests' window system whose cells fill their backgrounds
// through the software drawer.
class FillStyle : public GuiTest::FrameStyle {
 public:
  bool PaintControlBackground(YControl* control, YDrawer& drawer) override {
    drawer.FillRectangle(YRect::FromSize(control->size.X, control->size.Y), YColor::FromRgba(0x20, 0x30, 0x40),
                         BlendAlphaBlend);
    return true;
  }
};

struct PaintedWindow {
  PaintedWindow() : Target(&Pixels) {
    Pixels.Create(900, 900);
    World.System.Drawer = &Target;
    World.System.Recording = false;
    Window = &World.MakeWindow("Window", 900, 900, {0, 0});
    Window->style = &Style;
    Window->controlType = 0;
    Window->SetWindowPainter(new YWindowPainter);
    for (int32_t row = 0; row < 30; ++row) {
      auto* line = new YControl(Window, YString("Row"));
      GuiTest::Place(*line, 0, row * 30, 900, 30);
      for (int32_t cell = 0; cell < 9; ++cell) {
        auto* leaf = new YControl(line, YString("Cell"));
        GuiTest::Place(*leaf, cell * 100, 0, 100, 30);
        Cells.push_back(leaf);
      }
    }
  }

  FillStyle Style;
  YBitmap Pixels;
  YDrawerToYBitmap Target;
  GuiTest::World World;
  YControl* Window = nullptr;
  std::vector<YControl*> Cells;
};

void PaintDispatchSmall(benchmark::State& state) {
  PaintedWindow window;
  size_t next = 0;
  for (auto _ : state) {
    window.Cells[next++ % window.Cells.size()]->InvalidateRectangle(YRect{0, 0, 100, 30});
    window.Window->PerformPaintDispatch();
  }
}
BENCHMARK(PaintDispatchSmall)->Unit(benchmark::kMicrosecond);

void PaintDispatchFull(benchmark::State& state) {
  PaintedWindow window;
  for (auto _ : state) {
    window.Window->Set(YControl::Flag::FullRepaint);
    window.Window->PerformPaintDispatch();
  }
}
BENCHMARK(PaintDispatchFull)->Unit(benchmark::kMicrosecond);

// A window laid out by nested layouts, without style or native window.
struct LaidOutWindow {
  LaidOutWindow() {
    PseudoRoot.Set(YControl::Flag::PseudoRoot);
    Root = std::make_unique<YControl>(&PseudoRoot, YString("Window"));
    Root->size = YPoint{900, 900};
    auto* column = new YStackLayout(Root.get(), YStackLayout::Vertical);
    for (int32_t row = 0; row < 10; ++row) {
      auto* panel = new YControl(Root.get(), YString("Panel"));
      column->InsertControl(panel);
      auto* top = new YSideLayout(panel, YSideLayout::Top);
      auto* caption = new YControl(panel, YString("Caption"));
      caption->size = YPoint{80, 14};
      caption->layoutRatio = YPoint{100, 0};
      top->InsertControl(caption);
      auto* grid = new YGridLayout(panel, 4);
      for (int32_t cell = 0; cell < 7; ++cell) {
        // Each cell a pair of controls side by side.
        auto* pair = new YControl(panel, YString("Pair"));
        grid->InsertControl(pair);
        auto* stack = new YStackLayout(pair, YStackLayout::Horizontal);
        for (int32_t i = 0; i < 3; ++i) {
          auto* leaf = new YControl(pair, YString("Leaf"));
          leaf->size = YPoint{20 + i * 5, 10};
          leaf->layoutRatio = YPoint{i == 0 ? 0 : 100, 0};
          stack->InsertControl(leaf);
        }
      }
    }
    Root->Relayout();
  }

  YControl PseudoRoot;
  std::unique_ptr<YControl> Root;
};

void RelayoutRectangles(benchmark::State& state) {
  LaidOutWindow window;
  for (auto _ : state) window.Root->Relayout();
  state.counters["controls"] = window.Root->CountDescendants() + 1;
}
BENCHMARK(RelayoutRectangles)->Unit(benchmark::kMicrosecond);

void RelayoutComplete(benchmark::State& state) {
  LaidOutWindow window;
  for (auto _ : state) {
    window.Root->Clear(YControl::Flag::MinimalSizeComputed);
    window.Root->Relayout();
  }
}
BENCHMARK(RelayoutComplete)->Unit(benchmark::kMicrosecond);
//
// About 2 KB of help-page markup.
YString HelpPage() {
  std::string markup =
      "<tagset name=\"name\"><l1><cred></tagset><tagset name=\"key\"><b><cblue></tagset>"
      "<name><img icon=presets> Presets</name><p>";
  const char* paragraph =
      "A preset keeps every setting of the plug-in. <key>Load</key> replaces the current settings, "
      "<key>Save</key> writes them under a name of your choice; <ci>changes</ci> are kept until you leave.";
  for (int32_t i = 0; i < 8; ++i) {
    markup += paragraph;
    markup += i % 2 == 0 ? "<hline>" : "<p>";
  }
  for (int32_t i = 0; i < 4; ++i) markup += "<li>A bullet point with a few words of text in it.</li>";
  markup += "<tr cellspaces=6><td width=30%><b>Left</b> cell</td><td>Right cell with <i>more</i> words</td></tr>";
  return YString::FromCString(markup.c_str());
}

// The software drawer with one font for every index and plain colours.
class HelpDrawer : public YDrawerToYBitmap {
 public:
  HelpDrawer(YBitmap* target, YFont* font) : YDrawerToYBitmap(target), Font(font) {}
  YFont* GetFont(int32_t) override { return Font; }
  YColor GetColor(int32_t index) override { return YColor{200, 220, 240, uint8_t(index == 1 ? 200 : 255)}; }

 private:
  YFont* Font;
};

struct HelpScene {
  HelpScene() : Target(400, 900), Drawer(&Target, &Font) {
    StartFontSystem();
    YFileStream file(YString(TARNWICK_SOURCE_DIR "/tests/graphics/data/fonts/TarnwickTest-Regular.ttf"),
                     StreamOpenRead);
    Font.SetFromStream(file, false, false, 12.0, 0.0);
    Drawer.SetClipRect(YRect::FromSize(400, 900));
    Content.SetText(Markup);
  }
  ~HelpScene() {
    Font.Clear();
    StopFontSystem();
  }
  YContentContext Context() { return YContentContext{&Content, &Drawer, 0, YColor{200, 220, 240, 255}}; }

  YString Markup = HelpPage();
  YFont Font;
  YBitmap Target;
  HelpDrawer Drawer;
  YContent Content;
};

void HelpPageParse(benchmark::State& state) {
  const YString markup = HelpPage();
  for (auto _ : state) {
    YContent content;
    content.SetText(markup);
    benchmark::DoNotOptimize(content.GetCount());
  }
  state.SetBytesProcessed(state.iterations() * markup.GetLength());
}
BENCHMARK(HelpPageParse)->Unit(benchmark::kMicrosecond);

void HelpPageLayout(benchmark::State& state) {
  HelpScene scene;
  for (auto _ : state) benchmark::DoNotOptimize(scene.Content.Layout(scene.Context(), 400, 900));
}
BENCHMARK(HelpPageLayout)->Unit(benchmark::kMicrosecond);

void HelpPagePaint(benchmark::State& state) {
  HelpScene scene;
  scene.Content.Layout(scene.Context(), 400, 900);
  for (auto _ : state) scene.Content.Paint(scene.Context(), YRect::FromSize(400, 900), false);
}
BENCHMARK(HelpPagePaint)->Unit(benchmark::kMicrosecond);

// Gives the style its definition with the authored test font as the resource
// "font".
void LoadStyleWithTestFont(YTexturedStyle& style, const YString& definition) {
  auto library = std::make_unique<YResourceLibrary>();
  LoadXmlTextFromString(*library, definition);
  library->ReadIndex();
  YFileStream file(YString(TARNWICK_SOURCE_DIR "/tests/graphics/data/fonts/TarnwickTest-Regular.ttf"), StreamOpenRead);
  std::string font(size_t(file.GetSize()), '\0');
  file.Read(font.data(), int32_t(font.size()));
  library->AddResource(YString("font"), font.data(), int64_t(font.size()), false);
  style.SetResources(std::move(library));
  style.Initialize(nullptr);
}

// A textured style over a small definition and 300 controls of the types it
// paints (trackers, knobs and progress bars paint through their own
// elements), in a panel that is its own window.
struct StyledScene {
  StyledScene() : Drawer(&Target) {
    StartFontSystem();
    LoadStyleWithTestFont(*Style, YString(Definition));

    PseudoRoot.Set(YControl::Flag::PseudoRoot);
    Root = std::make_unique<YControl>(&PseudoRoot, YString("Window"));
    Root->style = Style.get();
    Root->controlType = 3;
    Root->size = YPoint{900, 900};
    const int32_t types[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20, 22, 23, 24};
    for (int32_t i = 0; i < 300; ++i) {
      auto* control = new YControl(Root.get(), YString("Cell"));
      control->controlType = types[i % std::size(types)];
      control->size = YPoint{60, 24};
      control->colorize = YColor::FromRgba(uint8_t(i * 37), 120, 200);
      control->captionType = i % 7 == 0 ? 2 : 0;
      if (i % 5 == 4) control->Enable(false);
      Controls.push_back(control);
    }
    Target.Create(60, 24);
    Drawer.SetClipRect(YRect::FromSize(60, 24));
  }
  ~StyledScene() {
    Root.reset();
    Style.reset();
    StopFontSystem();
  }
  void Frame() {
    for (YControl* control : Controls) {
      Style->PrepareControl(control);
      benchmark::DoNotOptimize(Style->PaintControlBackground(control, Drawer));
    }
  }

  static constexpr char Definition[] = R"(<ystyle>
    <fonts><normal id="font" height="12"/><bold id="font" height="12"/><italic id="font" height="12"/>
      <small id="font" height="10"/><large1 id="font" height="14"/><large2 id="font" height="16"/>
      <large3 id="font" height="18"/></fonts>
    <controlcheckbox iconon="on" iconoff="off" icongrayed="grayed"/>
    <window><image color="303840FF" rectanglecolor="8090A0FF" cornertype="Normal"/>
      <normalcaption captionheight="14" color="506070FF"/></window>
    <panel><image color="404850FF" rectanglecolor="708090FF" cornersize="4" gradient="20"/>
      <normalcaption captionheight="12" color="586878FF"/></panel>
    <control><image color="384048FF" cornertype="Normal"/></control>
    <edit><image color="F0F0F0FF" rectanglecolor="202020FF" cornertype="Normal"/></edit>
    <menu><image color="E8E8E8FF" rectanglecolor="606060FF" cornersize="2"/></menu>
    <button><image rectanglecolor="000000FF" cornersize="5" changecolorbycolorize="160">
      <normal color="6878A0FF"/><hl color="8898C0FF"/><clicked color="485880FF"/></image></button>
    <checkbox><on><normal width="10" height="10" color="40C040FF" cornersize="2"/></on></checkbox>
    <hscrollbar><image color="202020FF" cornersize="3"/></hscrollbar>
    <vscrollbar><image color="202020FF" cornersize="3"/></vscrollbar>
    <value><normal color="0A0A0AFF" rectanglecolor="50A0FFFF" cornersize="3"/></value>
    <tabset><image color="2A2A2AFF"/></tabset><menubar><image color="DADADAFF"/></menubar>
  </ystyle>)";

  std::unique_ptr<YTexturedStyle> Style = std::make_unique<YTexturedStyle>();
  YBitmap Target;
  YDrawerToYBitmap Drawer;
  YControl PseudoRoot;
  std::unique_ptr<YControl> Root;
  std::vector<YControl*> Controls;
};

void StylePrepareAndPaint300(benchmark::State& state) {
  StyledScene scene;
  scene.Frame();
  for (auto _ : state) scene.Frame();
}
BENCHMARK(StylePrepareAndPaint300)->Unit(benchmark::kMicrosecond);

void StylePrepare300(benchmark::State& state) {
  StyledScene scene;
  for (auto _ : state)
    for (YControl* control : scene.Controls) scene.Style->PrepareControl(control);
}
BENCHMARK(StylePrepare300)->Unit(benchmark::kMicrosecond);

// Descriptions: building a 200-element description (the size of the preset
// window's) into controls, in us per build: ten layout elements of four
// kinds, each with 19 controls carrying the usual keys, loaded into a fresh
// window and torn down again. Parsing the text is not measured.
std::string PresetSizedDescription() {
  static const char* const layouts[] = {"vertical", "grid", "left", "horizontal"};
  static const char* const controls[] = {"control", "display", "editor"};
  std::string xml = "<panel id=\"Presets\" sizex=\"600\" sizey=\"400\">";
  for (int32_t l = 0; l < 10; ++l) {
    xml += std::string("<") + layouts[l % 4] + " layoutspace=\"2\">";
    for (int32_t c = 0; c < 19; ++c) {
      xml += std::string("<") + controls[c % 3] + " id=\"c" + std::to_string(l * 19 + c) +
             "\" layoutratiox=\"50\" layoutplacement=\"left,top\" controltype=\"static\" font=\"bold\""
             " caption=\"Item\" help=\"Selects the item.\" minclientsizey=\"12\" space=\"1\"/>";
    }
    xml += std::string("</") + layouts[l % 4] + ">";
  }
  return xml + "</panel>";
}

void DescriptionBuild(benchmark::State& state) {
  YXmlNode description;
  LoadXmlTextFromString(description, YString::FromCString(PresetSizedDescription().c_str()));
  YControl pseudoRoot;
  pseudoRoot.Set(YControl::Flag::PseudoRoot);
  EnsureGuiTypeRegistry();
  int32_t built = 0;
  for (auto _ : state) {
    YControl window(&pseudoRoot, YString("Presets"));
    window.LoadDescription(description);
    built = window.CountDescendants() + window.layouts.GetCount();
  }
  if (built != 200) state.SkipWithError("the description did not build 200 elements");
}
BENCHMARK(DescriptionBuild)->Unit(benchmark::kMicrosecond);

// List box: a list of 10 000 caption entries with check boxes and a fixed row
// height of 16 in a 300 x 400 client area, drawn by a textured style through
// the software drawer, in us per step:
//   - refresh: Refresh (range check, row height, columns, scroll range);
//   - refresh measuring: the same without the fixed height, so every entry's
//     caption is measured for the row height;
//   - paint: one PaintContent scrolled to the middle; only the 25 rows in
//     view are painted;
// and sorting 25 600 entries by name (case- and accent-insensitive), in us
// per sort, the shuffled order restored before each.
struct ListScene {
  explicit ListScene(int32_t fixedHeight = 16) : Drawer(&Target) {
    StartFontSystem();
    std::string definition = StyledScene::Definition;
    definition.insert(definition.rfind("</ystyle>"),
                      R"(<listcontrol><selecteditem color="3A7AD0FF" gradient="0" cornertype="Normal"/>
      <selector color="FFFFFF30" gradient="0" cornertype="Normal"/></listcontrol>)");
    LoadStyleWithTestFont(*Style, YString::FromCString(definition.c_str()));

    PseudoRoot.Set(YControl::Flag::PseudoRoot);
    Root = std::make_unique<YControl>(&PseudoRoot, YString("Window"));
    Root->style = Style.get();
    List = new YListBox(Root.get(), YString("List"));
    auto* entries = new YListItemArray(true);
    for (int32_t i = 0; i < 10000; ++i) {
      entries->Add(new YCaptionListItem(YString::FromCString(("Preset " + std::to_string(i)).c_str())));
    }
    List->SetSource(entries, true);
    List->SetItemChecks(true);
    List->itemHeight = fixedHeight;
    GuiTest::Place(*List, 0, 0, 300, 400);
    List->Refresh();
    List->scrollBar->SetPosition(80000, false);
    Target.Create(300, 400);
    Drawer.SetClipRect(YRect::FromSize(300, 400));
    Drawer.BindStyle(List, YControl::StateEnabled, Style.get(), 0);
  }
  ~ListScene() {
    Root.reset();
    Style.reset();
    StopFontSystem();
  }

  std::unique_ptr<YTexturedStyle> Style = std::make_unique<YTexturedStyle>();
  YBitmap Target;
  YDrawerToYBitmap Drawer;
  YControl PseudoRoot;
  std::unique_ptr<YControl> Root;
  YListBox* List = nullptr;
};

void ListRefresh10000(benchmark::State& state) {
  ListScene scene;
  for (auto _ : state) scene.List->Refresh();
  if (scene.List->scrollBar->maximum != 10000 * 16 - 1) state.SkipWithError("the list did not measure its rows");
}
BENCHMARK(ListRefresh10000)->Unit(benchmark::kMicrosecond);

void ListRefreshMeasuring10000(benchmark::State& state) {
  ListScene scene(0);
  for (auto _ : state) scene.List->Refresh();
}
BENCHMARK(ListRefreshMeasuring10000)->Unit(benchmark::kMicrosecond);

void ListPaint10000(benchmark::State& state) {
  ListScene scene;
  for (auto _ : state) scene.List->PaintContent(scene.Drawer);
}
BENCHMARK(ListPaint10000)->Unit(benchmark::kMicrosecond);

void ListSortByName25600(benchmark::State& state) {
  YListItemArray entries(true);
  const char16_t* stems[] = {u"Bass", u"\u00c9cho", u"lead", u"PAD", u"\u00e9tude", u"Keys", u"drum", u"\u00c0rp"};
  uint32_t seed = 12345;
  for (int32_t i = 0; i < 25600; ++i) {
    seed = seed * 1103515245u + 12345u;
    const char16_t* stem = stems[(seed >> 16) % 8];
    YString name = YString::FromView(YTextView(stem, int32_t(std::char_traits<char16_t>::length(stem))));
    name.Append(YString::FromCString(std::to_string((seed >> 8) % 1000).c_str()).View());
    entries.Add(new YCaptionListItem(name));
  }
  const YArray<YListItem*, 1> shuffled = entries.items;
  for (auto _ : state) {
    std::copy(shuffled.begin(), shuffled.end(), entries.items.begin());
    entries.SortByName();
  }
}
BENCHMARK(ListSortByName25600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
