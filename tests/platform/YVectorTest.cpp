// The array routines run in vectors with a scalar tail: every length around
// the vector width, every misalignment and the in-place forms must give
// exactly the bits of the plain element-by-element loop.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "platform/YVector.h"

namespace yvector_test {

using Binary = std::function<void(const float* a, const float* b, float* dst, int32_t n)>;
using Element = std::function<float(float a, float b, float old)>;

struct BinaryCase {
  const char* Name;
  Binary Routine;
  Element Expected;
};

// Values with awkward bits: signed zeros, denormals, infinities, NaN.
std::vector<float> Values(size_t n, uint32_t seed) {
  const float special[] = {0.0f,
                           -0.0f,
                           1e-40f,
                           -3.5f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::nanf(""),
                           7.25f};
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    v[i] = (seed >> 28) < 3 ? special[(seed >> 8) % 8] : float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 20);
  }
  return v;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b); }

TEST(YVector, ElementWiseRoutinesMatchTheScalarLoopAtEveryLengthAndOffset) {
  const BinaryCase cases[] = {
      {"Add", [](const float* a, const float* b, float* d, int32_t n) { YVector::Add(a, b, d, n); },
       [](float a, float b, float) { return a + b; }},
      {"AddInPlace", [](const float* a, const float*, float* d, int32_t n) { YVector::AddInPlace(a, d, n); },
       [](float a, float, float old) { return old + a; }},
      {"SubInPlace", [](const float* a, const float*, float* d, int32_t n) { YVector::SubInPlace(a, d, n); },
       [](float a, float, float old) { return old - a; }},
      {"Mul", [](const float* a, const float* b, float* d, int32_t n) { YVector::Mul(a, b, d, n); },
       [](float a, float b, float) { return a * b; }},
      {"MulInPlace", [](const float* a, const float*, float* d, int32_t n) { YVector::MulInPlace(a, d, n); },
       [](float a, float, float old) { return old * a; }},
      {"MulConstant", [](const float* a, const float*, float* d, int32_t n) { YVector::MulConstant(a, 0.3f, d, n); },
       [](float a, float, float) { return a * 0.3f; }},
      {"MulConstantInPlace",
       [](const float*, const float*, float* d, int32_t n) { YVector::MulConstantInPlace(-1.7f, d, n); },
       [](float, float, float old) { return old * -1.7f; }},
      {"AddConstantInPlace",
       [](const float*, const float*, float* d, int32_t n) { YVector::AddConstantInPlace(0.1f, d, n); },
       [](float, float, float old) { return old + 0.1f; }},
      {"AddProduct", [](const float* a, const float* b, float* d, int32_t n) { YVector::AddProduct(a, b, d, n); },
       [](float a, float b, float old) { return old + a * b; }},
      {"Sqr", [](const float* a, const float*, float* d, int32_t n) { YVector::Sqr(a, d, n); },
       [](float a, float, float) { return a * a; }},
      {"Abs", [](const float* a, const float*, float* d, int32_t n) { YVector::Abs(a, d, n); },
       [](float a, float, float) { return std::fabs(a); }},
      {"Sqrt", [](const float* a, const float*, float* d, int32_t n) { YVector::Sqrt(a, d, n); },
       [](float a, float, float) { return std::sqrt(a); }},
  };
  for (const BinaryCase& c : cases) {
    for (int32_t offset = 0; offset < 4; ++offset) {
      for (int32_t n = 0; n <= 37; ++n) {
        const std::vector<float> a = Values(size_t(n + offset), uint32_t(n * 7 + offset));
        const std::vector<float> b = Values(size_t(n + offset), uint32_t(n * 13 + offset + 1));
        std::vector<float> d = Values(size_t(n + offset), uint32_t(n * 5 + offset + 2));
        const std::vector<float> old = d;
        c.Routine(a.data() + offset, b.data() + offset, d.data() + offset, n);
        for (int32_t i = 0; i < n; ++i) {
          const size_t k = size_t(i + offset);
          ASSERT_TRUE(SameBits(d[k], c.Expected(a[k], b[k], old[k])))
              << c.Name << " length " << n << " offset " << offset << " element " << i;
        }
      }
    }
  }
}

TEST(YVector, MagnitudeOfInterleavedPairsMatchesTheScalarFormula) {
  for (int32_t count = 0; count <= 19; ++count) {
    const std::vector<float> pairs = Values(size_t(2 * count + 1), uint32_t(count + 40));
    std::vector<float> magnitudes(size_t(count) + 1, -1.0f);
    YVector::Magnitude(pairs.data() + 1, magnitudes.data(), count);
    for (int32_t k = 0; k < count; ++k) {
      const float re = pairs[size_t(2 * k + 1)], im = pairs[size_t(2 * k + 2)];
      ASSERT_TRUE(SameBits(magnitudes[size_t(k)], std::sqrt(re * re + im * im))) << count << " " << k;
    }
    EXPECT_EQ(magnitudes[size_t(count)], -1.0f) << "wrote past the end";
  }
}

TEST(YVector, FiniteClampZeroesNonFiniteValuesAndBoundsTheRest) {
  for (const float limit : {1.0f, 7.25f, 1e30f}) {
    for (int32_t n = 0; n <= 21; ++n) {
      std::vector<float> v = Values(size_t(n), uint32_t(n + 70));
      const std::vector<float> old = v;
      YVector::FiniteClampInPlace(v.data(), n, limit);
      for (int32_t i = 0; i < n; ++i) {
        const float x = old[size_t(i)];
        const float expected = !(std::fabs(x) <= std::numeric_limits<float>::max()) ? 0.0f
                               : x > limit                                          ? limit
                               : x < -limit                                         ? -limit
                                                                                    : x;
        ASSERT_TRUE(std::memcmp(&v[size_t(i)], &expected, sizeof expected) == 0)
            << "limit " << limit << " value " << x << " gave " << v[size_t(i)];
      }
    }
  }
}

TEST(YVector, InPlaceCallsWithTheSameArrayTwice) {
  std::vector<float> v = Values(29, 3);
  const std::vector<float> old = v;
  YVector::MulInPlace(v.data(), v.data(), int32_t(v.size()));
  for (size_t i = 0; i < v.size(); ++i) EXPECT_TRUE(SameBits(v[i], old[i] * old[i])) << i;
  v = old;
  YVector::Mul(v.data(), v.data(), v.data(), int32_t(v.size()));
  for (size_t i = 0; i < v.size(); ++i) EXPECT_TRUE(SameBits(v[i], old[i] * old[i])) << i;
}

TEST(YVector, MaxAbsIgnoresNaNAtEveryPosition) {
  struct Case {
    std::vector<float> Values;
    float Expected;
  };
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{}, 0.0f},
      {{-0.0f}, 0.0f},
      {{nan, nan, nan, nan, nan}, 0.0f},
      {{nan, -2.0f, 1.0f, 0.5f, 0.25f, 3.0f, nan}, 3.0f},
      {{1.0f, 1.0f, 1.0f, nan, -9.5f}, 9.5f},
      {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, -0.8f, 0.75f}, 0.8f},
      {{1.0f, -inf, nan, 2.0f}, inf},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YVector::MaxAbs(c.Values.data(), int32_t(c.Values.size())), c.Expected);
  }
}

}  // namespace yvector_test
