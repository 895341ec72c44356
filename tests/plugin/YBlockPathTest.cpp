// The block path of YAudioPlugin, driven through the host entry
// (YAudioPluginInterface::ProcessAudio) with the gain fixture plug-in:
// pass-through while set-up holds its lock, the bypass crossfade, sleep on
// silence, sub-blocks at ramp points and MIDI events, the limiter and the
// ceiling, the output clamp, the transport fill-in, and no allocation per
// block.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "PluginTestFixture.h"
#include "params/YHostTempo.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"

namespace {

// Records the sub-block lengths (room reserved up front) and can write
// chosen values into its output.
class BlockGainPlugin : public GainFixturePlugin {
 public:
  BlockGainPlugin() { SubBlocks.reserve(4096); }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    if (SubBlocks.size() < SubBlocks.capacity()) SubBlocks.push_back(length);
    GainFixturePlugin::ProcessBasicPlugin(inputs, outputs, length);
    for (size_t i = 0; i < Forced.size() && int32_t(i) < length; ++i) outputs[0][i] = Forced[i];
  }
  std::vector<int32_t> SubBlocks;
  std::vector<float> Forced;
};

class BlockPathRig {
 public:
  explicit BlockPathRig(int32_t maxBlock = 512) : Max(maxBlock) {
    Plugin = &AttachForBlocks(Host, std::make_unique<BlockGainPlugin>(), maxBlock, 2);
    for (auto* v : {&InL, &InR, &OutL, &OutR}) v->assign(size_t(maxBlock), 0.0f);
  }
  // Re-runs set-up after option changes.
  void Setup() { Host.UpdateChannelCount(false); }

  void Fill(float left, float right) {
    std::fill(InL.begin(), InL.end(), left);
    std::fill(InR.begin(), InR.end(), right);
  }
  void Run(int32_t n) {
    float* inputs[2] = {InL.data(), InR.data()};
    float* outputs[2] = {OutL.data(), OutR.data()};
    Host.ProcessAudio(inputs, outputs, n);
  }

  int32_t Max;
  FakePluginInterface Host;
  BlockGainPlugin* Plugin = nullptr;
  std::vector<float> InL, InR, OutL, OutR;
};

constexpr float Double = 2.0f;
const double DoubleDb = 20.0 * std::log10(2.0);

}  // namespace

// ---- locks ----

// Values from a thread that runs blocks (a host's audio thread applying its
// parameter queue), meeting the parameter-list lock held by another thread (a
// list rebuild, a state load), are kept, not dropped and not waited for, while
// blocks run on a third thread; the block after the lock is free takes the
// last one. (A host thread that runs no blocks waits for the lock instead.)
TEST(BlockPath, HostValuesMeetingALockAnotherThreadHoldsArriveWithTheNextBlock) {
  BlockPathRig rig;
  rig.Fill(0.25f, -0.5f);
  rig.Run(64);
  const int32_t gain = rig.Plugin->IndexOfParameter(&rig.Plugin->Gain);
  ASSERT_GE(gain, 0);
  const double before = rig.Plugin->Gain.GetNormalized();
  std::atomic<bool> held{false}, release{false}, sent{false};
  std::thread holder([&] {
    YCriticalSection& lock = rig.Plugin->GetParameterList().GetLock();
    lock.Enter();
    held.store(true);
    while (!release.load()) std::this_thread::yield();
    lock.Leave();
  });
  while (!held.load()) std::this_thread::yield();
  double last = before;
  std::thread host([&] {
    YAudioPluginBase::MarkBlockThread();
    for (int32_t k = 0; k < 200; ++k) {
      last = 0.2 + 0.003 * k;
      rig.Plugin->SetParameterFromHost(0, gain, last);
    }
    sent.store(true);
  });
  for (int32_t block = 0; block < 20 || !sent.load(); ++block) rig.Run(64);
  host.join();
  EXPECT_NEAR(rig.Plugin->Gain.GetNormalized(), before, 1e-12) << "applied while the lock was held";
  EXPECT_TRUE(rig.Plugin->HasPendingHostValues());
  release.store(true);
  holder.join();
  rig.Run(64);
  EXPECT_NEAR(rig.Plugin->Gain.GetNormalized(), last, 1e-9);
  EXPECT_FALSE(rig.Plugin->HasPendingHostValues());
}

TEST(BlockPath, PassesThroughWhileAnotherThreadHoldsTheSetupLock) {
  BlockPathRig rig;
  rig.Plugin->GainDb = DoubleDb;
  rig.Fill(0.25f, -0.5f);
  rig.Run(512);
  ASSERT_NEAR(rig.OutL[10], 0.5f, 1e-6);
  const int32_t processed = rig.Plugin->ProcessCount;

  std::mutex m;
  std::condition_variable cv;
  bool held = false, release = false;
  std::thread setup([&] {
    rig.Plugin->GetSetupLock().Enter();
    {
      std::lock_guard<std::mutex> g(m);
      held = true;
    }
    cv.notify_all();
    std::unique_lock<std::mutex> g(m);
    cv.wait(g, [&] { return release; });
    rig.Plugin->GetSetupLock().Leave();
  });
  {
    std::unique_lock<std::mutex> g(m);
    cv.wait(g, [&] { return held; });
  }
  rig.Fill(0.125f, -0.75f);
  rig.Run(512);
  EXPECT_EQ(rig.Plugin->ProcessCount, processed);
  EXPECT_EQ(rig.OutL[0], 0.125f);
  EXPECT_EQ(rig.OutR[511], -0.75f);
  EXPECT_EQ(rig.Plugin->PassThroughCount.load(), 1);
  {
    std::lock_guard<std::mutex> g(m);
    release = true;
  }
  cv.notify_all();
  setup.join();

  rig.Run(512);
  EXPECT_EQ(rig.Plugin->ProcessCount, processed + 1);
  EXPECT_NEAR(rig.OutL[0], 0.25f, 1e-6);
}

// ---- bypass ----

TEST(BlockPath, BypassCrossfadesOverOneTwentiethOfASecond) {
  struct Case {
    const char* Name;
    uint8_t SmartBypass;
    int32_t FadeLength;  // samples until the output is the dry input
  };
  const Case cases[] = {{"smart bypass fades", 1, 2400}, {"without smart bypass it switches", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BlockPathRig rig;
    rig.Plugin->SmartBypass = c.SmartBypass;
    rig.Plugin->GainDb = DoubleDb;
    rig.Fill(0.5f, 0.5f);
    rig.Run(512);
    ASSERT_NEAR(rig.OutL[0], 1.0f, 1e-6);

    rig.Plugin->BypassOn = 1;
    std::vector<float> out;
    for (int32_t block = 0; block < 8; ++block) {
      rig.Run(512);
      out.insert(out.end(), rig.OutL.begin(), rig.OutL.end());
    }
    if (c.FadeLength == 0) {
      EXPECT_EQ(out[0], 0.5f);
      continue;
    }
    EXPECT_NEAR(out[0], 1.0f, 1e-3);
    EXPECT_NEAR(out[size_t(c.FadeLength / 2)], 0.75f, 1e-3);
    EXPECT_GT(out[size_t(c.FadeLength - 20)], 0.5f);
    for (size_t i = size_t(c.FadeLength + 2); i < out.size(); ++i) ASSERT_EQ(out[i], 0.5f) << i;
    // Settled bypass no longer runs the DSP.
    const int32_t processed = rig.Plugin->ProcessCount;
    rig.Run(512);
    EXPECT_EQ(rig.Plugin->ProcessCount, processed);
  }
}

TEST(BlockPath, LeavingASettledBypassRefillsTheChainBeforeTheCrossfade) {
  // The bypass skipped the chain, so its lines hold a stale moment: with a
  // latency the output stays dry while the chain runs for twice the latency
  // (to the block's end), then fades into the processed signal over 1/20 s.
  struct Case {
    const char* Name;
    int32_t Latency;
    int32_t DryLength;  // samples after the switch that are still the dry input
  };
  const Case cases[] = {{"with a latency", 1000, 2048}, {"without latency the fade starts at once", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BlockPathRig rig;
    rig.Plugin->OwnLatency = c.Latency;
    rig.Setup();
    rig.Plugin->GainDb = DoubleDb;
    rig.Fill(0.5f, 0.5f);
    for (int32_t block = 0; block < 4; ++block) rig.Run(512);
    rig.Plugin->BypassOn = 1;
    for (int32_t block = 0; block < 8; ++block) rig.Run(512);
    ASSERT_EQ(rig.OutL[511], 0.5f);

    rig.Plugin->BypassOn = 0;
    const int32_t processed = rig.Plugin->ProcessCount;
    std::vector<float> out;
    for (int32_t block = 0; block < 12; ++block) {
      rig.Run(512);
      out.insert(out.end(), rig.OutL.begin(), rig.OutL.end());
    }
    EXPECT_EQ(rig.Plugin->ProcessCount, processed + 12) << "the chain runs from the switch on";
    for (size_t i = 0; i < size_t(c.DryLength); ++i) ASSERT_EQ(out[i], 0.5f) << i;
    EXPECT_NEAR(out[size_t(c.DryLength)], 0.5f, 1e-3);
    EXPECT_NEAR(out[size_t(c.DryLength + 1200)], 0.75f, 1e-3);
    for (size_t i = size_t(c.DryLength + 2402); i < out.size(); ++i) ASSERT_EQ(out[i], 1.0f) << i;
  }
}

// ---- sleep ----

TEST(BlockPath, SleepsAfterTwoSecondsOfSilenceAndWakesOnSound) {
  BlockPathRig rig;
  rig.Fill(0.5f, 0.5f);
  rig.Run(512);  // awake: two seconds of processing before sleep
  ASSERT_FALSE(rig.Plugin->IsAsleep());

  rig.Fill(1e-9f, 1e-9f);
  const int32_t blocksForTwoSeconds = (96000 + 511) / 512;
  for (int32_t i = 0; i < blocksForTwoSeconds - 1; ++i) rig.Run(512);
  EXPECT_FALSE(rig.Plugin->IsAsleep());
  rig.Run(512);
  EXPECT_TRUE(rig.Plugin->IsAsleep());

  const int32_t processed = rig.Plugin->ProcessCount;
  rig.OutL.assign(512, 3.0f);
  rig.Run(512);
  EXPECT_EQ(rig.Plugin->ProcessCount, processed);
  EXPECT_EQ(rig.OutL[0], 0.0f);  // asleep: silence

  rig.InR[300] = 1e-8f;  // one sample at the threshold wakes it
  rig.Run(512);
  EXPECT_FALSE(rig.Plugin->IsAsleep());
  EXPECT_EQ(rig.Plugin->ProcessCount, processed + 1);
}

// The silence before sleep is two seconds at the host's rate of the moment:
// after each change of rate (the plug-in awake, then asleep) the count of
// silent 512-sample blocks follows the new rate.
TEST(BlockPath, SleepHoldFollowsTheHostRate) {
  struct Case {
    double Rate;
    int32_t SilentBlocks;  // ceil(2 x rate / 512)
  };
  BlockPathRig rig;
  for (const Case& c : {Case{48000.0, 188}, Case{96000.0, 375}, Case{44100.0, 173}, Case{96000.0, 375}}) {
    SCOPED_TRACE(c.Rate);
    rig.Host.SetSampleRate(c.Rate);
    rig.Setup();
    rig.Fill(0.5f, 0.5f);
    rig.Run(512);
    ASSERT_FALSE(rig.Plugin->IsAsleep());
    rig.Fill(0.0f, 0.0f);
    int32_t blocks = 0;
    while (!rig.Plugin->IsAsleep() && blocks < 1000) {
      rig.Run(512);
      ++blocks;
    }
    EXPECT_EQ(blocks, c.SilentBlocks);
  }
}

TEST(BlockPath, SleepOffKeepsProcessing) {
  BlockPathRig rig;
  rig.Plugin->SleepOnSilence = 0;
  rig.Fill(0.0f, 0.0f);
  for (int32_t i = 0; i < 200; ++i) rig.Run(512);
  EXPECT_FALSE(rig.Plugin->IsAsleep());
  EXPECT_EQ(rig.Plugin->ProcessCount, 200);
}

// ---- sub-blocks ----

TEST(BlockPath, SubBlocksSplitAtRampPointsAndEvents) {
  struct Case {
    const char* Name;
    std::vector<int32_t> RampPoints;
    std::vector<int32_t> Events;
    std::vector<int32_t> Expected;
  };
  const Case cases[] = {
      {"ramp points at 100 and 300", {100, 300}, {}, {100, 200, 212}},
      {"ramp point at 100, events at 0, 300, 300", {100}, {0, 300, 300}, {100, 200, 212}},
      {"nothing pending: one block", {}, {}, {512}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BlockPathRig rig;
    rig.Fill(0.5f, 0.5f);
    rig.Run(512);  // the first processed block makes host changes ramp
    // Sample-accurate host changes (set-up leaves them applied at once).
    rig.Plugin->HostFlags.fetch_and(uint8_t(~YAudioPluginBase::HostChangesAtOnce));
    rig.Plugin->SubBlocks.clear();
    const int32_t index = rig.Plugin->IndexOfParameter(&rig.Plugin->Gain);
    ASSERT_GE(index, 0);
    double value = 0.2;
    for (int32_t point : c.RampPoints) {
      rig.Plugin->SetParameterFromHost(point, index, value);
      value += 0.3;
    }
    const uint8_t noteOn[4] = {0x90, 60, 100, 0};
    for (int32_t position : c.Events) rig.Plugin->ScheduleMIDIEvent(position, noteOn);
    rig.Run(512);
    EXPECT_EQ(rig.Plugin->SubBlocks, c.Expected);
    EXPECT_EQ(rig.Plugin->GetPendingMIDICount(), 0);
  }
}

// The block's channel tables (the dry copies, the plug-in's view of the
// channels, the surround mode's chosen channels, the sub-blocks' offsets) are
// in use together and each table keeps its own pointers: a surround plug-in
// processing in place, one channel switched off, a block split into three
// sub-blocks by events. Each channel carries its own value, so a table laid
// over another's entries would hand some channel another's samples. The
// processed channels come out doubled, the switched-off one passes as it was
// (the gain is exact in float: 2 x a value of few bits, compared exactly).
TEST(BlockPath, EveryChannelKeepsItsOwnSamplesThroughModesCopiesAndSubBlocks) {
  constexpr int32_t Channels = 6, Length = 512, Off = 3;
  FakePluginInterface host;
  auto made = std::make_unique<BlockGainPlugin>();
  made->Options.MaxChannels = 8;
  BlockGainPlugin& plugin = AttachForBlocks(host, std::move(made), Length, Channels);
  plugin.ChannelMode = YAudioPlugin::ChannelModeSurround;
  plugin.Surround.ChannelEnabled[Off] = 0;
  host.UpdateChannelCount(false);
  ASSERT_EQ(plugin.EffectiveChannelMode, YAudioPlugin::ChannelModeSurround);
  plugin.GainDb = DoubleDb;
  std::vector<std::vector<float>> buffers(Channels);
  float* pointers[Channels];
  const auto fill = [&]() {
    for (int32_t c = 0; c < Channels; ++c) {
      buffers[size_t(c)].assign(size_t(Length), 0.125f * float(c + 1));
      pointers[c] = buffers[size_t(c)].data();
    }
  };
  for (int32_t block = 0; block < 3; ++block) {
    SCOPED_TRACE(testing::Message() << "block " << block);
    fill();
    plugin.SubBlocks.clear();
    const uint8_t noteOn[4] = {0x90, 60, 100, 0};
    plugin.ScheduleMIDIEvent(100, noteOn);
    plugin.ScheduleMIDIEvent(300, noteOn);
    host.ProcessAudio(pointers, pointers, Length);
    EXPECT_EQ(plugin.SubBlocks, (std::vector<int32_t>{100, 200, 212}));
    for (int32_t c = 0; c < Channels; ++c) {
      const float want = 0.125f * float(c + 1) * (c == Off ? 1.0f : Double);
      for (int32_t i = 0; i < Length; ++i) {
        ASSERT_EQ(buffers[size_t(c)][size_t(i)], want) << "channel " << c << ", sample " << i;
      }
    }
  }
}

// The dry copies' table is read after the plug-in has run: a plug-in with a
// latency feeds its dry lines from it, and a bypass switched on (without the
// smart bypass's fade) plays them out. The blocks run in place, in a channel
// mode (the surround mode with one channel off; a stereo mode that swaps the
// channels and works in mid and side), split into sub-blocks by events, so
// every other table of the block path is written while the dry copies' is
// held; each sample of each channel has a value of its own (exact in float).
// The bypassed block starts with the last Latency dry samples of the
// processed block before it: a table laid over the dry copies' would feed a
// line the processed output, another channel's samples, the mode's rewritten
// copy or its own from a moved position.
TEST(BlockPath, TheDryLinesAreFedFromEachChannelsOwnDryCopyThroughModesAndSubBlocks) {
  constexpr int32_t Length = 512, Latency = 100, Processed = 3;
  struct Case {
    const char* Name;
    int32_t Channels;
    int32_t Mode;
    int32_t Off;  // a surround channel switched off, or -1
  };
  constexpr int32_t SwappedMidSide = 4;
  const Case cases[] = {{"surround, one channel off", 6, YAudioPlugin::ChannelModeSurround, 3},
                        {"stereo swapped in mid and side", 2, SwappedMidSide, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FakePluginInterface host;
    auto made = std::make_unique<BlockGainPlugin>();
    made->Options.MaxChannels = 8;
    BlockGainPlugin& plugin = AttachForBlocks(host, std::move(made), Length, c.Channels);
    plugin.ChannelMode = c.Mode;
    if (c.Off >= 0) plugin.Surround.ChannelEnabled[c.Off] = 0;
    plugin.OwnLatency = Latency;
    plugin.SmartBypass = 0;
    host.UpdateChannelCount(false);
    ASSERT_EQ(plugin.EffectiveChannelMode, c.Mode);
    plugin.GainDb = DoubleDb;
    const auto sample = [](int32_t block, int32_t channel, int32_t i) {
      return float(channel + 1) + float(block * Length + i) / 4096.0f;
    };
    std::vector<std::vector<float>> buffers(size_t(c.Channels), std::vector<float>(size_t(Length)));
    std::vector<float*> pointers;
    for (auto& buffer : buffers) pointers.push_back(buffer.data());
    const auto run = [&](int32_t block) {
      for (int32_t ch = 0; ch < c.Channels; ++ch)
        for (int32_t i = 0; i < Length; ++i) buffers[size_t(ch)][size_t(i)] = sample(block, ch, i);
      plugin.SubBlocks.clear();
      const uint8_t noteOn[4] = {0x90, 60, 100, 0};
      plugin.ScheduleMIDIEvent(100, noteOn);
      plugin.ScheduleMIDIEvent(300, noteOn);
      host.ProcessAudio(pointers.data(), pointers.data(), Length);
    };
    for (int32_t block = 0; block < Processed; ++block) {
      run(block);
      ASSERT_EQ(plugin.SubBlocks, (std::vector<int32_t>{100, 200, 212})) << "block " << block;
    }
    plugin.BypassOn = 1;
    run(Processed);
    for (int32_t ch = 0; ch < c.Channels; ++ch) {
      for (int32_t i = 0; i < Length; ++i) {
        const float want = i < Latency ? sample(Processed - 1, ch, Length - Latency + i)
                                       : sample(Processed, ch, i - Latency);
        ASSERT_EQ(buffers[size_t(ch)][size_t(i)], want) << "channel " << ch << ", sample " << i;
      }
    }
  }
}

// ---- output stages ----

TEST(BlockPath, LimiterAndCeilingBoundTheOutput) {
  struct Case {
    const char* Name;
    uint8_t Limiter;
    double Ceiling;  // OwnCeiling with this value when >= 0
    int32_t Factor;
    float Bound;        // the largest magnitude allowed
    bool BoundReached;  // the output comes close to it
  };
  const Case cases[] = {
      {"limiter keeps -0.05 dBFS", 1, -1.0, 1, 0.99426007f, true},
      {"ceiling has no effect at 1x", 0, 0.1, 1, 4.0f, true},
      {"ceiling clamps at 2x", 0, 0.1, 2, 0.1f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BlockPathRig rig;
    rig.Plugin->Limiter = c.Limiter;
    if (c.Ceiling >= 0.0) {
      rig.Plugin->Options.RunOptions |= YPluginOptions::OwnCeiling;
      rig.Plugin->LimiterCeiling = c.Ceiling;
    }
    if (c.Factor > 1) rig.Plugin->SetOversampling(c.Factor);
    rig.Setup();
    ASSERT_EQ(rig.Plugin->Options.OversamplingFactor, c.Factor);
    rig.Plugin->GainDb = 12.0;
    float peak = 0.0f;
    for (int32_t block = 0; block < 8; ++block) {
      for (int32_t i = 0; i < 512; ++i) {
        rig.InL[size_t(i)] = float(std::sin((block * 512 + i) * 0.05));
        rig.InR[size_t(i)] = rig.InL[size_t(i)];
      }
      rig.Run(512);
      for (float x : rig.OutL) peak = std::max(peak, std::fabs(x));
    }
    EXPECT_LE(peak, c.Bound);
    if (c.BoundReached) {
      EXPECT_GT(peak, c.Bound * 0.9f);
    }
  }
}

TEST(BlockPath, OutputClampTurnsNonFiniteIntoSilence) {
  struct Case {
    float Written;
    float Expected;
  };
  const Case cases[] = {{NAN, 0.0f},         {INFINITY, 0.0f}, {-INFINITY, 0.0f},     {1e9f, 100000.0f},
                        {-1e9f, -100000.0f}, {0.5f, 0.5f},     {100000.0f, 100000.0f}};
  BlockPathRig rig;
  for (const Case& c : cases) rig.Plugin->Forced.push_back(c.Written);
  rig.Fill(0.5f, 0.5f);
  rig.Run(512);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(rig.OutL[i], cases[i].Expected) << i;
}

// ---- transport ----

TEST(BlockPath, TransportIsFilledInWhenTheHostTellsNothing) {
  BlockPathRig rig;
  rig.Fill(0.5f, 0.5f);
  for (int32_t i = 0; i < 3; ++i) rig.Run(480);
  const YTransportInfo& t = rig.Plugin->Transport;
  EXPECT_DOUBLE_EQ(t.Tempo, 120.0);
  // Two earlier blocks of 480 samples at 120 BPM and 48 kHz: 0.02 quarter
  // notes each.
  EXPECT_NEAR(t.Position, 2 * 480 * 120.0 / (48000.0 * 60.0), 1e-12);
  EXPECT_EQ(t.SamplePosition, 960);
  EXPECT_DOUBLE_EQ(YAudioPlugin::GetLastHostTempo(), 120.0);
}

TEST(BlockPath, EveryBlockRecordsTheOneLastHostTempo) {
  BlockPathRig rig;
  rig.Fill(0.5f, 0.5f);
  for (double tempo : {90.0, 174.5}) {
    rig.Host.Transport.Tempo = tempo;
    rig.Run(64);
    // The plug-in's answer and the value entry's are one number.
    EXPECT_DOUBLE_EQ(GetLastHostTempo(), tempo);
    EXPECT_DOUBLE_EQ(YAudioPlugin::GetLastHostTempo(), tempo);
  }
  SetLastHostTempo(120.0);
}

TEST(BlockPath, PositionJumpsAreFlagged) {
  struct Case {
    double Jump;
    bool Flagged;
  };
  const Case cases[] = {{2.5, true}, {2.0, false}, {-2.5, true}};
  for (const Case& c : cases) {
    BlockPathRig rig;
    rig.Fill(0.5f, 0.5f);
    rig.Host.Transport.Tempo = 120.0;
    rig.Host.Transport.Position = 10.0;
    rig.Run(64);
    rig.Host.Transport.Position = 10.0 + c.Jump;
    rig.Run(64);
    EXPECT_EQ((rig.Plugin->Transport.Flags & YAudioPluginInterface::TransportPositionJumped) != 0, c.Flagged)
        << c.Jump;
  }
}

// ---- no allocation per block ----

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
std::atomic<bool> CountingMallocs{false};
std::atomic<int64_t> MallocCount{0};
void OnMalloc(const volatile void*, size_t) {
  if (CountingMallocs.load(std::memory_order_relaxed)) MallocCount.fetch_add(1, std::memory_order_relaxed);
}
void OnFree(const volatile void*) {}
}  // namespace
#endif

TEST(BlockPath, NoAllocationPerBlockAfterSetup) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocation counting uses the AddressSanitizer's malloc hooks";
#else
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  ASSERT_TRUE(installed);
  struct Case {
    const char* Name;
    int32_t Factor;
    int32_t Mode;
    bool Ramps;
  };
  const Case cases[] = {
      {"plain", 1, 0, false},
      {"ramps and events", 1, 0, true},
      {"mid/side mode", 1, 3, true},
      {"oversampled 4x", 4, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BlockPathRig rig;
    rig.Plugin->ChannelMode = c.Mode;
    rig.Plugin->Limiter = 1;
    rig.Plugin->AGC = 1;
    if (c.Factor > 1) rig.Plugin->SetOversampling(c.Factor);
    rig.Setup();
    rig.Fill(0.5f, 0.25f);
    rig.Run(512);
    const int32_t index = rig.Plugin->IndexOfParameter(&rig.Plugin->Gain);
    const uint8_t noteOn[4] = {0x90, 60, 100, 0};
    MallocCount.store(0);
    CountingMallocs.store(true);
    for (int32_t block = 0; block < 16; ++block) {
      if (c.Ramps) {
        rig.Plugin->SetParameterFromHost(100, index, block % 2 ? 0.3 : 0.7);
        rig.Plugin->ScheduleMIDIEvent(200, noteOn);
      }
      rig.Run(512);
    }
    CountingMallocs.store(false);
    EXPECT_EQ(MallocCount.load(), 0);
    EXPECT_EQ(rig.Plugin->PassThroughCount.load(), 0);
  }
#endif
}
