#pragma once
// A small in-memory stream for the layer tests: writes append to a byte
// vector, reads take from it. It can hand out short reads and counts the
// writes it received, so tests can see how a layer talks to its inner stream.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "system/YStream.h"

class TestByteStream : public YStream {
 public:
  TestByteStream() = default;
  explicit TestByteStream(std::vector<unsigned char> bytes) : Bytes(std::move(bytes)) {}

  void Write(const void* data, int64_t count) override {
    ++WriteCalls;
    WriteSizes.push_back(count);
    const auto* p = static_cast<const unsigned char*>(data);
    Bytes.insert(Bytes.end(), p, p + count);
  }
  int64_t Read(void* buffer, int64_t count) override {
    ++ReadCalls;
    const int64_t left = int64_t(Bytes.size()) - Position;
    const int64_t n = std::max<int64_t>(0, std::min({count, left, MaxRead}));
    if (n > 0) std::memcpy(buffer, Bytes.data() + Position, size_t(n));
    Position += n;
    return n;
  }
  void Seek(int64_t offset, int32_t origin) override {
    if (origin < 0 || origin > 2) RaiseInvalidSeekOrigin();
    const int64_t base = origin == 0 ? 0 : origin == 1 ? Position : int64_t(Bytes.size());
    Position = std::clamp<int64_t>(base + offset, 0, int64_t(Bytes.size()));
  }
  int64_t GetPosition() override { return Position; }
  int64_t GetSize() override { return int64_t(Bytes.size()); }
  bool IsEnd() override { return Position >= int64_t(Bytes.size()); }
  void Flush() override { ++FlushCalls; }

  std::vector<unsigned char> Bytes;
  int64_t Position = 0;
  int64_t MaxRead = INT64_MAX;  // largest piece one Read hands out
  int32_t ReadCalls = 0;
  int32_t WriteCalls = 0;
  int32_t FlushCalls = 0;
  std::vector<int64_t> WriteSizes;
};

// A stream that answers every read with a count it cannot have stored.
class LyingStream : public YStream {
 public:
  explicit LyingStream(int64_t answer) : Answer(answer) {}
  int64_t Read(void*, int64_t) override { return Answer; }
  int64_t Answer;
};
