// The YBX form: exact bytes of small documents, round trips of every value
// kind and of names, the reader's errors, and the reader's behaviour on
// truncated, too deep and damaged data (run under AddressSanitizer: nothing may
// be read outside the data).

#include "system/YBinaryXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/YBuffer.h"
#include "system/StreamTestSupport.h"
#include "system/YMemoryStream.h"

namespace ybinaryxml_test {

namespace {

using Bytes = std::vector<unsigned char>;
using StreamTest::RaisedMessage;

Bytes Save(const YXmlNode& node) {
  YMemoryStream memory;
  SaveYbx(node, memory);
  return Bytes(memory.GetData(), memory.GetData() + memory.GetSize());
}

// Loads from a heap block of exactly the document's size, so that any read
// past its end is an AddressSanitizer error.
void Load(YXmlNode& node, const Bytes& bytes) {
  std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + (bytes.empty() ? 1 : 0)]);
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(exact.get()), int64_t(bytes.size()));
  LoadYbx(node, stream);
}

Bytes Document(const std::string& records) {
  Bytes bytes(4 + records.size());
  std::copy(YbxMagicBytes, YbxMagicBytes + 4, bytes.begin());
  std::copy(records.begin(), records.end(), bytes.begin() + 4);
  return bytes;
}

std::string RecordsOf(const Bytes& document) { return std::string(document.begin() + 4, document.end()); }

YHashedName Name(const char* text) { return YHashedName(YString::FromCString(text)); }

std::string Narrow(const YString& text) { return StreamTest::Narrow(text); }

// The whole literal, zero bytes included.
template <size_t N>
std::string R(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

YString U(const char16_t* text) { return YString::FromUtf16(text, int32_t(std::char_traits<char16_t>::length(text))); }

// A tree with every value kind, attributes, nested elements and empty values.
void BuildSample(YXmlNode& root) {
  root.SetName(YString("settings"));
  root.AddAttribute(Name("version"), YVariant(int32_t(3)));
  root.AddAttribute(Name("big"), YVariant(int64_t(1) << 40));
  root.AddAttribute(Name("gain"), YVariant(-3.25));
  root.AddAttribute(Name("ratio"), YVariant(0.5f));
  root.AddAttribute(Name("title"), YVariant(U(u"Caf\u00E9 \u20AC \U0001F600")));
  YXmlNode& band = root.AddSubItem(YString("band"));
  band.AddAttribute(Name("index"), YVariant(int16_t(-300)));
  band.SetValue(YVariant(YString("low shelf")));
  YXmlNode& data = band.AddSubItem(YString("data"));
  const unsigned char raw[5] = {0, 1, 2, 0xFE, 0xFF};
  data.GetValue().SetBlock(raw, 5, false);
  YXmlNode& packed = root.AddSubItem(YString("packed"));
  packed.GetValue().SetBlock(raw, 5, true);
  root.AddSubItem(YString("empty"));
  std::string longText(5000, 'x');
  root.AddSubItem(YString("long")).SetValue(YVariant(YString::FromCString(longText.c_str())));
}

// ---- exact bytes ----

TEST(YBinaryXml, RootOnlyIsFifteenBytes) {
  YXmlNode root(YString("settings"));
  const Bytes expected = {0x00, 'Y', 'B', 'X', 'X', 's', 'e', 't', 't', 'i', 'n', 'g', 's', 0x00, '~'};
  EXPECT_EQ(Save(root), expected);
}

TEST(YBinaryXml, ValueRecordsTakeTheNarrowestForm) {
  struct Case {
    const char* label;
    YVariant value;
    Bytes record;
  };
  const Case cases[] = {
      {"300", YVariant(int32_t(300)), {'2', 0x2C, 0x01}},
      {"-1", YVariant(int64_t(-1)), {'1', 0xFF}},
      {"70000", YVariant(int32_t(70000)), {'4', 0x70, 0x11, 0x01, 0x00}},
      {"e-acute", YVariant(U(u"\u00E9")), {'s', 0xE9, 0x00}},
      {"euro", YVariant(U(u"\u20AC")), {'u', 0x03, 0x00, 0x00, 0x00, 0xE2, 0x82, 0xAC}},
      {"empty text", YVariant(YString("")), {'s', 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    YXmlNode root(YString("r"));
    root.AddAttribute(Name("a"), c.value);
    Bytes expected = Document(R("Xr\0Aa\0"));
    expected.insert(expected.end(), c.record.begin(), c.record.end());
    expected.push_back('~');
    EXPECT_EQ(Save(root), expected);
  }
}

TEST(YBinaryXml, EmptyValuesWriteNoValueRecord) {
  YXmlNode root(YString("r"));
  root.AddSubItem(YString("t")).SetValue(YVariant(YString("")));
  root.AddSubItem(YString("b")).GetValue().SetBlock(nullptr, 0, false);
  root.AddSubItem(YString("n")).SetValue(YVariant(int32_t(0)));
  const std::string records = R("Xr\0Xt\0/Xb\0/Xn\0V1\0/~");
  EXPECT_EQ(RecordsOf(Save(root)), records);

  YXmlNode loaded;
  Load(loaded, Save(root));
  const YXmlNode* block = loaded.FindSubItem(YString("b"));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetValue().GetType(), YVariant::TypeText);
  EXPECT_TRUE(block->GetValue().IsEmpty());
}

TEST(YBinaryXml, WriterOrdersAttributesValueSubItems) {
  YXmlNode root(YString("r"));
  root.SetValue(YVariant(int32_t(1)));
  root.AddSubItem(YString("c"));
  root.AddAttribute(Name("a"), YVariant(int32_t(2)));
  EXPECT_EQ(RecordsOf(Save(root)), R("Xr\0Aa\0"
                                     "1\x02"
                                     "V1\x01"
                                     "Xc\0/~"));
}

// ---- round trips ----

TEST(YBinaryXml, RoundTripKeepsTheTree) {
  YXmlNode root;
  BuildSample(root);
  YXmlNode loaded(YString("old name"));
  loaded.AddSubItem(YString("stale"));
  Load(loaded, Save(root));
  EXPECT_EQ(loaded.CompareTree(root), 0);
  EXPECT_EQ(Narrow(loaded.GetName()), "settings");
  EXPECT_EQ(loaded.GetSubItemCount(), 4);

  // Integers come back in the narrowest width, blocks with their flag.
  EXPECT_EQ(loaded.GetRequiredAttribute(Name("version")).GetType(), YVariant::TypeInt8);
  EXPECT_EQ(loaded.GetRequiredAttribute(Name("big")).GetInt64(), int64_t(1) << 40);
  EXPECT_EQ(loaded.GetRequiredSubItem(YString("band")).GetRequiredAttribute(Name("index")).GetType(),
            YVariant::TypeInt16);
  const YXmlNode* packed = loaded.FindSubItem(YString("packed"));
  ASSERT_NE(packed, nullptr);
  EXPECT_TRUE(packed->GetValue().IsCompressed());
  EXPECT_EQ(packed->GetValue().GetBlock()->GetSize(),
            root.FindSubItem(YString("packed"))->GetValue().GetBlock()->GetSize());
  EXPECT_EQ(Save(loaded), Save(root));
}

TEST(YBinaryXml, RepeatedAttributeNamesAreKept) {
  const Bytes document =
      Document(R("Xr\0Aa\0"
                 "11Aa\0"
                 "12~"));
  YXmlNode loaded;
  Load(loaded, document);
  EXPECT_EQ(loaded.GetAttributeCount(), 2);
  EXPECT_EQ(loaded.GetRequiredAttribute(Name("a")).GetInt(), 0x31);
  EXPECT_EQ(Save(loaded), document);
}

TEST(YBinaryXml, NamesRoundTrip) {
  struct Case {
    const char* label;
    std::u16string element;
    std::u16string attribute;
    std::u16string elementBack;
    std::u16string attributeBack;
  };
  const Case cases[] = {
      {"ascii", u"band", u"gain", u"band", u"gain"},
      {"latin-1", u"caf\u00E9", u"\u00E9t\u00E9", u"caf\u00E9", u"\u00E9t\u00E9"},
      {"beyond latin-1", u"\u20AC\U0001F600", u"\u0100x", u"\u20AC\U0001F600", u"Ax"},
      {"zero character", std::u16string(u"a\0b", 3), std::u16string(u"c\0d", 3), u"a?b", u"c?d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    YXmlNode root(YString::FromUtf16(c.element.data(), int32_t(c.element.size())));
    root.AddAttribute(YHashedName(YString::FromUtf16(c.attribute.data(), int32_t(c.attribute.size()))),
                      YVariant(int32_t(1)));
    YXmlNode loaded;
    Load(loaded, Save(root));
    EXPECT_TRUE(loaded.GetName() == YString::FromUtf16(c.elementBack.data(), int32_t(c.elementBack.size())));
    ASSERT_NE(loaded.GetAttributes().GetFirst(), nullptr);
    EXPECT_TRUE(loaded.GetAttributes().GetFirst()->GetName().GetName() ==
                YString24::FromUtf16(c.attributeBack.data(), int32_t(c.attributeBack.size())));
  }
}

TEST(YBinaryXml, ReaderTakesNamesAsStored) {
  struct Case {
    const char* label;
    std::string records;
    std::u16string element;
    std::u16string attribute;
  };
  const Case cases[] = {
      // Older files hold 8-bit names: bytes that are not UTF-8 stay characters.
      {"latin-1 element",
       R("X\xE9t\xE9\0Aa\0"
         "11~"),
       u"\u00E9t\u00E9", u"a"},
      {"utf-8 element",
       R("X\xC3\xA9\0Aa\0"
         "11~"),
       u"\u00E9", u"a"},
      {"attribute bytes",
       R("Xr\0A\xC3\xA9\0"
         "11~"),
       u"r", u"\u00C3\u00A9"},
      {"blank removed",
       R("Xr\0A a\x01 b\0"
         "11~"),
       u"r", u"ab"},
      {"tab kept",
       R("Xr\0Aa\tb\0"
         "11~"),
       u"r", u"a\tb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    YXmlNode loaded;
    Load(loaded, Document(c.records));
    EXPECT_TRUE(loaded.GetName() == YString::FromUtf16(c.element.data(), int32_t(c.element.size())));
    ASSERT_NE(loaded.GetAttributes().GetFirst(), nullptr);
    EXPECT_TRUE(loaded.GetAttributes().GetFirst()->GetName().GetName() ==
                YString24::FromUtf16(c.attribute.data(), int32_t(c.attribute.size())));
  }
}

TEST(YBinaryXml, BytesAfterTheEndAreNotRead) {
  YXmlNode loaded;
  Load(loaded, Document(R("Xr\0~garbage X\0")));
  EXPECT_EQ(Narrow(loaded.GetName()), "r");
  EXPECT_EQ(loaded.GetSubItemCount(), 0);
}

TEST(YBinaryXml, ParseStartsAtTheOffset) {
  YBuffer block(8);
  std::memcpy(block.GetData(), "zzXq\0/~~", 8);
  YXmlNode node;
  EXPECT_EQ(RaisedMessage([&] { ParseYbxRecords(node, block, 2); }), "Incorrect YBX ending.");
  std::memcpy(block.GetData(), "zzXq\0~!!", 8);
  ParseYbxRecords(node, block, 2);
  EXPECT_EQ(Narrow(node.GetName()), "q");
}

// ---- errors ----

TEST(YBinaryXml, DamagedDocumentsRaise) {
  struct Case {
    const char* label;
    std::string records;
    const char* message;
  };
  const Case cases[] = {
      {"root closed by slash", R("Xr\0/"), "Incorrect YBX ending."},
      {"tilde below the root", R("Xr\0Xc\0~"), "Unexpected YBX end."},
      {"unknown command", R("Xr\0Q~"), "Incorrect YBX command identifier."},
      {"unknown value type", R("Xr\0V!~"), "Unknown variant type."},
      {"value type letter", R("Xr\0Vq~"), "Unknown variant type."},
      {"no end", R("Xr\0Xc\0/"), "Unexpected end of YBX data."},
      {"empty records", std::string(), "Unexpected end of YBX data."},
      {"name not terminated", R("Xroot"), "Not a terminated string for GetStringLength."},
      {"command at the end", R("X"), "Invalid buffer GetStringLength call."},
      {"utf-8 count too long", R("Xr\0Vu\x10\0\0\0ab~"), "Data range not available."},
      {"block size negative", R("Xr\0Vb\xFF\xFF\xFF\xFF~"), "Data range not available."},
      {"64-bit block huge", R("Xr\0VB\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F~"), "Data range not available."},
      {"s text not terminated", R("Xr\0Vsabc"), "Not a terminated string for GetStringLength."},
      {"attribute before root",
       R("Aa\0"
         "11Xr\0~"),
       "Invalid YBX data: a record stands before the root element."},
      {"value before root", R("V11Xr\0~"), "Invalid YBX data: a record stands before the root element."},
      {"slash before root", R("/Xr\0~"), "Incorrect YBX ending."},
      {"tilde before root", R("~"), "Unexpected YBX end."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    YXmlNode node;
    int32_t code = -1;
    EXPECT_EQ(RaisedMessage([&] { Load(node, Document(c.records)); }, &code), c.message);
    EXPECT_EQ(code, 0);
  }
}

TEST(YBinaryXml, WrongMagicRaisesAfterClearing) {
  struct Case {
    const char* label;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"short", {0x00, 'Y', 'B'}},
      {"letters swapped", {0x00, 'Y', 'X', 'B', 'X', 'r', 0, '~'}},
      {"xml text", {'<', '?', 'x', 'm', 'l'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    YXmlNode node(YString("kept"));
    node.AddSubItem(YString("gone"));
    EXPECT_EQ(RaisedMessage([&] { Load(node, c.bytes); }), "Not an YBX file.");
    EXPECT_EQ(node.GetSubItemCount(), 0);
    EXPECT_EQ(Narrow(node.GetName()), "kept");
  }
}

TEST(YBinaryXml, BrokenAttributeValueLeavesNoAttribute) {
  YXmlNode node;
  EXPECT_EQ(RaisedMessage([&] {
              Load(node, Document(R("Xr\0Aa\0"
                                    "11Ab\0"
                                    "4\x01")));
            }),
            "Data range not available.");
  EXPECT_EQ(node.GetAttributeCount(), 1);
  EXPECT_NE(node.FindAttribute(Name("a")), nullptr);
}

TEST(YBinaryXml, EveryTruncationRaises) {
  YXmlNode root;
  BuildSample(root);
  const Bytes full = Save(root);
  for (size_t length = 0; length < full.size(); ++length) {
    SCOPED_TRACE(length);
    const Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(length));
    YXmlNode node;
    EXPECT_NE(RaisedMessage([&] { Load(node, cut); }), "");
  }
}

TEST(YBinaryXml, EveryDamagedByteIsHandled) {
  // Every byte of a small document replaced by a few values: each load either
  // raises or gives a tree (never a read outside the data).
  YXmlNode root;
  BuildSample(root);
  root.RemoveSubItems(YString("long"));
  const Bytes full = Save(root);
  const unsigned char replacements[] = {0x00, 0xFF, 'X', '/', '~', 'u', 'B'};
  int32_t raised = 0;
  for (size_t at = 4; at < full.size(); ++at) {
    for (unsigned char replacement : replacements) {
      Bytes damaged = full;
      damaged[at] = replacement;
      YXmlNode node;
      if (!RaisedMessage([&] { Load(node, damaged); }).empty()) ++raised;
    }
  }
  EXPECT_GT(raised, 0);
}

// ---- depth ----

// A chain of `levels` nested elements as records (root included).
std::string NestedRecords(int32_t levels) {
  std::string records;
  for (int32_t i = 0; i < levels; ++i) records += R("Xn\0");
  for (int32_t i = 1; i < levels; ++i) records += '/';
  return records + '~';
}

TEST(YBinaryXml, NestingUpToTheLimitLoads) {
  YXmlNode node;
  Load(node, Document(NestedRecords(YXmlNode::MaxDepth)));
  int32_t depth = 1;
  for (const YXmlNode* at = node.GetFirstSubItem(); at != nullptr; at = at->GetFirstSubItem()) ++depth;
  EXPECT_EQ(depth, YXmlNode::MaxDepth);
}

TEST(YBinaryXml, NestingBeyondTheLimitRaises) {
  YXmlNode node;
  const std::string expected = "The document is nested deeper than " + std::to_string(YXmlNode::MaxDepth) + " levels.";
  try {
    Load(node, Document(NestedRecords(YXmlNode::MaxDepth + 1)));
    ADD_FAILURE() << "no exception";
  } catch (const YXmlLimitException& e) {
    EXPECT_EQ(Narrow(e.GetMessage()), expected);
    EXPECT_EQ(e.GetCode(), YException::StreamData);
  }
}

TEST(YBinaryXml, WriterHandlesDeepTreesWithoutRecursion) {
  // Far deeper than any stack of recursive calls would survive under ASan.
  constexpr int32_t levels = 200000;
  YXmlNode root(YString("n"));
  YXmlNode* at = &root;
  for (int32_t i = 1; i < levels; ++i) at = &at->AddSubItem(YString("n"));
  const Bytes saved = Save(root);
  EXPECT_EQ(RecordsOf(saved), NestedRecords(levels));
}

TEST(YBinaryXml, SubtreeSavedAsDocumentEndsAtItsRoot) {
  YXmlNode root(YString("r"));
  YXmlNode& first = root.AddSubItem(YString("a"));
  first.AddSubItem(YString("b"));
  root.AddSubItem(YString("c"));
  EXPECT_EQ(RecordsOf(Save(first)), R("Xa\0Xb\0/~"));

  YMemoryStream memory;
  {
    YbxWriteBuffer writer(memory);
    WriteYbxRecords(first, writer, 1);
    writer.FlushBuffer();
  }
  EXPECT_EQ(std::string(memory.GetData(), memory.GetData() + memory.GetSize()), R("Xa\0Xb\0//"));
}

}  // namespace

}  // namespace ybinaryxml_test
