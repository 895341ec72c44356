#include <gtest/gtest.h>
#include <pthread.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/YRandom.h"
#include "core/YStringCompare.h"
#include "system/YXmlSearch.h"

namespace yxmlsearch_test {

namespace {

YString Text(const char* text) { return YString::FromCString(text); }
YHashedName Key(const char* text) { return YHashedName(Text(text)); }

std::string Ascii(YTextView view) {
  std::string out;
  for (int32_t i = 0; i < view.Length; ++i) out += view[i] < 0x80 ? char(view[i]) : '?';
  return out;
}

// A query of groups of terms: a group matches when every term occurs in the
// text (ASCII case ignored); the query when any group matches; no groups
// match everything.
class TermQuery final : public YTextSearchQuery {
 public:
  explicit TermQuery(std::vector<std::vector<std::string>> groups) : Groups(std::move(groups)) {}
  bool Matches(const YString& text) const override {
    if (Groups.empty()) return true;
    std::string lower = Ascii(text.View());
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& group : Groups) {
      bool all = true;
      for (const std::string& term : group) all = all && lower.find(term) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

 private:
  std::vector<std::vector<std::string>> Groups;
};

void AddPreset(YXmlNode& parent, const char* name, const char* info) {
  YXmlNode& preset = parent.AddSubItem(Text("preset"));
  if (name) preset.SetAttribute(Key("name"), YVariant(Text(name)));
  if (info) preset.SetAttribute(Key("info"), YVariant(Text(info)));
}

TEST(YXmlSearchTest, CountSearchMatches) {
  YXmlNode root(Text("presets"));
  AddPreset(root, "Warm Bass", "deep");
  AddPreset(root, "Bright Pad", "airy warm");
  YXmlNode& folder = root.AddSubItem(Text("folder"));
  AddPreset(folder, "Pad warm", nullptr);
  AddPreset(folder, nullptr, "bass only info");  // searched as " bass only info"
  folder.AddSubItem(Text("PRESET"))
      .AddSubItem(Text("preset"))
      .SetAttribute(Key("name"), YVariant(Text("Nested bass")));

  struct Case {
    const char* What;
    std::vector<std::vector<std::string>> Groups;
    int32_t Expected;
  };
  const Case cases[] = {
      {"empty query counts every preset", {}, 6},
      {"group without terms", {{}}, 6},
      {"one term", {{"bass"}}, 3},
      {"two terms of one group", {{"warm", "pad"}}, 2},
      {"either of two groups", {{"deep"}, {"nested"}}, 2},
      {"name and info joined by one space", {{"pad airy"}}, 1},
      {"nothing", {{"zzz"}}, 0},
  };
  for (const Case& c : cases) {
    TermQuery query(c.Groups);
    EXPECT_EQ(root.CountSearchMatches(Text("preset"), Text("name"), Text("info"), query), c.Expected) << c.What;
  }
}

std::string SortedNames(const YXmlNode& node) {
  std::string out;
  for (const YXmlNode* child = node.GetFirstSubItem(); child; child = child->GetNext()) {
    if (!out.empty()) out += ",";
    out += Ascii(child->GetName().View());
  }
  return out;
}

TEST(YXmlSearchTest, SortIsStableAndCaseInsensitive) {
  struct Case {
    std::vector<const char*> Keys;  // null: no attribute
    const char* Expected;           // sub-item names (their index) after sorting
  };
  const Case cases[] = {
      {{"b", "A", "a", "c"}, "1,2,0,3"},
      {{"b", nullptr, "a", nullptr}, "1,3,2,0"},  // missing attributes sort first, in order
      {{"x"}, "0"},
      {{"e\xE9", "ee", "E"}, "2,0,1"},  // accents ignored: the first two are equal
      {{"same", "same", "same", "same"}, "0,1,2,3"},
      {{"d", "c", "b", "a"}, "3,2,1,0"},
  };
  for (const Case& c : cases) {
    YXmlNode root;
    for (size_t i = 0; i < c.Keys.size(); ++i) {
      YXmlNode& item = root.AddSubItem(Text(std::to_string(i).c_str()));
      if (c.Keys[i])
        item.SetAttribute(Key("name"),
                          YVariant(YString::FromView(YTextView(c.Keys[i], int32_t(std::strlen(c.Keys[i]))))));
    }
    root.SortSubItemsByAttribute(Text("Name"));
    EXPECT_EQ(SortedNames(root), c.Expected);
    // Links, ends and count stay consistent.
    int32_t count = 0;
    const YXmlNode* previous = nullptr;
    for (const YXmlNode* child = root.GetFirstSubItem(); child; child = child->GetNext(), ++count) {
      EXPECT_EQ(child->GetPrevious(), previous);
      EXPECT_EQ(child->GetParent(), &root);
      previous = child;
    }
    EXPECT_EQ(root.GetLastSubItem(), previous);
    EXPECT_EQ(count, root.GetSubItemCount());
  }
}

TEST(YXmlSearchTest, MoveSubItemUnlinksThenInsertsAtThePosition) {
  struct Case {
    int32_t Count;
    int32_t From;
    int32_t To;
    const char* Expected;
  };
  const Case cases[] = {
      {5, 0, 2, "1,2,0,3,4"},                           // before the item now at 2
      {5, 3, 1, "0,3,1,2,4"},  {5, 1, 0, "1,0,2,3,4"},  // the front
      {5, 2, -3, "2,0,1,3,4"}, {5, 1, 4, "0,2,3,4,1"},  // at the remaining count: the end
      {5, 1, 99, "0,2,3,4,1"}, {5, 2, 2, "0,1,2,3,4"},  // nothing
      {5, 7, 0, "0,1,2,3,4"},  {1, 0, 3, "0"},
  };
  for (const Case& c : cases) {
    YXmlNode root;
    for (int32_t i = 0; i < c.Count; ++i) root.AddSubItem(Text(std::to_string(i).c_str()));
    root.MoveSubItem(c.From, c.To);
    EXPECT_EQ(SortedNames(root), c.Expected) << c.From << " to " << c.To;
    const YXmlNode* previous = nullptr;
    for (const YXmlNode* child = root.GetFirstSubItem(); child; child = child->GetNext()) {
      EXPECT_EQ(child->GetPrevious(), previous);
      previous = child;
    }
    EXPECT_EQ(root.GetLastSubItem(), previous);
    EXPECT_EQ(root.GetSubItemCount(), c.Count);
  }
}

TEST(YXmlSearchTest, CompareNodesByAttribute) {
  YXmlNode a, b, none;
  a.SetAttribute(Key("name"), YVariant(Text("Alpha")));
  b.SetAttribute(Key("name"), YVariant(Text("alpha")));
  EXPECT_EQ(CompareNodesByAttribute(Key("name"), a, b), 0);
  EXPECT_GT(CompareNodesByAttribute(Key("name"), a, none), 0);
  EXPECT_LT(CompareNodesByAttribute(Key("name"), none, b), 0);
}

// ---------------------------------------------------------------------------
// Random merge

bool Coin() { return ((YRandom::NextState() >> 16) & 1) != 0; }

// The merge written as plainly as it reads, recursively, on the public
// interface: the node's own merge must make the same draws and the same tree.
void ReferenceMerge(YXmlNode& t, YXmlNode& s, bool recursive) {
  if (Coin()) t.SetValue(s.GetValue());
  YXmlNode* p = t.GetFirstSubItem();
  while (p) {
    const bool sameNext = p->GetNext() && CompareNoCase(p->GetNext()->GetName().View(), p->GetName().View()) == 0;
    YXmlNode* q = s.FindSubItem(p->GetName());
    if (!q) {
      p = p->GetNext();
      continue;
    }
    const uint32_t k = uint32_t(YRandom::NextState() >> 16) & 7;
    if (k == 1) {
      p->CopyFrom(*q);
    } else if (k == 2 && sameNext) {
      if (Coin()) {
        YXmlNode* next = p->GetNext();
        t.RemoveSubItem(p, false);
        s.RemoveSubItem(q, false);
        p = next;
        continue;
      }
      t.AddSubItem(q->GetName()).CopyFrom(*q);
    } else if (k >= 2 && recursive) {
      ReferenceMerge(*p, *q, true);
    }
    s.RemoveSubItem(q, false);
    p = p->GetNext();
  }
  for (const YXmlNode* r = s.GetFirstSubItem(); r; r = r->GetNext()) {
    if (!Coin()) continue;
    YXmlNode& added = t.AddSubItem(r->GetName());
    added.SetValue(r->GetValue());
    added.GetAttributes().CopyFrom(r->GetAttributes());
  }
  for (const YXmlAttribute* a = s.GetAttributes().GetFirst(); a; a = a->GetNext())
    if (uint32_t(YRandom::NextState() >> 16) % 3 == 0) t.SetAttribute(a->GetName(), a->GetValue());
}

// A random tree of few names, so that partners and same-named neighbours occur.
void BuildRandomTree(YXmlNode& node, uint64_t& seed, int depth) {
  auto next = [&seed](uint32_t range) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(seed >> 33) % range;
  };
  static const char* const Names[] = {"a", "b", "B", "c"};
  static const char* const Keys[] = {"x", "y", "z"};
  node.SetValue(YVariant(int32_t(next(5))));
  for (uint32_t i = next(3); i > 0; --i) node.SetAttribute(Key(Keys[next(3)]), YVariant(int32_t(next(4))));
  if (depth == 0) return;
  for (uint32_t i = next(5); i > 0; --i) BuildRandomTree(node.AddSubItem(Text(Names[next(4)])), seed, depth - 1);
}

TEST(YXmlSearchTest, RandomMergeMatchesTheReferenceDrawForDraw) {
  for (uint64_t trial = 1; trial <= 200; ++trial) {
    uint64_t seed = trial;
    YXmlNode target(Text("root")), source(Text("root"));
    BuildRandomTree(target, seed, 3);
    BuildRandomTree(source, seed, 3);
    const bool recursive = trial % 4 != 0;

    YXmlNode expectedTarget, expectedSource;
    expectedTarget.CopyFrom(target);
    expectedSource.CopyFrom(source);
    const uint64_t state = 0x1234ABCD0000ull + trial * 977;
    YRandom::SetState(state);
    ReferenceMerge(expectedTarget, expectedSource, recursive);
    const uint64_t expectedState = YRandom::GetState();

    YRandom::SetState(state);
    target.RandomMerge(source, recursive);
    EXPECT_EQ(YRandom::GetState(), expectedState) << trial;
    EXPECT_EQ(target.CompareTree(expectedTarget), 0) << trial;
    EXPECT_EQ(source.CompareTree(expectedSource), 0) << trial;
  }
}

TEST(YXmlSearchTest, RandomMergeIsRepeatableAndConsumesPartners) {
  uint64_t seed = 99;
  YXmlNode original, source;
  BuildRandomTree(original, seed, 3);
  BuildRandomTree(source, seed, 3);
  YXmlNode first, second, firstSource, secondSource;
  first.CopyFrom(original);
  second.CopyFrom(original);
  firstSource.CopyFrom(source);
  secondSource.CopyFrom(source);
  YRandom::SetState(0xBEEF);
  first.RandomMerge(firstSource, true);
  YRandom::SetState(0xBEEF);
  second.RandomMerge(secondSource, true);
  EXPECT_EQ(first.CompareTree(second), 0);
  // No sub-item left in the source has a same-named partner in the target.
  for (const YXmlNode* r = firstSource.GetFirstSubItem(); r; r = r->GetNext())
    EXPECT_EQ(original.FindSubItem(r->GetName()), nullptr) << Ascii(r->GetName().View());
}

TEST(YXmlSearchTest, UnpartneredTargetItemsDrawNothing) {
  YXmlNode target, source;
  target.AddSubItem(Text("alone")).SetAttribute(Key("k"), YVariant(int32_t(1)));
  YXmlNode before;
  before.CopyFrom(target);
  const uint64_t state = 0x5555;
  YRandom::SetState(state);
  target.RandomMerge(source, true);
  // Only the value coin was drawn.
  EXPECT_EQ(YRandom::GetState(), YRandom::Step(state));
  EXPECT_EQ(target.GetFirstSubItem()->CompareTree(*before.GetFirstSubItem()), 0);
}

TEST(YXmlSearchTest, LeftoverSourceItemsArriveWithoutTheirSubItems) {
  int appended = 0;
  for (uint64_t state = 1; state < 64; ++state) {
    YXmlNode target, source;
    YXmlNode& rest = source.AddSubItem(Text("rest"));
    rest.SetValue(YVariant(int32_t(7)));
    rest.SetAttribute(Key("a"), YVariant(int32_t(8)));
    rest.AddSubItem(Text("child"));
    YRandom::SetState(state);
    target.RandomMerge(source, true);
    const uint64_t draw = YRandom::Step(YRandom::Step(state));  // value coin, then the item's coin
    const bool expected = ((draw >> 16) & 1) != 0;
    ASSERT_EQ(target.GetSubItemCount(), expected ? 1 : 0) << state;
    if (!expected) continue;
    ++appended;
    const YXmlNode& copy = *target.GetFirstSubItem();
    EXPECT_EQ(copy.GetValue().GetInt(), 7);
    EXPECT_EQ(copy.GetRequiredAttribute(Key("a")).GetInt(), 8);
    EXPECT_EQ(copy.GetSubItemCount(), 0);
  }
  EXPECT_GT(appended, 0);
}

TEST(YXmlSearchTest, RandomMergeOfDeepTreesOnASmallStack) {
  std::function<void()> body = [] {
    YXmlNode target(Text("r")), source(Text("r"));
    YXmlNode* t = &target;
    YXmlNode* s = &source;
    for (int level = 1; level < 20 * YXmlNode::MaxDepth; ++level) {
      t = &t->AddSubItem(Text("n"));
      s = &s->AddSubItem(Text("n"));
      s->SetAttribute(Key("level"), YVariant(int32_t(level)));
    }
    YRandom::SetState(42);
    target.RandomMerge(source, true);
    EXPECT_GE(target.CountSubItemsRecursive(Text("n")), 1);
  };
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* argument) -> void* {
                  (*static_cast<std::function<void()>*>(argument))();
                  return nullptr;
                },
                &body),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

}  // namespace

}  // namespace yxmlsearch_test
