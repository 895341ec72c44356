// YFilterSection::GetCombined. It lives beside the kernels, compiled once into
// the kernel library, because the chain drivers call it and the kernel library
// cannot depend on the DSP library that designs the sections.

#include <complex>

#include "kernels/KernelTable.h"
#include "kernels/YFilterSection.h"

namespace {

using LongComplex = std::complex<long double>;

// Largest relative error of a pair's denominator, from its rounded coefficients,
// against the exact product of the two sections' denominators that is tolerated;
// it shows up in the output at about ten times this size. And the smallest gain
// of the pair's denominator at DC: its inverse is how much the recursion's own
// rounding is amplified at low frequencies. The oversampler's 20th-order
// Butterworth at 0.4535 of the host rate passes both up to 64 times oversampling
// (denominator error 9e-10, DC gain 3.6e-6) and fails from 128 times on (8e-9 and
// 2.4e-7; 1e-4 and 6e-11 at 1024 times, where a pair is 2400 times less accurate
// than its two sections).
constexpr long double kPairAccuracy = 1e-9L;
constexpr long double kPairDcFloor = 1e-6L;

// 1 - f[0] z^-1 - f[1] z^-2 - ... in long double.
LongComplex Denominator(const double* f, int count, LongComplex z) {
  const LongComplex step = 1.0L / z;
  LongComplex power = step, sum = 1.0L;
  for (int k = 0; k < count; ++k) {
    sum -= static_cast<long double>(f[k]) * power;
    power *= step;
  }
  return sum;
}

// Whether the pair's fourth-order recursion keeps the accuracy of the two
// sections in cascade. When poles crowd z = 1 (sections designed far below the
// sample rate, as in high oversampling) the fourth-order polynomial's roots become
// far more sensitive to the rounding of its coefficients than each section's.
// Measured where it matters: at DC, at Nyquist and at the angles of the poles.
bool PairIsAccurate(const FourthOrderSection& pair, const YFilterSection& a, const YFilterSection& b) {
  const double fa[2] = {a.feedback1, a.feedback2}, fb[2] = {b.feedback1, b.feedback2};
  const double fp[4] = {pair.feedback1, pair.feedback2, pair.feedback3, pair.feedback4};
  LongComplex points[4] = {1.0L, -1.0L};
  int count = 2;
  for (const double* f : {fa, fb}) {
    const long double discriminant = static_cast<long double>(f[0]) * f[0] + 4.0L * f[1];
    if (discriminant >= 0) continue;  // real poles: DC and Nyquist cover them
    const LongComplex pole(f[0] / 2.0L, std::sqrt(-discriminant) / 2.0L);
    points[count++] = pole / std::abs(pole);
  }
  const long double dc = (1.0L - fa[0] - fa[1]) * (1.0L - fb[0] - fb[1]);
  if (!(std::fabs(dc) >= kPairDcFloor)) return false;
  for (int i = 0; i < count; ++i) {
    const LongComplex exact = Denominator(fa, 2, points[i]) * Denominator(fb, 2, points[i]);
    const long double error = std::abs(Denominator(fp, 4, points[i]) - exact);
    // Also refuses NaN coefficients and a denominator that vanishes.
    if (!(error <= kPairAccuracy * std::abs(exact))) return false;
  }
  return true;
}

// Whether the pair was formed from the sections' present coefficients.
bool FormedFrom(const FourthOrderSection& pair, const YFilterSection& a, const YFilterSection& b) {
  const double now[10] = {a.b0, a.feedback1, a.b1, a.feedback2, a.b2, b.b0, b.feedback1, b.b1, b.feedback2, b.b2};
  for (int i = 0; i < 10; ++i)
    if (!(pair.source[i] == now[i])) return false;
  return true;
}

}  // namespace

FourthOrderSection* YFilterSection::GetCombined(YFilterSection* a, YFilterSection* b, SectionState* stateA,
                                                SectionState* stateB) {
  FourthOrderSection* pair = a->combinedPair;
  if (pair != nullptr && !a->blockStale && !b->blockStale && FormedFrom(*pair, *a, *b)) return pair;

  if (pair == nullptr) {
    // Zero-filled, which leaves the lock free; the pair's history starts at rest.
    pair = new FourthOrderSection{};
    a->combinedPair = pair;
    if (stateA != nullptr) *stateA = SectionState{};
    if (stateB != nullptr) *stateB = SectionState{};
  }
  if (a->blockMatrixPointer == nullptr || a->blockStale) gKernelTable.PrepareSectionBlock(a);
  if (b->blockMatrixPointer == nullptr || b->blockStale) gKernelTable.PrepareSectionBlock(b);
  gKernelTable.CombineSections(pair, a, b);
  pair->accurate = PairIsAccurate(*pair, *a, *b) ? 1 : 0;
  return pair;
}
