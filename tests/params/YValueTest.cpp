// The value store, definitions read from description attributes, and storing
// values as settings attributes: omitted at the default, the default loaded
// when missing.

#include "params/YValue.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/YVariant.h"
#include "params/ValueTestText.h"
#include "params/YDoubleValue.h"
#include "params/YEnumValue.h"
#include "params/YIntValue.h"
#include "params/YSelectionValue.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace yvalue_test {

namespace {

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

void SetText(YXmlNode& node, const char* name, const char* text) {
  node.SetAttribute(Key(name), YVariant(YString::FromCString(text)));
}

bool Has(const YXmlNode& node, const char* name) { return node.FindAttribute(Key(name)) != nullptr; }

std::string TextOf(const YXmlNode& node, const char* name) {
  const YXmlAttribute* attribute = node.FindAttribute(Key(name));
  return attribute ? Utf8(attribute->GetValue().ToString()) : "(missing)";
}

void Store(YValue& value, YXmlNode& node) { value.Serialize(YSettingsArchive(YSettingsArchive::Storing, node)); }
void Load(YValue& value, YXmlNode& node) { value.Serialize(YSettingsArchive(0, node)); }

// ---- the store ----

TEST(YValueStoreTest, CopiesOfAnOwnSlotKeepTheirOwnSlot) {
  YValueStore source = YValueStore::Own<double>(2.5);
  YValueStore copy(source);
  EXPECT_TRUE(copy.UsesOwnSlot());
  EXPECT_EQ(copy.Get<double>(), 2.5);
  copy.Get<double>() = 3.0;
  EXPECT_EQ(source.Get<double>(), 2.5);

  // An unchanged source hands over no number.
  source.ClearChanged();
  YValueStore quiet(source);
  EXPECT_TRUE(quiet.UsesOwnSlot());
  EXPECT_EQ(quiet.Get<double>(), 0.0);
  EXPECT_FALSE(quiet.IsChanged());
}

TEST(YValueStoreTest, BoundStoresShareTheOwnersVariable) {
  int32_t variable = 7;
  YValueStore bound = YValueStore::Bind(variable);
  EXPECT_FALSE(bound.UsesOwnSlot());
  EXPECT_FALSE(bound.IsChanged());
  YIntValue value(bound, 0, 100);
  value.SetNumber(42);
  EXPECT_EQ(variable, 42);
  EXPECT_TRUE(value.GetStore().IsChanged());
  EXPECT_FALSE(bound.IsChanged());  // the caller's store is not the value's
}

// A store's change mark moves on every write through the store, after the
// number is there, and on an assignment that may point the store elsewhere;
// a copy does not take the mark (it belongs to the store's holder).
TEST(YValueStoreTest, EveryWriteThroughAWatchedStoreMovesItsMark) {
  YChangeMark mark;
  YValueStore store = YValueStore::Own<double>(1.0);
  store.WatchWith(&mark);
  struct Case {
    const char* Name;
    void (*Write)(YValueStore&);
  };
  const Case cases[] = {
      {"put", [](YValueStore& s) { s.Put<double>(2.0); }},
      {"put of the same number", [](YValueStore& s) { s.Put<double>(2.0); }},
      {"write by hand, then marked changed",
       [](YValueStore& s) {
         s.Get<double>() = 3.0;
         s.MarkChanged();
       }},
      {"assignment", [](YValueStore& s) { s = YValueStore::Own<double>(4.0); }},
      {"a holder's number beside the store", [](YValueStore& s) { s.MoveMark(); }},
  };
  for (const Case& c : cases) {
    const uint32_t before = mark.Read();
    c.Write(store);
    EXPECT_NE(mark.Read(), before) << c.Name;
  }
  EXPECT_EQ(store.GetMark(), &mark) << "an assigned store keeps its holder's mark";
  EXPECT_EQ(store.Get<double>(), 4.0);

  const uint32_t before = mark.Read();
  YValueStore copy(store);
  EXPECT_EQ(copy.GetMark(), nullptr);
  copy.Put<double>(5.0);
  copy.MarkChanged();
  store.ClearChanged();
  EXPECT_EQ(store.Load<double>(), 4.0);
  EXPECT_EQ(mark.Read(), before) << "reads, clears and a copy's writes leave it";
  EXPECT_NE(before, 0u) << "a reader's first kept count (0) never matches";
}

// ---- definitions ----

TEST(YValueDefinitionTest, AttributesReadInOrder) {
  struct Case {
    const char* min;
    const char* max;
    const char* defaultText;
    const char* valueText;
    int32_t number;
    int32_t defaultNumber;
  } const cases[] = {
      {"0", "100", nullptr, "150", 100, 150},  // value clamped, default unclamped
      {"0", "100", "20", nullptr, 20, 20},    {"0", "100", "20", "30", 30, 20},
      {"0", "100", "-5", nullptr, 0, -5},  // a default outside the range stays
      {"10", "20", nullptr, nullptr, 10, 0},
  };
  for (const Case& c : cases) {
    YXmlNode node(YString("value"));
    SetText(node, "min", c.min);
    SetText(node, "max", c.max);
    if (c.defaultText) SetText(node, "default", c.defaultText);
    if (c.valueText) SetText(node, "value", c.valueText);
    YIntValue value;
    value.LoadDefinition(node);
    EXPECT_EQ(value.GetNumber(), c.number) << c.min << ".." << c.max;
    EXPECT_EQ(value.GetDefault(), c.defaultNumber) << c.min << ".." << c.max;
  }
}

TEST(YValueDefinitionTest, StepsAlwaysFollowTheRange) {
  YXmlNode node(YString("value"));
  node.SetAttribute(Key("max"), YVariant(int32_t(39999)));
  node.SetAttribute(Key("inc"), YVariant(int32_t(500)));
  node.SetAttribute(Key("maxinc"), YVariant(int32_t(5000)));
  YIntValue wide;
  wide.LoadDefinition(node);
  EXPECT_EQ(wide.GetInc(), 9);
  EXPECT_EQ(wide.GetMaxInc(), 90);

  node.SetAttribute(Key("max"), YVariant(int32_t(100)));
  YIntValue narrow;
  narrow.LoadDefinition(node);
  EXPECT_EQ(narrow.GetInc(), 1);
  EXPECT_EQ(narrow.GetMaxInc(), 10);
}

TEST(YValueDefinitionTest, NameFormatAndNumberTypes) {
  YXmlNode node(YString("value"));
  SetText(node, "id", "Cutoff");
  node.SetAttribute(Key("min"), YVariant(-24.0));
  node.SetAttribute(Key("max"), YVariant(int32_t(24)));  // any number type reads as a double
  SetText(node, "default", "1,5");                       // text parsed, comma accepted
  SetText(node, "format", "{+0.1} dB");
  YDoubleValue value;
  value.LoadDefinition(node);
  EXPECT_EQ(Utf8(value.GetName()), "Cutoff");
  EXPECT_EQ(value.GetMin(), -24.0);
  EXPECT_EQ(value.GetMax(), 24.0);
  EXPECT_EQ(value.GetNumber(), 1.5);
  EXPECT_EQ(value.GetDefault(), 1.5);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "+1.5 dB");
  EXPECT_TRUE(value.GetStore().IsChanged());

  // Byte values read every number as 0 or 1.
  YXmlNode flags(YString("value"));
  flags.SetAttribute(Key("max"), YVariant(int32_t(1)));
  flags.SetAttribute(Key("default"), YVariant(0.25));
  YBoolValue on;
  on.LoadDefinition(flags);
  EXPECT_EQ(on.GetDefault(), 1);
  EXPECT_EQ(on.GetNumber(), 1);
}

// ---- storing and loading ----

class YValueSerializeTest : public ::testing::Test {
 protected:
  YValueSerializeTest() : Gain(YValueStore::Own<double>(0.0), -24, 24), Count(YValueStore::Own<int32_t>(4), 1, 16) {
    Gain.SetName(YString("Gain"));
    Count.SetName(YString("Count"));
  }

  YDoubleValue Gain;
  YIntValue Count;
  YXmlNode Node{YString("settings")};
};

TEST_F(YValueSerializeTest, ValuesAtTheirDefaultAreNotStored) {
  Store(Gain, Node);
  Store(Count, Node);
  EXPECT_EQ(Node.GetAttributeCount(), 0);

  Gain.SetNumber(1e-11);  // within 1e-10 of the default
  Store(Gain, Node);
  EXPECT_EQ(Node.GetAttributeCount(), 0);

  Gain.SetNumber(-6.5);
  Count.SetNumber(9);
  Store(Gain, Node);
  Store(Count, Node);
  EXPECT_EQ(TextOf(Node, "Gain"), "-6.5");
  EXPECT_EQ(TextOf(Node, "Count"), "9");
  EXPECT_EQ(Node.GetRequiredAttribute(Key("Gain")).GetType(), YVariant::TypeText);
}

TEST_F(YValueSerializeTest, AnAttributeAlreadyThereStaysWhenAtDefault) {
  SetText(Node, "Count", "12");
  Store(Count, Node);  // at its default: writes nothing
  EXPECT_EQ(TextOf(Node, "Count"), "12");
}

TEST_F(YValueSerializeTest, RoundTrip) {
  Gain.SetNumber(3.25);
  Count.SetNumber(16);
  Store(Gain, Node);
  Store(Count, Node);

  YDoubleValue gain(YValueStore::Own<double>(0.0), -24, 24);
  gain.SetName(YString("gain"));  // attribute names ignore letter case
  YIntValue count(YValueStore::Own<int32_t>(4), 1, 16);
  count.SetName(YString("Count"));
  Load(gain, Node);
  Load(count, Node);
  EXPECT_EQ(gain.GetNumber(), 3.25);
  EXPECT_EQ(count.GetNumber(), 16);
}

TEST_F(YValueSerializeTest, MissingAttributesLoadTheDefault) {
  Gain.SetNumber(12);
  Count.SetNumber(2);
  Gain.GetStore().ClearChanged();
  Count.GetStore().ClearChanged();
  Load(Gain, Node);
  Load(Count, Node);
  EXPECT_EQ(Gain.GetNumber(), 0.0);
  EXPECT_EQ(Count.GetNumber(), 4);
  EXPECT_TRUE(Gain.GetStore().IsChanged());
  EXPECT_TRUE(Count.GetStore().IsChanged());
}

TEST_F(YValueSerializeTest, LoadedNumbersAreClamped) {
  SetText(Node, "Gain", "99");
  Node.SetAttribute(Key("Count"), YVariant(int32_t(-3)));  // numbers are read through their text
  Load(Gain, Node);
  Load(Count, Node);
  EXPECT_EQ(Gain.GetNumber(), 24.0);
  EXPECT_EQ(Count.GetNumber(), 1);
}

TEST_F(YValueSerializeTest, SelectionsAndEnumerationsStoreNames) {
  static const char* const items[] = {"Low", "Mid", "High"};
  const char* const* table = items;
  YSelectionValue band(YValueStore::Own<int32_t>(0), 3, &table, 0);
  band.SetName(YString("Band"));
  YEnumValue<YEnumerations::ThreadPriority> priority;
  priority.SetName(YString("Priority"));

  Store(band, Node);
  priority.ResetToDefault();
  Store(priority, Node);
  EXPECT_EQ(Node.GetAttributeCount(), 0);

  band.SetIndex(2);
  priority.FromDisplayText(YString("Critical"));
  Store(band, Node);
  Store(priority, Node);
  EXPECT_EQ(TextOf(Node, "Band"), "High");
  EXPECT_EQ(TextOf(Node, "Priority"), "Critical");

  YSelectionValue loadedBand(YValueStore::Own<int32_t>(0), 3, &table, 0);
  loadedBand.SetName(YString("Band"));
  YEnumValue<YEnumerations::ThreadPriority> loadedPriority;
  loadedPriority.SetName(YString("Priority"));
  Load(loadedBand, Node);
  Load(loadedPriority, Node);
  EXPECT_EQ(loadedBand.GetIndex(), 2);
  EXPECT_EQ(loadedPriority.GetIndex(), 6);

  // Without attributes both fall back to their defaults.
  YXmlNode empty(YString("settings"));
  Load(loadedBand, empty);
  Load(loadedPriority, empty);
  EXPECT_EQ(loadedBand.GetIndex(), 0);
  EXPECT_EQ(loadedPriority.GetIndex(), 3);
}

TEST_F(YValueSerializeTest, DefaultNameIsValue) {
  YIntValue plain(YValueStore::Own<int32_t>(0), 0, 10);
  plain.SetNumber(5);
  Store(plain, Node);
  EXPECT_TRUE(Has(Node, "value"));
  EXPECT_EQ(TextOf(Node, "value"), "5");
}

// ---- the default as a position ----

// Knobs and value bars read the default's position: on a curved range it is
// the curve's position, and a selection's is its index over the last index.
TEST(YValueDefaultPositionTest, DefaultsAsPositionsOnTheValuesOwnCurves) {
  YIntValue count(YValueStore::Own<int32_t>(0), 0, 10);
  count.SetDefault(5);
  YDoubleValue gain(YValueStore::Own<double>(3.0), -12.0, 12.0);
  gain.SetDefault(0.0);
  YFrequencyValue frequency(YValueStore::Own<double>(100.0), 20.0, 20000.0);
  frequency.SetDefault(std::sqrt(20.0 * 20000.0));
  static const char* const items[] = {"A", "B", "C", "D", "E"};
  const char* const* table = items;
  YSelectionValue choice(YValueStore::Own<int32_t>(0), 5, &table, 3);
  YSelectionValue single(YValueStore::Own<int32_t>(0), 1, &table, 0);

  EXPECT_DOUBLE_EQ(count.GetDefaultNormalized(), 0.5);
  EXPECT_DOUBLE_EQ(gain.GetDefaultNormalized(), 0.5);
  EXPECT_NEAR(frequency.GetDefaultNormalized(), 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(choice.GetDefaultNormalized(), 0.75);
  EXPECT_DOUBLE_EQ(single.GetDefaultNormalized(), 0.0);
  // The current number does not move the default's position.
  gain.SetNormalized(1.0);
  EXPECT_DOUBLE_EQ(gain.GetDefaultNormalized(), 0.5);
}

}  // namespace

}  // namespace yvalue_test
