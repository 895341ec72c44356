#include "system/YXmlTextReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XmlTextTestSupport.h"
#include "core/YException.h"
#include "system/YBinaryXml.h"
#include "system/YMemoryStream.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextScanner.h"
#include "system/YZlibStream.h"

namespace yxmltextreader_test {

using namespace XmlTextTest;

namespace {

// Loads the bytes as a document read from a stream.
void Load(YXmlNode& root, const std::string& bytes) {
  YMemoryStream stream;
  Fill(stream, bytes);
  LoadXmlText(root, stream);
}

std::string Exact(const std::string& bytes) {
  YXmlNode root;
  Load(root, bytes);
  return DumpTree(root, false);
}

// The message of the YException that loading raises ("" when none), with its
// code.
std::string LoadError(const std::string& bytes, int32_t* code = nullptr) {
  YXmlNode root;
  try {
    Load(root, bytes);
  } catch (const YException& e) {
    if (code) *code = e.GetCode();
    EXPECT_TRUE(e.GetContext().IsEmpty());
    return Utf8(e.GetMessage());
  }
  return "";
}

std::string Deflate(const std::string& bytes) {
  YMemoryStream packed;
  {
    YZlibStream zlib;
    zlib.Open(&packed, true, 100);
    zlib.Write(bytes.data(), int64_t(bytes.size()));
    zlib.Finish();
    zlib.Close();
  }
  return Contents(packed);
}

std::string Repeat(const std::string& piece, int32_t times) {
  std::string out;
  for (int32_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Records the events of a parse as text.
class Recorder final : public YXmlParseHandler {
 public:
  bool OnElement(const YString& name, YXmlAttributeList& attributes, bool closing) override {
    std::string event = (closing ? "close " : "open ") + Utf8(name);
    for (const YXmlAttribute* a = attributes.GetFirst(); a; a = a->GetNext())
      event += " " + Utf8(YString(a->GetName().GetName())) + "=" + Utf8(a->GetValue().ToString());
    Events.push_back(event);
    return false;
  }
  bool OnText(const YString& text) override {
    Events.push_back("text " + Utf8(text));
    return StopOnText;
  }
  std::vector<std::string> Events;
  bool StopOnText = false;
};

}  // namespace

// ---- what documents read as ----

TEST(YXmlTextReaderTest, DocumentsReadAs) {
  struct Case {
    const char* Name;
    std::string Input;
    std::string Expected;  // DumpTree without collapsing
  };
  const Case cases[] = {
      {"blanks collapse", "<a>  x   y  </a>", "0 <a>\n0 =x y\n"},
      {"text around a child", "<a>x<b/>y</a>", "0 <a>\n0 =x y\n1 <b>\n"},
      {"text over two lines", "<a>x\r\n   y</a>", "0 <a>\n0 =x y\n"},
      {"quoted value over a line break", "<a v=\"x\ny\"/>", "0 <a>\n0 @v=xy\n"},
      {"quoted value keeps blanks", "<a v=\"  x  y \"/>", "0 <a>\n0 @v=  x  y \n"},
      {"line feed entity in a value", "<a v=\"x&#10;y\"/>", "0 <a>\n0 @v=x\\ny\n"},
      {"unquoted and single-quoted values", "<a w='qr' v=abc/>", "0 <a>\n0 @w='qr'\n0 @v=abc\n"},
      {"entity names ignore case", "<a>&LT;&Amp;&quot;&APOS;&gt;</a>", "0 <a>\n0 =<&\"'>\n"},
      // A name that ends the text still decodes; the ";" is never checked.
      {"other references stay", "<a>&#13;&#x41;&foo; &amp</a>", "0 <a>\n0 =&#13;&#x41;&foo; &\n"},
      {"no double decoding", "<a>&amp;lt;</a>", "0 <a>\n0 =&lt;\n"},
      {"open elements at the end are kept", "<a><b>text", "0 <a>\n1 <b>\n1 =text\n"},
      {"only the first top-level element", "<a/><b/>", "0 <a>\n"},
      {"declarations and comments are skipped",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE a SYSTEM \"a.dtd\">\n<!-- c -->\n<a>x<!-- <b/> & -->y</a>",
       "0 <a>\n0 =x y\n"},
      {"comment markers inside words", "<a><!--x-- >y-->z</a>", "0 <a>\n0 =z\n"},
      {"CDATA is not decoded", "<a>x<![CDATA[ <b> &amp; ]]>y</a>", "0 <a>\n0 =x <b> &amp; y\n"},
      {"CDATA name ignores case", "<a><![cdata[q]]></a>", "0 <a>\n0 =q\n"},
      {"other sections are dropped", "<a><![IGNORE[q]]>r</a>", "0 <a>\n0 =r\n"},
      {"two attributes of one name", "<a k=\"1\" k=\"2\"/>", "0 <a>\n0 @k=1\n0 @k=2\n"},
      {"blanks inside tags", "< a >x< / a >", "0 <a>\n0 =x\n"},
      {"stray brackets are skipped", "<><=<a/>", "0 <a>\n"},
      {"blanks before the root", "  \n\t <a/>", "0 <a>\n"},
      {"closing names ignore case and accents", "<Caf\xC3\xA9><x/></cafe>", "0 <Caf\xC3\xA9>\n1 <x>\n"},
      {"nested values", "<a><b>1</b><b>2 <c/> 3</b></a>", "0 <a>\n1 <b>\n1 =1\n1 <b>\n1 =2 3\n2 <c>\n"},
  };
  for (const Case& c : cases) {
    std::string got;
    try {
      got = Exact(c.Input);
    } catch (const YException& e) {
      got = "raised: " + Utf8(e.GetMessage());
    }
    EXPECT_EQ(got, c.Expected) << c.Name;
  }
}

TEST(YXmlTextReaderTest, AttributeLookupFindsTheFirstOfOneName) {
  YXmlNode root;
  Load(root, "<a k=\"1\" K=\"2\"/>");
  EXPECT_EQ(root.GetAttributeCount(), 2);
  ASSERT_TRUE(root.HasAttribute(YHashedName::FromAscii("k")));
  EXPECT_EQ(root.GetAttribute().GetInt(), 1);
  EXPECT_EQ(root.GetAttribute().GetType(), YVariant::TypeText);
}

TEST(YXmlTextReaderTest, Errors) {
  struct Case {
    std::string Input;
    std::string Message;
    int32_t Code;
  };
  const std::string prefix = "Invalid file contents. ";
  const Case cases[] = {
      {"", "Error parsing a XML file.", 0},
      {"  \n ", "Error parsing a XML file.", 0},
      {"just text", "Text outside of any element. 'just text'", 0},
      {"text <a/>", "Text outside of any element. 'text'", 0},
      {std::string(40, 'x') + "<a/>", "Text outside of any element. '" + std::string(32, 'x') + "'", 0},
      {"<?xml version=\"1.0\"?>", "The XML does not contain any elements.", 0},
      {"<!-- only a comment -->", "The XML does not contain any elements.", 0},
      {"<a></b>", prefix + "Invalid closing element name.", 256},
      {"</a>", prefix + "Invalid closing element name.", 256},
      {"<a></a x>", prefix + "Invalid closing element syntax. 'a'", 256},
      {"<a><", prefix + "No element name found. ' '", 256},
      {"<a ? x>", prefix + "Invalid special element sequence. ' '", 256},
      {"<a ?=>", prefix + "Invalid special element sequence. '='", 256},
      {"<a x>", prefix + "Invalid character found where attribute was expected. '>'", 256},
      {"<a x y=\"1\">", prefix + "Invalid character found where attribute was expected. ' '", 256},
      {"<a x", prefix + "Invalid character found where attribute was expected. ' '", 256},
      {"<a/x>", prefix + "Invalid element finishing sequence. ' '", 256},
      {"<a/=>", prefix + "Invalid element finishing sequence. '='", 256},
      {"<a <b>", prefix + "Special character found where attribute was expected. '<'", 256},
      {"<a =x>", prefix + "Special character found where attribute was expected. '='", 256},
      {"<a \"x\">", prefix + "Special character found where attribute was expected. '\"'", 256},
      {"<a !>", prefix + "Special character found where attribute was expected. '!'", 256},
      {"<a><!-- never ends", prefix + "No ending delimiter found.", 256},
      {"<a><!-- ends -- >", prefix + "No ending delimiter found.", 256},
      {"<a><![CDATA[ x ]]", prefix + "No ending delimiter found.", 256},
      {"<!DOCTYPE a", prefix + "No ending delimiter found.", 256},
      {"<a v=\"x\n", prefix + "No ending delimiter found.", 256},
      {"<?xml version=\"1.0\" encoding=\"nonsense\"?><a/>", "No codec found for encoding nonsense.", 0},
  };
  for (const Case& c : cases) {
    int32_t code = -1;
    EXPECT_EQ(LoadError(c.Input, &code), c.Message) << c.Input;
    EXPECT_EQ(code, c.Code) << c.Input;
  }
}

TEST(YXmlTextReaderTest, AnErrorKeepsWhatWasBuilt) {
  YXmlNode root;
  YMemoryStream stream;
  Fill(stream, "<a k=\"v\"><b>x</b><c></d>");
  EXPECT_THROW(LoadXmlText(root, stream), YException);
  EXPECT_EQ(DumpTree(root), "0 <a>\n0 @k=v\n1 <b>\n1 =x\n1 <c>\n");
}

TEST(YXmlTextReaderTest, LoadingReplacesTheOldContents) {
  YXmlNode root(YString("old"));
  root.AddAttribute(YHashedName::FromAscii("stale"), YVariant(int32_t(1)));
  root.AddSubItem(YString("stale"));
  Load(root, "<new k=\"1\"/>");
  EXPECT_EQ(DumpTree(root), "0 <new>\n0 @k=1\n");

  // A document without elements is an error even when the node already has
  // a name from before.
  EXPECT_THROW(Load(root, "<?xml version=\"1.0\"?>"), YException);
  EXPECT_EQ(DumpTree(root), "0 <new>\n");
}

TEST(YXmlTextReaderTest, RootInsideALargerTreeEndsAtItsClosingTag) {
  YXmlNode outer(YString("outer"));
  YXmlNode& slot = outer.AddSubItem(YString("slot"));
  outer.AddSubItem(YString("after"));
  Load(slot, "<x><y/></x><z/>");
  EXPECT_EQ(DumpTree(outer), "0 <outer>\n1 <x>\n2 <y>\n1 <after>\n");
}

// ---- the parser and its handler ----

TEST(YXmlTextReaderTest, ParserEvents) {
  Recorder recorder;
  YXmlTextScanner scanner;
  scanner.SetText(FromUtf8("<?xml version=\"1.0\"?><a x=\"1\"><b/> t <![CDATA[ c ]]><!-- no --></a> after"));
  EXPECT_TRUE(ParseXmlText(recorder, scanner));
  const std::vector<std::string> expected = {"open a x=1", "open b",  "close b",    "text  t ",
                                             "text c",     "close a", "text  after"};
  EXPECT_EQ(recorder.Events, expected);

  Recorder stopper;
  stopper.StopOnText = true;
  scanner.SetText(FromUtf8("<a>one<b/>two</a>"));
  EXPECT_TRUE(ParseXmlText(stopper, scanner));
  EXPECT_EQ(stopper.Events, (std::vector<std::string>{"open a", "text one"}));

  Recorder plain;
  scanner.SetText(FromUtf8("no markup"));
  EXPECT_FALSE(ParseXmlText(plain, scanner));
  EXPECT_EQ(plain.Events, (std::vector<std::string>{"text no markup"}));
}

TEST(YXmlTextReaderTest, InMemoryTextIgnoresEncodingDeclarations) {
  YXmlNode root;
  LoadXmlTextFromString(root, FromUtf8("<?xml version=\"1.0\" encoding=\"nonsense\"?><a>\xC3\xA9</a>"));
  EXPECT_EQ(DumpTree(root), "0 <a>\n0 =\xC3\xA9\n");
}

// ---- encodings ----

TEST(YXmlTextReaderTest, Encodings) {
  struct Case {
    const char* Name;
    std::string Input;
    std::string Expected;
  };
  auto utf16 = [](const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
      bytes += char(c & 0xFF);
      bytes += char(c >> 8);
    }
    return bytes;
  };
  const Case cases[] = {
      {"utf-8 by default", "<a v=\"\xE2\x82\xAC\">\xC3\xA9t\xC3\xA9</a>",
       "0 <a>\n0 @v=\xE2\x82\xAC\n0 =\xC3\xA9t\xC3\xA9\n"},
      {"declared windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a v=\"\x80\">\xE9t\xE9</a>",
       "0 <a>\n0 @v=\xE2\x82\xAC\n0 =\xC3\xA9t\xC3\xA9\n"},
      {"ISO-8859-1 is read as windows-1252", "<?xml version='1.0' encoding=\"ISO-8859-1\" ?>\n<a>\x93q\x94</a>",
       "0 <a>\n0 =\xE2\x80\x9Cq\xE2\x80\x9D\n"},
      {"utf-16 with byte order mark",
       utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a v=\"\u20AC\">\U0001F600</a>"),
       "0 <a>\n0 @v=\xE2\x82\xAC\n0 =\xF0\x9F\x98\x80\n"},
      {"utf-16 byte order mark outranks the declaration",
       utf16(u"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>\u00E9</a>"), "0 <a>\n0 =\xC3\xA9\n"},
      {"utf-8 byte order mark outranks the declaration",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>\xC3\xA9</a>", "0 <a>\n0 =\xC3\xA9\n"},
  };
  for (const Case& c : cases) {
    std::string got;
    try {
      got = Exact(c.Input);
    } catch (const YException& e) {
      got = "raised: " + Utf8(e.GetMessage());
    }
    EXPECT_EQ(got, c.Expected) << c.Name;
  }
}

TEST(YXmlTextReaderTest, ByteOrderMarkArrivingOneByteAtATime) {
  // A stream that hands out one byte per read.
  class Trickle final : public YStream {
   public:
    explicit Trickle(std::string bytes) : Bytes(std::move(bytes)) {}
    int64_t Read(void* buffer, int64_t count) override {
      if (count <= 0 || At >= Bytes.size()) return 0;
      *static_cast<char*>(buffer) = Bytes[At++];
      return 1;
    }
    std::string Bytes;
    size_t At = 0;
  };
  Trickle stream(std::string("\xFF\xFE<\0a\0/\0>\0", 10));
  YXmlNode root;
  LoadXmlText(root, stream);
  EXPECT_EQ(DumpTree(root), "0 <a>\n");

  Trickle shortStream(std::string("<"));
  EXPECT_THROW(LoadXmlText(root, shortStream), YException);
}

// ---- nesting limit ----

TEST(YXmlTextReaderTest, NestingDeeperThanTheLimitIsRefused) {
  const int32_t limit = YXmlNode::MaxDepth;
  YXmlNode root;
  Load(root, Repeat("<e>", limit) + Repeat("</e>", limit));
  int32_t depth = 0;
  for (const YXmlNode* node = &root; node->GetFirstSubItem(); node = node->GetFirstSubItem()) ++depth;
  EXPECT_EQ(depth, limit - 1);

  for (int32_t levels : {limit + 1, 1000000}) {
    YXmlNode deep;
    try {
      Load(deep, Repeat("<e>", levels));
      ADD_FAILURE() << "no exception for " << levels;
    } catch (const YXmlLimitException& e) {
      EXPECT_EQ(Utf8(e.GetMessage()), "The document is nested deeper than 1000 levels.");
      EXPECT_EQ(e.GetCode(), 256);
    }
  }
  // Empty elements do not nest.
  YXmlNode wide;
  Load(wide, "<r>" + Repeat("<e/>", 5000) + "</r>");
  EXPECT_EQ(wide.GetSubItemCount(), 5000);
}

// Binary data is refused on its head, before it is scanned as text: a NUL
// or another control character before the first "<". Read from the stream:
// no more than the reader's first buffer. Tabs and line ends are text, and
// UTF-16's NULs are its own.
TEST(YXmlTextReaderTest, BinaryDataIsRefusedOnItsHead) {
  const std::string MiBOfNuls(size_t(1) << 20, '\0');
  struct Case {
    const char* Label;
    std::string Input;
    std::string Message;
  };
  const Case cases[] = {
      {"a MiB of NULs", MiBOfNuls, "The data is not XML text."},
      {"NULs before an element", std::string(64, '\0') + "<a/>", "The data is not XML text."},
      {"a control character", "\x01<a/>", "The data is not XML text."},
      {"text, then a NUL", "text\0" + MiBOfNuls, "The data is not XML text."},
      {"a byte order mark, then NULs", "\xEF\xBB\xBF" + MiBOfNuls, "The data is not XML text."},
      {"tabs and line ends", "\t\r\n<a/>", ""},
      {"a NUL inside the document", std::string("<a>") + '\0' + "</a>", ""},
      {"UTF-16 with its byte order mark", std::string("\xFF\xFE<\0a\0/\0>\0", 10), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    YMemoryStream stream;
    Fill(stream, c.Input);
    std::string message;
    int32_t code = 0;
    try {
      YXmlNode root;
      LoadXmlText(root, stream);
    } catch (const YException& e) {
      message = Utf8(e.GetMessage());
      code = e.GetCode();
    }
    EXPECT_EQ(message, c.Message);
    if (c.Message.empty()) continue;
    EXPECT_EQ(code, int32_t(YException::StreamData));
    EXPECT_LE(stream.GetPosition(), YXmlStreamLines::DefaultBufferSize) << "read on past the head";
  }
}

// ---- compressed text ----

TEST(YXmlTextReaderTest, MaybeCompressedReadsBothForms) {
  const std::string text = "<?xml version=\"1.0\"?>\n<a k=\"v\"><b>x</b></a>\n";
  const std::string expected = "0 <a>\n0 @k=v\n1 <b>\n1 =x\n";
  for (const std::string& stored : {text, Deflate(text)}) {
    // Some bytes before the document: both attempts start where the stream was.
    YMemoryStream stream;
    Fill(stream, "###" + stored);
    stream.Seek(3, YStream::SeekStart);
    YXmlNode root;
    LoadXmlTextMaybeCompressed(root, stream);
    EXPECT_EQ(DumpTree(root), expected);
  }

  YMemoryStream garbage;
  Fill(garbage, "\x01\x02 not a document");
  YXmlNode root;
  EXPECT_THROW(LoadXmlTextMaybeCompressed(root, garbage), YException);
}

TEST(YXmlTextReaderTest, CutCompressedTextIsRefused) {
  // Every cut keeps the whole text but loses part of zlib's trailer: only the
  // trailer check can tell.
  const std::string packed = Deflate("<a><b>x</b></a>\n");
  for (size_t cut = 1; cut <= 4; ++cut) {
    YMemoryStream stream;
    Fill(stream, packed.substr(0, packed.size() - cut));
    YXmlNode root;
    EXPECT_THROW(LoadXmlTextMaybeCompressed(root, stream), YException) << cut;
  }
}

TEST(YXmlTextReaderTest, MaybeCompressedKeepsLimitsFromTheCompressedAttempt) {
  // Inflating beyond the limit.
  const std::string big = "<a>" + Repeat("<b>some text</b>\n", 10000) + "</a>";
  YMemoryStream packed;
  Fill(packed, Deflate(big));
  YXmlNode root;
  EXPECT_THROW(LoadXmlTextMaybeCompressed(root, packed, 1000), YXmlLimitException);
  packed.Seek(0, YStream::SeekStart);
  LoadXmlTextMaybeCompressed(root, packed, int64_t(big.size()));
  EXPECT_EQ(root.GetSubItemCount(), 10000);

  // Too deep inside compressed text: the limit error is not traded for the
  // plain attempt's error.
  YMemoryStream deep;
  Fill(deep, Deflate(Repeat("<e>", YXmlNode::MaxDepth + 1)));
  EXPECT_THROW(LoadXmlTextMaybeCompressed(root, deep), YXmlLimitException);
}

// ---- fixtures, checked against ElementTree ----
//
// Each file was checked with xmllint and read with Python's ElementTree into
// the .tree file beside it (make_fixtures.py).

TEST(YXmlTextReaderTest, FixturesReadAsElementTreeReadsThem) {
  const fs::path data = DataFolder();
  ASSERT_FALSE(data.empty()) << "tests/system/data/xml not found";
  const char* files[] = {"reader-utf8",          "reader-windows-1252", "reader-utf16",
                         "reader-utf8-bom-crlf", "writer-indented",     "writer-compact"};
  for (const char* name : files) {
    const std::string bytes = ReadBytes(data / (std::string(name) + ".xml"));
    ASSERT_FALSE(bytes.empty()) << name;
    YXmlNode root;
    Load(root, bytes);
    EXPECT_EQ(DumpTree(root), ReadBytes(data / (std::string(name) + ".tree"))) << name;
  }
}

}  // namespace yxmltextreader_test
