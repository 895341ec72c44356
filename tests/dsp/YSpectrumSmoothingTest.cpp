// The tuner's spectrum smoothing bit for bit against the numpy float32 model
// of its recursion (data/make_spectrum_smoothing_reference.py), in place and
// into another array; a rate of 0 and an empty spectrum.

#include "dsp/YSpectrumSmoothing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "dsp/data/SpectrumSmoothingReference.h"

namespace {

namespace R = SpectrumSmoothingReference;

struct SmoothingCase {
  const char* Name;
  const uint32_t* Input;
  const uint32_t* Output;
  int32_t Count;
  double Rate;
};

std::vector<float> Floats(const uint32_t* words, int32_t count) {
  std::vector<float> values(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) values[size_t(i)] = std::bit_cast<float>(words[i]);
  return values;
}

TEST(SpectrumSmoothing, MatchesTheFloat32ModelBitForBit) {
  const SmoothingCase cases[] = {
      {"light", R::LightInput, R::LightOutput, R::LightCount, R::LightRate},
      {"heavy", R::HeavyInput, R::HeavyOutput, R::HeavyCount, R::HeavyRate},
      {"seven bins", R::ShortInput, R::ShortOutput, R::ShortCount, R::ShortRate},
  };
  for (const SmoothingCase& c : cases) {
    const std::vector<float> input = Floats(c.Input, c.Count);
    std::vector<float> apart(input.size(), -1.0f);
    SmoothSpectrum(input.data(), apart.data(), c.Count, c.Rate);
    std::vector<float> inPlace = input;
    SmoothSpectrum(inPlace.data(), inPlace.data(), c.Count, c.Rate);
    for (int32_t i = 0; i < c.Count; ++i) {
      EXPECT_EQ(std::bit_cast<uint32_t>(apart[size_t(i)]), c.Output[i]) << c.Name << " bin " << i;
      EXPECT_EQ(std::bit_cast<uint32_t>(inPlace[size_t(i)]), c.Output[i]) << c.Name << " bin " << i;
    }
  }
}

TEST(SpectrumSmoothing, RateZeroLeavesAllZerosAndAnEmptySpectrumNothing) {
  const std::vector<float> input = Floats(R::ShortInput, R::ShortCount);
  std::vector<float> out(input.size(), -1.0f);
  SmoothSpectrum(input.data(), out.data(), R::ShortCount, 0.0);
  for (float v : out) EXPECT_EQ(std::bit_cast<uint32_t>(v), 0u);
  SmoothSpectrum(input.data(), out.data(), 0, 48000.0);
  SmoothSpectrum(input.data(), out.data(), -3, 48000.0);
  for (float v : out) EXPECT_EQ(std::bit_cast<uint32_t>(v), 0u);
}

}  // namespace
