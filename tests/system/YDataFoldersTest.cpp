#include "system/YDataFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "system/FileTestSupport.h"

namespace ydatafolders_test {

using FileTest::Narrow;
using FileTest::ReadFile;
using FileTest::ToYString;
using StreamTest::ExpectRaise;

namespace {

class YDataFoldersTest : public FileTest::FileTestFixture {
 protected:
  std::string Folder(int32_t kind) const { return Narrow(YDataFolders::GetSystemFolder(kind)); }
  std::string UserRoot() const { return Root + "/home/data/Corvane"; }
  std::string SharedRoot() const { return Root + "/shared/Corvane"; }
};

}  // namespace

TEST_F(YDataFoldersTest, KindsFollowTheEnvironmentAndTheUserDirs) {
  MakeFolder("home/config");
  FileTest::WriteFile(Root + "/home/config/user-dirs.dirs",
                      "# written by xdg-user-dirs-update\n"
                      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                      "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"/\"\n"
                      "XDG_DOWNLOAD_DIR=\"" +
                          Root +
                          "/elsewhere/dl\"\n"
                          "XDG_MUSIC_DIR=\"relative/music\"\n");
  const std::string home = Root + "/home";
  struct Case {
    int32_t kind;
    std::string expected;
  } cases[] = {
      {YDataFolders::SharedDataRoot, SharedRoot()},
      {YDataFolders::UserDataRoot, UserRoot()},
      {YDataFolders::Profile, home},
      {YDataFolders::CommonDocuments, home + "/My \"Docs\""},
      {YDataFolders::Documents, home + "/My \"Docs\""},
      {YDataFolders::ProgramFiles, "/usr/lib"},
      {YDataFolders::CommonStartMenu, Root + "/shared/applications"},
      {YDataFolders::StartMenu, home + "/data/applications"},
      {YDataFolders::CommonDesktop, ""},
      {YDataFolders::Desktop, home + "/Schreibtisch"},
      {YDataFolders::SystemFolder, ""},
      {YDataFolders::SharedLibraryFolder, SharedRoot() + "/LIB"},
      {YDataFolders::Fonts, "/usr/share/fonts"},
      {YDataFolders::Downloads, Root + "/elsewhere/dl"},
      {YDataFolders::Music, home + "/Music"},  // a relative entry is ignored
      {YDataFolders::Videos, home + "/Videos"},
      {YDataFolders::Pictures, home + "/Pictures"},
      {YDataFolders::SystemTemporary, Root + "/tmp"},
      {YDataFolders::Temporary, UserRoot() + "/!temp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(Folder(c.kind), c.expected);
  }
  ExpectRaise([] { YDataFolders::GetSystemFolder(22); }, "Index out of range.", YException::General);
  ExpectRaise([] { YDataFolders::GetSystemFolder(-1); }, "Index out of range.", YException::General);
}

TEST_F(YDataFoldersTest, DefaultsWhenTheVariablesAreMissingOrRelative) {
  Environment.Unset("XDG_DATA_HOME");
  Environment.Set("XDG_DATA_DIRS", "relative/share:/usr/share");
  Environment.Unset("TMPDIR");
  EXPECT_EQ(Folder(YDataFolders::UserDataRoot), Root + "/home/.local/share/Corvane");
  EXPECT_EQ(Folder(YDataFolders::SharedDataRoot), "/usr/local/share/Corvane");
  EXPECT_EQ(Folder(YDataFolders::Documents), Root + "/home/Documents");
  EXPECT_EQ(Folder(YDataFolders::Downloads), Root + "/home/Downloads");
  EXPECT_EQ(Folder(YDataFolders::SystemTemporary), "/tmp");
}

TEST_F(YDataFoldersTest, FoldersAreResolvedOncePerProcess) {
  const std::string before = Folder(YDataFolders::UserDataRoot);
  Environment.Set("XDG_DATA_HOME", Root + "/other");
  EXPECT_EQ(Folder(YDataFolders::UserDataRoot), before);
  YDataFolders::ResetForTest();
  EXPECT_EQ(Folder(YDataFolders::UserDataRoot), Root + "/other/Corvane");
}

TEST_F(YDataFoldersTest, TheTemporaryFolderIsCreatedOnEveryRequest) {
  const std::string temporary = Folder(YDataFolders::Temporary);
  EXPECT_TRUE(std::filesystem::is_directory(temporary));
  std::filesystem::remove_all(UserRoot());
  EXPECT_EQ(Folder(YDataFolders::Temporary), temporary);
  EXPECT_TRUE(std::filesystem::is_directory(temporary));

  // When it cannot be created, the request says so.
  std::filesystem::remove_all(UserRoot());
  MakeFolder("home/data");
  FileTest::WriteFile(UserRoot(), "a file in the way");
  ExpectRaise([] { YDataFolders::GetSystemFolder(YDataFolders::Temporary); },
              "Could not create path \"" + UserRoot() + "\". File exists", YException::General);
}

TEST_F(YDataFoldersTest, UserAndSharedDataPaths) {
  EXPECT_EQ(Narrow(YDataFolders::GetDataPath_User(YString(), false)), UserRoot());
  EXPECT_TRUE(std::filesystem::is_directory(UserRoot()));

  // Falling back: the shared folder is made and named, the user's is not.
  EXPECT_EQ(Narrow(YDataFolders::GetDataPath_User(YString("Presets"), true)), SharedRoot() + "/Presets");
  EXPECT_TRUE(std::filesystem::is_directory(SharedRoot() + "/Presets"));
  EXPECT_FALSE(std::filesystem::exists(UserRoot() + "/Presets"));

  EXPECT_EQ(Narrow(YDataFolders::GetDataPath_User(YString("Presets"), false)), UserRoot() + "/Presets");
  EXPECT_TRUE(std::filesystem::is_directory(UserRoot() + "/Presets"));
  EXPECT_EQ(Narrow(YDataFolders::GetDataPath_Global(YString("Cache/Deep"))), SharedRoot() + "/Cache/Deep");
  EXPECT_TRUE(std::filesystem::is_directory(SharedRoot() + "/Cache/Deep"));

  EXPECT_EQ(Narrow(YDataFolders::GetDataPath_File_Global(YString("GPU.xml"))), SharedRoot() + "/GPU.xml");
  EXPECT_EQ(Narrow(YDataFolders::GetDataPath_File_GlobalOfModule(YString("Tarnwick"), YString("a.xml"))),
            SharedRoot() + "/Tarnwick/a.xml");
}

TEST_F(YDataFoldersTest, AUserFileIsCopiedFromTheSharedFolderOnce) {
  MakeFolder("shared/Corvane/Tarnwick/Factory");
  FileTest::WriteFile(SharedRoot() + "/GlobalConfiguration.xml", "shared v1");
  FileTest::WriteFile(SharedRoot() + "/Tarnwick/Factory/a.preset", "preset");

  const YString path = YDataFolders::GetDataPath_File_User(YString("GlobalConfiguration.xml"), true);
  EXPECT_EQ(Narrow(path), UserRoot() + "/GlobalConfiguration.xml");
  EXPECT_EQ(ReadFile(Narrow(path)), "shared v1");

  FileTest::WriteFile(SharedRoot() + "/GlobalConfiguration.xml", "shared v2");
  YDataFolders::GetDataPath_File_User(YString("GlobalConfiguration.xml"), true);
  EXPECT_EQ(ReadFile(Narrow(path)), "shared v1");  // the user's copy is never overwritten

  // Without a shared default nothing is copied and nothing is raised.
  const YString missing = YDataFolders::GetDataPath_File_User(YString("None.xml"), true);
  EXPECT_EQ(Narrow(missing), UserRoot() + "/None.xml");
  EXPECT_FALSE(std::filesystem::exists(Narrow(missing)));
  // Without asking, nothing is copied.
  FileTest::WriteFile(SharedRoot() + "/Other.xml", "x");
  EXPECT_FALSE(std::filesystem::exists(Narrow(YDataFolders::GetDataPath_File_User(YString("Other.xml"), false))));

  // A folder is copied with its content, inside the module's folder.
  const YString factory = YDataFolders::GetDataPath_File_UserOfModule(YString("Tarnwick"), YString("Factory"), true);
  EXPECT_EQ(Narrow(factory), UserRoot() + "/Tarnwick/Factory");
  EXPECT_EQ(ReadFile(UserRoot() + "/Tarnwick/Factory/a.preset"), "preset");
}

// A fixture whose last member to go still asks for the user's data folder
// (a window saving its state): once the fixture is gone, its temporary folder
// is gone too, and the next request (a later test without a folder of its
// own) neither finds the removed folder nor makes it again.
TEST(DataFolderFixtures, AFolderResolvedWhileTheFixtureGoesIsForgottenWithIt) {
  struct ResolvesAsItGoes {
    ~ResolvesAsItGoes() { YDataFolders::GetDataPath_User(ToYString("window states"), false); }
  };
  struct Fixture : FileTest::FileTestFixture {
    void TestBody() override {}
    std::filesystem::path Run() {
      SetUp();
      TearDown();
      return Folder.Path;
    }
    ResolvesAsItGoes Window;
  };
  std::filesystem::path removed;
  {
    Fixture fixture;
    removed = fixture.Run();
  }
  EXPECT_FALSE(std::filesystem::exists(removed));
  // The later test's environment, in a folder of its own; it clears no cache.
  StreamTest::TempFolder elsewhere;
  FileTest::EnvironmentGuard environment;
  environment.Set("HOME", elsewhere.Path.string());
  environment.Set("XDG_DATA_HOME", elsewhere.File("data"));
  const std::string later = Narrow(YDataFolders::GetSystemFolder(YDataFolders::UserDataRoot));
  EXPECT_EQ(later.rfind(removed.string(), 0), std::string::npos) << later;
  YDataFolders::GetDataPath_User(ToYString("window states"), false);
  EXPECT_FALSE(std::filesystem::exists(removed)) << "the removed folder made again";
  YDataFolders::ResetForTest();
}

}  // namespace ydatafolders_test
