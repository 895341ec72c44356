// The software drawer's polygon filler: a 64-vertex star across a 256 x 256
// bitmap (frames, captions and graph areas in CPU drawing fill such contours)
// and triangles, in pixels per second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "graphics/YBitmap.h"
#include "graphics/raster/YDrawerToYBitmap.h"

namespace {

constexpr int32_t Side = 256;

// Counts the pixels a fill paints: Add with a weight-1 colour on black.
int64_t PaintedPixels(const std::function<void(YDrawerToYBitmap&)>& draw) {
  YBitmap bitmap(Side, Side);
  bitmap.Fill(YColor{0, 0, 0, 255});
  YDrawerToYBitmap drawer(&bitmap);
  draw(drawer);
  int64_t count = 0;
  for (int32_t i = 0; i < Side * Side; ++i) count += bitmap.GetPixels()[i].Blue != 0;
  return count;
}

template <class Draw>
void RunByMode(benchmark::State& state, Draw draw) {
  const int64_t pixels = PaintedPixels([&](YDrawerToYBitmap& drawer) {
    draw(drawer, YColor{1, 1, 1, 255}, BlendAdd);
  });
  YBitmap bitmap(Side, Side);
  bitmap.Fill(YColor{30, 60, 90, 255});
  YDrawerToYBitmap drawer(&bitmap);
  const int32_t mode = int32_t(state.range(0));
  for (auto _ : state) {
    draw(drawer, YColor{200, 120, 40, 160}, mode);
    benchmark::DoNotOptimize(bitmap.GetPixels());
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(state.iterations()) * double(pixels) / 1e6, benchmark::Counter::kIsRate);
}

// 32 points on a circle of radius 127 and 32 on one of radius 50, alternating.
YPointArray Star() {
  YPointArray points;
  for (int32_t i = 0; i < 64; ++i) {
    const double angle = i * 6.283185307179586 / 64;
    const double radius = i % 2 == 0 ? 127.0 : 50.0;
    points.Add(YPoint{int32_t(128 + radius * std::cos(angle)), int32_t(128 + radius * std::sin(angle))});
  }
  return points;
}

void BM_FillPolygonStar(benchmark::State& state) {
  const YPointArray star = Star();
  RunByMode(state, [&](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    drawer.FillPolygon(star, color, mode, YPoint{});
  });
  state.counters["polygons/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillPolygonStar)->Arg(BlendAlphaBlend)->Arg(BlendAdd)->Arg(BlendCopy);

// A triangle over half the bitmap, and small ones (about 50 pixels) where the
// edge set-up counts as much as the pixels.
void BM_FillTriangle(benchmark::State& state) {
  RunByMode(state, [](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    drawer.FillTriangle(YPoint{0, 0}, YPoint{255, 7}, YPoint{9, 255}, color, mode);
  });
}
BENCHMARK(BM_FillTriangle)->Arg(BlendAlphaBlend)->Arg(BlendCopy);

void BM_FillSmallTriangles(benchmark::State& state) {
  RunByMode(state, [](YDrawerToYBitmap& drawer, YColor color, int32_t mode) {
    for (int32_t y = 0; y + 10 < Side; y += 16)
      for (int32_t x = 0; x + 10 < Side; x += 16)
        drawer.FillTriangle(YPoint{x, y}, YPoint{x + 10, y + 1}, YPoint{x + 2, y + 10}, color, mode);
  });
}
BENCHMARK(BM_FillSmallTriangles)->Arg(BlendAlphaBlend);

}  // namespace

BENCHMARK_MAIN();
