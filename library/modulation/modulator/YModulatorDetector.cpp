#include "modulation/modulator/YModulatorDetector.h"

#include <cmath>

YModulatorDetector::YModulatorDetector(void* owner) {
  Reset(owner);
  SideChainMaxQ = SecondQuality;
  LevelSettings.SetDefaults();
  Dynamics.ResetCustomShapes();
  Transient.InputWindow.SetLength(1.0);
  Transient.ValueWindow.SetLength(1.0);
}

YModulatorDetector::~YModulatorDetector() { SetChannelCount(0); }

void YModulatorDetector::SetDefaults() {
  LevelSettings.SetDefaults();
  Dynamics.ResetCustomShapes();
  YSideChainFilterSettings::SetDefaults();
  SideChainMaxQ = SecondQuality;
}

void YModulatorDetector::InitializeChannel(YModulatorDetectorChannel& channel) {
  ResetChannel(channel.SideChain);
  if (channel.HoldWindow == nullptr) channel.HoldWindow = std::make_unique<YPeakHoldWindow>();
  channel.HoldWindow->Clear();
}

void YModulatorDetector::SetChannelCount(int32_t count) {
  if (count < 0) count = 0;
  while (Channels.GetCount() > count) Channels.RemoveAt(Channels.GetCount() - 1, false, false);
  while (Channels.GetCount() < count) Channels.Add(YModulatorDetectorChannel());
  const int32_t capacity = YAlignedFloatArray::CapacityFor(count);
  if (capacity != Channels.GetCapacity()) Channels.SetCapacity(capacity);
}

void YModulatorDetector::Setup(int32_t channels, double sampleRate, YLockable* processingLock) {
  Level.Reset();
  Dynamics.ProcessingLock = processingLock;
  Equalizer.Lock = processingLock;
  Prepared = true;
  SetSampleRate(sampleRate);
  SetChannelCount(channels);
  for (YModulatorDetectorChannel& channel : Channels) InitializeChannel(channel);
  Transient.Setup(sampleRate);
}

void YModulatorDetector::Configure(double sampleRate, int32_t delaySamples, int32_t channels) {
  LevelSettings.SampleRate = sampleRate;
  Dynamics.Configure(LevelSettings);
  Level.Reset();
  Dynamics.AttachChannel(Level);
  Delay.SetLength(delaySamples < 0 ? 0 : delaySamples);
  Prepared = true;
  SetSampleRate(sampleRate);
  SetChannelCount(channels);
}
