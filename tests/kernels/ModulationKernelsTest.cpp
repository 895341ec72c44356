// The modulation combine kernels of each build against references that follow
// each build's rounding, and their edge cases.

#include <functional>

#include "KernelTestSupport.h"

namespace {

using namespace kerneltest;

float ProcMax(float a, float b) { return a > b ? a : b; }
float ProcMin(float a, float b) { return a < b ? a : b; }

// x + amount (target - x), fused or with separate roundings.
float RefBlend(bool fused, float x, float target, float amount) { return RefMulAdd(fused, target - x, amount, x); }

struct ModCase {
  const char* name;
  bool perSample;
  std::function<void(const BuildTable&, float* values, const float* m, int32_t n, float amount)> run;
  std::function<float(bool fused, float x, float m, float amount)> reference;
};

constexpr float kValue = 0.625f;

const std::vector<ModCase>& ModCases() {
  static const std::vector<ModCase> cases = {
      {"ModAddConstantFloat", false,
       [](const BuildTable& k, float* v, const float*, int32_t n, float a) { k.ModAddConstantFloat(v, n, kValue, a); },
       [](bool, float x, float, float a) { return x + kValue * a; }},
      {"ModSubtractConstantFloat", false,
       [](const BuildTable& k, float* v, const float*, int32_t n, float a) {
         k.ModSubtractConstantFloat(v, n, kValue, a);
       },
       [](bool, float x, float, float a) { return x - kValue * a; }},
      {"ModMaxConstantFloat", false,
       [](const BuildTable& k, float* v, const float*, int32_t n, float a) { k.ModMaxConstantFloat(v, n, kValue, a); },
       [](bool f, float x, float, float a) { return RefBlend(f, x, ProcMax(kValue, x), a); }},
      {"ModMinConstantFloat", false,
       [](const BuildTable& k, float* v, const float*, int32_t n, float a) { k.ModMinConstantFloat(v, n, kValue, a); },
       [](bool f, float x, float, float a) { return RefBlend(f, x, ProcMin(kValue, x), a); }},
      {"ModMultiplyFloat", true,
       [](const BuildTable& k, float* v, const float* m, int32_t n, float a) { k.ModMultiplyFloat(v, m, n, a); },
       [](bool f, float x, float m, float a) {
         return f ? std::fmaf(-a, std::fmaf(-m, x, x), x) : (m * x - x) * a + x;
       }},
      {"ModAddFloat", true,
       [](const BuildTable& k, float* v, const float* m, int32_t n, float a) { k.ModAddFloat(v, m, n, a); },
       [](bool f, float x, float m, float a) { return RefMulAdd(f, m, a, x); }},
      {"ModSubtractFloat", true,
       [](const BuildTable& k, float* v, const float* m, int32_t n, float a) { k.ModSubtractFloat(v, m, n, a); },
       [](bool f, float x, float m, float a) { return RefMulAdd(f, -m, a, x); }},
      {"ModMaxFloat", true,
       [](const BuildTable& k, float* v, const float* m, int32_t n, float a) { k.ModMaxFloat(v, m, n, a); },
       [](bool f, float x, float m, float a) { return RefBlend(f, x, ProcMax(m, x), a); }},
      {"ModMinFloat", true,
       [](const BuildTable& k, float* v, const float* m, int32_t n, float a) { k.ModMinFloat(v, m, n, a); },
       [](bool f, float x, float m, float a) { return RefBlend(f, x, ProcMin(m, x), a); }},
  };
  return cases;
}

class ModulationKernelTest : public KernelBuildTest {};

// Every layout; "in place" runs the per-sample forms with m the values array itself.
TEST_P(ModulationKernelTest, MatchesReferenceForEveryLayout) {
  for (const ModCase& c : ModCases()) {
    for (float amount : {0.0f, 0.3f, 1.0f}) {
      for (const Layout& l : Layouts(true)) {
        if (l.InPlace && !c.perSample) continue;
        SCOPED_TRACE(std::string(c.name) + ", amount " + std::to_string(amount) + ", " + Where(l));
        const std::vector<float> values = Signal(l.Count, 21, true), m = Signal(l.Count, 22, true);
        const std::vector<float>& source = l.InPlace ? values : m;
        Guarded x(l.Count, l.Offset), mod(l.Count, 1 - l.Offset);
        x.Fill(values);
        mod.Fill(m);
        c.run(K(), x.Data(), l.InPlace ? x.Data() : mod.Data(), l.Count, amount);
        for (int32_t i = 0; i < l.Count; ++i) {
          const float want = c.reference(K().Fused(), values[size_t(i)], source[size_t(i)], amount);
          ASSERT_TRUE(SameFloat(x[i], want)) << i << ": " << x[i] << " vs " << want;
        }
        ASSERT_TRUE(x.GuardsIntact());
      }
    }
  }
}

TEST_P(ModulationKernelTest, KnownValues) {
  auto repeated = [](std::vector<float> v) {
    std::vector<float> out;
    for (int r = 0; r < 10; ++r) out.insert(out.end(), v.begin(), v.end());
    return out;
  };
  const std::vector<float> finite = repeated({0.2f, 0.8f, -3.0f, 1e6f});
  const auto n = int32_t(finite.size());
  // Amount 0 leaves finite values unchanged in every mode.
  const std::vector<float> m = repeated({0.5f, -2.0f, 7.0f, 0.0f});
  for (const ModCase& c : ModCases()) {
    std::vector<float> x = finite;
    c.run(K(), x.data(), m.data(), n, 0.0f);
    EXPECT_EQ(x, finite) << c.name;
  }
  std::vector<float> x = repeated({0.2f, 0.8f});
  K().ModMaxConstantFloat(x.data(), int32_t(x.size()), 0.5f, 1.0f);
  EXPECT_EQ(x, repeated({0.5f, 0.8f}));
  x = repeated({0.2f, 0.8f});
  K().ModMaxConstantFloat(x.data(), int32_t(x.size()), 0.5f, 0.5f);
  for (size_t i = 0; i < x.size(); i += 2) {
    EXPECT_FLOAT_EQ(x[i], 0.35f);
    EXPECT_EQ(x[i + 1], 0.8f);
  }
  x = finite;
  K().ModMinFloat(x.data(), m.data(), n, 1.0f);
  for (int32_t i = 0; i < n; ++i) EXPECT_EQ(x[size_t(i)], std::min(finite[size_t(i)], m[size_t(i)])) << i;
  x = finite;
  K().ModMultiplyFloat(x.data(), m.data(), n, 1.0f);
  for (int32_t i = 0; i < n; ++i) EXPECT_FLOAT_EQ(x[size_t(i)], finite[size_t(i)] * m[size_t(i)]) << i;
  const std::vector<float> ones(finite.size(), 1.0f);
  for (float amount : {0.3f, 1.0f, -2.0f}) {
    x = finite;
    K().ModMultiplyFloat(x.data(), ones.data(), n, amount);
    EXPECT_EQ(x, finite) << amount;
  }
  x = finite;
  K().ModAddConstantFloat(x.data(), n, 2.0f, 0.25f);
  for (int32_t i = 0; i < n; ++i) EXPECT_EQ(x[size_t(i)], finite[size_t(i)] + 0.5f) << i;
}

TARNWICK_INSTANTIATE_BUILDS(ModulationKernelTest);

}  // namespace
