// The preset windows' small ordered lists (stable name sorts of records,
// nodes and a linked list, the sorted insert, removal by index) and the
// store node's sort of its sub-items by element name.

#include "gui/presets/YPresetSorts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YException.h"
#include "presets/PresetTestSupport.h"
#include "system/YXmlNode.h"

namespace ypresetsorts_test {

using PresetTest::Parse;

std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

struct Record {
  explicit Record(const char* name, int32_t tag = 0) : Name(YString::FromCString(name)), Tag(tag) {}
  int32_t Compare(const Record& other) const { return CompareNoCase(Name.View(), other.Name.View()); }
  YString Name;
  int32_t Tag;
  Record* Previous = nullptr;
  Record* Next = nullptr;
};

template <class List>
std::string Names(const List& list) {
  std::string out;
  for (int32_t i = 0; i < list.GetCount(); ++i) out += (out.empty() ? "" : " ") + Narrow(list[i]->Name);
  return out;
}

TEST(PresetSorts, EqualNamesKeepTheirOrderInEverySort) {
  Record beta("beta"), upper("Alpha", 1), lower("alpha", 2);
  YArray<Record*, 4> byName;
  for (Record* r : {&beta, &upper, &lower}) byName.Add(r);
  YArray<Record*, 4> byCompare = byName;
  SortByName(byName);
  SortByCompare(byCompare);
  EXPECT_EQ(Names(byName), "Alpha alpha beta");
  EXPECT_EQ(Names(byCompare), "Alpha alpha beta");

  YXmlNode root;
  Parse(root,
        "<r><Directory Name='beta'/><Directory Name='Alpha' k='1'/><Directory Name='alpha' k='2'/><Directory/></r>");
  YArray<YXmlNode*, 4> nodes;
  for (YXmlNode* n = root.GetFirstSubItem(); n != nullptr; n = n->GetNext()) nodes.Add(n);
  SortByNameAttribute(nodes);
  std::string order;
  for (YXmlNode* n : nodes) order += "[" + Narrow(n->GetAttributeText(PresetTest::Key("Name"), YString())) + "]";
  EXPECT_EQ(order, "[][Alpha][alpha][beta]");
}

TEST(PresetSorts, LargeListsSortWithoutStackScratch) {
  // Above the array's stack scratch: the same stable order.
  std::vector<Record> records;
  records.reserve(3000);
  for (int32_t i = 0; i < 3000; ++i) records.emplace_back(i % 2 == 0 ? "b" : "A", i);
  YArray<Record*, 4> list;
  for (Record& r : records) list.Add(&r);
  SortByName(list);
  for (int32_t i = 1; i < list.GetCount(); ++i) {
    const bool sameName = list[i]->Name == list[i - 1]->Name;
    if (sameName) {
      EXPECT_LT(list[i - 1]->Tag, list[i]->Tag);
    } else {
      EXPECT_EQ(Narrow(list[i - 1]->Name), "A");
    }
  }
}

TEST(PresetSorts, LinkedListEndsFollowTheSort) {
  const std::vector<std::vector<const char*>> cases = {
      {"d", "C", "b", "a"}, {"a", "b"}, {"b", "a"}, {"x"}, {"m", "a", "z", "A", "b"}};
  for (const auto& names : cases) {
    std::vector<Record> records;
    records.reserve(names.size());
    for (const char* name : names) records.emplace_back(name);
    for (size_t i = 0; i < records.size(); ++i) {
      records[i].Previous = i > 0 ? &records[i - 1] : nullptr;
      records[i].Next = i + 1 < records.size() ? &records[i + 1] : nullptr;
    }
    Record* first = &records.front();
    Record* last = &records.back();
    SortLinkedByName(first, last);
    std::vector<std::string> forward, backward, expected;
    for (Record* r = first; r != nullptr; r = r->Next) forward.push_back(Narrow(r->Name));
    for (Record* r = last; r != nullptr; r = r->Previous) backward.insert(backward.begin(), Narrow(r->Name));
    for (const char* name : names) expected.push_back(name);
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      return CompareNoCase(YTextView(a.c_str(), int32_t(a.size())), YTextView(b.c_str(), int32_t(b.size()))) < 0;
    });
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, expected);
    EXPECT_EQ(first->Previous, nullptr);
    EXPECT_EQ(last->Next, nullptr);
  }
}

TEST(PresetSorts, InsertGoesBeforeAnEqualName) {
  YArray<YNamedValue, 2> list;
  for (const char* name : {"a", "B", "c"}) list.Add(YNamedValue{YString::FromCString(name), 0});
  EXPECT_EQ(InsertSortedByName(list, YNamedValue{YString::FromCString("b"), 7}), 1);
  std::string names;
  for (const YNamedValue& v : list) names += Narrow(v.Name);
  EXPECT_EQ(names, "abBc");
  EXPECT_EQ(list[1].Value, 7);
}

struct Counted {
  explicit Counted(int32_t* deaths) : Deaths(deaths) {}
  ~Counted() { ++*Deaths; }
  int32_t* Deaths;
};

TEST(PresetSorts, RemoveAtDeletesUnlessRetainedAndRefusesTheCount) {
  int32_t deaths = 0;
  YArray<Counted*, 2> list;
  for (int32_t i = 0; i < 3; ++i) list.Add(new Counted(&deaths));
  try {
    RemoveAt(list, 3, false, true);
    FAIL();
  } catch (const YException& error) {
    EXPECT_EQ(Narrow(error.GetMessage()), "Index out of range.");
  }
  EXPECT_EQ(list.GetCount(), 3);
  Counted* kept = list[0];
  RemoveAt(list, 0, true, true);
  EXPECT_EQ(deaths, 0);
  delete kept;
  RemoveAt(list, 1, false, true);
  RemoveAt(list, 0, false, true);
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(PresetSorts, SubItemsByElementNameStable) {
  YXmlNode root;
  Parse(root, "<r><b/><A k='1'/><a k='2'/></r>");
  root.SortSubItemsByName();
  std::string order;
  for (YXmlNode* n = root.GetFirstSubItem(); n != nullptr; n = n->GetNext())
    order += Narrow(n->GetName()) + Narrow(n->GetAttributeText(PresetTest::Key("k"), YString())) + " ";
  EXPECT_EQ(order, "A1 a2 b ");
  EXPECT_EQ(Narrow(root.GetLastSubItem()->GetName()), "b");
  EXPECT_EQ(root.GetLastSubItem()->GetNext(), nullptr);
  EXPECT_EQ(root.GetFirstSubItem()->GetPrevious(), nullptr);

  YXmlNode one;
  Parse(one, "<r><z/></r>");
  YXmlNode* only = one.GetFirstSubItem();
  one.SortSubItemsByName();
  EXPECT_EQ(one.GetFirstSubItem(), only);
  YXmlNode none;
  none.SortSubItemsByName();
  EXPECT_EQ(none.GetFirstSubItem(), nullptr);
}

}  // namespace ypresetsorts_test
