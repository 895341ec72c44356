// The multiband saturator: registration, six complete saturator bands with
// the multiband variant, the dry path through the crossover, and a block path
// that allocates nothing after set-up, also when a band's latency changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YEventQueue.h"
#include "modules/YProcessingModules.h"
#include "modules/YSaturator.h"
#include "modules/YSaturatorMB.h"
#include "plugin/YAudioPluginWithModules.h"
#include "plugin/YModuleType.h"

namespace {

constexpr double kRate = 48000.0;

std::string Text(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out.push_back(char(text[i]));
  return out;
}

YPluginCreationInfo Creation(const char* product = "YSaturatorMB") {
  return YPluginCreationInfo(YString::FromCString(product), YString("Test"));
}

// The identifiers of a plug-in's own parameters.
std::set<std::string> Identifiers(YAudioPlugin& plugin) {
  std::set<std::string> names;
  for (YParameter* parameter : plugin.GetParameters())
    names.insert(Text(YString::FromString4(parameter->GetIdentifier())));
  return names;
}

// A multiband saturator initialised and set up for 48 kHz stereo, with band
// `oversampled` (if any) at 2x from the start.
std::unique_ptr<YSaturatorMB> Start(int32_t block = 512, int32_t oversampled = -1) {
  auto plugin = std::make_unique<YSaturatorMB>(Creation());
  plugin->Initialize();
  if (oversampled >= 0) plugin->GetBandPlugin(oversampled).OversamplingNormal.GetSelectionValue().SetIndex(1);
  plugin->HostSampleRate = kRate;
  plugin->HostChannels = 2;
  plugin->MaxBlockLength = block;
  plugin->Setup();
  return plugin;
}

// Runs a stereo signal (the same on both channels) through the block path;
// `allocations`, when given, receives the heap allocations the blocks made.
std::vector<float> RunBlocks(YSaturatorMB& plugin, const std::vector<float>& input, int32_t block,
                             int64_t* allocations = nullptr) {
  const int32_t length = int32_t(input.size());
  std::vector<float> left(input), right(input);
  std::vector<float> outLeft(static_cast<size_t>(length), 0.0f), outRight(static_cast<size_t>(length), 0.0f);
  std::vector<float*> in(size_t(plugin.BufferChannelCount), nullptr);
  std::vector<float*> out(size_t(plugin.BufferChannelCount), nullptr);
  const CountingAllocator::Scope blocks;
  for (int32_t at = 0; at < length; at += block) {
    const int32_t h = std::min(block, length - at);
    in[0] = left.data() + at;
    in[1] = right.data() + at;
    out[0] = outLeft.data() + at;
    out[1] = outRight.data() + at;
    plugin.PrepareBlock(h);
    plugin.ProcessBasicPlugin(in.data(), out.data(), h);
  }
  if (allocations != nullptr) *allocations = blocks.Allocations();
  return outLeft;
}

// Each active band's input delay (-1 for a band without lines); empty when
// no band is delayed.
std::vector<int32_t> InputDelayLengths(YSaturatorMB& plugin) {
  std::vector<int32_t> lengths;
  for (int32_t band = 0; band < plugin.InputDelays.Count(); ++band) {
    YLatencyDelayEntry& entry = plugin.InputDelays[band];
    lengths.push_back(entry.Lines.IsEmpty() ? -1 : entry.Lines[0].GetRequestedLength());
  }
  return lengths;
}

class SaturatorMBTest : public ::testing::Test {
 protected:
  void SetUp() override { YEventQueue::GetGlobal().ExecuteAll(); }
  void TearDown() override { YEventQueue::GetGlobal().ExecuteAll(); }
};

TEST_F(SaturatorMBTest, RegistersUnderItsTypeInTheDistortionCategory) {
  ASSERT_TRUE(RegisterProcessingModuleTypes());
  EXPECT_EQ(FindModuleTypeFactory("SaturatorMB"), &YSaturatorMB::Create);
  auto made = FindModuleTypeFactory("SaturatorMB")(Creation());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Text(made->GetClassName()), "YSaturatorMB");
  EXPECT_EQ(Text(made->GetCategory()), "Distortion");
  EXPECT_EQ(Text(made->GetName()), "Threlkeld");
  EXPECT_EQ(Text(made->GetFurtherName(0)), "Threlkeld");
}

// Six bands, each a saturator enclosed by the multiband saturator: the
// variant of that enclosure, and the same parameter set as a saturator that a
// standalone class would have (with the long input gain identifier).
TEST_F(SaturatorMBTest, HasSixCompleteSaturatorBands) {
  auto plugin = Start();
  ASSERT_EQ(plugin->GetBandObjectCount(), YSaturatorMB::BandObjectCount);
  std::set<std::string> first;
  for (int32_t b = 0; b < plugin->GetBandObjectCount(); ++b) {
    auto* band = dynamic_cast<YSaturator*>(&plugin->GetBandPlugin(b));
    ASSERT_NE(band, nullptr) << b;
    const YSaturatorVariant& v = band->GetVariant();
    EXPECT_TRUE(v.InSaturatorMB) << b;
    EXPECT_TRUE(v.HasClipping && v.HasCompander && v.HasSaturationSwitch) << b;
    EXPECT_FALSE(v.LimiterStyle || v.Ceiling || v.ShortIdentifiers) << b;
    EXPECT_TRUE(v.ShowGraph) << b;  // the product name is the class name here
    EXPECT_EQ(band->EnableClipping.GetHostOrder(), YSaturator::ClipKeyInSaturatorMB) << b;
    EXPECT_EQ(band->InputGain.GetHostOrder(), YSaturator::InputGainKeyInSaturatorMB) << b;
    EXPECT_EQ(Text(band->GetProductName()), "YSaturatorMB") << b;
    EXPECT_TRUE(band->IsNested()) << b;
    EXPECT_EQ(band->GetParentPlugin(), plugin.get()) << b;
    const std::set<std::string> names = Identifiers(*band);
    if (b == 0) first = names;
    EXPECT_EQ(names, first) << b;
  }
  // A standalone saturator has every parameter under the short identifiers:
  // the bands have the same set under the long ones.
  auto standalone = YSaturator::Create(Creation("Other"));
  standalone->Initialize();
  std::set<std::string> expected;
  for (const std::string& name : Identifiers(*standalone)) {
    expected.insert(name == "Gain" ? "GainIn" : name == "HGain" ? "Gain" : name);
  }
  EXPECT_EQ(first, expected);
}

// Every band at dry/wet 0 in the linear-phase kind: the output is the input
// delayed by the crossover's latency.
TEST_F(SaturatorMBTest, DryBandsGiveTheInputDelayedByTheCrossover) {
  auto plugin = Start();
  plugin->CrossoverType.GetSelectionValue().SetIndex(YAudioPluginMB::KindLinearPhase);
  plugin->ReInitializeCrossover(true);
  for (int32_t b = 0; b < plugin->GetBandObjectCount(); ++b) {
    auto& band = static_cast<YSaturator&>(plugin->GetBandPlugin(b));
    band.DryWet.GetDoubleValue().SetNumber(0.0);
    band.DryWet.CommitProcessingValue();
  }
  const int32_t delay = plugin->CrossoverLatency;
  ASSERT_GT(delay, 0);
  std::vector<float> input(size_t(delay + 1024), 0.0f);
  input[0] = 0.5f;
  input[3] = -0.25f;
  const std::vector<float> output = RunBlocks(*plugin, input, 512);
  for (int32_t i = 0; i < int32_t(output.size()); ++i) {
    const float expected = i >= delay ? input[size_t(i - delay)] : 0.0f;
    ASSERT_NEAR(output[size_t(i)], expected, 1e-5) << i;
  }
}

// After the first blocks, the block path allocates nothing.
TEST_F(SaturatorMBTest, TheBlockPathAllocatesNothingAfterSetup) {
  for (int32_t kind : {YAudioPluginMB::KindAnalog, YAudioPluginMB::KindLinearPhase, YAudioPluginMB::KindLevel,
                       YAudioPluginMB::KindMidSide, YAudioPluginMB::KindSerial, YAudioPluginMB::KindSpectrum}) {
    auto plugin = Start();
    plugin->CrossoverType.GetSelectionValue().SetIndex(kind);
    plugin->ReInitializeCrossover(true);
    std::vector<float> input(4096);
    for (size_t i = 0; i < input.size(); ++i) input[i] = float(0.5 * std::sin(0.01 * double(i)));
    RunBlocks(*plugin, input, 512);
    std::vector<float> left(input), right(input), outLeft(512), outRight(512);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    ASSERT_EQ(plugin->BufferChannelCount, 2);
    CountingAllocator::Scope blocks;
    for (int32_t k = 0; k < 8; ++k) {
      plugin->PrepareBlock(512);
      plugin->ProcessBasicPlugin(in, out, 512);
    }
    EXPECT_EQ(blocks.Allocations(), 0) << kind;
  }
}

// A band switched to 2x oversampling while blocks run: its set-up on the GUI
// tick gives it latency; the blocks until the next tick allocate nothing and
// keep the alignment and the latency they had; that tick aligns the bands as
// a plug-in set up with the band at 2x has them, and the output is the same.
TEST_F(SaturatorMBTest, ABandSwitchedTo2xIsAlignedOnTheGUITickWithoutAllocating) {
  auto plugin = Start();
  auto reference = Start(512, 1);
  const int32_t crossover = plugin->CrossoverLatency;
  ASSERT_EQ(plugin->GetTotalLatency(), crossover);
  const std::vector<int32_t> before = InputDelayLengths(*plugin);
  const std::vector<float> silence(2048, 0.0f);
  RunBlocks(*plugin, silence, 512);

  plugin->GetBandPlugin(1).SetOversampling(2);
  YEventQueue::GetGlobal().ExecuteAll();
  const int32_t latency = plugin->GetBandPlugin(1).GetTotalLatency();
  ASSERT_GT(latency, 0);
  int64_t allocations = -1;
  RunBlocks(*plugin, silence, 512, &allocations);
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(InputDelayLengths(*plugin), before);
  EXPECT_EQ(plugin->GetTotalLatency(), crossover);

  YEventQueue::GetGlobal().ExecuteAll();
  const std::vector<int32_t> aligned = InputDelayLengths(*plugin);
  ASSERT_GE(aligned.size(), 2u);
  EXPECT_EQ(aligned[0], latency);
  EXPECT_EQ(aligned[1], 0);
  EXPECT_EQ(aligned, InputDelayLengths(*reference));
  EXPECT_EQ(plugin->GetTotalLatency(), crossover + latency);
  EXPECT_EQ(reference->GetTotalLatency(), crossover + latency);

  std::vector<float> input(4096);
  for (size_t i = 0; i < input.size(); ++i) input[i] = float(0.5 * std::sin(0.01 * double(i)));
  const std::vector<float> output = RunBlocks(*plugin, input, 512, &allocations);
  EXPECT_EQ(allocations, 0);
  const std::vector<float> expected = RunBlocks(*reference, input, 512);
  for (size_t i = 0; i < output.size(); ++i) ASSERT_NEAR(output[i], expected[i], 1e-6) << i;
}

}  // namespace
