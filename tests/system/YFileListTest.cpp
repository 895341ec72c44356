#include "system/YFileList.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "core/YStringArray.h"
#include "system/FileTestSupport.h"
#include "system/YFile.h"

namespace yfilelist_test {

using FileTest::Narrow;
using FileTest::ToYString;
using StreamTest::ExpectRaise;

namespace {

std::vector<std::string> Texts(const YStringArray& list) {
  std::vector<std::string> texts;
  for (const YString& text : list) texts.push_back(Narrow(text));
  return texts;
}

class YFileListTest : public FileTest::FileTestFixture {
 protected:
  // The tree most cases list:
  //   list/A.txt  "list/Track 9.txt"  "list/Track 10.txt"  list/.config  list/.x
  //   list/sub/x.wav  list/sub/deeper/y.WAV  list/sub/notes.txt
  //   list/empty/
  //   list/outside -> a folder beside the tree, with its own files
  void MakeTree() {
    for (const char* name : {"list/A.txt", "list/Track 9.txt", "list/Track 10.txt", "list/.config", "list/.x",
                             "list/sub/x.wav", "list/sub/deeper/y.WAV", "list/sub/notes.txt", "beside/secret.wav"}) {
      const std::string path = Path(name);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      MakeFile(name);
    }
    MakeFolder("list/empty");
    MakeLink(Path("beside"), "list/outside");
  }

  std::vector<std::string> List(bool includeDirs, bool includeFiles, const std::string& base, bool recursive,
                                const YFileFilterList* filter = nullptr, const std::string& folder = "list") {
    YStringArray list;
    YFile::GetFileList(includeDirs, includeFiles, base.empty() ? YString() : YPath(base), YPath(folder), recursive,
                       list, filter);
    return Texts(list);
  }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(YFileListTest, ListsInNaturalOrderWithHiddenEntries) {
  MakeTree();
  EXPECT_EQ(List(false, true, "list", false), (Names{".config", ".x", "A.txt", "Track 9.txt", "Track 10.txt"}));
  EXPECT_EQ(List(true, false, "list", false), (Names{"empty", "outside", "sub"}));
}

TEST_F(YFileListTest, RecursiveListsNeverEnterLinks) {
  MakeTree();
  EXPECT_EQ(List(false, true, "list", true), (Names{".config", ".x", "A.txt", "sub/deeper/y.WAV", "sub/notes.txt",
                                                    "sub/x.wav", "Track 9.txt", "Track 10.txt"}));
  // Folders come before their contents; the link is listed, its target's
  // files are not.
  EXPECT_EQ(List(true, false, "list", true), (Names{"empty", "outside", "sub", "sub/deeper"}));
  const Names all = List(true, true, "list", true);
  EXPECT_EQ(all.size(), 12u);
  for (const std::string& name : all) EXPECT_EQ(name.find("secret"), std::string::npos) << name;
}

TEST_F(YFileListTest, NamesAreRelativeToTheBaseOrAbsolute) {
  MakeTree();
  EXPECT_EQ(List(false, true, "", false, nullptr, "list/sub"),
            (Names{Path("list/sub/notes.txt"), Path("list/sub/x.wav")}));
  EXPECT_EQ(List(false, true, "list", false, nullptr, "list/sub"), (Names{"sub/notes.txt", "sub/x.wav"}));
  EXPECT_EQ(List(false, true, "list/sub/deeper", false, nullptr, "list/sub"), (Names{"../notes.txt", "../x.wav"}));
}

TEST_F(YFileListTest, FilterDecidesAboutFilesOnly) {
  MakeTree();
  YFileFilterList wav;
  wav.Add(YString("Audio"), YString("wav"));
  EXPECT_EQ(List(true, true, "list", true, &wav),
            (Names{"empty", "outside", "sub", "sub/deeper", "sub/deeper/y.WAV", "sub/x.wav"}));
}

TEST(YFileFilterListTest, AcceptsByExtension) {
  YFileFilterList audio;
  audio.Add(StaticFileFilters[AudioFileFilter]);
  YFileFilterList everything;
  everything.Add(YString("Presets"), YString("preset"));
  everything.Add(YString("All files"), YString(""));
  const YFileFilterList none;
  struct Case {
    const char* name;
    bool audio, everything;
  } cases[] = {
      {"a.wav", true, true}, {"a.FLAC", true, true},    {"/x.y/a.aiff", true, true}, {"a.wav.txt", false, true},
      {"wav", false, true},  {"a.preset", false, true}, {".wav", true, true},        {"a.w", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const YString name = YString::FromCString(c.name);
    EXPECT_EQ(audio.Accept(name), c.audio);
    EXPECT_EQ(everything.Accept(name), c.everything);
    EXPECT_FALSE(none.Accept(name));
  }
  // The row's extensions are kept sorted.
  ASSERT_EQ(audio.GetCount(), 1);
  EXPECT_EQ(Narrow(audio.GetLabel(0)), "Audio files");
  EXPECT_EQ(Texts(audio.GetExtensions(0)), (Names{"aif", "aiff", "flac", "mp3", "rf64", "wav", "yaf"}));
  ExpectRaise([&] { audio.GetLabel(1); }, "Index out of range.", YException::General);
}

TEST_F(YFileListTest, AFileListsItselfAndAMissingFolderNothing) {
  MakeTree();
  YFileFilterList text;
  text.Add(YString("Text"), YString("txt"));
  YFileFilterList wav;
  wav.Add(YString("Audio"), YString("wav"));
  EXPECT_EQ(List(false, true, "list", false, nullptr, "list/A.txt"), (Names{"A.txt"}));
  EXPECT_EQ(List(false, true, "", false, &text, "list/A.txt"), (Names{Path("list/A.txt")}));
  EXPECT_EQ(List(false, true, "", false, &wav, "list/A.txt"), (Names{}));
  EXPECT_EQ(List(true, false, "list", false, nullptr, "list/A.txt"), (Names{}));
  EXPECT_EQ(List(true, true, "list", true, nullptr, "list/missing"), (Names{}));

  // The texts already in the list stay, and are sorted with the new ones.
  YStringArray list;
  list.Add(YString("zz"));
  YFile::GetFileList(false, true, YPath("list/sub"), YPath("list/sub"), false, list);
  EXPECT_EQ(Texts(list), (Names{"notes.txt", "x.wav", "zz"}));
}

TEST_F(YFileListTest, AnUnreadableFolderIsLeftOutSilently) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  MakeTree();
  std::filesystem::permissions(Path("list/sub"), std::filesystem::perms::none);
  const Names names = List(false, true, "list", true);
  std::filesystem::permissions(Path("list/sub"), std::filesystem::perms::owner_all);
  EXPECT_EQ(names, (Names{".config", ".x", "A.txt", "Track 9.txt", "Track 10.txt"}));
}

TEST_F(YFileListTest, FolderPredicateChoosesTheFolders) {
  MakeTree();
  struct SkipDeeper : YFileFolderPredicate {
    bool Accept(const YString& folder) override { return YFile::GetFileName(folder) != YString("deeper"); }
  } predicate;
  YStringArray list;
  YFile::GetFileList(false, true, YPath("list/sub"), YPath("list/sub"), true, list, nullptr, &predicate);
  EXPECT_EQ(Texts(list), (Names{"notes.txt", "x.wav"}));
}

TEST_F(YFileListTest, FinderEntriesCarryTheirKinds) {
  MakeTree();
  YFileFinder finder(YPath("list"), true, true);
  YFileEntry entry;
  int count = 0;
  while (finder.Next(entry)) {
    ++count;
    const std::string name = Narrow(entry.Name);
    SCOPED_TRACE(name);
    EXPECT_NE(name, ".");
    EXPECT_NE(name, "..");
    EXPECT_EQ(entry.IsDirectory, name == "sub" || name == "empty" || name == "outside");
    EXPECT_EQ(entry.IsLink, name == "outside");
    EXPECT_FALSE(entry.HasFullPath);
  }
  EXPECT_EQ(count, 8);
  EXPECT_FALSE(finder.Next(entry));  // ended for good
}

TEST_F(YFileListTest, FinderOnTheEmptyPathListsTheDriveAndTheSpecialFolders) {
  MakeFolder("home/config");
  FileTest::WriteFile(Root + "/home/config/user-dirs.dirs",
                      "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DOWNLOAD_DIR=\"" + Root + "/dl\"\n");
  YFileFinder finder(YString(), true, true);
  YFileEntry entry;
  struct Expected {
    std::string name;
    bool special;
  } expected[] = {
      {"/", false},         {Root + "/home", true}, {Root + "/home/Desktop", true}, {Root + "/home/Docs", true},
      {Root + "/dl", true},
  };
  for (const Expected& e : expected) {
    ASSERT_TRUE(finder.Next(entry));
    EXPECT_EQ(Narrow(entry.Name), e.name);
    EXPECT_TRUE(entry.IsDirectory);
    EXPECT_EQ(entry.HasFullPath, e.special);
    EXPECT_EQ(entry.IsSpecialFolder, e.special);
  }
  EXPECT_FALSE(finder.Next(entry));

  YFileFinder noFolders(YString(), false, true);
  YFileEntry other;
  EXPECT_FALSE(noFolders.Next(other));

  YStringArray drives;
  YFile::GetDriveList(drives);
  EXPECT_EQ(Texts(drives), (Names{"/"}));
}

TEST_F(YFileListTest, FinderRefusesWhatIsNoAbsoluteFolder) {
  MakeTree();
  const std::string prefix = "Could not access path \"";
  const std::string suffix = "\" to get file list. ";
  ExpectRaise([] { YFileFinder finder(YString("list"), true, true); }, prefix + "list" + suffix + "Invalid argument",
              YException::General);
  ExpectRaise([&] { YFileFinder finder(YPath("list/A.txt"), true, true); },
              prefix + Path("list/A.txt") + suffix + "Not a directory", YException::General);
  ExpectRaise([&] { YFileFinder finder(YPath("missing"), true, true); },
              prefix + Path("missing") + suffix + "No such file or directory", YException::General);
  ExpectRaise([] { YFileFinder finder(YString("//server/share"), true, true); },
              prefix + "//server/share" + suffix + "No such file or directory", YException::General);
  // A link to a folder is listed through unless the caller refuses links.
  YFileFinder through(YPath("list/outside"), true, true);
  ExpectRaise([&] { YFileFinder finder(YPath("list/outside"), true, true, nullptr, false); },
              prefix + Path("list/outside") + suffix + "Not a directory", YException::General);
}

}  // namespace yfilelist_test
