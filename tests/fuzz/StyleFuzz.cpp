// Fuzz entry for style files: any bytes are read as a style file (a resource
// library) and given to a textured style as fixed resources, the way the
// embedded style is installed; Initialize then reads the definition:
// main colours, metrics, the standard bitmaps (TGA, then JPEG), the fonts
// (faces by name, none of which is installed here, or font resources by
// "id"), text and signal colours, state alphas and text shadows. Loading and
// initialising may fail with a YException, nothing else: no crash, no read
// outside the input. Whatever was read, every getter answers within its table
// and the settings written from the style match it.
//
// Built into a driver that feeds every file of the seed corpus to the entry;
// it is also a libFuzzer entry for a clang that compiles the event header.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/YException.h"
#include "core/YStringArray.h"
#include "graphics/YFontFace.h"
#include "graphics/YSystemFonts.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YDataFolders.h"
#include "system/YMemoryStream.h"
#include "system/YResourceLibrary.h"

namespace {

// The data folders inside a temporary folder with an empty shared "Fonts"
// folder, and no system font folder: no font of the machine is found.
void StartPrivateFontWorld() {
  const auto root = std::filesystem::temp_directory_path() / ("tarnwick-fuzz-style-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "home");
  std::filesystem::create_directories(root / "shared");
  ::setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (root / "shared").c_str(), 1);
  YDataFolders::ResetForTest();
  static YStringArray none;
  SetSystemFontFolders(&none);
  StartFontSystem();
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
  for (int32_t state = 0; state < 16; ++state) (void)style.ApplyStateAlpha(YColor::FromValue(0xFFFFFFFFu), uint8_t(state));
  if (style.GetStyleBitmap(YStyle::BitmapCount) != nullptr || style.GetMetric(YStyle::MetricCount) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    StartPrivateFontWorld();
    return true;
  }();
  (void)started;
  auto library = std::make_unique<YResourceLibrary>();
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(data), int64_t(size));
  try {
    library->LoadFromStream(stream);
  } catch (const YException&) {
    return 0;
  }
  YTexturedStyle style;
  style.SetResources(std::move(library));
  bool initialized = true;
  try {
    style.Initialize(nullptr);
  } catch (const YException&) {
    initialized = false;
  }
  CheckGetters(style);
  if (initialized) {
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
