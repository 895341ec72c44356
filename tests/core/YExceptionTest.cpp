// The exception type, the system's error text and the guard around entries
// from outside.

#include "core/YException.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/YFormat.h"
#include "core/YGuard.h"

namespace {

std::u16string Units(YTextView text) {
  std::u16string out;
  for (int32_t i = 0; i < text.Length; ++i) out += text[i];
  return out;
}

std::u16string Widen(const std::string& s) {
  std::u16string out;
  for (unsigned char c : s) out += char16_t(c);
  return out;
}

// ---- YException ----

TEST(YExceptionTest, RaisedAndCaughtByReference) {
  try {
    ThrowException(YString("Index out of range."), YException::General);
  } catch (const YException& e) {
    EXPECT_EQ(Units(e.GetMessage()), u"Index out of range.");
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
    const YException copy(e);
    EXPECT_EQ(Units(copy.GetMessage()), u"Index out of range.");
    EXPECT_EQ(copy.GetCode(), 0);
    return;
  }
  FAIL() << "not raised";
}

TEST(YExceptionTest, FormattedMessage) {
  YFormat format("No codec found for encoding {0}.");
  format << "latin9";
  try {
    ThrowException(format);
  } catch (const YException& e) {
    EXPECT_EQ(Units(e.GetMessage()), u"No codec found for encoding latin9.");
    EXPECT_EQ(e.GetCode(), YException::General);
    return;
  }
  FAIL() << "not raised";
}

TEST(YExceptionTest, KeepsContextAndCodeAcrossCopies) {
  const std::string longMessage(200, 'm');  // held in a shared block
  YException original(YString("YFile::Open"), YString::FromCString(longMessage.c_str()), YException::StreamOpen);
  YException assigned(YString(), YString("other"), YException::General);
  assigned = original;
  const YException copied(original);
  const YException* all[] = {&original, &assigned, &copied};
  for (const YException* e : all) {
    EXPECT_EQ(Units(e->GetContext()), u"YFile::Open");
    EXPECT_EQ(Units(e->GetMessage()), Widen(longMessage));
    EXPECT_EQ(e->GetCode(), 257);
  }
}

TEST(YExceptionTest, AreaCodes) {
  EXPECT_EQ(YException::General, 0);
  EXPECT_EQ(YException::NotImplemented, 1);
  EXPECT_EQ(YException::InvalidArgument, 2);
  EXPECT_EQ(YException::StreamData, 256);
  EXPECT_EQ(YException::StreamOpen, 257);
  EXPECT_EQ(YException::StreamNotInitialized, 258);
  EXPECT_EQ(YException::Network, 512);
  EXPECT_EQ(YException::Http, 513);
  EXPECT_EQ(YException::GraphicsDevice, 768);
}

// ---- the system's error text ----

TEST(YExceptionTest, LastErrorTextIsTheSystemsText) {
  for (int number : {ENOENT, EACCES, EINVAL, ENOSPC}) {
    SCOPED_TRACE(number);
    YString text;
    errno = number;
    GetLastErrorText(text);
    EXPECT_EQ(errno, number);  // still there for the caller
    EXPECT_EQ(Units(text), Widen(std::strerror(number)));
  }
}

TEST(YExceptionTest, LastErrorTextWithoutDescription) {
  for (int number : {0, 99999, -1}) {
    SCOPED_TRACE(number);
    YString text("stale");
    errno = number;
    GetLastErrorText(text);
    EXPECT_EQ(Units(text), u"No error description available.");
  }
}

// ---- the guard ----

std::vector<std::u16string>* CapturedReports = nullptr;

void CaptureReport(const YString& text) {
  if (CapturedReports) CapturedReports->push_back(Units(text));
}

class YGuardTest : public testing::Test {
 protected:
  void SetUp() override {
    CapturedReports = &Reports;
    PreviousSink = SetSystemExceptionSink(CaptureReport);
  }
  void TearDown() override {
    SetSystemExceptionSink(PreviousSink);
    CapturedReports = nullptr;
  }

  std::vector<std::u16string> Reports;
  YSystemExceptionSink PreviousSink = nullptr;
};

TEST_F(YGuardTest, ResultPassesThrough) {
  EXPECT_EQ(YGuard("YModule::Initialize", -1, [] { return 42; }), 42);
  bool ran = false;
  YGuard("YEvent::ExecuteImmediately", [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(Reports.empty());
}

TEST_F(YGuardTest, YExceptionGivesNeutralResultWithoutReport) {
  const bool result =
      YGuard("YModule::Initialize", false, []() -> bool { ThrowException(YString("Could not acquire lock.")); });
  EXPECT_FALSE(result);
  YGuard("YEvent::ExecutePendingEvent", [] { ThrowException(YString("Index out of range.")); });
  EXPECT_TRUE(Reports.empty());
}

TEST_F(YGuardTest, OtherExceptionIsReportedOnce) {
  const int result = YGuard("YAudioPlugin::ProcessAudio", 0, []() -> int { throw std::runtime_error("boom"); });
  EXPECT_EQ(result, 0);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0], u"SYSTEM EXCEPTION! YAudioPlugin::ProcessAudio");
}

TEST_F(YGuardTest, AnythingThrownIsCaught) {
  YGuard("YDrawerOpenGL::FillCircle", [] { throw 7; });
  YGuard("YEvent::ExecuteImmediately", [] { throw std::bad_alloc(); });
  const std::vector<std::u16string> expected = {u"SYSTEM EXCEPTION! YDrawerOpenGL::FillCircle",
                                                u"SYSTEM EXCEPTION! YEvent::ExecuteImmediately"};
  EXPECT_EQ(Reports, expected);
}

// Braces in an operation name are text, not placeholders.
TEST_F(YGuardTest, OperationNameIsInsertedAsText) {
  YGuard("Y{0}::Run}", [] { throw 1; });
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0], u"SYSTEM EXCEPTION! Y{0}::Run}");
}

TEST(YGuardSinkTest, WithoutSinkReportsAreDropped) {
  EXPECT_EQ(SetSystemExceptionSink(nullptr), nullptr);
  EXPECT_EQ(YGuard("YModule::Initialize", 5, []() -> int { throw 1; }), 5);
  ReportSystemException(YString("SYSTEM EXCEPTION! x"));
}

}  // namespace
