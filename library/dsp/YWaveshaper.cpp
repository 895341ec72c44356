#include "dsp/YWaveshaper.h"

#include <algorithm>
#include <cmath>

#include "kernels/KernelTable.h"
#include "kernels/ShaperCurves.h"
#include "platform/YVector.h"
#include "system/YGpuSettings.h"

namespace {

// Parameter changes smaller than this count as none.
constexpr double kUnchanged = 1e-10;

// The odd curve c of a shape group at argument u, in float.
float GroupCurve(int32_t group, float u) {
  switch (group) {
    case kShaperSoft1:
      return ShaperCurve<kShaperSoft1>::Curve(u);
    case kShaperSoft2:
      return ShaperCurve<kShaperSoft2>::Curve(u);
    case kShaperSoft3:
      return ShaperCurve<kShaperSoft3>::Curve(u);
    case kShaperSoft4:
      return ShaperCurve<kShaperSoft4>::Curve(u);
    case kShaperClip1:
      return ShaperCurve<kShaperClip1>::Curve(u);
    case kShaperClip2:
      return ShaperCurve<kShaperClip2>::Curve(u);
    default:
      return ShaperCurve<kShaperClip3>::Curve(u);
  }
}

// The type's curve S(t) = k2 c(k1 t); Soft 4 is t / ((k1 t)^2 + 1), its k2
// being 1 / k1.
float ShapeCurve(const ShaperKernelParams& p, float t) {
  const float u = p.curveInputScale * t;
  const int32_t group = ShaperGroupOf(p.type);
  if (group == kShaperSoft4) return t / (u * u + 1.0f);
  return p.curveOutputScale * GroupCurve(group, u);
}

void CopyKernel(const ShaperKernelParams*, ShaperChannelState*, const float* in, float* out, int32_t count) {
  if (count > 0 && in != out) YVector::Copy(in, out, count);
}

float IdentitySample(YWaveshaper&, YWaveshaperState&, float input) { return input; }

float KernelSample(YWaveshaper& shaper, YWaveshaperState& state, float input) {
  float output = 0.0f;
  shaper.Kernel(&shaper.Params, &state, &input, &output, 1);
  return output;
}

float DirectCurve(YWaveshaper& shaper, YWaveshaperState&, float input) { return ShapeCurve(shaper.Params, input); }

// The anti-aliasing steps alone: the kernel on one sample with unit gain, full
// mix and no asymmetry.
float AntialiasedCurve(YWaveshaper& shaper, YWaveshaperState& state, float input) {
  ShaperKernelParams bare = shaper.Params;
  bare.gain = 1.0f;
  bare.mix = 1.0f;
  bare.asymmetry = 0.0f;
  float output = 0.0f;
  shaper.Kernel(&bare, &state, &input, &output, 1);
  return output;
}

void SampleBlock(YWaveshaper& shaper, YWaveshaperState& state, const float* in, float* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) out[i] = shaper.OneSample(shaper, state, in[i]);
}

void IdentityBlock(YWaveshaper&, YWaveshaperState&, const float* in, float* out, int32_t count) {
  CopyKernel(nullptr, nullptr, in, out, count);
}

}  // namespace

YWaveshaper::YWaveshaper()
    : Params{}, OneSample(&IdentitySample), Curve(&IdentitySample), Block(&IdentityBlock), Kernel(&CopyKernel) {
  Params.mix = 1.0f;
  Params.threshold = 0.0f;
  Params.asymmetry = 0.0f;
  Params.type = -1;
  Params.antialiased = 1;
  Params.normalized = 1;
  Configure(kShaperSoft1, 0.0, true, false);
}

void YWaveshaper::Configure(int32_t type, double hardness, bool normalise, bool antialiasingAllowed) {
  // NaN fails the first test and becomes 0.
  hardness = hardness >= 0.0 ? std::min(hardness, 1.0) : 0.0;
  const bool shaped = type >= 0 && type < kShaperTypeCount;
  const bool antialiased = antialiasingAllowed && shaped && type < kShaperFolder1 && hardness <= KneeHardness &&
                           YGpuSettings::GetSaturationAntialiasing();
  const auto x = float(hardness);
  if (type == Params.type && uint8_t(antialiased) == Params.antialiased && uint8_t(normalise) == Params.normalized &&
      std::fabs(x - Params.threshold) < kUnchanged) {
    return;
  }
  Params.type = type;
  Params.threshold = x;
  Params.antialiased = antialiased ? 1 : 0;
  Params.normalized = normalise ? 1 : 0;

  const bool knee = hardness > KneeHardness;
  float k1 = 1.0f, k2 = 1.0f, fold = 1.0f;
  if (knee) {
    const float drive = hardness >= FullHardness ? 1.0f : float(1.0 / (1.0 - hardness));
    k1 = drive;
    k2 = float(1.0 - hardness);
    fold = std::min(drive, MaximumFoldDrive);
  }
  Params.ceiling = 1.0f;
  Params.curveTop = 1.0f;
  Params.gain = 1.0f;
  Params.drive = fold;
  if (!shaped) {
    Params.curveInputScale = k1;
    Params.curveOutputScale = k2;
    OneSample = &IdentitySample;
    Curve = &IdentitySample;
    Block = &IdentityBlock;
    Kernel = &CopyKernel;
    return;
  }
  const ShaperTypeConstants& constants = kShaperTypeConstants[ShaperGroupOf(type)];
  Params.curveInputScale = k1 * constants.input;
  Params.curveOutputScale = k2 * constants.output;

  const bool folder = type == kShaperFolder1 || type == kShaperFolder2;
  Kernel = gKernelTable.ShaperKernelFactory(antialiased ? 1 : 0, knee ? 1 : 0, folder ? 1 : 0, type);
  OneSample = &KernelSample;
  Curve = antialiased ? &AntialiasedCurve : &DirectCurve;
  Block = &SampleBlock;

  // The curve's top at |v| = 1 sets the gain that takes it to 1. Without
  // normalisation the gain stays 1 and the curve continues at its own top.
  Params.curveTop = ShapeCurve(Params, 1.0f - x);
  if (normalise) {
    Params.gain = 1.0f / (x + Params.curveTop);
    // The anti-aliased kernels shape with the bare curve c, k2 times S.
    if (antialiased) Params.gain *= Params.curveOutputScale;
  } else if (antialiased) {
    Params.gain = Params.curveOutputScale;
  } else {
    Params.ceiling = x + Params.curveTop;
  }
}

// Audio thread.
void YWaveshaper::Process(YWaveshaperState* states, const float* const* inputs, float* const* outputs, int32_t count,
                          int32_t channels, bool ramp, double mix, double mixStep, double inputGain,
                          double inputGainStep, double asymmetry, double asymmetryStep) {
  if (count <= 0 || channels <= 0) return;
  if (ramp) {
    for (int32_t c = 0; c < channels; ++c) {
      const float* in = inputs[c];
      float* out = outputs[c];
      double m = mix, a = asymmetry, g = inputGain;
      for (int32_t i = 0; i < count; ++i) {
        Params.mix = float(m);
        m += mixStep;
        Params.asymmetry = float(a);
        a += asymmetryStep;
        out[i] = OneSample(*this, states[c], float(g) * in[i]);
        g += inputGainStep;
      }
    }
    return;
  }
  Params.mix = float(mix);
  Params.asymmetry = float(asymmetry);
  for (int32_t c = 0; c < channels; ++c) {
    const float* in = inputs[c];
    float* out = outputs[c];
    if (std::fabs(inputGainStep) >= kUnchanged) {
      gKernelTable.GainRampFloat(out, in, count, inputGain, inputGainStep);
    } else if (std::fabs(inputGain - 1.0) >= kUnchanged) {
      if (in == out)
        YVector::MulConstantInPlace(float(inputGain), out, count);
      else
        YVector::MulConstant(in, float(inputGain), out, count);
    } else if (in != out) {
      YVector::Copy(in, out, count);
    }
    Kernel(&Params, &states[c], out, out, count);
  }
}
