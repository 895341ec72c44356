#pragma once
// Shared set-up of the event tests: event locking switched on (as while the
// library state is started) and the diagnostic sink captured.

#include <gtest/gtest.h>

#include <vector>

#include "core/YEventLock.h"
#include "core/YException.h"
#include "core/YString.h"

namespace YEventTestSupport {

// Reports of unexpected exceptions seen by the sink (one thread at a time).
inline std::vector<YString>& Reports() {
  static std::vector<YString> reports;
  return reports;
}

inline void CaptureReport(const YString& text) { Reports().push_back(text); }

// Counts the captured reports equal to "SYSTEM EXCEPTION! <operation>".
inline int CountReports(YTextView expected) {
  int n = 0;
  for (const YString& report : Reports()) {
    if (report == expected) ++n;
  }
  return n;
}

class EventFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Reports().clear();
    PreviousSink = SetSystemExceptionSink(&CaptureReport);
    YEventLock::Get().SetActive(true);
  }
  void TearDown() override {
    YEventLock::Get().SetActive(false);
    SetSystemExceptionSink(PreviousSink);
    Reports().clear();
  }

 private:
  YSystemExceptionSink PreviousSink = nullptr;
};

}  // namespace YEventTestSupport
