#include "modules/YSpectralFrameProcessor.h"

#include <algorithm>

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
int32_t YSpectralFrameProcessor::ChooseSources(uint32_t skippedSets) {
  FrameSourceCount = 0;
  if (Owner == nullptr) return 1;
  int32_t mode = Owner->DetectorInputParameter.GetIndex();
  // A side-chain set left untransformed this frame is not heard.
  if ((skippedSets & (1u << SideChainSet)) != 0) mode = YSpectralDynamics::DetectorInput;
  // "Input" analyses the detection set alone, "SideChain" the side-chain
  // alone; the combinations analyse both, the detection set first.
  if (mode != YSpectralDynamics::DetectorSideChain)
    FrameSources[FrameSourceCount++] = YSpectralDynamics::SourceDetection;
  if (mode != YSpectralDynamics::DetectorInput) FrameSources[FrameSourceCount++] = YSpectralDynamics::SourceSideChain;
  // While nothing delays the processed set, the detection set is the same
  // signal: its frames are those of the processed set.
  FrameDetectionSet = (skippedSets & (1u << DetectionSet)) != 0 ? MainSet : DetectionSet;
  return FrameSourceCount * YSpectralDynamics::AnalysisParts + 1;
}

// Audio thread.
void YSpectralFrameProcessor::RunStage(int32_t stage, float* const* inputFrames, float* const* outputFrames,
                                       int32_t blockSize) {
  YSpectralDynamics* module = Owner;
  if (module == nullptr) return;
  const int32_t parts = YSpectralDynamics::AnalysisParts;
  if (stage < FrameSourceCount * parts) {
    const int32_t source = FrameSources[stage / parts];
    const int32_t set = source == YSpectralDynamics::SourceDetection ? FrameDetectionSet : SideChainSet;
    module->AnalyseFramePart(source, stage % parts, inputFrames + set * ChannelStride, blockSize);
    return;
  }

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

void YSpectralFrameProcessor::ProcessFrames(float* const* inputFrames, float* const* outputFrames, int32_t blockSize) {
  const int32_t stages = ChooseSources(SkippedInputSets);
  for (int32_t stage = 0; stage < stages; ++stage) RunStage(stage, inputFrames, outputFrames, blockSize);
}

int32_t YSpectralFrameProcessor::PrepareFrameStages() { return ChooseSources(GetFrameSkippedSets()); }

void YSpectralFrameProcessor::ProcessFrameStage(int32_t stage, float* const* inputFrames, float* const* outputFrames,
                                                int32_t blockSize) {
  RunStage(stage, inputFrames, outputFrames, blockSize);
}

double YSpectralFrameProcessor::GetFrameStageCost(int32_t stage) const {
  // Microseconds at N = 8192 on the measuring machine (AVX2, 48 kHz, linked
  // stereo), in the units of GetTransformCost (N log2 N for a transform of
  // about 7.3 us there). Only the ratios count: they share the frame's work
  // out evenly over the blocks.
  const double perMicrosecond = 8192.0 * 13.0 / 7.3;
  const double size = double(BlockSize) / 8192.0;
  const double channels = std::max(AnalysisChannels, 1);
  const int32_t parts = YSpectralDynamics::AnalysisParts;
  double microseconds = 2.4 * size;  // the gains onto the spectra
  if (stage < FrameSourceCount * parts) {
    const int32_t part = stage % parts;
    if (part == 0) {
      microseconds = 6.1 * size;  // the mapping onto the columns
    } else if (part == 1) {
      microseconds = 1.5;  // smoothing, slope, weights
    } else if (part < parts - 1) {
      microseconds = 10.0 * 1024.0 / YSpectralDynamics::ColumnCount / YSpectralDynamics::DetectorSlices;
    } else {
      microseconds = 2.2 + 2.4 * size;  // the gains' smoothing and spread onto the bins
    }
    microseconds *= channels;
  }
  return microseconds * perMicrosecond;
}
