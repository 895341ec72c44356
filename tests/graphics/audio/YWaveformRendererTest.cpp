// The multi-threaded waveform renderer: for every view (both paths, both
// orientations, the five value modes, zoomed windows, ranges past the buffer,
// a clip rectangle, more jobs than columns) its picture equals DrawWaveform's
// pixel for pixel over a background that the averaging plot mixes with, on
// any number of jobs; the level floor and ceiling against a buffer gated by
// hand; the jobs it makes; the errors.

#include "graphics/audio/YWaveformRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "graphics/YBitmap.h"
#include "graphics/audio/YWaveformDrawing.h"

namespace YWaveformRendererTest {

constexpr YColor Green{60, 200, 40, 255};
constexpr YColor Orange{20, 140, 240, 200};
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Channels of noise in -1.2 .. 1.2 with a quiet stretch and a stretch above
// zero, so that columns cross zero, stay on one side and exceed full scale.
void Noise(YSampleBuffer& buffer, int32_t channels, int32_t frames) {
  buffer.Allocate(channels, frames);
  uint32_t state = 2463534242u;
  for (int32_t c = 0; c < channels; ++c) {
    float* samples = buffer.GetChannel(c);
    for (int32_t i = 0; i < frames; ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const float noise = float(int32_t(state % 2401u) - 1200) / 1000.0f;
      const bool quiet = i % 700 > 500, above = i % 900 < 60;
      samples[i] = quiet ? noise * 0.01f : above ? 0.4f + std::fabs(noise) * 0.3f : noise;
    }
  }
}

// A background the plots average with: transparent, half-opaque and opaque
// stripes of three colours.
YBitmap Background(int32_t width, int32_t height) {
  YBitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const int32_t k = (x / 3 + y / 5) % 4;
      const YColor pixel = k == 0   ? YColor{}
                           : k == 1 ? YColor{200, 10, 90, 128}
                           : k == 2 ? YColor{5, 250, 120, 255}
                                    : YColor{0, 0, 0, 30};
      bitmap.GetRow(y)[x] = pixel;
    }
  bitmap.ClearChanged();
  return bitmap;
}

std::vector<uint32_t> Pixels(const YBitmap& bitmap) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) pixels.push_back(bitmap.GetPixel(x, y).GetValue());
  return pixels;
}

struct View {
  const char* Name;
  bool Vertical;
  int32_t First;
  int32_t Last;
  float From;
  float To;
  int32_t Mode;
  int32_t Width;
  int32_t Height;
  int32_t Channels;
  bool Clip;
};

// The renderer with the view and a gate that lets every sample through.
void SetView(YWaveformRenderer& renderer, const View& v) {
  renderer.Vertical = v.Vertical;
  renderer.First = v.First;
  renderer.Last = v.Last;
  renderer.AmplitudeFrom = v.From;
  renderer.AmplitudeTo = v.To;
  renderer.Mode = v.Mode;
  renderer.EvenColor = Green;
  renderer.OddColor = Orange;
  renderer.LevelFloor = -Infinity;
  renderer.LevelCeiling = Infinity;
}

// DrawWaveform's picture of the view.
YBitmap Reference(const YSampleBuffer& source, const View& v) {
  YBitmap bitmap = Background(v.Width, v.Height);
  if (v.Clip) bitmap.SetClipRect(YRect{7, 4, v.Width - 9, v.Height - 6});
  double lo = 0.0, hi = 0.0;
  GetWaveformAmplitudeRange(v.From, v.To, v.Mode, lo, hi);
  DrawWaveform(source, bitmap, v.Vertical, v.First, v.Last, lo, hi, Green, Orange, v.Mode);
  return bitmap;
}

TEST(WaveformRenderer, SamePictureAsTheSingleThreadedDrawing) {
  constexpr int32_t Frames = 5000;
  const View views[] = {
      {"columns", false, 0, Frames - 1, 0.0f, 1.0f, 0, 97, 40, 2, false},
      {"columns, vertical", true, 0, Frames - 1, 0.0f, 1.0f, 0, 40, 97, 2, false},
      {"columns, zoomed in", false, 1200, 3999, 0.25f, 0.75f, 0, 101, 33, 2, false},
      {"columns, magnitude", false, 0, Frames - 1, 0.0f, 1.0f, 1, 97, 40, 2, false},
      {"columns, square", false, 0, Frames - 1, 0.0f, 0.5f, 2, 97, 40, 2, false},
      {"columns, 80 dB", true, 0, Frames - 1, 0.0f, 1.0f, 3, 40, 97, 2, false},
      {"columns, 120 dB", false, 0, Frames - 1, 0.125f, 1.0f, 4, 97, 40, 2, false},
      {"columns, past both ends", false, -700, Frames + 900, 0.0f, 1.0f, 0, 90, 30, 2, false},
      {"columns, one sample per pixel", false, 0, 64, 0.0f, 1.0f, 0, 64, 30, 2, false},
      {"columns, clipped", false, 0, Frames - 1, 0.0f, 1.0f, 0, 80, 40, 2, true},
      {"columns, clipped, vertical", true, 0, Frames - 1, 0.0f, 1.0f, 3, 40, 80, 3, true},
      {"columns, three channels", false, 0, Frames - 1, 0.0f, 1.0f, 0, 70, 40, 3, false},
      {"columns, more jobs than columns", false, 0, Frames - 1, 0.0f, 1.0f, 0, 3, 40, 2, false},
      {"lines", false, 100, 130, 0.0f, 1.0f, 0, 97, 40, 2, false},
      {"lines, vertical, 80 dB", true, 100, 160, 0.0f, 1.0f, 3, 40, 97, 2, false},
      {"lines, clipped", false, 100, 140, 0.0f, 1.0f, 1, 80, 40, 2, true},
      {"one sample", false, 10, 10, 0.0f, 1.0f, 0, 50, 20, 2, false},
      {"reversed range", false, 20, 10, 0.0f, 1.0f, 0, 50, 20, 2, false},
  };
  for (const View& v : views) {
    YSampleBuffer source;
    Noise(source, v.Channels, Frames);
    const YBitmap reference = Reference(source, v);
    for (const int32_t cores : {1, 3, 8}) {
      YWaveformRenderer renderer;
      renderer.CoreCount = cores;
      SetView(renderer, v);
      YBitmap bitmap = Background(v.Width, v.Height);
      if (v.Clip) bitmap.SetClipRect(YRect{7, 4, v.Width - 9, v.Height - 6});
      renderer.Render(source, bitmap);
      EXPECT_EQ(Pixels(bitmap), Pixels(reference)) << v.Name << ", " << cores << " cores";
      EXPECT_EQ(bitmap.GetLinePosition(), reference.GetLinePosition()) << v.Name;
      EXPECT_EQ(bitmap.IsChanged(), reference.IsChanged()) << v.Name;
    }
  }
}

TEST(WaveformRenderer, LevelFloorAndCeiling) {
  // The renderer's picture of the noise equals DrawWaveform's picture of the
  // noise gated here: magnitudes below the floor become 0, those above the
  // ceiling the ceiling with their sign.
  struct {
    double Floor;
    double Ceiling;
  } const gates[] = {{-20.0, -6.0}, {-140.0, 0.0}, {-3.0, 3.0}};
  const View views[] = {
      {"columns", false, 0, 3999, -0.25f, 1.25f, 0, 97, 60, 2, false},
      {"lines", true, 200, 240, -0.25f, 1.25f, 0, 60, 97, 2, false},
      {"columns, magnitude", false, 0, 3999, 0.0f, 1.5f, 1, 97, 60, 2, false},
  };
  for (const auto& gate : gates) {
    const double floor = std::pow(10.0, gate.Floor / 20.0);
    const float ceiling = float(std::pow(10.0, gate.Ceiling / 20.0));
    for (const View& v : views) {
      YSampleBuffer source, gated;
      Noise(source, v.Channels, 4000);
      Noise(gated, v.Channels, 4000);
      for (int32_t c = 0; c < v.Channels; ++c)
        for (int32_t i = 0; i < 4000; ++i) {
          float& sample = gated.GetChannel(c)[i];
          if (std::fabs(double(sample)) < floor) sample = 0.0f;
          if (std::fabs(sample) > ceiling) sample = sample < 0.0f ? -ceiling : ceiling;
        }
      YWaveformRenderer renderer;
      renderer.CoreCount = 4;
      SetView(renderer, v);
      renderer.LevelFloor = gate.Floor;
      renderer.LevelCeiling = gate.Ceiling;
      YBitmap bitmap = Background(v.Width, v.Height);
      renderer.Render(source, bitmap);
      EXPECT_EQ(Pixels(bitmap), Pixels(Reference(gated, v)))
          << v.Name << ", " << gate.Floor << " .. " << gate.Ceiling << " dB";
    }
  }
}

TEST(WaveformRenderer, OneJobPerCoreButOneMadeOnce) {
  struct {
    int32_t Cores;
    int32_t Jobs;
  } const counts[] = {{1, 1}, {2, 1}, {3, 2}, {8, 7}, {16, 15}};
  YSampleBuffer source;
  Noise(source, 1, 1000);
  for (const auto& c : counts) {
    YWaveformRenderer renderer;
    renderer.CoreCount = c.Cores;
    renderer.Last = 999;
    EXPECT_EQ(renderer.GetJobsMade(), 0);
    YBitmap bitmap(50, 20);
    renderer.Render(source, bitmap);
    EXPECT_EQ(renderer.GetJobsMade(), c.Jobs) << c.Cores;
    renderer.CoreCount = c.Cores + 4;
    renderer.Render(source, bitmap);
    EXPECT_EQ(renderer.GetJobsMade(), c.Jobs) << c.Cores;
  }
  YWaveformRenderer machine;
  machine.Last = 999;
  YBitmap bitmap(50, 20);
  machine.Render(source, bitmap);
  EXPECT_GE(machine.GetJobsMade(), 1);
}

TEST(WaveformRenderer, ErrorsAndEmptyViews) {
  YSampleBuffer source;
  Noise(source, 2, 100);
  YWaveformRenderer renderer;
  renderer.Last = 99;
  for (const int32_t width : {0, 5}) {
    YBitmap bitmap;
    if (width > 0) bitmap.Create(width, 0);
    try {
      renderer.Render(source, bitmap);
      FAIL() << "no exception";
    } catch (const YException& exception) {
      EXPECT_EQ(exception.GetMessage(), YString("Bitmap is not initialized."));
    }
  }

  // No frames, or an empty amplitude window: nothing is drawn.
  YSampleBuffer none;
  YBitmap untouched = Background(10, 10);
  const std::vector<uint32_t> before = Pixels(untouched);
  renderer.Render(none, untouched);
  renderer.AmplitudeFrom = renderer.AmplitudeTo = 0.5f;
  renderer.Render(source, untouched);
  EXPECT_EQ(Pixels(untouched), before);
  EXPECT_FALSE(untouched.IsChanged());
}

}  // namespace YWaveformRendererTest
