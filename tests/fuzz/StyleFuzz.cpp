// Fuzz entry for style files: any bytes are read as a style file through
// the style's LoadResources, a fixed settings node is copied into its
// definition, and Initialize reads the definition: main colours, metrics,
// the standard bitmaps (TGA, then JPEG), the fonts (faces by name, resolved
// against the authored test fonts, or font resources by "id"), text and
// signal colours, state alphas, text shadows, then every element section
// with its images, the check-box masks and the control-type table. Loading
// and initialising may fail with a YException, nothing else: no crash, no
// read outside the input. Whatever was read, every getter answers within its
// table and the settings written from the style match it.
//
// Built into a driver that feeds every file of the seed corpus to the entry;
// it is also a libFuzzer entry for a clang that compiles the event header.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "TestData.h"
#include "core/YException.h"
#include "core/YStringArray.h"
#include "graphics/YFontFace.h"
#include "graphics/YSystemFonts.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YDataFolders.h"
#include "system/YMemoryStream.h"
#include "system/YResourceLibrary.h"

namespace {

constexpr char RobotoFolder[] = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";

// The temporary folder of the data folders, removed when the program ends.
const std::filesystem::path& PrivateRoot() {
  static const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                            ("tarnwick-fuzz-style-" + std::to_string(::getpid()));
  return root;
}

void RemovePrivateRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(PrivateRoot(), ignored);
}

// The data folders inside a temporary folder with an empty shared "Fonts"
// folder; the system font folders are those of the style tests: the
// authored test fonts and Debian's Roboto files (fonts-roboto-unhinted, in
// tools/packages-test.txt), which the built-in style names. No other font of
// the machine is found.
void StartPrivateFontWorld() {
  const auto& root = PrivateRoot();
  std::atexit(RemovePrivateRoot);
  std::filesystem::create_directories(root / "home");
  std::filesystem::create_directories(root / "shared");
  ::setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (root / "shared").c_str(), 1);
  YDataFolders::ResetForTest();
  static YStringArray folders;
  const std::string fonts = TestSourcePath("tests/graphics/data/fonts").string();
  folders.Add(YString::FromCString(fonts.c_str()));
  folders.Add(YString(RobotoFolder));
  SetSystemFontFolders(&folders);
  StartFontSystem();
}

// The settings every input is initialised with.
const YXmlNode& FixedSettings() {
  static YXmlNode settings{YString("StyleConfiguration")};
  static const bool filled = [] {
    settings.SetAttribute(YHashedName::FromAscii("Resize"), YVariant(1.25));
    settings.SetAttribute(YHashedName::FromAscii("InvertColors"), YVariant(int32_t(1)));
    settings.SetAttribute(YHashedName::FromAscii("EnableUpperCase"), YVariant(int32_t(1)));
    return true;
  }();
  (void)filled;
  return settings;
}

// The control-type table answers for every type, and only for those.
void CheckTable(YTexturedStyle& style) {
  for (int32_t type = -1; type <= YStyle::ControlTypeCount; ++type) {
    const YPoint border = style.GetBorder(type, 0);
    const YControlTypeEntry& entry = style.GetControlTypeEntry(type);
    if (border.X != entry.borderx || border.Y != entry.bordery) std::abort();
    const bool inside = type >= 0 && type < YStyle::ControlTypeCount;
    const bool none = type <= 1 || type == 7 || !inside;
    if ((entry.element == nullptr) != none) std::abort();
    (void)style.GetDefaultLayoutBorderOfType(type);
    for (int32_t caption = 0; caption <= 4; ++caption) (void)style.GetCaptionHeight(type, caption, caption == 2);
  }
}

void CheckGetters(YTexturedStyle& style) {
  for (int32_t i = 0; i < YStyle::BitmapCount; ++i)
    if (style.GetStyleBitmap(i) == nullptr) std::abort();
  for (int32_t i = 0; i < YStyle::FontCount; ++i)
    if (style.GetFont(i, nullptr) == nullptr) std::abort();
  for (int32_t i = 0; i < YStyle::ColorCount; ++i) (void)style.GetColor(i, nullptr, uint8_t(i));
  int64_t sum = 0;
  for (int32_t i = 0; i < YStyle::MetricCount; ++i) sum += style.GetMetric(i);
  (void)sum;
  for (int32_t state = 0; state < 16; ++state)
    (void)style.ApplyStateAlpha(YColor::FromValue(0xFFFFFFFFu), uint8_t(state));
  if (style.GetStyleBitmap(YStyle::BitmapCount) != nullptr || style.GetMetric(YStyle::MetricCount) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    StartPrivateFontWorld();
    return true;
  }();
  (void)started;
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(data), int64_t(size));
  YTexturedStyle style;
  try {
    style.LoadResources(stream);
  } catch (const YException&) {
    return 0;
  }
  bool initialized = true;
  try {
    // The base class's copy of the settings: the textured style's own
    // LoadSettings would open a style file in place of the input.
    style.YStyle::LoadSettings(FixedSettings());
    style.Initialize(nullptr);
  } catch (const YException&) {
    initialized = false;
  }
  CheckGetters(style);
  if (initialized) {
    CheckTable(style);
    YXmlNode settings;
    style.SaveSettings(settings);
    if (!style.SettingsMatch(settings)) std::abort();
  }
  YMemoryStream saved;
  try {
    style.SaveResources(saved);
  } catch (const YException&) {
  }
  return 0;
}
