#include "modules/YSpectralFrameProcessor.h"

#include "kernels/KernelTable.h"
#include "modules/YSpectralDynamics.h"
#include "platform/YVector.h"

void YAlignedBufferList::Grow(int32_t count) {
  while (Entries.GetCount() < count) Entries.Add(YAlignedFloatArray());
}

void YAlignedBufferList::Truncate(int32_t count) {
  if (count < 0) count = 0;
  while (Entries.GetCount() > count) Entries.RemoveAt(Entries.GetCount() - 1);
}

void YColumnBufferList::SetCount(int32_t count) {
  if (count < 0) count = 0;
  if (count < GetCount()) {
    Truncate(count);
    return;
  }
  const int32_t first = GetCount();
  Grow(count);
  for (int32_t i = first; i < count; ++i) {
    YAlignedFloatArray& block = (*this)[i];
    block.Resize(BlockLength, false);
    YVector::Set(EmptyValue, block.Data(), BlockLength);
  }
}

// Audio thread.
void YSpectralFrameProcessor::ProcessFrames(float* const* inputFrames, float* const* outputFrames, int32_t blockSize) {
  YSpectralDynamics* module = Owner;
  if (module == nullptr) return;
  int32_t mode = module->DetectorInputParameter.GetIndex();
  // A side-chain set left untransformed this frame is not heard.
  if ((SkippedInputSets & (1u << SideChainSet)) != 0) mode = YSpectralDynamics::DetectorInput;
  // While nothing delays the processed set, the detection set is the same
  // signal: its frames are those of the processed set.
  const int32_t detection = (SkippedInputSets & (1u << DetectionSet)) != 0 ? MainSet : DetectionSet;
  // "Input" analyses the detection set alone, "SideChain" the side-chain
  // alone; the combinations analyse both, the detection set first.
  if (mode != YSpectralDynamics::DetectorSideChain)
    module->AnalyseFrame(YSpectralDynamics::SourceDetection, inputFrames + detection * ChannelStride, blockSize);
  if (mode != YSpectralDynamics::DetectorInput)
    module->AnalyseFrame(YSpectralDynamics::SourceSideChain, inputFrames + SideChainSet * ChannelStride, blockSize);

  const int32_t analysis = AnalysisChannels;
  const int32_t gainCount = module->ChannelWorkBuffers.GetCount();
  for (int32_t i = 0; i < Channels; ++i) {
    const int32_t entry = analysis >= 2 ? i : 0;
    if (entry >= gainCount) break;
    gKernelTable.MultiplyFloat(outputFrames[i], inputFrames[MainSet * ChannelStride + i],
                               module->ChannelWorkBuffers[entry].Data(), blockSize);
  }

  module->FinishFrame();
}
