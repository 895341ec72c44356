// The CLIPBOARD selection under Xvfb, checked against xclip in both
// directions: non-ASCII text, CR LF, a 200 KB text that goes by INCR, the "$"
// form of a settings tree (which base64 and zlib outside decode to YBX), no
// owner, and a paste above the size limit.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "X11TestSupport.h"
#include "XclipOffer.h"
#include "core/YException.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11WindowSystem.h"
#include "system/YFileStream.h"
#include "system/YXmlNode.h"
#include "windows/YClipboard.h"
#include "windows/YWindows.h"

namespace yx11clipboard_test {

using X11Test::Tool;

YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

class X11ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    System = std::make_unique<YX11WindowSystem>(Loop);
    System->Initialize();
    YWindows::SetWindowSystem(System.get());
  }
  void TearDown() override {
    YWindows::SetWindowSystem(nullptr);
    System.reset();
  }
  // Runs the shell command while the loop serves our selection.
  std::string WhileServing(const std::string& command) {
    return X11Test::RunWhile(command, [this] { Loop.RunOnce(20); });
  }
  void OfferWithXclip(const std::string& bytes) {
    ASSERT_TRUE(X11Test::OfferWithXclip(Loop, bytes)) << "xclip did not take the clipboard";
  }
  YX11EventLoop Loop;
  std::unique_ptr<YX11WindowSystem> System;
};

TEST_F(X11ClipboardTest, CopiedTextReadByXclip) {
  X11_TEST_NEEDS_DISPLAY();
  struct Case {
    const char* Name;
    std::u16string Text;
    std::string Bytes;
  };
  const Case cases[] = {
      {"non-ASCII", u"Gr\u00fc\u00dfe \u2192 \U0001F600",
       "Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x86\x92 \xf0\x9f\x98\x80"},
      {"CR LF", u"one\r\ntwo", "one\r\ntwo"},
      {"INCR", std::u16string(200 * 1024, u'x') + u"end", std::string(200 * 1024, 'x') + "end"},
  };
  for (const Case& c : cases) {
    ClipboardSetText(Wide(c.Text));
    EXPECT_EQ(WhileServing("xclip -selection clipboard -o -t UTF8_STRING"), c.Bytes) << c.Name;
  }
  // STRING is Latin-1; TARGETS names the three forms.
  ClipboardSetText(Wide(u"\u00e9t\u00e9 \u2192"));
  EXPECT_EQ(WhileServing("xclip -selection clipboard -o -t STRING"), "\xe9t\xe9 ?");
  const std::string targets = WhileServing("xclip -selection clipboard -o -t TARGETS");
  for (const char* target : {"TARGETS", "UTF8_STRING", "STRING"})
    EXPECT_NE(targets.find(target), std::string::npos) << targets;
}

TEST_F(X11ClipboardTest, TextOfferedByXclipPasted) {
  X11_TEST_NEEDS_DISPLAY();
  struct Case {
    const char* Name;
    std::string Bytes;
    std::u16string Text;
  };
  const Case cases[] = {
      {"non-ASCII", "\xc3\xa4\xe2\x82\xac \xf0\x9f\x98\x80", u"\u00e4\u20ac \U0001F600"},
      {"CR LF gives two LF", "one\r\ntwo", u"one\n\ntwo"},
      {"INCR", std::string(200 * 1024, 'y') + "end", std::u16string(200 * 1024, u'y') + u"end"},
  };
  for (const Case& c : cases) {
    OfferWithXclip(c.Bytes);
    EXPECT_TRUE(YString::Equals(ClipboardGetText(), Wide(c.Text))) << c.Name;
  }
}

TEST_F(X11ClipboardTest, CompactSettingsDecodeOutsideToCompressedYbx) {
  X11_TEST_NEEDS_DISPLAY();
  YXmlNode tree(YString("pluginsettings"));
  tree.AddSubItem(YString("band")).SetValue(YVariant(Wide(u"\u00fcber")));
  ClipboardCopyXml(tree, true);
  // "$", then base64 with "-" for "/", of a zlib stream of YBX.
  const std::string magic = WhileServing(
      "xclip -selection clipboard -o | cut -c2- | tr '-' '/' | base64 -d | "
      "python3 -c 'import sys, zlib; sys.stdout.write(zlib.decompress(sys.stdin.buffer.read())[:4].hex())'");
  EXPECT_EQ(magic, "00594258");
  YXmlNode pasted;
  ClipboardPasteXml(pasted);
  EXPECT_EQ(pasted.CompareTree(tree), 0);
}

TEST_F(X11ClipboardTest, NoOwnerAndOversizedPastesGiveNoData) {
  X11_TEST_NEEDS_DISPLAY();
  auto messageOfPaste = [] {
    try {
      ClipboardGetText();
    } catch (const YException& e) {
      return GetSystemPath(e.GetMessage());
    }
    return std::string("no error");
  };
  // Ours, then given up: no owner at all.
  ClipboardSetText(YString("x"));
  System.reset();
  System = std::make_unique<YX11WindowSystem>(Loop);
  System->Initialize();
  YWindows::SetWindowSystem(System.get());
  EXPECT_EQ(messageOfPaste(), "No data present in clipboard. The clipboard has no owner.");
  OfferWithXclip(std::string(size_t(YClipboard::MaxPasteBytes) + 1, 'z'));
  EXPECT_EQ(messageOfPaste(), "No data present in clipboard. The text is larger than 16 MB.");
}

}  // namespace yx11clipboard_test
