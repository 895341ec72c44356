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

  // Each column's gain onto its run of Perm indices of the processed
  // spectrum, looked up through the bins' columns as the output spectrum is
  // written. DC and Nyquist (0 and 1) keep a gain of 1, and so does every
  // index while the analysis is not set up for N (a set-up pending) and any
  // past the last column's end (which is N once it is).
  const int32_t analysis = AnalysisChannels;
  const YAlignedFloatArray& columnGains = module->ChannelBuffers[2];
  const int32_t columns = YSpectralDynamics::ColumnCount;
  const int32_t gainCount = columnGains.Count() / columns;
  const bool mapped = module->BinColumns.Count() >= blockSize / 2 &&
                      module->LogFrequencyMapper.GetFFTSize() == blockSize;
  const int32_t covered = mapped ? std::clamp(module->ColumnBinEnds[columns - 1] & ~1, 2, blockSize) : 2;
  for (int32_t i = 0; i < Channels && blockSize >= 2; ++i) {
    const int32_t entry = analysis >= 2 ? i : 0;
    if (entry >= gainCount) break;
    const float* spectrum = inputFrames[MainSet * ChannelStride + i];
    float* out = outputFrames[i];
    out[0] = spectrum[0];
    out[1] = spectrum[1];
    gKernelTable.MultiplyGatheredPairsFloat(out + 2, spectrum + 2, columnGains.Data() + entry * columns,
                                            module->BinColumns.Data() + 1, covered / 2 - 1);
    if (covered < blockSize) YVector::Copy(spectrum + covered, out + covered, blockSize - covered);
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
  // Microseconds at N = 8192 on the measuring machine, in the units of
  // GetTransformCost (N log2 N for a transform of about 13.6 us there).
  const double perMicrosecond = 8192.0 * 13.0 / 13.6;
  const double size = double(BlockSize) / 8192.0;
  const double channels = std::max(AnalysisChannels, 1);
  const int32_t parts = YSpectralDynamics::AnalysisParts;
  double microseconds = 6.8 * size;  // the gains onto the spectra
  if (stage < FrameSourceCount * parts) {
    const int32_t part = stage % parts;
    if (part == 0) {
      microseconds = 23.0 * size;  // the mapping onto the columns
    } else if (part == 1) {
      microseconds = 5.5;  // smoothing, slope, weights
    } else if (part < parts - 1) {
      microseconds = 80.0 * 1024.0 / YSpectralDynamics::ColumnCount / YSpectralDynamics::DetectorSlices;
    } else {
      microseconds = 5.0 + 5.5 * size;  // the gains' smoothing and spread onto the bins
    }
    microseconds *= channels;
  }
  return microseconds * perMicrosecond;
}
