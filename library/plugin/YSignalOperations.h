#pragma once
// YSignalOperations: the block operations that the plug-in base offers its
// modules and plug-in layers on their channel buffers: meter updates with hold
// and release, channel copy and clear, gain from a gain parameter's ramp,
// stereo balance with a pan law, and stereo width.
//
// The record holds the three numbers of the plug-in that these operations
// read (processed channel count, meter decay factor and meter fall rate); the
// plug-in base keeps one and sets it during its set-up. Buffers are arrays of
// channel pointers to float samples, n the block length.
//
// Every operation here runs on the audio thread: none allocates or waits.
// The meter updates post the parameter's coalesced update event so that
// meters redraw on the GUI tick.

#include <cstdint>

class YContinuousParameter;
class YDoubleParameter;

struct YSignalOperations {
  // Channels the operations loop over.
  int32_t ProcessedChannels = 0;
  // Per-sample decay of the peak and reduction meters, exp(-1 / rate).
  double MeterDecay = 0.0;
  // Fall of the linear peak meter in dB per sample (40 dB per second).
  double MeterFallRate = 0.0;

  // Set-up: the meter numbers for the internal sample rate (Hz, above 0).
  void SetSampleRate(double sampleRate);

  // ---- meters (audio thread) ----
  // Peak meter: the decayed value or the new level x, whichever is higher.
  void UpdatePeakMeter(YContinuousParameter& meter, double level, int32_t n) const;
  // The same with the block's decay given: decayOverBlock is MeterDecay^n (a
  // caller that feeds several meters a block works it out once).
  static void UpdatePeakMeterDecayed(YContinuousParameter& meter, double level, double decayOverBlock);
  // Peak meter in dB that falls linearly by the fall rate.
  void UpdatePeakMeterLinear(YContinuousParameter& meter, double level, int32_t n) const;
  // A slot's two peak meters in one call (a slot feeds two pairs a block):
  // `linear` as UpdatePeakMeterDecayed with level, then `decibels` as
  // UpdatePeakMeterLinear with decibelLevel.
  void UpdatePeakMeterPair(YDoubleParameter& linear, double level, double decayOverBlock, YDoubleParameter& decibels,
                           double decibelLevel, int32_t n) const;
  // Gain-reduction meter in dB from a linear gain: the deepest reduction is
  // held and released towards 0 dB.
  void UpdateReductionMeter(YContinuousParameter& meter, double gain, int32_t n) const;

  // ---- channel buffers (audio thread) ----
  // Copies n samples of each processed channel whose two pointers differ.
  void CopyChannelBuffers(const float* const* from, float* const* to, int32_t n) const;
  void ClearChannelBuffers(float* const* buffers, int32_t n) const;

  // ---- gain (audio thread) ----
  // Multiplies each processed channel in place by the parameter's gain ramp
  // for n samples (rampScale: the factor the parameter's ramp is scaled by).
  void ApplyGainRamp(YContinuousParameter& gain, float* const* buffers, int32_t n, double rampScale) const;
  // As ApplyGainRamp from in to out; with add the product is added to out.
  void ApplyGain(YContinuousParameter& gain, const float* const* in, float* const* out, int32_t n, double rampScale,
                 bool add) const;
  // One channel with a given ramp: out = in * (start + k * step), or added.
  static void ApplyGainValues(const float* in, float* out, int32_t n, double start, double step, bool add);
  // One channel with the parameter's gain ramp for n samples.
  static void ApplyGainToChannel(YContinuousParameter& gain, const float* in, float* out, int32_t n, double rampScale,
                                 bool add);

  // ---- stereo (audio thread) ----
  // Balance from the parameter's processing number (-1 left to 1 right),
  // ramped from the previous block's position. `accumulate` goes to the
  // balance kernels: the result is added to the outputs instead of stored.
  static void ApplyBalance(YContinuousParameter& balance, const float* inLeft, const float* inRight, float* outLeft,
                           float* outRight, int32_t n, bool accumulate);
  // As ApplyBalance with the pan law of `law` (dB, 6 dB being the plain balance).
  static void ApplyBalanceWithLaw(YContinuousParameter& balance, YContinuousParameter& law, const float* inLeft,
                                  const float* inRight, float* outLeft, float* outRight, int32_t n, bool accumulate);
  // Stereo width on channels 0 and 1 in place with factor w + 1 (w the
  // parameter's processing number), ramped from the previous block's w.
  // Nothing with fewer than two processed channels. `compensate` keeps the
  // power of uncorrelated channels.
  void ApplyWidth(YContinuousParameter& width, float* const* buffers, int32_t n, bool compensate) const;
};

// The stereo width kernels of the kernel table (StereoWidthFloat and
// StereoWidthRampFloat). Outputs may be the inputs.
void RunStereoWidth(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t n, float width,
                    bool compensate);
void RunStereoWidthRamp(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t n,
                        double startWidth, double widthStep, bool compensate);

// Sets a continuous parameter's ramp start (the processing number at the end
// of the previous block) for the operations that ramp by themselves.
void SetParameterRampStart(YContinuousParameter& parameter, double start);
