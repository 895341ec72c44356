#pragma once
// YLevelMeter: measures blocks of audio (or of a control signal) on the audio
// thread and keeps, per channel, a decaying level, a held peak, the maximum
// since the last reset and a history ring of levels for a scrolling graph.
// YLevelMeter has one summed channel; YMultiChannelLevelMeter adds one record
// per channel; YPeakLevelMeter gives those channels peak ballistics (fall-off
// by exp(-10 / rate) per sample, a peak held for 2 s).
//
//   YPeakLevelMeter meter;
//   meter.SetOwner(&owner);                 // samples per pixel, static mode, lock
//   meter.Setup(2, 48000.0, 512);           // set-up: sizes every buffer
//   meter.SetHistoryLength(300);            // GUI: one value per pixel
//   meter.ProcessBlock(channels, 512, 2);   // audio thread
//   meter.GetHistory(values, start);        // GUI
//
// Threads: the block operations run on the audio thread inside the owner's
// processing; the getters, the history length and GetHistory on the GUI
// thread. The values the GUI reads are relaxed atomics, so a reader sees a
// value from before or after a block. The history is only reallocated under
// the owner's processing lock, which the block path holds while it measures;
// nothing on the block path allocates or waits.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/YString.h"
#include "dsp/YAlignedBuffer.h"

class YLockable;
class YSettingsArchive;

// What the meter's owner (its time graph) gives its meters: the time scale,
// whether histories are shown unrotated, the slot that receives the static
// write position, and the lock that guards the owner's processing.
struct YLevelMeterOwner {
  // The processing lock of an owner (none without owner or lock) held for
  // a scope, on the GUI or set-up thread.
  class ProcessingScope {
   public:
    explicit ProcessingScope(const YLevelMeterOwner* owner);
    ~ProcessingScope();
    ProcessingScope(const ProcessingScope&) = delete;
    ProcessingScope& operator=(const ProcessingScope&) = delete;

   private:
    YLockable* Lock;
  };

  std::atomic<int32_t> SamplesPerPixel{1};
  std::atomic<bool> StaticMode{true};
  std::atomic<int32_t> StaticWritePosition{0};
  YLockable* ProcessingLock = nullptr;
};

// A ring of display values. Its storage changes only on the GUI thread
// under the owner's lock; the values and the write position are read there
// while the audio thread writes them.
class YLevelHistory {
 public:
  int32_t GetLength() const { return Length; }
  int32_t GetWrite() const { return Write.load(std::memory_order_relaxed); }
  float Get(int32_t index) const { return Values[size_t(index)].load(std::memory_order_relaxed); }
  // Audio thread: one value at the write position, which advances.
  void Push(float value);
  // Every value becomes fill, writing starts at 0.
  void Fill(float fill);
  // Frees the values (length and write position 0).
  void Free();
  // The rotation of SetHistoryPosition: the entry at the write position goes
  // to index position (order kept); beyond the length the ring is freed.
  void MoveWriteTo(int32_t position);
  // The resize rules of the meter's history (see YLevelMeter::SetHistoryLength).
  void Resize(int32_t newLength, bool staticMode, float fill);
  // The values in ring order.
  std::vector<float> GetValues() const;

 private:
  void Assign(const std::vector<float>& values, int32_t write);

  std::unique_ptr<std::atomic<float>[]> Values;
  int32_t Length = 0;
  std::atomic<int32_t> Write{0};
};

// One channel (the summed channel of every meter is one too).
class YLevelMeterChannel {
 public:
  virtual ~YLevelMeterChannel() = default;
  // Rate-dependent values of Setup and an empty history.
  void Configure(double decay, int32_t holdLength);
  // Level, held peak and hold restart; the maximum becomes floor.
  void Reset(double floor);

  double GetLevel2() const { return Level2.load(std::memory_order_relaxed); }
  double GetHeldPeak() const { return HeldPeak.load(std::memory_order_relaxed); }
  double GetMaximum() const { return Maximum.load(std::memory_order_relaxed); }

  std::atomic<double> Level2{0.0};
  double Decay = 0.9961013694701175;  // exp(-1 / 256) before the first Setup
  std::atomic<double> HeldPeak{0.0};
  int32_t HoldCounter = 0;
  int32_t HoldLength = 256;
  std::atomic<double> Maximum{0.0};
  YLevelHistory History;
};

class YLevelMeter {
 public:
  // Views show one summed value (1) or one value per channel (2).
  static constexpr int32_t DisplaySummed = 1;
  static constexpr int32_t DisplayPerChannel = 2;
  // The staging length a meter gets when its Setup names none.
  static constexpr int32_t DefaultLongestBlock = 4096;

  YLevelMeter(int32_t displayKind = DisplaySummed, float floorLevel = 0.0f);
  virtual ~YLevelMeter() = default;
  YLevelMeter(const YLevelMeter&) = delete;
  YLevelMeter& operator=(const YLevelMeter&) = delete;

  void SetOwner(YLevelMeterOwner* owner) { Owner = owner; }
  YLevelMeterOwner* GetOwner() const { return Owner; }

  // ---- settings (a view stores them under its "Source" item) ----
  virtual bool WantsSettings() const { return false; }
  virtual void StoreSettings(const YSettingsArchive& /*archive*/) {}

  // ---- set-up ----
  // Rate and channels; sizes the staging buffers for blocks of up to
  // longestBlock samples and the accumulation buffers for one pixel of the
  // owner's time scale.
  virtual void Setup(int32_t channelCount, double sampleRate, int32_t longestBlock = DefaultLongestBlock);
  virtual void Reset();
  virtual void ClearHistory();
  // Restarts the pixel accumulation; for a position of 0 or more every
  // history is rotated so that the write position moves to it.
  virtual void SetHistoryPosition(int32_t position);

  // ---- audio thread ----
  // Copies one channel of the block; the last channel measures the block.
  // A block longer than the staging is measured from the caller's buffers.
  void AddChannelInput(int32_t channel, const float* samples, int32_t count);
  // Measures a block: per pixel into the history when it has a length,
  // else as a whole.
  void ProcessBlock(const float* const* channelSamples, int32_t count, int32_t channelCount);

  // ---- GUI thread ----
  // "-inf"/"silence" below 1e-10; with the unit the " dB" text.
  virtual void FormatLevel(YString& out, double level, bool withUnit) const;
  // Resizes the history under the owner's processing lock (never while a
  // block writes it).
  virtual void SetHistoryLength(int32_t length);
  virtual double ToBarPosition(double level) const { return level; }
  virtual double ToGraphPosition(double level) const { return level; }
  virtual double GetLevel() const;
  virtual double GetHeldPeak() const { return Sum.GetHeldPeak(); }
  double GetPeakValue() const { return GetHeldPeak(); }
  virtual bool OffersMaximumOption() const { return true; }
  double GetMaximum() const { return Sum.GetMaximum(); }
  // The summed history in ring order and the index of its oldest value; in
  // static mode the owner learns the write position and start is 0.
  void GetHistory(std::vector<float>& values, int32_t& start) const;
  virtual double GetChannelLevel(int32_t /*channel*/) const { return -1.0; }
  virtual double GetChannelHeldPeak(int32_t /*channel*/) const { return -1.0; }
  double GetChannelPeakValue(int32_t channel) const { return GetChannelHeldPeak(channel); }
  virtual double GetChannelMaximum(int32_t /*channel*/) const { return -1.0; }

  int32_t GetDisplayKind() const { return DisplayKind; }
  float GetFloorLevel() const { return FloorLevel; }
  int32_t GetChannelCount() const { return ChannelCount; }
  double GetSampleRate() const { return SampleRate; }
  const YLevelMeterChannel& GetSum() const { return Sum; }
  int32_t GetPixelFill() const { return PixelFill; }
  int32_t GetStagingLength() const { return StagingLength; }
  int32_t GetPixelCapacity() const { return PixelCapacity; }
  // Pixels measured so far (audio thread; tests).
  int64_t GetPixelCount() const { return PixelCount; }

  // decay = exp(-10 / rate) (0 for |0.1 rate| < 1e-10) and trunc(2 x rate).
  static double DecayFor(double sampleRate);
  static int32_t HoldLengthFor(double sampleRate);

 protected:
  // Audio thread: the summed level of a pixel; returns level².
  double SetLevel(double level, int32_t count);
  virtual void ProcessPixel(const float* const* /*channelSamples*/, int32_t /*count*/, int32_t /*channelCount*/) {}
  void PushHistory();
  bool IsStatic() const { return Owner == nullptr || Owner->StaticMode.load(std::memory_order_relaxed); }

  YLevelMeterOwner* Owner = nullptr;
  int32_t DisplayKind;
  float FloorLevel;
  int32_t ChannelCount = 0;
  double SampleRate = 0.0;
  YLevelMeterChannel Sum;

 private:
  int32_t PixelLength() const;

  YAlignedVector<const float*> WorkPointers;
  std::vector<YAlignedVector<float>> Staging;
  YAlignedVector<const float*> AccumulationPointers;
  std::vector<YAlignedVector<float>> Accumulation;
  int32_t StagingLength = 0;
  int32_t PixelCapacity = 0;
  int32_t PixelFill = 0;
  int64_t PixelCount = 0;
};

class YMultiChannelLevelMeter : public YLevelMeter {
 public:
  using YLevelMeter::YLevelMeter;

  void Setup(int32_t channelCount, double sampleRate, int32_t longestBlock = DefaultLongestBlock) override;
  void Reset() override;
  void ClearHistory() override;
  void SetHistoryPosition(int32_t position) override;
  // The largest channel peak (0 without channels).
  double GetHeldPeak() const override;
  double GetChannelLevel(int32_t channel) const override;
  double GetChannelHeldPeak(int32_t channel) const override;
  double GetChannelMaximum(int32_t channel) const override;
  const YLevelMeterChannel& GetChannel(int32_t channel) const { return *Channels[size_t(channel)]; }

  // The largest absolute sample; floorLevel without samples, 0 for no count.
  float MeasureChannel(int32_t channel, const float* samples, int32_t count) const;

 protected:
  void ProcessPixel(const float* const* channelSamples, int32_t count, int32_t channelCount) override;
  // level² as the channel's level; the maximum follows.
  virtual void SetChannelLevel(int32_t channel, double level, int32_t count);

  std::vector<std::unique_ptr<YLevelMeterChannel>> Channels;
};

// The meter the modulators show: per channel the peak with its fall-off and
// hold.
class YPeakLevelMeter : public YMultiChannelLevelMeter {
 public:
  YPeakLevelMeter() : YMultiChannelLevelMeter(DisplayPerChannel, 0.0f) {}

  // Audio thread, for a level x over n samples: the maximum follows x; the
  // squared level is max(x², decay^n x level²); the hold counter grows by
  // n, and the held peak becomes x when x exceeds it or the hold ran out.
  void FeedLevel(int32_t channel, double level, int32_t count) { SetChannelLevel(channel, level, count); }

 protected:
  void SetChannelLevel(int32_t channel, double level, int32_t count) override;
};
