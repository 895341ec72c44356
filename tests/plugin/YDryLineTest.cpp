#include "plugin/YDryLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A line fed block by block must end where a line that also read its output
// (Process) ends: the same ring, the same position, and so the same delayed
// signal once a bypass reads it.
struct FeedCase {
  const char* Name;
  int32_t Length;
  std::vector<int32_t> Blocks;
};

const FeedCase kFeedCases[] = {
    {"blocks shorter than the ring, wrapping", 100, {32, 32, 32, 32, 7, 64}},
    {"a block as long as the ring", 64, {13, 64, 64, 5}},
    {"blocks longer than the ring", 48, {100, 17, 130, 48}},
    {"a one-sample ring", 1, {1, 3, 1}},
    {"a pass-through line", 0, {32, 16}},
};

std::vector<float> Ramp(int32_t count, float start) {
  std::vector<float> x(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) x[size_t(i)] = start + float(i);
  return x;
}

TEST(DryLine, FeedingLeavesTheLineAsProcessingDoes) {
  for (const FeedCase& c : kFeedCases) {
    SCOPED_TRACE(c.Name);
    YDryLine fed;
    YLatencyDelay processed;
    fed.SetLength(c.Length);
    processed.SetLength(c.Length);
    float start = 1.0f;
    for (const int32_t n : c.Blocks) {
      const std::vector<float> in = Ramp(n, start);
      std::vector<float> scratch(static_cast<size_t>(n)), out(static_cast<size_t>(n));
      fed.Feed(in.data(), scratch.data(), n);
      processed.Process(in.data(), out.data(), n);
      start += float(n);
      ASSERT_EQ(fed.GetPosition(), processed.GetPosition());
    }
    // What a bypass would read next: the same delayed samples.
    const int32_t n = 96;
    const std::vector<float> in = Ramp(n, start);
    std::vector<float> fromFed(static_cast<size_t>(n)), fromProcessed(static_cast<size_t>(n));
    fed.Process(in.data(), fromFed.data(), n);
    processed.Process(in.data(), fromProcessed.data(), n);
    EXPECT_EQ(fromFed, fromProcessed);
  }
}

// Each new length leaves room for the ring alone, and the line delays as a
// latency delay of that length does: silence first, then the input of a
// length ago.
TEST(DryLine, RingHoldsNoRoomBeyondItsLength) {
  YDryLine line;
  for (const int32_t length : {8672, 100, 9000, 8672, 1, 0, 37}) {
    SCOPED_TRACE(length);
    EXPECT_TRUE(line.SetLength(length));
    const int32_t ring = length < 2 ? 1 : length;
    EXPECT_EQ(line.GetBuffer().Count(), ring);
    EXPECT_EQ(line.GetBuffer().Capacity(), ring);
    YLatencyDelay reference;
    reference.SetLength(length);
    line.GetBuffer().Clear();
    reference.GetBuffer().Clear();
    float start = 1.0f;
    for (const int32_t n : {64, 512, 3000, 7}) {
      const std::vector<float> in = Ramp(n, start);
      std::vector<float> out(static_cast<size_t>(n)), expected(static_cast<size_t>(n));
      line.Process(in.data(), out.data(), n);
      reference.Process(in.data(), expected.data(), n);
      ASSERT_EQ(out, expected);
      start += float(n);
    }
  }
}

TEST(DryLine, NothingToFeedChangesNothing) {
  YDryLine line;
  line.SetLength(16);
  const std::vector<float> in = Ramp(8, 1.0f);
  std::vector<float> scratch(8);
  line.Feed(in.data(), scratch.data(), 8);
  const int32_t position = line.GetPosition();
  line.Feed(nullptr, scratch.data(), 8);
  line.Feed(in.data(), scratch.data(), 0);
  EXPECT_EQ(line.GetPosition(), position);
}

}  // namespace
