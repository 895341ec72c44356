#include "system/YHashedName.h"

#include <gtest/gtest.h>

#include "core/YStringMap.h"

namespace {

// Hashes worked out independently of this code (one-at-a-time, 'A'..'Z' folded).
struct HashCase {
  const char16_t* Text;
  uint32_t Hash;
};

const HashCase kHashCases[] = {
    {u"value", 0x1E720953u},
    {u"Value", 0x1E720953u},
    {u"VALUE", 0x1E720953u},
    {u"abc", 0xED131F5Bu},
    {u"ABC", 0xED131F5Bu},
    {u"", 0u},
    {u"a", 0xCA2E9442u},
    {u"\u00E9", 0x7D4B7A55u},
    {u"caf\u00E9", 0xEEFBF723u},
    // Non-ASCII capitals are not folded: É keeps its own hash.
    {u"\u00C9", 0x346FE8A7u},
};

YHashedName Wide(const char16_t* text) {
  int32_t length = 0;
  while (text[length]) ++length;
  return YHashedName(YString::FromUtf16(text, length));
}

TEST(YHashedNameTest, HashesMatchKnownValues) {
  for (const HashCase& c : kHashCases) {
    YHashedName name = Wide(c.Text);
    EXPECT_EQ(name.GetHash(), c.Hash) << "case hash " << std::hex << c.Hash;
    EXPECT_EQ(YHashedName::HashOf(name.GetName().View()), c.Hash);
  }
}

TEST(YHashedNameTest, SameHashAsTheStringMaps) {
  for (const HashCase& c : kHashCases) {
    YHashedName name = Wide(c.Text);
    EXPECT_EQ(HashName(name.GetName().View()), name.GetHash());
  }
}

TEST(YHashedNameTest, AsciiCaseIsIgnored) {
  YHashedName lower = YHashedName::FromAscii("value");
  YHashedName upper = Wide(u"VALUE");
  YHashedName mixed = YHashedName::FromAscii("Value");
  EXPECT_EQ(lower.Compare(upper), 0);
  EXPECT_EQ(upper.Compare(mixed), 0);
  EXPECT_TRUE(lower == mixed);
  // The name keeps the case it was given.
  EXPECT_TRUE(upper.GetName() == YTextView("VALUE"));
}

TEST(YHashedNameTest, EmptyNameDiffersFromA) {
  YHashedName empty;
  YHashedName a = YHashedName::FromAscii("a");
  EXPECT_EQ(empty.GetHash(), 0u);
  EXPECT_NE(empty.Compare(a), 0);
  EXPECT_NE(a.Compare(empty), 0);
  // The difference of the hashes, taken as a signed number.
  EXPECT_EQ(empty.Compare(a), int32_t(0u - 0xCA2E9442u));
}

TEST(YHashedNameTest, LiteralByteReadsAsLatin1) {
  YHashedName wide = Wide(u"caf\u00E9");
  YHashedName literal = YHashedName::FromAscii("caf\xE9");
  EXPECT_EQ(literal.GetName().GetKind(), YString24::KindLiteral);
  EXPECT_EQ(literal.GetHash(), wide.GetHash());
  EXPECT_EQ(literal.Compare(wide), 0);
}

TEST(YHashedNameTest, AccentsAndNonAsciiCaseKeepNamesApart) {
  // The text comparison alone would find these equal; the hash does not.
  EXPECT_NE(Wide(u"\u00E9").Compare(YHashedName::FromAscii("e")), 0);
  EXPECT_NE(Wide(u"\u00E9").Compare(Wide(u"\u00C9")), 0);
}

TEST(YHashedNameTest, SetReplacesTheOldHash) {
  YHashedName name = YHashedName::FromAscii("abc");
  EXPECT_EQ(name.Set(YString("value")), 0x1E720953u);
  EXPECT_EQ(name.Compare(YHashedName::FromAscii("VALUE")), 0);
  EXPECT_NE(name.Compare(YHashedName::FromAscii("abc")), 0);
}

TEST(YHashedNameTest, AssignmentCopiesTextAndHash) {
  YHashedName source = Wide(u"Gain");
  YHashedName target = YHashedName::FromAscii("other");
  target = source;
  EXPECT_EQ(target.GetHash(), source.GetHash());
  EXPECT_EQ(target.Compare(source), 0);
  EXPECT_TRUE(target.GetName() == YTextView("Gain"));
  target = target;
  EXPECT_EQ(target.Compare(source), 0);
}

}  // namespace
