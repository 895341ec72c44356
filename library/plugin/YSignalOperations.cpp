#include "plugin/YSignalOperations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernels/KernelTable.h"
#include "params/YTypedParameters.h"
#include "plugin/YMeterWrite.h"
#include "platform/YVector.h"

namespace {

// Changes smaller than this count as none.
constexpr double kTiny = 1e-10;
// A pan law within this of 1 is the plain balance.
constexpr double kLawTolerance = 1e-5;
// ln(10) / 20 and ln(2): the law's gain relative to +6 dB (0.6907755 = 6 dB).
constexpr double kDecibelsToExponent = 0.11512925464970228;
constexpr double kSixDecibelsExponent = 0.6907755278982137;

// Grants the signal operations the ramp start that continuous parameters keep
// for their own ramps; balance and width ramp it themselves. Written through
// the parameter's own setter, which moves a change mark watching it.
struct RampStartAccess : YContinuousParameter {
  static void Set(YContinuousParameter& parameter, double start) {
    (parameter.*(&RampStartAccess::SetRampStart))(start);
  }
};

double Limit(double x, double lower, double upper) { return std::max(lower, std::min(x, upper)); }

// decay^n: every meter of a plug-in asks for the same block length and decay
// block after block, so each thread keeps its last answer (one record, so
// that a meter update looks up the thread's storage once).
double DecayOver(double decay, int32_t n) {
  struct LastDecay {
    double Decay = 0.0;
    int32_t Length = 0;
    double Value = 1.0;
  };
  thread_local LastDecay last;
  LastDecay& kept = last;
  if (decay != kept.Decay || n != kept.Length) {
    kept.Decay = decay;
    kept.Length = n;
    kept.Value = std::pow(decay, n);
  }
  return kept.Value;
}

void CopyIfDistinct(const float* from, float* to, int32_t n) {
  if (from != to) YVector::Copy(from, to, n);
}

}  // namespace

void SetParameterRampStart(YContinuousParameter& parameter, double start) { RampStartAccess::Set(parameter, start); }

void RunStereoWidth(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t n, float width,
                    bool compensate) {
  gKernelTable.StereoWidthFloat(outLeft, outRight, inLeft, inRight, n, width, compensate);
}

void RunStereoWidthRamp(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t n,
                        double startWidth, double widthStep, bool compensate) {
  gKernelTable.StereoWidthRampFloat(outLeft, outRight, inLeft, inRight, n, startWidth, widthStep, compensate);
}

void YSignalOperations::SetSampleRate(double sampleRate) {
  MeterDecay = std::exp(-1.0 / sampleRate);
  MeterFallRate = 40.0 / sampleRate;
}

// ---- meters ----

void YSignalOperations::UpdatePeakMeter(YContinuousParameter& meter, double level, int32_t n) const {
  UpdatePeakMeterDecayed(meter, level, DecayOver(MeterDecay, n));
}

void YSignalOperations::UpdatePeakMeterDecayed(YContinuousParameter& meter, double level, double decayOverBlock) {
  YDoubleValue& value = meter.GetDoubleValue();
  YMeterWrite::Write(meter, value, std::max(decayOverBlock * value.GetNumber(), level));
}

void YSignalOperations::UpdatePeakMeterLinear(YContinuousParameter& meter, double level, int32_t n) const {
  YDoubleValue& value = meter.GetDoubleValue();
  YMeterWrite::Write(meter, value, std::max(value.GetNumber() - n * MeterFallRate, level));
}

void YSignalOperations::UpdatePeakMeterPair(YDoubleParameter& linear, double level, double decayOverBlock,
                                            YDoubleParameter& decibels, double decibelLevel, int32_t n) const {
  YMeterWrite::WritePeakPair(linear, level, decayOverBlock, decibels, decibelLevel, n, MeterFallRate);
}

void YSignalOperations::UpdateReductionMeter(YContinuousParameter& meter, double gain, int32_t n) const {
  YDoubleValue& value = meter.GetDoubleValue();
  const double held = std::exp(value.GetNumber() * kDecibelsToExponent);
  const double depth = std::max(DecayOver(MeterDecay, n) * (1.0 - held), 1.0 - gain);
  YMeterWrite::Write(meter, value, 20.0 * std::log10(std::max(1.0 - depth, 1e-10)));
}

// ---- channel buffers ----

void YSignalOperations::CopyChannelBuffers(const float* const* from, float* const* to, int32_t n) const {
  for (int32_t k = 0; k < ProcessedChannels; ++k) CopyIfDistinct(from[k], to[k], n);
}

void YSignalOperations::ClearChannelBuffers(float* const* buffers, int32_t n) const {
  for (int32_t k = 0; k < ProcessedChannels; ++k) YVector::Zero(buffers[k], n);
}

// ---- gain ----

void YSignalOperations::ApplyGainRamp(YContinuousParameter& gain, float* const* buffers, int32_t n,
                                      double rampScale) const {
  double start = 0.0, step = 0.0;
  gain.GetRamp(n, start, step, rampScale);
  for (int32_t k = 0; k < ProcessedChannels; ++k) {
    if (std::fabs(step) >= kTiny)
      gKernelTable.GainRampFloat(buffers[k], buffers[k], n, start, step);
    else if (std::fabs(start - 1.0) >= kTiny)
      YVector::MulConstantInPlace(float(start), buffers[k], n);
  }
}

void YSignalOperations::ApplyGain(YContinuousParameter& gain, const float* const* in, float* const* out, int32_t n,
                                  double rampScale, bool add) const {
  double start = 0.0, step = 0.0;
  gain.GetRamp(n, start, step, rampScale);
  for (int32_t k = 0; k < ProcessedChannels; ++k) ApplyGainValues(in[k], out[k], n, start, step, add);
}

void YSignalOperations::ApplyGainValues(const float* in, float* out, int32_t n, double start, double step, bool add) {
  if (n <= 0) return;
  const bool ramped = std::fabs(step) >= kTiny;
  if (add) {
    if (ramped)
      gKernelTable.GainRampAddFloat(out, in, n, start, step);
    else if (std::fabs(start) >= kTiny)
      gKernelTable.MultiplyAddFloat(out, in, n, float(start));
    return;
  }
  if (ramped) {
    gKernelTable.GainRampFloat(out, in, n, start, step);
  } else if (std::fabs(start - 1.0) >= kTiny) {
    if (in == out)
      YVector::MulConstantInPlace(float(start), out, n);
    else
      YVector::MulConstant(in, float(start), out, n);
  } else {
    CopyIfDistinct(in, out, n);
  }
}

void YSignalOperations::ApplyGainToChannel(YContinuousParameter& gain, const float* in, float* out, int32_t n,
                                           double rampScale, bool add) {
  double start = 0.0, step = 0.0;
  gain.GetRamp(n, start, step, rampScale);
  ApplyGainValues(in, out, n, start, step, add);
}

// ---- stereo ----

namespace {

// The balance with law gain c (1: plain balance) from the previous block's
// position to the processing number; the ramp never leaves -1..1.
void RunBalance(YContinuousParameter& balance, double law, const float* inLeft, const float* inRight, float* outLeft,
                float* outRight, int32_t n, bool accumulate) {
  if (n <= 0) return;
  const bool withLaw = std::fabs(law - 1.0) >= kLawTolerance;
  const double a = balance.GetRampStart();
  const double p = balance.GetProcessingNumber();
  if (std::fabs(p - a) >= kTiny) {
    SetParameterRampStart(balance, p);
    const double s = p > a ? std::min(1.0 - a, p - a) / n : std::max(-1.0 - a, p - a) / n;
    const auto from = float(Limit(a, -1.0, 1.0));
    if (withLaw)
      gKernelTable.StereoPanLawRampFloat(outLeft, outRight, inLeft, inRight, n, 1.0f, 0.0f, from, float(s), float(law),
                                         0.0f, accumulate, nullptr);
    else
      gKernelTable.StereoPanRampFloat(outLeft, outRight, inLeft, inRight, n, 1.0f, 0.0f, from, float(s), accumulate,
                                      nullptr);
    return;
  }
  const double position = Limit(p, -1.0, 1.0);
  if (std::fabs(position) >= kTiny) {
    if (withLaw)
      gKernelTable.StereoPanLawFloat(outLeft, outRight, inLeft, inRight, n, 1.0f, float(position), float(law),
                                     accumulate, nullptr);
    else
      gKernelTable.StereoPanFloat(outLeft, outRight, inLeft, inRight, n, 1.0f, float(position), accumulate, nullptr);
    return;
  }
  // Centre: the balance is the identity. Accumulating adds the inputs, so a
  // summing caller does not lose what its outputs already hold.
  if (accumulate) {
    YVector::AddInPlace(inLeft, outLeft, n);
    YVector::AddInPlace(inRight, outRight, n);
    return;
  }
  CopyIfDistinct(inLeft, outLeft, n);
  CopyIfDistinct(inRight, outRight, n);
}

}  // namespace

void YSignalOperations::ApplyBalance(YContinuousParameter& balance, const float* inLeft, const float* inRight,
                                     float* outLeft, float* outRight, int32_t n, bool accumulate) {
  RunBalance(balance, 1.0, inLeft, inRight, outLeft, outRight, n, accumulate);
}

void YSignalOperations::ApplyBalanceWithLaw(YContinuousParameter& balance, YContinuousParameter& law,
                                            const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                            int32_t n, bool accumulate) {
  const double c = law.Exponential(law.GetProcessingNumber() * kDecibelsToExponent - kSixDecibelsExponent);
  RunBalance(balance, c, inLeft, inRight, outLeft, outRight, n, accumulate);
}

void YSignalOperations::ApplyWidth(YContinuousParameter& width, float* const* buffers, int32_t n,
                                   bool compensate) const {
  if (ProcessedChannels < 2 || n <= 0) return;
  float* left = buffers[0];
  float* right = buffers[1];
  const double a = width.GetRampStart();
  const double w = width.GetProcessingNumber();
  if (std::fabs(w - a) >= kTiny) {
    SetParameterRampStart(width, w);
    RunStereoWidthRamp(left, right, left, right, n, a + 1.0, (w - a) / n, compensate);
  } else if (std::fabs(w) >= kTiny) {
    RunStereoWidth(left, right, left, right, n, float(w + 1.0), compensate);
  }
}
