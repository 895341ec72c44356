#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/YRandom.h"

namespace {

// glibc's 48-bit generator state for a given state value.
void ToXsubi(uint64_t state, unsigned short xsubi[3]) {
  xsubi[0] = static_cast<unsigned short>(state);
  xsubi[1] = static_cast<unsigned short>(state >> 16);
  xsubi[2] = static_cast<unsigned short>(state >> 32);
}

// Restores the shared state after a test that sets it.
class YRandomTest : public testing::Test {
 protected:
  void SetUp() override { Saved = YRandom::GetState(); }
  void TearDown() override { YRandom::SetState(Saved); }
  uint64_t Saved = 0;
};

TEST_F(YRandomTest, DrawsFollowTheC_LibraryGenerator) {
  for (uint64_t start : {uint64_t(0), uint64_t(0x330E), uint64_t(0x123456789ABCull), YRandom::Mask}) {
    YRandom::SetState(start);
    unsigned short j[3];
    unsigned short n[3];
    ToXsubi(start, j);
    ToXsubi(start, n);
    for (int i = 0; i < 1000; ++i) {
      // Bits 16..47 are what jrand48 returns; bits 17..47 what nrand48 returns.
      const uint64_t state = YRandom::NextState();
      ASSERT_EQ(uint32_t(state >> 16), uint32_t(jrand48(j))) << "draw " << i;
      ASSERT_EQ(int64_t(state >> 17), int64_t(nrand48(n))) << "draw " << i;
    }
    // Next() draws the same bits.
    ToXsubi(YRandom::GetState(), j);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(YRandom::Next(), uint32_t(jrand48(j)));
  }
}

TEST_F(YRandomTest, SeedMatchesSrand48) {
  for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
    YRandom::Seed(seed);
    srand48(long(seed));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(YRandom::Next(), uint32_t(mrand48())) << "seed " << seed;
  }
}

// The range draw, the coin and the choice among eight each take one step and
// read the bits jrand48 returns for that step.
TEST_F(YRandomTest, SmallDrawsReadTheC_LibraryGeneratorsBits) {
  YRandom::SetState(0x5EED5EED5EEDull);
  unsigned short j[3];
  ToXsubi(YRandom::GetState(), j);
  for (int i = 0; i < 300; ++i) {
    const uint32_t expected = uint32_t(jrand48(j));
    switch (i % 5) {
      case 0:
        ASSERT_EQ(YRandom::NextInRange(-3, 9), -3 + int32_t(expected % 13u)) << "draw " << i;
        break;
      case 1:
        ASSERT_EQ(YRandom::NextCoin(), (expected & 1) != 0) << "draw " << i;
        break;
      case 2:
        ASSERT_EQ(YRandom::NextOfEight(), int32_t(expected & 7)) << "draw " << i;
        break;
      case 3:
        ASSERT_EQ(YRandom::NextInRange(7, 7), 7) << "draw " << i;
        break;
      default:
        // The whole int32 range: 2^32 values, no overflow of the span.
        ASSERT_EQ(YRandom::NextInRange(INT32_MIN, INT32_MAX), int32_t(int64_t(INT32_MIN) + int64_t(expected)))
            << "draw " << i;
        break;
    }
  }
}

TEST_F(YRandomTest, AFixedSeedReproducesItsSequence) {
  std::vector<int32_t> first;
  std::vector<int32_t> second;
  for (std::vector<int32_t>* run : {&first, &second}) {
    YRandom::Seed(2024);
    for (int i = 0; i < 50; ++i) run->push_back(YRandom::NextInRange(0, 999));
  }
  EXPECT_EQ(first, second);
}

TEST_F(YRandomTest, UniformDrawsLieInTheUnitInterval) {
  YRandom::SetState(0x0BADC0FFEE42ull);
  unsigned short j[3];
  ToXsubi(YRandom::GetState(), j);
  for (int i = 0; i < 1000; ++i) {
    const double u = YRandom::NextUniform();
    ASSERT_EQ(u, double(uint32_t(jrand48(j))) * YRandom::UnitScale);
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }

  // The state before one whose bits 16..47 are all ones: the step inverted
  // with the multiplier's inverse modulo 2^48.
  uint64_t inverse = 1;
  for (int i = 0; i < 6; ++i) inverse *= 2 - YRandom::Multiplier * inverse;  // Newton: doubles the correct bits
  inverse &= YRandom::Mask;
  ASSERT_EQ((inverse * YRandom::Multiplier) & YRandom::Mask, 1u);
  const uint64_t target = 0xFFFFFFFF1234ull;
  const uint64_t before = ((target - YRandom::Addend) * inverse) & YRandom::Mask;
  ToXsubi(before, j);
  EXPECT_EQ(jrand48(j), -1);
  YRandom::SetState(before);
  EXPECT_EQ(YRandom::NextUniform(), 0.0);
  // The largest other draw stays below 1.
  EXPECT_LT(4294967294.0 * YRandom::UnitScale, 1.0);
}

TEST_F(YRandomTest, ConcurrentDrawsNeitherLoseNorRepeatAState) {
  constexpr int Threads = 8;
  constexpr int Draws = 20000;
  const uint64_t start = 0x5EED5EED5EEDull;
  YRandom::SetState(start);
  std::vector<std::vector<uint64_t>> drawn(Threads);
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&drawn, t] {
      drawn[size_t(t)].reserve(Draws);
      for (int i = 0; i < Draws; ++i) drawn[size_t(t)].push_back(YRandom::NextState());
    });
  }
  for (std::thread& thread : threads) thread.join();

  // Every draw took one step: together the threads saw exactly the next
  // Threads * Draws states of the sequence, each once.
  std::vector<uint64_t> all;
  for (const std::vector<uint64_t>& d : drawn) all.insert(all.end(), d.begin(), d.end());
  std::sort(all.begin(), all.end());
  std::vector<uint64_t> expected;
  uint64_t state = start;
  for (int i = 0; i < Threads * Draws; ++i) expected.push_back(state = YRandom::Step(state));
  EXPECT_EQ(YRandom::GetState(), state);
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(all == expected);

  // Each thread saw its states in sequence order.
  std::vector<uint64_t> order;
  state = start;
  for (int i = 0; i < Threads * Draws; ++i) order.push_back(state = YRandom::Step(state));
  for (const std::vector<uint64_t>& d : drawn) {
    size_t cursor = 0;
    for (uint64_t s : d) {
      while (cursor < order.size() && order[cursor] != s) ++cursor;
      ASSERT_LT(cursor, order.size());
    }
  }
}

TEST_F(YRandomTest, StateKeepsFortyEightBits) {
  YRandom::SetState(~uint64_t(0));
  EXPECT_EQ(YRandom::GetState(), YRandom::Mask);
  EXPECT_LE(YRandom::NextState(), YRandom::Mask);
}

}  // namespace
