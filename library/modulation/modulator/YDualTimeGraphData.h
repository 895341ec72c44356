#pragma once
// YDualTimeGraphData: the data of a scrolling time graph that shows two
// signals at once, such as a level beside a second level or the two edges of
// an audio block's range. Each signal has a reading and a ring of display
// values; every Push writes both readings, mapped to the graph's scale, at
// the rings' write positions.
//
//   YDualTimeGraphData data(&YModulatorDisplay::LevelToGraphDb);
//   data.Resize(400);                         // GUI: 400 display values
//   data.SetTimeConstant(8.0);
//   data.AddValues(0, levels, n);             // audio thread: first signal
//   data.AddSecondValues(0, other, n);        // audio thread: second signal
//   data.Push();                              // GUI tick: one display value each
//
// Level readings are the root of the mean of the squares fed since the last
// push (a reading set directly stores its square); a pair of readings from a
// block's range is taken as it is. The first reading is also smoothed
// (weights 1 - b and b, b = exp(-10 / t)) and its peak held for 2 t pushes.
//
// Threads: the feeds run on the audio thread and only try the data's lock
// (a busy lock drops that feed); sizing, pushing and reading run on the GUI
// thread under the lock.

#include <cstdint>
#include <vector>

#include "core/YCriticalSection.h"
#include "modulation/modulator/YModulatorGraphSource.h"

class YDualTimeGraphData : public YGraphSink {
 public:
  // Maps a reading to the graph's scale; null shows readings as they are.
  using Mapping = double (*)(double);

  explicit YDualTimeGraphData(Mapping mapping = nullptr);

  // ---- set-up (GUI thread) ----
  // The time constant t in pushes: smoothing weights 1 - b (new) and b
  // (previous) with b = exp(-10 / t), or b = 0 when |0.1 t| < 1e-10; a hold
  // of trunc(2 t) pushes. A second ring that holds values is freed (the next
  // push makes it anew).
  void SetTimeConstant(double t);
  // n display values per signal. The first ring keeps its newest values; the
  // second keeps its newest n in order when it was longer, else it is freed.
  // Its write position becomes n (the oldest entry is written next).
  void Resize(int32_t n);
  // Both rings show the base value; writing starts at their beginning.
  void Clear();
  // The current value becomes the base value; the readings, the hold and
  // the smoothed value start again from nothing.
  void Reset();
  // The value empty rings and a reset show.
  void SetBaseValue(double value);

  // ---- feeds (audio thread; only try the lock) ----
  // Levels of the first signal.
  void AddValues(int32_t channel, const float* values, int32_t count) override;
  // Levels of the second signal.
  void AddSecondValues(int32_t channel, const float* values, int32_t count) override;
  // Audio: the range of count samples over all channels (UpdateRange).
  void AddAudio(const float* const* buffers, int32_t count, int32_t channels) override;
  // A block's range, min and max of count samples, as the pair (max, min).
  void UpdateRange(float minimum, float maximum, int32_t count);
  // A pair of readings (a, b): the first signal reads b < 0 ? -b : max(a, 0),
  // the second (b >= 0 and b > -a) ? b : -a.
  void SetPair(double a, double b);
  // Sets the level reading of signal 0 or 1 (stored as its square).
  void SetReading(int32_t signal, double level);

  // ---- GUI thread ----
  // Writes both readings, mapped, at the write positions, which then
  // advance; smooths and holds the first reading.
  void Push();
  int32_t GetSize() const { return int32_t(First.size()); }
  // The rings (display values) and their write positions; the second ring
  // is empty until a push makes it.
  const std::vector<float>& GetFirstRing() const { return First; }
  const std::vector<float>& GetSecondRing() const { return Second; }
  int32_t GetFirstWrite() const { return FirstWrite; }
  int32_t GetSecondWrite() const { return SecondWrite; }
  // The current reading of signal 0 or 1 (not mapped).
  double GetReading(int32_t signal) const;
  double GetSmoothedValue() const { return Smoothed; }
  double GetHeldValue() const { return Held; }
  double GetCurrentValue() const { return Current; }
  double GetNewWeight() const { return NewWeight; }
  double GetPreviousWeight() const { return PreviousWeight; }
  int32_t GetHoldLength() const { return HoldLength; }
  YCriticalSection& GetLock() { return Lock; }

 private:
  // One signal's reading: the mean of squares fed since the last push, or a
  // value set directly.
  struct Reading {
    double SquareSum = 0.0;
    int64_t Count = 0;
    double Value = 0.0;
    // Fed levels not yet taken into Value.
    void Take();
    void Clear() { *this = Reading(); }
  };
  void Feed(Reading& reading, const float* values, int32_t count);
  double Map(double x) const { return Mapping_ != nullptr ? Mapping_(x) : x; }

  mutable YCriticalSection Lock;
  Mapping Mapping_;
  double BaseValue = 0.0;
  double Current = 0.0;
  double TimeConstant = 0.0;
  double NewWeight = 1.0;
  double PreviousWeight = 0.0;
  int32_t HoldLength = 0;
  int32_t HoldCounter = 0;
  double Held = 0.0;
  double Smoothed = 0.0;
  Reading Readings[2];
  std::vector<float> First;
  int32_t FirstWrite = 0;
  std::vector<float> Second;
  int32_t SecondWrite = 0;
};
