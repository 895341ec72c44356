// The product's blocks while the GUI side is busy: one 128-sample stereo block
// at 48 kHz with Dry/Wet automated every block, alone and while a GUI thread
// holds the process-wide event lock half of the time (1 ms held, 1 ms free).
// A block that waited for the lock would show in `longest_us`, the longest
// block of the run in microseconds; the mean is the benchmark's own time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "core/YEventLock.h"
#include "plugin/YPluginCreation.h"
#include "product/ProductTestSupport.h"  // the tests' host interface

namespace {

constexpr int32_t BlockLength = 128;

void ProductBlockWhileTheGuiHoldsTheEventLock(benchmark::State& state) {
  const bool busyGui = state.range(0) != 0;
  ProductTestHost host;
  host.AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString("VST3"));
  host.SetSampleRate(48000.0);
  host.SetMaxBlockLength(BlockLength);
  host.SetChannelCounts(2, 2);
  host.UpdateChannelCount(false);
  YAudioPlugin& plugin = *host.GetPlugin();
  int32_t dryWet = -1;
  for (int32_t i = 0; i < plugin.GetHostParameterCount() && dryWet < 0; ++i) {
    const YParameter* parameter = plugin.GetParameterList().GetParameter(i);
    if (parameter != nullptr && parameter->GetDisplayName(false) == YString("Dry/Wet")) dryWet = i;
  }

  std::vector<std::vector<float>> in(4, std::vector<float>(BlockLength)), out(4, std::vector<float>(BlockLength));
  std::vector<float*> inputs, outputs;
  for (int32_t c = 0; c < 4; ++c) {
    for (int32_t i = 0; i < BlockLength; ++i) in[size_t(c)][size_t(i)] = float(0.3 * std::sin(0.05 * i));
    inputs.push_back(in[size_t(c)].data());
    outputs.push_back(out[size_t(c)].data());
  }
  for (int32_t b = 0; b < 50; ++b) host.ProcessAudio(inputs.data(), outputs.data(), BlockLength);

  std::atomic<bool> stop{false};
  std::thread gui;
  if (busyGui) {
    gui = std::thread([&] {
      while (!stop.load()) {
        {
          YEventLocker lock;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }

  double longest = 0.0;
  int64_t block = 0;
  for (auto _ : state) {
    if (dryWet >= 0) plugin.SetParameterFromHost(0, dryWet, std::fabs(double(block % 200) / 100.0 - 1.0));
    const auto start = std::chrono::steady_clock::now();
    host.ProcessAudio(inputs.data(), outputs.data(), BlockLength);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    longest = std::max(longest, took.count());
    benchmark::DoNotOptimize(outputs[0]);
    ++block;
  }
  stop.store(true);
  if (gui.joinable()) gui.join();
  state.counters["longest_us"] = longest;
}

}  // namespace

BENCHMARK(ProductBlockWhileTheGuiHoldsTheEventLock)->ArgNames({"busy_gui"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
