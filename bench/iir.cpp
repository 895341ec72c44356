// Throughput of the IIR chain on the oversampler's ten-section Butterworth
// low-pass, in samples per second, with and without fourth-order pairs: the
// driver through the kernel table (which runs its inner kernels in the
// processor's best build), and each build's own section and pair kernels over
// the same chain. Designed at 4x the pairs keep their accuracy and run as pairs;
// at 1024x the driver runs them as single sections.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/YCpuLevel.h"
#include "kernels/KernelBuilds.h"
#include "kernels/YFilterSection.h"

namespace {

using ChainKernel = decltype(&sse2::FilterChain);
const ChainKernel kBuilds[] = {&sse2::FilterChain, &avx2::FilterChain, &avx512::FilterChain};
const int kNeededLevel[] = {0, 8, 9};

void FilterChainTenSections(benchmark::State& state) {
  const int build = int(state.range(0));
  const bool pairs = state.range(1) != 0;
  const int factor = int(state.range(2));
  if (GetCpuLevel() < kNeededLevel[build]) {
    state.SkipWithError("this processor cannot run the build");
    return;
  }
  const double qs[10] = {6.372747, 2.141829, 1.306563, 0.95694,  0.769885,
                         0.657543, 0.586414, 0.541196, 0.514208, 0.501546};
  std::vector<YFilterSection> sections(10);
  std::vector<SectionState> states(10, SectionState{});
  for (int k = 0; k < 10; ++k)
    sections[size_t(k)].Design(YFilterSection::LowPass, 0, 0.45351473922902497 * 48000, factor * 48000.0, qs[k]);
  sections[0].combinePairs = pairs ? 1 : 0;
  std::vector<float> data(1024);
  for (size_t i = 0; i < data.size(); ++i) data[i] = float(std::sin(0.01 * double(i)));
  for (auto _ : state) {
    kBuilds[build](sections.data(), states.data(), 10, data.data(), data.data(), int32_t(data.size()), 1);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  state.SetLabel(std::string(pairs ? "pairs" : "single") + " " + std::to_string(factor) + "x");
}

BENCHMARK(FilterChainTenSections)->ArgsProduct({{0}, {0, 1}, {4, 1024}});

// The inner kernels of one build over 1024 samples in chunks of 256, as the
// driver runs them: ten sections, or five pairs.
void ChainKernelsTenSections(benchmark::State& state) {
  const int build = int(state.range(0));
  const bool pairs = state.range(1) != 0;
  if (GetCpuLevel() < kNeededLevel[build]) {
    state.SkipWithError("this processor cannot run the build");
    return;
  }
  using SectionFn = decltype(&sse2::SectionKernel);
  using PairFn = decltype(&sse2::FourthOrderKernel);
  const SectionFn sectionKernels[] = {&sse2::SectionKernel, &avx2::SectionKernel, &avx512::SectionKernel};
  const PairFn pairKernels[] = {&sse2::FourthOrderKernel, &avx2::FourthOrderKernel, &avx512::FourthOrderKernel};
  const double qs[10] = {6.372747, 2.141829, 1.306563, 0.95694,  0.769885,
                         0.657543, 0.586414, 0.541196, 0.514208, 0.501546};
  std::vector<YFilterSection> sections(10);
  std::vector<SectionState> states(10, SectionState{});
  for (int k = 0; k < 10; ++k)
    sections[size_t(k)].Design(YFilterSection::LowPass, 0, 0.45351473922902497 * 48000, 4 * 48000.0, qs[k]);
  std::vector<FourthOrderSection*> pairList;
  for (int k = 0; k < 10; k += 2)
    pairList.push_back(YIIRFilter::GetCombined(&sections[size_t(k)], &sections[size_t(k) + 1], &states[size_t(k)],
                                               &states[size_t(k) + 1]));
  alignas(32) double a[4 + 256], b[4 + 256];
  for (int i = 0; i < 256; ++i) a[4 + i] = std::sin(0.01 * i);
  std::vector<FourthOrderState> pairStates(5, FourthOrderState{});
  for (auto _ : state) {
    for (int chunk = 0; chunk < 4; ++chunk) {
      double *current = a + 4, *other = b + 4;
      if (pairs) {
        for (int k = 0; k < 5; ++k) pairKernels[build](pairList[size_t(k)], &pairStates[size_t(k)], current, 256);
      } else {
        for (int k = 0; k < 10; ++k) {
          sectionKernels[build](&sections[size_t(k)], &states[size_t(k)], current, other, 256);
          std::swap(current, other);
        }
      }
      benchmark::DoNotOptimize(current);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
  state.SetLabel(std::string(build == 0 ? "sse2" : build == 1 ? "avx2" : "avx512") + (pairs ? " pairs" : " single"));
}

BENCHMARK(ChainKernelsTenSections)->ArgsProduct({{0, 1, 2}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
