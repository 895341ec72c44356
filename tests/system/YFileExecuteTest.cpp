#include "system/YFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/YStringArray.h"
#include "system/FileTestSupport.h"

namespace yfileexecute_test {

using FileTest::Narrow;
using FileTest::ReadFile;
using FileTest::ToYString;
using StreamTest::ExpectRaise;

namespace {

// A fake opener first on PATH: it appends one line per start to a record,
// "<argument count>|<each argument>|<working folder>", and ends with exit
// code 7. No real browser or mail program is ever started.
class YFileExecuteTest : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    MakeFolder("bin");
    Record = Path("record.txt");
    MakeFile("bin/xdg-open",
             "#!/bin/sh\n"
             "line=\"$#\"\n"
             "for a in \"$@\"; do line=\"$line|$a\"; done\n"
             "printf '%s|%s\\n' \"$line\" \"$(pwd)\" >> '" +
                 Record +
                 "'\n"
                 "exit 7\n");
    std::filesystem::permissions(Path("bin/xdg-open"), std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    Environment.Set("PATH", Path("bin") + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
  }

  // The record once a start that was not waited for has written its line.
  std::string AwaitRecord() const {
    std::string text = ReadFile(Record);
    for (int i = 0; i < 2000 && (text.empty() || text.back() != '\n'); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      text = ReadFile(Record);
    }
    return text;
  }

  std::string Record;
};

}  // namespace

TEST_F(YFileExecuteTest, OpensTheTargetThroughTheOpenerAndWaitsForItsExitCode) {
  MakeFolder("work");
  EXPECT_EQ(YFile::Execute(ToYString("https://example.org/a b?c=1&d"), nullptr, YPath("work"), true), 7);
  EXPECT_EQ(ReadFile(Record), "1|https://example.org/a b?c=1&d|" + Path("work") + "\n");
  // The process's own current folder did not move.
  EXPECT_NE(std::filesystem::current_path().string(), Path("work"));
}

TEST_F(YFileExecuteTest, NeverRunsTheTargetNorAShell) {
  // A program as the target is handed to the opener, not run.
  MakeFile("program.sh", "#!/bin/sh\ntouch '" + Path("ran") + "'\n");
  std::filesystem::permissions(Path("program.sh"), std::filesystem::perms::owner_all);
  // Shell syntax in a name stays one plain argument.
  const std::string tricky = "a; touch '" + Path("shell") + "' $(touch '" + Path("subst") + "')";
  EXPECT_EQ(YFile::Execute(YPath("program.sh"), nullptr, YString(), true), 7);
  EXPECT_EQ(YFile::Execute(ToYString(tricky), nullptr, YString(), true), 7);
  // A leading "-" never reaches the opener as an option.
  EXPECT_EQ(YFile::Execute(YString("--help"), nullptr, YString(), true), 7);

  EXPECT_FALSE(Present("ran"));
  EXPECT_FALSE(Present("shell"));
  EXPECT_FALSE(Present("subst"));
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(ReadFile(Record), "1|" + Path("program.sh") + "|" + cwd + "\n" + "1|" + tricky + "|" + cwd + "\n" +
                                  "1|./--help|" + cwd + "\n");
}

TEST_F(YFileExecuteTest, WithoutWaitingReturnsZero) {
  EXPECT_EQ(YFile::Execute(YPath("document.pdf")), 0);
  EXPECT_EQ(AwaitRecord(), "1|" + Path("document.pdf") + "|" + std::filesystem::current_path().string() + "\n");
}

TEST_F(YFileExecuteTest, WebAndMailAddresses) {
  YFile::ExecuteWWW(YString());  // starts nothing
  YFile::ExecuteWWW(YString("https://example.org/help"));
  const std::string first = AwaitRecord();
  EXPECT_EQ(first.substr(0, first.find('|', 2)), "1|https://example.org/help");

  std::filesystem::remove(Record);
  YFile::ExecuteMail(YString("support@example.org"), YString("Bug report"));
  const std::string mail = AwaitRecord();
  EXPECT_EQ(mail.substr(0, mail.find('|', 2)), "1|mailto:support@example.org?subject=Bug%20report");
}

TEST_F(YFileExecuteTest, FailuresAreReported) {
  YStringArray arguments;
  arguments.Add(YString("--flag"));
  ExpectRaise([&] { YFile::Execute(YString("x"), &arguments); },
              "Arguments cannot be passed to a file that is opened.", YException::InvalidArgument);

  Environment.Set("PATH", Path("nowhere"));
  ExpectRaise([] { YFile::Execute(YString("https://example.org")); },
              "Could not execute file \"https://example.org\". No such file or directory", YException::General);
  // The guarded forms report nothing to their caller.
  YFile::ExecuteWWW(YString("https://example.org"));
  YFile::ExecuteMail(YString("a@b.c"), YString());
  EXPECT_FALSE(std::filesystem::exists(Record));
}

TEST(YFileMailAddress, PartsArePercentEncoded) {
  struct Case {
    const char16_t* address;
    const char16_t* subject;
    const char* expected;
  } cases[] = {
      {u"a@b.c", u"", "mailto:a@b.c"},
      {u"", u"", "mailto:"},
      {u"", u"x", "mailto:?subject=x"},
      {u"user+tag@b.c", u"Hi there & more?", "mailto:user+tag@b.c?subject=Hi%20there%20%26%20more%3F"},
      // An address cannot smuggle in header fields.
      {u"a@b.c?cc=evil@x.y&bcc=z", u"", "mailto:a@b.c%3Fcc%3Devil@x.y%26bcc%3Dz"},
      {u"a@b.c", u"50% off #1 =/\\", "mailto:a@b.c?subject=50%25%20off%20%231%20%3D%2F%5C"},
      {u"a@b.c", u"Grüße €", "mailto:a@b.c?subject=Gr%C3%BC%C3%9Fe%20%E2%82%AC"},
      {u"a@b.c", u"line\r\nBcc: z", "mailto:a@b.c?subject=line%0D%0ABcc%3A%20z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const YString address = YString::FromUtf16(c.address, int32_t(std::char_traits<char16_t>::length(c.address)));
    const YString subject = YString::FromUtf16(c.subject, int32_t(std::char_traits<char16_t>::length(c.subject)));
    EXPECT_EQ(Narrow(YFile::MakeMailAddress(address, subject)), c.expected);
  }
}

}  // namespace yfileexecute_test
