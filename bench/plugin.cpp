// The product's blocks at 48 kHz stereo.
//
// ProductBlockWhileTheGuiHoldsTheEventLock: one 128-sample block with Dry/Wet
// automated every block, alone and while a GUI thread holds the process-wide
// event lock half of the time (1 ms held, 1 ms free). A block that waited for
// the lock would show in `longest_us`, the longest block of the run in
// microseconds; the mean is the benchmark's own time.
//
// ProductShareOfACore: pink noise at about -18 dBFS through the product at its
// defaults, or with every macro at 1, in blocks of 32 to 4096 samples.
// `core_pct` is the share of one core the plug-in takes to keep up in real
// time; the fixed cost per block is the 32-sample share minus the 4096-sample
// share, times the 32-sample block's length.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "core/YEventLock.h"
#include "TestSignals.h"
#include "product/ProductTestSupport.h"  // the tests' host interface

namespace {

constexpr int32_t BlockLength = 128;

void ProductBlockWhileTheGuiHoldsTheEventLock(benchmark::State& state) {
  const bool busyGui = state.range(0) != 0;
  ProductTestHost host;
  AttachProduct(host, 48000.0, BlockLength);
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

void ProductShareOfACore(benchmark::State& state) {
  const int32_t blockLength = int32_t(state.range(0));
  const bool macrosAtOne = state.range(1) != 0;
  constexpr double SampleRate = 48000.0;
  ProductTestHost host;
  AttachProduct(host, SampleRate, blockLength);
  YAudioPlugin& plugin = *host.GetPlugin();
  if (macrosAtOne) {
    for (int32_t i = 0; i < plugin.GetHostParameterCount(); ++i) plugin.SetParameterFromHost(0, i, 1.0);
  }

  // Ten seconds of noise per channel, read block by block in a ring.
  const size_t ring = size_t(10 * SampleRate) / size_t(blockLength) * size_t(blockLength);
  std::vector<std::vector<float>> noise(2, PinkNoise(ring));
  std::rotate(noise[1].begin(), noise[1].begin() + ptrdiff_t(ring / 3), noise[1].end());
  std::vector<std::vector<float>> out(4, std::vector<float>(size_t(blockLength)));
  std::vector<float> silence(size_t(blockLength), 0.0f);
  std::vector<float*> inputs(4), outputs;
  for (auto& channel : out) outputs.push_back(channel.data());
  size_t position = 0;
  const auto runBlock = [&] {
    inputs[0] = noise[0].data() + position;
    inputs[1] = noise[1].data() + position;
    inputs[2] = inputs[3] = silence.data();
    host.ProcessAudio(inputs.data(), outputs.data(), blockLength);
    position = (position + size_t(blockLength)) % ring;
  };
  // A second of warm-up: look-ahead lines filled, detectors settled.
  for (int32_t done = 0; done < int32_t(SampleRate); done += blockLength) runBlock();

  double seconds = 0.0;
  int64_t blocks = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    runBlock();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(outputs[0]);
    ++blocks;
  }
  if (blocks > 0) state.counters["core_pct"] = 100.0 * seconds / (double(blocks) * blockLength / SampleRate);
}

}  // namespace

BENCHMARK(ProductShareOfACore)
    ->ArgNames({"block", "macros_at_1"})
    ->ArgsProduct({{32, 64, 512, 4096}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ProductBlockWhileTheGuiHoldsTheEventLock)->ArgNames({"busy_gui"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
