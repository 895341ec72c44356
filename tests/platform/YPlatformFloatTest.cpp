#include "platform/YPlatformFloat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// volatile keeps the compiler from folding the arithmetic at build time.
double Multiply(double a, double b) {
  volatile double x = a, y = b;
  return x * y;
}

float MultiplyFloat(float a, float b) {
  volatile float x = a, y = b;
  return x * y;
}

}  // namespace

TEST(YPlatformFloat, GuardFlushesDenormalsAndRestores) {
  const uint32_t before = PlatformGetFloatControl();
  ASSERT_EQ(before & (PlatformFlushToZeroBit | PlatformDenormalsAreZeroBit), 0u);
  const double denormal = DBL_MIN / 4;
  ASSERT_EQ(std::fpclassify(denormal), FP_SUBNORMAL);
  // Without the bits, denormals are produced and read as themselves.
  EXPECT_EQ(std::fpclassify(Multiply(DBL_MIN, 0.25)), FP_SUBNORMAL);
  EXPECT_EQ(Multiply(denormal, 4.0), DBL_MIN);
  {
    YFlushToZeroGuard guard;
    const uint32_t inside = PlatformGetFloatControl();
    EXPECT_EQ(inside & 0x8040u, 0x8040u);
    EXPECT_EQ(Multiply(DBL_MIN, 0.25), 0.0);         // flush-to-zero: results
    EXPECT_EQ(Multiply(denormal, 4.0), 0.0);         // denormals-are-zero: inputs
    EXPECT_EQ(MultiplyFloat(FLT_MIN, 0.25f), 0.0f);  // single precision alike
    EXPECT_EQ(Multiply(1.5, 2.0), 3.0);              // normal numbers unaffected
  }
  // The low six bits are sticky exception flags that the arithmetic sets.
  EXPECT_EQ(PlatformGetFloatControl() & ~0x3Fu, before & ~0x3Fu);
  EXPECT_EQ(std::fpclassify(Multiply(DBL_MIN, 0.25)), FP_SUBNORMAL);
}

TEST(YPlatformFloat, EnableSetsBothBits) {
  const uint32_t before = PlatformGetFloatControl();
  PlatformEnableFlushToZero();
  EXPECT_EQ(PlatformGetFloatControl() & ~0x3Fu, (before | 0x8040u) & ~0x3Fu);
  EXPECT_EQ(Multiply(DBL_MIN, 0.25), 0.0);
  PlatformSetFloatControl(before);
  EXPECT_EQ(PlatformGetFloatControl(), before);
}
