#include "dsp/YComplex.h"

#include <cmath>

#include "core/YException.h"

namespace {

[[noreturn]] void ThrowDivisionByZero() { ThrowException("Complex division by zero.", YException::General); }

}  // namespace

void YComplex::DivideInPlace(const YComplex& divisor) {
  const double a = Re, b = Im;
  const double c = divisor.Re, e = divisor.Im;
  if (std::fabs(c) <= std::fabs(e)) {
    if (e == 0.0) ThrowDivisionByZero();
    const double r = c / e;
    const double den = c * r + e;
    if (den == 0.0) ThrowDivisionByZero();
    Re = (a * r + b) / den;
    Im = (b * r - a) / den;
    return;
  }
  const double r = e / c;
  const double den = e * r + c;
  if (den == 0.0) ThrowDivisionByZero();
  Re = (b * r + a) / den;
  Im = (b - a * r) / den;
}

double YComplex::Magnitude() const { return std::hypot(Re, Im); }
