#include "core/YWarning.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "core/YException.h"
#include "platform/YPlatformUtf8.h"

namespace {

std::atomic<YWarningDisplay> WarningDisplay{nullptr};

}  // namespace

void WriteWarningToStandardError(const YString& text) {
  // A private copy's writable characters are UTF-16 whatever the storage: a
  // borrowed literal's own characters are 8-bit.
  YString wide(text);
  std::string line = PlatformToUtf8(wide.MutableChars(), wide.GetLength());
  if (line.empty() || line.back() != '\n') line += '\n';
  // One write call, so warnings of different threads do not interleave.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

YWarningDisplay SetWarningDisplay(YWarningDisplay display) { return WarningDisplay.exchange(display); }

void ShowWarningBox(const YString& text) {
  // A warning must never end the operation that shows it: neither a failing
  // display nor a failing sink passes on.
  try {
    if (YWarningDisplay display = WarningDisplay.load())
      display(text);
    else
      WriteWarningToStandardError(text);
  } catch (...) {
  }
  try {
    ReportSystemException(text);
  } catch (...) {
  }
}
