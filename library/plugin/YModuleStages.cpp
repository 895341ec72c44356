#include "plugin/YModuleStages.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernels/KernelTable.h"
#include "params/YTypedParameters.h"
#include "platform/YVector.h"
#include "plugin/YSignalOperations.h"

namespace {

// ln(10) / 20: decibels to the exponent of a factor.
constexpr double kDecibelsToExponent = 0.11512925464970228;
constexpr double kTiny = 1e-10;
// A mix at or above this is fully wet.
constexpr double kFullyWet = 0.9999999999;
// The centre level at which the panorama is the plain balance.
constexpr double kNeutralCentreDb = 6.0;

// The linear-frequency domain of a modulation: positions 0..1 map to
// 20 * 1000^x Hz; an offset of 1 adds 10 kHz; the top is 20 kHz.
constexpr double kLnThousand = 6.907755278982137;
constexpr double kLnTwenty = 2.995732273553991;
constexpr double kOneOverLnThousand = 0.14476482730108395;
constexpr double kLnTwentyOverLnThousand = 0.4336766652213271;
constexpr double kOffsetHz = 10000.0;
constexpr double kTopHz = 20000.0;

// The level compensation of the width stage in dB.
double WidthCompensationDb(double w) { return w >= 0.0 ? 0.55 * w * w - 4.85 * w : -2.3 * w; }

bool IsModulated(const YModuleStageContext& context, const YContinuousParameter& parameter) {
  return context.Modulation && context.Modulation->IsModulated(parameter);
}

// Writes or adds `in` into `out` unchanged.
void PassThrough(const float* in, float* out, int32_t n, bool accumulate) {
  if (accumulate)
    YVector::AddInPlace(in, out, n);
  else if (in != out)
    YVector::Copy(in, out, n);
}

// out = in * factor, in place when the arrays are the same.
void MultiplyConstant(const float* in, float* out, int32_t n, float factor) {
  if (in == out)
    YVector::MulConstantInPlace(factor, out, n);
  else
    YVector::MulConstant(in, factor, out, n);
}

// out = in * values, in place when the arrays are the same.
void MultiplyValues(const float* in, const float* values, float* out, int32_t n) {
  if (in == out)
    YVector::MulInPlace(values, out, n);
  else
    YVector::Mul(in, values, out, n);
}

// Width with factor 1 + w on one piece of the first two channels, then the
// level compensation; nothing for w of 0.
void WidthPiece(float* left, float* right, int32_t n, double w) {
  if (std::fabs(w) < kTiny) return;
  RunStereoWidth(left, right, left, right, n, float(1.0 + w), false);
  const auto level = float(DecibelsToFactor(WidthCompensationDb(w)));
  YVector::MulConstantInPlace(level, left, n);
  YVector::MulConstantInPlace(level, right, n);
}

// Coefficients smaller than this count as absent when finding the order.
constexpr double kHarmonicThreshold = 1e-8;

}  // namespace

double DecibelsToFactor(double decibels) { return std::exp(decibels * kDecibelsToExponent); }

// ---- gains ----

void ApplyGainDb(const YModuleStageContext& context, YContinuousParameter& gainDb, const float* const* in,
                 float* const* out, int32_t n, double extra, int32_t channelLimit) {
  const int32_t c = std::min(channelLimit, context.Channels);
  if (n <= 0 || c <= 0) return;
  const bool withExtra = std::fabs(extra - 1.0) >= kTiny;
  if (!IsModulated(context, gainDb)) {
    const double v = context.Modulation ? context.Modulation->GetModulatedValue(gainDb, n)
                                        : gainDb.GetProcessingNumber();
    if (withExtra || std::fabs(v) >= kTiny) {
      const auto factor = float(DecibelsToFactor(v) * extra);
      for (int32_t k = 0; k < c; ++k) MultiplyConstant(in[k], out[k], n, factor);
    } else {
      for (int32_t k = 0; k < c; ++k) PassThrough(in[k], out[k], n, false);
    }
    return;
  }
  float factors[kStageChunk];
  for (int32_t offset = 0; offset < n; offset += kStageChunk) {
    const int32_t m = std::min(kStageChunk, n - offset);
    context.Modulation->RenderBlock(gainDb, offset, m, factors);
    YVector::MulConstantInPlace(float(kDecibelsToExponent), factors, m);
    YVector::Exp(factors, factors, m);
    for (int32_t k = 0; k < c; ++k) {
      MultiplyValues(in[k] + offset, factors, out[k] + offset, m);
      if (withExtra) YVector::MulConstantInPlace(float(extra), out[k] + offset, m);
    }
  }
}

void ApplySquaredGain(const YModuleStageContext& context, YContinuousParameter& gain, const float* const* in,
                      float* const* out, int32_t n, bool accumulate) {
  const int32_t c = context.Channels;
  if (n <= 0 || c <= 0) return;
  if (!IsModulated(context, gain)) {
    const double h = gain.GetProcessingNumber();
    if (std::fabs(h - 1.0) < kTiny) {
      for (int32_t k = 0; k < c; ++k) PassThrough(in[k], out[k], n, accumulate);
      return;
    }
    const auto factor = float(h * h);
    for (int32_t k = 0; k < c; ++k) {
      if (accumulate)
        gKernelTable.MultiplyAddFloat(out[k], in[k], n, factor);
      else
        MultiplyConstant(in[k], out[k], n, factor);
    }
    return;
  }
  float squares[kStageChunk];
  for (int32_t offset = 0; offset < n; offset += kStageChunk) {
    const int32_t m = std::min(kStageChunk, n - offset);
    context.Modulation->RenderBlock(gain, offset, m, squares);
    YVector::SqrInPlace(squares, m);
    for (int32_t k = 0; k < c; ++k) {
      if (accumulate)
        YVector::AddProduct(in[k] + offset, squares, out[k] + offset, m);
      else
        MultiplyValues(in[k] + offset, squares, out[k] + offset, m);
    }
  }
}

// ---- stereo width ----

double GetWidthValue(const YModuleStageContext& context, YContinuousParameter& width, int32_t n) {
  const double v = width.GetProcessingNumber();
  if (!IsModulated(context, width)) return v;
  const YDoubleValue& value = width.GetDoubleValue();
  const YValue& curve = value;
  const double lower = value.GetMin();
  const double range = value.GetMax() - lower;
  if (!(range > 0.0)) return v;
  double x = curve.CurveToNormalized(std::clamp((v - lower) / range, 0.0, 1.0));

  const YModulationOffset modulation = context.Modulation->GetModulation(width, n);
  if (modulation.LinearFrequency) {
    const double hz = std::min(std::exp(x * kLnThousand + kLnTwenty) + modulation.Offset * kOffsetHz, kTopHz);
    // An offset that pushes the frequency to 0 or below lands at the bottom.
    x = hz > 0.0 ? std::log(hz) * kOneOverLnThousand - kLnTwentyOverLnThousand : 0.0;
  } else {
    x += modulation.Offset;
  }
  if (!std::isfinite(x)) x = 0.0;
  x = modulation.Circular ? x - std::floor(x) : std::clamp(x, 0.0, 1.0);
  return lower + curve.CurveFromNormalized(x) * range;
}

void ApplyStereoWidth(const YModuleStageContext& context, YContinuousParameter& width, float* const* buffers,
                      int32_t n) {
  if (context.Channels < 2 || n <= 0) return;
  float* left = buffers[0];
  float* right = buffers[1];
  if (!IsModulated(context, width)) {
    WidthPiece(left, right, n, GetWidthValue(context, width, n));
    return;
  }
  const int32_t piece = std::max(context.ModulationBlockLength, 1);
  for (int32_t offset = 0; offset < n; offset += piece) {
    const int32_t m = std::min(piece, n - offset);
    float w = 0.0f;
    context.Modulation->RenderBlock(width, offset, 1, &w);
    WidthPiece(left + offset, right + offset, m, w);
  }
}

// ---- panorama ----

void ApplyPanorama(const YModuleStageContext& context, YContinuousParameter& pan, YContinuousParameter& centre,
                   const float* const* in, float* const* out, int32_t n, bool accumulate) {
  if (n <= 0) return;
  if (context.Channels != 2) {
    for (int32_t k = 0; k < context.Channels; ++k) PassThrough(in[k], out[k], n, accumulate);
    return;
  }
  const bool panModulated = IsModulated(context, pan);
  const bool centreModulated = IsModulated(context, centre);
  if (!panModulated && !centreModulated) {
    const double h = pan.GetProcessingNumber();
    if (std::fabs(h) < kTiny) {
      for (int32_t k = 0; k < 2; ++k) PassThrough(in[k], out[k], n, accumulate);
      return;
    }
    const double law = DecibelsToFactor(centre.GetProcessingNumber() - kNeutralCentreDb);
    gKernelTable.StereoPanLawFloat(out[0], out[1], in[0], in[1], n, 1.0f, float(h), float(law), accumulate, nullptr);
    return;
  }

  float pans[kStageChunk];
  float laws[kStageChunk];
  for (int32_t offset = 0; offset < n; offset += kStageChunk) {
    const int32_t m = std::min(kStageChunk, n - offset);
    if (panModulated)
      context.Modulation->RenderBlock(pan, offset, m, pans);
    else
      YVector::Set(float(pan.GetProcessingNumber()), pans, m);
    if (centreModulated)
      context.Modulation->RenderBlock(centre, offset, m, laws);
    else
      YVector::Set(float(centre.GetProcessingNumber()), laws, m);
    // Centre level in dB to the law factor 10^((q - 6) / 20).
    YVector::AddConstantInPlace(float(-kNeutralCentreDb), laws, m);
    YVector::MulConstantInPlace(float(kDecibelsToExponent), laws, m);
    YVector::Exp(laws, laws, m);

    const float* inLeft = in[0] + offset;
    const float* inRight = in[1] + offset;
    float* outLeft = out[0] + offset;
    float* outRight = out[1] + offset;
    for (int32_t i = 0; i < m; ++i) {
      const float h = pans[i];
      const float l = inLeft[i], r = inRight[i];
      const float k = (laws[i] - 1.0f) * std::fabs(h) + 1.0f;
      float newLeft, newRight;
      if (h >= 0.0f) {
        newLeft = (1.0f - h) * l * k;
        newRight = (r + h * l) * k;
      } else {
        newLeft = (l - h * r) * k;
        newRight = (1.0f + h) * r * k;
      }
      if (accumulate) {
        outLeft[i] += newLeft;
        outRight[i] += newRight;
      } else {
        outLeft[i] = newLeft;
        outRight[i] = newRight;
      }
    }
  }
}

// ---- dry/wet ----

void MixDryWet(const YModuleStageContext& context, YContinuousParameter& mix, const float* const* dry,
               float* const* out, int32_t n, bool equalPower) {
  const int32_t c = context.Channels;
  if (n <= 0 || c <= 0) return;
  constexpr double kQuarterTurn = std::numbers::pi / 2.0;
  if (!IsModulated(context, mix)) {
    const double e = mix.GetProcessingNumber();
    if (e >= kFullyWet) return;
    const double wet = equalPower ? std::sin(e * kQuarterTurn) : e;
    const double unprocessed = equalPower ? std::cos(e * kQuarterTurn) : 1.0 - e;
    for (int32_t k = 0; k < c; ++k)
      gKernelTable.CrossfadeInPlaceFloat(out[k], dry[k], n, float(wet), float(unprocessed));
    return;
  }
  float wet[kStageChunk];
  float unprocessed[kStageChunk];
  for (int32_t offset = 0; offset < n; offset += kStageChunk) {
    const int32_t m = std::min(kStageChunk, n - offset);
    context.Modulation->RenderBlock(mix, offset, m, wet);
    if (equalPower) {
      YVector::MulConstantInPlace(float(kQuarterTurn), wet, m);
      YVector::Cos(wet, unprocessed, m);
      YVector::Sin(wet, wet, m);
    } else {
      gKernelTable.ConstantMinusFloat(unprocessed, wet, m, 1.0f);
    }
    for (int32_t k = 0; k < c; ++k)
      gKernelTable.CrossfadeInPlaceGainsFloat(out[k] + offset, dry[k] + offset, m, wet, unprocessed);
  }
}

// ---- harmonic shaper ----

void ShapeHarmonics(const double* coefficients, float* samples, int32_t n) {
  if (n <= 0) return;
  int32_t order = 0;
  for (int32_t k = kHarmonicCoefficients - 1; k >= 1; --k) {
    if (std::fabs(coefficients[k]) > kHarmonicThreshold) {
      order = k;
      break;
    }
  }
  if (order == 0) {
    YVector::Zero(samples, n);
    return;
  }
  const auto drive = float(coefficients[0]);
  if (order == 1) {
    YVector::MulConstantInPlace(drive * float(coefficients[1]), samples, n);
    return;
  }
  float levels[kHarmonicCoefficients];
  for (int32_t k = 0; k < kHarmonicCoefficients; ++k) levels[k] = float(coefficients[k]);

  float driven[kStageChunk];
  float clamped[kStageChunk];
  for (int32_t offset = 0; offset < n; offset += kStageChunk) {
    const int32_t m = std::min(kStageChunk, n - offset);
    float* block = samples + offset;
    YVector::MulConstant(block, drive, driven, m);
    gKernelTable.ClampFloat(clamped, driven, m, -1.0f, 1.0f);
    for (int32_t i = 0; i < m; ++i) {
      const float x = clamped[i];
      // The first order takes the unclamped drive; T1 = x, T2 = 2x^2 - 1,
      // T(k+1) = 2x T(k) - T(k-1); even orders are shifted to 0 at x = 0.
      float y = levels[1] * driven[i];
      float previous = x;
      float current = 2.0f * x * x - 1.0f;
      y += levels[2] * (current + 1.0f);
      for (int32_t k = 3; k <= order; ++k) {
        const float next = 2.0f * x * current - previous;
        previous = current;
        current = next;
        y += levels[k] * (k == 4 ? current - 1.0f : current);
      }
      block[i] = y;
    }
  }
}
