#include "graphics/icons/YDirectoryIcon.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <utility>

#include "graphics/GraphicsTestSupport.h"
#include "graphics/YBitmap.h"
#include "system/FileTestSupport.h"

using FileTest::ToYString;

namespace {

// The special folders are pointed into the test's folder by xdg-user-dirs'
// own tool (it writes user-dirs.dirs beneath XDG_CONFIG_HOME, which the
// fixture has set): documents in other letters than the folder on disk.
class DirectoryIconTest : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    MakeFolder("home/config");
    const std::string folders[][2] = {{"DOCUMENTS", Root + "/home/docs"},
                                      {"DOWNLOAD", Root + "/elsewhere/dl"},
                                      {"DESKTOP", Root + "/home/Desk"}};
    for (const auto& folder : folders) {
      const std::string command = "xdg-user-dirs-update --set " + folder[0] + " '" + folder[1] + "'";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
  }

  YBitmap* Icon(const std::string& name) const { return GetDirectoryIcon(YPath(name)); }

  // A PNG picture of the width (pattern pixels) at the path.
  void WritePicture(const std::string& name, int32_t width, uint32_t seed) const {
    YBitmap picture;
    FillPattern(picture, width, width, seed);
    picture.SavePNGFile(YPath(name));
  }

  // The pixels of a built-in icon's authored PNG: the build's conversion
  // must have kept them exactly.
  static std::vector<uint32_t> AuthoredIcon(const std::string& name) {
    const char* source = std::getenv("TARNWICK_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    YBitmap png;
    png.LoadPNGFile(ToYString(std::string(source) + "/library/graphics/icons/images/" + name + ".png"));
    return PixelValues(png);
  }

  static void ExpectBuiltIn(const YBitmap* icon, const std::string& name) {
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), 32);
    EXPECT_EQ(icon->GetHeight(), 32);
    EXPECT_EQ(icon->GetPixelScale(), 2);
    EXPECT_EQ(PixelValues(*icon), AuthoredIcon(name));
  }
};

}  // namespace

TEST_F(DirectoryIconTest, FilesGetTheIconOfTheirType) {
  MakeFolder("files");
  struct Case {
    const char* name;
    const char* icon;
    bool create;
  } cases[] = {
      {"files/kick.WAV", "audio", true},     {"files/photo.jpeg", "image", true}, {"files/notes.txt", "text", true},
      {"files/song.xyz", "file", true},      {"files/README", "file", true},      {"files/cover.Yimg", "image", true},
      {"nowhere/take.flac", "audio", false},  // not a folder: by its extension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.create) MakeFile(c.name);
    ExpectBuiltIn(Icon(c.name), c.icon);
  }
  // One bitmap per built-in icon.
  EXPECT_EQ(Icon("files/kick.WAV"), Icon("nowhere/take.flac"));
  EXPECT_NE(Icon("files/kick.WAV"), Icon("files/notes.txt"));
}

TEST_F(DirectoryIconTest, SpecialFoldersGetTheirOwnIcons) {
  MakeFolder("home/Docs");
  MakeFolder("home/docs/inside");
  MakeFolder("elsewhere/dl");
  MakeFolder("home/Desk");
  MakeFolder("plain");
  struct Case {
    const char* folder;
    const char* icon;
  } cases[] = {
      {"home", "profile"},           {"home/Docs", "documents"},      // the documents folder in other letters
      {"home/docs", "documents"},    {"home/docs/inside", "folder"},  // only the special folder itself
      {"elsewhere/dl", "downloads"}, {"home/Desk", "desktop"},       {"plain", "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    ExpectBuiltIn(Icon(c.folder), c.icon);
  }
}

TEST_F(DirectoryIconTest, AFolderPictureIsFoundInTheFolderOrAbove) {
  MakeFolder("samples/drums/kicks");
  MakeFolder("samples/own");
  MakeFolder("small/sub");
  WritePicture("samples/.directoryicon", 32, 1);
  WritePicture("samples/own/.directoryicon", 24, 2);
  WritePicture("small/.directoryicon", 16, 3);
  struct Case {
    const char* folder;
    int32_t width;
    int8_t scale;
  } cases[] = {
      {"samples", 32, 2},
      {"samples/drums/kicks", 32, 2},  // two folders up
      {"samples/own", 24, 2},          // the folder's own picture wins
      {"small/sub", 16, 1},            // narrower than 20: full size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const YBitmap* icon = Icon(c.folder);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), c.width);
    EXPECT_EQ(icon->GetPixelScale(), c.scale);
    EXPECT_FALSE(icon->IsPaletteMode());
  }
  // The picture is read once: every folder that finds the file gets it.
  EXPECT_EQ(Icon("samples/drums"), Icon("samples"));
  YBitmap expected;
  FillPattern(expected, 32, 32, 1);
  EXPECT_EQ(PixelValues(*Icon("samples/drums")), PixelValues(expected));
}

TEST_F(DirectoryIconTest, AGrayPictureIsHandedOutIn32Bits) {
  MakeFolder("gray");
  YBitmap gray;
  gray.CreatePalette(4, 4);
  for (int32_t i = 0; i < YBitmap::PaletteSize; ++i)
    gray.GetPalette()[i] = YColor::FromValue(0xFF000000u | i * 0x010101u);
  for (int32_t i = 0; i < 16; ++i) gray.GetIndexPlane()[i] = uint8_t(i * 16);
  gray.SavePNGFile(YPath("gray/.directoryicon"));
  const YBitmap* icon = Icon("gray");
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->IsPaletteMode());
  EXPECT_EQ(icon->GetPixel(1, 0).GetValue(), 0xFF101010u);
}

TEST_F(DirectoryIconTest, AnUnreadablePictureGivesNullAndIsReadAgain) {
  MakeFolder("broken/sub");
  MakeFile("broken/.directoryicon", "not a picture");
  EXPECT_EQ(Icon("broken"), nullptr);
  EXPECT_EQ(Icon("broken/sub"), nullptr);
  WritePicture("broken/.directoryicon", 20, 4);
  const YBitmap* icon = Icon("broken/sub");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetWidth(), 20);
  EXPECT_EQ(icon->GetPixelScale(), 2);
}

TEST_F(DirectoryIconTest, APipeNamedLikeAPictureIsNeverOpened) {
  // Reading it would wait for a writer that never comes.
  MakeFolder("piped/sub");
  const std::string pipe = Path("piped/.directoryicon");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto icons = std::async(std::launch::async, [&] { return std::make_pair(Icon("piped/sub"), Icon("piped")); });
  if (icons.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // A reader waits on the pipe: a writer that comes and goes ends its wait.
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    ADD_FAILURE() << "the pipe was opened";
  }
  const auto found = icons.get();
  EXPECT_EQ(found.first, nullptr);
  EXPECT_EQ(found.second, nullptr);
}

TEST_F(DirectoryIconTest, TheSearchEndsAtTheRoot) {
  // Nothing above the test's folder carries a picture: the search climbs to
  // "/" and stops there.
  ASSERT_FALSE(std::filesystem::exists("/.directoryicon"));
  ExpectBuiltIn(GetDirectoryIcon(YString("/")), "folder");
  MakeFolder("deep/a/b/c");
  ExpectBuiltIn(Icon("deep/a/b/c"), "folder");
}
