#include "modules/YSaturatorState.h"

#include <algorithm>

YSaturatorState::~YSaturatorState() {
  for (YLevelDetector& channel : DetectorChannels) channel.Free();
}

void YSaturatorState::Resize(int32_t channels, int32_t blockLength) {
  channels = std::max(channels, 0);
  ShaperStates.Resize(channels, true);
  ShaperStates.Clear();
  while (DetectorChannels.GetCount() > channels) {
    DetectorChannels.GetLast().Free();
    DetectorChannels.RemoveAt(DetectorChannels.GetCount() - 1);
  }
  while (DetectorChannels.GetCount() < channels) DetectorChannels.Add(YLevelDetector());
  for (YLevelDetector& channel : DetectorChannels) channel.Reset();
  PieceInputs.Resize(channels, true);
  PieceOutputs.Resize(channels, true);
  BlockLength = (std::max(blockLength, 1) + 7) & ~7;
  GainBlocks.Resize(channels * BlockLength, true);
}
