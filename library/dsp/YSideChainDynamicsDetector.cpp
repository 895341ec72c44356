#include "dsp/YSideChainDynamicsDetector.h"

#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

struct Keys {
  YHashedName LinkChannels = YHashedName::FromAscii("LinkChannels");
  YHashedName SideChainPlay = YHashedName::FromAscii("SideChainPlay");
  YHashedName SecondaryChannel = YHashedName::FromAscii("SideChainSecondaryChannel");
  YHashedName LookAheadDelay = YHashedName::FromAscii("LookAheadDelay");
  YHashedName TrueRMS = YHashedName::FromAscii("TrueRMS");
  YHashedName SuperFastAttack = YHashedName::FromAscii("SuperFastAttack");
};

const Keys& GetKeys() {
  static const Keys keys;
  return keys;
}

}  // namespace

void YSideChainDetectorChannel::Free() {
  Level.Free();
  SideChain.EqualizerChannel.reset();
  Work.SetCapacity(0);
  LookAheadLine.Free();
}

void YSideChainDynamicsDetector::ConfigureWithSideChain(YDynamicsDetectorSettings& settings) {
  PrepareSettings(settings);
  ConfigureDynamics(settings);
  ConfigureSideChainState(settings.SampleRate);
}

void YSideChainDynamicsDetector::ConfigureLevelsWithSideChain(YLevelDetectorSettings& settings) {
  PrepareSettings(settings);
  Configure(settings);
  ConfigureSideChainState(settings.SampleRate);
}

void YSideChainDynamicsDetector::PrepareSettings(YLevelDetectorSettings& settings) const {
  settings.TrueRMS = TrueRMSEnabled;
  settings.FloorLevel = SuperFastAttack ? settings.Threshold : 0.0;
}

void YSideChainDynamicsDetector::ConfigureSideChainState(double sampleRate) {
  if (NoSideChain) {
    LookAheadActive = false;
    return;
  }
  SideChain.Equalizer.Lock = ProcessingLock;
  SideChain.UpdateFilters(sampleRate);
  LookAheadActive = LookAheadDelay > 0;
  SideChainSecondaryChannelActive = SideChainSecondaryChannel;
}

void YSideChainDynamicsDetector::AttachChannel(YSideChainDetectorChannel& channel) {
  YDynamicsDetector::AttachChannel(channel.Level);
  if (NoSideChain) return;
  if (LookAheadDelay > 0) {
    channel.LookAheadLine.SetLength(LookAheadDelay);
  } else {
    channel.LookAheadLine.Empty();
  }
}

void YSideChainDynamicsDetector::ResetChannel(YSideChainDetectorChannel& channel) {
  channel.Level.Reset();
  SideChain.ResetChannel(channel.SideChain);
  // Reset runs on the audio thread too: the line keeps its reserved memory.
  channel.LookAheadLine.Empty();
}

void YSideChainDynamicsDetector::SetSideChainSampleRate(double sampleRate) { SideChain.SetSampleRate(sampleRate); }

// Audio thread.
bool YSideChainDynamicsDetector::IsSettled(int32_t count, YLevelDetector* const* channels, const double* levels) {
  if (NoSideChain || count <= 0) return true;
  bool settled = true;
  for (int32_t i = 0; i < count; ++i) {
    YLevelDetector& channel = *channels[i];
    const double level = levels != nullptr ? levels[i] : channel.Level;
    // A negative record means no level seen since the last reset.
    if (channel.LowestLevel < 0.0 || level < channel.LowestLevel - 1e-8) channel.LowestLevel = level;
    if (!(level < SettledLevel)) settled = false;
  }
  return settled;
}

void YSideChainDynamicsDetector::StoreSideChain(const YSettingsArchive& archive, bool withFilterKeys) {
  using namespace YSettingsValues;
  const Keys& keys = GetKeys();
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    node.SetAttribute(keys.LinkChannels, YVariant(LinkChannels));
    node.SetAttribute(keys.SideChainPlay, YVariant(SideChainPlay));
    node.SetAttribute(keys.SecondaryChannel, YVariant(SideChainSecondaryChannel));
    node.SetAttribute(keys.LookAheadDelay, YVariant(LookAheadDelay));
    if (!TrueRMSEnabled) node.SetAttribute(keys.TrueRMS, YVariant(false));
    if (SuperFastAttack) node.SetAttribute(keys.SuperFastAttack, YVariant(true));
  } else {
    LinkChannels = ReadNumber(node, keys.LinkChannels, LinkChannels);
    SideChainPlay = ReadBool(node, keys.SideChainPlay, SideChainPlay);
    SideChainSecondaryChannel = ReadBool(node, keys.SecondaryChannel, SideChainSecondaryChannel);
    LookAheadDelay = ReadInt(node, keys.LookAheadDelay, LookAheadDelay);
    TrueRMSEnabled = ReadBool(node, keys.TrueRMS, true);
    SuperFastAttack = ReadBool(node, keys.SuperFastAttack, false);
  }
  SideChain.Store(archive, withFilterKeys);
}

void YSideChainDynamicsDetector::ResetSideChain(void* owner) { SideChain.Reset(owner); }

// ---- channel array ----

void YSideChainDetectorChannelArray::SetCount(int32_t count, bool keepChannels) {
  if (count > Channels.GetCount()) return;
  if (count < 0) count = 0;
  while (Channels.GetCount() > count) {
    if (!keepChannels) Channels.GetLast().Free();
    Channels.RemoveAt(Channels.GetCount() - 1, false, false);
  }
  const int32_t wanted = YAlignedFloatArray::CapacityFor(count);
  if (wanted != Channels.GetCapacity()) Channels.SetCapacity(wanted);
}

void YSideChainDetectorChannelArray::SetCapacity(int32_t capacity) {
  Channels.SetCapacity(capacity < 0 ? 0 : capacity);
}

YSideChainDetectorChannel& YSideChainDetectorChannelArray::Append() {
  Channels.Add(YSideChainDetectorChannel());
  return Channels.GetLast();
}

void YSideChainDetectorChannelArray::Clear(bool keepChannels, bool freeStorage) {
  if (!keepChannels) {
    for (YSideChainDetectorChannel& channel : Channels) channel.Free();
  }
  Channels.Clear(false, freeStorage);
}
