#pragma once
// YWaveshaper: the saturator's memoryless nonlinearity. Nine curve types (the
// saturator's modes "Soft 1" .. "Folder 2"), shaped by a hardness x (a linear
// region below |v| = x that runs into the curve above it), a normalisation
// that makes full-scale input give 1, an asymmetry that adds even harmonics
// and a dry/wet mix. At zero hardness the smooth curves can run with
// first-order antiderivative anti-aliasing, whose per-channel memory is a
// YWaveshaperState.
//
// Configure does all the type-dependent work once: scales, gain and the
// processing functions, among them the block kernel of the kernel table's
// waveshaper factory. Process then runs blocks of several channels, through
// the kernel, or sample by sample while mix, asymmetry or input gain ramp.
// The one-sample function is the kernel run on one sample, so both paths give
// the same numbers (the anti-aliased kernel is scalar in every build; the
// direct kernels' vector steps differ from their one-sample tail by rounding
// only).
//
// Configure, Process and the function pointers run on the audio thread: they
// allocate nothing and never wait. A display that draws the curve keeps a
// waveshaper and a state of its own.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kernels/KernelSlots.h"
#include "kernels/ShaperKernel.h"

// One channel's anti-aliasing memory: previous curve argument, previous
// antiderivative, previous output before gain. Owners keep one per channel,
// zero-initialised; only the anti-aliased configuration reads or writes it.
using YWaveshaperState = ShaperChannelState;

class YWaveshaper {
 public:
  // (waveshaper, state, input) -> output.
  using SampleFunction = float (*)(YWaveshaper& shaper, YWaveshaperState& state, float input);
  // (waveshaper, state, input block, output block, count).
  using BlockFunction = void (*)(YWaveshaper& shaper, YWaveshaperState& state, const float* in, float* out,
                                 int32_t count);

  // The type that runs the identity: output = input, no mix, no asymmetry.
  static constexpr int32_t IdentityType = 9;
  // Hardness above this has a linear region (a knee).
  static constexpr double KneeHardness = 1e-8;
  // Hardness from this up gives the drive 1.
  static constexpr double FullHardness = 0.9999999999;
  static constexpr float MaximumFoldDrive = 100000.0f;

  // Mix 1, hardness 0, asymmetry 0, type -1 (not configured), both flags set;
  // then configured as type 0, hardness 0, normalised, not anti-aliased.
  YWaveshaper();

  // Selects the configuration for the type (0..8; any other type gives the
  // identity), the hardness (0..1; values outside, and undefined ones, are
  // limited to it) and the normalisation. The anti-aliased configuration is
  // chosen when allowed, the process-wide option SaturationAntialiasing is
  // on, the type is below 7 and the hardness at most 1e-8. Returns at once
  // when type, that choice, normalisation and hardness (as float, within
  // 1e-10) are unchanged.
  void Configure(int32_t type, double hardness, bool normalise, bool antialiasingAllowed);

  // One block of `channels` channels (states: one per channel; inputs and
  // outputs may be the same arrays). With ramp, every sample takes its own
  // mix, asymmetry and input gain (start values plus i times the steps) and
  // runs through the one-sample function; without, mix and asymmetry hold for
  // the block (the steps are ignored), the input gain ramps or scales the
  // input into the output and the kernel shapes the output in place. Counts or
  // channel numbers of 0 or less process nothing.
  void Process(YWaveshaperState* states, const float* const* inputs, float* const* outputs, int32_t count,
               int32_t channels, bool ramp, double mix, double mixStep, double inputGain, double inputGainStep,
               double asymmetry, double asymmetryStep);

  // One sample through the one-sample function.
  float ProcessSample(YWaveshaperState& state, float input) { return OneSample(*this, state, input); }

  int32_t GetType() const { return Params.type; }
  bool IsAntialiased() const { return Params.antialiased != 0; }
  bool IsIdentity() const { return Params.type < 0 || Params.type >= kShaperTypeCount; }

  // The kernels' parameter block: mix, hardness (threshold), asymmetry, type,
  // the two flags, knee level (curveTop), gain, saturation level (ceiling),
  // k1 (curveInputScale), k2 (curveOutputScale) and fold drive (drive). The
  // kernels receive its address, so it stays the first member.
  ShaperKernelParams Params;
  SampleFunction OneSample;
  // The curve S of the type on the signed input (odd continuation below 0;
  // no linear region, clamp, gain or mix). In the anti-aliased configuration:
  // the anti-aliasing steps on the state, returning the divided difference
  // before gain (rounded to float once).
  SampleFunction Curve;
  // The one-sample function over a block.
  BlockFunction Block;
  ShaperKernel Kernel;
};

static_assert(std::is_standard_layout_v<YWaveshaper>);
static_assert(offsetof(YWaveshaper, Params) == 0);
