#include "kernels/YFilterSection.h"

#include <algorithm>
#include <cmath>

#include "core/YException.h"
#include "core/YKeywordTable.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPiSquared = 9.869604401089358;
// ln(10) / 40: exp(gain x this) is 10^(gain / 40).
constexpr double kDbToAmplitudeRoot = 0.05756462732485114;
// Below this distance from 1 the matched bell is no bell at all.
constexpr double kUnityTolerance = 1e-5;
// Keeps the matched bell's differences away from zero.
constexpr double kBellEpsilon = 1e-8;

// Weight and zero of the crossover low-pass (type 12): K (1 + z) = 1, so its gain
// at DC is exactly 1; kCrossoverRest is 1 - K.
constexpr double kCrossoverWeight = 0.8848307453347383;
constexpr double kCrossoverZero = 0.13015964383300485;
constexpr double kCrossoverRest = 0.11516925466526173;

const char* const kTypeNames[] = {"Peak",     "PeakAnalog", "LowShelf", "HighShelf", "LowPass", "HighPass",
                                  "LowPass6", "HighPass6",  "BandPass", "Notch",     "AllPass"};

[[noreturn]] void ThrowInvalidType() { ThrowException("Invalid filter type.", YException::InvalidArgument); }

// sqrt of positive arguments, 0 otherwise.
double RootOrZero(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }

}  // namespace

const char* YFilterSection::FilterTypeName(int32_t designType) {
  if (designType < 0 || designType >= int32_t(std::size(kTypeNames))) return nullptr;
  return kTypeNames[designType];
}

const YKeywordTableBase& YFilterSection::FilterTypeKeywords() {
  static const YKeywordTable<std::size(kTypeNames)> table(kTypeNames);
  return table;
}

void YFilterSection::Design(int32_t designType, double gainDb, double frequencyHz, double sampleRateHz, double q) {
  type = designType;
  frequency = frequencyHz;
  sampleRate = sampleRateHz;
  quality = q;
  w = frequencyHz * kTwoPi / sampleRateHz;

  // The first-order types, all with the pole p = exp(-w) except the bilinear pair.
  const auto firstOrder = [this](double nb0, double nb1, double pole) {
    b0 = nb0;
    b1 = nb1;
    b2 = 0.0;
    feedback1 = pole;
    feedback2 = 0.0;
    blockStale = 1;
  };
  switch (designType) {
    case LowPass6: {
      const double p = std::exp(-w);
      firstOrder(1.0 - p, 0.0, p);
      return;
    }
    case HighPass6: {
      const double p = std::exp(-w);
      const double half = 0.5 * p + 0.5;
      firstOrder(half, -half, p);
      return;
    }
    case AllPass1: {
      const double p = std::exp(-w);
      firstOrder(p, -1.0, p);
      return;
    }
    case CrossoverLow: {
      const double p = std::exp(-w);
      const double k = kCrossoverWeight - kCrossoverWeight * p;
      firstOrder(k, k * kCrossoverZero, p);
      return;
    }
    case CrossoverHigh: {
      const double p = std::exp(-w);
      const double k = kCrossoverWeight - kCrossoverWeight * p;
      firstOrder(kCrossoverWeight * p + kCrossoverRest, -(k * kCrossoverZero + p), p);
      return;
    }
    case BilinearLow:
    case BilinearHigh: {
      const double s = std::sin(w), c = std::cos(w);
      const double m = 1.0 / ((1.0 + s) + c);
      const double low = m * s;
      const double pole = ((1.0 - s) + c) * m;
      if (designType == BilinearLow)
        firstOrder(low, low, pole);
      else
        firstOrder(1.0 - low, -(pole + low), pole);
      return;
    }
    default:
      break;
  }

  cosW = std::cos(w);
  alpha = std::sin(w) / (q + q);
  gain = gainDb;
  DesignSecondOrder(std::exp(gainDb * kDbToAmplitudeRoot));
}

void YFilterSection::DesignSecondOrder(double a) {
  blockStale = 1;
  // Unsigned, so negative types are caught too; the first-order types never get here.
  if (uint32_t(type) > uint32_t(AllPass) || type == LowPass6 || type == HighPass6) ThrowInvalidType();

  if (type == PeakAnalog && std::fabs(a - 1.0) > kUnityTolerance) {
    DesignMatchedBell(a);
    return;
  }

  const double c = cosW, al = alpha, sA = std::sqrt(a);
  double nb0 = 0, nb1 = 0, nb2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (type) {
    case Peak:
    case PeakAnalog:
      nb0 = 1.0 + al * a;
      nb1 = -2.0 * c;
      nb2 = 1.0 - al * a;
      a0 = 1.0 + al / a;
      a1 = -2.0 * c;
      a2 = 1.0 - al / a;
      break;
    case LowShelf:
      nb0 = a * ((a + 1.0) - (a - 1.0) * c + 2.0 * sA * al);
      nb1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c);
      nb2 = a * ((a + 1.0) - (a - 1.0) * c - 2.0 * sA * al);
      a0 = (a + 1.0) + (a - 1.0) * c + 2.0 * sA * al;
      a1 = -2.0 * ((a - 1.0) + (a + 1.0) * c);
      a2 = (a + 1.0) + (a - 1.0) * c - 2.0 * sA * al;
      break;
    case HighShelf:
      nb0 = a * ((a + 1.0) + (a - 1.0) * c + 2.0 * sA * al);
      nb1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c);
      nb2 = a * ((a + 1.0) + (a - 1.0) * c - 2.0 * sA * al);
      a0 = (a + 1.0) - (a - 1.0) * c + 2.0 * sA * al;
      a1 = 2.0 * ((a - 1.0) - (a + 1.0) * c);
      a2 = (a + 1.0) - (a - 1.0) * c - 2.0 * sA * al;
      break;
    case LowPass:
      nb0 = (1.0 - c) / 2.0;
      nb1 = 1.0 - c;
      nb2 = (1.0 - c) / 2.0;
      a0 = 1.0 + al;
      a1 = -2.0 * c;
      a2 = 1.0 - al;
      break;
    case HighPass:
      nb0 = (1.0 + c) / 2.0;
      nb1 = -(1.0 + c);
      nb2 = (1.0 + c) / 2.0;
      a0 = 1.0 + al;
      a1 = -2.0 * c;
      a2 = 1.0 - al;
      break;
    case BandPass:
      nb0 = al;
      nb1 = 0.0;
      nb2 = -al;
      a0 = 1.0 + al;
      a1 = -2.0 * c;
      a2 = 1.0 - al;
      break;
    case Notch:
      nb0 = 1.0;
      nb1 = -2.0 * c;
      nb2 = 1.0;
      a0 = 1.0 + al;
      a1 = -2.0 * c;
      a2 = 1.0 - al;
      break;
    case AllPass:
      nb0 = 1.0 - al;
      nb1 = -2.0 * c;
      nb2 = 1.0 + al;
      a0 = 1.0 + al;
      a1 = -2.0 * c;
      a2 = 1.0 - al;
      break;
    default:
      ThrowInvalidType();
  }
  const double scale = 1.0 / a0;
  b0 = nb0 * scale;
  feedback1 = -a1 * scale;
  b1 = nb1 * scale;
  feedback2 = -a2 * scale;
  b2 = nb2 * scale;
}

// A bell whose gain at Nyquist is that of its analog prototype, so a bell near
// the top of the band keeps its shape instead of being squeezed to unity there.
// Every square root is guarded and every difference in a denominator kept away
// from zero, except the bandwidth ratio.
void YFilterSection::DesignMatchedBell(double a) {
  const double e = kBellEpsilon;
  const double g = a * a;  // linear peak gain
  const double g2 = g * g;
  const double w0 = w;
  const double q = quality;
  const double w0sq = w0 * w0;
  const double d = (w0sq - kPiSquared) * (w0sq - kPiSquared);

  const double g1sq = (d + kPiSquared * w0sq * g / (q * q)) / (d + kPiSquared * w0sq / (q * q * g));
  const double g1 = RootOrZero(g1sq);
  const double g1p = std::max(g1sq, 0.0);
  const double gb = std::max(g1 * g, 0.0);

  const double t = std::tan(w0 / 2.0);
  const double w2 = RootOrZero((std::fabs(g2 - g1p) + e) / (std::fabs(g2 - 1.0) + e)) * (t * t);
  const double dw = RootOrZero((gb - g2) / (1.0 - gb)) * w0 / (q * a);
  const double dW = std::tan(dw / 2.0) *
                    (1.0 + RootOrZero((std::fabs(gb - 1.0) + e) / (std::fabs(gb - g1p) + e)) * w2);

  const double f = std::fabs(g2 - gb) + e;
  const double f00 = std::fabs(gb - 1.0) + e;
  const double f11 = std::fabs(gb - g1p) + e;
  const double f01 = std::fabs(gb - g1) + e;
  const double g00 = std::fabs(g2 - 1.0) + e;
  const double g11 = std::fabs(g2 - g1p) + e;
  const double g01 = std::fabs(g2 - g1) + e;

  const double cq = f11 * dW * dW + 2.0 * w2 * (RootOrZero(f00 * f11) - f01);
  const double dq = 2.0 * w2 * (g01 - RootOrZero(g00 * g11));
  const double aq = RootOrZero((cq + dq) / f);
  const double bq = RootOrZero((dq * gb + cq * g2) / f);

  const double nb0 = (w2 + g1) + bq;
  const double nb1 = -2.0 * (g1 - w2);
  const double nb2 = (w2 + g1) - bq;
  const double a0 = (w2 + 1.0) + aq;
  const double a1 = -2.0 + 2.0 * w2;
  const double a2 = (w2 + 1.0) - aq;

  const double scale = 1.0 / a0;
  b0 = nb0 * scale;
  feedback1 = -a1 * scale;
  b1 = nb1 * scale;
  feedback2 = -a2 * scale;
  b2 = nb2 * scale;
}
