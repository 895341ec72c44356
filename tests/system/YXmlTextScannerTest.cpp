#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YException.h"
#include "system/YXmlEntities.h"
#include "system/YXmlTextScanner.h"

namespace yxmltextscanner_test {

namespace {

std::u16string Units(const YString& text) {
  std::u16string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += text[i];
  return out;
}

YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

// Hands out the given lines one by one, as a document's line reader does.
class LineList final : public YXmlLineSource {
 public:
  explicit LineList(std::vector<std::u16string> lines) : Lines(std::move(lines)) {}
  bool ReadLine(YString& line) override {
    if (Next >= Lines.size()) return false;
    line = Wide(Lines[Next++]);
    return true;
  }

 private:
  std::vector<std::u16string> Lines;
  size_t Next = 0;
};

const char* const NoEndingDelimiter = "Invalid file contents. No ending delimiter found.";

std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

TEST(YXmlTextScannerTest, TokensAndDelimitersOfAStartTag) {
  LineList lines({u"<name attr=\"v w\">"});
  YXmlTextScanner scanner(&lines);
  EXPECT_EQ(Units(scanner.NextToken()), u"<");  // not consumed
  EXPECT_EQ(scanner.NextDelimiter(), u'<');
  EXPECT_EQ(scanner.NextDelimiter(), 0);  // a name follows, nothing consumed
  EXPECT_EQ(Units(scanner.NextToken()), u"name");
  EXPECT_EQ(Units(scanner.NextToken()), u"attr");
  EXPECT_EQ(Units(scanner.NextToken()), u"=");
  EXPECT_EQ(scanner.NextDelimiter(), u'=');
  EXPECT_EQ(scanner.NextDelimiter(), u'"');
  EXPECT_EQ(Units(scanner.ReadUntil(u'"', false)), u"v w");
  EXPECT_EQ(scanner.NextDelimiter(), u'>');
  EXPECT_FALSE(scanner.IsEnd());
  EXPECT_EQ(scanner.NextDelimiter(), 0);
  EXPECT_TRUE(scanner.IsEnd());
}

TEST(YXmlTextScannerTest, TokenClasses) {
  YXmlTextScanner scanner;
  // The apostrophe and "?" are name characters; units above 255 too, even
  // the em space; a name never continues into the next line.
  scanner.SetText(Wide(u"?xml 'a'b caf\u00E9\u2003x"));
  EXPECT_EQ(Units(scanner.NextToken()), u"?xml");
  EXPECT_EQ(Units(scanner.NextToken()), u"'a'b");
  EXPECT_EQ(Units(scanner.NextToken()), u"caf\u00E9\u2003x");
  EXPECT_TRUE(scanner.NextToken().IsEmpty());
  EXPECT_TRUE(scanner.IsEnd());

  LineList lines({u"ab", u"cd"});
  YXmlTextScanner split(&lines);
  EXPECT_EQ(Units(split.NextToken()), u"ab");
  EXPECT_EQ(Units(split.NextToken()), u"cd");

  // Bytes from 128 up of an 8-bit line are name characters.
  YXmlTextScanner narrow;
  narrow.SetText(YString::BorrowLiteral("caf\xE9 x", 6));
  EXPECT_FALSE(narrow.GetLine().IsWide());
  EXPECT_EQ(Units(narrow.NextToken()), u"caf\u00E9");
}

TEST(YXmlTextScannerTest, CollapsedText) {
  struct Case {
    std::vector<std::u16string> Lines;
    std::u16string Expected;
  };
  const Case cases[] = {
      {{u"  x ", u" y  <"}, u" x y "}, {{u"x<"}, u"x"},       {{u"a   b<rest"}, u"a b"},  {{u"<"}, u""},
      {{u"one", u"two<"}, u"one two"}, {{u"\tx\r<"}, u" x "}, {{u"", u"", u"x<"}, u" x"},  // two line breaks before x
  };
  for (const Case& c : cases) {
    LineList lines(c.Lines);
    YXmlTextScanner scanner(&lines);
    EXPECT_EQ(Units(scanner.ReadText(u'<')), c.Expected);
    EXPECT_FALSE(scanner.IsEnd());
  }
  // The text ends first: what was collected, no error.
  LineList lines({u"tail "});
  YXmlTextScanner scanner(&lines);
  EXPECT_EQ(Units(scanner.ReadText(u'<')), u"tail ");
  EXPECT_TRUE(scanner.IsEnd());
}

TEST(YXmlTextScannerTest, RawValueJoinsLinesDirectly) {
  LineList lines({u"x", u"y\" next"});
  YXmlTextScanner scanner(&lines);
  EXPECT_EQ(Units(scanner.ReadUntil(u'"', false)), u"xy");
  EXPECT_EQ(Units(scanner.NextToken()), u"next");

  LineList collapsed({u" a ", u"b >z"});
  YXmlTextScanner declaration(&collapsed);
  EXPECT_EQ(Units(declaration.ReadUntil(u'>', true)), u" a b ");
  EXPECT_EQ(Units(declaration.NextToken()), u"z");
}

TEST(YXmlTextScannerTest, MarkerSearch) {
  struct Case {
    std::vector<std::u16string> Lines;
    std::u16string Marker;
    std::u16string Expected;
    std::u16string Rest;  // the next token afterwards
  };
  const Case cases[] = {
      {{u" a  b", u"c-->d"}, u"-->", u"a b c", u"d"},
      {{u"abc]]>rest"}, u"]]>", u"abc", u"rest"},
      {{u"]]]>x"}, u"]]>", u"]", u"x"},
      {{u"a<b]]>"}, u"]]>", u"a<b", u""},
      {{u"-->"}, u"-->", u"", u""},
      // Separated by a space the marker is no marker.
      {{u"a -- > b -->c"}, u"-->", u"a -- > b", u"c"},
      {{u"x ]]", u"]]> y"}, u"]]>", u"x ]]", u"y"},
  };
  for (const Case& c : cases) {
    LineList lines(c.Lines);
    YXmlTextScanner scanner(&lines);
    EXPECT_EQ(Units(scanner.ReadUntilMarker(Wide(c.Marker))), c.Expected);
    EXPECT_EQ(Units(scanner.NextToken()), c.Rest);
  }
}

TEST(YXmlTextScannerTest, CDataSectionBoundaries) {
  LineList lines({u"<![CDATA[ if a<b && c>d", u"]]><next/>"});
  YXmlTextScanner scanner(&lines);
  EXPECT_EQ(scanner.NextDelimiter(), u'<');
  EXPECT_EQ(scanner.NextCharacter(), u'!');
  EXPECT_EQ(scanner.NextCharacter(), u'[');
  EXPECT_EQ(Units(scanner.ReadText(u'[')), u"CDATA");
  EXPECT_EQ(Units(scanner.ReadUntilMarker(YString("]]>"))), u"if a<b && c>d");
  EXPECT_EQ(scanner.NextDelimiter(), u'<');
  EXPECT_EQ(Units(scanner.NextToken()), u"next");
}

TEST(YXmlTextScannerTest, UnterminatedConstructsRaise) {
  struct Case {
    const char* What;
    std::vector<std::u16string> Lines;
    int Operation;  // 0 raw value, 1 collapsed declaration, 2 comment
  };
  const Case cases[] = {
      {"value", {u"abc", u"def"}, 0},
      {"declaration", {u"DOCTYPE x"}, 1},
      {"comment", {u" a comment", u"that never ends --"}, 2},
  };
  for (const Case& c : cases) {
    LineList lines(c.Lines);
    YXmlTextScanner scanner(&lines);
    try {
      if (c.Operation == 0) scanner.ReadUntil(u'"', false);
      if (c.Operation == 1) scanner.ReadUntil(u'>', true);
      if (c.Operation == 2) scanner.ReadUntilMarker(YString("-->"));
      ADD_FAILURE() << c.What << ": no exception";
    } catch (const YException& e) {
      EXPECT_EQ(Narrow(e.GetMessage()), NoEndingDelimiter) << c.What;
      EXPECT_EQ(e.GetCode(), 256) << c.What;
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
    EXPECT_TRUE(scanner.IsEnd()) << c.What;
  }
}

TEST(YXmlTextScannerTest, NothingLeftGivesEmptyResultsWithoutErrors) {
  LineList lines({});
  YXmlTextScanner scanner(&lines);
  EXPECT_TRUE(scanner.NextToken().IsEmpty());
  EXPECT_EQ(scanner.NextDelimiter(), 0);
  EXPECT_TRUE(scanner.ReadText(u'<').IsEmpty());
  EXPECT_TRUE(scanner.ReadUntil(u'"', false).IsEmpty());
  EXPECT_TRUE(scanner.ReadUntil(u'>', true).IsEmpty());
  EXPECT_TRUE(scanner.ReadUntilMarker(YString("-->")).IsEmpty());
  EXPECT_TRUE(scanner.IsEnd());
}

// ---------------------------------------------------------------------------
// Entities

TEST(YXmlEntitiesTest, EscapeWithAndWithoutLookup) {
  const std::u16string input = u"<&>\"'\n";
  const std::u16string expected = u"&lt;&amp;&gt;&quot;&apos;&#10;";
  YXmlEntityTable table;
  EXPECT_EQ(Units(table.Escape(Wide(input))), expected);
  table.BuildLookup();
  EXPECT_EQ(Units(table.Escape(Wide(input))), expected);
  EXPECT_EQ(Units(table.Escape(Wide(u"plain \u20AC text"))), u"plain \u20AC text");
  EXPECT_EQ(Units(table.Escape(YString("a&b"))), u"a&amp;b");  // 8-bit text
  EXPECT_EQ(Units(EscapeXmlText(Wide(u"Tom & \"Jerry\""))), u"Tom &amp; &quot;Jerry&quot;");
}

TEST(YXmlEntitiesTest, Unescape) {
  struct Case {
    std::u16string Input;
    std::u16string Expected;
  };
  const Case cases[] = {
      {u"&LT;", u"<"},        {u"&amp;lt;", u"&lt;"},  // one pass, no double decoding
      {u"a&#10;b", u"a\nb"},  {u"&#13;", u"&#13;"},    // other numeric references stay
      {u"&#60;", u"&#60;"},   {u"&nbsp;", u"&nbsp;"}, {u"&quot;x&apos;", u"\"x'"},
      {u"&gtx", u">"},  // the unit after the name goes, whatever it is
      {u"&lt", u"<"},   // nothing after the name
      {u"&l", u"&l"},   // a name running past the end does not match
      {u"&", u"&"},           {u"&&amp;", u"&&"},     {u"&\u00C1MP;", u"&"},  // accents and case ignored
      {u"x &amp y", u"x &y"},
  };
  YXmlEntityTable table;
  for (const Case& c : cases) EXPECT_EQ(Units(table.Unescape(Wide(c.Input))), c.Expected) << Narrow(Wide(c.Input));
}

TEST(YXmlEntitiesTest, EscapedTextUnescapesToTheOriginal) {
  YXmlEntityTable table;
  table.BuildLookup();
  const std::u16string texts[] = {u"", u"&amp;", u"a<b>c", u"'\"\n&&", u"\u00E9&\u20AC"};
  for (const std::u16string& text : texts) EXPECT_EQ(Units(table.Unescape(table.Escape(Wide(text)))), text);
}

}  // namespace

}  // namespace yxmltextscanner_test
