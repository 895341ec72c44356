// The power sums and the conjugate product of each build: against references
// that follow each build's rounding, and the conjugate product against
// std::complex<long double>.

#include <complex>

#include "KernelTestSupport.h"

namespace {

using namespace kerneltest;

class PowerSumKernelTest : public KernelBuildTest {};

// Two sources fuse the second square in the wider builds; three or more add
// each square in turn with separate roundings; the scale comes last.
float RefSquareSum(bool fused, const std::vector<std::vector<float>>& s, size_t i, int sources) {
  if (sources == 1) return s[0][i] * s[0][i];
  if (sources == 2) return RefMulAdd(fused, s[1][i], s[1][i], s[0][i] * s[0][i]);
  float sum = s[0][i] * s[0][i];
  for (int k = 1; k < sources; ++k) sum = sum + s[size_t(k)][i] * s[size_t(k)][i];
  return sum;
}

// Every layout and source count; "in place" writes over source 0 (and over
// source 1 with two sources).
TEST_P(PowerSumKernelTest, SumsOfSquaresMatchReference) {
  for (int sources = 1; sources <= 4; ++sources) {
    for (bool scaled : {false, true}) {
      for (const Layout& l : Layouts(true)) {
        for (int destination = 0; destination < (l.InPlace && sources == 2 ? 2 : 1); ++destination) {
          SCOPED_TRACE(std::to_string(sources) + " sources" + (scaled ? ", scaled, " : ", ") + Where(l) +
                       (destination ? ", over source 1" : ""));
          std::vector<std::vector<float>> s;
          std::vector<Guarded> held;
          for (int k = 0; k < sources; ++k) {
            s.push_back(Signal(l.Count, uint32_t(30 + k), true));
            held.emplace_back(l.Count, (k + l.Offset) % 2);
            held.back().Fill(s.back());
          }
          std::vector<const float*> pointers;
          for (Guarded& g : held) pointers.push_back(g.Data());
          Guarded separate(l.Count, l.Offset);
          float* dst = l.InPlace ? held[size_t(destination)].Data() : separate.Data();
          const float scale = 0.375f;
          if (scaled)
            K().ScaledSumOfSquaresFloat(dst, pointers.data(), sources, l.Count, scale);
          else
            K().SumOfSquaresFloat(dst, pointers.data(), sources, l.Count);
          for (int32_t i = 0; i < l.Count; ++i) {
            float want = RefSquareSum(K().Fused(), s, size_t(i), sources);
            if (scaled) want = want * scale;
            ASSERT_TRUE(SameFloat(dst[i], want)) << i << ": " << dst[i] << " vs " << want;
          }
          ASSERT_TRUE(separate.GuardsIntact());
          for (const Guarded& g : held) ASSERT_TRUE(g.GuardsIntact());
        }
      }
    }
  }
}

TEST_P(PowerSumKernelTest, KnownSums) {
  const int32_t n = 37;
  std::vector<float> three(n, 3.0f), four(n, 4.0f), minus3(n, -3.0f), one(n, 1.0f), two(n, 2.0f), dst(n);
  const float* pair[] = {three.data(), four.data()};
  K().SumOfSquaresFloat(dst.data(), pair, 2, n);
  EXPECT_EQ(dst, std::vector<float>(n, 25.0f));
  K().ScaledSumOfSquaresFloat(dst.data(), pair, 2, n, 0.5f);
  EXPECT_EQ(dst, std::vector<float>(n, 12.5f));
  const float* single[] = {minus3.data()};
  K().SumOfSquaresFloat(dst.data(), single, 1, n);
  EXPECT_EQ(dst, std::vector<float>(n, 9.0f));
  K().ScaledSumOfSquaresFloat(dst.data(), single, 1, n, 0.5f);
  EXPECT_EQ(dst, std::vector<float>(n, 4.5f));
  // Three sources with the destination as source 0.
  const float* triple[] = {one.data(), two.data(), two.data()};
  K().SumOfSquaresFloat(one.data(), triple, 3, n);
  EXPECT_EQ(one, std::vector<float>(n, 9.0f));
  // A count of 0, or no source at all, writes nothing.
  std::vector<float> untouched(n, -1.0f);
  for (int sources : {0, -1, 1, 2, 3}) {
    K().SumOfSquaresFloat(untouched.data(), triple, sources, 0);
    K().ScaledSumOfSquaresFloat(untouched.data(), triple, sources, 0, 2.0f);
    if (sources < 1) {
      K().SumOfSquaresFloat(untouched.data(), nullptr, sources, n);
      K().ScaledSumOfSquaresFloat(untouched.data(), nullptr, sources, n, 2.0f);
    }
  }
  EXPECT_EQ(untouched, std::vector<float>(n, -1.0f));
}

// dst = a * conj(b): bit for bit against the build's rounding, and within a few
// units of the exact product; dst may be a, b, or both.
TEST_P(PowerSumKernelTest, ConjugateProductMatchesLongDoubleComplex) {
  for (const Layout& l : Layouts(true)) {
    for (int alias = 0; alias < (l.InPlace ? 3 : 1); ++alias) {
      SCOPED_TRACE(Where(l) + (alias == 0 ? "" : alias == 1 ? " over a" : " over a and b"));
      const std::vector<float> a = Signal(2 * l.Count, 41, false), b0 = Signal(2 * l.Count, 42, false);
      const std::vector<float>& b = alias == 2 ? a : b0;
      Guarded va(2 * l.Count, l.Offset), vb(2 * l.Count, 1 - l.Offset), out(2 * l.Count, l.Offset);
      va.Fill(a);
      vb.Fill(b);
      float* dst = alias == 0 ? out.Data() : va.Data();
      K().MultiplyConjugateComplexFloat(dst, va.Data(), alias == 2 ? va.Data() : vb.Data(), l.Count);
      for (int32_t k = 0; k < l.Count; ++k) {
        const float ar = a[size_t(2 * k)], ai = a[size_t(2 * k + 1)], br = b[size_t(2 * k)], bi = b[size_t(2 * k + 1)];
        const float re = RefMulAdd(K().Fused(), ai, bi, ar * br), im = RefMulAdd(K().Fused(), ai, br, -(ar * bi));
        ASSERT_TRUE(SameFloat(dst[2 * k], re) && SameFloat(dst[2 * k + 1], im)) << k;
        const std::complex<long double> exact = std::complex<long double>(ar, ai) *
                                                std::conj(std::complex<long double>(br, bi));
        const long double size = fabsl(ar * br) + fabsl(ai * bi) + fabsl(ai * br) + fabsl(ar * bi);
        ASSERT_LE(fabsl(dst[2 * k] - exact.real()), 2 * kFloatEps * size) << k;
        ASSERT_LE(fabsl(dst[2 * k + 1] - exact.imag()), 2 * kFloatEps * size) << k;
      }
      ASSERT_TRUE(out.GuardsIntact() && va.GuardsIntact() && vb.GuardsIntact());
    }
  }
  std::vector<float> a, b, power;
  for (int r = 0; r < 12; ++r) a.insert(a.end(), {1, 2}), b.insert(b.end(), {3, 4}), power.insert(power.end(), {3, 4});
  std::vector<float> dst(a.size());
  K().MultiplyConjugateComplexFloat(dst.data(), a.data(), b.data(), 12);
  for (size_t i = 0; i < dst.size(); i += 2) EXPECT_TRUE(dst[i] == 11.0f && dst[i + 1] == 2.0f) << i;
  K().MultiplyConjugateComplexFloat(power.data(), power.data(), power.data(), 12);
  for (size_t i = 0; i < power.size(); i += 2) {
    EXPECT_EQ(power[i], 25.0f);
    if (!K().Fused()) {
      EXPECT_EQ(power[i + 1], 0.0f);
    }
  }
}

TARNWICK_INSTANTIATE_BUILDS(PowerSumKernelTest);

}  // namespace
