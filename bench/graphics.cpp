// Stretching, turning and halving of bitmaps: the per-pixel samplers run once
// per destination pixel of every stretched or rotated blit.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"

namespace {

void FillNoise(YBitmap& bitmap, int32_t width, int32_t height) {
  bitmap.Create(width, height);
  uint32_t state = 1;
  for (int32_t i = 0; i < width * height; ++i) {
    state = state * 1664525u + 1013904223u;
    bitmap.GetPixels()[i] = YColor::FromValue(state);
  }
}

// A 256 x 256 source enlarged into 512 x 512, by sampling mode.
void BM_StretchFrom(benchmark::State& state) {
  YBitmap source;
  FillNoise(source, 256, 256);
  YBitmap target(512, 512);
  const int32_t mode = int32_t(state.range(0));
  for (auto _ : state) {
    YRect dest{0, 0, 511, 511};
    target.StretchFrom(dest, source, 0.0f, 0.0f, 255.0f, 255.0f, YColor::FromValue(0xFF000000), mode);
    benchmark::DoNotOptimize(target.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_StretchFrom)->Arg(0)->Arg(1)->Arg(2);

void BM_RotatedStretchFrom(benchmark::State& state) {
  YBitmap source;
  FillNoise(source, 256, 256);
  YBitmap target(512, 512);
  for (auto _ : state) {
    YRect dest{0, 0, 511, 511};
    target.RotatedStretchFrom(dest, source, 0.0f, 0.0f, 255.0f, 255.0f, 0.5f, YColor::FromValue(0xFF000000));
    benchmark::DoNotOptimize(target.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_RotatedStretchFrom);

void BM_HalveFrom(benchmark::State& state) {
  YBitmap source;
  FillNoise(source, 512, 512);
  YBitmap target;
  for (auto _ : state) {
    target.HalveFrom(source);
    benchmark::DoNotOptimize(target.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_HalveFrom);

void BM_FillCircle(benchmark::State& state) {
  YAlphaMask mask;
  mask.Create(257, 257);
  for (auto _ : state) {
    mask.FillCircle({128, 128}, 128, 255);
    benchmark::DoNotOptimize(mask.GetCoverage());
  }
}
BENCHMARK(BM_FillCircle);

}  // namespace

BENCHMARK_MAIN();
