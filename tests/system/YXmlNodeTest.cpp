#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/YException.h"
#include "system/YMemoryStream.h"
#include "system/YXmlNode.h"

namespace yxmlnode_test {

namespace {

std::string Utf8(YTextView view) {
  std::string out;
  // ASCII is enough for these tests; anything else shows as "?".
  for (int32_t i = 0; i < view.Length; ++i) {
    const char16_t c = view[i];
    if (c < 0x80) {
      out += char(c);
    } else {
      out += '?';
    }
  }
  return out;
}

YString Text(const char* text) { return YString::FromCString(text); }
YHashedName Key(const char* text) { return YHashedName(Text(text)); }

// Runs a YException-raising call and returns its message.
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const YException& e) {
    return Utf8(e.GetMessage());
  }
  return "<no exception>";
}

// The names of a node's sub-items in order, joined by commas.
std::string SubItemNames(const YXmlNode& node) {
  std::string names;
  for (const YXmlNode* child = node.GetFirstSubItem(); child; child = child->GetNext()) {
    if (!names.empty()) names += ",";
    names += Utf8(child->GetName());
  }
  return names;
}

// Checks that the sibling links, parent links and count of a list agree.
void ExpectConsistentList(const YXmlNode& parent) {
  int32_t count = 0;
  const YXmlNode* previous = nullptr;
  for (const YXmlNode* child = parent.GetFirstSubItem(); child; child = child->GetNext()) {
    EXPECT_EQ(child->GetParent(), &parent);
    EXPECT_EQ(child->GetPrevious(), previous);
    previous = child;
    ++count;
  }
  EXPECT_EQ(parent.GetLastSubItem(), previous);
  EXPECT_EQ(parent.GetSubItemCount(), count);
}

// ---------------------------------------------------------------------------
// Attributes

TEST(YXmlNodeAttributes, TwoStepReadUsesTheCache) {
  YXmlNode node(Text("settings"));
  node.SetAttribute(Key("Gain"), YVariant(0.5));
  EXPECT_FALSE(node.HasAttribute(Key("missing")));
  EXPECT_EQ(MessageOf([&] { node.GetAttribute(); }),
            "There is no attribute in the cache. Previous call to HasAttribute "
            "probably did not succeed.");
  ASSERT_TRUE(node.HasAttribute(Key("gain")));
  EXPECT_DOUBLE_EQ(node.GetAttribute().GetDouble(), 0.5);
  ASSERT_TRUE(node.HasAttribute(Key("GAIN")));
  EXPECT_DOUBLE_EQ(node.GetAttribute().GetDouble(), 0.5);
}

TEST(YXmlNodeAttributes, AccentedNamesAreDifferentAttributes) {
  YXmlNode node;
  node.SetAttribute(YHashedName(YString::FromUtf16(u"caf\u00E9", 4)), YVariant(int32_t(1)));
  node.SetAttribute(Key("cafe"), YVariant(int32_t(2)));
  EXPECT_EQ(node.GetAttributeCount(), 2);
  EXPECT_EQ(node.GetRequiredAttribute(Key("CAFE")).GetInt(), 2);
}

TEST(YXmlNodeAttributes, SetKeepsPlaceAndAppendsNewNames) {
  YXmlNode node;
  node.SetAttribute(Key("a"), YVariant(int32_t(1)));
  node.SetAttribute(Key("b"), YVariant(int32_t(2)));
  node.SetAttribute(Key("A"), YVariant(int32_t(3)));
  node.SetAttribute(Key("c"), YVariant(int32_t(4)));
  std::string order;
  for (const YXmlAttribute* a = node.GetAttributes().GetFirst(); a; a = a->GetNext())
    order += Utf8(a->GetName().GetName()) + "=" + std::to_string(a->GetValue().GetInt()) + " ";
  EXPECT_EQ(order, "a=3 b=2 c=4 ");
}

TEST(YXmlNodeAttributes, DuplicateNamesFindTheFirstAndRemoveRevealsTheSecond) {
  YXmlNode node;
  node.AddAttribute(Key("x"), YVariant(int32_t(1)));
  node.AddAttribute(Key("x"), YVariant(int32_t(2)));
  EXPECT_EQ(node.GetRequiredAttribute(Key("x")).GetInt(), 1);
  node.RemoveAttribute(Key("X"));
  EXPECT_EQ(node.GetAttributeCount(), 1);
  EXPECT_EQ(node.GetRequiredAttribute(Key("x")).GetInt(), 2);
}

TEST(YXmlNodeAttributes, RemovingTheCachedAttributeEmptiesTheCache) {
  YXmlNode node;
  node.SetAttribute(Key("x"), YVariant(int32_t(1)));
  ASSERT_TRUE(node.HasAttribute(Key("x")));
  node.RemoveAttribute(Key("x"));
  EXPECT_THROW(node.GetAttribute(), YException);
}

TEST(YXmlNodeAttributes, RequiredAndTextLookups) {
  YXmlNode node;
  node.SetAttribute(Key("n"), YVariant(int32_t(42)));
  EXPECT_EQ(MessageOf([&] { node.GetRequiredAttribute(Key("gain")); }), "Could not find required attribute (gain).");
  EXPECT_EQ(Utf8(node.GetAttributeText(Key("n"), Text("d"))), "42");
  EXPECT_EQ(Utf8(node.GetAttributeText(Key("m"), Text("d"))), "d");
  // Neither touches the cache.
  EXPECT_FALSE(node.HasAttribute(Key("m")));
  node.GetRequiredAttribute(Key("n"));
  EXPECT_THROW(node.GetAttribute(), YException);
}

TEST(YXmlNodeAttributes, ListCopyMoveAndUnlinkOnlyClear) {
  YXmlAttributeList list;
  list.Add(Key("a"), YVariant(int32_t(1)));
  list.Add(Key("b"), YVariant(Text("two")));
  YXmlAttributeList copy(list);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_NE(copy.GetFirst(), list.GetFirst());
  EXPECT_EQ(copy.GetFirst()->GetName().GetHash(), list.GetFirst()->GetName().GetHash());
  EXPECT_EQ(Utf8(copy.GetLast()->GetValue().ToString()), "two");

  YXmlAttributeList target;
  target.Add(Key("z"), YVariant(int32_t(0)));
  copy.MoveAllTo(target);
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_EQ(copy.GetFirst(), nullptr);
  ASSERT_EQ(target.GetCount(), 3);
  EXPECT_EQ(target.GetLast()->GetPrevious()->GetPrevious(), target.GetFirst());

  // Unlink only: the records now belong to the caller, links cleared.
  std::vector<YXmlAttribute*> records;
  for (YXmlAttribute* a = list.GetFirst(); a; a = a->GetNext()) records.push_back(a);
  list.Clear(true);
  EXPECT_EQ(list.GetCount(), 0);
  for (YXmlAttribute* a : records) {
    EXPECT_EQ(a->GetNext(), nullptr);
    EXPECT_EQ(a->GetPrevious(), nullptr);
    EXPECT_FALSE(a->GetName().GetName().IsEmpty());  // still alive
    YXmlAttribute::Delete(a);
  }
}

// ---------------------------------------------------------------------------
// Sub-items

class YXmlNodeSubItems : public ::testing::Test {
 protected:
  void SetUp() override {
    Root.SetName(Text("root"));
    YXmlNode& a = Root.AddSubItem(Text("a"));
    a.AddSubItem(Text("c")).AddSubItem(Text("target"));
    Root.AddSubItem(Text("b")).AddSubItem(Text("target"));
  }
  YXmlNode Root;
};

TEST_F(YXmlNodeSubItems, HasSubItemThenGetSubItem) {
  EXPECT_FALSE(Root.HasSubItem(Text("missing")));
  EXPECT_EQ(MessageOf([&] { Root.GetSubItem(); }),
            "There is no subitem in the cache. Previous call to HasSubItem "
            "probably did not succeed.");
  ASSERT_TRUE(Root.HasSubItem(Text("B")));
  EXPECT_EQ(&Root.GetSubItem(), Root.GetLastSubItem());
  EXPECT_EQ(MessageOf([&] { Root.GetRequiredSubItem(Text("zz")); }), "Could not find required subitem (zz).");
}

TEST_F(YXmlNodeSubItems, AccentsAreIgnoredForSubItemNames) {
  Root.AddSubItem(YString::FromUtf16(u"caf\u00E9", 4));
  EXPECT_NE(Root.FindSubItem(Text("CAFE")), nullptr);
  EXPECT_EQ(Root.FindSubItem(Text("caf")), nullptr);  // whole names only
}

TEST_F(YXmlNodeSubItems, RecursiveSearchIsPreOrderAndFillsThePath) {
  ASSERT_TRUE(Root.HasSubItemRecursive(Text("target")));
  YXmlNode* a = Root.GetFirstSubItem();
  YXmlNode* c = a->GetFirstSubItem();
  YXmlNode* found = c->GetFirstSubItem();
  EXPECT_EQ(&Root.GetSubItem(), found);  // the one under a, not under b
  EXPECT_EQ(&a->GetSubItem(), found);
  EXPECT_EQ(&c->GetSubItem(), found);
  EXPECT_FALSE(Root.HasSubItemRecursive(Text("root")));  // the node itself is not tested
  EXPECT_THROW(Root.GetSubItem(), YException);
}

TEST_F(YXmlNodeSubItems, RemovingAFoundNodeClearsTheAncestorsCaches) {
  ASSERT_TRUE(Root.HasSubItemRecursive(Text("target")));
  YXmlNode* a = Root.GetFirstSubItem();
  Root.RemoveSubItem(a, false);
  EXPECT_THROW(Root.GetSubItem(), YException);
  ASSERT_TRUE(Root.HasSubItemRecursive(Text("target")));
  YXmlNode* b = Root.GetFirstSubItem();
  b->RemoveAllSubItems();
  EXPECT_THROW(Root.GetSubItem(), YException);
  EXPECT_THROW(b->GetSubItem(), YException);
}

TEST_F(YXmlNodeSubItems, CountRecursiveDoesNotCountTheNodeItself) {
  EXPECT_EQ(Root.CountSubItemsRecursive(Text("target")), 2);
  Root.AddSubItem(Text("root"));
  EXPECT_EQ(Root.CountSubItemsRecursive(Text("ROOT")), 1);
  EXPECT_EQ(Root.CountSubItemsRecursive(Text("none")), 0);
}

TEST_F(YXmlNodeSubItems, GetOrAddAndLookupsByAttributeOrValue) {
  YXmlNode& existing = Root.GetOrAddSubItem(Text("A"));
  EXPECT_EQ(&existing, Root.GetFirstSubItem());
  YXmlNode& added = Root.GetOrAddSubItem(Text("new"));
  EXPECT_EQ(&added, Root.GetLastSubItem());
  EXPECT_EQ(Root.GetSubItemCount(), 3);

  YXmlNode& band = Root.GetOrAddSubItemWithAttribute(Text("band"), Text("index"), YVariant(Text("3")));
  // A stored text 3 equals an integer 3 through conversion.
  EXPECT_EQ(&Root.GetOrAddSubItemWithAttribute(Text("BAND"), Text("index"), YVariant(int32_t(3))), &band);
  EXPECT_EQ(Root.FindSubItemByAttribute(Text("band"), Text("index"), YVariant(int32_t(4))), nullptr);
  YXmlNode& other = Root.GetOrAddSubItemWithAttribute(Text("band"), Text("index"), YVariant(int32_t(4)));
  EXPECT_NE(&other, &band);
  ASSERT_TRUE(other.HasAttribute(Key("index")));
  EXPECT_EQ(other.GetAttribute().GetInt(), 4);

  band.SetValue(YVariant(Text("hello")));
  EXPECT_EQ(Root.FindSubItemByValue(Text("band"), Text("hello")), &band);
  EXPECT_EQ(Root.FindSubItemByValue(Text("band"), Text("Hello")),
            nullptr);  // values compare with case
}

TEST(YXmlNodeRemoval, RemoveMiddleOnlyAndByName) {
  struct Case {
    const char* Remove;
    const char* Left;
  };
  const Case cases[] = {{"x", "y,z"}, {"y", "x,z"}, {"z", "x,y"}};
  for (const Case& c : cases) {
    YXmlNode root;
    for (const char* name : {"x", "y", "z"}) root.AddSubItem(Text(name));
    root.RemoveSubItem(root.FindSubItem(Text(c.Remove)), false);
    EXPECT_EQ(SubItemNames(root), c.Left) << c.Remove;
    ExpectConsistentList(root);
  }
  YXmlNode only;
  YXmlNode& child = only.AddSubItem(Text("one"));
  YXmlNode::Delete(&child);
  EXPECT_EQ(only.GetFirstSubItem(), nullptr);
  EXPECT_EQ(only.GetLastSubItem(), nullptr);
  EXPECT_EQ(only.GetSubItemCount(), 0);

  YXmlNode named;
  for (const char* name : {"p", "q", "P", "r", "p"}) named.AddSubItem(Text(name));
  named.RemoveSubItems(Text("p"));
  EXPECT_EQ(SubItemNames(named), "q,r");
  ExpectConsistentList(named);
}

TEST(YXmlNodeRemoval, KeptSubItemCanMoveToAnotherParent) {
  YXmlNode first, second;
  YXmlNode& moving = first.AddSubItem(Text("m"));
  moving.AddSubItem(Text("child"));
  first.RemoveSubItem(&moving, true);
  EXPECT_EQ(first.GetSubItemCount(), 0);
  EXPECT_EQ(moving.GetParent(), nullptr);
  second.AppendSubItem(&moving);
  EXPECT_EQ(SubItemNames(second), "m");
  EXPECT_EQ(second.CountSubItemsRecursive(Text("child")), 1);
}

TEST(YXmlNodeWhole, ClearKeepsNameLinksAndAttachment) {
  struct Marker : YXmlNodeAttachment {};
  YXmlNode root;
  YXmlNode& node = root.AddSubItem(Text("keep"));
  root.AddSubItem(Text("after"));
  Marker marker;
  node.SetAttachment(&marker, false);
  node.SetValue(YVariant(int32_t(5)));
  node.SetAttribute(Key("a"), YVariant(int32_t(1)));
  node.AddSubItem(Text("x"));
  node.SetFlags(YXmlNode::UserFlag0 | YXmlNode::UserFlag1 | 0x80);
  node.Clear();
  EXPECT_EQ(Utf8(node.GetName()), "keep");
  EXPECT_TRUE(node.GetValue().IsEmpty());
  EXPECT_EQ(node.GetAttributeCount(), 0);
  EXPECT_EQ(node.GetSubItemCount(), 0);
  EXPECT_EQ(node.GetFlags(), 0x80);
  EXPECT_EQ(node.GetParent(), &root);
  EXPECT_EQ(node.GetNext(), root.GetLastSubItem());
  EXPECT_EQ(node.GetAttachment(), &marker);
}

TEST(YXmlNodeWhole, OwnedAttachmentIsDestroyedWithTheNode) {
  struct Counted : YXmlNodeAttachment {
    explicit Counted(int* counter) : Counter(counter) {}
    ~Counted() override { ++*Counter; }
    int* Counter;
  };
  int destroyed = 0;
  {
    YXmlNode root;
    root.AddSubItem(Text("a")).SetAttachment(new Counted(&destroyed), true);
    YXmlNode copy;
    copy.CopyFrom(root);
    EXPECT_EQ(copy.GetFirstSubItem()->GetAttachment(), nullptr);  // never copied
  }
  EXPECT_EQ(destroyed, 1);
}

// ---------------------------------------------------------------------------
// Copy, merge, compare

YXmlNode& BuildSample(YXmlNode& root) {
  root.SetName(Text("settings"));
  root.SetAttribute(Key("version"), YVariant(int32_t(3)));
  YXmlNode& band = root.AddSubItem(Text("band"));
  band.SetAttribute(Key("freq"), YVariant(1000.0));
  band.SetAttribute(Key("q"), YVariant(0.7));
  band.SetValue(YVariant(Text("low")));
  band.AddSubItem(Text("curve")).SetValueData("\x01\x02\x03", 3, false);
  root.AddSubItem(Text("band")).SetAttribute(Key("freq"), YVariant(5000.0));
  return root;
}

TEST(YXmlNodeCopy, CopyFromKeepsPlaceAndCopiesDeeply) {
  YXmlNode source;
  BuildSample(source);
  YXmlNode tree;
  tree.AddSubItem(Text("before"));
  YXmlNode& target = tree.AddSubItem(Text("old"));
  target.AddSubItem(Text("gone"));
  tree.AddSubItem(Text("after"));
  target.CopyFrom(source);
  EXPECT_EQ(SubItemNames(tree), "before,settings,after");
  EXPECT_EQ(target.GetParent(), &tree);
  EXPECT_EQ(target.CompareTree(source), 0);
  EXPECT_EQ(SubItemNames(target), "band,band");
  ExpectConsistentList(target);
  ExpectConsistentList(*target.GetFirstSubItem());
  // The copy is independent.
  source.GetFirstSubItem()->SetAttribute(Key("freq"), YVariant(1.0));
  EXPECT_NE(target.CompareTree(source), 0);
}

TEST(YXmlNodeCopy, CopyFromOwnDescendantAndSelf) {
  YXmlNode root;
  BuildSample(root);
  root.CopyFrom(root);
  EXPECT_EQ(root.GetSubItemCount(), 2);
  YXmlNode expected;
  expected.CopyFrom(*root.GetFirstSubItem());
  root.CopyFrom(*root.GetFirstSubItem());
  EXPECT_EQ(root.CompareTree(expected), 0);
  EXPECT_EQ(Utf8(root.GetName()), "band");
}

TEST(YXmlNodeCopy, MergeFromSetsAttributesAndAppendsCopies) {
  YXmlNode target(Text("t"));
  target.SetValue(YVariant(Text("mine")));
  target.SetAttribute(Key("a"), YVariant(int32_t(1)));
  target.SetAttribute(Key("b"), YVariant(int32_t(2)));
  target.AddSubItem(Text("own"));
  YXmlNode source(Text("s"));
  source.SetValue(YVariant(Text("theirs")));
  source.SetAttribute(Key("B"), YVariant(int32_t(20)));
  source.SetAttribute(Key("c"), YVariant(int32_t(30)));
  source.AddSubItem(Text("x")).AddSubItem(Text("y"));
  target.MergeFrom(source);
  EXPECT_EQ(Utf8(target.GetName()), "t");
  EXPECT_EQ(Utf8(target.GetValue().ToString()), "mine");
  EXPECT_EQ(target.GetAttributeCount(), 3);
  EXPECT_EQ(target.GetRequiredAttribute(Key("b")).GetInt(), 20);
  EXPECT_EQ(SubItemNames(target), "own,x");
  EXPECT_EQ(target.CountSubItemsRecursive(Text("y")), 1);
  // Merging a node into itself appends one copy of its sub-items, once.
  target.MergeFrom(target);
  EXPECT_EQ(SubItemNames(target), "own,x,own,x");
}

TEST(YXmlNodeCompare, Cases) {
  struct Case {
    const char* What;
    std::function<void(YXmlNode&)> Change;
    bool Equal;
  };
  const Case cases[] = {
      {"identical", [](YXmlNode&) {}, true},
      {"name case", [](YXmlNode& n) { n.SetName(Text("SETTINGS")); }, true},
      {"attribute order",
       [](YXmlNode& n) {
         YXmlNode& band = *n.GetFirstSubItem();
         band.RemoveAttribute(Key("freq"));
         band.SetAttribute(Key("freq"), YVariant(1000.0));
       },
       true},
      {"number as text", [](YXmlNode& n) { n.SetAttribute(Key("version"), YVariant(Text("3"))); }, true},
      {"attribute value", [](YXmlNode& n) { n.SetAttribute(Key("version"), YVariant(int32_t(4))); }, false},
      {"extra attribute", [](YXmlNode& n) { n.SetAttribute(Key("extra"), YVariant(int32_t(4))); }, false},
      {"renamed attribute",
       [](YXmlNode& n) {
         n.RemoveAttribute(Key("version"));
         n.SetAttribute(Key("other"), YVariant(int32_t(3)));
       },
       false},
      {"sub-item order",
       [](YXmlNode& n) {
         YXmlNode* first = n.GetFirstSubItem();
         n.RemoveSubItem(first, true);
         n.AppendSubItem(first);
       },
       false},
      {"deep value",
       [](YXmlNode& n) { n.GetFirstSubItem()->GetFirstSubItem()->SetValueData("\x01\x02\x04", 3, false); }, false},
      {"missing sub-item", [](YXmlNode& n) { n.RemoveSubItem(n.GetLastSubItem(), false); }, false},
      {"node value", [](YXmlNode& n) { n.GetFirstSubItem()->SetValue(YVariant(Text("high"))); }, false},
  };
  for (const Case& c : cases) {
    YXmlNode a, b;
    BuildSample(a);
    BuildSample(b);
    c.Change(b);
    EXPECT_EQ(a.CompareTree(b) == 0, c.Equal) << c.What;
    EXPECT_EQ(b.CompareTree(a) == 0, c.Equal) << c.What;
  }
}

// ---------------------------------------------------------------------------
// Value data

TEST(YXmlNodeValue, ReadValueDataModes) {
  struct Case {
    int32_t Mode;
    bool Raises;
    int64_t Returned;
    unsigned char Tail;  // byte 3..7 afterwards (buffer starts filled with 0xEE)
  };
  const Case cases[] = {
      {YXmlNode::ReadStrict, true, 0, 0xEE},
      {YXmlNode::ReadAvailable, false, 3, 0xEE},
      {YXmlNode::ReadZeroFill, false, 3, 0x00},
  };
  YXmlNode node;
  node.SetValueData("abc", 3, false);
  for (const Case& c : cases) {
    unsigned char buffer[8];
    std::memset(buffer, 0xEE, sizeof buffer);
    if (c.Raises) {
      EXPECT_EQ(MessageOf([&] { node.ReadValueData(buffer, 8, false, c.Mode); }),
                "Value doesn't have correct format.");
    } else {
      EXPECT_EQ(node.ReadValueData(buffer, 8, false, c.Mode), c.Returned);
    }
    EXPECT_EQ(std::memcmp(buffer, "abc", 3), 0) << c.Mode;
    for (int i = 3; i < 8; ++i) EXPECT_EQ(buffer[i], c.Tail) << c.Mode;
  }
}

TEST(YXmlNodeValue, EmptyAndNumberValues) {
  YXmlNode empty;
  for (int32_t mode : {0, 1, 2}) {
    unsigned char buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(empty.ReadValueData(buffer, 4, false, mode), 0);
    EXPECT_EQ(buffer[0], mode == 0 ? 9 : 0) << mode;
  }
  YXmlNode number;
  number.SetValue(YVariant(int32_t(7)));
  unsigned char buffer[4] = {9, 9, 9, 9};
  EXPECT_EQ(MessageOf([&] { number.ReadValueData(buffer, 4, false, 0); }), "Not a buffer variant.");
  EXPECT_EQ(number.ReadValueData(buffer, 4, false, 1), 0);
  EXPECT_EQ(buffer[3], 0);
}

TEST(YXmlNodeValue, CompressedDataAndBase64TextRoundTrip) {
  std::vector<unsigned char> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i % 7);
  YXmlNode node;
  node.SetValueData(data.data(), int64_t(data.size()), true);
  EXPECT_TRUE(node.GetValue().IsCompressed());
  std::vector<unsigned char> back(data.size());
  EXPECT_EQ(node.ReadValueData(back.data(), int64_t(back.size()), false, 0), int64_t(data.size()));
  EXPECT_EQ(back, data);

  // A block written out as "$" base64 text reads back the same.
  YXmlNode text;
  text.SetValue(YVariant(node.GetValue().ToString()));
  ASSERT_EQ(text.GetValue().GetType(), YVariant::TypeText);
  std::fill(back.begin(), back.end(), 0);
  EXPECT_EQ(text.ReadValueData(back.data(), int64_t(back.size()), true, 0), int64_t(data.size()));
  EXPECT_EQ(back, data);

  YMemoryStream stream;
  node.WriteValueToStream(stream, false);
  EXPECT_EQ(stream.GetSize(), int64_t(data.size()));
  EXPECT_EQ(stream.GetPosition(), 0);

  node.SetValueData(data.data(), 0, false);
  EXPECT_TRUE(node.GetValue().IsEmpty());
}

// ---------------------------------------------------------------------------
// Iterators

TEST(YXmlNodeIterators, TreeIteratorVisitsInPreOrder) {
  YXmlNode root(Text("root"));
  root.AddSubItem(Text("a")).AddSubItem(Text("c"));
  root.AddSubItem(Text("b"));
  std::string visited;
  std::string depths;
  YXmlTreeIterator it(root);
  while (it.Next()) {
    visited += Utf8(it.GetCurrent()->GetName());
    depths += std::to_string(it.GetDepth());
  }
  EXPECT_EQ(visited, "rootacb");
  EXPECT_EQ(depths, "0121");
  EXPECT_FALSE(it.Next());
  EXPECT_EQ(it.GetCurrent(), nullptr);

  // A subtree walk stays inside it.
  visited.clear();
  it.Begin(*root.GetFirstSubItem());
  while (it.Next()) visited += Utf8(it.GetCurrent()->GetName());
  EXPECT_EQ(visited, "ac");

  YXmlNode single(Text("only"));
  int count = 0;
  for (YXmlTreeIterator one(single); one.Next();) ++count;
  EXPECT_EQ(count, 1);
}

TEST(YXmlNodeIterators, SubItemIteratorByNameAndPrefix) {
  YXmlNode root;
  for (const char* name : {"Band1", "ba", "band", "BAND", "other", "bandx"}) root.AddSubItem(Text(name));
  std::string exact;
  YXmlSubItemIterator it(root, Text("band"));
  while (it.Next()) exact += Utf8(it.GetCurrent()->GetName()) + " ";
  EXPECT_EQ(exact, "band BAND ");

  std::string prefixed;
  it.Begin(root, Text("ban"));
  while (it.NextWithPrefix()) prefixed += Utf8(it.GetCurrent()->GetName()) + " ";
  EXPECT_EQ(prefixed, "Band1 band BAND bandx ");

  YXmlNode empty;
  it.Begin(empty, Text("x"));
  EXPECT_FALSE(it.Next());
}

// ---------------------------------------------------------------------------
// Deep trees on a small stack

// Runs the body on a thread with a 256 KB stack, as host threads may have.
void RunOnSmallStack(const std::function<void()>& body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  auto trampoline = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, trampoline, const_cast<std::function<void()>*>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

YXmlNode* BuildChain(YXmlNode& root, int depth) {
  YXmlNode* node = &root;
  for (int level = 1; level < depth; ++level) {
    node = &node->AddSubItem(Text("level"));
    node->SetAttribute(Key("n"), YVariant(int32_t(level)));
  }
  node->SetValue(YVariant(Text("bottom")));
  return node;
}

TEST(YXmlNodeDepth, WholeTreeOperationsAreSafeAtMaxDepthAndBeyond) {
  for (int depth : {YXmlNode::MaxDepth, 50 * YXmlNode::MaxDepth}) {
    RunOnSmallStack([depth] {
      YXmlNode root(Text("root"));
      BuildChain(root, depth);
      YXmlNode copy;
      copy.CopyFrom(root);
      EXPECT_EQ(root.CompareTree(copy), 0);
      EXPECT_EQ(copy.CountSubItemsRecursive(Text("level")), depth - 1);
      EXPECT_TRUE(copy.HasSubItemRecursive(Text("nothing")) == false);
      int visited = 0;
      for (YXmlTreeIterator it(copy); it.Next();) ++visited;
      EXPECT_EQ(visited, depth);
      YXmlNode merged;
      merged.MergeFrom(root);
      EXPECT_EQ(merged.CountSubItemsRecursive(Text("level")), depth - 1);
      copy.RemoveAllSubItems();
      EXPECT_EQ(copy.GetSubItemCount(), 0);
      // root and merged are destroyed here, each a deep chain.
    });
  }
}

}  // namespace

}  // namespace yxmlnode_test
