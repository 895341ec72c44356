#include "system/YFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/YDateTime.h"
#include "system/FileTestSupport.h"
#include "system/WriteRefusalTestSupport.h"

namespace yfile_test {

using FileTest::Narrow;
using FileTest::ReadFile;
using FileTest::ToYString;
using StreamTest::ExpectRaise;
using StreamTest::RaisedMessage;

namespace {

class YFileTest : public FileTest::FileTestFixture {};

// Runs the body with the process's current folder set to `folder`.
class CurrentFolderGuard {
 public:
  explicit CurrentFolderGuard(const std::string& folder) : Saved(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolderGuard() { std::filesystem::current_path(Saved); }

 private:
  std::filesystem::path Saved;
};

}  // namespace

// ---- path texts ----

TEST_F(YFileTest, MakeAbsoluteGivesTheSlashFormWithoutTrailingSlash) {
  MakeFolder("work");
  const std::string work = Path("work");
  CurrentFolderGuard current(work);
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"/", "/"},
      {"//", "/"},  // one trailing "/" only
      {"/a/b/", "/a/b"},
      {"/a/b//", "/a/b/"},
      {"\\a\\b\\", "/a/b"},        // backslashes are separators on input
      {"/a/./../b", "/a/./../b"},  // nothing else is normalised
      {"sub/a.txt", work + "/sub/a.txt"},
      {"sub\\a.txt", work + "/sub/a.txt"},
      {"../x", work + "/../x"},
      {"C:/a/b", work + "/C:/a/b"},  // no drive letters: a plain relative name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Narrow(YFile::MakeAbsolute(YString::FromCString(c.path))), c.expected);
  }
}

TEST(YFilePathText, CombinePathJoinsAndClimbsLeadingParents) {
  struct Case {
    const char* first;
    const char* second;
    const char* expected;
  } cases[] = {
      {"/a", "b.txt", "/a/b.txt"},
      {"/a/b/", "/c", "/a/b/c"},
      {"/a/b", "../c", "/a/c"},
      {"/a/b", "../../c", "/c"},
      {"/a", "..", "/"},
      {"/a/b", "..", "/a/"},
      {"..", "..", "../.."},
      {"../", "../x", "../../x"},
      {"a/b", "../../../x", "../x"},      // the climb ends at the start of a relative path
      {"/a/../", "../x", "/a/../../x"},   // a ".." folder is never climbed out of
      {"/a/b", "x/../y", "/a/b/x/../y"},  // only leading ".." folders
      {"/", "x", "/x"},
      {"/", "/x", "/x"},
      {"", "b", "b"},
      {"a", "", "a"},
      {"/a", "/", "/a"},
      {"\\", "b", "b"},
      {"\\a", "b", "\\a/b"},
      {"/a", "\\b", "/a/\\b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " + " + c.second);
    EXPECT_EQ(Narrow(YFile::CombinePath(YString::FromCString(c.first), YString::FromCString(c.second))), c.expected);
  }
}

TEST(YFilePathText, NameParts) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* title;
    const char* extension;
  } cases[] = {
      {"/a/b/c.txt", "/a/b", "c.txt", "c", "txt"},
      {"/a\\b/c.txt", "/a", "b/c.txt", "b/c", "txt"},  // the backslash wins
      {"file.txt", "", "file.txt", "file", "txt"},
      {".directoryicon", "", ".directoryicon", "", "directoryicon"},
      {"archive.tar.gz", "", "archive.tar.gz", "archive.tar", "gz"},
      {"/a.b/c", "/a.b", "c", "c", ""},  // only the name part counts
      {"/x", "/", "x", "x", ""},
      {"/", "", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const YString path = YString::FromCString(c.path);
    EXPECT_EQ(Narrow(YFile::GetPath(path)), c.folder);
    EXPECT_EQ(Narrow(YFile::GetFileName(path)), c.name);
    EXPECT_EQ(Narrow(YFile::GetFileTitle(path)), c.title);
    EXPECT_EQ(Narrow(YFile::GetExtension(path)), c.extension);
  }
}

TEST(YFilePathText, RelativePathCases) {
  struct Case {
    const char* path;
    const char* base;
    const char* expected;
  } cases[] = {
      {"/a/b/c", "/a/x", "../b/c"},
      {"/a/b", "/a", "b"},
      {"/a", "/a/b", ".."},
      {"/a", "/a", ""},
      {"/a/B", "/a/b", "../B"},  // letter case makes a different folder
      {"/a", "", "/a"},
      {"/x", "/a", "../x"},
      {"/a", "/", "a"},
      {"/", "/a", ".."},
      {"rel/x", "/a", "rel/x"},  // nothing shared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " from " + c.base);
    EXPECT_EQ(Narrow(YFile::GetRelativePath(YString::FromCString(c.path), YString::FromCString(c.base))), c.expected);
  }
}

TEST(YFilePathText, RelativePathAgreesWithTheStandardLibrary) {
  const char* paths[] = {"/", "/a", "/a/b", "/a/b/c", "/a/x/y", "/b", "/b/a", "/a/bb", "/ab/c"};
  for (const char* path : paths) {
    for (const char* base : paths) {
      SCOPED_TRACE(std::string(path) + " from " + base);
      std::string expected = std::filesystem::path(path).lexically_relative(base).string();
      if (expected == ".") expected.clear();
      EXPECT_EQ(Narrow(YFile::GetRelativePath(YString::FromCString(path), YString::FromCString(base))), expected);
    }
  }
}

// ---- queries ----

TEST_F(YFileTest, QueriesSeeFilesFoldersAndLinks) {
  MakeFile("file.bin", std::string(1000, 'z'));
  MakeFolder("folder");
  MakeLink(Path("file.bin"), "link-to-file");
  MakeLink(Path("folder"), "link-to-folder");
  MakeLink(Path("nowhere"), "dangling");
  struct Case {
    std::string path;
    bool exists, isFile, isRegular, isDirectory, isLink;
    int64_t size;
  } cases[] = {
      {"", true, false, false, true, false, -1},
      {Path("file.bin"), true, true, true, false, false, 1000},
      {Path("folder"), true, false, false, true, false, -1},
      {Path("link-to-file"), true, true, true, false, true, 1000},
      {Path("link-to-folder"), true, false, false, true, true, -1},
      {Path("dangling"), true, false, false, false, true, -1},
      {Path("missing"), false, false, false, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const YString path = ToYString(c.path);
    EXPECT_EQ(YFile::Exists(path), c.exists);
    EXPECT_EQ(YFile::IsFile(path), c.isFile);
    EXPECT_EQ(YFile::IsRegularFile(path), c.isRegular);
    EXPECT_EQ(YFile::IsDirectory(path), c.isDirectory);
    EXPECT_EQ(YFile::IsLink(path), c.isLink);
    EXPECT_EQ(YFile::GetFileSize(path), c.size);
  }
}

TEST_F(YFileTest, AFifoIsAFileButNotARegularOne) {
  // Asking must not open it: a reader would wait here for a writer.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  EXPECT_TRUE(YFile::IsFile(YPath("pipe")));
  EXPECT_FALSE(YFile::IsRegularFile(YPath("pipe")));
  // Through a link, and a device: files to IsFile, never regular ones.
  MakeLink(Path("pipe"), "link-to-pipe");
  EXPECT_FALSE(YFile::IsRegularFile(YPath("link-to-pipe")));
  EXPECT_TRUE(YFile::IsFile(YString("/dev/null")));
  EXPECT_FALSE(YFile::IsRegularFile(YString("/dev/null")));
  // Their size is no size, told at once.
  EXPECT_EQ(YFile::GetFileSize(YPath("pipe")), -1);
  EXPECT_EQ(YFile::GetFileSize(YPath("link-to-pipe")), -1);
  EXPECT_EQ(YFile::GetFileSize(YString("/dev/zero")), -1);
}

TEST_F(YFileTest, AccessibleDirectoryNeedsAnAbsoluteFolder) {
  MakeFolder("folder");
  MakeFile("file");
  CurrentFolderGuard current(Root);
  EXPECT_TRUE(YFile::IsAccessibleDirectory(YString()));
  EXPECT_TRUE(YFile::IsAccessibleDirectory(YPath("folder")));
  EXPECT_TRUE(YFile::IsAccessibleDirectory(YString("/")));
  EXPECT_FALSE(YFile::IsAccessibleDirectory(YString("folder")));  // relative
  EXPECT_TRUE(YFile::IsDirectory(YString("folder")));
  EXPECT_FALSE(YFile::IsAccessibleDirectory(YPath("file")));
  EXPECT_FALSE(YFile::IsAccessibleDirectory(YPath("missing")));
}

TEST(YFileQueries, HiddenEntries) {
  struct Case {
    const char* folder;
    const char* name;
    bool hidden;
  } cases[] = {
      {"/a", ".git", true},    {"/a", "", true},    {"/a", "visible", false},
      {"/", ".profile", true}, {"", ".git", false}, {"/a", "a.b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.name);
    EXPECT_EQ(YFile::IsHidden(YString::FromCString(c.folder), YString::FromCString(c.name)), c.hidden);
  }
}

TEST_F(YFileTest, FileTimesAreTheSystemsInUtc) {
  MakeFile("dated.txt");
  // touch, a tool nobody here wrote, sets the times.
  const std::string touch = "TZ=UTC touch -m -d '2021-03-04 05:06:07' '" + Path("dated.txt") +
                            "' && TZ=UTC touch -a -d '1999-12-31 23:59:58' '" + Path("dated.txt") + "'";
  ASSERT_EQ(std::system(touch.c_str()), 0);

  YDateTime created;
  YDateTime written;
  YDateTime accessed;
  ASSERT_TRUE(YFile::GetFileTimes(YPath("dated.txt"), &created, &written, &accessed));
  EXPECT_EQ(Narrow(written.ToString()), "2021-03-04 05:06:07");
  EXPECT_EQ(Narrow(accessed.ToString()), "1999-12-31 23:59:58");
  EXPECT_EQ(written.Microsecond, 0);
  EXPECT_GE(created.Year, 2021);  // the creation time (now), or the last-write time

  YDateTime onlyWritten;
  EXPECT_TRUE(YFile::GetFileTimes(YPath("dated.txt"), nullptr, &onlyWritten, nullptr));
  EXPECT_EQ(written.Compare(onlyWritten), 0);

  MakeFolder("folder");
  ExpectRaise([&] { YFile::GetFileTimes(YPath("folder"), &created, nullptr, nullptr); },
              "Cannot retrieve file time of  \"" + Path("folder") + "\". Is a directory", YException::General);
  ExpectRaise([&] { YFile::GetFileTimes(YPath("missing"), nullptr, nullptr, nullptr); },
              "Cannot retrieve file time of  \"" + Path("missing") + "\". No such file or directory",
              YException::General);
}

TEST_F(YFileTest, LastWriteTimeInMilliseconds) {
  MakeFile("dated.txt");
  // touch, a tool nobody here wrote, sets the time; the microseconds are cut.
  const std::string touch = "TZ=UTC touch -m -d '2021-03-04 05:06:07.123999' '" + Path("dated.txt") + "'";
  ASSERT_EQ(std::system(touch.c_str()), 0);
  EXPECT_EQ(YFile::GetLastWriteMilliseconds(YPath("dated.txt")), 1614834367123);

  MakeFolder("folder");
  ExpectRaise([&] { YFile::GetLastWriteMilliseconds(YPath("folder")); },
              "Cannot retrieve file time of  \"" + Path("folder") + "\". Is a directory", YException::General);
  ExpectRaise([&] { YFile::GetLastWriteMilliseconds(YPath("missing")); },
              "Cannot retrieve file time of  \"" + Path("missing") + "\". No such file or directory",
              YException::General);
}

// ---- changes ----

TEST_F(YFileTest, CreateFullPathCreatesEveryMissingFolder) {
  MakeFolder("a");
  YFile::CreateFullPath(YPath("a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("a/b/c")));
  YFile::CreateFullPath(YPath("a/b/c"));  // already there: nothing to do
  YFile::CreatePath(YPath("a/b/c"));
  YFile::CreatePath(YString());

  MakeFile("a/file");
  ExpectRaise([&] { YFile::CreateFullPath(YPath("a/file/c")); },
              "Could not create path \"" + Path("a/file") + "\". File exists", YException::General);
  ExpectRaise([&] { YFile::CreatePath(YPath("x/y")); },
              "Could not create path \"" + Path("x/y") + "\". No such file or directory", YException::General);
  EXPECT_FALSE(Present("x"));
}

TEST_F(YFileTest, DeleteRemovesFilesAndLinksOnly) {
  MakeFile("target.txt", "keep");
  MakeLink(Path("target.txt"), "link");
  MakeFolder("folder");
  YFile::Delete(YPath("link"));
  EXPECT_FALSE(Present("link"));
  EXPECT_EQ(ReadFile(Path("target.txt")), "keep");  // the link's target stays

  std::filesystem::permissions(Path("target.txt"), std::filesystem::perms::owner_read);
  YFile::Delete(YPath("target.txt"));  // read-only files go too
  EXPECT_FALSE(Present("target.txt"));

  ExpectRaise([&] { YFile::Delete(YPath("folder")); },
              "Could not delete file \"" + Path("folder") + "\". Is a directory", YException::General);
  ExpectRaise([&] { YFile::Delete(YPath("missing")); },
              "Could not delete file \"" + Path("missing") + "\". No such file or directory", YException::General);
}

TEST_F(YFileTest, RenameNeverReplacesAnExistingTarget) {
  MakeFile("a.txt", "A");
  MakeFile("b.txt", "B");
  ExpectRaise([&] { YFile::Rename(YPath("a.txt"), YPath("b.txt")); },
              "Could not rename file \"" + Path("a.txt") + "\" to \"" + Path("b.txt") + "\". File exists",
              YException::General);
  EXPECT_EQ(ReadFile(Path("a.txt")), "A");
  EXPECT_EQ(ReadFile(Path("b.txt")), "B");

  YFile::Rename(YPath("a.txt"), YPath("a.txt"));  // the same text: nothing happens
  EXPECT_EQ(ReadFile(Path("a.txt")), "A");

  MakeFolder("sub");
  YFile::Rename(YPath("a.txt"), YPath("sub/moved.txt"));
  EXPECT_EQ(ReadFile(Path("sub/moved.txt")), "A");
  YFile::Rename(YPath("sub"), YPath("Sub"));  // letter case alone is a new name
  EXPECT_TRUE(std::filesystem::is_directory(Path("Sub")));
  YFile::Rename(YPath("b.txt"), YPath("cafe.txt"));
  EXPECT_TRUE(Present("cafe.txt"));

  // A name that differs only by an accent is a different file: it is renamed.
  const std::u16string accented = u"café.txt";
  YString accentedPath = YPath("");
  accentedPath.Append(YTextView(accented.data(), int32_t(accented.size())));
  YFile::Rename(YPath("cafe.txt"), accentedPath);
  EXPECT_FALSE(Present("cafe.txt"));
  EXPECT_TRUE(Present("caf\xC3\xA9.txt"));

  ExpectRaise([&] { YFile::Rename(YPath("missing"), YPath("other")); },
              "Could not rename file \"" + Path("missing") + "\" to \"" + Path("other") +
                  "\". No such file or directory",
              YException::General);
}

TEST_F(YFileTest, RemoveDirectoryNeedsAnEmptyFolder) {
  MakeFolder("full");
  MakeFile("full/x");
  ExpectRaise([&] { YFile::RemoveDirectory(YPath("full")); },
              "Could not remove directory \"" + Path("full") + "\". Directory not empty", YException::General);
  MakeFolder("empty");
  YFile::RemoveDirectory(YPath("empty"));
  EXPECT_FALSE(Present("empty"));
}

TEST_F(YFileTest, CopyFileCopiesEveryByte) {
  // Sizes around the copy block: below, exactly one, several and a remainder.
  for (const size_t size : {size_t(0), size_t(1), size_t(65536), size_t(131072), size_t(200001)}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131) ^ (i >> 9));
    MakeFile("source.bin", bytes);
    MakeFile("target.bin", "old content");
    YFile::CopyFile(YPath("source.bin"), YPath("target.bin"));
    EXPECT_EQ(ReadFile(Path("target.bin")), bytes);
  }
  EXPECT_NE(RaisedMessage([&] { YFile::CopyFile(YPath("missing"), YPath("target.bin")); }), "");
  EXPECT_EQ(ReadFile(Path("target.bin")).size(), 200001u);  // untouched by the failed copy
}

// A copy (an exported file, a backup's safety copy) writes only to a regular
// file: a link at the target to a FIFO or a folder, or a loop, is refused.
TEST_F(YFileTest, CopyFileWritesOnlyToARegularFile) {
  WriteRefusalTest::HostileTargets hostile;
  MakeFile("source.bin", "bytes");
  hostile.ExpectRefused(Path("target.bin"), [&]() -> std::optional<std::string> {
    return RaisedMessage([&] { YFile::CopyFile(YPath("source.bin"), YPath("target.bin")); });
  });
}

}  // namespace yfile_test
