// What each instance of the product costs a host in memory: the built VST 3
// bundle loaded by our test host and 1 to 32 instances created one after
// the other in one process, each set up as a host sets up a track (48 kHz,
// blocks of up to 512, real time), activated, processing, and given a
// second of stereo pink noise in 512-sample blocks, with no editor open.
//
// BundleMemoryPerInstance: after each instance the process's resident set
// (/proc/self/statm) and the heap's bytes in use (mallinfo2: the small
// blocks and the mapped large ones); the least-squares line over N = 1..32
// gives `rss_per_instance` and `heap_per_instance` in bytes, their
// intercepts (`rss_base`, `heap_base`) and the fit's R squared (`rss_r2`).
// The program's own buffers (the noise, the host's channel buffers) are
// made before the first instance or counted as a host's own.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestSignals.h"
#include "YVST3TestHost.h"

#ifndef TARNWICK_VST3_BUNDLE
#define TARNWICK_VST3_BUNDLE ""
#endif

using namespace YVST3;

namespace {

constexpr double SampleRate = 48000.0;
constexpr int32_t BlockLength = 512;

double ResidentBytes() {
  long total = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &total, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

double HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks) + double(info.hblkhd);
}

struct Line {
  double Slope = 0.0, Intercept = 0.0, R2 = 0.0;
};

// The least-squares line through (1, y[0]), (2, y[1]), ...
Line Fit(const std::vector<double>& y) {
  const double n = double(y.size());
  double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  for (size_t i = 0; i < y.size(); ++i) {
    const double x = double(i + 1);
    sx += x;
    sy += y[i];
    sxx += x * x;
    sxy += x * y[i];
  }
  Line line;
  const double d = n * sxx - sx * sx;
  if (d == 0.0) return line;
  line.Slope = (n * sxy - sx * sy) / d;
  line.Intercept = (sy - line.Slope * sx) / n;
  double residual = 0.0, spread = 0.0;
  for (size_t i = 0; i < y.size(); ++i) {
    const double e = y[i] - (line.Intercept + line.Slope * double(i + 1));
    residual += e * e;
    spread += (y[i] - sy / n) * (y[i] - sy / n);
  }
  line.R2 = spread > 0.0 ? 1.0 - residual / spread : 1.0;
  return line;
}

// One track's instance: created, set up, active and processing, and a
// second of noise through it.
std::unique_ptr<YVST3TestPlugin> StartInstance(YVST3TestHost& host, const std::vector<std::vector<float>>& noise,
                                               std::string& error) {
  std::unique_ptr<YVST3TestPlugin> plugin = host.CreatePlugin(host.Classes()[0].cid);
  if (!plugin || plugin->SetupProcessing(SampleRate, BlockLength, kRealtime) != kResultOk ||
      plugin->SetActive(true) != kResultOk || plugin->SetProcessing(true) != kResultOk) {
    error = "the product does not start: " + host.LastError();
    return nullptr;
  }
  for (size_t at = 0; at + BlockLength <= noise[0].size(); at += BlockLength) {
    for (int32_t c = 0; c < plugin->InputChannels(0); ++c) {
      const std::vector<float>& channel = noise[size_t(c) % noise.size()];
      std::copy(channel.begin() + ptrdiff_t(at), channel.begin() + ptrdiff_t(at + BlockLength), plugin->Input(0, c));
    }
    if (plugin->Process(BlockLength) != kResultOk) {
      error = "the product does not process: " + host.LastError();
      return nullptr;
    }
  }
  return plugin;
}

void BundleMemoryPerInstance(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  YVST3TestHost host{u"bench_instance_memory"};
  if (!host.LoadBundle(TARNWICK_VST3_BUNDLE) || host.Classes().empty()) {
    state.SkipWithError(("the product bundle does not load: " + host.LastError()).c_str());
    return;
  }
  std::vector<std::vector<float>> noise(2, PinkNoise(size_t(SampleRate) / BlockLength * BlockLength));
  std::vector<std::unique_ptr<YVST3TestPlugin>> instances;
  std::vector<double> resident, heap;
  std::string error;
  for (auto _ : state) {
    for (int32_t i = 0; i < count; ++i) {
      instances.push_back(StartInstance(host, noise, error));
      if (!instances.back()) {
        state.SkipWithError(error.c_str());
        return;
      }
      resident.push_back(ResidentBytes());
      heap.push_back(HeapBytes());
    }
  }
  const Line rss = Fit(resident), used = Fit(heap);
  state.counters["rss_per_instance"] = rss.Slope;
  state.counters["rss_base"] = rss.Intercept;
  state.counters["rss_r2"] = rss.R2;
  state.counters["heap_per_instance"] = used.Slope;
  state.counters["heap_base"] = used.Intercept;
  instances.clear();
}

}  // namespace

// One fixed measurement of 32 instances rather than a timed loop.
BENCHMARK(BundleMemoryPerInstance)->ArgName("instances")->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
