#include "hosts/vst3/YVST3ParameterContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hosts/vst3/YVST3Controller.h"

using namespace YVST3;

namespace {

// A record full of a byte no field takes, so that every field the container
// leaves out shows.
ParameterInfo DirtyInfo() {
  ParameterInfo info;
  std::memset(&info, 0x5a, sizeof info);
  return info;
}

YString Repeated(char16_t unit, int32_t count) {
  const std::u16string units(size_t(count), unit);
  return YString::FromUtf16(units.data(), count);
}

}  // namespace

// The host's record carries every registered field, a zero-terminated title,
// and empty short title and units, whatever the record held before.
TEST(YVST3ParameterContainerTest, InfoFillsTheWholeRecord) {
  YVST3ParameterContainer list;
  list.Add(7, YString("Gain"), 0, 0.25, ParameterInfo::kCanAutomate, 3);
  list.Add(32767, YString("Bypass"), 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);

  ParameterInfo info = DirtyInfo();
  ASSERT_TRUE(list.GetInfo(0, info));
  EXPECT_EQ(info.id, 7u);
  const char16_t gain[] = u"Gain";
  EXPECT_EQ(std::memcmp(info.title, gain, sizeof gain), 0);
  for (int32_t i = 5; i < 128; ++i) EXPECT_EQ(info.title[i], 0) << i;
  for (int32_t i = 0; i < 128; ++i) {
    EXPECT_EQ(info.shortTitle[i], 0) << i;
    EXPECT_EQ(info.units[i], 0) << i;
  }
  EXPECT_EQ(info.stepCount, 0);
  EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 0.25);
  EXPECT_EQ(info.unitId, 3);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);

  ASSERT_TRUE(list.GetInfo(1, info));
  EXPECT_EQ(info.id, 32767u);
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_EQ(info.unitId, kRootUnitId);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
  EXPECT_DOUBLE_EQ(list.GetNormalized(7), 0.25);

  ParameterInfo untouched = DirtyInfo();
  for (const int32_t index : {-1, 2}) {
    EXPECT_FALSE(list.GetInfo(index, untouched)) << index;
    const ParameterInfo dirty = DirtyInfo();
    EXPECT_EQ(std::memcmp(&untouched, &dirty, sizeof dirty), 0) << index;
  }
}

// A title longer than the host's field keeps its first 127 units and the
// terminating zero.
TEST(YVST3ParameterContainerTest, LongTitleIsCutToTheField) {
  YVST3ParameterContainer list;
  list.Add(1, Repeated(u'x', 200), 0, 0.0, 0);
  ParameterInfo info = DirtyInfo();
  ASSERT_TRUE(list.GetInfo(0, info));
  for (int32_t i = 0; i < 127; ++i) ASSERT_EQ(info.title[i], u'x') << i;
  EXPECT_EQ(info.title[127], 0);
}

// A new title reports a change only when what the host sees changes: the
// same title and steps again, or a longer title whose cut is the same, do not.
TEST(YVST3ParameterContainerTest, RetitleReportsOnlyRealChanges) {
  YVST3ParameterContainer list;
  list.Add(4, YString("Mix"), 0, 1.0, 0);
  list.Add(5, Repeated(u'y', 127), 0, 0.0, 0);

  EXPECT_FALSE(list.Retitle(4, YString("Mix"), 0));
  EXPECT_TRUE(list.Retitle(4, YString("Blend"), 0));
  EXPECT_FALSE(list.Retitle(4, YString("Blend"), 0));
  EXPECT_TRUE(list.Retitle(4, YString("Blend"), 3));
  EXPECT_FALSE(list.Retitle(5, Repeated(u'y', 140), 0));
  EXPECT_FALSE(list.Retitle(99, YString("Unknown"), 0));

  ParameterInfo info = DirtyInfo();
  ASSERT_TRUE(list.GetInfo(0, info));
  const char16_t blend[] = u"Blend";
  EXPECT_EQ(std::memcmp(info.title, blend, sizeof blend), 0);
  EXPECT_EQ(info.stepCount, 3);
  EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 1.0);
}
