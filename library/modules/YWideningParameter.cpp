#include "modules/YWideningParameter.h"

namespace {

// Numbers this close to the minimum read "Mono".
constexpr double Tolerance = 1e-10;

}  // namespace

YWideningValue::YWideningValue(const YValueStore& store, double min, double max) noexcept
    : YPercentValue(store, min, max) {
  SetOffText(MonoText);
  Clamp();
  if (max != min) SetOrigin(min / (min - max));
}

YString YWideningValue::ToDisplayText() const {
  if (GetNumber() <= Min + Tolerance) return OffText;
  return NumberToText(GetNumber());
}

YString YWideningValue::NormalizedToText(double x) const {
  if (x <= Tolerance) return OffText;
  return NumberToText(FromNormalized(x));
}
