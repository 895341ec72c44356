// The framework's real FFT side by side with FFTW (single precision, plans
// made with FFTW_MEASURE), forward and inverse, N = 256 .. 32768: YFFT with
// the build it chooses for this processor, and each instruction-set build
// this processor can run, forced (also its windowed forward transform, which
// FFTW has no counterpart of). After the usual table a summary prints our
// time over FFTW's for each size and build (median CPU times; run with
// --benchmark_repetitions=5 or more on a busy machine).
//
// FFTW is linked into this program only, never into the library.

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <pmmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/YCpuLevel.h"
#include "dsp/YFFT.h"
#include "kernels/FFTKernels.h"
#include "platform/YPlatformMemory.h"

namespace {

constexpr int64_t kMinSize = 256;
constexpr int64_t kMaxSize = 32768;

// Repeated in-place transforms let the values grow without bound; flushing
// denormals keeps the timing free of their slow path for both contenders.
void FlushDenormals() { _mm_setcsr(_mm_getcsr() | 0x8040); }

std::vector<float> RandomBlock(int64_t n) {
  std::mt19937 generator(1234);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  std::vector<float> x(static_cast<size_t>(n));
  for (float& v : x) v = distribution(generator);
  return x;
}

// Aligned storage from FFTW's allocator, for either contender.
struct FFTWBuffer {
  explicit FFTWBuffer(size_t floats) : Data(fftwf_alloc_real(floats)) {}
  ~FFTWBuffer() { fftwf_free(Data); }
  float* Data;
};

void YFFTForward(benchmark::State& state) {
  FlushDenormals();
  const int64_t n = state.range(0);
  YFFT fft;
  fft.SetSize(int32_t(n));
  FFTWBuffer data{size_t(n)};
  const std::vector<float> x = RandomBlock(n);
  std::copy(x.begin(), x.end(), data.Data);
  for (auto _ : state) {
    fft.Forward(data.Data);
    benchmark::ClobberMemory();
  }
}

void YFFTInverse(benchmark::State& state) {
  FlushDenormals();
  const int64_t n = state.range(0);
  YFFT fft;
  fft.SetSize(int32_t(n));
  FFTWBuffer data{size_t(n)};
  const std::vector<float> x = RandomBlock(n);
  std::copy(x.begin(), x.end(), data.Data);
  for (auto _ : state) {
    fft.Inverse(data.Data);
    benchmark::ClobberMemory();
  }
}

// Memory of PlatformAlignedAlloc, freed on leaving.
struct AlignedBlock {
  explicit AlignedBlock(size_t bytes) : Data(PlatformAlignedAlloc(bytes, kFFTMemoryAlignment)) {}
  ~AlignedBlock() { PlatformAlignedFree(Data); }
  AlignedBlock(const AlignedBlock&) = delete;
  AlignedBlock& operator=(const AlignedBlock&) = delete;
  void* Data;
};

enum class Direction { Forward, Inverse, ForwardWindowed };
struct DirectionInfo {
  const char* Suffix;
  Direction Which;
};
constexpr DirectionInfo kDirections[] = {{"Forward", Direction::Forward},
                                         {"Inverse", Direction::Inverse},
                                         {"ForwardWindowed", Direction::ForwardWindowed}};

// One instruction-set build's transform, forced, on a plan made for it. The
// windowed forward transform (what the spectral processor runs) reads the
// block times a window into a second block.
void BuildTransform(benchmark::State& state, KernelBuild build, Direction direction) {
  FlushDenormals();
  const int64_t n = state.range(0);
  int32_t order = 0;
  while ((int64_t(1) << order) < n) ++order;
  AlignedBlock planMemory{FFTPlanBytes(order)}, work{FFTWorkBytes(order)};
  const FFTPlan* plan = MakeFFTPlan(planMemory.Data, order, true, build);
  FFTWBuffer data{size_t(n)}, window{size_t(n)}, out{size_t(n)};
  const std::vector<float> x = RandomBlock(n);
  std::copy(x.begin(), x.end(), data.Data);
  for (int64_t i = 0; i < n; ++i)
    window.Data[i] = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * float(i) / float(n));
  float* workData = static_cast<float*>(work.Data);
  for (auto _ : state) {
    if (direction == Direction::ForwardWindowed) {
      plan->ForwardWindowed(plan, data.Data, window.Data, out.Data, workData);
    } else {
      (direction == Direction::Inverse ? plan->Inverse : plan->Forward)(plan, data.Data, workData);
    }
    benchmark::ClobberMemory();
  }
}

struct BuildInfo {
  KernelBuild Build;
  const char* Name;
};
constexpr BuildInfo kBuilds[] = {{KernelBuild::Sse2, "Sse2"},
                                 {KernelBuild::Avx2, "Avx2"},
                                 {KernelBuild::Avx512, "Avx512"}};

const char* BuildName(KernelBuild build) {
  for (const BuildInfo& info : kBuilds)
    if (info.Build == build) return info.Name;
  return "?";
}

bool CanRun(KernelBuild build) { return GetCpuLevel() >= RequiredCpuLevel(build); }

// FFTW at its best: out of place, with its own aligned arrays.
void FFTWForward(benchmark::State& state) {
  FlushDenormals();
  const int64_t n = state.range(0);
  FFTWBuffer in{size_t(n)};
  fftwf_complex* out = fftwf_alloc_complex(size_t(n / 2 + 1));
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(int(n), in.Data, out, FFTW_MEASURE);
  const std::vector<float> x = RandomBlock(n);
  std::copy(x.begin(), x.end(), in.Data);
  for (auto _ : state) {
    fftwf_execute(plan);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(out);
}

void FFTWInverse(benchmark::State& state) {
  FlushDenormals();
  const int64_t n = state.range(0);
  fftwf_complex* in = fftwf_alloc_complex(size_t(n / 2 + 1));
  FFTWBuffer out{size_t(n)};
  fftwf_plan plan = fftwf_plan_dft_c2r_1d(int(n), in, out.Data, FFTW_MEASURE);
  const std::vector<float> x = RandomBlock(n + 2);
  std::copy(x.begin(), x.end(), reinterpret_cast<float*>(in));
  for (auto _ : state) {
    fftwf_execute(plan);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(in);
}

// Each size's four runs follow each other, so a change in machine load
// between them spoils as little as possible of a ratio.
void RegisterAll() {
  for (int64_t n = kMinSize; n <= kMaxSize; n *= 2) {
    benchmark::RegisterBenchmark("YFFTForward", YFFTForward)->Arg(n);
    benchmark::RegisterBenchmark("FFTWForward", FFTWForward)->Arg(n);
    benchmark::RegisterBenchmark("YFFTInverse", YFFTInverse)->Arg(n);
    benchmark::RegisterBenchmark("FFTWInverse", FFTWInverse)->Arg(n);
    for (const BuildInfo& info : kBuilds) {
      if (!CanRun(info.Build)) continue;
      const KernelBuild build = info.Build;
      for (const DirectionInfo& kind : kDirections) {
        auto run = [build, kind](benchmark::State& state) { BuildTransform(state, build, kind.Which); };
        benchmark::RegisterBenchmark((std::string(info.Name) + kind.Suffix).c_str(), run)->Arg(n);
      }
    }
  }
}

// Prints the usual table and keeps every repetition's CPU time for the
// summary, which compares medians: on a shared machine the median is steadier
// than the mean and less lucky than the minimum.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      Times[run.benchmark_name()].push_back(run.GetAdjustedCPUTime());
    }
  }

  void PrintSummary() const {
    std::printf(
        "\nTime / FFTW time (FFTW_MEASURE), below 1.0 = faster than FFTW. YFFT runs the %s build here;\n"
        "the other columns force one build each.\n",
        BuildName(SelectKernelBuild(GetCpuLevel())));
    std::printf("%8s", "N");
    std::vector<std::string> names = {"YFFT"};
    for (const BuildInfo& info : kBuilds)
      if (CanRun(info.Build)) names.push_back(info.Name);
    for (const std::string& name : names) std::printf(" %9s fwd %9s inv", name.c_str(), name.c_str());
    std::printf("\n");
    for (int64_t n = kMinSize; n <= kMaxSize; n *= 2) {
      const std::string size = "/" + std::to_string(n);
      std::printf("%8lld", static_cast<long long>(n));
      for (const std::string& name : names) {
        std::printf(" %13.2f %13.2f", Ratio(name + "Forward" + size, "FFTWForward" + size),
                    Ratio(name + "Inverse" + size, "FFTWInverse" + size));
      }
      std::printf("\n");
    }
  }

 private:
  double Ratio(const std::string& ours, const std::string& theirs) const {
    auto a = Times.find(ours), b = Times.find(theirs);
    if (a == Times.end() || b == Times.end()) return 0.0;
    const double theirTime = Median(b->second);
    return theirTime > 0.0 ? Median(a->second) / theirTime : 0.0;
  }

  static double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : 0.5 * (times[n / 2 - 1] + times[n / 2]);
  }

  std::map<std::string, std::vector<double>> Times;
};

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  fftwf_cleanup();
  return 0;
}
