// The spectrogram: the analysis length, the split into jobs, the heat map,
// a sine's line at the bin its frequency gives in closed form and at the
// level its amplitude gives, the same picture from any number of jobs, the
// orientations and the unusual inputs.

#include "graphics/audio/YSpectrogramRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "graphics/YBitmap.h"

namespace {

// A sine of the amplitude at frequency, seconds long; silent before onset.
void Sine(YSampleBuffer& buffer, double rate, double frequency, double amplitude, double seconds, double onset = 0.0) {
  const int32_t frames = int32_t(rate * seconds);
  buffer.Allocate(1, frames);
  buffer.SetRate(rate);
  float* samples = buffer.GetChannel(0);
  for (int32_t i = 0; i < frames; ++i)
    samples[i] = i < rate * onset ? 0.0f : float(amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate));
}

std::vector<uint32_t> Pixels(const YBitmap& bitmap) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) pixels.push_back(bitmap.GetPixel(x, y).GetValue());
  return pixels;
}

TEST(Spectrogram, WindowLengthsAndJobSplit) {
  struct {
    double Rate;
    int32_t Length;
  } const lengths[] = {{44100, 4096}, {48000, 4096},   {96000, 8192}, {22050, 2048},
                       {8000, 512},   {192000, 16384}, {20, 2},       {0, 0}};
  for (const auto& l : lengths) EXPECT_EQ(YSpectrogramRenderer::GetWindowLength(l.Rate), l.Length) << l.Rate;

  struct {
    int32_t Cores;
    int32_t Jobs;
  } const jobs[] = {{1, 1}, {2, 1}, {3, 2}, {8, 7}, {16, 15}};
  for (const auto& j : jobs) EXPECT_EQ(YSpectrogramRenderer::GetJobCount(j.Cores), j.Jobs) << j.Cores;

  // Seven jobs over 42 columns take six each; over 5 columns, one each.
  for (int32_t j = 0; j <= 7; ++j) EXPECT_EQ(YSpectrogramRenderer::GetJobStart(j, 7, 42), 6 * j);
  for (int32_t j = 0; j <= 5; ++j) EXPECT_EQ(YSpectrogramRenderer::GetJobStart(j, 5, 5), j);
  EXPECT_EQ(YSpectrogramRenderer::GetJobStart(1, 3, 10), 3);
  EXPECT_EQ(YSpectrogramRenderer::GetJobStart(2, 3, 10), 6);
}

TEST(Spectrogram, HeatMapStops) {
  YSpectrogramRenderer renderer;
  struct {
    float Value;
    uint32_t Color;
  } const cases[] = {
      {0.0f, 0x00000000u},
      {-1.0f, 0x00000000u},
      {0.2f, 0xFF143C78u},
      {0.4f, 0xFFBE6E00u},
      {0.6f, 0xFFFFBE00u},
      {0.8f, 0xFFFFFFFFu},
      {0.9f, 0xFFFFFFFFu},
      {5.0f, 0xFFFFFFFFu},
      {std::nanf(""), 0x00000000u},
      // Halfway from dark blue to orange: t = 128 of 255.
      {0.3f, YColor{uint8_t((0x00 * 128 + 0x78 * 127) / 256), uint8_t((0x6E * 128 + 0x3C * 127) / 256),
                    uint8_t((0xBE * 128 + 0x14 * 127) / 256), uint8_t((255 * 128 + 255 * 127) / 256)}
                 .GetValue()},
  };
  for (const auto& c : cases) EXPECT_EQ(renderer.GetHeatColor(c.Value).GetValue(), c.Color) << c.Value;
}

TEST(Spectrogram, SineLineAtItsBinAndLevel) {
  // 1 kHz at full scale, 48 kHz: one row per bin. The line lies at bin
  // 1023 log(f / 20) / log(1000); its level is the transform's N / 2 = 2048
  // for a full-scale sine, 66.2 dB, read back from the colour between the
  // yellow and white stops (floor 0 dB, top 100 dB).
  YSampleBuffer source;
  Sine(source, 48000.0, 1000.0, 1.0, 1.0);
  YBitmap bitmap(6, 1024);
  YSpectrogramRenderer renderer;
  renderer.First = 4096;  // every column's window lies inside the tone
  renderer.Last = source.GetFrames() - 4097;
  renderer.FloorDb = 0.0;
  renderer.TopDb = 100.0;
  renderer.Render(source, bitmap);

  const double expectedBin = 1023.0 * std::log(1000.0 / 20.0) / std::log(1000.0);
  for (int32_t x = 0; x < 6; ++x) {
    int32_t brightest = 0;
    uint32_t best = 0;
    for (int32_t row = 0; row < 1024; ++row) {
      const YColor pixel = bitmap.GetPixel(x, 1023 - row);
      const uint32_t brightness = uint32_t(pixel.Red) + pixel.Green + pixel.Blue;
      if (brightness > best) {
        best = brightness;
        brightest = row;
      }
    }
    EXPECT_NEAR(brightest, expectedBin, 1.0) << "column " << x;
    const YColor peak = bitmap.GetPixel(x, 1023 - brightest);
    ASSERT_GE(peak.Red, 254);  // between two stops of red 255: 255 x 255 / 256
    // Blue = 255 t / 256 between yellow (blue 0) and white: x = 3 + t / 255.
    const double t = peak.Blue * 256.0 / 255.0;
    const double decibels = (3.0 + t / 255.0) / 5.0 * 100.0;
    EXPECT_NEAR(decibels, 20.0 * std::log10(2048.0), 2.0) << "column " << x;
  }
}

TEST(Spectrogram, SamePictureFromAnyNumberOfJobs) {
  YSampleBuffer source;
  Sine(source, 44100.0, 440.0, 0.5, 1.5, 0.4);
  std::vector<uint32_t> reference;
  for (const int32_t cores : {2, 3, 9}) {
    YSpectrogramRenderer renderer;
    renderer.CoreCount = cores;
    renderer.Last = source.GetFrames() - 1;
    renderer.FloorDb = 20.0;
    renderer.TopDb = 80.0;
    renderer.FrequencyFrom = 0.2;
    renderer.FrequencyTo = 0.8;
    YBitmap bitmap(21, 40);
    renderer.Render(source, bitmap);
    EXPECT_EQ(renderer.GetJobsMade(), YSpectrogramRenderer::GetJobCount(cores));
    EXPECT_TRUE(bitmap.IsChanged());
    if (reference.empty())
      reference = Pixels(bitmap);
    else
      EXPECT_EQ(Pixels(bitmap), reference) << cores << " cores";
  }
}

TEST(Spectrogram, VerticalOrientationStartsAtTheBottom) {
  // Silence for the first half, a tone after: in vertical orientation the
  // early columns are the bottom rows, and low frequencies lie at the left.
  YSampleBuffer source;
  Sine(source, 48000.0, 200.0, 1.0, 2.0, 1.0);
  YSpectrogramRenderer renderer;
  renderer.Vertical = true;
  renderer.Last = source.GetFrames() - 4097;
  renderer.FloorDb = 0.0;
  renderer.TopDb = 100.0;
  YBitmap bitmap(64, 20);
  renderer.Render(source, bitmap);
  const int32_t column = int32_t(std::lround(1023.0 * std::log(200.0 / 20.0) / std::log(1000.0) * 64 / 1024));
  EXPECT_EQ(bitmap.GetPixel(column, 19).Alpha, 0);  // the first (silent) column
  EXPECT_GE(bitmap.GetPixel(column, 0).Red, 254);   // the last, in the tone
  EXPECT_EQ(bitmap.GetPixel(63, 0).Alpha, 0);       // nothing at 20 kHz
}

TEST(Spectrogram, UnusualInput) {
  YSpectrogramRenderer renderer;
  YSampleBuffer source;
  Sine(source, 48000.0, 1000.0, 1.0, 0.1);
  YBitmap empty;
  try {
    renderer.Render(source, empty);
    FAIL() << "no exception";
  } catch (const YException& exception) {
    EXPECT_EQ(exception.GetMessage(), YString("Bitmap is not initialized."));
  }

  // No frames: the whole bitmap transparent.
  YSampleBuffer none;
  YBitmap cleared(8, 8);
  cleared.Fill(YColor{1, 2, 3, 4});
  renderer.Render(none, cleared);
  for (uint32_t pixel : Pixels(cleared)) EXPECT_EQ(pixel, 0u);

  // Silence clamps to the floor: the first stop everywhere.
  YSampleBuffer silent;
  silent.Allocate(1, 48000);
  std::fill(silent.GetChannel(0), silent.GetChannel(0) + 48000, 0.0f);
  YBitmap quiet(5, 16);
  renderer.Last = 47999;
  renderer.Render(silent, quiet);
  for (uint32_t pixel : Pixels(quiet)) EXPECT_EQ(pixel, 0u);

  // A one-pixel time axis shows the middle of the range; samples that are
  // not finite, and a range past the buffer, paint without failing.
  source.GetChannel(0)[source.GetFrames() / 2] = std::nanf("");
  YBitmap single(1, 32);
  renderer.Last = source.GetFrames() - 1;
  renderer.Render(source, single);
  for (uint32_t pixel : Pixels(single)) EXPECT_EQ(pixel, 0u);  // a spectrum of NaN shows as the floor
  renderer.Last = 2147483647;
  renderer.Render(source, single);
  // A rate too low to analyse paints the floor.
  source.SetRate(10.0);
  YBitmap slow(4, 4);
  renderer.Render(source, slow);
  for (uint32_t pixel : Pixels(slow)) EXPECT_EQ(pixel, 0u);
}

}  // namespace
