#include "modulation/modulator/YDualTimeGraphData.h"

#include <algorithm>
#include <cmath>

#include "core/YLocker.h"

namespace {

// The ring's values from the oldest to the newest (write is the oldest).
std::vector<float> Chronological(const std::vector<float>& ring, int32_t write) {
  std::vector<float> ordered;
  const auto size = int32_t(ring.size());
  if (size == 0) return ordered;
  ordered.reserve(ring.size());
  const int32_t start = ((write % size) + size) % size;
  for (int32_t i = 0; i < size; ++i) ordered.push_back(ring[size_t((start + i) % size)]);
  return ordered;
}

}  // namespace

void YDualTimeGraphData::Reading::Take() {
  if (Count <= 0) return;
  Value = std::sqrt(std::max(SquareSum / double(Count), 0.0));
  SquareSum = 0.0;
  Count = 0;
}

YDualTimeGraphData::YDualTimeGraphData(Mapping mapping) : Mapping_(mapping) {}

void YDualTimeGraphData::SetTimeConstant(double t) {
  YLocker lock(&Lock);
  TimeConstant = t;
  const double b = std::fabs(0.1 * t) < 1e-10 ? 0.0 : std::exp(-10.0 / t);
  NewWeight = 1.0 - b;
  PreviousWeight = b;
  const double hold = std::trunc(2.0 * t);
  HoldLength = hold >= 1.0 ? int32_t(std::min(hold, double(INT32_MAX))) : 0;
  if (!Second.empty()) {
    Second = std::vector<float>();
    SecondWrite = 0;
  }
}

void YDualTimeGraphData::Resize(int32_t n) {
  YLocker lock(&Lock);
  n = std::max(n, 0);
  const auto base = float(Map(BaseValue));
  // The first ring keeps its newest values, oldest first; new room shows the
  // base value before them.
  std::vector<float> first = Chronological(First, FirstWrite);
  if (int32_t(first.size()) > n) first.erase(first.begin(), first.end() - n);
  first.insert(first.begin(), size_t(n) - first.size(), base);
  First = std::move(first);
  FirstWrite = 0;
  if (n < int32_t(Second.size())) {
    std::vector<float> second = Chronological(Second, SecondWrite);
    second.erase(second.begin(), second.end() - n);
    Second = std::move(second);
  } else {
    Second = std::vector<float>();
  }
  SecondWrite = n;
}

void YDualTimeGraphData::Clear() {
  YLocker lock(&Lock);
  const auto base = float(Map(BaseValue));
  std::fill(First.begin(), First.end(), base);
  std::fill(Second.begin(), Second.end(), base);
  FirstWrite = 0;
  SecondWrite = 0;
}

void YDualTimeGraphData::Reset() {
  YLocker lock(&Lock);
  Current = BaseValue;
  Readings[0].Clear();
  Readings[1].Clear();
  HoldCounter = 0;
  Smoothed = 0.0;
}

void YDualTimeGraphData::SetBaseValue(double value) {
  YLocker lock(&Lock);
  BaseValue = value;
}

// Audio thread.
void YDualTimeGraphData::Feed(Reading& reading, const float* values, int32_t count) {
  if (values == nullptr || count <= 0) return;
  YTryLocker lock(Lock);
  if (!lock.IsHeld()) return;
  double sum = 0.0;
  for (int32_t i = 0; i < count; ++i) sum += double(values[i]) * double(values[i]);
  reading.SquareSum += sum;
  reading.Count += count;
}

// Audio thread.
void YDualTimeGraphData::AddValues(int32_t, const float* values, int32_t count) { Feed(Readings[0], values, count); }

// Audio thread.
void YDualTimeGraphData::AddSecondValues(int32_t, const float* values, int32_t count) {
  Feed(Readings[1], values, count);
}

// Audio thread.
void YDualTimeGraphData::AddAudio(const float* const* buffers, int32_t count, int32_t channels) {
  if (buffers == nullptr || count <= 0) return;
  bool any = false;
  float low = 0.0f;
  float high = 0.0f;
  for (int32_t ch = 0; ch < channels; ++ch) {
    const float* x = buffers[ch];
    if (x == nullptr) continue;
    const auto range = std::minmax_element(x, x + count);
    low = any ? std::min(low, *range.first) : *range.first;
    high = any ? std::max(high, *range.second) : *range.second;
    any = true;
  }
  if (any) UpdateRange(low, high, count);
}

// Audio thread.
void YDualTimeGraphData::UpdateRange(float minimum, float maximum, int32_t count) {
  if (count <= 0) return;
  SetPair(double(maximum), double(minimum));
}

// Audio thread.
void YDualTimeGraphData::SetPair(double a, double b) {
  YTryLocker lock(Lock);
  if (!lock.IsHeld()) return;
  Readings[0].Clear();
  Readings[1].Clear();
  Readings[0].Value = b < 0.0 ? -b : std::max(a, 0.0);
  Readings[1].Value = b >= 0.0 && b > -a ? b : -a;
}

void YDualTimeGraphData::SetReading(int32_t signal, double level) {
  if (signal < 0 || signal > 1) return;
  YTryLocker lock(Lock);
  if (!lock.IsHeld()) return;
  Reading& reading = Readings[signal];
  reading.Clear();
  reading.SquareSum = level * level;
  reading.Count = 1;
}

double YDualTimeGraphData::GetReading(int32_t signal) const {
  if (signal < 0 || signal > 1) return 0.0;
  YLocker lock(&Lock);
  Reading reading = Readings[signal];
  reading.Take();
  return reading.Value;
}

void YDualTimeGraphData::Push() {
  YLocker lock(&Lock);
  const auto size = int32_t(First.size());
  if (size == 0) return;
  Readings[0].Take();
  Readings[1].Take();
  const double a = Readings[0].Value;
  const double b = Readings[1].Value;
  First[size_t(FirstWrite % size)] = float(Map(a));
  FirstWrite = (FirstWrite % size + 1) % size;
  // A freed second ring comes back at the first ring's size.
  if (int32_t(Second.size()) != size) {
    Second.assign(size_t(size), float(Map(BaseValue)));
    SecondWrite = 0;
  }
  Second[size_t(SecondWrite % size)] = float(Map(b));
  SecondWrite = (SecondWrite % size + 1) % size;

  Smoothed = NewWeight * a + PreviousWeight * Smoothed;
  Current = Smoothed;
  ++HoldCounter;
  if (a > Held || HoldCounter >= HoldLength) {
    Held = a;
    HoldCounter = 0;
  }
}
