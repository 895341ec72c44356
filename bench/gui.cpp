// Control routing: DispatchEvent of a mouse move from a window's root through
// 300 controls (30 rows of a row control and 9 cells), in ns per event:
//   - still: the pointer stays over one cell, so hover does not change;
//   - across: the pointer jumps between two cells of different rows, so
//     every move leaves one hover path and enters another.
// The window has no native window, so the routing's own work is measured,
// without a window system's answers.

#include <benchmark/benchmark.h>

#include <memory>

#include "gui/YControl.h"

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

}  // namespace

BENCHMARK_MAIN();
