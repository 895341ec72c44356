#pragma once
// The test signal that --generate writes: stereo at 48 kHz. The first 80% is
// an exponential sine sweep from 20 Hz to 20 kHz at half scale (the right
// channel 3 dB lower, so swapped channels show), then a short gap, then a
// noise burst at a quarter of full scale (independent noise per channel),
// then silence. The same length always gives the same samples.

#include <cstdint>
#include <string>
#include <vector>

struct YTestSignal {
  static constexpr int SampleRate = 48000;
  static constexpr int Channels = 2;

  // Interleaved frames for the given length (at least one frame).
  static std::vector<float> Make(double seconds);
  // Writes it as a 32-bit float WAV file.
  static void Write(const std::string& path, double seconds);
};
