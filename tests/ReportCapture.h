#pragma once
// Collects the diagnostic reports (ReportSystemException) of one test.

#include <mutex>
#include <string>
#include <vector>

#include "core/YException.h"

// The ASCII text of a message.
inline std::string Utf8Of(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

class ReportCapture {
 public:
  ReportCapture() { Previous = SetSystemExceptionSink(&Sink); }
  ~ReportCapture() {
    SetSystemExceptionSink(Previous);
    std::lock_guard<std::mutex> guard(Mutex);
    Reports.clear();
  }
  static std::vector<std::string> Get() {
    std::lock_guard<std::mutex> guard(Mutex);
    return Reports;
  }

 private:
  static void Sink(const YString& text) {
    std::lock_guard<std::mutex> guard(Mutex);
    Reports.push_back(Utf8Of(text));
  }
  static inline std::mutex Mutex;
  static inline std::vector<std::string> Reports;
  YSystemExceptionSink Previous;
};
