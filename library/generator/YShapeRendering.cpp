// The renderers of YSignalGenerator: the basic shape with its chain of
// operations, the step sequence and the harmonics synthesis.

#include <algorithm>
#include <cmath>

#include "core/YCurveSegment.h"
#include "core/YLocker.h"
#include "core/YScratchBuffer.h"
#include "kernels/KernelTable.h"
#include "generator/YGeneratorFFTPool.h"
#include "generator/YSignalGenerator.h"
#include "platform/YVector.h"

namespace {

constexpr int32_t kSize = YSignalGenerator::TableSize;
constexpr int32_t kMask = kSize - 1;
constexpr double kDepthOff = 1e-5;
constexpr double kDepthFull = 0.99999;
constexpr double kZero = 1e-10;
// The smallest peak the normalisation divides by.
constexpr float kNormalizeFloor = 0.1f;

bool IsOn(double depth) { return depth >= kDepthOff; }
bool IsFull(double depth) { return depth >= kDepthFull; }
bool IsZero(double amount) { return std::fabs(amount) < kZero; }

// A scratch block taken from the shared pool for one render.
class ScratchTables {
 public:
  explicit ScratchTables(int32_t tables) : Node(YScratchBuffer::Acquire(tables * kSize * int32_t(sizeof(float)))) {}
  ~ScratchTables() { ReleaseScratchBuffer(Node); }
  ScratchTables(const ScratchTables&) = delete;
  ScratchTables& operator=(const ScratchTables&) = delete;
  float* Get(int32_t index) const { return Node->Buffer + index * kSize; }

 private:
  YScratchBuffer* Node;
};

// v at position p by linear interpolation; wrap makes the upper neighbour of
// the last entry entry 0.
float ReadAt(const float* v, double p, bool wrap) {
  const double floor = std::floor(p);
  int32_t i = int32_t(floor);
  const double t = p - floor;
  if (wrap) {
    i &= kMask;
    const double a = v[i];
    return float(a + (double(v[(i + 1) & kMask]) - a) * t);
  }
  i = std::clamp(i, 0, kSize - 1);
  const double a = v[i];
  return float(a + (double(v[std::min(i + 1, kSize - 1)]) - a) * t);
}

// Stretches v[from .. from + 4095] onto w[to .. to + length - 1], the ends kept.
void StretchHalf(const float* v, int32_t from, float* w, int32_t to, int32_t length) {
  if (length <= 0) return;
  w[to] = v[from];
  if (length == 1) return;
  w[to + length - 1] = v[from + kSize / 2 - 1];
  const double step = double(kSize / 2 - 1) / double(length - 1);
  double position = from;
  for (int32_t j = 1; j < length - 1; ++j) {
    position += step;
    w[to + j] = ReadAt(v, position, false);
  }
}

}  // namespace

void YSignalGenerator::RenderBasicShape(YShapeSettings& settings, float* destination, bool) {
  ScratchTables scratch(3);
  float* w = scratch.Get(0);
  float* v = scratch.Get(1);
  float* s = scratch.Get(2);
  MixShapeSources(settings, w, v, s);
  WarpShapePositions(settings, w, v);
  AddHarmonicCopies(settings, w, v);
  TransformAndSmoothShape(settings, w, v, s);
  FinishShape(settings, w, s, destination);
}

void YSignalGenerator::MixShapeSources(YShapeSettings& settings, float* w, float* v, float* s) {
  // 1. Shape position and the two catalogue shapes it morphs between.
  settings.ShapePosition = std::clamp(settings.ShapePosition, 0.0, 15.0);
  int32_t index;
  double fraction;
  if (settings.ShapePosition == 15.0) {
    index = 14;
    fraction = 1.0;
  } else {
    index = int32_t(std::floor(settings.ShapePosition));
    fraction = settings.ShapePosition - index;
  }
  MorphFraction = fraction;
  auto periodic = [this](int32_t i) {
    return SharpRectangle && i == YShapeCatalogue::RectangleIndex ? YShapeCatalogue::GetSquare()
                                                                  : YShapeCatalogue::GetPeriodic(i);
  };
  const float* a = periodic(index);
  const float* b = periodic(index + 1);

  // 2. - 5. Sources.
  const double e = settings.EnvelopeDepth;
  const double stepDepth = settings.StepDepth;
  if (!CustomSampleLoaded) settings.CustomSampleDepth = 0.0;
  const double c = settings.CustomSampleDepth;
  if (IsFull(c)) {
    YVector::Copy(CustomSampleTable.Read(), w, kSize);
  } else {
    if (IsOn(stepDepth)) RenderSteps(settings, s, stepDepth);
    auto renderCustom = [this](float* out) {
      CustomCurve.Build(CustomShape);
      CustomCurve.RenderRange(out, 0.0, 1.0 / kSize, kSize);
    };
    if (IsFull(stepDepth)) {
      YVector::Copy(s, w, kSize);
    } else if (IsFull(e)) {
      renderCustom(w);
      if (IsOn(stepDepth)) gKernelTable.CrossfadeInPlaceFloat(w, s, kSize, float(1.0 - stepDepth), float(stepDepth));
    } else {
      YVector::Copy(a, w, kSize);
      gKernelTable.CrossfadeInPlaceFloat(w, b, kSize, float(1.0 - fraction), float(fraction));
      if (IsOn(e)) {
        renderCustom(v);
        gKernelTable.CrossfadeInPlaceFloat(w, v, kSize, float(1.0 - e), float(e));
      }
      if (IsOn(stepDepth)) gKernelTable.CrossfadeInPlaceFloat(w, s, kSize, float(1.0 - stepDepth), float(stepDepth));
    }
    if (IsOn(c)) gKernelTable.CrossfadeInPlaceFloat(w, CustomSampleTable.Read(), kSize, float(1.0 - c), float(c));
  }
}

void YSignalGenerator::WarpShapePositions(const YShapeSettings& settings, float* w, float* v) {
  // 6. Phase: a rotation by whole entries.
  if (!IsZero(settings.Phase)) {
    int32_t k = int32_t(std::nearbyint(kSize * settings.Phase));
    if (k < 0) k += kSize;
    if (k >= 1 && k <= kSize - 1) {
      YVector::Copy(w, v, kSize);
      YVector::Copy(v + kSize - k, w, k);
      YVector::Copy(v, w + k, kSize - k);
    }
  }

  // 7. Skew: the cubic through (0, 0) and (1, 1) with slope 3^skew at both ends.
  if (!IsZero(settings.Skew)) {
    YVector::Copy(w, v, kSize);
    const double g = std::pow(3.0, settings.Skew);
    double q[4];
    CubicHermiteCoefficients(q, YCurvePoint{0.0, 0.0}, g, YCurvePoint{1.0, 1.0}, g);
    for (int32_t n = 0; n < kSize; ++n) {
      const double x = n / double(kSize - 1);
      const float warped = float(((q[0] * x + q[1]) * x + q[2]) * x + q[3]);
      w[n] = ReadAt(v, (kSize - 1) * double(warped), true);
    }
  }

  // 8. Full skew: a one-sided power law.
  if (!IsZero(settings.FullSkew)) {
    YVector::Copy(w, v, kSize);
    const double amount = settings.FullSkew;
    const double exponent = std::pow(10.0, std::fabs(amount));
    const double last = kSize - 1;
    for (int32_t n = 0; n < kSize; ++n) {
      const double x = n / last;
      const double p = amount > 0.0 ? last * std::pow(x, exponent) : last - last * std::pow(1.0 - x, exponent);
      w[n] = ReadAt(v, p, true);
    }
  }

  // 9. Halve: moves the boundary between the half-periods.
  if (!IsZero(settings.Halve)) {
    const int32_t k = int32_t(4094.0 * settings.Halve);
    if (k != 0) {
      YVector::Copy(w, v, kSize);
      const int32_t m = kSize / 2 + k;
      StretchHalf(v, 0, w, 0, m);
      StretchHalf(v, kSize / 2, w, m, kSize - m);
    }
  }
}

void YSignalGenerator::AddHarmonicCopies(const YShapeSettings& settings, float* w, float* v) {
  // 10. Added harmonics: copies of the shape at 2 to 8 times its frequency.
  bool harmonics = false;
  for (double level : settings.HarmonicLevels) harmonics = harmonics || !IsZero(level);
  if (harmonics) {
    YVector::Copy(w, v, kSize);
    if (std::fabs(Fundamental - 1.0) >= kZero) YVector::MulConstantInPlace(float(Fundamental), w, kSize);
    for (int32_t j = 0; j < YShapeSettings::HarmonicCount; ++j) {
      const double level = settings.HarmonicLevels[j];
      if (IsZero(level)) continue;
      const int64_t h = j + 2;
      const double phase = std::fmod(settings.HarmonicPhases[j], 1.0);
      if (IsZero(phase)) {
        for (int32_t n = 0; n < kSize; ++n) w[n] = float(w[n] + level * v[(h * n) & kMask]);
        continue;
      }
      const double q = kSize * phase;
      const double q0 = std::floor(q);
      const double t = q - q0;
      const int64_t offset = int64_t(q0);
      for (int32_t n = 0; n < kSize; ++n) {
        const int64_t r = (offset + h * n) & kMask;
        const double base = v[r];
        w[n] = float(w[n] + level * (base + (double(v[(r + 1) & kMask]) - base) * t));
      }
    }
  }
}

void YSignalGenerator::TransformAndSmoothShape(const YShapeSettings& settings, float* w, float* v, float* s) {
  // 11. Transform: the position within the period read through TransformShape.
  if (TransformEnable) {
    YVector::Copy(w, v, kSize);
    TransformCurve.Build(TransformShape);
    TransformCurve.RenderRange(s, 0.0, 1.0 / (kSize - 1), kSize);
    gKernelTable.ClampFloat(s, s, kSize, 0.0f, 1.0f);
    for (int32_t n = 0; n < kSize; ++n) w[n] = ReadAt(v, kSize * double(s[n]), true);
  }

  // 12. Smoothing, circular: the shape is one period.
  if (settings.Smoothness > kZero) {
    YLocker lock(&SmootherLock);
    Smoother.Configure(std::clamp(256.0 * settings.Smoothness, 1.0, 256.0), 0.0);
    Smoother.Apply(w, w, kSize, true);
  }
}

void YSignalGenerator::FinishShape(const YShapeSettings& settings, const float* w, float* s, float* destination) {
  // 13. Normalisation towards a peak of 1.
  if (Normalize) {
    const float peak = std::max(YVector::MaxAbs(w, kSize), kNormalizeFloor);
    YVector::MulConstant(w, 1.0f / peak, destination, kSize);
  } else {
    YVector::Copy(w, destination, kSize);
  }

  // 14. Amplitude transform: every value read through AmplitudeShape.
  if (AmplitudeTransformEnable) {
    AmplitudeCurve.Build(AmplitudeShape);
    YVector::Copy(destination, s, kSize);
    AmplitudeCurve.EvaluateArray(destination, s, kSize);
  }

  // 15. Post: scale and offset, then folded or clipped into -1 .. 1.
  if (settings.PostEnable) {
    const float scale = float(settings.PostScale);
    const float offset = float((1.0 + settings.PostScale) * settings.PostAdd);
    gKernelTable.ScaleOffsetFloat(destination, destination, kSize, scale, offset);
    if (settings.PostWrap) {
      for (int32_t n = 0; n < kSize; ++n) destination[n] -= 2.0f * std::nearbyint(destination[n] / 2.0f);
    } else {
      gKernelTable.ClampFloat(destination, destination, kSize, -1.0f, 1.0f);
    }
  }

  // 16. Invert.
  if (Invert) gKernelTable.NegateFloat(destination, kSize);
}

void YSignalGenerator::RenderSteps(const YShapeSettings& settings, float* destination, double amplitude) {
  const int32_t count = std::clamp(StepItemCount, 1, StepCapacity);
  int32_t start = 0;
  for (int32_t k = 0; k < count; ++k) {
    const double level = settings.StepValues[k] * amplitude;
    const int32_t end = k == count - 1 ? kSize : int32_t(std::floor((k + 1) * double(kSize) / count));
    const int32_t length = end - start;
    float* out = destination + start;
    const int32_t type = StepTypes[k];
    if (type < 1 || type > StepTypeCount) {
      YVector::Set(float(level), out, length);
    } else {
      const float* shape = YShapeCatalogue::GetStep(YShapeCatalogue::PeriodicCount + type);
      for (int32_t j = 0; j < length; ++j) {
        const double q = shape[(YShapeCatalogue::StepTableSize * j) / length];
        out[j] = StepBaseLowest ? float(float(q * (level + 1.0)) - 1.0) : float(q * level);
      }
    }
    start = end;
  }
}

void YSignalGenerator::RenderFromHarmonics(const YHarmonics& harmonics, float* destination, bool) {
  YVector::Zero(destination, kSize);
  const int32_t count = std::clamp(Count, 1, HarmonicCapacity);
  for (int32_t k = 0; k < count; ++k) {
    const float theta = 6.2831855f * harmonics.Phases[k];
    const float amplitude = harmonics.Magnitudes[k] * harmonics.Magnitudes[k];
    destination[2 * k + 2] = amplitude * std::sin(theta);
    destination[2 * k + 3] = -amplitude * std::cos(theta);
  }
  {
    YGeneratorFFTPool::Holder fft;
    fft->Inverse(destination);
    if (std::fabs(fft->OutputScale - 1.0f) >= kZero) YVector::MulConstantInPlace(fft->OutputScale, destination, kSize);
  }
  const float peak = YVector::MaxAbs(destination, kSize);
  if (Normalize) {
    if (peak > kZero)
      for (int32_t n = 0; n < kSize; ++n) destination[n] /= peak;
  } else {
    YVector::MulConstantInPlace(4096.0f * peak > 1.0f ? 1.0f / peak : 4096.0f, destination, kSize);
  }
  if (Invert) gKernelTable.NegateFloat(destination, kSize);
}
