// Equalizer response curves against an independent complex evaluation in
// Python's cmath (data/make_eq_response_cases.py, cookbook biquads), and the
// edge cases of the evaluation.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/YException.h"
#include "data/eq_response_cases.h"
#include "dsp/YEqBand.h"
#include "dsp/YEqResponseCurve.h"

namespace {

void SetCoefficients(YFilterSection& s, const EqSectionRecord& r) {
  s.b0 = r.B0;
  s.b1 = r.B1;
  s.b2 = r.B2;
  s.feedback1 = r.Feedback1;
  s.feedback2 = r.Feedback2;
  s.switchL = r.L;
  s.switchR = r.R;
}

// A total curve over every fixture section at the fixtures' rate.
void Fill(YEqResponseCurve& curve) {
  const int32_t count = int32_t(std::size(EqSections));
  curve.SampleRate = EqResponseRate;
  curve.Sections.Resize(count, false);
  for (int32_t i = 0; i < count; ++i) SetCoefficients(*curve.Sections[i], EqSections[i]);
}

TEST(YEqResponseCurveTest, MatchesTheComplexEvaluation) {
  for (const EqResponseCase& c : EqResponseCases) {
    SCOPED_TRACE(c.Label);
    YEqResponseCurve curve;
    Fill(curve);
    curve.Channel = c.Channel;
    curve.Parallel = c.Parallel;
    curve.Summing = c.Summing;
    curve.SectionCount = c.SectionCount;
    for (int32_t k = 0; k < 2; ++k) {
      curve.ExtraCascadeOn[k] = c.Cascades[k][0] >= 0;
      int32_t n = 0;
      while (n < 4 && c.Cascades[k][n] >= 0) {
        SetCoefficients(curve.ExtraCascades[k][n], EqSections[c.Cascades[k][n]]);
        curve.ExtraCascades[k][n].switchL = curve.ExtraCascades[k][n].switchR = false;  // cascades ignore them
        ++n;
      }
      curve.ExtraCascadeCounts[k] = n;
    }
    for (size_t i = 0; i < std::size(EqFrequencies); ++i) {
      const double db = curve.GetResponseDb(std::log10(EqFrequencies[i]));
      EXPECT_NEAR(db, c.ExpectedDb[i], 1e-8) << EqFrequencies[i];
    }
  }
}

struct SingleCase {
  double B0;
  double WantDb;
};

TEST(YEqResponseCurveTest, GainOfASingleCoefficient) {
  const SingleCase cases[] = {{1.0, 0.0}, {2.0, 6.020599913279624}, {0.5, -6.020599913279624}, {0.0, -200.0}};
  for (const SingleCase& c : cases) {
    YEqResponseCurve curve;
    curve.Sections.Resize(1, false);
    curve.Sections[0]->b0 = c.B0;
    curve.SectionCount = 1;
    for (double x : {1.5, 3.0, 4.2}) EXPECT_NEAR(curve.GetResponseDb(x), c.WantDb, 1e-12) << c.B0 << " " << x;
  }
}

TEST(YEqResponseCurveTest, CurvesWithoutSections) {
  YEqBand band;
  YEqResponseCurve bandCurve;
  bandCurve.Band = &band;
  bandCurve.ExtraCascadeOn[0] = true;  // a band without sections is flat regardless
  bandCurve.ExtraCascadeCounts[0] = 1;
  bandCurve.ExtraCascades[0][0].b0 = 4.0;
  EXPECT_EQ(bandCurve.GetResponseDb(3.0), 0.0);
  EXPECT_EQ(bandCurve.GetResponseDb(5.0), 0.0);

  YEqResponseCurve total;
  EXPECT_EQ(total.GetResponseDb(3.0), 0.0);
  // Sections allocated but none in use count as none.
  total.Sections.Resize(3, false);
  EXPECT_EQ(total.GetResponseDb(3.0), 0.0);
}

TEST(YEqResponseCurveTest, AtAndAboveTheUpperLimitIsSilent) {
  YEqResponseCurve curve;
  Fill(curve);
  curve.SectionCount = 4;
  curve.UpperLimit = std::log10(20000.0);
  EXPECT_EQ(curve.GetResponseDb(curve.UpperLimit), -200.0);
  EXPECT_EQ(curve.GetResponseDb(4.5), -200.0);
  EXPECT_GT(curve.GetResponseDb(std::nextafter(curve.UpperLimit, 0.0)), -1.0);
}

TEST(YEqResponseCurveTest, SwitchedOffSectionsCountAsOne) {
  // Section 1 is off on the right: its sum term is 1 + 0j, and the averaged
  // sum still divides by both sections.
  YEqResponseCurve curve;
  curve.Sections.Resize(2, false);
  curve.Sections[0]->b0 = 3.0;
  curve.Sections[1]->b0 = 5.0;
  curve.Sections[1]->switchR = false;
  curve.SectionCount = 2;
  curve.Channel = 1;
  EXPECT_NEAR(curve.GetResponseDb(3.0), 20 * std::log10(3.0), 1e-12);
  curve.Parallel = true;
  curve.Summing = YEqResponseCurve::AveragedSum;
  EXPECT_NEAR(curve.GetResponseDb(3.0), 20 * std::log10(2.0), 1e-12);
  curve.Summing = YEqResponseCurve::PlainSum;
  EXPECT_NEAR(curve.GetResponseDb(3.0), 20 * std::log10(4.0), 1e-12);
  curve.Channel = 0;
  EXPECT_NEAR(curve.GetResponseDb(3.0), 20 * std::log10(8.0), 1e-12);
}

TEST(YEqResponseCurveTest, AZeroDenominatorRaises) {
  // At zero frequency z^-1 = 1, and 1 - feedback1 - feedback2 vanishes.
  YEqResponseCurve curve;
  curve.Sections.Resize(1, false);
  curve.Sections[0]->b0 = 1.0;
  curve.Sections[0]->feedback1 = 1.0;
  curve.SectionCount = 1;
  EXPECT_THROW(curve.GetResponseDb(-std::numeric_limits<double>::infinity()), YException);
}

}  // namespace
