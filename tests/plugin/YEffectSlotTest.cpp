#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ModuleTestFixtures.h"
#include "core/YEventQueue.h"
#include "core/YException.h"
#include "plugin/YAudioPluginWithFX.h"
#include "plugin/YAudioPluginWithModules.h"
#include "plugin/YParameterList.h"
#include "plugin/YSignalOperations.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

std::string Text(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out.push_back(char(text[i]));
  return out;
}

// A modules host with the two test types and helpers to fill slots.
class EffectSlotTest : public ::testing::Test {
 protected:
  EffectSlotTest() { RegisterTestModuleTypes(Host); }

  YEffectSlot& AddSlot(const char* typeName) {
    const YModuleType* type = Host.ResolveModuleType(YString::FromCString(typeName).View());
    EXPECT_NE(type, nullptr) << typeName;
    return Host.AddEffectSlot(std::make_unique<YEffectSlot>(Host, type->MiddleName,
                                                            Host.MakeUniqueName(type->LongName), YString(),
                                                            type->CreatePlugin(Host.GetCreationInfo())));
  }

  static CountingTestModule& Module(YEffectSlot& slot) { return static_cast<CountingTestModule&>(slot.GetPlugin()); }

  YAudioPluginWithModules Host{TestCreationInfo()};
};

// ---- meters ----

using EffectSlotMetersTest = EffectSlotTest;

TEST_F(EffectSlotMetersTest, SixMetersWithTheirRangesAndDefaults) {
  const struct {
    YEffectSlot::Meter Meter;
    const char* Name;
    double Min;
    double Max;
    double Default;
  } meters[] = {
      {YEffectSlot::MeterIn, "Meters - In", 0.0, 1.0, 0.0},
      {YEffectSlot::MeterInDB, "Meters - In dB", -80.0, 0.0, -80.0},
      {YEffectSlot::MeterOut, "Meters - Out", 0.0, 1.0, 0.0},
      {YEffectSlot::MeterOutDB, "Meters - Out dB", -80.0, 0.0, -80.0},
      {YEffectSlot::MeterGainReduction, "Meters - Gain reduction", -40.0, 0.0, 0.0},
      {YEffectSlot::MeterLevelDetector, "Meters - Level detector", 0.0, 1.0, 0.0},
  };
  YEffectSlot& slot = AddSlot("TestGain");
  for (const auto& m : meters) {
    YDoubleParameter* meter = slot.GetMeter(m.Meter);
    ASSERT_NE(meter, nullptr) << m.Name;
    EXPECT_EQ(Text(meter->GetDisplayName(false)), m.Name);
    const YDoubleValue& value = meter->GetDoubleValue();
    EXPECT_EQ(value.GetMin(), m.Min) << m.Name;
    EXPECT_EQ(value.GetMax(), m.Max) << m.Name;
    EXPECT_EQ(value.GetDefault(), m.Default) << m.Name;
    EXPECT_EQ(value.GetNumber(), m.Default) << m.Name;
    EXPECT_EQ(meter->GetProcessingNumber(), m.Default) << m.Name;
    // Meters are neither stored nor automated, and no plug-in's own
    // parameter array holds them (the slot may go first).
    EXPECT_FALSE(meter->IsStored()) << m.Name;
    EXPECT_EQ(meter->GetFlagsA() & YParameter::FlagAutomatable, 0) << m.Name;
    for (YParameter* own : Host.GetParameters()) EXPECT_NE(own, meter) << m.Name;
  }
  EXPECT_EQ(slot.GetMeter(YEffectSlot::Meter(-1)), nullptr);
  EXPECT_EQ(slot.GetMeter(YEffectSlot::MeterCount), nullptr);
}

TEST_F(EffectSlotMetersTest, HiddenOwnerMakesNoMeters) {
  Host.SetKindFlags(uint8_t(Host.GetKindFlags() | YAudioPluginWithFX::HiddenPluginFlag));
  Host.FxFlags = YAudioPluginWithFX::FxMetersOn;
  YEffectSlot& slot = AddSlot("TestGain");
  for (int32_t i = 0; i < YEffectSlot::MeterCount; ++i) EXPECT_EQ(slot.GetMeter(YEffectSlot::Meter(i)), nullptr);
  // The nested plug-in inherits the flag and counts as inactive.
  EXPECT_FALSE(slot.IsActive());
  YParameterList list(&Host);
  slot.RegisterMeters(list, YString("Group"));
  EXPECT_EQ(list.GetCount(), 0);
  float samples[4] = {1, 1, 1, 1};
  float* channels[1] = {samples};
  slot.FeedInputMeters(channels, 4, 1);  // nothing to feed, nothing breaks
}

TEST(EffectSlotDecibels, PeakToDecibelsMatchesLog10WithTheSilenceFloor) {
  for (double peak : {1.0, 0.5, 0.25, 2.0, 10.0, 1e-3, 1e-10}) {
    EXPECT_NEAR(YEffectSlot::PeakToDecibels(peak), 20.0 * std::log10(peak), 1e-9) << peak;
  }
  for (double silent : {0.0, 1e-12, -1.0}) EXPECT_DOUBLE_EQ(YEffectSlot::PeakToDecibels(silent), -200.0);
}

// The bound a dB meter asks before it takes a peak's logarithm: never below
// the dB PeakToDecibels gives, within 0.52 dB of it for a finite peak, and
// +infinity (never below a line) for a peak that is not a finite number.
TEST(EffectSlotDecibels, BoundIsAtOrAboveTheDecibelsAndClose) {
  std::vector<double> peaks = {0.0,
                               -0.0,
                               std::numeric_limits<double>::denorm_min(),
                               1e-12,
                               1e-10,
                               std::nextafter(1e-10, 1.0),
                               0.25,
                               0.5,
                               std::nextafter(0.5, 0.0),
                               1.0 / std::log(2.0),  // 1 + f with the bound's largest gap
                               1.0,
                               std::nextafter(1.0, 2.0),
                               std::nextafter(2.0, 0.0),
                               2.0,
                               4.0,
                               1e300,
                               std::numeric_limits<double>::max()};
  // Mantissas across every octave a block's peak can have.
  for (double p = 1e-11; p < 1e6; p *= 1.0137) peaks.push_back(p);
  for (double peak : peaks) {
    const double decibels = YEffectSlot::PeakToDecibels(peak);
    const double bound = YEffectSlot::DecibelsAbove(peak);
    EXPECT_GE(bound, decibels) << peak;
    EXPECT_LE(bound - decibels, 0.52) << peak;
  }
  for (double odd : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                     -std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(YEffectSlot::DecibelsAbove(odd), std::numeric_limits<double>::infinity()) << odd;
  }
}

TEST_F(EffectSlotMetersTest, SilentBlockGivesMinus200Decibels) {
  Host.FxFlags = YAudioPluginWithFX::FxMetersOn;
  YEffectSlot& slot = AddSlot("TestGain");
  std::vector<float> left(64, 0.0f), right(64, 0.0f);
  float* channels[2] = {left.data(), right.data()};
  slot.FeedInputMeters(channels, 64, 2);
  slot.FeedOutputMeters(channels, 64, 2);
  EXPECT_DOUBLE_EQ(slot.GetLastInputDecibels(), -200.0);
  EXPECT_DOUBLE_EQ(slot.GetLastOutputDecibels(), -200.0);
  // The dB meters show their floor, the linear ones 0.
  EXPECT_DOUBLE_EQ(slot.GetMeter(YEffectSlot::MeterInDB)->GetNumber(), -80.0);
  EXPECT_DOUBLE_EQ(slot.GetMeter(YEffectSlot::MeterOutDB)->GetNumber(), -80.0);
  EXPECT_DOUBLE_EQ(slot.GetMeter(YEffectSlot::MeterIn)->GetNumber(), 0.0);
  // An empty block counts as silent too.
  slot.FeedInputMeters(channels, 0, 2);
  EXPECT_DOUBLE_EQ(slot.GetLastInputDecibels(), -200.0);
}

TEST_F(EffectSlotMetersTest, BlockPeakReachesLinearAndDecibelMeters) {
  Host.FxFlags = YAudioPluginWithFX::FxMetersOn;
  YEffectSlot& slot = AddSlot("TestGain");
  std::vector<float> left(32, 0.1f), right(32, 0.0f);
  right[17] = -0.25f;  // the peak is a negative sample of the second channel
  float* channels[2] = {left.data(), right.data()};
  slot.FeedInputMeters(channels, 32, 2);
  EXPECT_NEAR(slot.GetMeter(YEffectSlot::MeterIn)->GetNumber(), 0.5, 1e-9);
  EXPECT_NEAR(slot.GetLastInputDecibels(), 20.0 * std::log10(0.25), 1e-6);
  EXPECT_NEAR(slot.GetMeter(YEffectSlot::MeterInDB)->GetNumber(), 20.0 * std::log10(0.25), 1e-6);
  // The output meters are untouched by an input feed.
  EXPECT_DOUBLE_EQ(slot.GetMeter(YEffectSlot::MeterOut)->GetNumber(), 0.0);
  EXPECT_DOUBLE_EQ(slot.GetMeter(YEffectSlot::MeterOutDB)->GetNumber(), -80.0);
}

// The slots of one owner work out a block's decay and a peak's dB once for
// all their meters; each meter still moves as its own formula says, feed by
// feed, when the block length, the decay or the peak changes.
TEST_F(EffectSlotMetersTest, SlotMetersFollowTheirFormulasAcrossSlotsLengthsAndDecays) {
  Host.FxFlags = YAudioPluginWithFX::FxMetersOn;
  Host.MeterFallRate = 40.0 / 48000.0;
  YEffectSlot* slots[2] = {&AddSlot("TestGain"), &AddSlot("TestDelay")};
  const double slow = std::exp(-1.0 / 48000.0), fast = std::exp(-1.0 / 8000.0);
  struct Feed {
    const char* Name;
    int32_t Slot;
    bool Output;
    double Peak;
    int32_t N;
    double Decay;
  };
  const Feed feeds[] = {
      {"LoudOutput", 0, true, 0.81, 32, slow},
      {"NextSlotReadsThatPeak", 1, false, 0.81, 32, slow},
      {"QuietOutputDecays", 0, true, 0.01, 32, slow},
      {"LongerBlock", 0, true, 0.01, 64, slow},
      {"FasterDecay", 0, true, 0.01, 64, fast},
      {"OtherSlotSameQuietPeak", 1, false, 0.01, 64, fast},
      {"Silence", 1, true, 0.0, 64, fast},
  };
  for (const Feed& f : feeds) {
    SCOPED_TRACE(f.Name);
    Host.MeterDecayFactor = f.Decay;
    YEffectSlot& slot = *slots[f.Slot];
    YDoubleParameter& linear = *slot.GetMeter(f.Output ? YEffectSlot::MeterOut : YEffectSlot::MeterIn);
    YDoubleParameter& decibels = *slot.GetMeter(f.Output ? YEffectSlot::MeterOutDB : YEffectSlot::MeterInDB);
    const double linearBefore = linear.GetNumber(), decibelsBefore = decibels.GetNumber();
    std::vector<float> block(size_t(f.N), 0.0f);
    block[size_t(f.N / 2)] = -float(f.Peak);
    float* channels[1] = {block.data()};
    if (f.Output) {
      slot.FeedOutputMeters(channels, f.N, 1);
    } else {
      slot.FeedInputMeters(channels, f.N, 1, double(float(f.Peak)));
    }
    const double peak = double(float(f.Peak));
    const double level = 20.0 * std::log10(std::max(peak, 1e-10));
    const double expectedLinear = std::max(std::pow(f.Decay, f.N) * linearBefore, std::sqrt(peak));
    const double expectedDecibels = std::max(decibelsBefore - f.N * Host.MeterFallRate, level);
    EXPECT_NEAR(linear.GetNumber(),
                std::clamp(expectedLinear, linear.GetDoubleValue().GetMin(), linear.GetDoubleValue().GetMax()), 1e-12);
    EXPECT_NEAR(decibels.GetNumber(),
                std::clamp(expectedDecibels, decibels.GetDoubleValue().GetMin(), decibels.GetDoubleValue().GetMax()),
                1e-9);
    EXPECT_NEAR(f.Output ? slot.GetLastOutputDecibels() : slot.GetLastInputDecibels(), level, 1e-9);
  }
}

// The chain feeds a slot's two pairs in one call from peaks it measured: the
// four meters and the last dB values come out exactly as from the input feed
// and then the output feed over the same samples, block after block, with
// one pair or none left out, and nothing while the meters are off.
TEST_F(EffectSlotMetersTest, BothPairsInOneFeedMatchTheSeparateFeeds) {
  Host.FxFlags = YAudioPluginWithFX::FxMetersOn;
  Host.MeterFallRate = 40.0 / 48000.0;
  YEffectSlot& separate = AddSlot("TestGain");
  YEffectSlot& together = AddSlot("TestDelay");
  const double slow = std::exp(-1.0 / 48000.0), fast = std::exp(-1.0 / 8000.0);
  struct Block {
    const char* Name;
    float In, Out;  // below 0: that pair is not fed
    int32_t N;
    double Decay;
    bool MetersOn;
  };
  const Block blocks[] = {
      {"Loud", 0.9f, 0.45f, 32, slow, true},      {"Quieter", 0.3f, 0.3f, 32, slow, true},
      {"InputOnly", 0.2f, -1.0f, 32, slow, true}, {"OutputOnly", -1.0f, 0.7f, 64, slow, true},
      {"Silence", 0.0f, 0.0f, 64, fast, true},    {"NeitherPair", -1.0f, -1.0f, 64, fast, true},
      {"MetersOff", 0.8f, 0.8f, 64, fast, false}, {"AgainOn", 0.05f, 0.6f, 16, fast, true},
  };
  const YEffectSlot::Meter meters[] = {YEffectSlot::MeterIn, YEffectSlot::MeterInDB, YEffectSlot::MeterOut,
                                       YEffectSlot::MeterOutDB};
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.Name);
    Host.FxFlags = b.MetersOn ? YAudioPluginWithFX::FxMetersOn : 0;
    Host.MeterDecayFactor = b.Decay;
    std::vector<float> in(size_t(b.N), 0.0f), out(size_t(b.N), 0.0f);
    in[1] = -std::max(b.In, 0.0f);
    out[size_t(b.N - 1)] = std::max(b.Out, 0.0f);
    const float* inChannels[1] = {in.data()};
    const float* outChannels[1] = {out.data()};
    if (b.In >= 0.0f) separate.FeedInputMeters(inChannels, b.N, 1);
    if (b.Out >= 0.0f) separate.FeedOutputMeters(outChannels, b.N, 1);
    together.FeedLevelMeters(b.In >= 0.0f ? YEffectSlot::GetPeak(inChannels, b.N, 1) : -1.0,
                             b.Out >= 0.0f ? YEffectSlot::GetPeak(outChannels, b.N, 1) : -1.0, b.N);
    for (const YEffectSlot::Meter meter : meters) {
      EXPECT_EQ(together.GetMeter(meter)->GetNumber(), separate.GetMeter(meter)->GetNumber()) << meter;
      EXPECT_EQ(together.GetMeter(meter)->GetProcessingStore().Get<double>(),
                separate.GetMeter(meter)->GetProcessingStore().Get<double>())
          << meter;
    }
    EXPECT_EQ(together.GetLastInputDecibels(), separate.GetLastInputDecibels());
    EXPECT_EQ(together.GetLastOutputDecibels(), separate.GetLastOutputDecibels());
  }
  // The blocks moved the meters: the comparison was not of untouched ones.
  EXPECT_GT(together.GetMeter(YEffectSlot::MeterOut)->GetNumber(), 0.5);
}

// A slot's level meters keep their numbers in the slot, where the block
// writes them; what the rest of the framework reads through the meter
// parameter must be what the signal operations' own meter update gives a
// stand-alone meter of the same range, bit for bit: the value and the
// processing number, a value set from outside (a host, a link) that the next
// block decays from, the changed flags, and the update the editor is posted.
class CountingListener : public YEventReceiver {
 public:
  void OnEvent(YEventArgs*) { ++Count; }
  int Count = 0;
};

// A stand-alone linear and dB meter pair moved by the signal operations' own
// update (which always converts the peak), beside which a slot's pair is
// compared bit for bit.
struct ReferenceMeterPair {
  YDoubleParameter Linear{YValueStore::Own<double>(0.0), 0.0, 1.0};
  YDoubleParameter Decibels{YValueStore::Own<double>(-80.0), -80.0, 0.0};
  ReferenceMeterPair() {
    Decibels.GetDoubleValue().SetNumber(-80.0);
    Decibels.CommitProcessingValue();
  }
  // A block of n samples with this peak, then the slot's pair compared.
  void FeedAndCompare(const YSignalOperations& operations, double peak, int32_t n, YDoubleParameter& linear,
                      YDoubleParameter& decibels) {
    operations.UpdatePeakMeterPair(Linear, std::sqrt(peak), std::pow(operations.MeterDecay, n), Decibels,
                                   YEffectSlot::PeakToDecibels(peak), n);
    EXPECT_EQ(linear.GetNumber(), Linear.GetNumber());
    EXPECT_EQ(linear.GetProcessingNumber(), Linear.GetProcessingNumber());
    EXPECT_EQ(decibels.GetNumber(), Decibels.GetNumber());
    EXPECT_EQ(decibels.GetProcessingNumber(), Decibels.GetProcessingNumber());
  }
};

TEST_F(EffectSlotMetersTest, SlotMetersReadAsTheSignalOperationsWriteAStandAloneMeter) {
  Host.FxFlags = YAudioPluginWithFX::FxMetersOn;
  Host.MeterFallRate = 40.0 / 48000.0;
  Host.MeterDecayFactor = std::exp(-1.0 / 8000.0);
  YEffectSlot& slot = AddSlot("TestGain");
  ReferenceMeterPair reference;
  YDoubleParameter& linear = *slot.GetMeter(YEffectSlot::MeterOut);
  YDoubleParameter& decibels = *slot.GetMeter(YEffectSlot::MeterOutDB);
  CountingListener listener;
  linear.UpdateEvent.AddHandler(&listener, &CountingListener::OnEvent);
  struct Block {
    const char* Name;
    float Peak;
    int32_t N;
    double SetLinear;  // 0 or more: set on both linear meters before the block, as a host would
  };
  const Block blocks[] = {
      {"Loud", 0.9f, 64, -1.0},           {"Decaying", 0.1f, 64, -1.0},      {"Longer", 0.1f, 512, -1.0},
      {"SetFromOutside", 0.0f, 64, 0.75}, {"AboveTheRange", 4.0f, 32, -1.0}, {"Silence", 0.0f, 4096, -1.0},
  };
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.Name);
    if (b.SetLinear >= 0.0) {
      linear.SetNormalized(b.SetLinear);
      reference.Linear.SetNormalized(b.SetLinear);
    }
    std::vector<float> samples(size_t(b.N), 0.0f);
    samples[size_t(b.N / 3)] = b.Peak;
    const float* channels[1] = {samples.data()};
    const double peak = YEffectSlot::GetPeak(channels, b.N, 1);
    slot.FeedLevelMeters(-1.0, peak, b.N);
    reference.FeedAndCompare(Host.GetSignalOperations(), peak, b.N, linear, decibels);
    EXPECT_EQ(linear.GetNormalized(), reference.Linear.GetNormalized());
    EXPECT_TRUE(linear.GetDoubleValue().GetStore().IsChanged());
    EXPECT_TRUE(decibels.GetProcessingStore().IsChanged());
    // The editor's update is posted once a tick, as from any meter write.
    listener.Count = 0;
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(listener.Count, 1);
  }
  // The blocks moved both meters and the range held the loud one.
  EXPECT_EQ(linear.GetNumber(), reference.Linear.GetNumber());
  EXPECT_GT(decibels.GetNumber(), -80.0);
}

// A dB meter takes a peak's logarithm only when the peak may beat its
// falling line: peaks a little and far below the line, on it and a little
// above it, each after a loud block, leave both meters bit for bit as the
// signal operations' own update (which always converts) leaves a
// stand-alone pair.
TEST_F(EffectSlotMetersTest, PeaksNearTheFallingLineMoveTheMetersAsTheSignalOperations) {
  Host.FxFlags = YAudioPluginWithFX::FxMetersOn;
  Host.MeterFallRate = 40.0 / 48000.0;
  Host.MeterDecayFactor = std::exp(-1.0 / 48000.0);
  YEffectSlot& slot = AddSlot("TestGain");
  ReferenceMeterPair reference;
  YDoubleParameter& linear = *slot.GetMeter(YEffectSlot::MeterIn);
  YDoubleParameter& decibels = *slot.GetMeter(YEffectSlot::MeterInDB);
  const int32_t n = 64;
  auto feed = [&](double peak) {
    slot.FeedLevelMeters(peak, -1.0, n);
    reference.FeedAndCompare(Host.GetSignalOperations(), peak, n, linear, decibels);
    EXPECT_EQ(slot.GetLastInputDecibels(), YEffectSlot::PeakToDecibels(peak));
  };
  // dB from the line: far, just outside and inside the bound's reach, on
  // it, above it; and below the meter's floor.
  for (double offset : {-20.0, -0.6, -0.5, -0.1, -1e-9, 0.0, 1e-9, 0.3, -100.0}) {
    SCOPED_TRACE(offset);
    feed(0.5);
    const double line = decibels.GetNumber() - n * Host.MeterFallRate;
    const double peak = std::pow(10.0, (line + offset) / 20.0);
    feed(peak);
    // The same peak again: its bound and dB are the ones worked out already.
    feed(peak);
  }
  EXPECT_GT(decibels.GetNumber(), -80.0);
}

TEST_F(EffectSlotMetersTest, NothingIsFedWhileMetersAreOffOrBuffersAreMissing) {
  YEffectSlot& slot = AddSlot("TestGain");
  std::vector<float> loud(16, 0.9f);
  float* channels[2] = {loud.data(), loud.data()};
  float* missingFirst[2] = {nullptr, loud.data()};

  Host.FxFlags = 0;  // meters off
  slot.FeedInputMeters(channels, 16, 2);
  EXPECT_DOUBLE_EQ(slot.GetMeter(YEffectSlot::MeterIn)->GetNumber(), 0.0);

  Host.FxFlags = YAudioPluginWithFX::FxMetersOn;
  slot.FeedInputMeters(nullptr, 16, 2);
  slot.FeedInputMeters(missingFirst, 16, 2);
  EXPECT_DOUBLE_EQ(slot.GetMeter(YEffectSlot::MeterIn)->GetNumber(), 0.0);

  // A null pointer after the first channel is skipped, not read.
  float* missingSecond[2] = {loud.data(), nullptr};
  slot.FeedInputMeters(missingSecond, 16, 2);
  EXPECT_NEAR(slot.GetMeter(YEffectSlot::MeterIn)->GetNumber(), std::sqrt(0.9), 1e-6);
}

TEST_F(EffectSlotMetersTest, GainReductionAndDetectorHooksFindTheCallersSlot) {
  Host.FxFlags = YAudioPluginWithFX::FxMetersOn;
  YEffectSlot& first = AddSlot("TestGain");
  YEffectSlot& second = AddSlot("TestDelay");
  std::vector<float> gainLeft(8, 1.0f), gainRight(8, 1.0f);
  gainRight[3] = 0.5f;
  const float* gains[2] = {gainLeft.data(), gainRight.data()};
  Host.FeedGainReductionMeter(second.GetPlugin(), gains, 2, 8);
  EXPECT_NEAR(second.GetMeter(YEffectSlot::MeterGainReduction)->GetNumber(), 20.0 * std::log10(0.5), 1e-6);
  EXPECT_DOUBLE_EQ(first.GetMeter(YEffectSlot::MeterGainReduction)->GetNumber(), 0.0);

  std::vector<float> levels(8, 0.0f);
  levels[5] = -0.75f;
  const float* detector[1] = {levels.data()};
  Host.FeedLevelDetectorMeter(first.GetPlugin(), detector, 1, 8);
  EXPECT_NEAR(first.GetMeter(YEffectSlot::MeterLevelDetector)->GetNumber(), 0.75, 1e-6);
  EXPECT_DOUBLE_EQ(second.GetMeter(YEffectSlot::MeterLevelDetector)->GetNumber(), 0.0);

  // A caller that is in no slot changes nothing.
  TestGainModule stranger(TestCreationInfo());
  Host.FeedGainReductionMeter(stranger, gains, 2, 8);
  Host.FeedLevelDetectorMeter(stranger, detector, 1, 8);
  EXPECT_DOUBLE_EQ(first.GetMeter(YEffectSlot::MeterGainReduction)->GetNumber(), 0.0);
  // Without buffers: gain 1 (no reduction), level 0.
  Host.FeedGainReductionMeter(first.GetPlugin(), nullptr, 2, 8);
  EXPECT_DOUBLE_EQ(first.GetMeter(YEffectSlot::MeterGainReduction)->GetNumber(), 0.0);
}

TEST_F(EffectSlotMetersTest, RegisterMetersAddsWhatThePluginDeclares) {
  const struct {
    uint8_t Fx;
    uint8_t Declared;
    std::vector<std::string> Expected;
  } cases[] = {
      {0, 0xFF, {}},
      {YAudioPluginWithFX::FxMetersOn,
       0,
       {"G - Meters - In", "G - Meters - In dB", "G - Meters - Out", "G - Meters - Out dB"}},
      {YAudioPluginWithFX::FxMetersOn,
       YEffectSlot::DeclaresGainReductionMeter | YEffectSlot::DeclaresLevelDetectorMeter,
       {"G - Meters - In", "G - Meters - In dB", "G - Meters - Out", "G - Meters - Out dB",
        "G - Meters - Gain reduction", "G - Meters - Level detector"}},
      {YAudioPluginWithFX::FxMetersOn,
       YEffectSlot::DeclaresLevelDetectorMeter,
       {"G - Meters - In", "G - Meters - In dB", "G - Meters - Out", "G - Meters - Out dB",
        "G - Meters - Level detector"}},
  };
  YEffectSlot& slot = AddSlot("TestGain");
  for (const auto& c : cases) {
    Host.FxFlags = c.Fx;
    slot.GetPlugin().Options.MeterFlags = c.Declared;
    YParameterList list(&Host);
    slot.RegisterMeters(list, YString("G"));
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i) names.push_back(Text(list.GetEntryName(i)));
    EXPECT_EQ(names, c.Expected) << int(c.Fx) << "/" << int(c.Declared);
  }
}

// ---- slots and their names ----

using EffectSlotListTest = EffectSlotTest;

TEST_F(EffectSlotListTest, MakeUniqueNameTakesTheFirstFreeNumber) {
  YEffectSlot& one = AddSlot("TestGain");
  YEffectSlot& two = AddSlot("TestGain");
  EXPECT_EQ(Text(one.FullName), "Test Gain 1");
  EXPECT_EQ(Text(two.FullName), "Test Gain 2");
  one.FullName = YString("Volume & Panorama 1");
  two.FullName = YString("volume & panorama 2");
  EXPECT_EQ(Text(Host.MakeUniqueName(YString("Volume & Panorama"))), "Volume & Panorama 3");
  // A gap is filled.
  one.FullName = YString("Volume & Panorama 3");
  EXPECT_EQ(Text(Host.MakeUniqueName(YString("Volume & Panorama"))), "Volume & Panorama 1");
  EXPECT_EQ(Text(Host.MakeUniqueName(YString("Other"))), "Other 1");
}

TEST_F(EffectSlotListTest, SlotsHoldTheirNamesAndTheirPlugin) {
  YEffectSlot& slot = AddSlot("Delay");
  EXPECT_EQ(Text(slot.Name), "TestDelay");
  EXPECT_EQ(Text(slot.FullName), "Test Delay 1");
  EXPECT_EQ(slot.NameEdited, 0);
  EXPECT_EQ(&slot.GetOwner(), &Host);
  EXPECT_TRUE(slot.GetPlugin().IsNested());
  EXPECT_EQ(slot.GetPlugin().GetParentPlugin(), &Host);
  EXPECT_TRUE(slot.IsActive());
  slot.OnPluginChanged();
  EXPECT_EQ(slot.NameEdited, 1);
}

TEST_F(EffectSlotListTest, IndexesOutOfRangeAreRefused) {
  AddSlot("TestGain");
  for (int32_t index : {-1, 1, 1000, INT32_MIN}) {
    EXPECT_EQ(Host.GetEffectSlot(index), nullptr) << index;
    EXPECT_EQ(Host.GetSubPlugin(index), nullptr) << index;
    EXPECT_FALSE(Host.DeleteEffectSlot(index)) << index;
  }
  EXPECT_EQ(Host.GetSubPluginCount(), 1);
  EXPECT_EQ(Host.GetSubPlugin(0), Host.GetEffectSlot(0));
  EXPECT_TRUE(Host.DeleteEffectSlot(0));
  EXPECT_EQ(Host.GetSubPluginCount(), 0);
}

TEST_F(EffectSlotListTest, BadSlotsRaise) {
  // No factory, a factory that makes nothing, and no plug-in.
  EXPECT_THROW(Host.CreateEffectSlot(YString("X"), YString("X 1"), YString(), nullptr), YException);
  auto nothing = [](const YPluginCreationInfo&) -> std::unique_ptr<YAudioPlugin> { return nullptr; };
  EXPECT_THROW(Host.CreateEffectSlot(YString("X"), YString("X 1"), YString(), +nothing), YException);
  EXPECT_THROW(YEffectSlot(Host, YString("X"), YString("X 1"), YString(), std::unique_ptr<YAudioPlugin>()),
               YException);
  // A slot made for another plug-in is not taken over.
  YAudioPluginWithModules other(TestCreationInfo());
  auto foreign = std::make_unique<YEffectSlot>(other, YString("TestGain"), YString("Test Gain 1"), YString(),
                                               &CreateTestGainModule);
  EXPECT_THROW(Host.AddEffectSlot(std::move(foreign)), YException);
  EXPECT_THROW(Host.AddEffectSlot(nullptr), YException);
  EXPECT_EQ(Host.GetEffectSlotCount(), 0);
}

// ---- forwarding to the nested plug-ins ----

using EffectSlotForwardingTest = EffectSlotTest;

TEST_F(EffectSlotForwardingTest, SetupReachesEverySlotsPlugin) {
  YEffectSlot& gain = AddSlot("TestGain");
  YEffectSlot& delay = AddSlot("TestDelay");
  ASSERT_TRUE(PrepareForBlocks(Host, 48000.0, 512));
  for (YEffectSlot* slot : {&gain, &delay}) {
    CountingTestModule& module = Module(*slot);
    EXPECT_GE(module.SetupCount, 1);
    EXPECT_DOUBLE_EQ(module.HostSampleRate, 48000.0);
    EXPECT_DOUBLE_EQ(module.InternalSampleRate, 48000.0);
    EXPECT_EQ(module.MaxBlockLength, 512);
    EXPECT_EQ(module.ProcessedChannelCount, 2);
    EXPECT_EQ(module.BufferChannelCount, 2);
  }
  // A new rate reaches them with the next set-up.
  const int32_t before = Module(gain).SetupCount;
  ASSERT_TRUE(PrepareForBlocks(Host, 96000.0, 256));
  EXPECT_GT(Module(gain).SetupCount, before);
  EXPECT_DOUBLE_EQ(Module(delay).HostSampleRate, 96000.0);
  EXPECT_EQ(Module(delay).MaxBlockLength, 256);
}

TEST_F(EffectSlotForwardingTest, SlotPluginProcessesThroughItsOwnBlockEntry) {
  YEffectSlot& slot = AddSlot("TestGain");
  ASSERT_TRUE(PrepareForBlocks(Host, 48000.0, 256));
  auto& gain = static_cast<TestGainModule&>(slot.GetPlugin());
  gain.SetGainDb(-6.0);
  std::vector<float> left(128, 0.5f), right(128, -0.25f), outLeft(128, 9.0f), outRight(128, 9.0f);
  float* in[2] = {left.data(), right.data()};
  float* out[2] = {outLeft.data(), outRight.data()};
  slot.GetPlugin().ProcessBlock(in, out, 128, YTransportInfo{});
  const double factor = std::pow(10.0, -6.0 / 20.0);
  EXPECT_EQ(gain.ProcessedSamples, 128);
  EXPECT_NEAR(outLeft[0], 0.5 * factor, 1e-5);
  EXPECT_NEAR(outLeft[127], 0.5 * factor, 1e-5);
  EXPECT_NEAR(outRight[64], -0.25 * factor, 1e-5);
}

TEST_F(EffectSlotForwardingTest, CoreOperationsReachEveryNestedPlugin) {
  const struct {
    const char* What;
    std::function<void(YAudioPluginWithModules&)> Run;
    int32_t CountingTestModule::*Counter;
  } operations[] = {
      {"SettingsLoaded", [](YAudioPluginWithModules& h) { h.SettingsLoaded(); },
       &CountingTestModule::SettingsLoadedCount},
      {"RefreshEditorIfPending", [](YAudioPluginWithModules& h) { h.RefreshEditorIfPending(); },
       &CountingTestModule::RefreshCount},
      {"ProcessUpdate", [](YAudioPluginWithModules& h) { h.ProcessUpdate(); },
       &CountingTestModule::ProcessUpdateCount},
  };
  YEffectSlot& first = AddSlot("TestGain");
  YEffectSlot& second = AddSlot("TestDelay");
  for (const auto& operation : operations) {
    const int32_t a = Module(first).*operation.Counter;
    const int32_t b = Module(second).*operation.Counter;
    operation.Run(Host);
    EXPECT_EQ(Module(first).*operation.Counter, a + 1) << operation.What;
    EXPECT_EQ(Module(second).*operation.Counter, b + 1) << operation.What;
  }
}

TEST_F(EffectSlotForwardingTest, BlockSizeIsTheSmallestAndNeverBelowOne) {
  YEffectSlot& first = AddSlot("TestGain");
  YEffectSlot& second = AddSlot("TestDelay");
  Host.MaxLFOBlockSize = 1024;
  first.GetPlugin().LFOBlockSize = 256;
  second.GetPlugin().LFOBlockSize = 512;
  Host.UpdateMaxLFOBlockSize();
  EXPECT_EQ(Host.LFOBlockSize, 256);
  second.GetPlugin().LFOBlockSize = 0;
  Host.UpdateMaxLFOBlockSize();
  EXPECT_EQ(Host.LFOBlockSize, 1);
  second.GetPlugin().LFOBlockSize = -5;
  Host.UpdateMaxLFOBlockSize();
  EXPECT_EQ(Host.LFOBlockSize, 1);
}

TEST_F(EffectSlotForwardingTest, CollectPluginsListsThisPluginThenTheNestedOnes) {
  YEffectSlot& first = AddSlot("TestGain");
  YEffectSlot& second = AddSlot("TestDelay");
  YArray<YAudioPlugin*, 8> plugins;
  Host.CollectPlugins(plugins);
  ASSERT_EQ(plugins.GetCount(), 3);
  EXPECT_EQ(plugins[0], &Host);
  EXPECT_EQ(plugins[1], &first.GetPlugin());
  EXPECT_EQ(plugins[2], &second.GetPlugin());
}

TEST_F(EffectSlotForwardingTest, HostListHoldsEachSlotsMetersAndParametersUnderItsFullName) {
  Host.FxFlags = YAudioPluginWithFX::FxMetersOn | YAudioPluginWithFX::FxUnexposedParameters;
  YEffectSlot& gain = AddSlot("TestGain");
  AddSlot("TestDelay");
  Host.GetParameterList().Clear();
  Host.RegisterHostParameters();
  std::vector<std::string> names;
  const YParameterList& list = Host.GetParameterList();
  for (int32_t i = 0; i < list.GetCount(); ++i) names.push_back(Text(list.GetEntryName(i)));
  auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
  for (const char* name : {"Test Gain 1 - Meters - In", "Test Gain 1 - Meters - Out dB", "Test Gain 1 - Gain",
                           "Test Delay 1 - Meters - In dB"}) {
    EXPECT_TRUE(has(name)) << name;
  }
  EXPECT_FALSE(has("Test Gain 1 - Meters - Gain reduction"));
  // Registering groups the entries without renaming the slot's group.
  EXPECT_TRUE(gain.GroupName.IsEmpty());
  // The nested parameters reach the list without their automatable flag.
  auto& module = static_cast<TestGainModule&>(gain.GetPlugin());
  EXPECT_EQ(module.Gain.GetFlagsA() & YParameter::FlagAutomatable, 0);
}

TEST_F(EffectSlotForwardingTest, DeinitializeDeletesEverySlot) {
  AddSlot("TestGain");
  AddSlot("TestDelay");
  Host.Initialize();
  Host.Deinitialize();
  EXPECT_EQ(Host.GetEffectSlotCount(), 0);
  // The list can be filled again.
  AddSlot("TestGain");
  EXPECT_EQ(Host.GetEffectSlotCount(), 1);
}

// ---- settings ----

using EffectSlotStoreTest = EffectSlotTest;

// A module that stores nothing at all.
class SilentModule : public CountingTestModule {
 public:
  using CountingTestModule::CountingTestModule;
  void Store(YSettingsArchive&) override {}
};

TEST_F(EffectSlotStoreTest, RenamedFlagAndNestedSettingsRoundTrip) {
  YEffectSlot& source = AddSlot("TestGain");
  static_cast<TestGainModule&>(source.GetPlugin()).SetGainDb(-7.5);
  source.NameEdited = 1;
  YXmlNode node(YString("Slot"));
  YSettingsArchive storing(YSettingsArchive::Storing, node);
  EXPECT_NE(source.Store(storing), 0);
  EXPECT_NE(node.FindSubItem(YString("PluginSettings")), nullptr);
  EXPECT_TRUE(node.HasAttribute(YHashedName::FromAscii("Renamed")));

  YEffectSlot& target = AddSlot("TestGain");
  ASSERT_EQ(target.NameEdited, 0);
  YSettingsArchive loading(0, node);
  target.Store(loading);
  EXPECT_EQ(target.NameEdited, 1);
  EXPECT_DOUBLE_EQ(static_cast<TestGainModule&>(target.GetPlugin()).Gain.GetNumber(), -7.5);

  // Without the key, loading clears the flag; saving a clear flag writes none.
  YXmlNode bare(YString("Slot"));
  YSettingsArchive loadBare(0, bare);
  target.Store(loadBare);
  EXPECT_EQ(target.NameEdited, 0);
  YXmlNode saved(YString("Slot"));
  YSettingsArchive storeClear(YSettingsArchive::Storing, saved);
  target.Store(storeClear);
  EXPECT_FALSE(saved.HasAttribute(YHashedName::FromAscii("Renamed")));
}

TEST_F(EffectSlotStoreTest, EmptyPluginSettingsLeaveNoSubItem) {
  YEffectSlot& slot =
      Host.AddEffectSlot(std::make_unique<YEffectSlot>(Host, YString("Silent"), YString("Silent 1"), YString(),
                                                       std::make_unique<SilentModule>(TestCreationInfo())));
  YXmlNode node(YString("Slot"));
  YSettingsArchive storing(YSettingsArchive::Storing, node);
  EXPECT_EQ(slot.Store(storing), 0);
  EXPECT_EQ(node.FindSubItem(YString("PluginSettings")), nullptr);
  EXPECT_EQ(node.GetSubItemCount(), 0);
}

}  // namespace
