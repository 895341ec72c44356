#include "system/YHtmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Plain(const std::u16string& html) {
  YString text = YString::FromUtf16(html.data(), int32_t(html.size()));
  HtmlToPlainText(text);
  const YTextView view = text.View();
  std::u16string out;
  for (int32_t i = 0; i < view.Length; ++i) out.push_back(view[i]);
  return out;
}

std::string Printable(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(YHtmlTextTest, Table) {
  struct Case {
    std::u16string Html;
    std::u16string Expected;
  };
  const Case cases[] = {
      {u"a<br />b<br>c", u"a\nb\nc"},
      {u"a<br/>b", u"a\nb"},
      {u"<BR>x", u"x"},  // upper case: an ordinary tag, no line feed
      {u"<b>Bold</b> &amp; more", u"Bold & more"},
      {u"x&nbsp;y", u"x y"},
      {u"a < b", u"a < b"},  // no closing ">": the rest stays
      {u"a > b", u"a  b"},
      {u"a<b>c<d", u"ac<d"},
      {u"&lt;b&gt;", u"<b>"},  // entities are decoded after the tags are gone
      {u"&AMP;&Quot;&apos;&#10;", u"&\"'\n"},
      {u"&amp;nbsp;", u" "},
      {u"&copy; 2024", u"&copy; 2024"},  // not one of the known entities
      {u"Caf\u00E9 <i>\u4E01</i>", u"Caf\u00E9 \u4E01"},
      {u"", u""},
      {u"<>", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(Plain(c.Html)), Printable(c.Expected)) << Printable(c.Html);
}

TEST(YHtmlTextTest, LiteralInput) {
  YString text("<p>Reset &quot;Init&quot;?</p>");
  HtmlToPlainText(text);
  EXPECT_TRUE(text == YTextView("Reset \"Init\"?"));
}

}  // namespace
