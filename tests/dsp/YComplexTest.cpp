// Complex division by Smith's method, against std::complex and the cases where
// the textbook formula would overflow.

#include <gtest/gtest.h>

#include <complex>
#include <limits>

#include "core/YException.h"
#include "dsp/YComplex.h"

namespace {

struct DivisionCase {
  YComplex Dividend, Divisor, Quotient;
};

TEST(YComplexTest, DivisionMatchesTheQuotient) {
  const DivisionCase cases[] = {
      {{1, 0}, {0, 1}, {0, -1}},
      {{3, -4}, {2, 0}, {1.5, -2}},
      {{1, 2}, {3, 4}, {0.44, 0.08}},
      {{-2, 5}, {-0.5, 0.25}, {7.2, -6.4}},
      {{0, 0}, {1, -1}, {0, 0}},
      // |divisor|^2 would overflow: Smith's method keeps the quotient.
      {{1e300, 1e300}, {1e300, 1e300}, {1, 0}},
      {{1e-300, 0}, {1e-300, 1e-300}, {0.5, -0.5}},
  };
  for (const DivisionCase& c : cases) {
    YComplex q = c.Dividend;
    q.DivideInPlace(c.Divisor);
    EXPECT_NEAR(q.Re, c.Quotient.Re, 1e-12) << c.Dividend.Re << " " << c.Divisor.Re;
    EXPECT_NEAR(q.Im, c.Quotient.Im, 1e-12) << c.Dividend.Re << " " << c.Divisor.Re;
  }
}

TEST(YComplexTest, AgreesWithStdComplexBothWays) {
  // Both branches: |Re| at most |Im| of the divisor, and above it.
  for (double re : {-3.5, -0.25, 0.0, 0.75, 2.0}) {
    for (double im : {-2.0, -0.5, 0.0, 0.3, 4.0}) {
      if (re == 0.0 && im == 0.0) continue;
      YComplex q{1.25, -0.6};
      q.DivideInPlace({re, im});
      const std::complex<double> want = std::complex<double>(1.25, -0.6) / std::complex<double>(re, im);
      EXPECT_NEAR(q.Re, want.real(), 1e-14 * std::abs(want) + 1e-15) << re << " " << im;
      EXPECT_NEAR(q.Im, want.imag(), 1e-14 * std::abs(want) + 1e-15) << re << " " << im;
    }
  }
}

TEST(YComplexTest, DivisionByZeroRaises) {
  YComplex q{1, 1};
  try {
    q.DivideInPlace({0, 0});
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage(), YString("Complex division by zero."));
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(q.Re, 1.0);  // left as it was
  // Negative zero is zero too.
  EXPECT_THROW(q.DivideInPlace({-0.0, 0.0}), YException);
}

}  // namespace
