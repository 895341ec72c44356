// The window manager's style services: registration and release, sharing a
// style between modules with matching settings, the private copy before a
// module changes its style, the count of GUI modules and the display scales.

#include <gtest/gtest.h>

#include "gui/styles/StyleTestSupport.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace {

using StyleTest::Attributes;
using StyleTest::FromUtf8;
using StyleTest::ToUtf8;

class WindowsStyleTest : public StyleTest::StyleFixture {
 protected:
  void SetUp() override {
    StyleFixture::SetUp();
    WriteStyle("Neon.ystyle", {});
  }
  // A settings node, kept until the test ends.
  const YXmlNode& Settings(const Attributes& attributes) {
    Nodes.push_back(std::make_unique<YXmlNode>(YString("StyleConfiguration")));
    StyleTest::SetAttributes(*Nodes.back(), attributes);
    return *Nodes.back();
  }
  std::vector<std::unique_ptr<YXmlNode>> Nodes;
};

TEST_F(WindowsStyleTest, ModulesWithEqualSettingsShareOneStyle) {
  const Attributes settings = {{"Style", "Neon"}, {"MainColor0", "102030FF"}, {"Resize", "1.25"}};
  YWindowsModule& second = AnotherModule();
  Module->Style = AcquireStyle(Module.get(), Settings(settings));
  second.Style = AcquireStyle(&second, Settings(settings));
  EXPECT_EQ(second.Style, Module->Style);
  EXPECT_EQ(YWindows::GetStyleReferences(Module->Style), 2);
  EXPECT_EQ(YWindows::GetStyleCount(), 1);
  EXPECT_EQ(Module->Style->OwningModule, Module.get());

  // Other settings give another style.
  YWindowsModule& third = AnotherModule();
  third.Style = AcquireStyle(&third, Settings({{"Style", "Neon"}, {"MainColor0", "302010FF"}}));
  EXPECT_NE(third.Style, Module->Style);
  EXPECT_EQ(YWindows::GetStyleCount(), 2);

  // A change by one module first gives it its own copy.
  YStyleBase* shared = second.Style;
  second.Style = YWindows::MakeStyleUnique(second.Style);
  ASSERT_NE(second.Style, shared);
  EXPECT_EQ(YWindows::GetStyleReferences(shared), 1);
  EXPECT_EQ(YWindows::GetStyleReferences(second.Style), 1);
  EXPECT_EQ(YWindows::GetStyleCount(), 3);
  auto& copy = static_cast<YTexturedStyle&>(*second.Style);
  EXPECT_EQ(copy.ConfiguredMainColors[0].GetValue(), 0xFF102030u);
  EXPECT_EQ(copy.Resize, 1.25);
  EXPECT_EQ(ToUtf8(copy.GetCurrentStyleName()), "Neon");
  EXPECT_EQ(copy.OwningModule, Module.get());  // the old style's module
  // A style held once is already unique.
  EXPECT_EQ(YWindows::MakeStyleUnique(second.Style), second.Style);

  // The last release deletes.
  YWindows::ReleaseStyle(third.Style);
  third.Style = nullptr;
  EXPECT_EQ(YWindows::GetStyleCount(), 2);
}

TEST_F(WindowsStyleTest, AFailedAcquisitionLeavesNothingRegistered) {
  RemoveFonts();
  StreamTest::ExpectRaise(
      [&] {
        AcquireStyle(Module.get(), Settings({{"Style", "Neon"}}));
      },
      "Font Roboto was not found in the system.", 0);
  EXPECT_EQ(YWindows::GetStyleCount(), 0);
}

TEST_F(WindowsStyleTest, AFailedCopyKeepsTheSharedStyle) {
  YWindowsModule& second = AnotherModule();
  Module->Style = AcquireStyle(Module.get(), Settings({{"Style", "Neon"}}));
  second.Style = AcquireStyle(&second, Settings({{"Style", "Neon"}}));
  RemoveFonts();
  YStyleBase* shared = second.Style;
  EXPECT_NE(StreamTest::RaisedMessage([&] { second.Style = YWindows::MakeStyleUnique(second.Style); }), "");
  EXPECT_EQ(second.Style, shared);
  EXPECT_EQ(YWindows::GetStyleReferences(shared), 2);
  EXPECT_EQ(YWindows::GetStyleCount(), 1);
}

TEST_F(WindowsStyleTest, AnUnregisteredStyleIsNotReleased) {
  YTexturedStyle style;
  YWindows::ReleaseStyle(&style);
  YWindows::ReleaseStyle(nullptr);
  EXPECT_EQ(YWindows::GetStyleReferences(&style), 0);
}

TEST_F(WindowsStyleTest, ModulesCountAsUsers) {
  const int32_t users = YWindows::GetUserCount();
  {
    YWindowsModule module;
    EXPECT_EQ(YWindows::GetUserCount(), users + 1);
  }
  EXPECT_EQ(YWindows::GetUserCount(), users);
}

TEST_F(WindowsStyleTest, DisplayScales) {
  EXPECT_EQ(YWindows::GetDisplayScale(), 1.0);
  struct Row {
    double Set;
    double Read;
  };
  for (const Row& row : {Row{2.0, 2.0}, Row{0.5, 1.0}, Row{-1.0, 1.0}, Row{1.0 / 0.0, 1.0}, Row{1.25, 1.25}}) {
    YWindows::SetDisplayScale(row.Set);
    EXPECT_EQ(YWindows::GetDisplayScale(), row.Read) << row.Set;
  }
  int window = 0;
  const auto* handle = reinterpret_cast<const YControl*>(&window);
  EXPECT_EQ(YWindows::GetWindowDisplayScale(handle), 1.25);
  YWindows::SetWindowDisplayScale(handle, 1.5);
  EXPECT_EQ(YWindows::GetWindowDisplayScale(handle), 1.5);
  EXPECT_EQ(YWindows::GetWindowDisplayScale(nullptr), 1.25);
  YWindows::SetWindowDisplayScale(handle, 0.0);
  EXPECT_EQ(YWindows::GetWindowDisplayScale(handle), 1.25);
}

}  // namespace
