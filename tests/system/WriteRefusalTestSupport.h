#pragma once
// The targets no writer may write through, for the tests of every writer: a
// FIFO and a folder in a private temporary folder, reached through a link put
// where the writer saves, and a loop of two links. A writer must refuse each
// at once and leave everything as it was: the link, the FIFO (nothing written
// into it), the folder (nothing created in it), and no temporary file beside
// the link or the targets. A reader holds the FIFO open meanwhile, so a
// writer that opened it anyway gets through and the test fails instead of
// waiting for ever; an inotify watch tells an open for writing that wrote
// nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "system/StreamTestSupport.h"

namespace WriteRefusalTest {

// The refusals' texts, as YFileStream words them.
inline std::string LinkToIrregular(const std::string& link, const std::string& target) {
  return "File \"" + link + "\" is a link to \"" + target + "\", which is not a regular file; it is not written.";
}
inline std::string Irregular(const std::string& path) {
  return "File \"" + path + "\" is not a regular file; it is not written.";
}
inline std::string LinkLoop(const std::string& link) {
  return "File \"" + link +
         "\" is a link that never reaches a file (a loop of links, or more than 40 in a row); it is not written.";
}

inline std::string LinkIntoMissingFolder(const std::string& link, const std::string& target) {
  return "File \"" + link + "\" is a link to \"" + target + "\", whose folder does not exist; it is not written.";
}
inline std::string OwnerNotKept(const std::string& path, unsigned owner, unsigned group) {
  return "File \"" + path + "\" is owned by user " + std::to_string(owner) + " and group " + std::to_string(group) +
         ", which a new file in its place could not keep; it is not written.";
}
inline std::string LinkToOwnerNotKept(const std::string& link, const std::string& target, unsigned owner,
                                      unsigned group) {
  return "File \"" + link + "\" is a link to \"" + target + "\", owned by user " + std::to_string(owner) +
         " and group " + std::to_string(group) + ", which a new file in its place could not keep; it is not written.";
}
inline std::string SharedFile(const std::string& path, int names) {
  return "File \"" + path + "\" is one of " + std::to_string(names) +
         " names of the same file (hard links); a new file in its place would part it from the others, so it is not "
         "written.";
}
inline std::string LinkToSharedFile(const std::string& link, const std::string& target, int names) {
  return "File \"" + link + "\" is a link to \"" + target + "\", one of " + std::to_string(names) +
         " names of the same file (hard links); a new file in its place would part it from the others, so it is not "
         "written.";
}

// The names in a folder, sorted ("" for a folder that cannot be listed).
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What a writer under test says when it fails: the raised or reported text,
// or nullopt for a writer that tells only that it failed (its lambda checks
// that itself).
using Writer = std::function<std::optional<std::string>()>;

class HostileTargets {
 public:
  HostileTargets() : Fifo(Scratch.File("fifo")), Folder(Scratch.File("folder")), Loop(Scratch.File("loop")) {
    EXPECT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(Folder);
    Reader = ::open(Fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(Reader, 0);
    // Every open of the FIFO for writing shows when it is closed again, even
    // one that wrote nothing (readers' opens do not count).
    Watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (Watch >= 0 && ::inotify_add_watch(Watch, Fifo.c_str(), IN_CLOSE_WRITE) < 0) {
      ::close(Watch);
      Watch = -1;
    }
  }
  HostileTargets(const HostileTargets&) = delete;
  HostileTargets& operator=(const HostileTargets&) = delete;
  ~HostileTargets() {
    if (Reader >= 0) ::close(Reader);
    if (Watch >= 0) ::close(Watch);
  }

  // Puts each hostile link at `at` in turn (its folder must exist and `at`
  // must not), runs `write` and checks that it refused and touched nothing.
  void ExpectRefused(const std::string& at, const Writer& write) const {
    struct Case {
      const char* kind;
      std::string linkText;
      std::string message;
    } cases[] = {
        {"a link to a FIFO", Fifo, LinkToIrregular(at, Fifo)},
        {"a link to a folder", Folder, LinkToIrregular(at, Folder)},
        {"a loop of links", Loop, LinkLoop(at)},
    };
    const std::filesystem::path home = std::filesystem::path(at).parent_path();
    ASSERT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(at)));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + " at " + at);
      if (c.linkText == Loop) std::filesystem::create_symlink(at, Loop);
      const std::vector<std::string> homeBefore = Listing(home);
      std::filesystem::create_symlink(c.linkText, at);
      const std::vector<std::string> scratchBefore = Listing(Scratch.Path);

      const std::optional<std::string> said = write();
      if (said) {
        EXPECT_NE(said->find(c.message), std::string::npos) << *said;
      }

      EXPECT_TRUE(std::filesystem::is_symlink(at));
      std::error_code error;
      EXPECT_EQ(std::filesystem::read_symlink(at, error).string(), c.linkText);
      ExpectTargetsUntouched();
      EXPECT_EQ(Listing(Scratch.Path), scratchBefore);
      std::filesystem::remove(at);
      EXPECT_EQ(Listing(home), homeBefore);
      if (c.linkText == Loop) std::filesystem::remove(Loop);
    }
  }

  // The FIFO and the folder are as they were: nothing written into the one,
  // nothing created in the other, neither replaced.
  void ExpectTargetsUntouched() const {
    struct stat info {};
    EXPECT_EQ(::lstat(Fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
    char byte = 0;
    EXPECT_LE(::read(Reader, &byte, 1), 0) << "something was written into the FIFO";
    if (Watch >= 0) {
      alignas(inotify_event) char events[4096];
      EXPECT_LE(::read(Watch, events, sizeof events), 0) << "the FIFO was opened for writing";
    }
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(Folder))) << "the folder was replaced";
    EXPECT_TRUE(Listing(Folder).empty()) << "something was created in the folder";
  }

  StreamTest::TempFolder Scratch;
  const std::string Fifo;    // a FIFO nobody writes to
  const std::string Folder;  // an empty folder
  const std::string Loop;    // where the loop's second link goes

 private:
  int Reader = -1;
  int Watch = -1;  // inotify, when the system has it
};

}  // namespace WriteRefusalTest
