#include "system/YMappedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "system/StreamTestSupport.h"

namespace ymappedfile_test {

using StreamTest::ExpectRaise;
using StreamTest::ToYString;

namespace {

class YMappedFileTest : public ::testing::Test {
 protected:
  StreamTest::TempFolder Folder;
};

}  // namespace

TEST_F(YMappedFileTest, ReadsAndSeeksWithinTheFile) {
  const std::string path = Folder.File("ten.bin");
  StreamTest::WriteFile(path, "0123456789");
  YMemoryMappedFile file;
  EXPECT_FALSE(file.IsOpen());
  file.Open(ToYString(path));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.GetSize(), 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData()), 10), "0123456789");

  file.Seek(-3, YStream::SeekEnd);
  EXPECT_EQ(file.GetPosition(), 7);
  char buffer[5] = {};
  EXPECT_EQ(file.Read(buffer, 5), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_TRUE(file.IsEnd());
  EXPECT_EQ(file.Read(buffer, 5), 0);

  struct Case {
    int64_t offset;
    int32_t origin;
    int64_t position;
  } cases[] = {{-5, YStream::SeekStart, 0},
               {50, YStream::SeekStart, 10},
               {-2, YStream::SeekCurrent, 8},
               {INT64_MIN, YStream::SeekEnd, 0},
               {INT64_MAX, YStream::SeekCurrent, 10}};
  for (const Case& c : cases) {
    file.Seek(c.offset, c.origin);
    EXPECT_EQ(file.GetPosition(), c.position) << c.offset;
  }
  ExpectRaise([&] { file.Seek(0, 7); }, "Invalid seek origin.", YException::InvalidArgument);
  ExpectRaise([&] { file.Read(buffer, -1); }, "Trying to read a block of negative size.", YException::General);

  // Only reading is offered.
  ExpectRaise([&] { file.Write("x", 1); }, "Service \"write to stream\" is not implemented.",
              YException::NotImplemented);
  ExpectRaise([&] { file.Flush(); }, "Service \"flush stream\" is not implemented.", YException::NotImplemented);
  ExpectRaise([&] { file.Truncate(); }, "Service \"truncate stream\" is not implemented.", YException::NotImplemented);

  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.GetName().IsEmpty());
  EXPECT_EQ(file.GetSize(), 0);
  EXPECT_EQ(file.Read(buffer, 5), 0);
}

TEST_F(YMappedFileTest, FailuresNameThePathAsGiven) {
  const std::string empty = Folder.File("empty.bin");
  StreamTest::WriteFile(empty, "");
  const std::string missing = Folder.File("missing.bin");
  // A FIFO nobody writes to: refused at once, never waited on.
  const std::string fifo = Folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {empty, "Could not create file mapping for " + empty + ". Error: Invalid argument"},
      {fifo, "Could not create file mapping for " + fifo + ". Error: Invalid argument"},
      {missing, "Could not open file " + missing + " for mapping. Error: No such file or directory"},
      {Folder.Path.string(), "Could not open file " + Folder.Path.string() + " for mapping. Error: Is a directory"},
  };
  for (const Case& c : cases) {
    YMemoryMappedFile file;
    ExpectRaise([&] { file.Open(ToYString(c.path)); }, c.message, YException::General);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0);
    char byte;
    EXPECT_EQ(file.Read(&byte, 1), 0);
    EXPECT_TRUE(file.IsEnd());
  }
}

TEST_F(YMappedFileTest, OpeningAgainReplacesTheMapping) {
  const std::string first = Folder.File("a.bin");
  const std::string second = Folder.File("b.bin");
  StreamTest::WriteFile(first, "first file");
  StreamTest::WriteFile(second, "2nd");
  YMemoryMappedFile file;
  file.Open(ToYString(first));
  file.Seek(8, YStream::SeekStart);
  file.Open(ToYString(second));
  EXPECT_EQ(StreamTest::Narrow(file.GetName()), second);
  EXPECT_EQ(file.GetSize(), 3);
  // The position is kept, so it may lie beyond the new size: reads give nothing.
  char buffer[4];
  EXPECT_EQ(file.Read(buffer, 4), 0);
  file.Seek(0, YStream::SeekStart);
  EXPECT_EQ(file.Read(buffer, 4), 3);
}

}  // namespace ymappedfile_test
