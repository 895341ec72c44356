// The software drawer's rectangle loops by blend mode (scalar): every filled
// rectangle and frame of a window in CPU drawing runs through them.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "graphics/YBitmap.h"
#include "graphics/raster/YDrawerToYBitmap.h"

namespace {

constexpr int32_t Side = 256;

void FillNoise(YBitmap& bitmap) {
  bitmap.Create(Side, Side);
  uint32_t state = 1;
  for (int32_t i = 0; i < Side * Side; ++i) {
    state = state * 1664525u + 1013904223u;
    bitmap.GetPixels()[i] = YColor::FromValue(state | 0xFF000000u);
  }
}

// Draws the same translucent call on a noisy 256 x 256 bitmap, by mode.
template <class Draw>
void RunByMode(benchmark::State& state, int64_t pixelsPerCall, Draw draw) {
  YBitmap bitmap;
  FillNoise(bitmap);
  YDrawerToYBitmap drawer(&bitmap);
  const int32_t mode = int32_t(state.range(0));
  const YColor color{200, 120, 40, 160};
  for (auto _ : state) {
    draw(drawer, color, mode);
    benchmark::DoNotOptimize(bitmap.GetPixels());
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(state.iterations()) * double(pixelsPerCall) / 1e6, benchmark::Counter::kIsRate);
}

// A fill of the whole bitmap.
void BM_FillRectangle(benchmark::State& state) {
  RunByMode(state, int64_t(Side) * Side, [](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    drawer.FillRectangle(YRect{0, 0, Side - 1, Side - 1}, color, mode);
  });
}
BENCHMARK(BM_FillRectangle)->DenseRange(1, 26);

// The outline of the whole bitmap (4 x 256 - 4 pixels).
void BM_Rectangle(benchmark::State& state) {
  RunByMode(state, 4 * Side - 4, [](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    drawer.Rectangle(YRect{0, 0, Side - 1, Side - 1}, color, mode);
  });
}
BENCHMARK(BM_Rectangle)->DenseRange(1, 26);

// Filled discs and rounded rectangles by radius, in AlphaBlend, Add and
// DarkenByContrast: the shapes of knobs, buttons and panels.
void BM_FillCircle(benchmark::State& state) {
  const int32_t radius = int32_t(state.range(1));
  const double area = 3.14159265358979 * (radius + 0.5) * (radius + 0.5);
  RunByMode(state, int64_t(area), [radius](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    drawer.FillCircle(YPoint{Side / 2, Side / 2}, radius, color, mode);
  });
}
BENCHMARK(BM_FillCircle)->ArgsProduct({{1, 15, 26}, {8, 32, 128}});

void BM_FillRoundRectangle(benchmark::State& state) {
  const int32_t radius = int32_t(state.range(1));
  RunByMode(state, int64_t(Side) * Side, [radius](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    drawer.FillRoundRectangle(YRect{0, 0, Side - 1, Side - 1}, radius, color, mode);
  });
}
BENCHMARK(BM_FillRoundRectangle)->ArgsProduct({{1, 15, 26}, {8, 32, 128}});

}  // namespace

BENCHMARK_MAIN();
