// The cost of the VST 2.4 adapter's block: processReplacing through the effect
// record (transport query, MIDI queues, channel mapping) against the same
// plug-in's block called directly through its interface. Compare the times of
// VST2Adapter/N and VST2Direct/N for the ratio at each block length.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "plugin/PluginTestFixture.h"

namespace {

YVST2TimeInfo HostTime = [] {
  YVST2TimeInfo t{};
  t.sampleRate = 48000.0;
  t.tempo = 120.0;
  t.ppqPos = 16.0;
  t.timeSigNumerator = 4;
  t.timeSigDenominator = 4;
  t.flags = kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid | kVstTransportPlaying;
  return t;
}();

// A host that answers what the adapter asks on every block.
intptr_t BenchHost(YVST2Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  switch (opcode) {
    case audioMasterVersion:
      return kVstVersion;
    case audioMasterGetTime:
      return reinterpret_cast<intptr_t>(&HostTime);
    case audioMasterGetCurrentProcessLevel:
      return kVstProcessLevelRealtime;
    default:
      return 0;
  }
}

struct Buffers {
  explicit Buffers(int32_t n) : a(size_t(n), 0.25f), b(size_t(n), -0.25f), c(size_t(n)), d(size_t(n)) {}
  std::vector<float> a, b, c, d;
  float* in[2] = {a.data(), b.data()};
  float* out[2] = {c.data(), d.data()};
};

void VST2Adapter(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  auto adapter = std::make_unique<YAudioPluginVSTAdapter>(&BenchHost, std::make_unique<GainFixturePlugin>(),
                                                          YVST2FourCC('T', 'a', 'W', 'k'));
  YVST2Effect* effect = adapter.release()->GetEffect();
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, n, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  Buffers buffers(n);
  for (auto _ : state) {
    effect->processReplacing(effect, buffers.in, buffers.out, n);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

void VST2Direct(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  FakePluginInterface host;
  host.AttachPlugin(std::make_unique<GainFixturePlugin>(), YString("VST"));
  host.SetSampleRate(48000.0);
  host.SetMaxBlockLength(n);
  host.SetChannelCounts(2, 2);
  host.UpdateChannelCount(false);
  Buffers buffers(n);
  for (auto _ : state) {
    // The interface may rewrite the arrays it gets: fresh copies each block.
    float* in[2] = {buffers.in[0], buffers.in[1]};
    float* out[2] = {buffers.out[0], buffers.out[1]};
    host.ProcessAudio(in, out, n);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(VST2Adapter)->Arg(64)->Arg(512);
BENCHMARK(VST2Direct)->Arg(64)->Arg(512);

BENCHMARK_MAIN();
