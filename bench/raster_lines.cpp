// The software drawer's lines: integer and anti-aliased segments of length
// 100 in random directions across a 256 x 256 bitmap, the strokes of meters,
// curves and grid lines in CPU drawing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/YBitmap.h"
#include "graphics/raster/YDrawerToYBitmap.h"

namespace {

constexpr int32_t Side = 256;
constexpr double Length = 100.0;
constexpr int32_t Segments = 256;

// Segments of length 100 centred on the bitmap's middle, random directions.
std::vector<std::pair<YPointF, YPointF>> RandomSegments() {
  std::vector<std::pair<YPointF, YPointF>> segments;
  uint32_t state = 1;
  for (int32_t i = 0; i < Segments; ++i) {
    state = state * 1664525u + 1013904223u;
    const double angle = double(state >> 8) / double(1u << 24) * 6.283185307179586;
    const double cx = Side / 2 + std::cos(angle) * Length / 2, cy = Side / 2 + std::sin(angle) * Length / 2;
    segments.push_back({YPointF{Side - cx, Side - cy}, YPointF{cx, cy}});
  }
  return segments;
}

template <class Draw>
void RunByMode(benchmark::State& state, Draw draw) {
  YBitmap bitmap(Side, Side);
  bitmap.Fill(YColor{30, 60, 90, 255});
  YDrawerToYBitmap drawer(&bitmap);
  const YLineStyle pen{YColor{200, 120, 40, 160}, 1, int32_t(state.range(0))};
  const auto segments = RandomSegments();
  for (auto _ : state) {
    for (const auto& [a, b] : segments) draw(drawer, a, b, pen);
    benchmark::DoNotOptimize(bitmap.GetPixels());
  }
  state.counters["segments/s"] =
      benchmark::Counter(double(state.iterations()) * Segments, benchmark::Counter::kIsRate);
}

void BM_Line(benchmark::State& state) {
  RunByMode(state, [](YDrawerToYBitmap& drawer, YPointF a, YPointF b, const YLineStyle& pen) {
    drawer.Line(YPoint{int32_t(a.X), int32_t(a.Y)}, YPoint{int32_t(b.X), int32_t(b.Y)}, pen);
  });
}
BENCHMARK(BM_Line)->Arg(BlendAlphaBlend)->Arg(BlendCopy)->Arg(BlendOverlay)->Arg(BlendAdd)->Arg(BlendColor);

void BM_LineF(benchmark::State& state) {
  RunByMode(state,
            [](YDrawerToYBitmap& drawer, YPointF a, YPointF b, const YLineStyle& pen) { drawer.LineF(a, b, pen); });
}
BENCHMARK(BM_LineF)->Arg(BlendAlphaBlend)->Arg(BlendCopy)->Arg(BlendOverlay)->Arg(BlendAdd)->Arg(BlendColor);

}  // namespace

BENCHMARK_MAIN();
