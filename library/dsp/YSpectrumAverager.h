#pragma once
// Spectrum averagers: per-bin accumulators that turn the stream of magnitude
// frames of one analysed signal into the curves the analyzer shows. They work
// in whatever domain they are fed: the natural logarithm of the magnitudes when
// the analyzer averages logarithms, the magnitudes themselves otherwise.
//
// A frame holds fftSize/2 + 1 values, DC to the Nyquist bin, the length the
// log-frequency mapper reads.
//
//   averager->Setup(frameCount, fftSize, framesPerSecond);   // set-up
//   averager->Add(frame);                                    // audio thread
//   averager->Get(out);                                      // display

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dsp/YAlignedBuffer.h"

class YSpectrumAverager {
 public:
  // The curve types: the index of an averager in its engine and the number
  // after "AP" in the names of the analyzer's settings nodes.
  enum CurveType : int32_t {
    MovingAverage = 0,
    LongTermAverage = 1,
    DecayingPeak = 2,
    PeakHold = 3,
  };
  static constexpr int32_t CurveTypeCount = 4;
  // ln(1e-10): the level floor of the spectrum, read from averages that have
  // seen no frame.
  static constexpr float FloorValue = -23.0258509f;
  // The start value of the peak classes.
  static constexpr float PeakStart = -400.0f;
  // ln(1e-4): a frame whose largest value lies below it counts as silent.
  static constexpr float SilenceLevel = -9.21034037f;

  YSpectrumAverager() = default;
  YSpectrumAverager(const YSpectrumAverager&) = delete;
  YSpectrumAverager& operator=(const YSpectrumAverager&) = delete;
  virtual ~YSpectrumAverager() = default;

  // Set-up (allocates): frames of fftSize/2 + 1 values arriving at
  // framesPerSecond; frameCount is the moving average's length.
  virtual void Setup(int32_t frameCount, int32_t fftSize, double framesPerSecond) = 0;
  virtual void Reset() = 0;
  // Audio thread: takes one frame. Allocates nothing. Values beyond the
  // averager's bin count are ignored.
  virtual void Add(std::span<const float> frame) = 0;
  // Writes the current curve, at most the bin count of values.
  virtual void Get(std::span<float> out) const = 0;

  int32_t GetBinCount() const { return BinCount; }

  // A new averager of curve type 0 to 3; null for any other type.
  static std::unique_ptr<YSpectrumAverager> Create(int32_t curveType);

  // The bins of a frame of fftSize: DC to Nyquist.
  static int32_t BinsFor(int32_t fftSize) { return fftSize / 2 + 1; }

 protected:
  int32_t BinCount = 0;
};

// The mean of the last frameCount frames (fewer until that many arrived).
class YSpectrumMovingAverage final : public YSpectrumAverager {
 public:
  void Setup(int32_t frameCount, int32_t fftSize, double framesPerSecond) override;
  void Reset() override;
  void Add(std::span<const float> frame) override;
  void Get(std::span<float> out) const override;

  int32_t GetFrameCount() const { return int32_t(Ring.size()); }
  int32_t GetFilled() const { return Filled; }

 private:
  YAlignedFloatArray Sum;
  std::vector<YAlignedFloatArray> Ring;
  int32_t Filled = 0;
  int32_t RingIndex = 0;
};

// The mean of every frame since the last reset that is not silent.
class YSpectrumLongTermAverage final : public YSpectrumAverager {
 public:
  void Setup(int32_t frameCount, int32_t fftSize, double framesPerSecond) override;
  void Reset() override;
  void Add(std::span<const float> frame) override;
  void Get(std::span<float> out) const override;

  int32_t GetFrameCount() const { return FrameCount; }

 private:
  YAlignedFloatArray Sum;
  int32_t FrameCount = 0;
};

// The per-bin maximum, falling by one unit per second (one neper, 8.69 dB, in
// the logarithmic domain) at every resolution and overlap.
class YSpectrumDecayingPeak final : public YSpectrumAverager {
 public:
  void Setup(int32_t frameCount, int32_t fftSize, double framesPerSecond) override;
  void Reset() override;
  void Add(std::span<const float> frame) override;
  void Get(std::span<float> out) const override;

  float GetDecayPerFrame() const { return Decay; }

 private:
  YAlignedFloatArray Level;
  float Decay = 0.0f;
};

// The per-bin maximum since the last reset.
class YSpectrumPeakHold final : public YSpectrumAverager {
 public:
  void Setup(int32_t frameCount, int32_t fftSize, double framesPerSecond) override;
  void Reset() override;
  void Add(std::span<const float> frame) override;
  void Get(std::span<float> out) const override;

 private:
  YAlignedFloatArray Level;
};
