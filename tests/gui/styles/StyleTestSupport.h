#pragma once
// Helpers of the style tests: a private font world whose shared "Fonts"
// folder holds a copy of Debian's Roboto files (fonts-roboto-unhinted, made
// at test time, never committed), a GUI module whose library file lies in a
// temporary "plugin" folder (the styles folder), and style files written
// there from a small definition with the built-in style's fonts.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/YVariant.h"
#include "graphics/FontTestSupport.h"
#include "gui/styles/YStyleCreation.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YFileStream.h"
#include "system/YLibraryState.h"
#include "system/YResourceLibrary.h"
#include "system/YXmlNode.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace StyleTest {

using FontTest::FromUtf8;
using FontTest::ToUtf8;

constexpr char RobotoFolder[] = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";

using Attributes = std::vector<std::pair<std::string, std::string>>;

inline YHashedName Key(const std::string& key) { return YHashedName(FromUtf8(key)); }

inline void SetAttributes(YXmlNode& node, const Attributes& attributes) {
  for (const auto& [key, value] : attributes) node.SetAttribute(Key(key), YVariant(FromUtf8(value)));
}

inline std::string Attribute(const YXmlNode& node, const std::string& key) {
  return node.HasAttribute(Key(key)) ? ToUtf8(node.GetRequiredAttribute(Key(key)).ToString()) : std::string("-");
}

// The built-in style's fonts: name, height, bold, italic.
struct FontRow {
  const char* Name;
  int32_t Height;
  bool Bold;
  bool Italic;
};
inline constexpr FontRow Fonts[8] = {{"normal", 11, false, false}, {"bold", 12, true, false},
                                     {"italic", 11, false, true},  {"small", 9, false, false},
                                     {"large1", 16, true, false},  {"large2", 19, true, false},
                                     {"large3", 21, true, false},  {"large4", 58, true, false}};

// The process-wide embedded container, as the program registered it.
inline void RestoreEmbeddedStyle() {
  YLibraryState& state = YLibraryState::Get();
  state.Resources.Reset();
  if (state.GetEmbeddedResourceData() != nullptr)
    state.Resources.LoadFromMemory(state.GetEmbeddedResourceData(), state.GetEmbeddedResourceSize());
}

class StyleFixture : public FontTest::FontWorldFixture {
 protected:
  void SetUp() override {
    FontWorldFixture::SetUp();
    ASSERT_TRUE(std::filesystem::is_directory(RobotoFolder)) << "fonts-roboto-unhinted is in tools/packages-test.txt";
    for (const char* file : {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf", "Roboto-BoldItalic.ttf"})
      Copy(std::filesystem::path(RobotoFolder) / file, SharedFonts());
    MakeFolder("plugin");
    YWindows::SetDisplayScale(1.0);
    RestoreEmbeddedStyle();
    Module = NewModule();
  }
  void TearDown() override {
    Styles.clear();
    Module.reset();
    ExtraModules.clear();
    YWindows::SetDisplayScale(1.0);
    RestoreEmbeddedStyle();
    EXPECT_EQ(YWindows::GetStyleCount(), 0);
    FontWorldFixture::TearDown();
  }

  std::unique_ptr<YWindowsModule> NewModule() {
    auto module = std::make_unique<YWindowsModule>();
    module->SetPath(YPath("plugin/Tarnwick.so"));
    module->SetModuleName(YString("Tarnwick"));
    return module;
  }
  YWindowsModule& AnotherModule() {
    ExtraModules.push_back(NewModule());
    return *ExtraModules.back();
  }

  // Takes the embedded container away, as a program without one.
  static void RemoveEmbeddedStyle() { YLibraryState::Get().Resources.Reset(); }
  // Removes the Roboto files from the shared "Fonts" folder (the system
  // folders of the private world hold none either).
  void RemoveFonts() {
    std::filesystem::remove_all(SharedFonts());
    std::filesystem::create_directories(SharedFonts());
    std::filesystem::remove(CachePath());
    YFont::ReScanSystemFonts();
  }

  // A style definition: the attributes on the root "ystyle", the built-in
  // style's fonts (without "large4" when asked) and the "controlcheckbox"
  // icon names every definition carries (without resources: empty masks).
  static void FillDefinition(YXmlNode& root, const Attributes& attributes, bool withLarge4 = true) {
    root.SetName(YString("ystyle"));
    SetAttributes(root, attributes);
    SetAttributes(root.AddSubItem(YString("controlcheckbox")),
                  {{"iconon", "checkboxon"}, {"iconoff", "checkboxoff"}, {"icongrayed", "checkboxgrayed"}});
    YXmlNode& fonts = root.AddSubItem(YString("fonts"));
    for (const FontRow& row : Fonts) {
      if (!withLarge4 && std::string(row.Name) == "large4") continue;
      YXmlNode& element = fonts.AddSubItem(YString::FromCString(row.Name));
      element.SetAttribute(Key("height"), YVariant(row.Height));
      element.SetAttribute(Key("width"), YVariant(int32_t(0)));
      YXmlNode& face = element.AddSubItem(YString("face"));
      face.SetAttribute(Key("name"), YVariant(YString("Roboto")));
      if (row.Bold) face.SetAttribute(Key("bold"), YVariant(int32_t(1)));
      if (row.Italic) face.SetAttribute(Key("italic"), YVariant(int32_t(1)));
    }
  }

  // Writes a style file into the styles folder.
  void WriteStyle(const std::string& fileName, const Attributes& attributes, bool withLarge4 = true,
                  const std::function<void(YResourceLibrary&)>& edit = nullptr) {
    YResourceLibrary library;
    FillDefinition(library, attributes, withLarge4);
    library.ReadIndex();
    if (edit) edit(library);
    YFileStream stream(YPath("plugin/" + fileName), StreamOpenWrite | StreamOpenCreate);
    library.SaveToStream(stream, YResourceLibrary::IndexAsXmlText);
    stream.Commit();
  }

  // A style made from settings through the window manager (registered, held
  // by the fixture's module).
  YTexturedStyle& Acquire(const Attributes& settings) {
    YXmlNode node{YString("StyleConfiguration")};
    SetAttributes(node, settings);
    Module->Style = AcquireStyle(Module.get(), node);
    return static_cast<YTexturedStyle&>(*Module->Style);
  }

  // The output of a command line (without its last line end) and its exit status.
  static std::string Run(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[512];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    const int result = ::pclose(pipe);
    if (!output.empty() && output.back() == '\n') output.pop_back();
    if (status != nullptr) *status = result;
    return output;
  }

  std::unique_ptr<YWindowsModule> Module;
  std::vector<std::unique_ptr<YWindowsModule>> ExtraModules;
  std::vector<std::unique_ptr<YTexturedStyle>> Styles;  // unregistered styles of a test
};

}  // namespace StyleTest
