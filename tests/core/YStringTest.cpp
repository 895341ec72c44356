// Storage, copying, sharing, reserving and appending of the text type.

#include "core/YString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/CountingAllocator.h"

namespace ystring_test {

namespace {

// n characters "abc...zabc..." as 8-bit text.
std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char('a' + i % 26);
  return s;
}

template <class S>
std::u16string Units(const S& s) {
  std::u16string out;
  for (int32_t i = 0; i < s.GetLength(); ++i) out += s[i];
  return out;
}

std::u16string Widen(const std::string& s) {
  std::u16string out;
  for (unsigned char c : s) out += char16_t(c);
  return out;
}

// The size rule checked against the standard library's own power-of-two rounding.
int32_t ExpectedBlockSize(int32_t chars) { return int32_t(std::bit_ceil(uint32_t(2 * chars + 10))); }

// A YString in a private block holding `text` (shorter texts are put in a block by reserving).
YString InBlock(const std::string& text) {
  YString s = YString::FromCString(text.c_str());
  s.Reserve(100 > int32_t(text.size()) ? 100 : int32_t(text.size()));
  return s;
}

}  // namespace

// ---- storage kinds ----

TEST(YStringStorage, DefaultIsTheEmptyLiteral) {
  YString s;
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.GetKind(), YString::KindLiteral);
  EXPECT_STREQ(s.LiteralChars(), "");
  EXPECT_EQ(s[0], 0);
  YString copy = s;
  EXPECT_EQ(copy.GetKind(), YString::KindLiteral);
  EXPECT_EQ(copy.LiteralChars(), s.LiteralChars());
}

TEST(YStringStorage, LiteralIsBorrowed) {
  static constexpr char text[] = "Gain";
  YString s = text;
  EXPECT_EQ(s.GetKind(), YString::KindLiteral);
  EXPECT_EQ(s.LiteralChars(), text);
  EXPECT_EQ(s.GetLength(), 4);
  YString copy = s;
  EXPECT_EQ(copy.GetKind(), YString::KindLiteral);
  EXPECT_EQ(copy.LiteralChars(), text);
  copy.Append(YString());
  EXPECT_EQ(copy.GetKind(), YString::KindLiteral);
  EXPECT_EQ(copy.LiteralChars(), text);
}

TEST(YStringStorage, FromCStringChoosesKindByLength) {
  struct Case {
    int Length;
    YString::StorageKind Kind;
    int32_t BlockSize;
  };
  const Case cases[] = {
      {0, YString::KindInline, 0},    {1, YString::KindInline, 0},      {59, YString::KindInline, 0},
      {60, YString::KindBlock, 256},  {100, YString::KindBlock, 256},   {123, YString::KindBlock, 256},
      {124, YString::KindBlock, 512}, {1000, YString::KindBlock, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Length);
    const std::string text = Letters(c.Length);
    YString s = YString::FromCString(text.c_str());
    EXPECT_EQ(s.GetKind(), c.Kind);
    EXPECT_EQ(s.GetLength(), c.Length);
    EXPECT_EQ(s.GetBlockSize(), c.BlockSize);
    EXPECT_EQ(s.GetRefCount(), c.Kind == YString::KindBlock ? 1 : 0);
    EXPECT_EQ(Units(s), Widen(text));
    EXPECT_EQ(s.WideChars()[c.Length], 0) << "terminator";
  }
}

TEST(YStringStorage, SisterTypesHaveTheirOwnInlineLimits) {
  struct Case {
    int Length;
    bool Inline24;
    bool Inline4;
  };
  const Case cases[] = {{0, true, true}, {3, true, true}, {4, true, false}, {23, true, false}, {24, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Length);
    const std::string text = Letters(c.Length);
    YString24 s24 = YString24::FromCString(text.c_str());
    YString4 s4 = YString4::FromCString(text.c_str());
    EXPECT_EQ(s24.GetKind(), c.Inline24 ? YString24::KindInline : YString24::KindBlock);
    EXPECT_EQ(s4.GetKind(), c.Inline4 ? YString4::KindInline : YString4::KindBlock);
    EXPECT_EQ(Units(s24), Widen(text));
    EXPECT_EQ(Units(s4), Widen(text));
  }
}

TEST(YStringStorage, SizeRule) {
  struct Case {
    int32_t Chars;
    int32_t Size;
  };
  // 60 characters need 130 bytes, 100 need 210, 123 need exactly 256.
  const Case cases[] = {{0, 16}, {3, 16}, {59, 128}, {60, 256}, {100, 256}, {123, 256}, {124, 512}};
  for (const Case& c : cases) EXPECT_EQ(YStringBlock::SizeFor(c.Chars), c.Size) << c.Chars;
  for (int32_t n = 0; n < 70000; ++n) ASSERT_EQ(YStringBlock::SizeFor(n), ExpectedBlockSize(n)) << n;
}

TEST(YStringStorage, LiteralWidensAsLatin1) {
  YString s = "caf\xE9 \xFF";
  EXPECT_EQ(s[3], char16_t(0x00E9));
  s.Unshare();
  EXPECT_EQ(s.GetKind(), YString::KindInline);
  EXPECT_EQ(Units(s), std::u16string(u"caf\u00E9 \u00FF"));
  EXPECT_EQ(s.WideChars()[6], 0);
  YString fromC = YString::FromCString("\xE9");
  EXPECT_EQ(fromC[0], char16_t(0x00E9));
}

TEST(YStringStorage, BorrowedPrefixOfALongerConstant) {
  static constexpr char text[] = "abcdef";
  YString s = YString::BorrowLiteral(text, 3);
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(s[3], 0) << "reading past the borrowed bytes gives 0";
  s.Unshare();
  EXPECT_EQ(Units(s), std::u16string(u"abc"));
  EXPECT_EQ(s.WideChars()[3], 0) << "widening writes its own terminator";
}

// ---- copy and assignment ----

TEST(YStringCopy, ShortTextInABlockIsCopiedInline) {
  YString block = InBlock(Letters(59));
  ASSERT_EQ(block.GetKind(), YString::KindBlock);
  YString copy = block;
  EXPECT_EQ(copy.GetKind(), YString::KindInline);
  EXPECT_EQ(block.GetRefCount(), 1);
  EXPECT_EQ(Units(copy), Widen(Letters(59)));
}

TEST(YStringCopy, LongTextSharesTheBlock) {
  YString block = YString::FromCString(Letters(60).c_str());
  YString copy = block;
  EXPECT_EQ(copy.GetKind(), YString::KindBlock);
  EXPECT_EQ(copy.WideChars(), block.WideChars());
  EXPECT_EQ(block.GetRefCount(), 2);
  YString assigned;
  assigned = copy;
  EXPECT_EQ(block.GetRefCount(), 3);
  assigned = YString("x");
  EXPECT_EQ(block.GetRefCount(), 2);
  EXPECT_EQ(assigned.GetKind(), YString::KindLiteral);
}

TEST(YStringCopy, AssignmentReleasesTheOldBlock) {
  YString a = YString::FromCString(Letters(100).c_str());
  YString b = YString::FromCString(Letters(200).c_str());
  YString c = a;
  c = b;  // drops its reference to a's block
  EXPECT_EQ(a.GetRefCount(), 1);
  EXPECT_EQ(b.GetRefCount(), 2);
  c = c;
  EXPECT_EQ(b.GetRefCount(), 2);
  c.AssignLiteral("lit");
  EXPECT_EQ(b.GetRefCount(), 1);
  EXPECT_EQ(c.GetKind(), YString::KindLiteral);
  EXPECT_EQ(c.GetLength(), 3);
  c.AssignChars("chars");
  EXPECT_EQ(c.GetKind(), YString::KindInline);
  EXPECT_TRUE(c == YTextView("chars"));
}

TEST(YStringCopy, SelfAssignmentKeepsEveryKind) {
  YString literal = "abc";
  YString inlineText = YString::FromCString("abc");
  YString block = YString::FromCString(Letters(80).c_str());
  YString* targets[] = {&literal, &inlineText, &block};
  for (YString* s : targets) {
    const YString before = *s;
    const auto kind = s->GetKind();
    YString& alias = *s;
    *s = alias;
    EXPECT_EQ(s->GetKind(), kind);
    EXPECT_TRUE(*s == before);
  }
  EXPECT_EQ(block.GetRefCount(), 1);
}

TEST(YStringCopy, ConversionsBetweenSisterTypes) {
  // YString -> YString24: inline up to 23; a longer inline text gets its own block;
  // a block is shared.
  YString inline30 = YString::FromCString(Letters(30).c_str());
  YString24 fromInline(inline30);
  EXPECT_EQ(fromInline.GetKind(), YString24::KindBlock);
  EXPECT_EQ(fromInline.GetRefCount(), 1);
  EXPECT_EQ(fromInline.GetBlockSize(), ExpectedBlockSize(30));
  EXPECT_EQ(Units(fromInline), Widen(Letters(30)));

  YString block30 = InBlock(Letters(30));
  YString24 fromBlock(block30);
  EXPECT_EQ(fromBlock.WideChars(), block30.WideChars());
  EXPECT_EQ(block30.GetRefCount(), 2);

  YString inline20 = YString::FromCString(Letters(20).c_str());
  EXPECT_EQ(YString24(inline20).GetKind(), YString24::KindInline);

  // YString4::FromString and YString::FromString4.
  YString4 short4 = YString4::FromString(YString::FromCString("abc"));
  EXPECT_EQ(short4.GetKind(), YString4::KindInline);
  YString4 long4 = YString4::FromString(block30);
  EXPECT_EQ(block30.GetRefCount(), 3);
  YString back = YString::FromString4(long4);  // 30 characters fit inline in a YString
  EXPECT_EQ(back.GetKind(), YString::KindInline);
  EXPECT_EQ(block30.GetRefCount(), 3);
  YString literalBack = YString::FromString4(YString4("literal text"));
  EXPECT_EQ(literalBack.GetKind(), YString::KindLiteral);
}

TEST(YStringCopy, RelocationByByteCopy) {
  // Arrays move strings with memcpy and run no constructor or destructor.
  YString texts[] = {YString("lit"), YString::FromCString("inline"), YString::FromCString(Letters(90).c_str())};
  for (YString& original : texts) {
    const YString expected = original;
    alignas(YString) unsigned char raw[sizeof(YString)];
    std::memcpy(raw, static_cast<void*>(&original), sizeof(YString));
    new (&original) YString();  // the old slot no longer owns anything
    YString* moved = std::launder(reinterpret_cast<YString*>(raw));
    EXPECT_TRUE(*moved == expected);
    moved->Append(YTextView("!"));
    EXPECT_EQ(moved->GetLength(), expected.GetLength() + 1);
    moved->~YString();
  }
}

// ---- unshare and reserve ----

TEST(YStringUnshare, SharedShortBlockBecomesInline) {
  // A short text shares a block only with a sister type of smaller limit.
  YString a = InBlock("0123456789");
  YString4 other = YString4::FromString(a);
  const char16_t* oldBlock = a.WideChars();
  ASSERT_EQ(a.GetRefCount(), 2);
  a.Unshare();
  EXPECT_EQ(a.GetKind(), YString::KindInline);
  EXPECT_EQ(other.GetRefCount(), 1);
  EXPECT_EQ(other.WideChars(), oldBlock);
  a.MutableChars()[0] = u'X';
  EXPECT_EQ(Units(other), std::u16string(u"0123456789"));
  EXPECT_EQ(Units(a), std::u16string(u"X123456789"));
}

TEST(YStringUnshare, SharedLongBlockGetsExactRoom) {
  YString a = YString::FromCString(Letters(300).c_str());
  a.Reserve(2000);
  YString b = a;
  b.Unshare();
  EXPECT_NE(b.WideChars(), a.WideChars());
  EXPECT_EQ(b.GetRefCount(), 1);
  EXPECT_EQ(a.GetRefCount(), 1);
  EXPECT_EQ(b.GetBlockSize(), ExpectedBlockSize(300));
  EXPECT_EQ(a.GetBlockSize(), 4096);
  EXPECT_TRUE(a == b);
}

TEST(YStringUnshare, PrivateTextIsLeftAlone) {
  YString inlineText = YString::FromCString("abc");
  YString block = YString::FromCString(Letters(70).c_str());
  const char16_t* blockChars = block.WideChars();
  inlineText.Unshare();
  block.Unshare();
  EXPECT_EQ(inlineText.GetKind(), YString::KindInline);
  EXPECT_EQ(block.WideChars(), blockChars);
}

TEST(YStringReserve, Cases) {
  enum Start { Literal, Inline, PrivateBlock, SharedBlock };
  struct Case {
    const char* Name;
    Start From;
    int32_t TextLength;
    int32_t Reserve;
    YString::StorageKind Kind;
    int32_t BlockSize;  // 0 for inline
  };
  const Case cases[] = {
      {"literal, small", Literal, 3, 59, YString::KindInline, 0},
      {"literal, large", Literal, 3, 60, YString::KindBlock, 256},
      {"inline stays", Inline, 3, 59, YString::KindInline, 0},
      {"inline to block", Inline, 3, 100, YString::KindBlock, 256},
      {"private block big enough", PrivateBlock, 100, 10 + 100, YString::KindBlock, 256},
      {"private block grows", PrivateBlock, 100, 1000, YString::KindBlock, 2048},
      {"shared block, short", SharedBlock, 70, 70, YString::KindBlock, 256},
      {"shared block, long", SharedBlock, 70, 600, YString::KindBlock, 2048},
  };
  static constexpr char literal[] = "abc";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string text = c.From == Literal ? std::string(literal) : Letters(c.TextLength);
    YString s;
    YString keeper;
    if (c.From == Literal) {
      s = YString(literal);
    } else {
      s = YString::FromCString(text.c_str());
      if (c.From == SharedBlock) keeper = s;
    }
    s.Reserve(c.Reserve);
    EXPECT_EQ(s.GetKind(), c.Kind);
    EXPECT_EQ(s.GetBlockSize(), c.BlockSize);
    if (c.Kind == YString::KindBlock) {
      EXPECT_EQ(s.GetRefCount(), 1);
    }
    EXPECT_EQ(s.GetLength(), int32_t(text.size()));
    EXPECT_EQ(Units(s), Widen(text));
    EXPECT_EQ(s.WideChars()[s.GetLength()], 0);
    if (c.From == SharedBlock) {
      EXPECT_EQ(keeper.GetRefCount(), 1);
      EXPECT_EQ(Units(keeper), Widen(text));
    }
  }
}

TEST(YStringReserve, AbcIntoABlockOf256) {
  YString s = YString::FromCString("abc");
  s.Reserve(100);
  EXPECT_EQ(s.GetKind(), YString::KindBlock);
  EXPECT_EQ(s.GetBlockSize(), 256);
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_TRUE(s == YTextView("abc"));
  const char16_t* block = s.WideChars();
  s.Reserve(10);  // a block never shrinks, and is not moved
  EXPECT_EQ(s.WideChars(), block);
  EXPECT_EQ(s.GetBlockSize(), 256);
  s.Reserve(123);  // exactly fills 256 bytes: still no move
  EXPECT_EQ(s.WideChars(), block);
  s.Reserve(124);
  EXPECT_EQ(s.GetBlockSize(), 512);
  EXPECT_TRUE(s == YTextView("abc"));
  EXPECT_EQ(s.WideChars()[3], 0);
}

TEST(YStringReserve, SisterTypesUseTheirLimits) {
  YString4 s4 = YString4::FromCString("ab");
  s4.Reserve(3);
  EXPECT_EQ(s4.GetKind(), YString4::KindInline);
  s4.Reserve(4);
  EXPECT_EQ(s4.GetKind(), YString4::KindBlock);
  EXPECT_EQ(s4.GetBlockSize(), 32);
  YString24 s24 = "literal";
  s24.Reserve(23);
  EXPECT_EQ(s24.GetKind(), YString24::KindInline);
  s24.Reserve(24);
  EXPECT_EQ(s24.GetKind(), YString24::KindBlock);
  EXPECT_TRUE(s24 == YTextView("literal"));
}

// ---- append ----

TEST(YStringAppend, LiteralTargetWidens) {
  static constexpr char abc[] = "abc";
  YString literal = abc;
  YString s = literal;
  s.Append(YTextView("def"));
  EXPECT_EQ(s.GetKind(), YString::KindInline);
  EXPECT_TRUE(s == YTextView("abcdef"));
  EXPECT_EQ(literal.GetKind(), YString::KindLiteral);
  EXPECT_EQ(literal.LiteralChars(), abc);
  EXPECT_STREQ(abc, "abc");
}

TEST(YStringAppend, GrowsAcrossTheInlineLimit) {
  YString s;
  std::u16string expected;
  for (int i = 0; i < 300; ++i) {
    const char16_t c = char16_t(u'a' + i % 26);
    s.Append(c);
    expected += c;
    ASSERT_EQ(s.GetKind(), i + 1 <= 59 ? YString::KindInline : YString::KindBlock) << i;
    if (s.GetKind() == YString::KindBlock) {
      ASSERT_EQ(s.GetBlockSize(), ExpectedBlockSize(i + 1));
    }
  }
  EXPECT_EQ(Units(s), expected);
  EXPECT_EQ(s.WideChars()[300], 0);
}

TEST(YStringAppend, SharedTargetIsCopiedFirst) {
  YString a = YString::FromCString(Letters(80).c_str());
  YString b = a;
  b.Append(YTextView("!"));
  EXPECT_EQ(a.GetLength(), 80);
  EXPECT_EQ(b.GetLength(), 81);
  EXPECT_EQ(a.GetRefCount(), 1);
  EXPECT_EQ(Units(a), Widen(Letters(80)));
}

TEST(YStringAppend, ToItself) {
  struct Case {
    const char* Name;
    int Length;
    bool Shared;
  };
  // Inline staying inline, inline moving to a block, a private block that must
  // grow (moves), a shared block (copied first).
  const Case cases[] = {{"inline", 10, false},
                        {"inline to block", 40, false},
                        {"block grows", 123, false},
                        {"shared block", 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YString s = YString::FromCString(Letters(c.Length).c_str());
    YString other;
    if (c.Shared) other = s;
    s.Append(s);
    EXPECT_EQ(Units(s), Widen(Letters(c.Length) + Letters(c.Length)));
    EXPECT_EQ(s.WideChars()[s.GetLength()], 0);
    if (c.Shared) {
      EXPECT_EQ(Units(other), Widen(Letters(c.Length)));
    }
  }
  YString literal = "xyz";
  literal.Append(literal);
  EXPECT_TRUE(literal == YTextView("xyzxyz"));
}

TEST(YStringAppend, PartOfItself) {
  // A view into the string's own storage, taken before the storage moves.
  YString s = YString::FromCString(Letters(50).c_str());
  s.Append(YTextView(s.WideChars() + 20, 30));
  EXPECT_EQ(Units(s), Widen(Letters(50) + Letters(50).substr(20)));
  YString block = YString::FromCString(Letters(123).c_str());
  block.Append(YTextView(block.WideChars() + 100, 23));
  EXPECT_EQ(Units(block), Widen(Letters(123) + Letters(123).substr(100)));
}

TEST(YStringAppend, LongerTextOfTheSameConstant) {
  // The target borrows a prefix of the constant that the source borrows whole.
  static constexpr char text[] = "abcdef";
  YString s = YString::BorrowLiteral(text, 2);
  s.Append(YTextView(text, 6));
  EXPECT_TRUE(s == YTextView("ababcdef"));
}

// ---- release ----

TEST(YStringRelease, LastCopyFreesTheBlock) {
  auto* first = new YString(YString::FromCString(Letters(100).c_str()));
  auto* second = new YString(*first);
  auto* third = new YString(*second);
  EXPECT_EQ(third->GetRefCount(), 3);
  CountingAllocator::Scope scope;
  delete first;
  delete second;
  EXPECT_EQ(scope.Releases(), 2) << "only the two string objects";
  EXPECT_EQ(third->GetRefCount(), 1);
  delete third;
  EXPECT_EQ(scope.Releases(), 4) << "the third object and the block";
}

// ---- allocation-free short texts ----

TEST(YStringAllocation, UpTo59CharactersNeverAllocate) {
  const std::string text59 = Letters(59);
  const std::string text29 = Letters(29);
  const std::string text23 = Letters(23);
  const std::string text60 = Letters(60);
  static constexpr char literal59[] = "01234567890123456789012345678901234567890123456789012345678";
  static_assert(sizeof(literal59) == 60);
  CountingAllocator::Scope scope;
  {
    YString fromC = YString::FromCString(text59.c_str());
    YString copy = fromC;
    YString assigned;
    assigned = copy;
    assigned.AssignChars(text59.c_str());
    YString literal = literal59;
    literal.Unshare();
    YString reserved = "a";
    reserved.Reserve(59);
    YString appended;
    for (int i = 0; i < 59; ++i) appended.Append(char16_t(u'a' + i % 26));
    YString doubled = YString::FromCString(text29.c_str());
    doubled.Append(doubled);
    YString24 sister = YString24::FromCString(text23.c_str());
    YString widened(sister);
    YString fromSister4 = YString::FromString4(YString4::FromCString("abc"));
    EXPECT_TRUE(appended == fromC);
    EXPECT_EQ(doubled.GetLength(), 58);
  }
  EXPECT_EQ(scope.Allocations(), 0);

  // The counter does see a 60-character text.
  CountingAllocator::Scope longScope;
  { YString long60 = YString::FromCString(text60.c_str()); }
  EXPECT_EQ(longScope.Allocations(), 1);
  EXPECT_EQ(longScope.Releases(), 1);
}

TEST(YStringAllocation, CopiesOfLongTextsShareInsteadOfAllocating) {
  YString original = YString::FromCString(Letters(5000).c_str());
  CountingAllocator::Scope scope;
  {
    std::vector<YString> copies;
    copies.reserve(100);
    const int64_t afterVector = scope.Allocations();
    for (int i = 0; i < 100; ++i) copies.push_back(original);
    EXPECT_EQ(scope.Allocations(), afterVector);
    EXPECT_EQ(original.GetRefCount(), 101);
  }
  EXPECT_EQ(original.GetRefCount(), 1);
}

// ---- concurrency ----

TEST(YStringThreads, CopiesOfOneBlockKeepTheCount) {
  const std::string text = Letters(1000);
  const YString shared = YString::FromCString(text.c_str());
  constexpr int ThreadCount = 4;
  constexpr int Rounds = 20000;
  std::atomic<int> wrongReads{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < ThreadCount; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      YString held;
      for (int i = 0; i < Rounds; ++i) {
        YString copy = shared;
        YString second(copy);
        if (i % 3 == t % 3) held = second;  // keeps a reference across rounds
        if (i % 7 == 0) {
          YString changed = copy;
          changed.MutableChars()[0] = u'#';  // unshares: the block is never written
          if (changed[0] != u'#' || copy[0] != u'a') ++wrongReads;
        }
        if (i % 64 == 0) {
          YString24 sister(copy);  // a block shared across sister types
          if (sister[999] != copy[999]) ++wrongReads;
        }
        if (copy[i % 1000] != char16_t(u'a' + (i % 1000) % 26)) ++wrongReads;
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrongReads.load(), 0);
  EXPECT_EQ(shared.GetRefCount(), 1);
  EXPECT_EQ(Units(shared), Widen(text));
}

}  // namespace ystring_test
