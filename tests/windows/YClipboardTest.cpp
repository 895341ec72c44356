// The clipboard's text rules and settings trees over a clipboard in memory:
// normalisation of pasted text, compact and plain copies of a tree, an empty
// paste, the loader's depth limit, and the errors without a clipboard.

#include <gtest/gtest.h>

#include <string>

#include "ClipboardTestSupport.h"
#include "core/YException.h"
#include "system/YFileStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "windows/YClipboard.h"
#include "windows/YWindows.h"

namespace yclipboard_test {

using ClipboardTest::ClipboardSystem;

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { YWindows::SetWindowSystem(&System); }
  void TearDown() override { YWindows::SetWindowSystem(nullptr); }
  ClipboardSystem System;
};

YHashedName Name(const char* text) { return YHashedName(YString::FromCString(text)); }

YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

TEST_F(ClipboardTest, PastedTextIsNormalised) {
  struct Case {
    const char* Name;
    std::u16string Offered;
    std::u16string Pasted;
  };
  const Case cases[] = {
      {"empty", u"", u""},
      {"CR LF gives two LF", u"one\r\ntwo", u"one\n\ntwo"},
      {"bell dropped, tab kept", u"a\u0007b\tc", u"ab\tc"},
      {"ends at the first zero", std::u16string(u"ab\0cd", 5), u"ab"},
      {"non-ASCII kept", u"Gr\u00fc\u00dfe \U0001F600", u"Gr\u00fc\u00dfe \U0001F600"},
  };
  for (const Case& c : cases) {
    ClipboardSetText(Wide(c.Offered));
    const YString pasted = ClipboardGetText();
    EXPECT_TRUE(YString::Equals(pasted, Wide(c.Pasted))) << c.Name;
  }
}

class ClipboardXmlTest : public ClipboardTest {
 protected:
  void SetUp() override {
    ClipboardTest::SetUp();
    Tree.SetName(YString("pluginsettings"));
    Tree.AddAttribute(Name("name"), YVariant(Wide(u"Z\u00fcrich \u2192 \u6771\u4eac")));
    YXmlNode& band = Tree.AddSubItem(YString("band"));
    band.AddAttribute(Name("gain"), YVariant(int32_t(-70000)));
    band.SetValue(YVariant(YString("shelf")));
  }
  YXmlNode Tree;
};

TEST_F(ClipboardXmlTest, CopiesAndPastesRestoreTheTree) {
  for (const bool compact : {true, false}) {
    ClipboardCopyXml(Tree, compact);
    const YString& text = System.Memory.Text;
    if (compact) {
      EXPECT_EQ(text[0], u'$');
    } else {
      EXPECT_EQ(GetSystemPath(text).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    }
    YXmlNode pasted;
    ClipboardPasteXml(pasted);
    EXPECT_EQ(pasted.CompareTree(Tree), 0) << (compact ? "compact" : "plain");
  }
}

TEST_F(ClipboardXmlTest, EmptyPasteClearsTheNode) {
  ClipboardSetText(YString());
  ClipboardPasteXml(Tree);
  EXPECT_EQ(Tree.GetSubItemCount(), 0);
  EXPECT_FALSE(Tree.HasAttribute(Name("name")));
}

TEST_F(ClipboardXmlTest, NestingBeyondTheLoaderLimitIsRefused) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  for (int32_t i = 0; i <= YXmlNode::MaxDepth + 1; ++i) xml += "<a>";
  for (int32_t i = 0; i <= YXmlNode::MaxDepth + 1; ++i) xml += "</a>";
  ClipboardSetText(YString::FromCString(xml.c_str()));
  YXmlNode pasted;
  EXPECT_THROW(ClipboardPasteXml(pasted), YException);
}

TEST(ClipboardWithoutWindowSystem, RaisesTheClipboardErrors) {
  YWindows::SetWindowSystem(nullptr);
  try {
    ClipboardSetText(YString("x"));
    FAIL();
  } catch (const YException& e) {
    EXPECT_TRUE(YString::Equals(e.GetMessage().View(),
                                YString("Error opening system clipboard. No window system is running.").View()));
    EXPECT_EQ(e.GetCode(), 0);
  }
  try {
    ClipboardGetText();
    FAIL();
  } catch (const YException& e) {
    EXPECT_TRUE(YString::Equals(e.GetMessage().View(),
                                YString("Error accessing system clipboard. No window system is running.").View()));
  }
}

}  // namespace yclipboard_test
