#pragma once
// YComplex: a complex number of two doubles, real part first, as the
// equalizer's response evaluation uses it.

struct YComplex {
  double Re = 0.0;
  double Im = 0.0;

  // this = this / divisor by Smith's method (no overflow from squaring the
  // divisor). A zero divisor raises "Complex division by zero." (code 0).
  void DivideInPlace(const YComplex& divisor);
  double Magnitude() const;
};
