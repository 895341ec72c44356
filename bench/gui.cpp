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

#include <benchmark/benchmark.h>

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
#include "system/YFileStream.h"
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
    drawer.FillRectangle(YRect::FromSize(control->size.X, control->size.Y), YColor::FromRgba(0x20, 0x30, 0x40), BlendAlphaBlend);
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

}  // namespace

BENCHMARK_MAIN();
