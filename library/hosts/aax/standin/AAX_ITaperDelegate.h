#pragma once
// Tapers: how a parameter's real value maps onto the normalized range 0..1
// that the host automates. A taper is a value object; a parameter keeps its
// own copy (Clone).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>

template <typename T>
class AAX_ITaperDelegate {
 public:
  virtual ~AAX_ITaperDelegate() = default;
  virtual std::unique_ptr<AAX_ITaperDelegate> Clone() const = 0;
  virtual T GetMinimumValue() const = 0;
  virtual T GetMaximumValue() const = 0;
  // The nearest value inside the taper's range.
  virtual T ConstrainRealValue(T value) const = 0;
  // Normalized values outside 0..1 count as the nearest end; NaN as 0.
  virtual T NormalizedToReal(double normalized) const = 0;
  virtual double RealToNormalized(T value) const = 0;
};

// 0..1 clamped, with NaN taken as 0 (a host must never push a parameter to NaN).
inline double AAX_ClampNormalized(double normalized) {
  if (!(normalized >= 0.0)) return 0.0;
  return normalized > 1.0 ? 1.0 : normalized;
}

// Straight line from the minimum (normalized 0) to the maximum (normalized 1).
// Integer values round to the nearest; a range of one value maps to 0.
template <typename T>
class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T> {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);

 public:
  AAX_CLinearTaperDelegate(T minimum = T(0), T maximum = T(1))
      : Minimum(std::min(minimum, maximum)), Maximum(std::max(minimum, maximum)) {}

  std::unique_ptr<AAX_ITaperDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CLinearTaperDelegate>(*this);
  }
  T GetMinimumValue() const override { return Minimum; }
  T GetMaximumValue() const override { return Maximum; }
  T ConstrainRealValue(T value) const override {
    if constexpr (std::is_floating_point_v<T>)
      if (std::isnan(value)) return Minimum;
    return std::clamp(value, Minimum, Maximum);
  }
  T NormalizedToReal(double normalized) const override {
    const double real = double(Minimum) + AAX_ClampNormalized(normalized) * (double(Maximum) - double(Minimum));
    if constexpr (std::is_integral_v<T>) return ConstrainRealValue(T(std::llround(real)));
    return ConstrainRealValue(T(real));
  }
  double RealToNormalized(T value) const override {
    const double range = double(Maximum) - double(Minimum);
    if (!(range > 0.0)) return 0.0;
    return AAX_ClampNormalized((double(ConstrainRealValue(value)) - double(Minimum)) / range);
  }

 private:
  T Minimum;
  T Maximum;
};

// Two states: normalized values from 0.5 up are true.
template <typename T>
class AAX_CBinaryTaperDelegate : public AAX_ITaperDelegate<T> {
 public:
  std::unique_ptr<AAX_ITaperDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CBinaryTaperDelegate>(*this);
  }
  T GetMinimumValue() const override { return T(false); }
  T GetMaximumValue() const override { return T(true); }
  T ConstrainRealValue(T value) const override { return T(value != T(false)); }
  T NormalizedToReal(double normalized) const override { return T(AAX_ClampNormalized(normalized) >= 0.5); }
  double RealToNormalized(T value) const override { return value != T(false) ? 1.0 : 0.0; }
};
