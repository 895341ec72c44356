#pragma once
// Helpers of the font tests: the authored test fonts (tests/graphics/data/fonts,
// written by make_fonts.py), a running font system with the guard reports
// captured, and a private font world: the shared "Fonts" folder and the user
// data folder inside a temporary folder, with the system's font folders
// replaced, so that no test sees the machine's own fonts unless it copies
// them in from a package listed in tools/packages-test.txt.
//
// The authored fonts have 1000 units per em; at 12 pixels a-z and 0-9 advance
// 6 pixels, A-Z 9, blank and line feed 3, U+0000 12 and U+0100 18; tab is
// missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestData.h"
#include "core/YException.h"
#include "graphics/YFontFace.h"
#include "graphics/YSystemFonts.h"
#include "platform/YPlatformUtf8.h"
#include "system/YFileStream.h"
#include "system/FileTestSupport.h"

namespace FontTest {

inline std::filesystem::path FontFile(const std::string& name) {
  return TestSourcePath("tests/graphics/data/fonts") / name;
}

// Paths between the system's UTF-8 and the framework's text.
inline YString FromUtf8(const std::string& text) {
  const std::u16string wide = PlatformFromUtf8(text);
  return YString::FromUtf16(wide.data(), int32_t(wide.size()));
}
inline std::string ToUtf8(const YString& text) { return GetSystemPath(text); }

// The reports of the guards while a test runs.
inline std::vector<std::string>& Reports() {
  static std::vector<std::string> reports;
  return reports;
}

inline void CaptureReport(const YString& text) { Reports().push_back(FileTest::Narrow(text)); }

// The font system runs for each test; every face must be gone at its end.
class FontSystemFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Reports().clear();
    PreviousSink = SetSystemExceptionSink(&CaptureReport);
    StartFontSystem();
  }
  void TearDown() override {
    StopFontSystem();
    SetSystemExceptionSink(PreviousSink);
    EXPECT_TRUE(Reports().empty()) << Reports().front();
  }

  YSystemExceptionSink PreviousSink = nullptr;
};

// A private font world in a temporary folder (see above). Fonts copied with
// AddSharedFont land in the shared "Fonts" folder, with AddSystemFont in the
// replacement of the system's font folders.
class FontWorldFixture : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTest::FileTestFixture::SetUp();
    Reports().clear();
    PreviousSink = SetSystemExceptionSink(&CaptureReport);
    MakeFolder("system-fonts");
    YStringArray folders;
    folders.Add(YPath("system-fonts"));
    SetSystemFontFolders(&folders);
    StartFontSystem();
  }
  void TearDown() override {
    StopFontSystem();
    SetSystemFontFolders(nullptr);
    SetSystemExceptionSink(PreviousSink);
    EXPECT_TRUE(Reports().empty()) << Reports().front();
    FileTest::FileTestFixture::TearDown();
  }

  std::string SharedFonts() const { return Path("shared/Corvane/Fonts"); }
  std::string CachePath() const { return Path("home/data/Corvane/SystemFonts11all.cache"); }

  // Copies a font file in under the name (the source's own name when empty).
  std::string Copy(const std::filesystem::path& source, const std::string& folder, std::string name = {}) const {
    if (name.empty()) name = source.filename().string();
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/" + name;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    return target;
  }
  std::string AddSharedFont(const std::string& testFont, const std::string& name = {}) const {
    return Copy(FontFile(testFont), SharedFonts(), name);
  }
  std::string AddSystemFont(const std::string& testFont) const {
    return Copy(FontFile(testFont), Path("system-fonts"));
  }
  // Starts the next lookup from a fresh scan, as a new start of the framework would.
  void Restart() const {
    StopFontSystem();
    StartFontSystem();
  }

  YSystemExceptionSink PreviousSink = nullptr;
};

}  // namespace FontTest
