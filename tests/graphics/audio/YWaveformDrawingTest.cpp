// Waveforms drawn into bitmaps: the joined-line path (its points and the
// pen), the column path checked against the extremes of each column's
// samples found by a plain loop, the scale modes, the vertical orientation,
// the averaging of a second trace, the errors, and small snapshots.

#include "graphics/audio/YWaveformDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Snapshot.h"
#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "graphics/YBitmap.h"

namespace {

constexpr YColor Green{60, 200, 40, 255};
constexpr YColor Orange{20, 140, 240, 255};

YBitmap Blank(int32_t width, int32_t height) {
  YBitmap bitmap(width, height);
  bitmap.Fill(YColor{});
  return bitmap;
}

void Fill(YSampleBuffer& buffer, const std::vector<std::vector<float>>& channels) {
  buffer.Allocate(int32_t(channels.size()), int32_t(channels[0].size()));
  for (size_t c = 0; c < channels.size(); ++c)
    std::copy(channels[c].begin(), channels[c].end(), buffer.GetChannel(int32_t(c)));
}

bool Drawn(const YBitmap& bitmap, int32_t x, int32_t y) { return bitmap.GetPixel(x, y).Alpha != 0; }

// The amplitude coordinate of the linear scale.
int32_t Coord(double value, double lo, double hi, int32_t axis) { return int32_t((hi - value) * axis / (hi - lo)); }

TEST(Waveform, TenSamplesOverOneHundredPixels) {
  std::vector<float> samples(10);
  for (int32_t i = 0; i < 10; ++i) samples[size_t(i)] = float(std::sin(i * 0.7) * 0.8);
  YSampleBuffer source;
  Fill(source, {samples});
  YBitmap bitmap = Blank(100, 50);
  DrawWaveform(source, bitmap, false, 0, 9, -1.0, 1.0, Green, Orange, 0);

  // From the middle of the left edge to the first sample, then through
  // x = 11, 22, ... 88 to x = 100, which the clip stops at column 99.
  EXPECT_TRUE(Drawn(bitmap, 0, 25));
  for (int32_t i = 0; i < 9; ++i) {
    const int32_t x = int32_t(i * 100.0 * (1.0 / 9.0));
    EXPECT_EQ(bitmap.GetPixel(x, Coord(samples[size_t(i)], -1, 1, 50)).Alpha, 255) << i;
  }
  bool lastColumn = false;
  for (int32_t y = 0; y < 50; ++y) lastColumn = lastColumn || Drawn(bitmap, 99, y);
  EXPECT_TRUE(lastColumn);
  EXPECT_EQ(bitmap.GetLinePosition(), (YPoint{100, Coord(samples[9], -1, 1, 50)}));
}

TEST(Waveform, SingleSampleInBothOrientations) {
  YSampleBuffer source;
  Fill(source, {{0.5f, 0.9f}});
  YBitmap horizontal = Blank(40, 20);
  horizontal.SetLinePosition(YPoint{3, 3});
  DrawWaveform(source, horizontal, false, 0, 0, -1.0, 1.0, Green, Orange, 0);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 40; ++x) EXPECT_EQ(Drawn(horizontal, x, y), y == 5) << x << "," << y;
  EXPECT_EQ(horizontal.GetLinePosition(), (YPoint{3, 3}));  // the pen stays

  YBitmap vertical = Blank(20, 40);
  DrawWaveform(source, vertical, true, 0, 0, -1.0, 1.0, Green, Orange, 0);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(Drawn(vertical, x, y), x == 5) << x << "," << y;
}

// The span each column should show: the extremes of its samples (clamped to
// -1..1), joined to the previous column's, placed by the scale.
std::vector<std::pair<int32_t, int32_t>> ExpectedColumns(const std::vector<float>& samples, int32_t columns,
                                                         int32_t axis, double lo, double hi) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  const int64_t count = int64_t(samples.size());
  int64_t begin = 0;
  float previousMin = 0.0f, previousMax = 0.0f;
  for (int32_t c = 0; c < columns; ++c) {
    const int64_t end = (c + 1) * count / columns;
    float low = 0.0f, high = 0.0f;
    if (end > begin) {
      low = *std::min_element(samples.begin() + begin, samples.begin() + end);
      high = *std::max_element(samples.begin() + begin, samples.begin() + end);
    }
    begin = end;
    low = std::max(low, -1.0f);
    high = std::min(high, 1.0f);
    high = std::max(high, previousMin);
    low = std::min(low, previousMax);
    previousMin = low;
    previousMax = high;
    spans.emplace_back(std::max(Coord(high, lo, hi, axis), 0), std::min(Coord(low, lo, hi, axis), axis - 1));
  }
  return spans;
}

TEST(Waveform, ColumnsShowTheExtremesOfTheirSamplesJoined) {
  std::vector<float> samples(1000);
  uint32_t state = 12345;
  for (float& sample : samples) {
    state = state * 1664525u + 1013904223u;
    sample = float(int32_t(state >> 8) % 2400 - 1200) / 1000.0f;  // -1.2 .. 1.2, some beyond full scale
  }
  for (int32_t i = 300; i < 320; ++i) samples[size_t(i)] = 0.6f + float(i % 3) * 0.05f;  // columns above zero
  YSampleBuffer source;
  Fill(source, {samples});
  YBitmap bitmap = Blank(100, 64);
  DrawWaveform(source, bitmap, false, 0, 999, -1.5, 1.5, Green, Orange, 0);
  const auto spans = ExpectedColumns(samples, 100, 64, -1.5, 1.5);
  for (int32_t x = 0; x < 100; ++x) {
    for (int32_t y = 0; y < 64; ++y) {
      const bool inside = y >= spans[size_t(x)].first && y <= spans[size_t(x)].second;
      ASSERT_EQ(Drawn(bitmap, x, y), inside) << "column " << x << " row " << y;
    }
  }
  // Column 30 lies above zero yet reaches down to column 29's maximum.
  EXPECT_GE(spans[30].second, Coord(0.6, -1.5, 1.5, 64));
  // A sample of 2 would lie at row 10 of -3..3; it is clamped to 1 (row 20).
  YSampleBuffer loud;
  Fill(loud, {{0.0f, 2.0f, 0.5f, 0.0f}});
  YBitmap clamped = Blank(2, 60);
  DrawWaveform(loud, clamped, false, 0, 3, -3.0, 3.0, Green, Orange, 0);
  EXPECT_FALSE(Drawn(clamped, 0, 19));
  EXPECT_TRUE(Drawn(clamped, 0, 20));
}

TEST(Waveform, DecibelScaleOverColumns) {
  // Column 0 spans -0.5 .. 0.25 (crossing zero): from f(0.5) to the far end.
  // Column 1 spans 0.1 .. 0.5: from f(0.5) to f(0.1).
  YSampleBuffer source;
  Fill(source, {{-0.5f, 0.25f, 0.1f, 0.5f}});
  YBitmap bitmap = Blank(2, 100);
  DrawWaveform(source, bitmap, false, 0, 3, 0.0, 1.0, Green, Orange, 3);
  const int32_t top = int32_t((1.0 - WaveformScale(0.5f, 3)) * 100);
  const int32_t low = int32_t((1.0 - WaveformScale(0.1f, 3)) * 100);
  EXPECT_EQ(top, 7);   // -6 dB of 80 below the top of 100 rows
  EXPECT_EQ(low, 24);  // -20 dB, just above 0.75 for the float nearest 0.1
  for (int32_t y = 0; y < 100; ++y) {
    EXPECT_EQ(Drawn(bitmap, 0, y), y >= top) << y;
    EXPECT_EQ(Drawn(bitmap, 1, y), y >= top && y <= low) << y;
  }

  struct {
    float Value;
    int32_t Scale;
    double Expected;
  } const scales[] = {
      {-0.5f, 0, -0.5},      {-0.5f, 1, 0.5},
      {-0.5f, 2, 0.25},      {0.5f, 9, 0.5},
      {1.0f, 3, 1.0},        {0.0001f, 3, std::log(double(0.0001f)) * 0.10857362047581297 + 1.0},
      {0.0000999f, 3, 0.0},  {0.000001f, 4, std::log(double(0.000001f)) * 0.07238241365054197 + 1.0},
      {0.00000099f, 4, 0.0},
  };
  for (const auto& s : scales)
    EXPECT_DOUBLE_EQ(WaveformScale(s.Value, s.Scale), s.Expected) << s.Value << " " << s.Scale;
}

TEST(Waveform, VerticalOrientationAndChannels) {
  // A rising ramp: the first sample at the bottom row, the last at the top;
  // high values lie at the left. The second channel takes the odd colour.
  std::vector<float> ramp(8), silent(8, 0.0f);
  for (int32_t i = 0; i < 8; ++i) ramp[size_t(i)] = -0.9f + 0.25f * float(i);
  YSampleBuffer source;
  Fill(source, {ramp, silent});
  YBitmap bitmap = Blank(40, 80);
  DrawWaveform(source, bitmap, true, 0, 7, -1.0, 1.0, Green, Orange, 0);
  EXPECT_TRUE(Drawn(bitmap, Coord(ramp[7], -1, 1, 40), int32_t((7 - 7) * 80.0 / 7)));
  EXPECT_TRUE(Drawn(bitmap, Coord(ramp[1], -1, 1, 40), int32_t((7 - 1) * 80.0 / 7)));
  EXPECT_GT(Coord(ramp[0], -1, 1, 40), Coord(ramp[7], -1, 1, 40));
  EXPECT_TRUE(bitmap.GetPixel(20, 70).SameRgb(Orange));
}

TEST(Waveform, SecondTraceAveragesTheFirst) {
  YSampleBuffer source;
  Fill(source, {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}});
  YBitmap bitmap = Blank(3, 10);
  DrawWaveform(source, bitmap, false, 0, 4, -1.0, 1.0, Green, Green, 0);
  DrawWaveform(source, bitmap, false, 0, 4, -1.0, 1.0, Orange, Orange, 0);
  const YColor pixel = bitmap.GetPixel(1, 5);
  EXPECT_EQ(pixel, (YColor{uint8_t((60 + 20) / 2), uint8_t((200 + 140) / 2), uint8_t((40 + 240) / 2), 255}));
}

TEST(Waveform, ErrorsAndUnusualInput) {
  YSampleBuffer source;
  Fill(source, {{0.5f, -0.5f}});
  YBitmap empty;
  try {
    DrawWaveform(source, empty, false, 0, 1, -1.0, 1.0, Green, Orange, 0);
    FAIL() << "no exception";
  } catch (const YException& exception) {
    EXPECT_EQ(exception.GetMessage(), YString("Bitmap is not initialized."));
  }

  YSampleBuffer none;
  YBitmap untouched = Blank(10, 10);
  untouched.ClearChanged();
  DrawWaveform(none, untouched, false, 0, 5, -1.0, 1.0, Green, Orange, 0);
  DrawWaveform(source, untouched, false, 0, 1, 0.5, 0.5, Green, Orange, 0);  // no amplitude range
  EXPECT_FALSE(untouched.IsChanged());

  // A reversed range only sets the pen.
  untouched.SetLinePosition(YPoint{7, 7});
  DrawWaveform(source, untouched, false, 1, 0, -1.0, 1.0, Green, Orange, 0);
  EXPECT_EQ(untouched.GetLinePosition(), (YPoint{0, 5}));
  EXPECT_FALSE(untouched.IsChanged());

  // Samples that are not finite, and samples past the buffer, are drawn as 0.
  const float inf = std::numeric_limits<float>::infinity();
  YSampleBuffer odd;
  Fill(odd, {{std::numeric_limits<float>::quiet_NaN(), inf, -inf, 0.0f}});
  YBitmap lines = Blank(40, 20);
  DrawWaveform(odd, lines, false, 0, 3, -1.0, 1.0, Green, Orange, 0);
  YBitmap columns = Blank(2, 20);
  DrawWaveform(odd, columns, false, 0, 9, -1.0, 1.0, Green, Orange, 0);
  for (const YBitmap* bitmap : {&lines, &columns})
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < bitmap->GetWidth(); ++x) EXPECT_EQ(Drawn(*bitmap, x, y), y == 10) << x << "," << y;
}

TEST(Waveform, Snapshots) {
  std::vector<float> wave(400);
  for (size_t i = 0; i < wave.size(); ++i)
    wave[i] = float(0.7 * std::sin(double(i) * 0.05) + 0.25 * std::sin(double(i) * 0.9));
  std::vector<float> quiet(wave);
  for (float& sample : quiet) sample *= 0.3f;
  YSampleBuffer source;
  Fill(source, {wave, quiet});

  YBitmap lines = Blank(64, 32);
  DrawWaveform(source, lines, false, 0, 40, -1.0, 1.0, Green, Orange, 0);
  EXPECT_SNAPSHOT(lines, "waveform_lines");

  YBitmap columns = Blank(64, 32);
  DrawWaveform(source, columns, false, 0, 399, -1.0, 1.0, Green, Orange, 0);
  EXPECT_SNAPSHOT(columns, "waveform_columns");

  YBitmap decibels = Blank(64, 32);
  DrawWaveform(source, decibels, false, 0, 399, 0.0, 1.0, Green, Orange, 3);
  EXPECT_SNAPSHOT(decibels, "waveform_decibels");

  YBitmap vertical = Blank(32, 64);
  DrawWaveform(source, vertical, true, 0, 399, -1.0, 1.0, Green, Orange, 0);
  EXPECT_SNAPSHOT(vertical, "waveform_vertical");
}

}  // namespace
