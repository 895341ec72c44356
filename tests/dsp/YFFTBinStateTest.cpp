#include "dsp/YFFTBinState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FFTBinState, NewRecordIsAtRest) {
  YFFTBinState state;
  EXPECT_EQ(state.AveragingTime, 0.01);
  EXPECT_EQ(state.FrameRate, 0.0);
  EXPECT_EQ(state.Window.GetLength(), 1);
  EXPECT_EQ(state.Window.Scale, 1.0);
  EXPECT_EQ(state.Window.Ring[0], 0.0f);
  EXPECT_EQ(state.Average.GetLength(), 1);
}

TEST(FFTBinState, ConfigureSizesBothAverages) {
  const double frameRate = 48000.0 / 512.0;  // 93.75 frames per second
  const struct {
    double time;
    int32_t window;
    int32_t average;
  } cases[] = {{0.05, 4, 4}, {0.001, 1, 1}, {0.2, 18, 18}, {0.005, 1, 1}};
  for (const auto& c : cases) {
    YFFTBinState state;
    state.Configure(c.time, 0.01, frameRate);
    EXPECT_EQ(state.Window.GetLength(), c.window) << c.time;
    EXPECT_EQ(state.Average.GetLength(), c.average) << c.time;
    EXPECT_DOUBLE_EQ(state.RiseScale, frameRate / 44100.0);
    EXPECT_DOUBLE_EQ(state.Decay, std::exp(-1.0 / (frameRate * 0.01)));
  }
  YFFTBinState state;
  state.Configure(0.05, 0.0, frameRate);
  EXPECT_EQ(state.Decay, 0.0);
}

TEST(FFTBinState, RisingLevelsAreTransientSteadyOnesAreNot) {
  YFFTBinState state;
  state.Configure(0.05, 0.02, 93.75);
  float amount = 1.0f;
  // The start out of silence is a rise; once the level holds, the amount
  // releases towards 0.
  for (int32_t i = 0; i < 60; ++i) amount = state.Feed(0.01f);
  EXPECT_LT(amount, 1e-6f);
  EXPECT_EQ(state.Feed(1.0f), 1.0f);  // a jump of 40 dB
  // Then it holds and decays by the release.
  const double held = state.Held;
  const float next = state.Feed(1.0f);
  EXPECT_LT(next, 1.0f);
  EXPECT_GE(double(next), state.Decay * std::min(held, 1.0) - 1e-6);
}

TEST(FFTBinState, UnchangedWindowKeepsItsHistory) {
  YFFTBinState state;
  state.Configure(0.05, 0.01, 93.75);
  for (int32_t i = 0; i < 3; ++i) state.Feed(0.5f);
  const double sum = state.Window.Sum;
  state.Configure(0.05, 0.5, 93.75);  // other release, same window
  EXPECT_EQ(state.Window.Sum, sum);
  state.Configure(0.1, 0.5, 93.75);  // a longer window starts from rest
  EXPECT_EQ(state.Window.Sum, 0.0);
}

}  // namespace
