#include "platform/YPlatformFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace yplatformfile_test {

namespace {

// A new empty folder under the temporary folder, removed with its content.
struct Scratch {
  Scratch() {
    std::random_device random;
    Path = std::filesystem::temp_directory_path() / ("tarnwick-platform-file-" + std::to_string(random()));
    std::filesystem::create_directories(Path);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  std::string File(const std::string& name) const { return (Path / name).string(); }
  std::filesystem::path Path;
};

// Counts the opens of one file (any mode) from its watch's creation on;
// -1 where the system has no inotify.
class OpenCounter {
 public:
  explicit OpenCounter(const std::string& path) {
    Watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (Watch >= 0 && ::inotify_add_watch(Watch, path.c_str(), IN_OPEN) < 0) {
      ::close(Watch);
      Watch = -1;
    }
  }
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;
  ~OpenCounter() {
    if (Watch >= 0) ::close(Watch);
  }
  int Count() {
    if (Watch < 0) return -1;
    alignas(inotify_event) char events[4096];
    for (;;) {
      const ssize_t got = ::read(Watch, events, sizeof events);
      if (got <= 0) return Opens;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->mask & IN_OPEN) ++Opens;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int Watch = -1;
  int Opens = 0;
};

PlatformFileHandle OpenToWrite(const std::string& path, PlatformWriteRefusal& refusal) {
  std::string target;
  return PlatformOpenFileToWrite(path, refusal, target);
}

}  // namespace

// The in-place writer examines each name on a handle that opens nothing and
// decides there alone: a FIFO, a link to one, a device and a folder are
// refused without ever being opened, a regular file opens read-write.
TEST(YPlatformFileTest, TheInPlaceWriterOpensNothingButARegularFile) {
  Scratch scratch;
  const std::string fifo = scratch.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(fifo, scratch.File("to-fifo"));
  std::filesystem::create_symlink("/dev/null", scratch.File("to-device"));
  std::filesystem::create_directory(scratch.File("folder"));
  OpenCounter fifoOpens(fifo);
  const struct Case {
    std::string path;
    int error;
  } cases[] = {
      {fifo, EINVAL},        {scratch.File("to-fifo"), EINVAL}, {scratch.File("to-device"), EINVAL},
      {"/dev/null", EINVAL}, {scratch.File("folder"), EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PlatformWriteRefusal refusal = PlatformWriteRefusal::Accepted;
    const PlatformFileHandle file = OpenToWrite(c.path, refusal);
    const int error = errno;
    EXPECT_EQ(file, PlatformInvalidFile);
    PlatformCloseFile(file);
    EXPECT_EQ(refusal, PlatformWriteRefusal::NotRegular);
    EXPECT_EQ(error, c.error);
  }
  const int opens = fifoOpens.Count();
  if (opens >= 0) {
    EXPECT_EQ(opens, 0) << "the FIFO was opened";
  }

  const std::string regular = scratch.File("regular");
  std::filesystem::create_symlink(regular, scratch.File("to-regular"));
  ASSERT_EQ(::close(::open(regular.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600)), 0);
  PlatformWriteRefusal refusal = PlatformWriteRefusal::Accepted;
  const PlatformFileHandle file = OpenToWrite(scratch.File("to-regular"), refusal);
  ASSERT_NE(file, PlatformInvalidFile);
  EXPECT_EQ(refusal, PlatformWriteRefusal::Accepted);
  EXPECT_TRUE(PlatformWriteFile(file, "abc", 3));
  EXPECT_EQ(PlatformSeekFile(file, 0, 0), 0);
  char back[4] = {};
  EXPECT_EQ(PlatformReadFile(file, back, 3), 3);
  EXPECT_STREQ(back, "abc");
  PlatformCloseFile(file);
  EXPECT_EQ(std::filesystem::file_size(regular), 3u);
}

// A name swapped between a regular file and a FIFO by another thread while
// the writer opens it: whatever the writer meets, the FIFO is never opened,
// and every handle it gives is on the regular file.
TEST(YPlatformFileTest, ANameSwappedForAFifoNeverOpensTheFifo) {
  Scratch scratch;
  const std::string name = scratch.File("target");
  const std::string other = scratch.File("other");
  ASSERT_EQ(::close(::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600)), 0);
  ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
  struct stat regular {};
  ASSERT_EQ(::stat(name.c_str(), &regular), 0);
  OpenCounter fifoOpens(other);

  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    while (!stop.load(std::memory_order_relaxed))
      if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
  });
  int opened = 0;
  int onOtherFiles = 0;
  // At least 20000 tries, and on until the swapper has run and the file was
  // met (on a busy machine the other thread may start late).
  for (int i = 0; i < 20000 || swaps.load() < 100 || opened == 0; ++i) {
    PlatformWriteRefusal refusal = PlatformWriteRefusal::Accepted;
    const PlatformFileHandle file = OpenToWrite(name, refusal);
    if (file == PlatformInvalidFile) continue;
    ++opened;
    struct stat info {};
    if (::fstat(file, &info) != 0 || info.st_ino != regular.st_ino) ++onOtherFiles;
    PlatformCloseFile(file);
  }
  stop = true;
  swapper.join();
  EXPECT_GT(swaps.load(), 0);
  EXPECT_GT(opened, 0);
  EXPECT_EQ(onOtherFiles, 0);
  const int opens = fifoOpens.Count();
  if (opens >= 0) {
    EXPECT_EQ(opens, 0) << "the FIFO was opened";
  }
}

}  // namespace yplatformfile_test
