#pragma once
// What the editor's tests share: a plain image of a size in an image
// library, and a fixture with a host window, a preset plug-in made from a
// description and its editor window.

#include <cstdint>
#include <memory>
#include <string>

#include "core/YException.h"
#include "editor/YPluginGuiWindow.h"
#include "graphics/YImageLibrary.h"
#include "gui/GuiTestSupport.h"
#include "plugin/PresetTestPlugin.h"
#include "system/FileTestSupport.h"

namespace EditorTest {

// Adds a plain image of the size to the library (a gradient, so its
// pictures show where it went).
inline void AddImage(YImageLibrary& library, const char* name, int32_t width, int32_t height) {
  auto entry = std::make_unique<YImageEntry>();
  entry->Image.Create(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) entry->Image.SetPixel(x, y, YColor::FromRgba(uint8_t(x), uint8_t(y), 90, 255));
  entry->SetKnownSize(width, height);
  entry->Loaded = true;
  library.Add(YString::FromCString(name), std::move(entry));
}

class PluginEditorFixture : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    World = std::make_unique<GuiTest::World>();
    Host = &World->MakeWindow("Host", 1600, 1000);
  }
  // The host window takes its editor windows with it.
  void TearDown() override {
    Window = nullptr;
    World.reset();
    Plugin.reset();
    FileTestFixture::TearDown();
  }
  // A plug-in with the description (and the number of macros), a
  // width x height "plugin" background and a 40 x 40 "btn".
  PresetTest::PresetPlugin& MakePlugin(const std::string& description, int32_t macros = 4, int32_t width = 800,
                                       int32_t height = 600) {
    Plugin = std::make_unique<PresetTest::PresetPlugin>(description.c_str(), macros);
    AddImage(Plugin->ImageLibrary, "plugin", width, height);
    AddImage(Plugin->ImageLibrary, "btn", 40, 40);
    return *Plugin;
  }
  // A plug-in whose description holds the controls (and four macros) and its
  // editor window, built: "" when it built, else the build's error message.
  std::string BuildEditor(const std::string& controls) {
    MakePlugin("<plugin publicmulti=\"4\">" + controls + "</plugin>", 4);
    Window = new YPluginGuiWindow(Host, YString("Editor"), Plugin.get());
    try {
      Window->BuildEditorFromDescription();
    } catch (const YException& error) {
      return FileTest::Narrow(error.GetMessage());
    }
    return "";
  }

  std::unique_ptr<GuiTest::World> World;
  YControl* Host = nullptr;
  std::unique_ptr<PresetTest::PresetPlugin> Plugin;
  YPluginGuiWindow* Window = nullptr;
};

}  // namespace EditorTest
