#include "dsp/YEqResponseCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// 20 / ln 10: dB from a natural logarithm.
constexpr double kDbPerNeper = 8.685889638065037;

// H at z1 = e^-jw and z2 = e^-2jw.
YComplex SectionResponse(const YFilterSection& s, const YComplex& z1, const YComplex& z2) {
  YComplex h{s.b0 + s.b1 * z1.Re + s.b2 * z2.Re, s.b1 * z1.Im + s.b2 * z2.Im};
  const YComplex den{1.0 - s.feedback1 * z1.Re - s.feedback2 * z2.Re, -s.feedback1 * z1.Im - s.feedback2 * z2.Im};
  h.DivideInPlace(den);
  return h;
}

YComplex Multiply(const YComplex& a, const YComplex& b) {
  return {a.Re * b.Re - a.Im * b.Im, a.Re * b.Im + a.Im * b.Re};
}

}  // namespace

double YEqResponseCurve::GetResponseDb(double x) const {
  const int32_t count = std::clamp(SectionCount, 0, Sections.GetCount());
  if (Band && count == 0) return 0.0;
  if (x >= UpperLimit) return SilentDb;

  YComplex z1, z2;
  const bool anyCascade = ExtraCascadeOn[0] || ExtraCascadeOn[1];
  if (count > 0 || anyCascade) {
    const double w = 2.0 * std::numbers::pi * std::pow(10.0, x) / SampleRate;
    const double c = std::cos(w), s = std::sin(w);
    z1 = {1.0, 0.0};
    z1.DivideInPlace({c, s});
    z2 = {1.0, 0.0};
    z2.DivideInPlace({c * c - s * s, 2.0 * c * s});
  }

  double magnitude = 1.0;
  if (count > 0) {
    const bool right = (Channel & 1) != 0;
    const bool summed = Parallel && Summing != Product;
    YComplex sum;
    double product = 1.0;
    for (int32_t i = 0; i < count; ++i) {
      const YFilterSection* section = Sections.GetData()[i];
      const bool on = section && (right ? section->switchR : section->switchL);
      const YComplex h = on ? SectionResponse(*section, z1, z2) : YComplex{1.0, 0.0};
      if (summed) {
        sum.Re += h.Re;
        sum.Im += h.Im;
      } else {
        product *= h.Magnitude();
      }
    }
    magnitude = summed ? sum.Magnitude() / (Summing == PlainSum ? 1.0 : double(count)) : product;
  }

  for (int32_t k = 0; k < 2; ++k) {
    if (!ExtraCascadeOn[k]) continue;
    YComplex p{1.0, 0.0};
    const int32_t records = std::clamp(ExtraCascadeCounts[k], 0, CascadeCapacity);
    for (int32_t i = 0; i < records; ++i) p = Multiply(p, SectionResponse(ExtraCascades[k][i], z1, z2));
    magnitude *= p.Magnitude();
  }
  return std::log(std::max(magnitude, MagnitudeFloor)) * kDbPerNeper;
}
