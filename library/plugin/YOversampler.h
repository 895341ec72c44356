#pragma once
// YOversampler: raises a plug-in's signal to an integer multiple of the host
// rate before processing and brings it back afterwards. One oversampler serves
// every channel; each channel keeps its own YResamplerState. Two filter kinds,
// used for both directions (each direction with its own memory):
//  - HQ: a linear-phase windowed-sinc low-pass run by FFT convolution (the
//    base class); it adds latency;
//  - otherwise: a 20th-order Butterworth low-pass of ten second-order sections
//    run through the kernel table's IIR chain; no reported latency.
//
// Set-up (Configure, PrepareState) allocates; the per-block calls (Upsample,
// PrepareEmptyOutput, Downsample) allocate nothing for blocks up to the length
// the state was prepared for.
//
//   oversampler.Configure(48000.0, 4, true);
//   oversampler.PrepareState(state, maxBlockLength);
//   // per block:
//   oversampler.Upsample(state, input, n);     // state.Upsampled: n x 4 samples
//   ... process state.Upsampled into state.Output ...
//   oversampler.Downsample(state, output, n, false);

#include <cstdint>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YFFTConvolver.h"
#include "kernels/YFilterSection.h"

// The signal state of one channel of one bus.
struct YResamplerState {
  static constexpr int32_t SectionCount = 10;

  // The FIR's channel state of the up and of the down direction.
  YFFTConvolverState UpConvolver;
  YFFTConvolverState DownConvolver;
  // The IIR cascade's memories, one per section, of each direction.
  SectionState UpMemory[SectionCount] = {};
  SectionState DownMemory[SectionCount] = {};
  // The up-sampled input the plug-in reads, and the oversampled output it
  // writes; both hold n x factor samples after Upsample.
  YAlignedFloatArray Upsampled;
  YAlignedFloatArray Output;
};

class YOversampler : public YFFTConvolver {
 public:
  static constexpr int32_t SectionCapacity = YResamplerState::SectionCount;
  static constexpr int32_t MaxFactor = 1024;
  // Flag bits.
  static constexpr uint8_t FlagIIRDown = 0x01;  // filter the down direction with the cascade
  static constexpr uint8_t FlagHQ = 0x02;
  // The cascade's cut-off as a share of the host rate (20 kHz at 44.1 kHz).
  static constexpr double IIRCutoffRatio = 0.45351473922902497;
  // The FIR's cut-off as a share of the host rate.
  static constexpr double FIRCutoffRatio = 0.49;
  // FIR design length per oversampled hertz: 16 / 3000.
  static constexpr double FIRLengthPerHertz = 0.005333333333333333;
  // The tail reported without HQ, in host samples.
  static constexpr int32_t IIRTail = 1024;
  // Quality factors of the 20th-order Butterworth low-pass, sharpest first:
  // 1 / (2 cos((2k - 1) pi / 40)) for k = 10 down to 1.
  static constexpr double ButterworthQ[SectionCapacity] = {6.372747, 2.141829, 1.306563, 0.95694,  0.769885,
                                                           0.657543, 0.586414, 0.541196, 0.514208, 0.501546};

  YOversampler();

  // Set-up. Stores the host rate, factor (clamped to 1..MaxFactor) and filter
  // kind and designs the filter; returns false, keeping filter and channel
  // states, when nothing changed (the rate within 1e-10). Every channel state
  // must be prepared again after a true result.
  bool Configure(double sampleRate, int32_t factor, bool hq);
  // Set-up. Designs the filter for the stored rate, factor and kind; nothing
  // for factors below 2. A rate that is not a positive finite number leaves
  // an empty filter, which passes silence.
  void DesignFilter();

  // Latency in host samples: 0 below 2x or without HQ, else
  // ((K + N) rounded down to even) / factor for K taps and an FFT of N.
  int32_t GetLatency() const;
  // Tail in host samples: 0 below 2x, K / factor with HQ, IIRTail without.
  int32_t GetTail() const;

  // Set-up. Returns a channel state to rest for the current filter and, for a
  // positive maxBlockLength (host samples), sizes all its buffers so that
  // blocks up to that length allocate nothing. Nothing below 2x.
  void PrepareState(YResamplerState& state, int32_t maxBlockLength = 0);

  // Audio thread. Sizes the state's buffers to n x factor samples and fills
  // Upsampled with the input raised to the oversampled rate (zero insertion
  // with gain factor, then the low-pass); a null input gives silence and
  // leaves the filter memory untouched. Output is zeroed for the plug-in.
  void Upsample(YResamplerState& state, const float* input, int32_t n);
  // Audio thread. Sizes Output to n x factor samples of silence (a plug-in
  // without inputs).
  void PrepareEmptyOutput(YResamplerState& state, int32_t n);
  // Audio thread. Low-passes the state's Output in place and writes (or, with
  // accumulate, adds) every factor-th sample into output[0 .. n-1].
  void Downsample(YResamplerState& state, float* output, int32_t n, bool accumulate);

  double GetSampleRate() const { return SampleRate; }
  int32_t GetFactor() const { return Factor; }
  bool IsHQ() const { return (Flags & FlagHQ) != 0; }
  uint8_t GetFlags() const { return Flags; }
  int32_t GetSectionCount() const { return SectionCount; }
  const YFilterSection& GetSection(int32_t index) const { return Sections[index]; }

  // The FIR design length for a factor and host rate: the power of two nearest
  // to factor x rate x 16 / 3000 (a tie takes the smaller one).
  static int32_t FIRDesignLength(int32_t factor, double sampleRate);
  // Oversampled blocks longer than this are refused (nothing is processed).
  static constexpr int32_t MaxOversampledBlock = 1 << 26;

 private:
  // Whether n host samples make a block this oversampler can process.
  bool BlockFits(int32_t n) const;
  void ClearSections();

  YFilterSection Sections[SectionCapacity];
  int32_t SectionCount = SectionCapacity;
  // The host rate.
  double SampleRate = 0.0;
  int32_t Factor = 1;
  uint8_t Flags = FlagIIRDown | FlagHQ;
};
