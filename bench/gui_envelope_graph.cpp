// The envelope graph's paint and stroke: an 800-pixel plot of an envelope of
// 1 000 points (the curve sampled per column, the fill, bars, points and
// handles through the software drawer), and one freehand stroke across it.
// Part of bench_gui (its main is in gui.cpp).

#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/YBitmap.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"  // the tests' window system
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YGraphEditor.h"

namespace {

struct EnvelopeScene {
  EnvelopeScene() : bitmap(820, 420), drawer(&bitmap) {
    window = &world.MakeWindow("W", 820, 420);
    editor = new YGraphEditor(window, YString("display"));
    GuiTest::Place(*editor, 0, 0, 820, 420);
    editor->PlotArea = YRect{10, 10, 809, 409};
    editor->ItemClipArea = YRect{8, 8, 811, 411};
    editor->OverlayArea = YRect{8, 0, 819, 411};
    YEnvelope& envelope = *graph.GetEnvelope();
    for (int32_t i = 0; i < 1000; ++i) {
      auto point = std::make_unique<YEnvelopePoint>(i / 999.0, 0.5 + 0.4 * ((i * 7919) % 100 - 50) / 50.0, 0.3);
      point->Type = i % 13;
      point->SmoothX1 = 0.3;
      envelope.AppendPoint(std::move(point));
    }
    envelope.Validate();
    editor->AddGraph(&graph, false);
    drawer.SetClipRect(YRect::FromSize(820, 420));
  }
  GuiTest::World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  YEnvelopeGraph graph;
  YBitmap bitmap;
  YDrawerToYBitmap drawer;
};

void EnvelopeGraphPaint800(benchmark::State& state) {
  EnvelopeScene scene;
  for (auto _ : state) {
    scene.graph.Paint(scene.editor, scene.drawer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(EnvelopeGraphPaint800)->Unit(benchmark::kMicrosecond);

// One stroke from left to right in steps of 4 pixels at a constant height,
// on a fresh copy of the 1 000 points each time.
void EnvelopeGraphStroke800(benchmark::State& state) {
  EnvelopeScene scene;
  YEnvelope original;
  original = *scene.graph.GetEnvelope();
  for (auto _ : state) {
    state.PauseTiming();
    *scene.graph.GetEnvelope() = original;
    state.ResumeTiming();
    int32_t previous = 10;
    scene.graph.DrawStroke(scene.editor, 0, previous, 200, previous);
    for (int32_t x = 14; x <= 809; x += 4) {
      scene.graph.DrawStroke(scene.editor, 0, x, 200, previous);
      previous = x;
    }
  }
}
BENCHMARK(EnvelopeGraphStroke800)->Unit(benchmark::kMicrosecond);

}  // namespace
