#include "YTestSignal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "YWavFile.h"

std::vector<float> YTestSignal::Make(double seconds) {
  const int64_t frames = std::max<int64_t>(1, std::llround(seconds * SampleRate));
  std::vector<float> samples(size_t(frames) * Channels, 0.0f);

  // Sweep: phase(t) = 2 pi f1 T / ln(f2/f1) * (exp(t/T * ln(f2/f1)) - 1).
  const double low = 20.0, high = 20000.0;
  const int64_t sweepFrames = frames * 8 / 10;
  const double sweepSeconds = double(sweepFrames) / SampleRate;
  const double rate = std::log(high / low);
  const int64_t fade = std::min<int64_t>(SampleRate / 200, sweepFrames / 2);  // 5 ms, clickless ends
  const float rightScale = float(std::pow(10.0, -3.0 / 20.0));
  for (int64_t i = 0; i < sweepFrames; ++i) {
    const double t = double(i) / SampleRate;
    const double phase = 2.0 * std::numbers::pi * low * sweepSeconds / rate * std::expm1(t / sweepSeconds * rate);
    double gain = 0.5;
    const int64_t edge = std::min(i, sweepFrames - 1 - i);
    if (edge < fade) gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * double(edge) / double(fade));
    const float value = float(gain * std::sin(phase));
    samples[size_t(i) * 2] = value;
    samples[size_t(i) * 2 + 1] = value * rightScale;
  }

  // Noise burst: minstd_rand is the same sequence everywhere; the scaling is ours.
  const int64_t burstStart = frames * 85 / 100;
  const int64_t burstFrames = std::min<int64_t>(frames / 10, SampleRate / 4);
  std::minstd_rand noise(20240611u);
  const double span = double(std::minstd_rand::max() - std::minstd_rand::min());
  for (int64_t i = burstStart; i < burstStart + burstFrames; ++i)
    for (int c = 0; c < Channels; ++c)
      samples[size_t(i) * 2 + size_t(c)] =
          float(0.25 * (2.0 * double(noise() - std::minstd_rand::min()) / span - 1.0));
  return samples;
}

void YTestSignal::Write(const std::string& path, double seconds) {
  const std::vector<float> samples = Make(seconds);
  YWavWriter writer(path, Channels, SampleRate);
  writer.Write(samples.data(), int64_t(samples.size() / Channels));
  writer.Commit();
}
