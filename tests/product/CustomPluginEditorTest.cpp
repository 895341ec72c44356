// The product's editor built from its own description: the placements
// against the description and the committed art as PIL reads them, the
// colours handed to the GUI start-up, and a picture of the built editor
// through the software drawer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "ShellCommand.h"
#include "Snapshot.h"
#include "editor/YPluginGuiWindow.h"
#include "graphics/YBitmap.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "plugin/YPluginCreation.h"
#include "product/CustomPlugin.h"
#include "core/YWarning.h"
#include "system/FileTestSupport.h"
#include "windows/RecordingGuiServices.h"

namespace CustomPluginEditorTest {

using FileTest::Narrow;

class CustomPluginEditorTest : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    World = std::make_unique<GuiTest::World>();
    Host = &World->MakeWindow("Host", 1200, 1000);
    Plugin = CreateProductPlugin("Tarnwick", "");
    ASSERT_NE(Plugin, nullptr);
    Product = dynamic_cast<CustomPlugin*>(Plugin.get());
    ASSERT_NE(Product, nullptr);
    // As a host's adapter does: the macros the editor binds exist from here.
    Plugin->Initialize();
  }
  void TearDown() override {
    World.reset();
    Plugin.reset();
    FileTestFixture::TearDown();
  }

  std::unique_ptr<GuiTest::World> World;
  YControl* Host = nullptr;
  std::unique_ptr<YAudioPlugin> Plugin;
  CustomPlugin* Product = nullptr;
};

TEST_F(CustomPluginEditorTest, TwentyControlsPlacedAsTheDescriptionAndTheArtSay) {
  YPluginGuiWindow* window = Product->CreateEditorWindow(Host, YString("Tarnwick"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->placements.GetCount(), 20);
  EXPECT_EQ(window->GetBackgroundSize().X, 840);
  EXPECT_EQ(window->GetBackgroundSize().Y, 920);
  const std::string dump = Root + "/placements.txt";
  {
    std::ofstream out(dump);
    for (const YControlPlacement& p : window->placements)
      out << Narrow(p.control->name) << ' ' << p.left << ' ' << p.top << ' ' << p.right << ' ' << p.bottom << '\n';
  }
  const std::string command = std::string("/usr/bin/python3 ") + TARNWICK_SOURCE_ROOT +
                              "/tests/product/data/check_editor_placements.py " + TARNWICK_SOURCE_ROOT +
                              "/product/TarnwickDescription.xml " + TARNWICK_SOURCE_ROOT + "/product/art " + dump +
                              " 2>&1";
  EXPECT_EQ(RunCommand(command), "20 placements match\n");
}

TEST_F(CustomPluginEditorTest, TheBuiltEditorThroughTheSoftwareDrawer) {
  YPluginGuiWindow* window = Product->CreateEditorWindow(Host, YString("Tarnwick"));
  ASSERT_NE(window, nullptr);
  // 100 %: half the background.
  EXPECT_EQ(window->size.X, 420);
  EXPECT_EQ(window->size.Y, 460);
  window->UpdateRectangles();
  YBitmap picture;
  picture.Create(window->size.X, window->size.Y);
  YDrawerToYBitmap target(&picture);
  window->PaintContent(target);
  for (YControl* control : window->children) {
    target.SetClipRect(YRect::FromSize(window->size.X, window->size.Y));
    YOffsetDrawer drawer(&target, control->position, control->size.X, control->size.Y);
    if (control->Paint(drawer)) control->PaintContent(drawer);
  }
  EXPECT_SNAPSHOT(picture, "product_editor");
}

// GUI services that keep the colours the style is made with, and can fail.
class ColourServices : public RecordingGuiServices {
 public:
  void CreateStyle(YWindowsModule& /*module*/, const YXmlNode* settings) override {
    Colours.clear();
    if (settings != nullptr) {
      Root = Narrow(settings->GetName());
      for (const char* key : {"MainColor0", "MainColor1", "MainColor2", "MainColor3"})
        if (settings->HasAttribute(YHashedName::FromAscii(key)))
          Colours.push_back(std::string(key) + "=" + Narrow(settings->GetAttribute().ToString()));
    }
    if (Fail) ThrowException(YString("No fonts."));
  }
  std::string Root;
  std::vector<std::string> Colours;
  bool Fail = false;
};

std::vector<std::string>& Warnings() {
  static std::vector<std::string> texts;
  return texts;
}
void KeepWarning(const YString& text) { Warnings().push_back(Narrow(text)); }

TEST_F(CustomPluginEditorTest, ApplyColorsHandsTheDescriptionsColoursToTheStartUp) {
  const struct {
    const char* name;
    const char* description;
    bool fail;
    std::vector<std::string> colours;
    bool result;
  } cases[] = {
      {"the product's four",
       nullptr,
       false,
       {"MainColor0=7F4B00FF", "MainColor1=171717FF", "MainColor2=FFFFFFFF", "MainColor3=00497FFF"},
       true},
      {"none", "<plugin/>", false, {}, true},
      {"two, texts as they stand",
       "<plugin color1=\"abc\" color3=\"00112233\"/>",
       false,
       {"MainColor1=abc", "MainColor3=00112233"},
       true},
      {"a failing start-up", "<plugin color0=\"01020304\"/>", true, {"MainColor0=01020304"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.description != nullptr) {
      const std::string text(c.description);
      Product->GetDescription().Load(text.data(), int64_t(text.size()));
    }
    ColourServices services;
    services.Fail = c.fail;
    Warnings().clear();
    const YWarningDisplay previous = SetWarningDisplay(&KeepWarning);
    YWindowsModule module;
    EXPECT_EQ(Product->ApplyColors(module, &World->System), c.result);
    SetWarningDisplay(previous);
    EXPECT_EQ(services.Root, "D");
    EXPECT_EQ(services.Colours, c.colours);
    if (c.fail) {
      ASSERT_FALSE(Warnings().empty());
      EXPECT_EQ(Warnings().back(), CustomPlugin::ReinstallMessage);
    } else {
      EXPECT_TRUE(Warnings().empty());
    }
    module.CloseYWindows();
  }
}

}  // namespace CustomPluginEditorTest
