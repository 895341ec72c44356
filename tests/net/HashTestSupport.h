#pragma once
// Helpers shared by the hash stream tests: a stream that records what is
// written to it, the deterministic test input, digests as text, and a check
// of a raised YException.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/YException.h"
#include "system/YStream.h"

namespace HashTest {

// Keeps every byte written and the size of each Write call.
class RecordingStream : public YStream {
 public:
  void Write(const void* data, int64_t count) override {
    WriteSizes.push_back(count);
    const auto* bytes = static_cast<const unsigned char*>(data);
    Bytes.insert(Bytes.end(), bytes, bytes + count);
  }
  std::vector<unsigned char> Bytes;
  std::vector<int64_t> WriteSizes;
};

// `length` bytes of a 32-bit linear congruential sequence (the top byte of
// each step), the same bytes the expected digests were computed from:
// x = x * 1103515245 + 12345 starting at x = seed.
inline std::vector<unsigned char> GeneratedBytes(int64_t length, uint32_t seed) {
  std::vector<unsigned char> bytes(static_cast<size_t>(length));
  uint32_t x = seed;
  for (auto& byte : bytes) {
    x = x * 1103515245u + 12345u;
    byte = uint8_t(x >> 24);
  }
  return bytes;
}

inline std::string HexText(const unsigned char* bytes, int32_t count, bool upperCase = false) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

inline std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

// Expects `call` to raise a YException with an empty context, the message and the code.
inline void ExpectRaise(const std::function<void()>& call, const std::string& message, int32_t code) {
  try {
    call();
    ADD_FAILURE() << "no exception; expected \"" << message << "\"";
  } catch (const YException& e) {
    EXPECT_TRUE(e.GetContext().IsEmpty());
    EXPECT_EQ(Narrow(e.GetMessage()), message);
    EXPECT_EQ(e.GetCode(), code);
  }
}

}  // namespace HashTest
