// The direct path of YAudioPlugin: the core's defaults, the entry a chain
// calls and the stages modules build their direct processing from. All of it
// but the defaults runs on the audio thread: nothing allocates or waits. The
// per-sample values of a stage go to the plug-in's block scratch (channels 0
// and 1), which the block path does not use meanwhile: a plug-in runs one
// path per block.

#include <algorithm>
#include <cmath>

#include "kernels/KernelTable.h"
#include "params/YTypedParameters.h"
#include "platform/YVector.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YBlockHold.h"
#include "plugin/YDirectParameter.h"
#include "plugin/YSignalOperations.h"

namespace {

// A stage is neutral within this.
constexpr double kTiny = 1e-10;
// ln(10) / 20: decibels to the exponent of e; and the 6 dB of the plain law.
constexpr double kDecibelsToExponent = 0.11512925464970228;
constexpr double kSixDecibelsExponent = 0.6907755278982137;
constexpr double kHalfPi = 1.5707963267948966;
// A mix at or above this is all wet.
constexpr double kAllWet = 0.9999999999;
// Block scratch channels the stages take for per-sample values.
constexpr int32_t kValueChannels = 2;

// The parameter's values for the block: rendered into values (true), or the
// one value of the block.
bool ReadValues(YVoiceModulationContext* context, const YDirectParameter& parameter, int32_t n, float* values,
                double& value) {
  if (parameter.PerSample()) {
    parameter.Parameter->RenderBlock(context, n, values);
    return true;
  }
  value = parameter.Parameter->GetModulatedValue(context, 0);
  return false;
}

// out = in x factor, or added; a factor of 1 copies (or adds).
void ApplyFactor(const float* in, float* out, int32_t n, double factor, bool add) {
  if (in == nullptr || out == nullptr) return;
  if (add) {
    gKernelTable.MultiplyAddFloat(out, in, n, float(factor));
  } else if (std::fabs(factor - 1.0) < kTiny) {
    if (in != out) YVector::Copy(in, out, n);
  } else if (in == out) {
    YVector::MulConstantInPlace(float(factor), out, n);
  } else {
    YVector::MulConstant(in, float(factor), out, n);
  }
}

// out = in x factors (per sample), or added.
void ApplyFactors(const float* in, float* out, const float* factors, int32_t n, bool add) {
  if (in == nullptr || out == nullptr) return;
  if (add) {
    YVector::AddProduct(in, factors, out, n);
  } else {
    YVector::Mul(in, factors, out, n);
  }
}

// Decibels to factors in place.
void DecibelsToFactors(float* values, int32_t n) {
  YVector::MulConstantInPlace(float(kDecibelsToExponent), values, n);
  YVector::Exp(values, values, n);
}

// The law pan of one sample pair: level g = 1 + (c - 1)|p|.
void PanSample(float inLeft, float inRight, double p, double c, float& left, float& right) {
  p = std::clamp(p, -1.0, 1.0);
  const double a = std::fabs(p);
  const double g = 1.0 + (c - 1.0) * a;
  if (p < 0.0) {
    left = float(g * (inLeft + a * inRight));
    right = float(g * (1.0 - a) * inRight);
  } else {
    left = float(g * (1.0 - p) * inLeft);
    right = float(g * (inRight + p * inLeft));
  }
}

// The widening's gain in dB for d.
double WideningGain(double d) { return d >= 0.0 ? 0.55 * d * d - 4.85 * d : -2.3 * d; }

// Width w = d + 1 without compensation, then the widening's gain, in place.
void WidenPiece(float* left, float* right, int32_t n, double d) {
  if (std::fabs(d) < kTiny || n <= 0) return;
  RunStereoWidth(left, right, left, right, n, float(d + 1.0), false);
  const auto g = float(std::exp(WideningGain(d) * kDecibelsToExponent));
  YVector::MulConstantInPlace(g, left, n);
  YVector::MulConstantInPlace(g, right, n);
}

// The buses and channels of a block that passes its inputs.
struct Passing {
  int32_t Stride;
  int32_t InputBuses;
  int32_t OutputBuses;
  int32_t Channels;
};

// Each output bus's first channels take (or, accumulating, add) the same
// input bus's, or silence without one.
void PassInputs(const Passing& passing, const float* const* inputs, float* const* outputs, int32_t n,
                bool accumulate) {
  const int32_t inputBuses = inputs != nullptr ? std::min(passing.InputBuses, passing.OutputBuses) : 0;
  for (int32_t j = 0; j < passing.OutputBuses; ++j)
    for (int32_t c = 0; c < std::min(passing.Channels, passing.Stride); ++c) {
      float* out = outputs[j * passing.Stride + c];
      const float* in = j < inputBuses ? inputs[j * passing.Stride + c] : nullptr;
      if (out == nullptr) continue;
      if (accumulate) {
        if (in != nullptr) YVector::AddInPlace(in, out, n);
      } else if (in == nullptr) {
        YVector::Zero(out, n);
      } else if (in != out) {
        YVector::Copy(in, out, n);
      }
    }
}

}  // namespace

// ---- defaults and entry ----

int32_t YAudioPlugin::ProcessDirect(YVoiceModulationContext*, YDirectState*, float* const*, float* const*, int32_t,
                                    bool) {
  return DirectNotSupported;
}

YModulationSourceList* YAudioPlugin::FindModulationSources() {
  return Parent != nullptr ? Parent->FindModulationSources() : nullptr;
}

// Audio thread.
int32_t YAudioPlugin::RunDirect(YVoiceModulationContext* context, YDirectState* state, float* const* inputs,
                                float* const* outputs, int32_t n, bool accumulate) {
  if (n <= 0 || outputs == nullptr) return DirectProcessed;
  // The locks in their order, each only tried: a set-up holds them. Either
  // busy, or a block longer than set-up prepared: the dry input, as the
  // block path passes it.
  auto passInputs = [&] {
    PassInputs(Passing{BufferChannelCount, InputBusCount, GetOutputBusCount(), ProcessedChannelCount}, inputs, outputs,
               n, accumulate);
  };
  const YBlockHold setup(GetSetupLock());
  if (!setup.IsHeld()) {
    passInputs();
    return DirectProcessed;
  }
  const YBlockHold processing(GetProcessingLock());
  const bool fits = n <= MaxBlockLength && BlockScratchChannels >= kValueChannels &&
                    int64_t(kValueChannels) * MaxBlockLength <= int64_t(BlockScratch.Count());
  if (!processing.IsHeld() || !fits) {
    passInputs();
    return DirectProcessed;
  }
  TakeCleanStart();
  // The block's automation of the module's own parameters, as one sub-block.
  int32_t step = n;
  InterpolationPrepare(n, &step, n);
  InterpolationProcess(n, n);
  PrepareDirect();
  const int32_t result = ProcessDirect(context, state, inputs, outputs, n, accumulate);
  InterpolationFinish();
  return result;
}

// ---- stages (audio thread) ----

void YAudioPlugin::ApplyGainDirect(YVoiceModulationContext* context, const YDirectParameter& gain,
                                   const float* const* in, float* const* out, int32_t n, double m, int32_t limit) {
  const int32_t channels = std::min(ProcessedChannelCount, limit);
  if (n <= 0 || channels <= 0 || gain.Parameter == nullptr) return;
  float* factors = GetScratchChannel(0);
  double value = 0.0;
  if (ReadValues(context, gain, n, factors, value)) {
    DecibelsToFactors(factors, n);
    if (std::fabs(m - 1.0) >= kTiny) YVector::MulConstantInPlace(float(m), factors, n);
    for (int32_t c = 0; c < channels; ++c) ApplyFactors(in[c], out[c], factors, n, false);
    return;
  }
  const double factor = std::exp(value * kDecibelsToExponent) * m;
  for (int32_t c = 0; c < channels; ++c) ApplyFactor(in[c], out[c], n, factor, false);
}

void YAudioPlugin::ApplyQuadraticGainDirect(YVoiceModulationContext* context, const YDirectParameter& gain,
                                            const float* const* in, float* const* out, int32_t n, bool accumulate) {
  const int32_t channels = ProcessedChannelCount;
  if (n <= 0 || channels <= 0 || gain.Parameter == nullptr) return;
  float* factors = GetScratchChannel(0);
  double value = 0.0;
  if (ReadValues(context, gain, n, factors, value)) {
    YVector::SqrInPlace(factors, n);
    for (int32_t c = 0; c < channels; ++c) ApplyFactors(in[c], out[c], factors, n, accumulate);
    return;
  }
  const double factor = std::fabs(value - 1.0) >= kTiny ? value * value : 1.0;
  for (int32_t c = 0; c < channels; ++c) ApplyFactor(in[c], out[c], n, factor, accumulate);
}

void YAudioPlugin::ApplyPanoramaDirect(YVoiceModulationContext* context, const YDirectParameter& pan,
                                       const YDirectParameter& law, const float* const* in, float* const* out,
                                       int32_t n, bool accumulate) {
  if (n <= 0 || pan.Parameter == nullptr || law.Parameter == nullptr) return;
  if (ProcessedChannelCount != 2) {
    for (int32_t c = 0; c < ProcessedChannelCount; ++c) ApplyFactor(in[c], out[c], n, 1.0, accumulate);
    return;
  }
  if (!pan.PerSample() && !law.PerSample()) {
    const double p = std::clamp(pan.Parameter->GetModulatedValue(context, 0), -1.0, 1.0);
    const double c =
        std::exp(law.Parameter->GetModulatedValue(context, 0) * kDecibelsToExponent - kSixDecibelsExponent);
    if (std::fabs(p) >= kTiny) {
      gKernelTable.StereoPanLawFloat(out[0], out[1], in[0], in[1], n, 1.0f, float(p), float(c), accumulate, nullptr);
    } else {
      for (int32_t k = 0; k < 2; ++k) ApplyFactor(in[k], out[k], n, 1.0, accumulate);
    }
    return;
  }
  float* pans = GetScratchChannel(0);
  float* laws = GetScratchChannel(1);
  double p = 0.0, l = 0.0;
  const bool panPerSample = ReadValues(context, pan, n, pans, p);
  const bool lawPerSample = ReadValues(context, law, n, laws, l);
  const double c = std::exp(l * kDecibelsToExponent - kSixDecibelsExponent);
  const float* inLeft = in[0];
  const float* inRight = in[1];
  float* outLeft = out[0];
  float* outRight = out[1];
  for (int32_t i = 0; i < n; ++i) {
    const double pi = panPerSample ? double(pans[i]) : p;
    const double ci = lawPerSample ? std::exp(double(laws[i]) * kDecibelsToExponent - kSixDecibelsExponent) : c;
    float left = 0.0f, right = 0.0f;
    PanSample(inLeft[i], inRight[i], pi, ci, left, right);
    outLeft[i] = accumulate ? outLeft[i] + left : left;
    outRight[i] = accumulate ? outRight[i] + right : right;
  }
}

void YAudioPlugin::ApplyStereoWidthDirect(YVoiceModulationContext* context, const YDirectParameter& width,
                                          float* const* buffers, int32_t n) {
  if (ProcessedChannelCount < 2 || n <= 0 || width.Parameter == nullptr) return;
  float* values = GetScratchChannel(0);
  double d = 0.0;
  if (!ReadValues(context, width, n, values, d)) {
    WidenPiece(buffers[0], buffers[1], n, d);
    return;
  }
  const int32_t piece = std::max(LFOBlockSize, 1);
  for (int32_t offset = 0; offset < n; offset += piece) {
    const int32_t length = std::min(piece, n - offset);
    WidenPiece(buffers[0] + offset, buffers[1] + offset, length, double(values[offset]));
  }
}

void YAudioPlugin::ApplyDryWetDirect(YVoiceModulationContext* context, const YDirectParameter& mix,
                                     const float* const* dry, float* const* wet, int32_t n, bool sineLaw) {
  const int32_t channels = ProcessedChannelCount;
  if (n <= 0 || channels <= 0 || mix.Parameter == nullptr) return;
  float* wetGains = GetScratchChannel(0);
  float* dryGains = GetScratchChannel(1);
  double v = 0.0;
  if (!ReadValues(context, mix, n, wetGains, v)) {
    if (v >= kAllWet) return;
    const double a = sineLaw ? std::cos(v * kHalfPi) : 1.0 - v;
    const double b = sineLaw ? std::sin(v * kHalfPi) : v;
    for (int32_t c = 0; c < channels; ++c) {
      ApplyFactor(wet[c], wet[c], n, b, false);
      ApplyFactor(dry[c], wet[c], n, a, true);
    }
    return;
  }
  if (sineLaw) {
    YVector::MulConstantInPlace(float(kHalfPi), wetGains, n);
    YVector::Cos(wetGains, dryGains, n);
    YVector::Sin(wetGains, wetGains, n);
  } else {
    for (int32_t i = 0; i < n; ++i) dryGains[i] = 1.0f - wetGains[i];
  }
  for (int32_t c = 0; c < channels; ++c) {
    YVector::MulInPlace(wetGains, wet[c], n);
    YVector::AddProduct(dry[c], dryGains, wet[c], n);
  }
}
