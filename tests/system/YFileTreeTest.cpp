#include "system/YFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "system/FileTestSupport.h"

namespace yfiletree_test {

using FileTest::Narrow;
using FileTest::ReadFile;
using FileTest::ToYString;
using StreamTest::ExpectRaise;
using StreamTest::RaisedMessage;

namespace {

struct Visit {
  std::string path;
  bool isFolder;
};

void Record(const YString& path, void* value, bool isFolder) {
  static_cast<std::vector<Visit>*>(value)->push_back({Narrow(path), isFolder});
}

class YFileTreeTest : public FileTest::FileTestFixture {
 protected:
  // tree/a.txt  tree/sub/b.txt  tree/sub/deep/c.txt  tree/empty/
  // tree/link -> keep (a folder beside the tree)  tree/filelink -> keep/k.txt
  void MakeTree() {
    MakeFolder("tree/sub/deep");
    MakeFolder("tree/empty");
    MakeFolder("keep");
    MakeFile("tree/a.txt", "A");
    MakeFile("tree/sub/b.txt", "B");
    MakeFile("tree/sub/deep/c.txt", "C");
    MakeFile("keep/k.txt", "K");
    MakeLink(Path("keep"), "tree/link");
    MakeLink(Path("keep/k.txt"), "tree/filelink");
  }

  std::vector<Visit> Walk(const std::string& name, bool skipStart) {
    std::vector<Visit> visits;
    YFile::WalkTree(YPath(name), Record, &visits, skipStart);
    return visits;
  }

  size_t IndexOf(const std::vector<Visit>& visits, const std::string& name) const {
    for (size_t i = 0; i < visits.size(); ++i)
      if (visits[i].path == Path(name)) return i;
    return visits.size();
  }

  void ExpectKeepIntact() { EXPECT_EQ(ReadFile(Path("keep/k.txt")), "K"); }
};

}  // namespace

TEST_F(YFileTreeTest, WalkVisitsEachFolderAfterItsContentsAndNeverFollowsLinks) {
  MakeTree();
  const std::vector<Visit> visits = Walk("tree", false);
  struct Expected {
    const char* name;
    bool isFolder;
  } expected[] = {
      {"tree/a.txt", false},   {"tree/sub/b.txt", false}, {"tree/sub/deep/c.txt", false},
      {"tree/sub/deep", true}, {"tree/sub", true},        {"tree/empty", true},
      {"tree/link", false},    {"tree/filelink", false},  {"tree", true},
  };
  ASSERT_EQ(visits.size(), std::size(expected));
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const size_t index = IndexOf(visits, e.name);
    ASSERT_LT(index, visits.size());
    EXPECT_EQ(visits[index].isFolder, e.isFolder);
  }
  EXPECT_LT(IndexOf(visits, "tree/sub/deep/c.txt"), IndexOf(visits, "tree/sub/deep"));
  EXPECT_LT(IndexOf(visits, "tree/sub/deep"), IndexOf(visits, "tree/sub"));
  EXPECT_EQ(visits.back().path, Path("tree"));
  for (const Visit& visit : visits) EXPECT_EQ(visit.path.find("k.txt"), std::string::npos) << visit.path;

  const std::vector<Visit> skipped = Walk("tree", true);
  EXPECT_EQ(skipped.size(), visits.size() - 1);
  EXPECT_EQ(IndexOf(skipped, "tree"), skipped.size());

  // A start that is no folder is visited by itself: a file, a link to a
  // folder, a missing path.
  for (const char* single : {"tree/a.txt", "tree/link", "missing"}) {
    SCOPED_TRACE(single);
    const std::vector<Visit> one = Walk(single, false);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].path, Path(single));
    EXPECT_FALSE(one[0].isFolder);
  }
}

TEST_F(YFileTreeTest, DeleteTreeRemovesLinksButNotWhatTheyPointAt) {
  MakeTree();
  std::filesystem::permissions(Path("tree/sub/b.txt"), std::filesystem::perms::owner_read);
  YFile::DeleteTree(YPath("tree"));
  EXPECT_FALSE(Present("tree"));
  ExpectKeepIntact();
  EXPECT_TRUE(std::filesystem::is_directory(Path("keep")));

  MakeFile("single.txt");
  YFile::DeleteTree(YPath("single.txt"));
  EXPECT_FALSE(Present("single.txt"));

  MakeLink(Path("keep"), "lonelink");
  YFile::DeleteTree(YPath("lonelink"));
  EXPECT_FALSE(Present("lonelink"));
  ExpectKeepIntact();

  ExpectRaise([&] { YFile::DeleteTree(YPath("missing")); },
              "Could not delete file \"" + Path("missing") + "\". No such file or directory", YException::General);
}

TEST_F(YFileTreeTest, TreeOperationsRefuseTheWholeFileSystem) {
  MakeTree();
  std::vector<Visit> visits;
  const std::string climb = Path("tree") + "/../../../../../../../../../../../../../../../..";
  for (const std::string& path : {std::string(), std::string("/"), std::string("//"), std::string("/tmp/.."), climb}) {
    SCOPED_TRACE(path);
    const YString text = ToYString(path);
    const std::string message = "Refusing a tree operation on the whole file system (\"" + path + "\").";
    ExpectRaise([&] { YFile::WalkTree(text, Record, &visits, false); }, message, YException::InvalidArgument);
    ExpectRaise([&] { YFile::DeleteTree(text); }, message, YException::InvalidArgument);
    ExpectRaise([&] { YFile::CopyTree(text, YPath("copy")); }, message, YException::InvalidArgument);
    ExpectRaise([&] { YFile::CopyTree(YPath("tree"), text); }, message, YException::InvalidArgument);
  }
  EXPECT_TRUE(visits.empty());
  EXPECT_FALSE(Present("copy"));
  EXPECT_EQ(ReadFile(Path("tree/a.txt")), "A");
}

TEST_F(YFileTreeTest, CopyTreeCopiesFilesFoldersAndLinksAsLinks) {
  MakeTree();
  YFile::CopyTree(YPath("tree"), YPath("copy/inner"));
  EXPECT_EQ(ReadFile(Path("copy/inner/a.txt")), "A");
  EXPECT_EQ(ReadFile(Path("copy/inner/sub/b.txt")), "B");
  EXPECT_EQ(ReadFile(Path("copy/inner/sub/deep/c.txt")), "C");
  EXPECT_TRUE(std::filesystem::is_directory(Path("copy/inner/empty")));
  ASSERT_TRUE(std::filesystem::is_symlink(Path("copy/inner/link")));
  EXPECT_EQ(std::filesystem::read_symlink(Path("copy/inner/link")).string(), Path("keep"));
  ASSERT_TRUE(std::filesystem::is_symlink(Path("copy/inner/filelink")));
  EXPECT_EQ(std::filesystem::read_symlink(Path("copy/inner/filelink")).string(), Path("keep/k.txt"));

  // Copying again onto the copy writes nothing through its links.
  MakeFile("tree/filelink-source.txt", "new");
  std::filesystem::remove(Path("tree/filelink"));
  std::filesystem::copy_file(Path("tree/filelink-source.txt"), Path("tree/filelink"));
  YFile::CopyTree(YPath("tree"), YPath("copy/inner"));
  EXPECT_FALSE(std::filesystem::is_symlink(Path("copy/inner/filelink")));
  EXPECT_EQ(ReadFile(Path("copy/inner/filelink")), "new");
  ExpectKeepIntact();

  // A single file.
  YFile::CopyTree(YPath("tree/a.txt"), YPath("single.txt"));
  EXPECT_EQ(ReadFile(Path("single.txt")), "A");
  // A missing source raises and creates nothing.
  EXPECT_NE(RaisedMessage([&] { YFile::CopyTree(YPath("missing"), YPath("nothing")); }), "");
  EXPECT_FALSE(Present("nothing"));
}

TEST_F(YFileTreeTest, CopyIntoItsOwnSubfolderEnds) {
  MakeFolder("tree/sub");
  MakeFile("tree/a.txt", "A");
  YFile::CopyTree(YPath("tree"), YPath("tree/sub/copy"));
  EXPECT_EQ(ReadFile(Path("tree/sub/copy/a.txt")), "A");
  EXPECT_TRUE(std::filesystem::is_directory(Path("tree/sub/copy/sub")));
  EXPECT_FALSE(Present("tree/sub/copy/sub/copy"));
}

}  // namespace yfiletree_test
