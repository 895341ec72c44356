// A fourth-order pair of the IIR kernels used by two threads at once: one
// rebuilds the pair's block matrix again and again while the other runs
// blocks through it. Neither waits for the other (the kernels have no lock to
// wait on), and since every rebuild forms the same matrix from the same
// coefficients, each block gives what the pair gives on one thread (to
// rounding: a block may run through a matrix of its own, formed in another
// place of the code). Run under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "kernels/IIRSection.h"
#include "kernels/KernelTable.h"
#include "kernels/YFilterSection.h"

namespace yfourthorderpairthread_test {

namespace {

// A resonant low-pass and a high-pass (bilinear transform, textbook form).
void SetSection(YFilterSection& s, double fc, double q, bool high) {
  const double w = 2.0 * M_PI * fc / 48000.0, c = std::cos(w), a = std::sin(w) / (2.0 * q), a0 = 1.0 + a;
  const double k = high ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
  s.b0 = k / a0;
  s.b1 = (high ? -2.0 : 2.0) * k / a0;
  s.b2 = k / a0;
  s.feedback1 = 2.0 * c / a0;
  s.feedback2 = -(1.0 - a) / a0;
  s.blockStale = 1;
}

}  // namespace

TEST(FourthOrderPairThread, RebuildsRacingBlocksNeitherWaitNorChangeTheOutput) {
  YFilterSection a, b;
  SetSection(a, 1800.0, 1.4, false);
  SetSection(b, 250.0, 0.7, true);
  FourthOrderSection pair{};
  gKernelTable.CombineSections(&pair, &a, &b);

  constexpr int32_t Block = 128;
  constexpr int32_t Blocks = 400;
  std::vector<double> input(size_t(Block) * Blocks);
  uint32_t noise = 7;
  for (double& x : input) {
    noise = noise * 1664525u + 1013904223u;
    x = double(noise >> 8) / double(1u << 24) - 0.5;
  }
  // One thread alone, block by block (odd lengths end in single steps).
  auto runBlocks = [&](std::vector<double>& data) {
    FourthOrderState state = {};
    for (int32_t k = 0; k < Blocks; ++k) {
      const int32_t n = k % 3 == 0 ? Block - 1 : Block;
      gKernelTable.FourthOrderKernel(&pair, &state, data.data() + size_t(k) * Block, n);
    }
  };
  std::vector<double> want = input;
  runBlocks(want);

  std::atomic<bool> stop{false};
  std::atomic<int64_t> rebuilds{0};
  std::thread rebuilder([&] {
    while (!stop.load()) {
      pair.blockStale.store(1);
      gKernelTable.PrepareFourthOrderBlock(&pair);
      rebuilds.fetch_add(1);
    }
  });
  while (rebuilds.load() == 0) std::this_thread::yield();
  std::vector<double> got = input;
  runBlocks(got);
  stop.store(true);
  rebuilder.join();

  for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-12) << i;
}

}  // namespace yfourthorderpairthread_test
