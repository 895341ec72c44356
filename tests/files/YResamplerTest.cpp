#include "files/YResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "core/YString.h"
#include "kernels/KernelTable.h"
#include "files/YSampleBuffer.h"
#include "files/YWaveChunkList.h"

namespace yresampler_test {

using namespace AudioTest;

namespace {

constexpr double Pi = 3.14159265358979323846;

void Fill(YSampleBuffer& buffer, int32_t channels, int32_t frames, double (*signal)(int32_t channel, int32_t frame)) {
  buffer.Allocate(channels, frames);
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < frames; ++i) buffer.GetChannel(c)[i] = float(signal(c, i));
}

// Frequency (in cycles per frame) and amplitude of the strongest component
// of a signal, by a Goertzel scan refined around the peak.
struct Tone {
  double Frequency;
  double Amplitude;
};
double Magnitude(const float* x, int32_t begin, int32_t end, double frequency) {
  double re = 0.0, im = 0.0;
  for (int32_t i = begin; i < end; ++i) {
    // A Hann window: the peak's height does not depend on the bin grid much.
    const double w = 0.5 - 0.5 * std::cos(2.0 * Pi * (i - begin) / (end - begin));
    re += w * x[i] * std::cos(2.0 * Pi * frequency * i);
    im -= w * x[i] * std::sin(2.0 * Pi * frequency * i);
  }
  return std::sqrt(re * re + im * im) * 4.0 / (end - begin);
}
Tone FindTone(const float* x, int32_t begin, int32_t end, double around) {
  double best = around, step = around / 20.0;
  for (int pass = 0; pass < 6; ++pass) {
    double peak = best, level = -1.0;
    for (int s = -20; s <= 20; ++s) {
      const double f = best + s * step;
      const double m = Magnitude(x, begin, end, f);
      if (m > level) level = m, peak = f;
    }
    best = peak;
    step /= 10.0;
  }
  return {best, Magnitude(x, begin, end, best)};
}

}  // namespace

TEST(YResamplerTest, KernelTableHasItsShape) {
  const auto& h = SincKernelTable();
  struct Row {
    int32_t Entry;
    double Value;
  };
  const Row rows[] = {{0, 0.8314723729548406},        {64, 0.6124609274882937},
                      {128, 0.1586992324220288},      {256, -0.13174368939679199},
                      {512, -0.05514659544968109},    {1024, 0.014894145069194628},
                      {2048, -0.0002483677962776488}, {2463, 0.0}};
  for (const Row& r : rows) EXPECT_NEAR(h[size_t(r.Entry)], r.Value, 1e-5) << r.Entry;
  EXPECT_EQ(h[0], 0.8314723729548406);
  EXPECT_NEAR(h[64], 0.6124609274882937, 1e-12);
  // The 37 taps of every position sum to 1 within 2e-5.
  for (int32_t s = 0; s <= 256; ++s) {
    const double f = s / 256.0;
    double sum = SincKernel(f);
    for (int32_t j = 0; j < 18; ++j) sum += SincKernel(f + 1.0 + j) + SincKernel(1.0 - f + j);
    ASSERT_NEAR(sum, 1.0, 2e-5) << f;
  }
  EXPECT_EQ(SincKernel(-0.5), SincKernel(0.5));
  EXPECT_EQ(SincKernel(19.25), 0.0);
}

TEST(YResamplerTest, ImpulseGivesTheKernel) {
  YSampleBuffer buffer;
  Fill(buffer, 1, 4096, [](int32_t, int32_t i) { return i == 100 ? 1.0 : 0.0; });
  ResampleBuffer(buffer, 8192, true, false);
  ASSERT_EQ(buffer.GetFrames(), 8192);
  EXPECT_NEAR(buffer.GetChannel(0)[200], 0.8314724, 1e-7);
  EXPECT_NEAR(buffer.GetChannel(0)[201], 0.6124609, 1e-7);
  EXPECT_EQ(buffer.GetChannel(0)[199], buffer.GetChannel(0)[201]);
  // Nothing beyond the kernel's 18 input samples (36 output frames).
  EXPECT_EQ(buffer.GetChannel(0)[163], 0.0f);
  EXPECT_EQ(buffer.GetChannel(0)[238], 0.0f);
}

TEST(YResamplerTest, ConstantStaysOneAwayFromTheEnds) {
  struct Case {
    int32_t From, To;
  };
  // Up, down, and lengths that cross the blocks of 1024 input samples.
  const Case cases[] = {{4096, 8192}, {10000, 8192}, {3000, 8192}, {8192, 2049}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.From);
    YSampleBuffer buffer;
    Fill(buffer, 2, c.From, [](int32_t, int32_t) { return 1.0; });
    ResampleBuffer(buffer, c.To, true, false);
    ASSERT_EQ(buffer.GetFrames(), c.To);
    const double ratio = double(c.From) / c.To;
    const int32_t margin = int32_t(std::ceil(19.0 / ratio));
    for (int32_t ch = 0; ch < 2; ++ch)
      for (int32_t i = margin; i < c.To - margin; ++i) ASSERT_NEAR(buffer.GetChannel(ch)[i], 1.0, 2e-5) << i;
    // Upsampled, it falls towards 0 over the last input samples: the last
    // output frames lie past the last input sample.
    if (c.From < c.To) {
      EXPECT_LT(buffer.GetChannel(0)[c.To - 1], 0.7f);
    }
    EXPECT_GT(buffer.GetChannel(0)[0], 0.45f);
  }
}

// A sine keeps its frequency (cycles per input frame x old / new frames) and
// its level through both paths.
TEST(YResamplerTest, SineKeepsFrequencyAndLevel) {
  struct Case {
    int32_t From, To;
    bool HighQuality;
    double InputFrequency;  // cycles per input frame
  };
  const Case cases[] = {{4096, 8192, true, 0.05},
                        {12000, 8192, true, 0.11},
                        {4096, 8192, false, 0.05},
                        {10000, 8192, false, 0.02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.From);
    static double frequency;
    frequency = c.InputFrequency;
    YSampleBuffer buffer;
    Fill(buffer, 1, c.From, [](int32_t, int32_t i) { return 0.5 * std::sin(2.0 * Pi * frequency * i); });
    ResampleBuffer(buffer, c.To, c.HighQuality, false);
    const double expected = c.InputFrequency * c.From / c.To;
    const Tone tone = FindTone(buffer.GetChannel(0), 100, c.To - 100, expected);
    EXPECT_NEAR(tone.Frequency, expected, 1e-6);
    EXPECT_NEAR(tone.Amplitude, 0.5, 2e-3);
  }
}

TEST(YResamplerTest, SameLengthChangesNothingAndOtherLengthsDropNameAndChunks) {
  YSampleBuffer buffer;
  Fill(buffer, 2, 500, [](int32_t c, int32_t i) { return c * 0.25 + i * 0.001; });
  buffer.SetName(YString("loop"));
  buffer.SetRate(44100.0);
  buffer.SetBits(16);
  buffer.SetCustomChunks(std::make_unique<YWaveChunkList>());
  const float* before = buffer.GetChannel(1);
  ResampleBuffer(buffer, 500, true, true);
  EXPECT_EQ(buffer.GetChannel(1), before);
  EXPECT_NE(buffer.GetCustomChunks(), nullptr);
  EXPECT_EQ(buffer.GetName().GetLength(), 4);

  for (const bool highQuality : {true, false}) {
    SCOPED_TRACE(highQuality);
    YSampleBuffer b;
    Fill(b, 2, 500, [](int32_t, int32_t) { return 0.5; });
    b.SetName(YString("loop"));
    b.SetRate(44100.0);
    b.SetBits(16);
    b.SetCustomChunks(std::make_unique<YWaveChunkList>());
    ResampleBuffer(b, 250, highQuality, true);
    EXPECT_EQ(b.GetFrames(), 250);
    EXPECT_EQ(b.GetChannelCount(), 2);
    EXPECT_FALSE(b.IsBorrowed());
    EXPECT_EQ(b.GetCustomChunks(), nullptr);
    EXPECT_TRUE(b.GetName().IsEmpty());
    EXPECT_EQ(b.GetRate(), 44100.0);
    EXPECT_EQ(b.GetBits(), 16);
    // Scaled by the ratio 2.
    EXPECT_NEAR(b.GetChannel(1)[125], 1.0, 1e-4);
  }
  buffer.ResampleToLength(1000, true, false);
  EXPECT_EQ(buffer.GetFrames(), 1000);

  // A freed buffer keeps its channel count but has no channels to read.
  buffer.Free();
  ResampleBuffer(buffer, 64, true, false);
  EXPECT_EQ(buffer.GetFrames(), 64);
  EXPECT_EQ(buffer.GetChannelPointerCount(), 0);
}

TEST(YResamplerTest, RenderSampleRangeEdges) {
  YSampleBuffer source;
  Fill(source, 1, 64, [](int32_t, int32_t i) { return 1.0 + i; });
  YSampleBuffer out;
  out.Allocate(2, 10);
  // Three frames before the source's first (positions -2.5, -1.5, -0.5), then
  // the line itself: the cubic reproduces it once all four taps lie inside.
  // At 0.5 the tap before the first frame repeats the first sample, which
  // bends the line there: (1, 1, 2, 3) at one half gives 1.4375.
  const double next = RenderSampleRange(out, 0, 10, source, -2.5, 1.0, 1.0f, 0.0f, 1.0f, nullptr, false);
  EXPECT_DOUBLE_EQ(next, 7.5);
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(out.GetChannel(c)[i], 0.0f) << i;
    EXPECT_NEAR(out.GetChannel(c)[3], 1.4375, 1e-6);
    for (int32_t i = 4; i < 10; ++i) EXPECT_NEAR(out.GetChannel(c)[i], 1.0 + (i - 2.5), 1e-5) << i;
  }
  // Past the end: zeros; with add, the destination keeps what it had there.
  RenderSampleRange(out, 0, 10, source, 58.0, 1.0, 1.0f, 0.0f, 1.0f, nullptr, false);
  EXPECT_NEAR(out.GetChannel(0)[0], 59.0, 1e-5);
  for (int32_t i = 5; i < 10; ++i) EXPECT_EQ(out.GetChannel(0)[i], 0.0f) << i;
  RenderSampleRange(out, 0, 10, source, 0.0, 1.0, 2.0f, 0.0f, 1.0f, nullptr, true);
  EXPECT_NEAR(out.GetChannel(1)[1], 59.0 + 1.0 + 2.0 * 2.0, 1e-4);
  // A gain curve in place of the gain.
  const float curve[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  RenderSampleRange(out, 0, 10, source, 0.0, 1.0, 1.0f, 0.0f, 1.0f, curve, false);
  EXPECT_NEAR(out.GetChannel(0)[4], 4.0 * 5.0, 1e-4);
  // More than one piece of 1024 frames.
  YSampleBuffer longer;
  Fill(longer, 1, 3000, [](int32_t, int32_t i) { return 0.001 * i; });
  YSampleBuffer wide;
  wide.Allocate(1, 2500);
  EXPECT_NEAR(RenderSampleRange(wide, 0, 2500, longer, 0.0, 1.0, 1.0f, 0.0f, 1.0f, nullptr, false), 2500.0, 1e-9);
  for (int32_t i = 0; i < 2500; i += 7) ASSERT_NEAR(wide.GetChannel(0)[i], 0.001 * i, 1e-5) << i;
}

TEST(YResamplerTest, PanAndWidthGoThroughTheStereoPlacementKernel) {
  YSampleBuffer mono;
  Fill(mono, 1, 200, [](int32_t, int32_t i) { return std::sin(0.1 * i); });
  YSampleBuffer plain, placed;
  plain.Allocate(2, 150);
  placed.Allocate(2, 150);
  RenderSampleRange(plain, 0, 150, mono, 3.25, 0.75, 1.0f, 0.0f, 1.0f, nullptr, false);
  RenderSampleRange(placed, 0, 150, mono, 3.25, 0.75, 0.8f, -0.4f, 0.5f, nullptr, false);
  std::vector<float> left(150), right(150);
  gKernelTable.StereoPanWidthFloat(left.data(), right.data(), plain.GetChannel(0), plain.GetChannel(1), 150, 0.8f,
                                   -0.4f, 0.5f, false, nullptr);
  for (int32_t i = 0; i < 150; ++i) {
    ASSERT_EQ(placed.GetChannel(0)[i], left[size_t(i)]) << i;
    ASSERT_EQ(placed.GetChannel(1)[i], right[size_t(i)]) << i;
  }
}

TEST(YResamplerTest, MixScaledAndEnveloped) {
  float a[5] = {1, 2, 3, 4, 5};
  float d[5] = {10, 10, 10, 10, 10};
  MixScaled(d, a, 5, 2.0f, true);
  EXPECT_EQ(d[4], 20.0f);
  MixScaled(a, a, 5, 0.5f, false);
  EXPECT_EQ(a[3], 2.0f);
  const float g[5] = {0, 1, 2, 3, 4};
  MixEnveloped(d, a, g, 5, false);
  EXPECT_EQ(d[4], 10.0f);
  MixEnveloped(d, a, g, 5, true);
  EXPECT_EQ(d[4], 20.0f);
}

}  // namespace yresampler_test
