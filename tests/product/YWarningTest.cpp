// The framework's warning function: it never blocks, reaches the installed
// display or standard error, and always the diagnostic sink.

#include "core/YWarning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportCapture.h"

namespace {

std::vector<std::string>& Shown() {
  static std::vector<std::string> shown;
  return shown;
}
void RecordingDisplay(const YString& text) { Shown().push_back(Utf8Of(text)); }
void ThrowingDisplay(const YString&) { throw 42; }

class WarningDisplayScope {
 public:
  explicit WarningDisplayScope(YWarningDisplay display) : Previous(SetWarningDisplay(display)) { Shown().clear(); }
  ~WarningDisplayScope() { SetWarningDisplay(Previous); }
  WarningDisplayScope(const WarningDisplayScope&) = delete;
  WarningDisplayScope& operator=(const WarningDisplayScope&) = delete;

 private:
  YWarningDisplay Previous;
};

TEST(FrameworkWarning, GoesToTheDisplayAndTheDiagnosticSink) {
  ReportCapture capture;
  WarningDisplayScope display(&RecordingDisplay);
  ShowWarningBox(YString("Could not open the preset."));
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], "Could not open the preset.");
  EXPECT_EQ(ReportCapture::Get(), std::vector<std::string>{"Could not open the preset."});
}

TEST(FrameworkWarning, WithoutADisplayItWritesToStandardError) {
  ReportCapture capture;
  WarningDisplayScope display(nullptr);
  ::testing::internal::CaptureStderr();
  const char16_t text[] = u"Line one\n\nLine \u00E9";
  ShowWarningBox(YString::FromUtf16(text, int32_t(std::char_traits<char16_t>::length(text))));
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, "Line one\n\nLine \xC3\xA9\n");
  EXPECT_EQ(ReportCapture::Get().size(), 1u);
}

TEST(FrameworkWarning, AFailingDisplayDoesNotEndTheCaller) {
  ReportCapture capture;
  WarningDisplayScope display(&ThrowingDisplay);
  EXPECT_NO_THROW(ShowWarningBox(YString("text")));
  EXPECT_EQ(ReportCapture::Get().size(), 1u);
}

}  // namespace
