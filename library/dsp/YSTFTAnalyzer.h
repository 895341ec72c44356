#pragma once
// YSTFTAnalyzer: an analysis-only short-time Fourier front end. It collects
// incoming samples into blocks of a fixed length that overlap by a fixed
// ratio; every full block is windowed (Hann) and transformed. Derived classes
// see each block at three points through the hooks below. Runs on its
// owner's audio thread and takes no lock of its own.

#include <cstdint>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YFFT.h"
#include "dsp/YSignalWindow.h"

class YSTFTAnalyzer {
 public:
  YSTFTAnalyzer() = default;
  YSTFTAnalyzer(const YSTFTAnalyzer&) = delete;
  YSTFTAnalyzer& operator=(const YSTFTAnalyzer&) = delete;
  virtual ~YSTFTAnalyzer() = default;

  // After the owner changed the block size or the overlap, and once before
  // the first samples. Derived classes call the base first.
  virtual void Setup();
  // Forgets buffered samples (does nothing while the block size is 0).
  virtual void Reset();

  // Audio thread: feeds `count` samples of one channel and runs the hooks for
  // every block these samples complete, in order. Needs a block size of at
  // least 2 and Setup done. Allocates only the FFT plan after a size change.
  void Process(const float* samples, int32_t count);

  // N: window and FFT length, a power of two of at least 2. Set, then Setup.
  int32_t BlockSize = 0;
  // Requested overlap ratio. Set, then Setup.
  double Overlap = 0.875;

  double GetEffectiveOverlap() const { return EffectiveOverlap; }
  double GetHopRatio() const { return HopRatio; }
  int32_t GetOverlapSamples() const { return OverlapSamples; }
  int32_t GetFillPosition() const { return FillPosition; }
  const YSignalWindow& GetWindow() const { return Window; }
  YFFT& GetFFT() { return FFT; }

 protected:
  // A full input block before windowing. The array is the input buffer: a
  // change made here also changes the overlap the next block starts with.
  virtual void ProcessTimeBlock(int32_t size, float* block);
  // The windowed block before the transform.
  virtual void ProcessWindowedBlock(int32_t size, float* block);
  // The transformed block in Perm packing; scratch, rewritten every block.
  virtual void ProcessSpectrum(int32_t size, float* spectrum);

  // Overlap samples / block size.
  double EffectiveOverlap = 0.0;
  // 1 - overlap.
  double HopRatio = 0.0;
  // O = min(N - 1, trunc(overlap x N)), not below 0.
  int32_t OverlapSamples = 0;
  // The block being filled.
  YAlignedFloatArray InputBuffer;
  // Windowed block, then spectrum.
  YAlignedFloatArray SpectrumBuffer;
  // Samples already in the input buffer.
  int32_t FillPosition = 0;
  YSignalWindow Window;
  YFFT FFT;
};
