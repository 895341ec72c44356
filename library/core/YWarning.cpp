#include "core/YWarning.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "core/YException.h"
#include "platform/YPlatformUtf8.h"

namespace {

std::atomic<YWarningDisplay> WarningDisplay{nullptr};

void WriteToStandardError(const YString& text) {
  std::string line = PlatformToUtf8(text.WideChars(), text.GetLength());
  if (line.empty() || line.back() != '\n') line += '\n';
  // One write call, so warnings of different threads do not interleave.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

YWarningDisplay SetWarningDisplay(YWarningDisplay display) { return WarningDisplay.exchange(display); }

void ShowWarningBox(const YString& text) {
  // A warning must never end the operation that shows it: neither a failing
  // display nor a failing sink passes on.
  try {
    if (YWarningDisplay display = WarningDisplay.load())
      display(text);
    else
      WriteToStandardError(text);
  } catch (...) {
  }
  try {
    ReportSystemException(text);
  } catch (...) {
  }
}
