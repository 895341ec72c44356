// The built-in style's fonts: every font the definition names is served by
// a Roboto file of the system (Debian's fonts-roboto-unhinted), in its own
// weight and slant, not imitated.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestData.h"
#include "graphics/FontTestSupport.h"
#include "graphics/YFont.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

using FontTest::FromUtf8;
using FontTest::ToUtf8;

constexpr char RobotoFolder[] = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";

class BuiltInStyleTest : public FontTest::FontWorldFixture {
 protected:
  void SetUp() override {
    FontWorldFixture::SetUp();
    // The package's Roboto files, as a system font folder holds them.
    ASSERT_TRUE(std::filesystem::is_directory(RobotoFolder)) << "fonts-roboto-unhinted is in tools/packages-test.txt";
    for (const auto& entry : std::filesystem::directory_iterator(RobotoFolder))
      Copy(entry.path(), Path("system-fonts"));
    LoadFromFile(Definition, FromUtf8(TestSourcePath("product/style/TarnwickStyle.xml").string()));
  }

  static int32_t Integer(const YXmlNode& node, const char* key) {
    const YHashedName name = YHashedName::FromAscii(key);
    return node.HasAttribute(name) ? node.GetRequiredAttribute(name).GetInt() : 0;
  }

  YXmlNode Definition;
};

TEST_F(BuiltInStyleTest, EveryFontIsAnInstalledRobotoFace) {
  struct Expected {
    const char* Name;
    int32_t Height;
    const char* File;
  };
  const Expected fonts[] = {{"normal", 11, "Roboto-Regular.ttf"}, {"bold", 12, "Roboto-Bold.ttf"},
                            {"italic", 11, "Roboto-Italic.ttf"},  {"small", 9, "Roboto-Regular.ttf"},
                            {"large1", 16, "Roboto-Bold.ttf"},    {"large2", 19, "Roboto-Bold.ttf"},
                            {"large3", 21, "Roboto-Bold.ttf"},    {"large4", 58, "Roboto-Bold.ttf"}};
  const YXmlNode& list = Definition.GetRequiredSubItem(YString("fonts"));
  for (const Expected& expected : fonts) {
    SCOPED_TRACE(expected.Name);
    const YXmlNode& element = list.GetRequiredSubItem(YString::FromCString(expected.Name));
    const YXmlNode& face = element.GetRequiredSubItem(YString("face"));
    EXPECT_EQ(Integer(element, "height"), expected.Height);
    EXPECT_EQ(Integer(element, "width"), 0);

    YFontDescription description;
    description.FaceName = face.GetRequiredAttribute(YHashedName::FromAscii("name")).ToString();
    description.Bold = Integer(face, "bold") != 0;
    description.Italic = Integer(face, "italic") != 0;
    description.Height = Integer(element, "height");
    YFont font;
    font.Set(description);
    ASSERT_NE(font.GetFace(), nullptr);
    EXPECT_EQ(std::filesystem::path(ToUtf8(font.GetFace()->Path)).filename().string(), expected.File);
    EXPECT_GT(font.GetTextWidth(YString("Tarnwick")), 0);
  }
  EXPECT_EQ(Integer(list.GetRequiredSubItem(YString("large4")), "verticalshift"), 3);
}

}  // namespace
