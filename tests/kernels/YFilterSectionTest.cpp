// Filter-section design checked by frequency responses evaluated here with
// std::complex from the stored coefficients, against the textbook properties of
// each type.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "core/YException.h"
#include "kernels/YFilterSection.h"

namespace {

using Complex = std::complex<double>;
constexpr double kRate = 48000.0;

// H(e^jw) of a section at f Hz: (b0 + b1 z^-1 + b2 z^-2) / (1 - feedback1 z^-1 - feedback2 z^-2).
Complex Response(const YFilterSection& s, double f, double rate = kRate) {
  const Complex zi = std::polar(1.0, -2 * std::numbers::pi * f / rate);
  return (s.b0 + s.b1 * zi + s.b2 * zi * zi) / (1.0 - s.feedback1 * zi - s.feedback2 * zi * zi);
}
double Db(Complex h) { return 20 * std::log10(std::abs(h)); }

YFilterSection Designed(int32_t type, double gain, double f, double q, double rate = kRate) {
  YFilterSection s;
  s.Design(type, gain, f, rate, q);
  return s;
}

struct ResponseCase {
  const char* Name;
  int32_t Type;
  double Gain, Frequency, Q;
  double At;      // Hz
  double WantDb;  // magnitude there
  double Tolerance;
};

const double kSqrtHalf = 1 / std::sqrt(2.0);
const ResponseCase kResponses[] = {
    {"low-pass -3 dB at f0", YFilterSection::LowPass, 0, 1000, kSqrtHalf, 1000, -3.0103, 1e-3},
    {"low-pass unity at DC", YFilterSection::LowPass, 0, 1000, kSqrtHalf, 0, 0, 1e-9},
    {"high-pass -3 dB at f0", YFilterSection::HighPass, 0, 1000, kSqrtHalf, 1000, -3.0103, 1e-3},
    {"high-pass unity at Nyquist", YFilterSection::HighPass, 0, 1000, kSqrtHalf, kRate / 2, 0, 1e-9},
    {"band-pass 0 dB at f0", YFilterSection::BandPass, 0, 2500, 3, 2500, 0, 1e-9},
    {"peak reaches its gain", YFilterSection::Peak, 6, 2000, 1.5, 2000, 6, 1e-9},
    {"peak unity at DC", YFilterSection::Peak, 6, 2000, 1.5, 0, 0, 1e-9},
    {"low shelf gain at DC", YFilterSection::LowShelf, -9, 300, kSqrtHalf, 0, -9, 1e-9},
    {"low shelf unity at Nyquist", YFilterSection::LowShelf, -9, 300, kSqrtHalf, kRate / 2, 0, 1e-9},
    {"high shelf gain at Nyquist", YFilterSection::HighShelf, 7, 5000, kSqrtHalf, kRate / 2, 7, 1e-9},
    {"high shelf half gain at f0", YFilterSection::HighShelf, 7, 5000, kSqrtHalf, 5000, 3.5, 1e-9},
    {"all-pass magnitude 1", YFilterSection::AllPass, 0, 3000, 0.9, 700, 0, 1e-9},
    {"first-order low-pass unity at DC", YFilterSection::LowPass6, 0, 500, 0, 0, 0, 1e-9},
    {"first-order high-pass unity at Nyquist", YFilterSection::HighPass6, 0, 500, 0, kRate / 2, 0, 1e-9},
    {"first-order all-pass magnitude 1", YFilterSection::AllPass1, 0, 500, 0, 4321, 0, 1e-9},
    {"crossover low-pass unity at DC", YFilterSection::CrossoverLow, 0, 800, 0, 0, 0, 1e-12},
    {"bilinear low-pass -3 dB at f0", YFilterSection::BilinearLow, 0, 800, 0, 800, -3.0103, 1e-3},
};

TEST(YFilterSectionTest, ResponsesHaveTheirTextbookValues) {
  for (const ResponseCase& c : kResponses) {
    SCOPED_TRACE(c.Name);
    const YFilterSection s = Designed(c.Type, c.Gain, c.Frequency, c.Q);
    EXPECT_NEAR(Db(Response(s, c.At)), c.WantDb, c.Tolerance);
    EXPECT_EQ(s.blockStale, 1);
  }
}

TEST(YFilterSectionTest, NotchNullsAndAllPassTurnsHalfway) {
  const YFilterSection notch = Designed(YFilterSection::Notch, 0, 1234, 2);
  EXPECT_LT(std::abs(Response(notch, 1234)), 1e-12);
  EXPECT_NEAR(std::abs(Response(notch, 0)), 1.0, 1e-12);

  const YFilterSection allPass = Designed(YFilterSection::AllPass, 0, 3000, 0.9);
  EXPECT_NEAR(std::abs(std::arg(Response(allPass, 3000))), std::numbers::pi, 1e-9);  // -180 degrees
  for (double f : {10.0, 3000.0, 20000.0}) EXPECT_NEAR(std::abs(Response(allPass, f)), 1.0, 1e-12);
}

TEST(YFilterSectionTest, ComplementaryTypesSumToIdentity) {
  for (auto [low, high] : {std::pair{YFilterSection::CrossoverLow, YFilterSection::CrossoverHigh},
                           std::pair{YFilterSection::BilinearLow, YFilterSection::BilinearHigh}}) {
    const YFilterSection l = Designed(low, 0, 1500, 0), h = Designed(high, 0, 1500, 0);
    for (double f : {0.0, 100.0, 1500.0, 9000.0, 24000.0})
      EXPECT_LT(std::abs(Response(l, f) + Response(h, f) - 1.0), 1e-12) << "type " << low << " at " << f;
  }
}

TEST(YFilterSectionTest, CookbookLowPassCoefficients) {
  const YFilterSection s = Designed(YFilterSection::LowPass, 0, 1000, 0.7071);
  EXPECT_NEAR(s.b0, 0.003916, 1e-6);
  EXPECT_EQ(s.b2, s.b0);
  EXPECT_NEAR(s.b1, 0.007832, 1e-6);
  EXPECT_NEAR(s.feedback1, 1.81534, 1e-5);
  EXPECT_NEAR(s.feedback2, -0.831004, 1e-6);
}

TEST(YFilterSectionTest, FlatBellIsTheIdentity) {
  const YFilterSection s = Designed(YFilterSection::Peak, 0, 1000, 2);
  EXPECT_DOUBLE_EQ(s.b0, 1.0);
  EXPECT_DOUBLE_EQ(s.b1, -s.feedback1);
  EXPECT_DOUBLE_EQ(s.b2, -s.feedback2);
  // A matched bell this close to flat is the cookbook bell.
  const double nearlyFlat = 40 * std::log10(1 + 5e-6);
  const YFilterSection a = Designed(YFilterSection::PeakAnalog, nearlyFlat, 1000, 2);
  const YFilterSection b = Designed(YFilterSection::Peak, nearlyFlat, 1000, 2);
  EXPECT_EQ(a.b0, b.b0);
  EXPECT_EQ(a.feedback1, b.feedback1);
  EXPECT_EQ(a.b2, b.b2);
}

// The analog prototype of the bell, evaluated at the same angular frequency.
double PrototypeMagnitude(double a, double w0, double q, double w) {
  const Complex s(0, w);
  return std::abs((s * s + s * (a / q) * w0 + w0 * w0) / (s * s + s * w0 / (a * q) + w0 * w0));
}

TEST(YFilterSectionTest, MatchedBellMeetsItsGainAndThePrototypeAtNyquist) {
  struct Case {
    double Gain, Frequency, Q;
  };
  for (const Case c :
       {Case{40 * std::log10(1.5), 1000, 0.7071}, Case{12, 15000, 1.0}, Case{-10, 18000, 0.5}, Case{6, 200, 4}}) {
    SCOPED_TRACE(c.Frequency);
    const YFilterSection s = Designed(YFilterSection::PeakAnalog, c.Gain, c.Frequency, c.Q);
    const double a = std::pow(10, c.Gain / 40);
    EXPECT_NEAR(std::abs(Response(s, c.Frequency)), a * a, 1e-6 * a * a);
    EXPECT_NEAR(std::abs(Response(s, 0)), 1.0, 1e-6);
    const double w0 = 2 * std::numbers::pi * c.Frequency / kRate;
    EXPECT_NEAR(std::abs(Response(s, kRate / 2)), PrototypeMagnitude(a, w0, c.Q, std::numbers::pi), 1e-6);
  }
  const YFilterSection known = Designed(YFilterSection::PeakAnalog, 40 * std::log10(1.5), 1000, 0.7071);
  EXPECT_NEAR(std::abs(Response(known, kRate / 2)), 1.0031, 5e-5);
}

// Butterworth cascades of cookbook low-passes: -3 dB at fc and 6 dB per octave
// per order above it (far below Nyquist, where the bilinear warping is negligible).
TEST(YFilterSectionTest, ButterworthCascadesHaveTheirCornerAndSlope) {
  const double rate = 16 * kRate, fc = 1000;
  for (int order : {2, 4, 8, 20}) {
    std::vector<YFilterSection> sections;
    for (int k = order / 2; k >= 1; --k)
      sections.push_back(Designed(YFilterSection::LowPass, 0, fc,
                                  1 / (2 * std::cos((2 * k - 1) * std::numbers::pi / (2 * order))), rate));
    const auto gainDb = [&](double f) {
      Complex h = 1;
      for (const YFilterSection& s : sections) h *= Response(s, f, rate);
      return Db(h);
    };
    EXPECT_NEAR(gainDb(fc), -3.0103, 0.01) << "order " << order;
    EXPECT_NEAR(gainDb(0), 0, 1e-9) << "order " << order;
    const double octave = -10 * std::log10(1 + std::pow(4.0, order));  // analog Butterworth at 2 fc
    EXPECT_NEAR(gainDb(2 * fc), octave, 0.02 * -octave) << "order " << order;
  }
}

TEST(YFilterSectionTest, UnknownTypesAreRefusedAfterStoringTheDesign) {
  for (int32_t type : {16, -1, 1000}) {
    YFilterSection s;
    s.blockStale = 0;
    try {
      s.Design(type, 3, 1000, kRate, 0.7);
      ADD_FAILURE() << "type " << type << " accepted";
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage(), YString("Invalid filter type."));
      EXPECT_EQ(e.GetCode(), YException::InvalidArgument);
    }
    EXPECT_EQ(s.type, type);
    EXPECT_EQ(s.frequency, 1000);
    EXPECT_EQ(s.sampleRate, kRate);
    EXPECT_EQ(s.quality, 0.7);
    EXPECT_EQ(s.blockStale, 1);
  }
}

TEST(YFilterSectionTest, DesignKeepsThePairingChoiceAndCopiesDropCaches) {
  YFilterSection s;
  s.combinePairs = 1;
  s.Design(YFilterSection::LowPass, 0, 1000, kRate, 0.7);
  EXPECT_EQ(s.combinePairs, 1);
  s.blockMatrixPointer = s.blockMatrix;
  s.blockStale = 0;
  const YFilterSection copy(s);
  EXPECT_EQ(copy.b0, s.b0);
  EXPECT_EQ(copy.feedback2, s.feedback2);
  EXPECT_EQ(copy.blockMatrixPointer, nullptr);
  EXPECT_EQ(copy.combinedPair, nullptr);
  EXPECT_EQ(copy.blockStale, 1);
  EXPECT_STREQ(YFilterSection::FilterTypeName(YFilterSection::LowShelf), "LowShelf");
  EXPECT_EQ(YFilterSection::FilterTypeName(11), nullptr);
}

}  // namespace
