// The host-facing interface: channel mapping, the input guard, the latency
// shift of the musical position, host edit gestures on the timer, host quirks
// and the latency report.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PluginTestFixture.h"
#include "platform/YPlatformClock.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"

namespace {

// Remembers what the DSP hook saw.
class SeeingGainPlugin : public GainFixturePlugin {
 public:
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    SeenTransport = Transport;
    SeenInputs[0] = inputs != nullptr ? inputs[0] : nullptr;
    SeenInputs[1] = inputs != nullptr ? inputs[1] : nullptr;
    GainFixturePlugin::ProcessBasicPlugin(inputs, outputs, length);
  }
  YTransportInfo SeenTransport;
  const float* SeenInputs[2] = {};
};

struct InterfaceRig {
  explicit InterfaceRig(int32_t hostInputs = 2, int32_t hostOutputs = 2) {
    auto plugin = std::make_unique<SeeingGainPlugin>();
    Plugin = plugin.get();
    Host.AttachPlugin(std::move(plugin), YString("VST3"));
    Host.SetSampleRate(48000.0);
    Host.SetMaxBlockLength(512);
    Host.SetChannelCounts(hostInputs, hostOutputs);
    Host.UpdateChannelCount(false);
  }
  FakePluginInterface Host;
  SeeingGainPlugin* Plugin = nullptr;
};

uint32_t TestNow = 0;
uint32_t TestClock() { return TestNow; }

class TestClockScope {
 public:
  TestClockScope() { PlatformSetTestClock(&TestClock); }
  ~TestClockScope() { PlatformSetTestClock(nullptr); }
};

}  // namespace

// ---- channel mapping and the input guard ----

TEST(AudioPluginInterfaceChannels, MonoInputFeedsBothChannels) {
  InterfaceRig rig(1, 2);
  std::vector<float> left(256, 0.25f), outL(256), outR(256);
  float* inputs[2] = {left.data(), nullptr};
  float* outputs[2] = {outL.data(), outR.data()};
  rig.Host.ProcessAudio(inputs, outputs, 256);
  EXPECT_EQ(inputs[1], inputs[0]);
  EXPECT_EQ(rig.Plugin->SeenInputs[1], rig.Plugin->SeenInputs[0]);
  EXPECT_FLOAT_EQ(outR[100], 0.25f);
  EXPECT_FLOAT_EQ(outL[100], 0.25f);
}

TEST(AudioPluginInterfaceChannels, MissingPointersAreFilled) {
  struct Case {
    const char* Name;
    bool FirstNull;
    bool SecondNull;
    bool ExpectScratch;  // both entries on the zero scratch
    bool ExpectCopyOfFirst;
  };
  const Case cases[] = {
      {"first null: the bus reads silence", true, false, true, false},
      {"second null: takes the entry before", false, true, false, true},
      {"none null: unchanged", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    InterfaceRig rig;
    std::vector<float> a(128, 1.0f), b(128, 2.0f);
    float* inputs[2] = {c.FirstNull ? nullptr : a.data(), c.SecondNull ? nullptr : b.data()};
    ASSERT_TRUE(rig.Host.PrepareChannelPointers(inputs, 2, 1, true, 128));
    ASSERT_NE(inputs[0], nullptr);
    ASSERT_NE(inputs[1], nullptr);
    if (c.ExpectScratch) {
      EXPECT_EQ(inputs[0], inputs[1]);
      for (int32_t i = 0; i < 128; ++i) ASSERT_EQ(inputs[0][i], 0.0f);
    } else if (c.ExpectCopyOfFirst) {
      EXPECT_EQ(inputs[1], a.data());
    } else {
      EXPECT_EQ(inputs[0], a.data());
      EXPECT_EQ(inputs[1], b.data());
    }
  }
}

// Through the block entry: tables the host filled completely pass as they
// are, and every missing entry is completed before the plug-in sees them.
TEST(AudioPluginInterfaceChannels, TheBlockEntryCompletesOnlyTheTablesThatNeedIt) {
  struct Case {
    const char* Name;
    bool NullInput0;
    bool NullInput1;
    bool NullOutput1;
  };
  const Case cases[] = {
      {"every channel", false, false, false},          {"second input missing", false, true, false},
      {"first input missing", true, false, false},     {"second output missing", false, false, true},
      {"input and output missing", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    InterfaceRig rig;
    std::vector<float> a(128, 0.25f), b(128, 0.5f), outL(128), outR(128);
    float* inputs[2] = {c.NullInput0 ? nullptr : a.data(), c.NullInput1 ? nullptr : b.data()};
    float* outputs[2] = {outL.data(), c.NullOutput1 ? nullptr : outR.data()};
    rig.Host.ProcessAudio(inputs, outputs, 128);
    if (c.NullInput0) {
      ASSERT_NE(inputs[0], nullptr);
      EXPECT_EQ(inputs[1], inputs[0]);  // the bus reads the zero scratch
    } else {
      EXPECT_EQ(inputs[0], a.data());
      EXPECT_EQ(inputs[1], c.NullInput1 ? a.data() : b.data());
    }
    // (A silent bus leaves the sleeping plug-in asleep: nothing is seen.)
    if (!c.NullInput0) {
      EXPECT_EQ(rig.Plugin->SeenInputs[0], inputs[0]);
      EXPECT_EQ(rig.Plugin->SeenInputs[1], inputs[1]);
    }
    EXPECT_EQ(outputs[0], outL.data());
    EXPECT_EQ(outputs[1], c.NullOutput1 ? outL.data() : outR.data());
    if (!c.NullOutput1) {
      EXPECT_FLOAT_EQ(outR[100], inputs[1][100]);
    }
  }
}

TEST(AudioPluginInterfaceChannels, ScratchShortfallSilencesInsteadOfAllocating) {
  InterfaceRig rig(1, 2);
  const int32_t n = rig.Host.GetScratchLength() + 1;
  rig.Plugin->MaxBlockLength = n;  // the plug-in side would take it
  std::vector<float> outL(size_t(n), 7.0f), outR(size_t(n), 7.0f);
  float* inputs[2] = {nullptr, nullptr};
  float* outputs[2] = {outL.data(), outR.data()};
  rig.Host.ProcessAudio(inputs, outputs, n);
  EXPECT_EQ(outL[0], 0.0f);
  EXPECT_EQ(outR[size_t(n) - 1], 0.0f);
  // The next set-up call grows the scratch to the block seen.
  rig.Host.SetMaxBlockLength(16);
  EXPECT_GE(rig.Host.GetScratchLength(), n);
}

TEST(AudioPluginInterfaceGuard, LoudFirstSampleSilencesTheChannel) {
  struct Case {
    const char* Name;
    float First;
    float Later;
    bool Silenced;
  };
  const Case cases[] = {
      {"first sample 150000", 150000.0f, 0.5f, true},
      {"first sample -100001", -100001.0f, 0.5f, true},
      {"first sample at the limit", 100000.0f, 0.5f, false},
      {"only a later sample is loud", 0.0f, 1e9f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    InterfaceRig rig;
    std::vector<float> left(64, c.Later), right(64, 0.25f), outL(64), outR(64);
    left[0] = c.First;
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    rig.Host.ProcessAudio(inputs, outputs, 64);
    if (c.Silenced) {
      for (float x : left) ASSERT_EQ(x, 0.0f);
    } else {
      EXPECT_EQ(left[0], c.First);
      EXPECT_EQ(left[10], c.Later);
    }
    EXPECT_FLOAT_EQ(outR[10], 0.25f);  // the other channel is untouched
  }
}

// ---- the musical position seen by the plug-in ----

TEST(AudioPluginInterfaceTransport, PositionMovesBackByTheLatency) {
  struct Case {
    const char* Name;
    double Position;
    int32_t Numerator;
    double HostBarStart;
    double ExpectPosition;
    double ExpectBarStart;
    int32_t ExpectNumerator;
  };
  const Case cases[] = {
      {"half a second at 120 BPM", 10.0, 4, -1.0, 9.0, 8.0, 4},
      {"numerator 0 counts as 4", 10.0, 0, -1.0, 9.0, 8.0, 4},
      {"three-four", 10.0, 3, -1.0, 9.0, 9.0, 3},
      {"unknown position stays unknown", -1.0, 4, 3.0, -1.0, 3.0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    InterfaceRig rig;
    rig.Host.ReportLatency(24000);
    rig.Host.Transport.Tempo = 120.0;
    rig.Host.Transport.Position = c.Position;
    rig.Host.Transport.BarStart = c.HostBarStart;
    rig.Host.Transport.TimeSignatureNumerator = c.Numerator;
    std::vector<float> l(64, 0.5f), r(64, 0.5f), ol(64), orr(64);
    float* inputs[2] = {l.data(), r.data()};
    float* outputs[2] = {ol.data(), orr.data()};
    rig.Host.ProcessAudio(inputs, outputs, 64);
    const YTransportInfo& seen = rig.Plugin->SeenTransport;
    if (c.ExpectPosition >= 0.0) {
      EXPECT_DOUBLE_EQ(seen.Position, c.ExpectPosition);
    }
    EXPECT_DOUBLE_EQ(seen.BarStart, c.ExpectBarStart);
    EXPECT_EQ(seen.TimeSignatureNumerator, c.ExpectNumerator);
    // The adapter's own record is not changed.
    EXPECT_DOUBLE_EQ(rig.Host.Transport.Position, c.Position);
  }
}

// ---- host edit gestures ----

TEST(AudioPluginInterfaceGestures, TouchesOpenOneGestureAndTheTimerClosesQuietOnes) {
  TestClockScope clock;
  TestNow = 5000;
  InterfaceRig rig;
  rig.Host.Calls.clear();

  rig.Host.BeginTouch(3);
  TestNow += 600;
  rig.Host.BeginTouch(3);  // refreshes the time only
  EXPECT_EQ(rig.Host.Count("begin"), 1);

  TestNow += 900;  // 900 ms after the last touch: stays open
  rig.Host.OnTimer();
  EXPECT_EQ(rig.Host.Count("end"), 0);
  EXPECT_EQ(rig.Host.GetTouchedCount(), 1);

  TestNow += 101;  // 1001 ms
  rig.Host.OnTimer();
  EXPECT_EQ(rig.Host.Count("end"), 1);
  EXPECT_EQ(rig.Host.GetTouchedCount(), 0);
}

TEST(AudioPluginInterfaceGestures, EditorEventsAndEndAll) {
  TestClockScope clock;
  TestNow = 100;
  InterfaceRig rig;
  rig.Host.Calls.clear();
  YParameterGestureArgs event;
  event.Kind = YParameterGestureArgs::GestureBegins;
  rig.Host.YAudioPluginInterface::TouchAutomation(1, event);
  rig.Host.YAudioPluginInterface::TouchAutomation(2, event);
  event.Kind = YParameterGestureArgs::GestureEnds;
  rig.Host.YAudioPluginInterface::TouchAutomation(1, event);
  event.Kind = YParameterGestureArgs::MenuRequest;
  rig.Host.YAudioPluginInterface::TouchAutomation(2, event);  // no effect
  EXPECT_EQ(rig.Host.Count("begin"), 2);
  EXPECT_EQ(rig.Host.Count("end"), 1);
  rig.Host.YAudioPluginInterface::EndAllEdits();
  EXPECT_EQ(rig.Host.Count("end"), 2);
  EXPECT_EQ(rig.Host.GetTouchedCount(), 0);
  rig.Host.EndTouch(2);  // nothing open any more
  EXPECT_EQ(rig.Host.Count("end"), 2);
}

TEST(AudioPluginInterfaceGestures, ClockWrapIsADistanceNotAnOrder) {
  TestClockScope clock;
  TestNow = 0xFFFFFF00u;
  InterfaceRig rig;
  rig.Host.Calls.clear();
  rig.Host.BeginTouch(0);
  TestNow += 0x200;  // wrapped, 512 ms later
  rig.Host.OnTimer();
  EXPECT_EQ(rig.Host.Count("end"), 0);
}

// ---- host quirks and the latency report ----

TEST(AudioPluginInterfaceHost, QuirkFlagFollowsTheProductName) {
  // The flag is process-wide and never cleared: the non-matching names first.
  const char* const others[] = {"", "Bitwi", "Reaper", "My Bitwig"};
  for (const char* name : others) {
    InterfaceRig rig;
    rig.Host.HostProductName = YString::FromCString(name);
    rig.Host.DetectHostQuirks();
    EXPECT_FALSE(YAudioPluginInterface::HasHostQuirk()) << name;
  }
  InterfaceRig rig;
  rig.Host.HostProductName = YString::FromCString("bitWIG Studio");
  rig.Host.DetectHostQuirks();
  EXPECT_TRUE(YAudioPluginInterface::HasHostQuirk());
}

TEST(AudioPluginInterfaceHost, SettersReportChanges) {
  InterfaceRig rig;
  EXPECT_FALSE(rig.Host.SetSampleRate(48000.0));
  EXPECT_TRUE(rig.Host.SetSampleRate(44100.0));
  EXPECT_FALSE(rig.Host.SetChannelCounts(2, 2));
  EXPECT_TRUE(rig.Host.SetChannelCounts(1, 2));
  EXPECT_TRUE(rig.Host.SetOffline(true));
  EXPECT_FALSE(rig.Host.SetOffline(true));
}

// The tick's look after a set-up tells the host only a latency it was not
// told: the set-up's own report is no change, one that came after it is.
TEST(AudioPluginInterfaceHost, TheTickTellsOnlyALatencyTheHostWasNotTold) {
  struct CountingInterface : FakePluginInterface {
    void ReportLatency(int32_t samples) override {
      ++Reports;
      YAudioPluginInterface::ReportLatency(samples);
    }
    int32_t Reports = 0;
  } face;
  GainFixturePlugin& plugin = AttachForBlocks(face, std::make_unique<GainFixturePlugin>(), 512);
  plugin.OwnLatency = 100;
  face.UpdateChannelCount(false);
  const int32_t reports = face.Reports;
  EXPECT_EQ(face.GetReportedLatencyValue(), 100);
  face.OnTimer();
  EXPECT_EQ(face.Reports, reports) << "the set-up's report told again";
  EXPECT_EQ(face.LatencyChangedRequest.load(), 0);
  face.UpdateChannelCount(false);
  plugin.OwnLatency = 50;
  face.OnTimer();
  EXPECT_EQ(face.Reports, reports + 2);
  EXPECT_EQ(face.GetReportedLatencyValue(), 50);
}

TEST(AudioPluginInterfaceHost, LatencyIsReportedOnTheTick) {
  InterfaceRig rig;
  rig.Plugin->OwnLatency = 100;
  rig.Host.UpdateChannelCount(false);
  EXPECT_EQ(rig.Host.GetReportedLatencyValue(), 100);
  EXPECT_TRUE(rig.Host.WasLatencyReported());
  EXPECT_EQ(rig.Host.LatencyChangedRequest.load(), 1);
  rig.Host.OnTimer();
  EXPECT_EQ(rig.Host.LatencyChangedRequest.load(), 0);

  // Reporting off: the host hears 0, the plug-in keeps its total.
  rig.Plugin->EnableLatencyReporting = 0;
  rig.Host.LatencyChangedRequest.store(YAudioPluginInterface::LatencyReportAlways);
  rig.Host.OnTimer();
  EXPECT_EQ(rig.Host.GetReportedLatencyValue(), 0);
  EXPECT_EQ(rig.Plugin->TotalLatency, 100);
}
