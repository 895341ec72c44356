// The plug-in preset files' stepping order and the first-use copy of the
// shared preset folder, including a copy that fails half-way.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/YException.h"
#include "presets/YPresetPaths.h"
#include "system/FileTestSupport.h"

namespace ypresetpaths_test {

using FileTest::FileTestFixture;
using StreamTest::ToYString;

TEST(PresetPathsTest, StepOrder) {
  std::vector<std::string> paths = {"Sub/A.preset", "a10.preset",    "Init.preset",
                                    "a2.preset",    "Sub/a1.preset", "x007.preset"};
  std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    return ComparePresetPaths(ToYString(a), ToYString(b)) < 0;
  });
  EXPECT_EQ(paths, (std::vector<std::string>{"a2.preset", "a10.preset", "Init.preset", "x007.preset", "Sub/A.preset",
                                             "Sub/a1.preset"}));
}

class PresetFolderCopyTest : public FileTestFixture {};

TEST_F(PresetFolderCopyTest, FirstUseCopiesTheSharedTreeOnce) {
  MakeFolder("shared/Sub");
  MakeFile("shared/One.preset", "1");
  MakeFile("shared/Sub/Two.preset", "2");
  FillPresetFolderOnce(YPath("user/Corvane/Tarnwick"), YPath("shared"));
  EXPECT_EQ(StreamTest::ReadFile(Path("user/Corvane/Tarnwick/One.preset")), "1");
  EXPECT_EQ(StreamTest::ReadFile(Path("user/Corvane/Tarnwick/Sub/Two.preset")), "2");

  // An existing folder, even an empty one, is left as it is.
  MakeFolder("empty");
  FillPresetFolderOnce(YPath("empty"), YPath("shared"));
  EXPECT_TRUE(std::filesystem::is_empty(Path("empty")));
}

TEST_F(PresetFolderCopyTest, FailedCopyLeavesNoWorkingFolderAndIsTriedAgain) {
  // The copy's target path grows beyond what the system accepts deep inside
  // the tree, after the first files were copied: the source's deepest file
  // is as deep as the path limit allows wherever the test's folder lies, and
  // the target's name is 200 characters longer than the source's.
  const std::string working = "w" + std::string(200, 'w');
  MakeFolder("s");
  MakeFile("s/First.preset", "1");
  const std::string segment = "/" + std::string(100, 'd');
  const std::string file = "/Deep.preset";
  std::string deep = "s";
  while (Path(deep + segment + file).size() < PATH_MAX) deep += segment;
  // The target's deepest file: "s" made the working folder's name.
  ASSERT_GE(Path(deep + file).size() - 1 + working.size(), size_t(PATH_MAX));
  MakeFolder(deep);
  MakeFile(deep + file, "2");
  EXPECT_THROW(FillPresetFolderOnce(YPath(working), YPath("s")), YException);
  EXPECT_FALSE(std::filesystem::exists(Path(working)));
  EXPECT_FALSE(std::filesystem::exists(Path(working + ".copying")));

  std::filesystem::remove_all(Path("s/d" + std::string(99, 'd')));
  FillPresetFolderOnce(YPath(working), YPath("s"));
  EXPECT_EQ(StreamTest::ReadFile(Path(working + "/First.preset")), "1");
}

}  // namespace ypresetpaths_test
