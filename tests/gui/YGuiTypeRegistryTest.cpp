// The GUI type registry: the name hash against an implementation of the
// public one-at-a-time hash written in Python (data/GuiTypeHashes.h), the
// buckets the names land in, lookups in any letter case, the two tables kept
// apart, the sorted insert of large buckets and lookups that allocate
// nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/CountingAllocator.h"
#include "core/YException.h"
#include "data/GuiTypeHashes.h"
#include "gui/YGuiTypeRegistry.h"
#include "params/YIntValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YGuiTypeRegistryTest {

YTextView View(const char* text) { return YTextView(text, int32_t(std::char_traits<char>::length(text))); }

TEST(YGuiTypeRegistryTest, NamesHashAsTheReferenceSays) {
  // The worked values.
  EXPECT_EQ(YHashedName::HashOf("type"), 0x3165B05Du);
  EXPECT_EQ(YHashedName::HashOf("value"), 0x1E720953u);
  for (const GuiTypeHashes::Name& name : GuiTypeHashes::Elements)
    EXPECT_EQ(YHashedName::HashOf(View(name.Text)), name.Hash) << name.Text;
  for (const GuiTypeHashes::Name& name : GuiTypeHashes::ValueTypes)
    EXPECT_EQ(YHashedName::HashOf(View(name.Text)), name.Hash) << name.Text;
  for (const GuiTypeHashes::Name& name : GuiTypeHashes::Others)
    EXPECT_EQ(YHashedName::HashOf(View(name.Text)), name.Hash) << name.Text;
  const YTextView accented(GuiTypeHashes::AccentedGrid, 4);
  EXPECT_EQ(YHashedName::HashOf(accented), GuiTypeHashes::AccentedGridHash);
}

TEST(YGuiTypeRegistryTest, EveryNameSitsInItsBucketAndTheBucketsAreSmall) {
  const YGuiTypeRegistry registry;
  EXPECT_EQ(registry.GetElementCount(), 47);
  EXPECT_EQ(registry.GetValueTypeCount(), 30);
  for (const GuiTypeHashes::Name& name : GuiTypeHashes::Elements) {
    YGuiTypeEntry* entry = registry.FindElement(View(name.Text));
    ASSERT_NE(entry, nullptr) << name.Text;
    EXPECT_NE(registry.GetElementBucket(name.Bucket).IndexOf(entry), -1) << name.Text;
  }
  for (const GuiTypeHashes::Name& name : GuiTypeHashes::ValueTypes) {
    YGuiValueTypeEntry* entry = registry.FindValueType(View(name.Text));
    ASSERT_NE(entry, nullptr) << name.Text;
    EXPECT_NE(registry.GetValueBucket(name.Bucket).IndexOf(entry), -1) << name.Text;
  }
  int32_t used = 0;
  int32_t largest = 0;
  for (int32_t i = 0; i < YGuiTypeRegistry::ElementBucketCount; ++i) {
    const int32_t count = registry.GetElementBucket(i).GetCount();
    used += count > 0 ? 1 : 0;
    largest = std::max(largest, count);
  }
  EXPECT_EQ(used, GuiTypeHashes::ElementsBucketsUsed);
  EXPECT_EQ(largest, GuiTypeHashes::ElementsLargestBucket);
  EXPECT_EQ(used, 27);
  EXPECT_EQ(largest, 4);
  for (int32_t i = 0; i < YGuiTypeRegistry::ValueBucketCount; ++i)
    EXPECT_GT(registry.GetValueBucket(i).GetCount(), 0) << i;
}

TEST(YGuiTypeRegistryTest, LookupsFoldOnlyTheLettersAToZ) {
  const YGuiTypeRegistry registry;
  YGuiTypeEntry* grid = registry.FindElement("grid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(GuiTypeHashes::Elements[0].Bucket, 17);
  EXPECT_EQ(registry.FindElement("Grid"), grid);
  EXPECT_EQ(registry.FindElement("GRID"), grid);
  EXPECT_EQ(registry.FindElement(YString("GrId").View()), grid);
  // An accented letter changes the hash, so the name is looked for in
  // another bucket, although the in-bucket comparison would ignore it.
  EXPECT_NE(GuiTypeHashes::AccentedGridBucket, 17);
  EXPECT_EQ(registry.FindElement(YTextView(GuiTypeHashes::AccentedGrid, 4)), nullptr);
  EXPECT_EQ(registry.FindElement(""), nullptr);
  EXPECT_EQ(registry.FindValueType(""), nullptr);
}

TEST(YGuiTypeRegistryTest, TheTwoTablesStayApart) {
  const YGuiTypeRegistry registry;
  for (const char* name : {"value", "maxvalue", "int", "frequency", "stdicon"})
    EXPECT_EQ(registry.FindElement(View(name)), nullptr) << name;
  for (const char* name : {"knob", "grid", "panel"}) EXPECT_EQ(registry.FindValueType(View(name)), nullptr) << name;
  EXPECT_EQ(registry.FindValueType("int32"), registry.FindValueType("int32"));
  EXPECT_NE(registry.FindValueType("int"), registry.FindValueType("int32"));
  EXPECT_EQ(GuiTypeHashes::ValueTypes[0].Bucket, 2);
}

TEST(YGuiTypeRegistryTest, CreateValueNeedsATypeAndKnowsOnlyValueTypes) {
  const YGuiTypeRegistry registry;
  YXmlNode node(YString("value"));
  try {
    registry.CreateValue(node);
    ADD_FAILURE() << "a value element without a type was accepted";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage(), YString("Could not find required attribute (type)."));
  }
  node.SetAttribute(YHashedName(YString("type")), YVariant(YString("knob")));
  EXPECT_EQ(registry.CreateValue(node), nullptr);
  node.SetAttribute(YHashedName(YString("type")), YVariant(YString("INT")));
  std::unique_ptr<YValue> value = registry.CreateValue(node);
  EXPECT_NE(dynamic_cast<YIntValue*>(value.get()), nullptr);
}

// A value-type entry that makes nothing, for the table tests.
class NamedValueType : public YGuiValueTypeEntry {
 public:
  explicit NamedValueType(const std::string& name) : YGuiValueTypeEntry(YString::FromCString(name.c_str())) {}
  std::unique_ptr<YValue> Create(const YXmlNode& /*node*/) override { return nullptr; }
};

TEST(YGuiTypeRegistryTest, LargeBucketsStaySortedAndFindEveryName) {
  // Twenty names of one value bucket take both insertion paths: the scan up
  // to seven entries, the bisection from eight on.
  std::vector<std::string> names;
  for (int32_t i = 0; names.size() < 20; ++i) {
    const std::string name = "name" + std::to_string(i * 7919 % 1000);
    if (YGuiTypeRegistry::ValueBucketOf(YHashedName::HashOf(YString::FromCString(name.c_str()).View())) == 3)
      names.push_back(name);
  }
  YGuiTypeRegistry registry{YGuiTypeRegistry::Empty{}};
  for (const std::string& name : names) registry.RegisterValueType(std::make_unique<NamedValueType>(name));
  const YPointerArray<YGuiValueTypeEntry>& bucket = registry.GetValueBucket(3);
  ASSERT_EQ(bucket.GetCount(), 20);
  for (int32_t i = 1; i < bucket.GetCount(); ++i) EXPECT_LT(bucket[i - 1]->GetHash(), bucket[i]->GetHash()) << i;
  for (const std::string& name : names) {
    YGuiValueTypeEntry* entry = registry.FindValueType(YString::FromCString(name.c_str()).View());
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->GetName(), YString::FromCString(name.c_str()));
  }
  // A name registered twice is kept beside the first.
  registry.RegisterValueType(std::make_unique<NamedValueType>(names[4]));
  EXPECT_EQ(registry.GetValueTypeCount(), 21);
  EXPECT_NE(registry.FindValueType(YString::FromCString(names[4].c_str()).View()), nullptr);
}

TEST(YGuiTypeRegistryTest, TheProcessRegistryIsBuiltOnceAndLookupsAllocateNothing) {
  ReleaseGuiTypeRegistry();
  EnsureGuiTypeRegistry();
  YGuiTypeRegistry* first = &GetGuiTypeRegistry();
  EnsureGuiTypeRegistry();
  EXPECT_EQ(&GetGuiTypeRegistry(), first);

  YXmlNode element(YString("Horizontal"));
  static const char16_t wideName[] = u"selector";
  const YTextView wide(wideName, 8);
  CountingAllocator::Scope scope;
  int32_t found = 0;
  for (int32_t round = 0; round < 100; ++round) {
    found += GetGuiTypeRegistry().Find(element) != nullptr;
    found += GetGuiTypeRegistry().FindElement(wide) != nullptr;
    found += GetGuiTypeRegistry().FindValueType("FrequencyLog") != nullptr;
    found += GetGuiTypeRegistry().FindElement("nothing") != nullptr;
  }
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_EQ(found, 300);
  ReleaseGuiTypeRegistry();
}

}  // namespace YGuiTypeRegistryTest
