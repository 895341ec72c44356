#pragma once
// A private temporary folder with the user's environment pointed into it:
// HOME, the XDG variables, TMPDIR and (when asked) PATH. Everything is put
// back and the folder removed at the end. The data-folder cache is cleared on
// both sides, so no test sees another test's folders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "TestTemp.h"
#include "system/StreamTestSupport.h"
#include "system/YDataFolders.h"

namespace FileTest {

using StreamTest::Narrow;
using StreamTest::ReadFile;
using StreamTest::ToYString;
using StreamTest::WriteFile;

// Sets environment variables for its lifetime.
class EnvironmentGuard {
 public:
  EnvironmentGuard() = default;
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
  ~EnvironmentGuard() {
    for (auto it = Saved.rbegin(); it != Saved.rend(); ++it) {
      if (it->second.first)
        ::setenv(it->first.c_str(), it->second.second.c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }
  void Set(const std::string& name, const std::string& value) {
    Save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    ::unsetenv(name.c_str());
  }

 private:
  void Save(const std::string& name) {
    for (const auto& saved : Saved)
      if (saved.first == name) return;
    const char* value = std::getenv(name.c_str());
    Saved.push_back({name, {value != nullptr, value != nullptr ? value : ""}});
  }
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> Saved;
};

// Clears the data-folder cache when made and when it goes. A member declared
// after the temporary folder and the environment and before what may still
// resolve a data folder as it goes (windows saving their states): their
// folders are forgotten before the temporary folder is removed, so no later
// test writes into a path that no longer exists and makes it again.
class DataFolderCacheScope {
 public:
  DataFolderCacheScope() { YDataFolders::ResetForTest(); }
  ~DataFolderCacheScope() { YDataFolders::ResetForTest(); }
  DataFolderCacheScope(const DataFolderCacheScope&) = delete;
  DataFolderCacheScope& operator=(const DataFolderCacheScope&) = delete;
};

class FileTestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = std::filesystem::canonical(Folder.Path).string();
    std::filesystem::create_directories(Root + "/home");
    std::filesystem::create_directories(Root + "/shared");
    std::filesystem::create_directories(Root + "/tmp");
    Environment.Set("HOME", Root + "/home");
    Environment.Set("XDG_DATA_HOME", Root + "/home/data");
    Environment.Set("XDG_DATA_DIRS", Root + "/shared:/usr/share");
    Environment.Set("XDG_CONFIG_HOME", Root + "/home/config");
    Environment.Set("TMPDIR", Root + "/tmp/");
    TestTemp::MakeFontconfigFiles(Root + "/home/config");
    YDataFolders::ResetForTest();
  }
  void TearDown() override { YDataFolders::ResetForTest(); }

  // A path inside the folder, as a system text and as a framework text.
  std::string Path(const std::string& name) const { return Root + "/" + name; }
  YString YPath(const std::string& name) const { return ToYString(Path(name)); }

  void MakeFolder(const std::string& name) const { std::filesystem::create_directories(Path(name)); }
  void MakeFile(const std::string& name, const std::string& bytes = "x") const { WriteFile(Path(name), bytes); }
  void MakeLink(const std::string& target, const std::string& name) const {
    std::filesystem::create_symlink(target, Path(name));
  }
  bool Present(const std::string& name) const {
    return std::filesystem::symlink_status(Path(name)).type() != std::filesystem::file_type::not_found;
  }

  StreamTest::TempFolder Folder;
  std::string Root;  // the folder's canonical path
  EnvironmentGuard Environment;
  // After the members of derived fixtures have gone.
  DataFolderCacheScope DataFolders;
};

}  // namespace FileTest
