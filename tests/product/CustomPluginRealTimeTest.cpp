// The product on the audio thread once it is set up: what the host's process
// calls cost in heap allocations while a macro moves.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ProductTestSupport.h"
#include "core/CountingAllocator.h"
#include "core/YBuffer.h"
#include "params/YMultiParameter.h"
#include "plugin/YPluginCreation.h"
#include "system/YMemoryStream.h"

namespace {
// Named apart from the other product tests' constants (batched builds).
namespace realtime {

constexpr double SampleRate = 48000.0;
constexpr int32_t BlockLength = 128;
constexpr int32_t Channels = 2;
// The host parameter of "Super-charge": the fourth public macro.
constexpr int32_t SuperChargeIndex = 3;

// The product attached to a host of the tests' own and set up for stereo
// blocks of BlockLength at 48 kHz, with its own input and output buffers.
struct RealTimeRig {
  RealTimeRig() {
    Host->AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString("VST3"));
    Host->SetSampleRate(SampleRate);
    Host->SetMaxBlockLength(BlockLength);
    Host->SetChannelCounts(Channels, Channels);
    Host->UpdateChannelCount(false);
    // Room for every bus the plug-in may read (main and side-chain).
    for (auto* set : {&In, &Out}) set->assign(Channels * 2, std::vector<float>(BlockLength));
  }
  YAudioPlugin& Plugin() const { return *Host->GetPlugin(); }

  // One block of a sine on both channels, the way a host's process call
  // hands it over: the macro's new value first, then the audio. Returns the
  // allocations the call made.
  int64_t Block(double superCharge) {
    for (int32_t i = 0; i < BlockLength; ++i) {
      const float v = float(0.5 * std::sin(Phase));
      Phase += 2.0 * M_PI * 220.0 / SampleRate;
      for (int32_t c = 0; c < Channels; ++c) In[size_t(c)][size_t(i)] = v;
    }
    std::vector<float*> inputs, outputs;
    for (auto& channel : In) inputs.push_back(channel.data());
    for (auto& channel : Out) outputs.push_back(channel.data());
    CountingAllocator::Scope scope;
    Plugin().SetParameterFromHost(0, SuperChargeIndex, superCharge);
    Host->ProcessAudio(inputs.data(), outputs.data(), BlockLength);
    return scope.Allocations();
  }

  std::unique_ptr<ProductTestHost> Host = std::make_unique<ProductTestHost>();
  std::vector<std::vector<float>> In, Out;
  double Phase = 0.0;
};

}  // namespace realtime

using realtime::RealTimeRig;
using realtime::SuperChargeIndex;

TEST(CustomPluginRealTime, SuperChargeSweptFromZeroToOneAllocatesNothing) {
  RealTimeRig rig;
  YMultiParameter* superCharge = rig.Plugin().GetMultiParameter(SuperChargeIndex);
  ASSERT_NE(superCharge, nullptr);
  ASSERT_EQ(superCharge->Mode, YMultiParameter::ModeBanks);
  // Set-up: the first blocks at the start of the sweep.
  for (int32_t b = 0; b < 50; ++b) rig.Block(0.0);
  // Two seconds from 0 to 1, a new value every block: through every bank
  // and so through the ratio, times, threshold and shape mode it drives.
  constexpr int32_t Steps = 750;
  int64_t allocations = 0;
  int32_t allocatingBlocks = 0;
  for (int32_t b = 0; b <= Steps; ++b) {
    const int64_t made = rig.Block(double(b) / Steps);
    allocations += made;
    allocatingBlocks += made != 0 ? 1 : 0;
  }
  EXPECT_EQ(allocations, 0) << "in " << allocatingBlocks << " of " << Steps + 1 << " blocks";
  EXPECT_NEAR(superCharge->Value.GetNumber(), 1.0, 1e-9);
  for (const auto& channel : rig.Out)
    for (float v : channel) ASSERT_TRUE(std::isfinite(v));
}

TEST(CustomPluginRealTime, BlocksAfterLoadingStatesAllocateNothing) {
  // A host that sets the state again and again (every 200 ms here) while
  // audio runs: the loads size what they change, the blocks after them only
  // process.
  RealTimeRig rig;
  for (int32_t b = 0; b < 50; ++b) rig.Block(0.0);
  YMemoryStream stream;
  ASSERT_TRUE(rig.Host->SaveState(stream));
  YBuffer chunk;
  stream.Detach(chunk);
  constexpr int32_t BlocksPerLoad = 75;
  int64_t allocations = 0;
  for (int32_t load = 0; load < 6; ++load) {
    ASSERT_TRUE(rig.Host->LoadState(chunk));
    for (int32_t b = 0; b < BlocksPerLoad; ++b) allocations += rig.Block(double(load * BlocksPerLoad + b) / 450.0);
  }
  EXPECT_EQ(allocations, 0);
}

}  // namespace
