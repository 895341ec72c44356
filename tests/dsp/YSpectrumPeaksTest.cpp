#include "dsp/YSpectrumPeaks.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

struct PeakCase {
  const char* Name;
  std::vector<float> Spectrum;
  int32_t MaxPeaks;
  std::vector<int32_t> Peaks;
  std::vector<int32_t> Bounds;
};

TEST(SpectrumPeaks, Table) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const PeakCase cases[] = {
      {"four bins have no peak", {0, 5, 0, 0}, 8, {}, {4}},
      {"one peak", {0, 1, 5, 1, 0}, 8, {2}, {1, 5}},
      {"edges never count", {9, 0, 0, 0, 0, 0, 9}, 8, {}, {7}},
      {"two neighbours each side", {0, 1, 5, 4, 6, 1, 0, 0}, 8, {4}, {1, 8}},
      {"plateau is no peak", {0, 0, 3, 3, 0, 0}, 8, {}, {6}},
      {"two peaks and the first smallest bin between", {0, 0, 5, 0, 1, 0, 0, 7, 0, 0}, 8, {2, 7}, {1, 3, 10}},
      {"at most maxPeaks", {0, 0, 5, 0, 0, 6, 0, 0, 7, 0, 0}, 2, {2, 5}, {1, 3, 11}},
      {"a left neighbour that is not a number hides nothing", {0, nan, 5, 0, 0}, 8, {2}, {1, 5}},
      {"the first of two equal smallest bins bounds", {0, 1, 5, 1, 0, 0, 7, 0, 0}, 8, {2, 6}, {1, 4, 9}},
  };
  for (const PeakCase& c : cases) {
    const int32_t count = int32_t(c.Spectrum.size());
    std::vector<int32_t> peaks(size_t(count) + 1, -1), bounds(size_t(count) + 2, -1);
    const int32_t found = FindSpectrumPeaks(c.Spectrum.data(), count, peaks.data(), bounds.data(), c.MaxPeaks);
    EXPECT_EQ(std::vector<int32_t>(peaks.begin(), peaks.begin() + found), c.Peaks) << c.Name;
    EXPECT_EQ(std::vector<int32_t>(bounds.begin(), bounds.begin() + found + 1), c.Bounds) << c.Name;
    EXPECT_EQ(FindSpectrumPeaks(c.Spectrum.data(), count, peaks.data(), nullptr, c.MaxPeaks), found) << c.Name;
  }
}

}  // namespace
