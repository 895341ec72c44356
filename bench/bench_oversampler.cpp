// The oversampler's round trip (up, identity, down) as the block path runs it:
// 48 kHz stereo in 512-sample host blocks, at 2x, 4x and 8x, with the FIR (HQ)
// and with the IIR cascade. Reports host samples per second (per channel) and,
// as the counter "core_share", the share of one core that real time needs
// (seconds of work per second of audio, so "2.2ms" reads as 0.22 %).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/YPlatformFloat.h"
#include "plugin/YOversampler.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int kChannels = 2;

void OversamplerRoundTrip(benchmark::State& state) {
  YFlushToZeroGuard flush;
  const auto factor = int32_t(state.range(0));
  const bool hq = state.range(1) != 0;
  YOversampler oversampler;
  oversampler.Configure(kRate, factor, hq);
  YResamplerState channels[kChannels];
  for (YResamplerState& channel : channels) oversampler.PrepareState(channel, kBlock);

  std::mt19937 generator(1);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::vector<float> in[kChannels], out[kChannels];
  for (int c = 0; c < kChannels; ++c) {
    in[c].resize(kBlock);
    out[c].resize(kBlock);
    for (float& v : in[c]) v = noise(generator);
  }
  const int32_t oversampled = kBlock * factor;
  for (auto _ : state) {
    for (int c = 0; c < kChannels; ++c) {
      YResamplerState& channel = channels[c];
      oversampler.Upsample(channel, in[c].data(), kBlock);
      // The plug-in's place: its output is its input.
      std::copy_n(channel.Upsampled.Data(), oversampled, channel.Output.Data());
      oversampler.Downsample(channel, out[c].data(), kBlock, false);
    }
    benchmark::DoNotOptimize(out[0].data());
    benchmark::DoNotOptimize(out[1].data());
    benchmark::ClobberMemory();
  }
  // Host sample frames per second of processing time.
  state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
  // Seconds of audio per iteration over seconds spent: its inverse is the
  // share of one core that real time takes.
  state.counters["core_share"] =
      benchmark::Counter(double(kBlock) / kRate,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(hq ? "HQ " : "IIR ") + std::to_string(factor) + "x stereo");
}

BENCHMARK(OversamplerRoundTrip)->ArgsProduct({{2, 4, 8}, {1, 0}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
