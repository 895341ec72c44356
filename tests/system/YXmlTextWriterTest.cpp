#include "system/YXmlTextWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "XmlTextTestSupport.h"
#include "core/YException.h"
#include "core/YVariant.h"
#include "system/YMemoryStream.h"
#include "system/YTextWriter.h"
#include "system/YXmlEntities.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"
#include "system/YZlibStream.h"

namespace yxmltextwriter_test {

using namespace XmlTextTest;

namespace {

YString Text(const char* utf8) { return FromUtf8(utf8); }
YHashedName Key(const char* name) { return YHashedName(YString::FromCString(name)); }

std::string Write(const YXmlNode& root, bool compact, bool compress = false) {
  YMemoryStream stream;
  WriteXmlText(root, stream, compress, compact);
  return Contents(stream);
}

std::string Inflate(const std::string& bytes) {
  YMemoryStream packed;
  Fill(packed, bytes);
  YZlibStream zlib;
  zlib.Open(&packed, false, 100);
  std::string out;
  char piece[4096];
  for (int64_t got; (got = zlib.Read(piece, sizeof piece)) > 0;) out.append(piece, size_t(got));
  zlib.Close();
  return out;
}

const std::string Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// A chain of `levels` elements below the root, the last one holding "deep".
void AddChain(YXmlNode& root, int32_t levels) {
  YXmlNode* node = &root;
  for (int32_t i = 1; i <= levels; ++i)
    node = &node->AddSubItem(YString::FromCString(("n" + std::to_string(i)).c_str()));
  node->SetValue(YVariant(YString("deep")));
}

// Every kind of value, entities in values and attributes, long values,
// names beyond ASCII, empty elements, mixed content and a deep chain. All
// names are legal XML, so outside parsers read the written text.
void BuildRichTree(YXmlNode& root) {
  root.SetName(YString("settings"));
  root.AddAttribute(Key("version"), YVariant(int32_t(3)));
  root.AddAttribute(Key("name"), YVariant(YString("A & B <c> 'd' \"e\"")));
  root.AddAttribute(Key("multi"), YVariant(YString("line1\nline2")));
  root.AddAttribute(Key("gain"), YVariant(0.5f));
  root.AddAttribute(Key("ratio"), YVariant(0.1));
  root.AddAttribute(Key("big"), YVariant(int64_t(-1234567890123)));
  root.AddAttribute(Key("small"), YVariant(int16_t(-7)));
  root.AddAttribute(Key("tiny"), YVariant(int8_t(5)));
  root.AddAttribute(Key("on"), YVariant(true));
  root.AddSubItem(Text("Gr\xC3\xB6\xC3\x9F"
                       "e"))
      .SetValue(YVariant(Text("\xE2\x82\xAC 100 \xF0\x9F\x98\x80")));
  std::string words;
  for (int i = 0; i < 30; ++i) words += (i ? " word" : "word") + std::to_string(i);
  root.AddSubItem(YString("long")).SetValue(YVariant(YString::FromCString(words.c_str())));
  root.AddSubItem(YString("nospace")).SetValue(YVariant(YString::FromCString(std::string(100, 'x').c_str())));
  root.AddSubItem(YString("note")).SetValue(YVariant(YString("first\nsecond & <third>")));
  YXmlNode& mixed = root.AddSubItem(YString("mixed"));
  mixed.SetValue(YVariant(YString("text & more")));
  mixed.AddSubItem(YString("child1"));
  mixed.AddSubItem(YString("child2")).AddAttribute(Key("k"), YVariant(YString("v")));
  const unsigned char bytes[] = {0x00, 0xFF, 0x10, 0x80, 0x7F};
  root.AddSubItem(YString("block")).GetValue().SetBlock(bytes, sizeof bytes, false);
  root.AddSubItem(YString("empty"));
  AddChain(root.AddSubItem(YString("chain")), 40);
}

}  // namespace

// ---- layouts, line by line ----

TEST(YXmlTextWriterTest, IndentedLayoutCases) {
  struct Case {
    const char* Name;
    std::function<void(YXmlNode&)> Build;
    std::string Expected;  // after the declaration line
  };
  const std::string sixty(60, 'a');
  const Case cases[] = {
      {"empty root", [](YXmlNode& r) { r.SetName(YString("settings")); }, "<settings/>\n"},
      {"attribute and sub-item",
       [](YXmlNode& r) {
         r.SetName(YString("a"));
         r.AddAttribute(Key("x"), YVariant(int32_t(1)));
         r.AddSubItem(YString("b")).SetValue(YVariant(YString("hi")));
       },
       "<a x=\"1\">\n\t<b>\n\t\thi\n\t</b>\n</a>\n"},
      {"value of 100 characters without spaces",
       [](YXmlNode& r) {
         r.SetName(YString("v"));
         r.SetValue(YVariant(YString::FromCString(std::string(100, 'z').c_str())));
       },
       "<v>\n\t" + std::string(100, 'z') + "\n</v>\n"},
      {"long value breaks at the first space from the 61st character",
       [&](YXmlNode& r) {
         r.SetName(YString("v"));
         r.SetValue(YVariant(YString::FromCString(("ab cd " + sixty + " tail end").c_str())));
       },
       "<v>\n\tab cd " + sixty + "\n\ttail end\n</v>\n"},
      {"value of exactly 60 characters stays whole",
       [&](YXmlNode& r) {
         r.SetName(YString("v"));
         r.SetValue(YVariant(YString::FromCString(("abc " + std::string(56, 'q')).c_str())));
       },
       "<v>\n\tabc " + std::string(56, 'q') + "\n</v>\n"},
      {"entities in values and attributes",
       [](YXmlNode& r) {
         r.SetName(YString("e"));
         r.AddAttribute(Key("q"), YVariant(YString("say \"a&b\"")));
         r.SetValue(YVariant(YString("x\ny<'>")));
       },
       "<e q=\"say &quot;a&amp;b&quot;\">\n\tx&#10;y&lt;&apos;&gt;\n</e>\n"},
      {"float and double attributes",
       [](YXmlNode& r) {
         r.SetName(YString("n"));
         r.AddAttribute(Key("f"), YVariant(0.5f));
         r.AddAttribute(Key("d"), YVariant(0.1));
       },
       "<n f=\"0.500000\" d=\"0.1\"/>\n"},
      {"empty name", [](YXmlNode& r) { r.AddAttribute(Key("k"), YVariant(YString("v"))); }, "< k=\"v\"/>\n"},
      {"value and sub-items",
       [](YXmlNode& r) {
         r.SetName(YString("m"));
         r.SetValue(YVariant(int32_t(7)));
         r.AddSubItem(YString("c"));
       },
       "<m>\n\t7\n\t<c/>\n</m>\n"},
  };
  for (const Case& c : cases) {
    YXmlNode root;
    c.Build(root);
    EXPECT_EQ(Write(root, false), Declaration + c.Expected) << c.Name;
  }
}

TEST(YXmlTextWriterTest, IndentationStopsAt32Tabs) {
  YXmlNode root(YString("r"));
  AddChain(root, 40);
  const std::string text = Write(root, false);
  // n40 stands at depth 40 with 32 tabs; its value one tab deeper.
  EXPECT_NE(text.find("\n" + std::string(32, '\t') + "<n40>\n" + std::string(33, '\t') + "deep\n"), std::string::npos);
  EXPECT_EQ(text.find(std::string(34, '\t')), std::string::npos);
  EXPECT_NE(text.find("\n" + std::string(32, '\t') + "<n32>\n"), std::string::npos);
  EXPECT_NE(text.find("\n" + std::string(31, '\t') + "<n31>\n"), std::string::npos);
}

TEST(YXmlTextWriterTest, CompactLayout) {
  YXmlNode root(YString("root"));
  root.AddSubItem(YString("a"));
  YXmlNode& b = root.AddSubItem(YString("b"));
  b.AddAttribute(Key("k"), YVariant(YString("<&>")));
  b.SetValue(YVariant(YString(" spaced  value ")));
  b.AddSubItem(YString("c")).AddSubItem(YString("d"));
  EXPECT_EQ(Write(root, true), Declaration +
                                   "<root><a/>\n"
                                   "<b k=\"&lt;&amp;&gt;\"> spaced  value <c><d/></c></b>\n"
                                   "</root>\n");

  YXmlNode two(YString("root"));
  two.AddSubItem(YString("a"));
  two.AddSubItem(YString("b"));
  EXPECT_EQ(Write(two, true), Declaration + "<root><a/>\n<b/>\n</root>\n");
}

TEST(YXmlTextWriterTest, CompactLayoutRefusesEmptyNames) {
  for (bool rootUnnamed : {true, false}) {
    YXmlNode root(rootUnnamed ? YString("") : YString("root"));
    root.AddSubItem(YString("ok"));
    root.AddSubItem(YString(""));
    YMemoryStream stream;
    try {
      WriteXmlText(root, stream, false, true);
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      EXPECT_EQ(Utf8(e.GetMessage()), "XML entity cannot have empty name.");
      EXPECT_EQ(e.GetCode(), 0);
    }
    // What came before the unnamed element still reaches the stream.
    EXPECT_EQ(Contents(stream), rootUnnamed ? Declaration : Declaration + "<root><ok/>\n");
  }
}

TEST(YXmlTextWriterTest, WritesOnlyTheSubtreeOfTheGivenNode) {
  YXmlNode root(YString("root"));
  YXmlNode& first = root.AddSubItem(YString("first"));
  first.AddSubItem(YString("inner"));
  root.AddSubItem(YString("second"));
  YMemoryStream stream;
  YTextWriter writer(stream, *YCodec::Find(YString("utf-8")));
  YXmlEntityTable table;
  WriteXmlElementIndented(first, writer, table, 2);
  WriteXmlElementCompact(first, writer, table, 5);
  writer.Close();
  EXPECT_EQ(Contents(stream), "\t\t<first>\n\t\t\t<inner/>\n\t\t</first>\n<first><inner/></first>");
}

// ---- compressed text ----

TEST(YXmlTextWriterTest, CompressedTextIsTheCompactLayoutDeflated) {
  YXmlNode root;
  BuildRichTree(root);
  for (bool compact : {false, true}) {
    const std::string packed = Write(root, compact, true);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78) << "zlib header";
    EXPECT_EQ(Inflate(packed), Write(root, true));
  }
}

// ---- reading back ----

TEST(YXmlTextWriterTest, ReadsBackEqual) {
  YXmlNode root;
  BuildRichTree(root);
  for (bool compact : {false, true}) {
    for (bool compress : {false, true}) {
      YMemoryStream stream;
      WriteXmlText(root, stream, compress, compact);
      stream.Seek(0, YStream::SeekStart);
      YXmlNode back;
      LoadXmlTextMaybeCompressed(back, stream);
      EXPECT_EQ(back.CompareTree(root), 0) << compact << compress << "\n" << DumpTree(back);
      EXPECT_EQ(DumpTree(back), DumpTree(root));
    }
  }
}

// ---- deep trees ----

TEST(YXmlTextWriterTest, DeepTreesNeedNoStack) {
  // Far deeper than any reader accepts: the writer must not recurse.
  constexpr int32_t Levels = 200000;
  YXmlNode root(YString("r"));
  YXmlNode* node = &root;
  for (int32_t i = 0; i < Levels; ++i) node = &node->AddSubItem(YString("e"));
  for (bool compact : {false, true}) {
    const std::string text = Write(root, compact);
    size_t opens = 0;
    for (size_t at = text.find("<e"); at != std::string::npos; at = text.find("<e", at + 1)) ++opens;
    EXPECT_EQ(opens, size_t(Levels)) << compact;
    EXPECT_NE(text.find(compact ? "<e/></e>" : "<e/>\n"), std::string::npos);
  }
}

TEST(YXmlTextWriterTest, TreeAtTheReadersDepthLimitReadsBack) {
  YXmlNode root(YString("r"));
  AddChain(root, YXmlNode::MaxDepth - 1);
  YMemoryStream stream;
  WriteXmlText(root, stream, false, false);
  stream.Seek(0, YStream::SeekStart);
  YXmlNode back;
  LoadXmlText(back, stream);
  EXPECT_EQ(back.CompareTree(root), 0);
}

// ---- failing streams ----

namespace {

// Accepts `room` bytes, then raises on every write.
class FullStream final : public YStream {
 public:
  explicit FullStream(int64_t room) : Room(room) {}
  void Write(const void* data, int64_t count) override {
    if (count > Room) ThrowException(YString("Disk full."), YException::StreamData);
    Bytes.append(static_cast<const char*>(data), size_t(count));
    Room -= count;
  }
  std::string Bytes;
  int64_t Room;
};

}  // namespace

TEST(YXmlTextWriterTest, StreamFailuresReachTheCaller) {
  YXmlNode root;
  BuildRichTree(root);
  const std::string whole = Write(root, false);
  for (int64_t room : {int64_t(0), int64_t(100), int64_t(1500)}) {
    FullStream stream(room);
    try {
      WriteXmlText(root, stream, false, false);
      ADD_FAILURE() << "no exception at " << room;
    } catch (const YException& e) {
      EXPECT_EQ(Utf8(e.GetMessage()), "Disk full.");
    }
    // Whatever was handed over is the start of the document.
    EXPECT_EQ(whole.compare(0, stream.Bytes.size(), stream.Bytes), 0) << room;
  }
}

// ---- checked by parsers nobody here wrote ----
//
// writer-indented.xml and writer-compact.xml are this writer's output for the
// rich tree; make_fixtures.py checked them with xmllint and parsed them with
// Python's ElementTree into writer-*.tree. Set TARNWICK_REGENERATE_XML_FIXTURES=1
// to rewrite the .xml files, then run make_fixtures.py.

TEST(YXmlTextWriterTest, OutsideParsersReadTheSameTree) {
  const fs::path data = DataFolder();
  ASSERT_FALSE(data.empty()) << "tests/system/data/xml not found";
  YXmlNode root;
  BuildRichTree(root);
  const bool regenerate = std::getenv("TARNWICK_REGENERATE_XML_FIXTURES") != nullptr;
  for (bool compact : {false, true}) {
    const std::string base = compact ? "writer-compact" : "writer-indented";
    const std::string written = Write(root, compact);
    if (regenerate) WriteBytes(data / (base + ".xml"), written);
    EXPECT_EQ(written, ReadBytes(data / (base + ".xml"))) << base;
    // The tree ElementTree read from that text is the tree that was written.
    EXPECT_EQ(DumpTree(root), ReadBytes(data / (base + ".tree"))) << base;

    if (!HaveXmllint()) {
      std::fprintf(stderr, "xmllint is not installed (Debian: libxml2-utils); skipping its check\n");
      continue;
    }
    TempFolder folder;
    const fs::path file = folder.Path / (base + ".xml");
    WriteBytes(file, written);
    std::string messages;
    EXPECT_EQ(RunXmllint(file, messages), 0) << base << ": " << messages;
  }
}

}  // namespace yxmltextwriter_test
