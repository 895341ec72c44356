#include "plugin/YHostSync.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/YVariant.h"
#include "params/ValueTestText.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr uint8_t Storing = YSettingsArchive::Storing | YSettingsArchive::CurrentNaming;
constexpr uint8_t Loading = YSettingsArchive::CurrentNaming;

// The length of one cycle in seconds by the closed form 240 / (tempo x rate).
double CycleSeconds(double tempo, double rate) { return 240.0 / (tempo * rate); }

struct HostSyncTest : ::testing::Test {
  HostSyncTest() { sync.Init(nullptr); }
  void Set(int32_t length, int32_t type, int32_t count) {
    sync.Length.GetSelectionValue().GetStore().Get<int32_t>() = length;
    sync.Type.GetSelectionValue().GetStore().Get<int32_t>() = type;
    sync.Count.GetIntValue().SetNumber(count);
    sync.UpdateRate();
  }
  YHostSync sync;
};

TEST_F(HostSyncTest, Parameters) {
  EXPECT_EQ(Utf8(sync.Enabled.GetDisplayName(false)), "Synchronization");
  EXPECT_EQ(Utf8(sync.Enabled.GetDisplayName(true)), "Sync");
  EXPECT_EQ(Utf8(YString::FromString4(sync.Enabled.GetIdentifier())), "sync");
  EXPECT_FALSE(sync.IsEnabled());
  const uint8_t* colour = sync.Enabled.GetPresentation().Colour;
  EXPECT_EQ(uint32_t(colour[0] | colour[1] << 8 | colour[2] << 16 | uint32_t(colour[3]) << 24), 0xFF4F6C7Fu);
  EXPECT_EQ(Utf8(YString::FromString4(sync.Length.GetIdentifier())), "synclength__");
  EXPECT_EQ(Utf8(YString::FromString4(sync.Type.GetIdentifier())), "synctype");
  EXPECT_EQ(Utf8(YString::FromString4(sync.Phase.GetIdentifier())), "syncphase");
  EXPECT_EQ(Utf8(YString::FromString4(sync.Count.GetIdentifier())), "synccount");
  EXPECT_EQ(sync.Length.GetStepCount(), 15);
  EXPECT_EQ(Utf8(sync.Length.GetValueText()), "1 / 4");
  EXPECT_EQ(sync.Type.GetStepCount(), 4);
  EXPECT_EQ(sync.Count.GetHostOrder(), 110300);
  EXPECT_EQ(sync.GetRate(), 4.0) << "quarter notes by default";
  EXPECT_EQ(sync.GetPhaseOffset(), 0.25);
  const YString help = sync.Type.GetDescription();
  EXPECT_NE(Utf8(help).find("'1/4 Triplet' at 160 bpm = 250 ms"), std::string::npos);

  YHostSync named;
  named.Name = YString("2");
  named.Init(nullptr);
  EXPECT_EQ(Utf8(named.Enabled.GetDisplayName(false)), "Synchronization 2");
  EXPECT_EQ(Utf8(YString::FromString4(named.Enabled.GetIdentifier())), "sync2");
  EXPECT_EQ(Utf8(YString::FromString4(named.Count.GetIdentifier())), "synccount2");
}

TEST_F(HostSyncTest, RateTableAgainstTheClosedForm) {
  for (int32_t index = 0; index < YHostSync::LengthCount; ++index) {
    Set(index, 0, 1);
    EXPECT_EQ(sync.GetRate(), std::pow(2.0, index - 7)) << index;
  }
  struct Case {
    const char* Name;
    int32_t Length;
    int32_t Type;
    int32_t Count;
    double Tempo;
    double Seconds;
  } cases[] = {
      {"1/4 straight at 120", 9, 0, 1, 120.0, 0.5},        {"1/4 triplet at 160", 9, 1, 1, 160.0, 0.25},
      {"dotted 1/4 at 120", 9, 2, 1, 120.0, 0.75},         {"1/4 tuplet at 120", 9, 3, 1, 120.0, 0.4},
      {"1 straight, count 3, at 60", 7, 0, 3, 60.0, 12.0}, {"128 at 120", 0, 0, 1, 120.0, 256.0},
  };
  for (const Case& c : cases) {
    Set(c.Length, c.Type, c.Count);
    EXPECT_NEAR(CycleSeconds(c.Tempo, sync.GetRate()), c.Seconds, 1e-12) << c.Name;
  }
  Set(14, 1, 64);
  EXPECT_EQ(sync.GetRate(), 3.0) << "1 / 128 triplets, count 64";
}

// Each setting alone moves the rate, and so does dropping the count.
TEST_F(HostSyncTest, TheRateFollowsEachSettingAlone) {
  Set(9, 0, 1);
  EXPECT_EQ(sync.GetRate(), 4.0);
  Set(9, 0, 4);
  EXPECT_EQ(sync.GetRate(), 1.0);
  Set(9, 2, 4);
  EXPECT_EQ(sync.GetRate(), YHostSync::TypeFactors[2]);
  Set(8, 2, 4);
  EXPECT_EQ(sync.GetRate(), YHostSync::TypeFactors[2] / 2.0);
  sync.Options = YHostSync::HasPhase;
  sync.UpdateRate();
  EXPECT_EQ(sync.GetRate(), 2.0 * YHostSync::TypeFactors[2]);
  sync.Options = YHostSync::HasPhase | YHostSync::HasCount;
  sync.UpdateRate();
  EXPECT_EQ(sync.GetRate(), YHostSync::TypeFactors[2] / 2.0);
}

TEST_F(HostSyncTest, StoreEncodesTheLengthFromTheWholeNote) {
  struct Case {
    const char* Name;
    int32_t Length;
    int32_t Type;
    int32_t Count;
    double Phase;
    int32_t Attributes;
    int32_t StoredLength;  // meaningful when written
  } cases[] = {
      {"defaults of the parameters", 9, 0, 1, 0.25, 1, 2},
      {"one whole note", 7, 0, 1, 0.25, 0, 0},
      {"everything", 0, 3, 64, 0.5, 4, -7},
  };
  for (const Case& c : cases) {
    Set(c.Length, c.Type, c.Count);
    sync.Phase.GetDoubleValue().SetNumber(c.Phase);
    YXmlNode node(YString("Sync"));
    sync.Store(YSettingsArchive(Storing, node));
    EXPECT_EQ(node.GetAttributeCount(), c.Attributes) << c.Name;
    if (node.HasAttribute(YHashedName(YString("Length")))) {
      EXPECT_EQ(node.GetAttribute().GetInt(), c.StoredLength) << c.Name;
    }

    Set(5, 1, 7);
    sync.Phase.GetDoubleValue().SetNumber(0.9);
    sync.Store(YSettingsArchive(Loading, node));
    EXPECT_EQ(sync.Length.GetIndex(), c.Length) << c.Name;
    EXPECT_EQ(sync.Type.GetIndex(), c.Type) << c.Name;
    EXPECT_EQ(sync.Count.GetIntValue().GetNumber(), c.Count) << c.Name;
    EXPECT_EQ(sync.Phase.GetNumber(), c.Phase) << c.Name;
    EXPECT_EQ(sync.Phase.GetProcessingNumber(), c.Phase) << c.Name << ": no ramp from the old phase";
  }
  YXmlNode empty(YString("Sync"));
  sync.Store(YSettingsArchive(Loading, empty));
  EXPECT_EQ(sync.Length.GetIndex(), 7) << "a missing Length is the whole note";
  EXPECT_EQ(sync.GetRate(), 1.0);
}

TEST_F(HostSyncTest, LoadingLimitsEveryNumber) {
  struct Case {
    const char* Name;
    int32_t Length;
    int32_t Type;
    int32_t Count;
    double Phase;
    int32_t ExpectLength;
    int32_t ExpectType;
    int32_t ExpectCount;
    double ExpectPhase;
  } cases[] = {
      {"count zero", 0, 0, 0, 0.25, 7, 0, 1, 0.25},
      {"huge length", 2147483647, 0, 1, 0.25, 14, 0, 1, 0.25},
      {"negative length", -2147483647 - 1, 0, 1, 0.25, 0, 0, 1, 0.25},
      {"type beyond", 0, 9, 1000, 0.25, 7, 3, 64, 0.25},
      {"negative type and count", 0, -1, -5, 0.25, 7, 0, 1, 0.25},
      {"phase beyond", 0, 0, 1, 7.0, 7, 0, 1, 1.0},
      {"phase not a number", 0, 0, 1, NAN, 7, 0, 1, 0.25},
  };
  for (const Case& c : cases) {
    YXmlNode node(YString("Sync"));
    node.SetAttribute(YHashedName(YString("Length")), YVariant(c.Length));
    node.SetAttribute(YHashedName(YString("Type")), YVariant(c.Type));
    node.SetAttribute(YHashedName(YString("Count")), YVariant(c.Count));
    node.SetAttribute(YHashedName(YString("Phase")), YVariant(c.Phase));
    sync.Store(YSettingsArchive(Loading, node));
    EXPECT_EQ(sync.Length.GetIndex(), c.ExpectLength) << c.Name;
    EXPECT_EQ(sync.Type.GetIndex(), c.ExpectType) << c.Name;
    EXPECT_EQ(sync.Count.GetIntValue().GetNumber(), c.ExpectCount) << c.Name;
    EXPECT_EQ(sync.Phase.GetNumber(), c.ExpectPhase) << c.Name;
    EXPECT_TRUE(std::isfinite(sync.GetRate()) && sync.GetRate() > 0.0) << c.Name;
  }
}

TEST_F(HostSyncTest, EnabledRoundTrip) {
  sync.Enabled.SetNormalized(1.0);
  YXmlNode node(YString("Sync"));
  sync.Store(YSettingsArchive(Storing, node));
  ASSERT_TRUE(node.HasAttribute(YHashedName(YString("Enabled"))));
  sync.Enabled.SetNormalized(0.0);
  sync.Store(YSettingsArchive(Loading, node));
  EXPECT_TRUE(sync.IsEnabled());
  YXmlNode empty(YString("Sync"));
  sync.Store(YSettingsArchive(Loading, empty));
  EXPECT_FALSE(sync.IsEnabled());
}

}  // namespace
