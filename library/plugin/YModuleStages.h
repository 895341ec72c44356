#pragma once
// The signal stages that processing modules build their DSP from. Each stage
// applies one parameter to a block of channels: a gain in decibels, a gain by
// the square of a value, a stereo width with level compensation, a panorama
// with a centre level and a dry/wet mix. A stage reads its parameter as one
// value for the block, or, while the parameter is modulated, as a curve of
// per-sample values.
//
// Also here: the saturator's harmonic shaper (ShapeHarmonics); the side-chain
// phase splitter (DesignPrefilterBank) comes with the DSP classes.
//
// Every stage runs on the audio thread: none allocates or waits. Per-sample
// values are rendered in stack chunks of kStageChunk samples.

#include <cstdint>

#include "dsp/YPrefilterBank.h"

class YContinuousParameter;

// What the modulation of a parameter adds to its position, and how.
struct YModulationOffset {
  // The offset in the modulation's domain (positions 0..1).
  double Offset = 0.0;
  // The modulation works on frequencies from 20 Hz to 20 kHz mapped linearly
  // (its offset counts 10 kHz per unit) instead of on positions.
  bool LinearFrequency = false;
  // The result wraps around 0..1 instead of being clamped.
  bool Circular = false;
};

// The modulation services that the stages read; the modulation code supplies
// them for the block being processed.
class YStageModulation {
 public:
  virtual ~YStageModulation() = default;
  // Whether the parameter is modulated in this block: it has a modulation
  // object and its modulation is not suspended.
  virtual bool IsModulated(const YContinuousParameter& parameter) const = 0;
  // The parameter's number with modulation applied, for a block of n samples.
  virtual double GetModulatedValue(YContinuousParameter& parameter, int32_t n) = 0;
  // The parameter's per-sample numbers for samples offset .. offset + count - 1
  // of the block, with modulation applied.
  virtual void RenderBlock(YContinuousParameter& parameter, int32_t offset, int32_t count, float* values) = 0;
  // The parameter's current modulation offset, for a block of n samples.
  virtual YModulationOffset GetModulation(YContinuousParameter& parameter, int32_t n) = 0;
};

// What a stage knows of the module that calls it.
struct YModuleStageContext {
  // The module's channel count c.
  int32_t Channels = 0;
  // The module's modulation block length in samples (the width stage reads a
  // modulated width once per piece of this length).
  int32_t ModulationBlockLength = 32;
  // The modulation of this block; null when nothing is modulated.
  YStageModulation* Modulation = nullptr;
};

// Samples rendered per stack chunk.
constexpr int32_t kStageChunk = 256;

// Decibels to a linear factor, 10^(dB / 20).
double DecibelsToFactor(double decibels);

// out = in * 10^(p / 20) * extra on channels k < min(channelLimit, c); in
// place when in and out are the same arrays. At 0 dB with extra 1 the
// channels are only copied (when in and out differ).
void ApplyGainDb(const YModuleStageContext& context, YContinuousParameter& gainDb, const float* const* in,
                 float* const* out, int32_t n, double extra = 1.0, int32_t channelLimit = INT32_MAX);

// out = in * p^2 on all c channels, or out += in * p^2 with accumulate.
void ApplySquaredGain(const YModuleStageContext& context, YContinuousParameter& gain, const float* const* in,
                      float* const* out, int32_t n, bool accumulate);

// Stereo width with factor 1 + w on channels 0 and 1 in place (nothing with
// fewer than two channels), followed by a level compensation of
// 0.55 w^2 - 4.85 w dB for w >= 0 and -2.3 w dB below.
void ApplyStereoWidth(const YModuleStageContext& context, YContinuousParameter& width, float* const* buffers,
                      int32_t n);

// The width stage's value: the processing number, or with modulation the
// number moved by the modulation offset in the modulation's domain and
// clamped (or wrapped) to the parameter's range.
double GetWidthValue(const YModuleStageContext& context, YContinuousParameter& width, int32_t n);

// Panorama (-1 left .. 1 right) with a centre level q in dB (6 dB: none) for
// two channels, written or added; other channel counts are copied (or added).
void ApplyPanorama(const YModuleStageContext& context, YContinuousParameter& pan, YContinuousParameter& centre,
                   const float* const* in, float* const* out, int32_t n, bool accumulate);

// Dry/wet mix (0 dry .. 1 wet): `out` holds the processed signal and becomes
// the mix, `dry` the unprocessed one. Equal power weighs with sine and cosine,
// otherwise linearly.
void MixDryWet(const YModuleStageContext& context, YContinuousParameter& mix, const float* const* dry,
               float* const* out, int32_t n, bool equalPower);

// Harmonic shaper in place, single precision: c0 is the drive, c1 the level of
// the unclamped first order and c2..c5 the levels of the Chebyshev orders 2..5
// of the drive clamped to -1..1 (even orders shifted to be 0 at 0).
constexpr int32_t kHarmonicCoefficients = 6;
void ShapeHarmonics(const double* coefficients, float* samples, int32_t n);
