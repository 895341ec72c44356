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

#include <benchmark/benchmark.h>

#include <memory>

#include "gui/YControl.h"
#include "gui/YGridLayout.h"
#include "gui/YLayout.h"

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

}  // namespace

BENCHMARK_MAIN();
