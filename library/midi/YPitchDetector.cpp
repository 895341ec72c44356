#include "midi/YPitchDetector.h"

YPitchDetector::YPitchDetector() { Overlap = 0.5; }

void YPitchDetector::Setup() {
  YSTFTAnalyzer::Setup();
  if (Analysis.SampleRate < 1.0 || BlockSize < 2) return;
  Analysis.Setup(Overlap, Analysis.SampleRate, BlockSize);
  // Make the analyser's plan and its work memory now, not in the first block.
  FFT.SetSize(BlockSize);
  FFT.Forward(SpectrumBuffer.Data());
  Reset();
}

void YPitchDetector::ProcessTimeBlock(int32_t size, float* block) {
  if (size == Analysis.BlockSize) Analysis.ProcessTimeBlock(block);
}

void YPitchDetector::ProcessSpectrum(int32_t size, float* spectrum) {
  if (size == Analysis.BlockSize) Analysis.ProcessSpectrum(spectrum);
}
