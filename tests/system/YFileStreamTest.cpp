#include "system/YFileStream.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/YPlatformFile.h"
#include "system/StreamTestSupport.h"
#include "system/WriteRefusalTestSupport.h"

namespace yfilestream_test {

using StreamTest::ExpectRaise;
using StreamTest::RaisedMessage;
using StreamTest::ReadFile;
using StreamTest::ToYString;
using StreamTest::WriteFile;

namespace {

constexpr uint8_t ReadOnly = StreamOpenRead;
// Another user's owner and group, given to files where the test runs as root.
constexpr unsigned OtherUser = 12345;
constexpr unsigned OtherGroup = 12346;
constexpr uint8_t Save = StreamOpenWrite | StreamOpenCreate;

class YFileStreamTest : public ::testing::Test {
 protected:
  StreamTest::TempFolder Folder;
};

std::string OpenedMessage(const std::string& path, const std::string& error) {
  return "File \"" + path + "\" could not be opened. Make sure that it exists.\nError: \"" + error + "\".";
}
std::string CreatedMessage(const std::string& path, const std::string& error) {
  return "File \"" + path +
         "\" could not be created. Make sure there is no write-protected file already existing.\nError: \"" + error +
         "\".";
}

// Takes the right to give files to another owner or group from the calling
// thread alone (capabilities are the thread's own to the kernel).
bool DropTheRightToGiveFilesAway() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective &= ~(uint32_t(1) << CAP_CHOWN);
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

TEST_F(YFileStreamTest, OpenFailuresNameTheFileAndTheReason) {
  const std::string missing = Folder.File("missing.bin");
  const std::string present = Folder.File("present.bin");
  WriteFile(present, "abc");
  struct Case {
    std::string path;
    uint8_t flags;
    std::string message;
  } cases[] = {
      {present, 0, OpenedMessage(present, "Invalid argument")},
      {present, StreamOpenCreate, CreatedMessage(present, "Invalid argument")},
      {missing, ReadOnly, OpenedMessage(missing, "No such file or directory")},
      {missing, StreamOpenWrite, OpenedMessage(missing, "No such file or directory")},
      {Folder.File("no/such/folder.bin"), Save,
       CreatedMessage(Folder.File("no/such/folder.bin"), "No such file or directory")},
      {Folder.Path.string(), ReadOnly, OpenedMessage(Folder.Path.string(), "Is a directory")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    YFileStream stream;
    ExpectRaise([&] { stream.Open(ToYString(c.path), c.flags); }, c.message, YException::StreamOpen);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(StreamTest::Narrow(stream.GetName()), c.path);  // the new name is kept
  }
  EXPECT_EQ(ReadFile(present), "abc");
  EXPECT_EQ(Folder.CountEntries(), 1u);
}

// Only a regular file within the size is opened for reading: a FIFO nobody
// writes to and a link to an endless device are refused at once (an open that
// waited for a writer would never return), a folder as by Open, and a file
// larger than the size is closed again before a byte is read.
TEST_F(YFileStreamTest, OpenWithinTakesOnlyRegularFilesUpToTheSize) {
  const std::string ten = Folder.File("ten.bin");
  WriteFile(ten, "0123456789");
  std::filesystem::create_symlink(ten, Folder.File("link"));
  ASSERT_EQ(::mkfifo(Folder.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", Folder.File("zero"));
  const auto notRegular = [](const std::string& path) {
    return "File \"" + path + "\" is not a regular file; it is not read.";
  };
  struct Case {
    std::string path;
    int64_t maxSize;
    std::string message;
    int32_t code;
  } cases[] = {
      {ten, 10, "", -1},
      {Folder.File("link"), 10, "", -1},
      {ten, 9, "File \"" + ten + "\" holds 10 bytes, more than the 9 it may hold; it is not read.",
       YException::StreamData},
      {Folder.File("fifo"), 10, notRegular(Folder.File("fifo")), YException::StreamOpen},
      {Folder.File("zero"), 10, notRegular(Folder.File("zero")), YException::StreamOpen},
      {"/dev/null", 10, notRegular("/dev/null"), YException::StreamOpen},
      {Folder.Path.string(), 10, OpenedMessage(Folder.Path.string(), "Is a directory"), YException::StreamOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    YFileStream stream;
    int64_t size = -1;
    int32_t code = -1;
    EXPECT_EQ(RaisedMessage([&] { size = stream.OpenWithin(ToYString(c.path), c.maxSize); }, &code), c.message);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(stream.IsOpen(), c.message.empty());
    if (c.message.empty()) {
      EXPECT_EQ(size, 10);
      char buffer[16] = {};
      EXPECT_EQ(stream.Read(buffer, 16), 10);
      EXPECT_EQ(std::string(buffer, 10), "0123456789");
    }
  }
}

TEST_F(YFileStreamTest, EmptyPathReopensThePreviousName) {
  YFileStream fresh;
  ExpectRaise([&] { fresh.Open(YString(), ReadOnly); }, "Empty filename cannot be created. This is an internal error.",
              YException::General);

  const std::string path = Folder.File("data.bin");
  WriteFile(path, "0123456789");
  YFileStream stream(ToYString(path), ReadOnly);
  char buffer[4] = {};
  EXPECT_EQ(stream.Read(buffer, 4), 4);
  stream.Close();
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(stream.Open(YString(), ReadOnly), 10);
  EXPECT_EQ(stream.GetPosition(), 0);
}

TEST_F(YFileStreamTest, ClosedStreamRaisesNotInitialized) {
  YFileStream stream;
  char byte = 0;
  const std::function<void()> calls[] = {
      [&] { stream.Write(&byte, 0); },  // the check comes before the count
      [&] { stream.Read(&byte, 1); },  [&] { stream.Seek(0, 0); }, [&] { stream.GetPosition(); },
      [&] { stream.Flush(); },         [&] { stream.IsEnd(); },    [&] { stream.Truncate(); },
      [&] { stream.GetSize(); },
  };
  for (const auto& call : calls)
    ExpectRaise(call, "File stream is not initialized.", YException::StreamNotInitialized);
}

TEST_F(YFileStreamTest, ReadSeekAndEndTest) {
  const std::string path = Folder.File("ten.bin");
  WriteFile(path, "0123456789");
  YFileStream stream(ToYString(path), ReadOnly);
  EXPECT_EQ(stream.GetSize(), 10);
  EXPECT_FALSE(stream.IsEnd());
  stream.Seek(-3, YStream::SeekEnd);
  EXPECT_EQ(stream.GetPosition(), 7);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_TRUE(stream.IsEnd());
  EXPECT_EQ(stream.Read(buffer, 8), 0);

  int32_t code = 0;
  const std::string prefix = "Error performing seek \"" + path + "\", error \"";
  EXPECT_EQ(RaisedMessage([&] { stream.Seek(0, 3); }, &code), prefix + "Invalid argument\".");
  EXPECT_EQ(code, YException::StreamData);
  EXPECT_EQ(RaisedMessage([&] { stream.Seek(-1, YStream::SeekStart); }, &code), prefix + "Invalid argument\".");
  ExpectRaise([&] { stream.Read(buffer, -1); }, "Trying to read a block of negative size.", YException::General);

  // Writing through a stream opened for reading fails and says so.
  code = 0;
  EXPECT_EQ(RaisedMessage([&] { stream.Write("x", 1); }, &code).rfind("Error writing to file \"" + path, 0), 0u);
  EXPECT_EQ(code, YException::StreamData);
  EXPECT_EQ(ReadFile(path), "0123456789");
}

TEST_F(YFileStreamTest, SizeAtOpenIsKeptWhileWriting) {
  const std::string path = Folder.File("ten.bin");
  WriteFile(path, "0123456789");
  YFileStream stream(ToYString(path), StreamOpenRead | StreamOpenWrite);
  stream.Seek(0, YStream::SeekEnd);
  stream.Write("abcde", 5);
  stream.Seek(5, YStream::SeekStart);
  char buffer[5];
  EXPECT_EQ(stream.Read(buffer, 5), 5);
  EXPECT_TRUE(stream.IsEnd());  // at 10, the size at open
  EXPECT_EQ(stream.GetSize(), 15);
  EXPECT_EQ(stream.GetSizeAtOpen(), 10);
  // In-place mode changes the file itself at once.
  EXPECT_EQ(ReadFile(path), "0123456789abcde");
  stream.Seek(4, YStream::SeekStart);
  stream.Truncate();
  stream.Flush();
  EXPECT_EQ(ReadFile(path), "0123");
}

TEST_F(YFileStreamTest, SaveReplacesTheFileOnlyWhenClosed) {
  const std::string path = Folder.File("settings.xml");
  WriteFile(path, "old content");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  {
    YFileStream stream(ToYString(path), Save);
    EXPECT_TRUE(stream.IsSavePending());
    EXPECT_EQ(stream.GetSizeAtOpen(), 0);
    stream.WriteText(YString("new"));
    stream.WriteZeros(2);
    EXPECT_EQ(ReadFile(path), "old content");  // not yet replaced
    EXPECT_EQ(Folder.CountEntries(), 2u);      // the temporary file beside it
  }
  EXPECT_EQ(ReadFile(path), std::string("new\0\0", 5));
  EXPECT_EQ(Folder.CountEntries(), 1u);
  // A read-only file is replaced, and keeps its access mode.
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
}

TEST_F(YFileStreamTest, SaveCreatesANewFile) {
  const std::string path = Folder.File("fresh.txt");
  YFileStream stream(ToYString(path), Save);
  stream.WriteLine(YString("hello"));
  stream.Commit();
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(ReadFile(path), "hello\r\n");
  EXPECT_EQ(Folder.CountEntries(), 1u);
  // Reopening with an empty path reads what was saved.
  EXPECT_EQ(stream.Open(YString(), ReadOnly), 7);
}

TEST_F(YFileStreamTest, AbortedSavesKeepTheOldFile) {
  const std::string path = Folder.File("keep.bin");
  struct Case {
    const char* name;
    std::function<void(const std::string&)> run;
  } cases[] = {
      {"explicit abort",
       [](const std::string& p) {
         YFileStream stream(ToYString(p), Save);
         stream.Write("partial", 7);
         stream.Abort();
       }},
      {"destroyed while an exception unwinds",
       [](const std::string& p) {
         try {
           YFileStream stream(ToYString(p), Save);
           stream.Write("partial", 7);
           throw std::runtime_error("serializer failed");
         } catch (const std::runtime_error&) {
         }
       }},
      {"failed write, then destroyed",
       [](const std::string& p) {
         ASSERT_TRUE(PlatformSetFileSizeLimitForTest(4));
         {
           YFileStream stream(ToYString(p), Save);
           int32_t code = 0;
           EXPECT_EQ(RaisedMessage([&] { stream.Write("too long", 8); }, &code),
                     "Error writing to file \"" + p + "\", error \"File too large\".");
           EXPECT_EQ(code, YException::StreamData);
           ASSERT_TRUE(PlatformSetFileSizeLimitForTest(-1));
           stream.Write("ok", 2);  // a later success does not make the save whole
         }
       }},
      {"failed write, then committed",
       [](const std::string& p) {
         ASSERT_TRUE(PlatformSetFileSizeLimitForTest(4));
         YFileStream stream(ToYString(p), Save);
         EXPECT_ANY_THROW(stream.Write("too long", 8));
         ASSERT_TRUE(PlatformSetFileSizeLimitForTest(-1));
         int32_t code = 0;
         EXPECT_NE(RaisedMessage([&] { stream.Commit(); }, &code), "");
         EXPECT_EQ(code, YException::StreamData);
         EXPECT_FALSE(stream.IsOpen());
       }},
      {"failed write, then closed",
       [](const std::string& p) {
         ASSERT_TRUE(PlatformSetFileSizeLimitForTest(4));
         YFileStream stream(ToYString(p), Save);
         EXPECT_ANY_THROW(stream.Write("too long", 8));
         ASSERT_TRUE(PlatformSetFileSizeLimitForTest(-1));
         stream.Close();  // silent
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, "precious");
    c.run(path);
    PlatformSetFileSizeLimitForTest(-1);
    EXPECT_EQ(ReadFile(path), "precious");
    EXPECT_EQ(Folder.CountEntries(), 1u);  // no temporary file left behind
  }
}

TEST_F(YFileStreamTest, SaveThroughALinkReplacesItsTarget) {
  const std::string target = Folder.File("real.txt");
  const std::string link = Folder.File("link.txt");
  WriteFile(target, "old");
  std::filesystem::create_symlink(target, link);
  {
    YFileStream stream(ToYString(link), Save);
    stream.Write("new", 3);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(target), "new");
}

// Writes follow links only to a regular file or, for a save, to a missing name
// in an existing folder. A FIFO, a folder, links to them, a loop and a chain
// of 41 links are refused at the open in both write modes, and nothing is
// written, created or replaced anywhere (the FIFO is never opened: a writer
// that opened it would wait for a reader).
TEST_F(YFileStreamTest, WritesFollowLinksOnlyToRegularFiles) {
  WriteRefusalTest::HostileTargets hostile;
  const std::string at = Folder.File("settings.xml");
  std::string chain = Folder.File("end.txt");
  WriteFile(chain, "end");
  for (int i = 0; i < 41; ++i) {
    const std::string link = Folder.File("chain" + std::to_string(i));
    std::filesystem::create_symlink(chain, link);
    chain = link;
  }
  const std::string chainOf40 = Folder.File("chain39");
  struct Case {
    std::string path;
    std::string message;
  } direct[] = {
      {hostile.Fifo, WriteRefusalTest::Irregular(hostile.Fifo)},
      {hostile.Folder, WriteRefusalTest::Irregular(hostile.Folder)},
      {chain, WriteRefusalTest::LinkLoop(chain)},
  };
  for (const uint8_t flags : {Save, uint8_t(StreamOpenWrite)}) {
    SCOPED_TRACE(flags == Save ? "save" : "in place");
    const auto write = [flags](const std::string& path) {
      int32_t code = -1;
      const std::string message = RaisedMessage(
          [&] {
            YFileStream stream(ToYString(path), flags);
            stream.Write("new", 3);
            stream.Commit();
          },
          &code);
      EXPECT_EQ(code, message.empty() ? -1 : int32_t(YException::StreamOpen)) << message;
      return message;
    };
    hostile.ExpectRefused(at, [&]() -> std::optional<std::string> { return write(at); });
    for (const Case& c : direct) EXPECT_EQ(write(c.path), c.message);
    hostile.ExpectTargetsUntouched();
    // Forty links in a row still lead to the file.
    EXPECT_EQ(write(chainOf40), "");
    EXPECT_EQ(ReadFile(Folder.File("end.txt")), "new");
  }
  EXPECT_EQ(Folder.CountEntries(), 42u);  // the file and its chain, nothing else
}

// The temporary file of a save through a link lies beside the target it
// replaces, and a link to a missing name in an existing folder creates that
// file there; one into a missing folder is refused, saying so, in both write
// modes.
TEST_F(YFileStreamTest, SavesThroughLinksWriteOnlyBesideTheTarget) {
  StreamTest::TempFolder other;
  const std::string toFile = Folder.File("to-file");
  const std::string toMissing = Folder.File("to-missing");
  const std::string toNowhere = Folder.File("to-nowhere");
  WriteFile(other.File("real.txt"), "old");
  std::filesystem::create_symlink(other.File("real.txt"), toFile);
  std::filesystem::create_symlink(other.File("new.txt"), toMissing);
  std::filesystem::create_symlink(other.File("no/such.txt"), toNowhere);
  for (const std::string& link : {toFile, toMissing}) {
    SCOPED_TRACE(link);
    {
      YFileStream stream(ToYString(link), Save);
      stream.Write("new", 3);
      EXPECT_EQ(Folder.CountEntries(), 3u);  // no temporary file beside the link
      EXPECT_EQ(other.CountEntries(), 2u);   // the temporary file beside the target
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(link), "new");
  }
  EXPECT_EQ(other.CountEntries(), 2u);
  for (const uint8_t flags : {Save, uint8_t(StreamOpenWrite)})
    ExpectRaise([&] { YFileStream stream(ToYString(toNowhere), flags); },
                WriteRefusalTest::LinkIntoMissingFolder(toNowhere, other.File("no/such.txt")), YException::StreamOpen);
  EXPECT_EQ(Folder.CountEntries(), 3u);
  EXPECT_EQ(other.CountEntries(), 2u);
}

// The check is made again just before the rename, in the folder held since
// the open: a target swapped for a FIFO meanwhile is refused and left alone,
// and a folder moved away and replaced by a link still gets the save, while
// the link's folder gets nothing.
TEST_F(YFileStreamTest, ACommitWritesOnlyWhereTheOpenChecked) {
  WriteRefusalTest::HostileTargets hostile;
  const std::string path = Folder.File("swapped.txt");
  WriteFile(path, "old");
  YFileStream swapped(ToYString(path), Save);
  swapped.Write("new", 3);
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  ExpectRaise([&] { swapped.Commit(); }, WriteRefusalTest::Irregular(path), YException::StreamOpen);
  struct stat info {};
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(Folder.CountEntries(), 1u);

  std::filesystem::create_directory(Folder.File("kept"));
  YFileStream moved(ToYString(Folder.File("kept/file.txt")), Save);
  moved.Write("new", 3);
  std::filesystem::rename(Folder.File("kept"), Folder.File("moved"));
  std::filesystem::create_symlink(hostile.Folder, Folder.File("kept"));
  moved.Commit();
  EXPECT_EQ(ReadFile(Folder.File("moved/file.txt")), "new");
  EXPECT_TRUE(WriteRefusalTest::Listing(hostile.Folder).empty());
}

// A save keeps what the user owns: the new file gets the old one's owner,
// group and mode, directly and through a link (as root, where another user's
// file can be made).
TEST_F(YFileStreamTest, ASaveKeepsTheOwnerGroupAndMode) {
  const std::string path = Folder.File("theirs.txt");
  const std::string link = Folder.File("link.txt");
  std::filesystem::create_symlink(path, link);
  for (const std::string& at : {path, link}) {
    SCOPED_TRACE(at);
    WriteFile(path, "old");
    if (::chown(path.c_str(), OtherUser, OtherGroup) != 0) GTEST_SKIP() << "no file of another user can be made here";
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    {
      YFileStream stream(ToYString(at), Save);
      stream.Write("new", 3);
      stream.Commit();
    }
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, OtherUser);
    EXPECT_EQ(info.st_gid, OtherGroup);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
  EXPECT_EQ(Folder.CountEntries(), 2u);
}

// Where the new file cannot be given the old one's owner and group (here a
// thread of its own without the right to give files away), the save is
// refused, saying whose the file is, and the old file stays as it was.
TEST_F(YFileStreamTest, ASaveThatCannotKeepTheOwnerIsRefused) {
  const std::string path = Folder.File("theirs.txt");
  const std::string link = Folder.File("link.txt");
  std::filesystem::create_symlink(path, link);
  WriteFile(path, "old");
  if (::chown(path.c_str(), OtherUser, OtherGroup) != 0) GTEST_SKIP() << "no file of another user can be made here";
  const struct Case {
    std::string at;
    std::string message;
  } cases[] = {
      {path, WriteRefusalTest::OwnerNotKept(path, OtherUser, OtherGroup)},
      {link, WriteRefusalTest::LinkToOwnerNotKept(link, path, OtherUser, OtherGroup)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    std::string message;
    bool dropped = false;
    std::thread saver([&] {
      dropped = DropTheRightToGiveFilesAway();
      if (dropped)
        message = RaisedMessage([&] {
          YFileStream stream(ToYString(c.at), Save);
          stream.Write("new", 3);
          stream.Commit();
        });
    });
    saver.join();
    ASSERT_TRUE(dropped);
    EXPECT_EQ(message, c.message);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, OtherUser);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(Folder.CountEntries(), 2u);  // no temporary file left behind
  }
}

// A file with more than one name (hard links) is not split from its other
// names: a save, which would put a new file in place of one name, is refused
// saying so and leaves every name on the old data; a write in place writes
// to all of them.
TEST_F(YFileStreamTest, AFileWithOtherNamesIsNeverPartedFromThem) {
  const std::string path = Folder.File("one.txt");
  const std::string other = Folder.File("two.txt");
  const std::string link = Folder.File("link.txt");
  WriteFile(path, "old");
  std::filesystem::create_hard_link(path, other);
  std::filesystem::create_symlink(path, link);
  const struct Case {
    std::string at;
    std::string message;
  } cases[] = {
      {path, WriteRefusalTest::SharedFile(path, 2)},
      {link, WriteRefusalTest::LinkToSharedFile(link, path, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    ExpectRaise(
        [&] {
          YFileStream stream(ToYString(c.at), Save);
          stream.Write("new", 3);
        },
        c.message, YException::StreamOpen);
    EXPECT_TRUE(std::filesystem::equivalent(path, other));
    EXPECT_EQ(ReadFile(other), "old");
    EXPECT_EQ(Folder.CountEntries(), 3u);
  }
  {
    YFileStream stream(ToYString(link), StreamOpenWrite);
    stream.Write("new", 3);
  }
  EXPECT_TRUE(std::filesystem::equivalent(path, other));
  EXPECT_EQ(ReadFile(other), "new");
}

// The commit looks again: a target given another owner, or another name,
// since the open is refused, and the old file stays.
TEST_F(YFileStreamTest, ACommitKeepsAnOwnerOrANameGivenMeanwhile) {
  const std::string path = Folder.File("file.txt");
  const std::string other = Folder.File("other.txt");
  const struct Case {
    const char* name;
    std::function<bool()> change;
    std::function<std::string()> message;
  } cases[] = {
      {"another name", [&] { return ::link(path.c_str(), other.c_str()) == 0; },
       [&] { return WriteRefusalTest::SharedFile(path, 2); }},
      // Last: it is skipped where no file of another user can be made.
      {"another owner", [&] { return ::chown(path.c_str(), OtherUser, OtherGroup) == 0; },
       [&] { return WriteRefusalTest::OwnerNotKept(path, OtherUser, OtherGroup); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, "old");
    YFileStream stream(ToYString(path), Save);
    stream.Write("new", 3);
    if (!c.change()) GTEST_SKIP() << "no file of another user can be made here";
    ExpectRaise([&] { stream.Commit(); }, c.message(), YException::StreamOpen);
    EXPECT_EQ(ReadFile(path), "old");
    std::filesystem::remove(path);
    std::filesystem::remove(other);
    EXPECT_EQ(Folder.CountEntries(), 0u);
  }
}

TEST_F(YFileStreamTest, OpeningAgainCommitsThePreviousSave) {
  const std::string first = Folder.File("first.txt");
  const std::string second = Folder.File("second.txt");
  WriteFile(second, "2");
  YFileStream stream(ToYString(first), Save);
  stream.Write("1", 1);
  EXPECT_EQ(stream.Open(ToYString(second), ReadOnly), 1);
  EXPECT_EQ(ReadFile(first), "1");
}

TEST(YConsoleStreamTest, LinesEndWithLfAndAreCutAtCrAndLf) {
  PlatformFileHandle readEnd = PlatformInvalidFile;
  PlatformFileHandle writeEnd = PlatformInvalidFile;
  ASSERT_TRUE(PlatformCreatePipe(readEnd, writeEnd));
  {
    YConsoleStream console(readEnd, writeEnd);
    EXPECT_TRUE(console.IsOpen());
    EXPECT_TRUE(console.GetName().IsEmpty());
    console.WriteLine(YString("first\r"));
    console.WriteText(YString("sec"));
    const char16_t eAcute[] = {0x00E9};
    console.WriteLine(YString::FromUtf16(eAcute, 1));
    console.Write("abcdefgh\n", 9);
    PlatformCloseFile(writeEnd);

    char line[8];
    EXPECT_EQ(console.ReadLine(line, 8), YStream::LineComplete);
    EXPECT_STREQ(line, "first");
    EXPECT_EQ(console.ReadLine(line, 8), YStream::LineComplete);
    EXPECT_STREQ(line, "sec\xC3\xA9");
    EXPECT_EQ(console.ReadLine(line, 8), YStream::LineComplete);  // a piece of a long line
    EXPECT_STREQ(line, "abcdefg");
    EXPECT_EQ(console.ReadLine(line, 8), YStream::LineComplete);
    EXPECT_STREQ(line, "h");
    line[0] = '#';
    EXPECT_EQ(console.ReadLine(line, 8), YStream::LineEndOfStream);
    EXPECT_EQ(line[0], '#');  // left as it was
    EXPECT_EQ(console.Read(line, 8), 0);
  }
  // The console never closes its handles.
  EXPECT_TRUE(PlatformCloseFile(readEnd));
}

}  // namespace yfilestream_test
