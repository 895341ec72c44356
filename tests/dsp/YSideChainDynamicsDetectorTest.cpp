// The spectral module's detector: configuration of the side-chain and the
// floor, look-ahead lines, the settle test, its stored options and the
// channel array.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/YCriticalSection.h"
#include "dsp/YSideChainDynamicsDetector.h"
#include "system/SettingsTestSupport.h"
#include "system/YXmlNode.h"

namespace {

using SettingsTest::AttributesOf;
using SettingsTest::Loading;
using SettingsTest::Storing;

YDynamicsDetectorSettings Settings(double rate) {
  YDynamicsDetectorSettings settings;
  settings.SetDefaults();
  settings.SampleRate = rate;
  settings.TransferCurve.AppendPoint(std::make_unique<YEnvelopePoint>(0.0, 0.0, 0.0));
  settings.TransferCurve.AppendPoint(std::make_unique<YEnvelopePoint>(1.0, 1.0, 0.0));
  return settings;
}

TEST(SideChainDetectorTest, InitialValues) {
  YSideChainDynamicsDetector d;
  EXPECT_EQ(d.LinkChannels, 1.0);
  EXPECT_EQ(d.LookAheadDelay, 0);
  EXPECT_TRUE(d.TrueRMSEnabled);
  EXPECT_FALSE(d.SuperFastAttack || d.SideChainPlay || d.SideChainSecondaryChannel);
  EXPECT_FALSE(d.SideChainSecondaryChannelActive || d.LookAheadActive || d.NoSideChain);
  EXPECT_TRUE(d.DetectLevels);
  EXPECT_FALSE(d.KeepLevels || d.KeepGains);
}

TEST(SideChainDetectorTest, ConfigurationTakesTrueRMSFloorAndLock) {
  YSideChainDynamicsDetector d;
  YCriticalSection lock;
  d.ProcessingLock = &lock;
  d.TrueRMSEnabled = false;
  d.SuperFastAttack = true;
  d.LookAheadDelay = 10;
  d.SideChainSecondaryChannel = true;
  auto settings = Settings(44100.0);
  settings.Threshold = 0.3;
  settings.RMSLength = 0.001;
  d.ConfigureWithSideChain(settings);
  EXPECT_FALSE(d.TrueRMS);
  EXPECT_EQ(d.FloorLevel, 0.3);
  EXPECT_EQ(d.SideChain.Equalizer.Lock, &lock);
  EXPECT_TRUE(d.LookAheadActive);
  EXPECT_TRUE(d.SideChainSecondaryChannelActive);
  // The floor holds every level at the threshold or above, through silence.
  YSideChainDetectorChannel channel;
  d.AttachChannel(channel);
  std::vector<float> block(512, 0.0f);
  block[0] = 1.0f;
  d.Process(channel.Level, block.data(), 512);
  for (float level : block) EXPECT_GE(level, 0.3f);

  d.NoSideChain = true;
  d.ConfigureWithSideChain(settings);
  EXPECT_FALSE(d.LookAheadActive);
}

TEST(SideChainDetectorTest, LowPassOnlyInsideItsLimits) {
  struct Case {
    double MaxF;
    double Rate;
    bool Active;
  };
  const Case cases[] = {{20000.5, 96000.0, false},
                        {25000.0, 44100.0, false},
                        {10000.0, 44100.0, true},
                        {22000.0, 44100.0, true}};
  for (const Case& c : cases) {
    YSideChainDynamicsDetector d;
    d.SideChain.EnabledSideChain = true;
    d.SideChain.SideChainMaxF = c.MaxF;
    auto settings = Settings(c.Rate);
    d.ConfigureWithSideChain(settings);
    EXPECT_EQ(d.SideChain.LowPassActive, c.Active) << c.MaxF << " at " << c.Rate;
  }
}

TEST(SideChainDetectorTest, LookAheadLines) {
  YSideChainDynamicsDetector d;
  auto settings = Settings(48000.0);
  d.LookAheadDelay = 64;
  d.ConfigureWithSideChain(settings);
  YSideChainDetectorChannel channel;
  d.AttachChannel(channel);
  EXPECT_EQ(channel.LookAheadLine.GetLength(), 64);
  // Back to no look-ahead: a pass-through that keeps its ring's memory, so
  // that the next look-ahead (from the audio thread's update) takes no new one.
  const float* ring = channel.LookAheadLine.GetBuffer().Data();
  d.LookAheadDelay = 0;
  d.ConfigureWithSideChain(settings);
  d.AttachChannel(channel);
  EXPECT_EQ(channel.LookAheadLine.GetLength(), 0);
  EXPECT_EQ(channel.LookAheadLine.GetRequestedLength(), 0);
  EXPECT_GE(channel.LookAheadLine.GetBuffer().Capacity(), 64);
  d.LookAheadDelay = 64;
  d.AttachChannel(channel);
  EXPECT_EQ(channel.LookAheadLine.GetBuffer().Data(), ring);
  d.LookAheadDelay = 0;
  d.AttachChannel(channel);
  std::vector<float> in = {1.0f, 2.0f, 3.0f}, out(3);
  channel.LookAheadLine.Process(in.data(), out.data(), 3);
  EXPECT_EQ(out, in);
  // A reset leaves the channel a pass-through too and readies its filter memory.
  d.LookAheadDelay = 64;
  d.AttachChannel(channel);
  d.ResetChannel(channel);
  EXPECT_EQ(channel.LookAheadLine.GetLength(), 0);
  EXPECT_NE(channel.SideChain.EqualizerChannel, nullptr);
}

// Settled means every level is below 1e-5; a channel still releasing keeps
// the module awake.
TEST(SideChainDetectorTest, IsSettled) {
  YSideChainDynamicsDetector d;
  std::vector<YLevelDetector> channels(3);
  std::vector<YLevelDetector*> pointers = {&channels[0], &channels[1], &channels[2]};
  EXPECT_TRUE(d.IsSettled(0, pointers.data()));
  channels[1].Level = 0.01;
  EXPECT_FALSE(d.IsSettled(3, pointers.data()));
  EXPECT_EQ(channels[1].LowestLevel, 0.01);
  EXPECT_FALSE(d.IsSettled(3, pointers.data()));
  EXPECT_FALSE(d.IsSettled(3, pointers.data()));
  channels[1].Level = 2e-6;
  EXPECT_TRUE(d.IsSettled(3, pointers.data()));
  EXPECT_EQ(channels[1].LowestLevel, 2e-6);
  channels[1].Level = 1e-3;
  EXPECT_FALSE(d.IsSettled(3, pointers.data()));
  EXPECT_EQ(channels[1].LowestLevel, 2e-6);
  EXPECT_EQ(channels[0].LowestLevel, 0.0);
  channels[2].Level = std::nan("");
  channels[1].Level = 0.0;
  EXPECT_FALSE(d.IsSettled(3, pointers.data()));
  d.NoSideChain = true;
  EXPECT_TRUE(d.IsSettled(3, pointers.data()));
}

TEST(SideChainDetectorTest, StoreSideChain) {
  YSideChainDynamicsDetector d;
  YXmlNode defaults(YString("S"));
  d.StoreSideChain(Storing(defaults), false);
  const SettingsTest::Attributes expected = {{"LinkChannels", "1"},
                                             {"SideChainPlay", "0"},
                                             {"SideChainSecondaryChannel", "0"},
                                             {"LookAheadDelay", "0"}};
  EXPECT_EQ(AttributesOf(defaults), expected);

  d.TrueRMSEnabled = false;
  d.SuperFastAttack = true;
  d.LinkChannels = 0.5;
  d.LookAheadDelay = 32;
  YXmlNode changed(YString("S"));
  d.StoreSideChain(Storing(changed), false);
  YSideChainDynamicsDetector back;
  back.StoreSideChain(Loading(changed), false);
  EXPECT_FALSE(back.TrueRMSEnabled);
  EXPECT_TRUE(back.SuperFastAttack);
  EXPECT_EQ(back.LinkChannels, 0.5);
  EXPECT_EQ(back.LookAheadDelay, 32);

  // Missing keys: "TrueRMS" reads true, "SuperFastAttack" false, the others keep their fields.
  YXmlNode empty(YString("S"));
  back.LinkChannels = 0.25;
  back.StoreSideChain(Loading(empty), false);
  EXPECT_TRUE(back.TrueRMSEnabled);
  EXPECT_FALSE(back.SuperFastAttack);
  EXPECT_EQ(back.LinkChannels, 0.25);
  EXPECT_EQ(back.LookAheadDelay, 32);
}

TEST(SideChainDetectorTest, ChannelArrayShrinksAndMovesChannels) {
  YSideChainDynamicsDetector d;
  auto settings = Settings(48000.0);
  settings.RMSLength = 0.0001;  // a few samples: the ring lies inside the channel
  d.ConfigureWithSideChain(settings);
  YSideChainDetectorChannelArray array;
  for (int i = 0; i < 5; ++i) {
    YSideChainDetectorChannel& channel = array.Append();
    d.AttachChannel(channel);
    channel.Level.Level = 0.1 * (i + 1);
  }
  array.SetCount(7, false);
  EXPECT_EQ(array.GetCount(), 5);
  array.SetCount(3, false);
  EXPECT_EQ(array.GetCount(), 3);
  EXPECT_EQ(array.GetCapacity(), 4);
  array.SetCount(2, true);
  EXPECT_EQ(array.GetCapacity(), 2);
  // Moved channels keep their state and run as channels that never moved.
  const auto run = [&d](YSideChainDetectorChannel& channel) {
    std::vector<float> block(16);
    for (int k = 0; k < 16; ++k) block[size_t(k)] = float(k % 3) * 0.25f;
    d.Process(channel.Level, block.data(), 16);
    return block;
  };
  array.SetCapacity(8);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(array[i].Level.Level, 0.1 * (i + 1));
    YSideChainDetectorChannel reference;
    d.AttachChannel(reference);
    reference.Level.Level = 0.1 * (i + 1);
    EXPECT_EQ(run(array[i]), run(reference)) << i;
    EXPECT_EQ(run(array[i]), run(reference)) << i;
  }
  array.Clear(false, true);
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 0);
}

}  // namespace
