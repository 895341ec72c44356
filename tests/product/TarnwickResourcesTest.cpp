// The product's embedded resource container: registered at load time, and
// holding the built-in style file.

#include <gtest/gtest.h>

#include <cstring>

#include "product/TarnwickResources.h"
#include "system/StreamTestSupport.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "system/YLibraryState.h"
#include "system/YModule.h"
#include "system/YResourceLibrary.h"

namespace {

using StreamTest::Narrow;

TEST(TarnwickResourcesTest, TheContainerIsRegisteredAtLoadTime) {
  const unsigned char* data = nullptr;
  int64_t size = 0;
  GetEmbeddedResources(data, size);
  ASSERT_GT(size, YResourceLibrary::HeaderSize);
  // Nothing here registers it: the product's static initialiser did.
  EXPECT_EQ(YLibraryState::Get().GetEmbeddedResourceData(), static_cast<const void*>(data));
  EXPECT_EQ(YLibraryState::Get().GetEmbeddedResourceSize(), size);
}

// The signal generator editor's three help texts are the product's
// descriptions once a module has started the framework; nothing here sets
// the list.
TEST(TarnwickResourcesTest, TheSignalGeneratorsHelpTextsAreDescribed) {
  YModule module;
  int32_t found = 0;
  for (const YDescriptionEntry* e = YSignalGeneratorEditor::GetDescriptions(); e->Name != nullptr; ++e) {
    ++found;
    EXPECT_EQ(YLibraryState::Get().GetDescription(YTextView(e->Name, int32_t(std::strlen(e->Name)))),
              YString::FromCString(e->Text))
        << e->Name;
  }
  EXPECT_EQ(found, 3);
  const YString general = YLibraryState::Get().GetDescription(YTextView("F_SignalGenerator"));
  EXPECT_FALSE(general.IsEmpty());
}

TEST(TarnwickResourcesTest, TheContainerHoldsTheBuiltInStyle) {
  const unsigned char* data = nullptr;
  int64_t size = 0;
  GetEmbeddedResources(data, size);
  YResourceLibrary container;
  container.LoadFromMemory(data, size);
  ASSERT_TRUE(container.HasResource(YString("ystyle")));

  YResourceLibrary style;
  style.LoadFromStream(container.FindResource(YString("ystyle")).OpenStream());
  EXPECT_EQ(Narrow(style.GetName()), "ystyle");
  // What the style engine requires of every definition: the fonts, and the
  // three check-box masks, which must exist as resources.
  ASSERT_TRUE(style.HasSubItem(YString("fonts")));
  for (const char* font : {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"})
    EXPECT_TRUE(style.GetRequiredSubItem(YString("fonts")).HasSubItem(YString::FromCString(font))) << font;
  const YXmlNode& checkBox = style.GetRequiredSubItem(YString("controlcheckbox"));
  for (const char* key : {"iconon", "iconoff", "icongrayed"}) {
    const YString name = checkBox.GetRequiredAttribute(YHashedName::FromAscii(key)).ToString();
    EXPECT_TRUE(style.HasResource(name)) << key;
  }
  for (const char* bitmap : {"bitmapyes", "bitmapno", "bitmapnotice", "bitmapquestion", "bitmapexclamation"})
    EXPECT_TRUE(style.FindResource(YString::FromCString(bitmap)).IsCompressed()) << bitmap;
}

}  // namespace
