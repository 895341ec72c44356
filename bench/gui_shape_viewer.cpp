// The shape viewer's paint: the generator's 8192-point table rendered, sampled
// once per pixel column and drawn (centre line, filled curve, polyline,
// position line) through the software drawer, for viewers 300 and 1200
// pixels wide. Part of bench_gui (its main is in gui.cpp).

#include <benchmark/benchmark.h>

#include "graphics/YBitmap.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"  // the tests' window system
#include "gui/editors/YShapeViewer.h"
#include "generator/YSignalGenerator.h"

namespace {

void ShapeViewerPaint(benchmark::State& state) {
  const int32_t width = int32_t(state.range(0));
  constexpr int32_t height = 170;
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", width, height);
  auto* viewer = new YShapeViewer(&window, YString("Viewer"));
  GuiTest::Place(*viewer, 0, 0, width, height);
  YSignalGenerator generator;
  generator.EditedShapeSettings.ShapePosition = 4.4;
  generator.HighlightPosition = 0.3;
  viewer->Bind(&generator, &generator.EditedShapeSettings.Phase);
  YBitmap bitmap(width, height);
  YDrawerToYBitmap drawer(&bitmap);
  drawer.SetClipRect(YRect::FromSize(width, height));
  for (auto _ : state) {
    viewer->PaintContent(drawer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ShapeViewerPaint)->Arg(300)->Arg(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
