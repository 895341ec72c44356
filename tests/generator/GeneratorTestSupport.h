#pragma once
// Helpers of the signal generator tests.

#include <string>

#include "core/YRandom.h"
#include "core/YString.h"

namespace GeneratorTest {

inline std::string Ascii(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out.push_back(char(text[i]));
  return out;
}

// Keeps the process-wide random state as it was before a test.
class RandomStateGuard {
 public:
  RandomStateGuard() : Saved(YRandom::GetState()) {}
  ~RandomStateGuard() { YRandom::SetState(Saved); }

 private:
  uint64_t Saved;
};

}  // namespace GeneratorTest
