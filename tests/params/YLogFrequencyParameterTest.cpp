// The log-frequency and filter-Q parameters: shown and typed texts, refused
// texts, and positions.

#include <gtest/gtest.h>

#include <cmath>

#include "params/YFilterQParameter.h"
#include "params/YLogFrequencyParameter.h"
#include "system/XmlTextTestSupport.h"

namespace ylogfrequencyparameter_test {

namespace {

TEST(YLogFrequencyParameterTest, ShowsAndReadsFrequencies) {
  YLogFrequencyParameter frequency(YValueStore::Own<double>(std::log10(440.0)));
  EXPECT_EQ(XmlTextTest::Utf8(frequency.GetValueText()), "440.0 Hz");
  EXPECT_NEAR(frequency.TextToNormalized(YTextView("1 kHz")), (3.0 - 1.3010299956639813) / 3.0, 1e-12);
  // 0 Hz and below are refused.
  EXPECT_EQ(frequency.TextToNormalized(YTextView("0 Hz")), 0.0);
  EXPECT_FALSE(frequency.GetDoubleValue().FromDisplayText(YTextView("-5")));
  EXPECT_DOUBLE_EQ(frequency.GetNumber(), std::log10(440.0));
  EXPECT_TRUE(frequency.GetDoubleValue().SetFromPeriod(0.001));
  EXPECT_DOUBLE_EQ(frequency.GetNumber(), 3.0);
}

TEST(YFilterQParameterTest, TypedQualitiesBecomePositions) {
  struct Case {
    const char* Text;
    double Position;
  };
  // ((20 - Q) / 19.95)^4, limited to 0..1.
  const Case cases[] = {{"0.71", 0.87410}, {"20", 0.0}, {"0.05", 1.0}, {"30", 0.063129}, {"-1", 1.0}};
  for (const Case& c : cases) {
    YFilterQParameter q(YValueStore::Own<double>(0.5));
    EXPECT_NEAR(q.TextToNormalized(XmlTextTest::FromUtf8(c.Text).View()), c.Position, 1e-5) << c.Text;
    q.GetDoubleValue().FromDisplayText(XmlTextTest::FromUtf8(c.Text).View());
    EXPECT_NEAR(q.GetNumber(), c.Position, 1e-5) << c.Text;
  }
  YFilterQParameter q(YValueStore::Own<double>(0.8746168546108438));
  EXPECT_EQ(XmlTextTest::Utf8(q.GetValueText()), "0.71");
  EXPECT_EQ(XmlTextTest::Utf8(q.NormalizedToText(0.0)), "20.00");
}

}  // namespace

}  // namespace ylogfrequencyparameter_test
