// The rasteriser's row loops by build and blend mode: the library's scalar
// loops against every mode's loops compiled in the SSE2, AVX2 and AVX-512
// builds (kept or not: this program links its own copy of the builds with
// every loop in them), on a 512 x 512 target row by row, to see which loops
// gain from a vector build. A build keeps only those (KeptLoops in
// graphics/raster/builds/YRowLoopBuild.cpp).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/YCpuLevel.h"
#include "kernels/KernelTable.h"
#include "graphics/YDrawer.h"
#include "graphics/raster/YRowLoopBuilds.h"

namespace sse2 {
extern const YRowLoopTable kRowLoopCandidates;
}
namespace avx2 {
extern const YRowLoopTable kRowLoopCandidates;
}
namespace avx512 {
extern const YRowLoopTable kRowLoopCandidates;
}

namespace {

constexpr int32_t Side = 512;

// Pixels of mixed channels and alphas, and coverage bytes like a glyph's:
// mostly 0 or 255 with edges between.
struct Target {
  std::vector<YColor> Pixels, Source;
  std::vector<uint8_t> Coverage;
  YColor Ink{200, 120, 40, 160};  // a member, so no loop is specialised for one colour
  uint32_t Opacity = 200;
  Target() : Pixels(size_t(Side) * Side), Source(size_t(Side) * Side), Coverage(size_t(Side) * Side) {
    uint32_t state = 1;
    for (size_t i = 0; i < Pixels.size(); ++i) {
      state = state * 1664525u + 1013904223u;
      Pixels[i] = YColor::FromValue(state | 0xFF000000u);
      Source[i] = YColor::FromValue(state * 2654435761u);
      const uint32_t pick = (state >> 24) % 8;
      Coverage[i] = pick < 3 ? 0 : pick < 6 ? 255 : uint8_t(state >> 8);
    }
  }
};

// Build 0 is the library's scalar loops; 1, 2 and 3 every loop of the SSE2,
// AVX2 and AVX-512 builds. Null for a build the processor cannot run.
const YRowLoopTable* TableOf(int64_t build) {
  const KernelBuild builds[] = {KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512};
  const YRowLoopTable* tables[] = {&sse2::kRowLoopCandidates, &avx2::kRowLoopCandidates, &avx512::kRowLoopCandidates};
  if (build == 0) return &kScalarRowLoops;
  return GetCpuLevel() >= RequiredCpuLevel(builds[build - 1]) ? tables[build - 1] : nullptr;
}

template <class Row>
void Run(benchmark::State& state, Row row) {
  const int64_t build = state.range(0);
  if (TableOf(build) == nullptr) {
    state.SkipWithError("this processor cannot run the build");
    return;
  }
  Target t;
  benchmark::DoNotOptimize(t.Ink);
  benchmark::DoNotOptimize(t.Opacity);
  const YRowLoopTable& table = *TableOf(build);
  for (auto _ : state) {
    for (int32_t y = 0; y < Side; ++y) row(table, int32_t(state.range(1)), t, size_t(y) * Side);
    benchmark::DoNotOptimize(t.Pixels.data());
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(state.iterations()) * Side * Side / 1e6, benchmark::Counter::kIsRate);
}


void BM_FillRow(benchmark::State& state) {
  Run(state, [](const YRowLoopTable& table, int32_t mode, Target& t, size_t at) {
    table.Fill[mode](t.Pixels.data() + at, Side, t.Ink, t.Ink.Alpha);
  });
}

void BM_SourceRow(benchmark::State& state) {
  Run(state, [](const YRowLoopTable& table, int32_t mode, Target& t, size_t at) {
    table.Source[mode](t.Pixels.data() + at, t.Source.data() + at, Side, t.Opacity);
  });
}

void BM_MaskRow(benchmark::State& state) {
  Run(state, [](const YRowLoopTable& table, int32_t mode, Target& t, size_t at) {
    table.Mask[mode](t.Pixels.data() + at, t.Coverage.data() + at, Side, t.Ink);
  });
}

BENCHMARK(BM_FillRow)->ArgsProduct({{0, 1, 2, 3}, benchmark::CreateDenseRange(1, 26, 1)});
BENCHMARK(BM_SourceRow)->ArgsProduct({{0, 1, 2, 3}, benchmark::CreateDenseRange(1, 26, 1)});
BENCHMARK(BM_MaskRow)->ArgsProduct({{0, 1, 2, 3}, benchmark::CreateDenseRange(1, 26, 1)});

}  // namespace

BENCHMARK_MAIN();
