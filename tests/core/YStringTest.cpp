#include "core/YString.h"

#include <gtest/gtest.h>

TEST(YStringSmoke, LiteralInlineBlock) {
  YString a = "abc";
  EXPECT_EQ(a.GetKind(), YString::KindLiteral);
  YString b = YString::FromCString("0123456789012345678901234567890123456789012345678901234567890");
  EXPECT_EQ(b.GetKind(), YString::KindBlock);
  YString c = b;
  EXPECT_EQ(c.GetRefCount(), 2);
  a.Append(a);
  EXPECT_TRUE(a == YTextView("abcabc"));
}
