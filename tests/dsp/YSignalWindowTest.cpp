#include "dsp/YSignalWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/YException.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<float> Weights(const YSignalWindow& window) {
  return std::vector<float>(window.GetTable(), window.GetTable() + window.GetCount());
}

// Closed forms of the symmetric windows (the divisor is N-1).
struct ClosedForm {
  int32_t Type;
  const char* Name;
  double (*Weight)(double n, double last);  // last = N-1
};

const ClosedForm kClosedForms[] = {
    {YSignalWindow::Rectangular, "Rectangular", [](double, double) { return 1.0; }},
    {YSignalWindow::Hamming, "Hamming",
     [](double n, double last) { return 0.53836 - 0.46164 * std::cos(2 * kPi * n / last); }},
    {YSignalWindow::Hann, "Hann", [](double n, double last) { return 0.5 - 0.5 * std::cos(2 * kPi * n / last); }},
    {YSignalWindow::Blackman, "Blackman",
     [](double n, double last) {
       return 0.42 - 0.5 * std::cos(2 * kPi * n / last) + 0.08 * std::cos(4 * kPi * n / last);
     }},
    {YSignalWindow::Cosine, "Cosine", [](double n, double last) { return std::sin(kPi * n / last); }},
    {YSignalWindow::Lanczos, "Lanczos",
     [](double n, double last) {
       const double x = 2 * n / last - 1;
       return x == 0.0 ? 1.0 : std::sin(x) / x;
     }},
    {YSignalWindow::Bartlett, "Bartlett", [](double n, double last) { return 1.0 - std::abs(2 * n - last) / last; }},
    {YSignalWindow::Gauss, "Gauss",
     [](double n, double last) {
       const double sigma = last / 5.0;
       return std::exp(-0.5 * std::pow((n - last / 2) / sigma, 2));
     }},
};

TEST(YSignalWindowTest, WeightsAndSumsMatchClosedForms) {
  for (const ClosedForm& form : kClosedForms) {
    for (int32_t length : {3, 4, 5, 16, 255, 1024}) {
      YSignalWindow window;
      window.Create(length, form.Type, false);
      ASSERT_EQ(window.GetCount(), length);
      double sum = 0.0, squares = 0.0;
      for (int32_t n = 0; n < length; ++n) {
        const double expected = form.Weight(n, length - 1);
        ASSERT_NEAR(window.GetTable()[n], expected, 2e-7) << form.Name << " N=" << length << " n=" << n;
        sum += expected;
        squares += expected * expected;
      }
      EXPECT_NEAR(window.GetSum(), sum, 1e-6 * length) << form.Name;
      EXPECT_NEAR(window.GetSumOfSquares(), squares, 1e-6 * length) << form.Name;
    }
  }
}

TEST(YSignalWindowTest, KnownSmallWindows) {
  struct Case {
    int32_t Length, Type;
    std::vector<float> Weights;
  };
  const float s1 = float(std::sin(1.0));
  const Case cases[] = {
      {5, YSignalWindow::Hamming, {0.07672f, 0.53836f, 1.0f, 0.53836f, 0.07672f}},
      {5, YSignalWindow::Hann, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f}},
      {5, YSignalWindow::Bartlett, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f}},
      {5, YSignalWindow::Lanczos, {s1, float(std::sin(0.5) / 0.5), 1.0f, float(std::sin(0.5) / 0.5), s1}},
      {4, YSignalWindow::Bartlett, {0.0f, 2.0f / 3.0f, 2.0f / 3.0f, 0.0f}},
      // Windows that need three samples are all ones below that.
      {2, YSignalWindow::Hann, {1.0f, 1.0f}},
      {2, YSignalWindow::Blackman, {1.0f, 1.0f}},
      {2, YSignalWindow::Bartlett, {1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    YSignalWindow window;
    window.Create(c.Length, c.Type, false);
    const std::vector<float> got = Weights(window);
    ASSERT_EQ(got.size(), c.Weights.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i], c.Weights[i], 1e-6f) << YSignalWindow::GetTypeName(c.Type) << " n=" << i;
    }
  }
}

TEST(YSignalWindowTest, RectangularSums) {
  YSignalWindow window;
  window.Create(8, YSignalWindow::Rectangular, false);
  EXPECT_EQ(Weights(window), std::vector<float>(8, 1.0f));
  EXPECT_EQ(window.GetSum(), 8.0f);
  EXPECT_EQ(window.GetSumOfSquares(), 8.0f);
}

TEST(YSignalWindowTest, OneSampleWindowIsOneForEveryTypeButKaiser) {
  // The formulas of several types divide by N-1; a one-sample window must
  // still be a finite, neutral weight.
  for (int32_t type = 0; type < YSignalWindow::TypeCount; ++type) {
    YSignalWindow window;
    window.Create(1, type, false);
    ASSERT_EQ(window.GetCount(), 1);
    const float w = window.GetTable()[0];
    EXPECT_TRUE(std::isfinite(w)) << YSignalWindow::GetTypeName(type);
    EXPECT_TRUE(std::isfinite(window.GetSum()));
    if (type == YSignalWindow::Kaiser) {
      // Centred on N/2 and scaled by N: the single weight is the edge value.
      EXPECT_NEAR(w, 1.0 / std::cyl_bessel_i(0.0, YSignalWindow::KaiserBeta(170.0)), 1e-12);
    } else {
      EXPECT_EQ(w, 1.0f) << YSignalWindow::GetTypeName(type);
      EXPECT_EQ(window.GetSum(), 1.0f);
    }
  }
}

TEST(YSignalWindowTest, KaiserMatchesTheLibraryBesselFunction) {
  for (double attenuation : {40.0, 60.0, 96.0, 170.0}) {
    YSignalWindow window;
    window.SetAttenuation(attenuation);
    const int32_t length = 64;
    window.Create(length, YSignalWindow::Kaiser, false);
    const double beta = 0.1102 * attenuation - 0.95874;
    const double norm = std::cyl_bessel_i(0.0, beta);
    for (int32_t n = 0; n < length; ++n) {
      const double d = n - length / 2.0;
      const double r = std::max(0.0, 1.0 - 4.0 * d * d / (double(length) * length));
      const double expected = std::cyl_bessel_i(0.0, beta * std::sqrt(r)) / norm;
      // The series stops at a relative term of 1e-8.
      ASSERT_NEAR(window.GetTable()[n], expected, 1e-7 + 2e-8 * expected) << "A=" << attenuation << " n=" << n;
    }
    EXPECT_NEAR(window.GetTable()[length / 2], 1.0f, 1e-7f);
  }
  EXPECT_NEAR(YSignalWindow::KaiserBeta(170.0), 17.77526, 1e-9);
}

TEST(YSignalWindowTest, BesselSeriesAgreesWithTheLibrary) {
  for (double x : {0.0, 1e-5, 0.5, 1.0, 3.0, 10.0, 17.77526}) {
    const double expected = std::cyl_bessel_i(0.0, x);
    EXPECT_NEAR(YSignalWindow::BesselI0(x), expected, 2e-8 * expected) << x;
  }
}

TEST(YSignalWindowTest, KaiserBelowTwentyDecibelsIsFlat) {
  YSignalWindow window;
  window.SetAttenuation(19.9);
  window.Create(16, YSignalWindow::Kaiser, false);
  EXPECT_EQ(Weights(window), std::vector<float>(16, 1.0f));
}

TEST(YSignalWindowTest, ComplementaryHalvesAddUpToOne) {
  YSignalWindow window;
  window.Create(4, YSignalWindow::Hann, true);
  // Hann of 4: 0, 0.75, 0.75, 0; the first half becomes 1 - second half.
  EXPECT_NEAR(window.GetTable()[0], 0.25f, 1e-7f);
  EXPECT_NEAR(window.GetTable()[1], 1.0f, 1e-7f);
  EXPECT_NEAR(window.GetTable()[2], 0.75f, 1e-7f);
  EXPECT_NEAR(window.GetTable()[3], 0.0f, 1e-7f);

  for (int32_t type = 0; type < YSignalWindow::TypeCount; ++type) {
    for (int32_t length : {7, 512}) {
      window.Create(length, type, true);
      const int32_t half = length / 2;
      for (int32_t n = 0; n < half; ++n) {
        ASSERT_NEAR(window.GetTable()[n] + window.GetTable()[n + half], 1.0f, 1e-7f) << type << " " << n;
      }
      double sum = 0.0;
      for (float w : Weights(window)) sum += w;
      EXPECT_NEAR(window.GetSum(), sum, 1e-4);
    }
  }
}

TEST(YSignalWindowTest, UnknownTypeRaisesOnlyForNonEmptyWindows) {
  for (int32_t type : {9, -1, 1000}) {
    YSignalWindow window;
    try {
      window.Create(4, type, false);
      FAIL() << "type " << type << " was accepted";
    } catch (const YException& e) {
      EXPECT_TRUE(e.GetMessage() == YString("Unknown signal window type."));
      EXPECT_EQ(e.GetCode(), 0);
      EXPECT_EQ(e.GetContext().GetLength(), 0);
    }
    // Type and length are stored and the table sized before the check.
    EXPECT_EQ(window.GetType(), type);
    EXPECT_EQ(window.GetLength(), 4);
    EXPECT_EQ(window.GetCount(), 4);
    EXPECT_NO_THROW(window.Create(0, type, false));
    EXPECT_EQ(window.GetCount(), 0);
  }
}

TEST(YSignalWindowTest, UpdateRebuildsOnlyForANewLengthOrType) {
  YSignalWindow window;
  EXPECT_EQ(window.GetType(), YSignalWindow::Hann);
  EXPECT_EQ(window.GetLength(), 0);
  EXPECT_EQ(window.GetAttenuation(), 170.0);
  window.Update(8, YSignalWindow::Hann, false);
  const std::vector<float> plain = Weights(window);
  window.Update(8, YSignalWindow::Hann, true);  // the flag alone keeps the table
  EXPECT_EQ(Weights(window), plain);
  window.Update(8, YSignalWindow::Blackman, true);
  EXPECT_NE(Weights(window), plain);
  window.Update(16, YSignalWindow::Blackman, false);
  EXPECT_EQ(window.GetCount(), 16);
}

TEST(YSignalWindowTest, TableCapacityFollowsPowersOfTwo) {
  YSignalWindow window;
  window.Create(5, YSignalWindow::Hann, false);
  window.Create(100, YSignalWindow::Hann, false);
  window.Create(3, YSignalWindow::Hann, false);
  EXPECT_EQ(window.GetCount(), 3);
  window.Create(0, YSignalWindow::Hann, false);
  EXPECT_EQ(window.GetTable(), nullptr);

  struct Case {
    int32_t Count, Capacity;
  };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{5, 8}, Case{1024, 1024}, Case{1025, 2048}}) {
    EXPECT_EQ(YAlignedFloatArray::CapacityFor(c.Count), c.Capacity) << c.Count;
  }
  YAlignedFloatArray array;
  array.Resize(100, false);
  EXPECT_EQ(array.Capacity(), 128);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(array.Data()) % 32, 0u);
  array[99] = 7.0f;
  array.Resize(10, false);
  EXPECT_EQ(array.Capacity(), 128);
  array.Resize(100, false);
  EXPECT_EQ(array[99], 7.0f);
  array.Resize(10, true);
  EXPECT_EQ(array.Capacity(), 16);
}

TEST(YSignalWindowTest, TypeNames) {
  const char* const expected[] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                                  "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
  for (int32_t type = 0; type < YSignalWindow::TypeCount; ++type) {
    EXPECT_STREQ(YSignalWindow::GetTypeName(type), expected[type]);
  }
  EXPECT_EQ(YSignalWindow::GetTypeName(9), nullptr);
  EXPECT_EQ(YSignalWindow::GetTypeName(-1), nullptr);
}

}  // namespace
