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
//
// ProductShareOfACoreByBuild: the same run at the defaults with every kernel
// slot bound to one build (0 SSE2, 1 AVX2, 2 AVX-512), as a processor of that
// level runs it; a build this processor cannot run is skipped.
//
// ProductStages: the same run at the defaults, split by owner. After the
// product's block, each module of its chain processes the same block once
// more on its own (`<module>_pct`), and a pass-through short-time Fourier
// processor with the spectral module's size and hop stands for the spectral
// framing (windows, transforms, overlap-add: `spectral_framing_pct`). What the
// product costs beyond its modules (block path, ramps, links, modulators,
// meters) is `rest_pct`; the spectral module beyond its framing is its
// analysis and gains.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/YCpuLevel.h"
#include "core/YEventLock.h"
#include "dsp/YFFTProcessor.h"
#include "kernels/KernelTable.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YModuleSlot.h"
#include "ReportCapture.h"  // Utf8Of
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

void RunShareOfACore(benchmark::State& state, int32_t blockLength, bool macrosAtOne) {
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

void ProductShareOfACoreByBuild(benchmark::State& state) {
  if (!BindKernelBuild(KernelBuild(state.range(1)))) {
    state.SkipWithError("this processor cannot run the build");
    return;
  }
  RunShareOfACore(state, int32_t(state.range(0)), false);
  BindKernelBuild(SelectKernelBuild(GetCpuLevel()));
}

void ProductShareOfACore(benchmark::State& state) {
  RunShareOfACore(state, int32_t(state.range(0)), state.range(1) != 0);
}

// The spectral module's framing at the product's settings: N = 8192 with a
// 10 ms hop, stereo, three input sets of which only the main one is
// transformed (as the module runs without look-ahead or side chain), frames
// passed through.
class PassThroughFraming : public YFFTProcessor {
 public:
  PassThroughFraming(double sampleRate) {
    BlockSize = 8192;
    Overlap = 1.0 - 0.01 * sampleRate / double(BlockSize);
    Channels = 2;
    ChannelStride = 2;
    InputSets = 3;
    OutputSets = 1;
    SkippedInputSets = 6;
    SynthesisWindow = true;
    Setup();
  }
};

void ProductStages(benchmark::State& state) {
  const int32_t blockLength = int32_t(state.range(0));
  constexpr double SampleRate = 48000.0;
  ProductTestHost host;
  AttachProduct(host, SampleRate, blockLength);
  auto* modular = dynamic_cast<YAudioPluginModular*>(host.GetPlugin());
  if (modular == nullptr) {
    state.SkipWithError("the product is not a modular plug-in");
    return;
  }
  const YChainBuild& chain = modular->GetChain();
  const int32_t modules = chain.Processors.GetCount();

  const size_t ring = size_t(10 * SampleRate) / size_t(blockLength) * size_t(blockLength);
  std::vector<std::vector<float>> noise(2, PinkNoise(ring));
  std::rotate(noise[1].begin(), noise[1].begin() + ptrdiff_t(ring / 3), noise[1].end());
  std::vector<std::vector<float>> out(6, std::vector<float>(size_t(blockLength)));
  std::vector<std::vector<float>> copy(2, std::vector<float>(size_t(blockLength)));
  std::vector<float> silence(size_t(blockLength), 0.0f);
  std::vector<float*> inputs(6), outputs;
  for (auto& channel : out) outputs.push_back(channel.data());
  PassThroughFraming framing(SampleRate);

  size_t position = 0;
  double product = 0.0, framed = 0.0;
  std::vector<double> spent(size_t(modules), 0.0);
  int64_t blocks = 0;
  const auto runBlock = [&](bool measure) {
    inputs[0] = noise[0].data() + position;
    inputs[1] = noise[1].data() + position;
    inputs[2] = inputs[3] = inputs[4] = inputs[5] = silence.data();
    auto start = std::chrono::steady_clock::now();
    host.ProcessAudio(inputs.data(), outputs.data(), blockLength);
    auto end = std::chrono::steady_clock::now();
    if (measure) product += std::chrono::duration<double>(end - start).count();
    for (int32_t m = 0; m < modules; ++m) {
      for (size_t c = 0; c < 2; ++c) std::copy_n(inputs[c], blockLength, copy[c].data());
      float* moduleIn[4] = {copy[0].data(), copy[1].data(), silence.data(), silence.data()};
      start = std::chrono::steady_clock::now();
      chain.Processors[m]->Slot->ProcessModule(moduleIn, outputs.data(), blockLength);
      end = std::chrono::steady_clock::now();
      if (measure) spent[size_t(m)] += std::chrono::duration<double>(end - start).count();
    }
    start = std::chrono::steady_clock::now();
    framing.Process(inputs.data(), outputs.data(), blockLength);
    end = std::chrono::steady_clock::now();
    if (measure) framed += std::chrono::duration<double>(end - start).count();
    position = (position + size_t(blockLength)) % ring;
  };
  for (int32_t done = 0; done < int32_t(SampleRate); done += blockLength) runBlock(false);

  for (auto _ : state) {
    runBlock(true);
    benchmark::DoNotOptimize(outputs[0]);
    ++blocks;
  }
  if (blocks == 0) return;
  const double realTime = double(blocks) * blockLength / SampleRate;
  state.counters["core_pct"] = 100.0 * product / realTime;
  double inModules = 0.0;
  for (int32_t m = 0; m < modules; ++m) {
    const auto* slot = dynamic_cast<const YModuleSlot*>(chain.Processors[m]->Slot);
    std::string name = slot != nullptr ? Utf8Of(slot->FullName) : "module " + std::to_string(m);
    std::replace(name.begin(), name.end(), ' ', '_');
    state.counters[name + "_pct"] = 100.0 * spent[size_t(m)] / realTime;
    inModules += spent[size_t(m)];
  }
  state.counters["spectral_framing_pct"] = 100.0 * framed / realTime;
  state.counters["rest_pct"] = 100.0 * (product - inModules) / realTime;
}

}  // namespace

BENCHMARK(ProductStages)->ArgName("block")->Arg(32)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProductShareOfACore)
    ->ArgNames({"block", "macros_at_1"})
    ->ArgsProduct({{32, 64, 512, 4096}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ProductShareOfACoreByBuild)
    ->ArgNames({"block", "build"})
    ->ArgsProduct({{64, 4096}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ProductBlockWhileTheGuiHoldsTheEventLock)
    ->ArgNames({"busy_gui"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
