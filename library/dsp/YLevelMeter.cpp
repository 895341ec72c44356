#include "dsp/YLevelMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/YLockable.h"
#include "params/YValueFormat.h"

namespace {

constexpr double MeterSilentRate = 1e-10;
// Channels whose read positions a block keeps on the stack.
constexpr int32_t MeterLocalChannels = 64;

void ReverseRing(std::vector<float>& values) { std::reverse(values.begin(), values.end()); }

// Rotates left so that index `first` comes first.
void RotateRingToFront(std::vector<float>& values, int32_t first) {
  if (first > 0 && first < int32_t(values.size())) std::rotate(values.begin(), values.begin() + first, values.end());
}

}  // namespace

// ---- history ----

void YLevelHistory::Push(float value) {
  const int32_t write = Write.load(std::memory_order_relaxed);
  Values[size_t(write)].store(value, std::memory_order_relaxed);
  Write.store(write + 1 >= Length ? 0 : write + 1, std::memory_order_relaxed);
}

void YLevelHistory::Fill(float fill) {
  for (int32_t i = 0; i < Length; ++i) Values[size_t(i)].store(fill, std::memory_order_relaxed);
  Write.store(0, std::memory_order_relaxed);
}

void YLevelHistory::Free() {
  Values.reset();
  Length = 0;
  Write.store(0, std::memory_order_relaxed);
}

std::vector<float> YLevelHistory::GetValues() const {
  std::vector<float> values(static_cast<size_t>(Length));
  for (int32_t i = 0; i < Length; ++i) values[size_t(i)] = Get(i);
  return values;
}

void YLevelHistory::Assign(const std::vector<float>& values, int32_t write) {
  const int32_t length = int32_t(values.size());
  if (length != Length) {
    Values = length > 0 ? std::make_unique<std::atomic<float>[]>(size_t(length)) : nullptr;
    Length = length;
  }
  for (int32_t i = 0; i < length; ++i) Values[size_t(i)].store(values[size_t(i)], std::memory_order_relaxed);
  Write.store(write, std::memory_order_relaxed);
}

void YLevelHistory::MoveWriteTo(int32_t position) {
  if (position < 0) return;
  if (position >= Length) {
    Free();
  } else {
    std::vector<float> values = GetValues();
    // Rotate left by (length + write - position) mod length.
    const int32_t shift = (Length + GetWrite() - position) % Length;
    RotateRingToFront(values, shift);
    Assign(values, position);
  }
  Write.store(position, std::memory_order_relaxed);
}

void YLevelHistory::Resize(int32_t newLength, bool staticMode, float fill) {
  newLength = std::max(newLength, 0);
  if (newLength == Length) return;
  std::vector<float> values = GetValues();
  int32_t write = GetWrite();
  if (staticMode) {
    if (write >= newLength) write = 0;
    values.resize(size_t(newLength), fill);
    Assign(values, write);
    return;
  }
  // Rolling: oldest first, then newest first; grow or cut at the old end,
  // and back: the newest values stay at the end, new fill values are the
  // oldest ones.
  if (write > 0 && write < Length) RotateRingToFront(values, write);
  ReverseRing(values);
  values.resize(size_t(newLength), fill);
  ReverseRing(values);
  Assign(values, 0);
}

// ---- channel ----

void YLevelMeterChannel::Configure(double decay, int32_t holdLength) {
  Decay = decay;
  HoldLength = holdLength;
  History.Free();
}

void YLevelMeterChannel::Reset(double floor) {
  Level2.store(0.0, std::memory_order_relaxed);
  HeldPeak.store(0.0, std::memory_order_relaxed);
  HoldCounter = 0;
  Maximum.store(floor, std::memory_order_relaxed);
}

// ---- meter ----

YLevelMeter::YLevelMeter(int32_t displayKind, float floorLevel) : DisplayKind(displayKind), FloorLevel(floorLevel) {}

YLevelMeterOwner::ProcessingScope::ProcessingScope(const YLevelMeterOwner* owner)
    : Lock(owner != nullptr ? owner->ProcessingLock : nullptr) {
  if (Lock != nullptr) Lock->Lock(true, YLockable::Exclusive, false);
}

YLevelMeterOwner::ProcessingScope::~ProcessingScope() {
  if (Lock != nullptr) Lock->Unlock(YLockable::Exclusive);
}

double YLevelMeter::DecayFor(double sampleRate) {
  return std::fabs(0.1 * sampleRate) >= MeterSilentRate ? std::exp(-10.0 / sampleRate) : 0.0;
}

int32_t YLevelMeter::HoldLengthFor(double sampleRate) { return int32_t(std::trunc(2.0 * sampleRate)); }

int32_t YLevelMeter::PixelLength() const {
  const int32_t p = Owner != nullptr ? Owner->SamplesPerPixel.load(std::memory_order_relaxed) : 1;
  return std::clamp(p, 1, std::max(PixelCapacity, 1));
}

void YLevelMeter::Setup(int32_t channelCount, double sampleRate, int32_t longestBlock) {
  channelCount = std::max(channelCount, 0);
  ChannelCount = channelCount;
  SampleRate = sampleRate;
  Sum.Configure(DecayFor(sampleRate), HoldLengthFor(sampleRate));
  PixelFill = 0;
  StagingLength = std::max(longestBlock, 1);
  PixelCapacity = Owner != nullptr ? std::max(Owner->SamplesPerPixel.load(std::memory_order_relaxed), 1) : 1;
  WorkPointers.Resize(channelCount, true);
  AccumulationPointers.Resize(channelCount, true);
  Staging.resize(size_t(channelCount));
  Accumulation.resize(size_t(channelCount));
  for (int32_t c = 0; c < channelCount; ++c) {
    Staging[size_t(c)].Resize(StagingLength, true);
    Accumulation[size_t(c)].Resize(PixelCapacity, true);
    WorkPointers[c] = nullptr;
    AccumulationPointers[c] = Accumulation[size_t(c)].Data();
  }
}

void YLevelMeter::Reset() { Sum.Reset(FloorLevel); }

void YLevelMeter::ClearHistory() {
  if (Sum.History.GetLength() > 0) Sum.History.Fill(FloorLevel);
}

void YLevelMeter::SetHistoryPosition(int32_t position) {
  PixelFill = 0;
  Sum.History.MoveWriteTo(position);
}

void YLevelMeter::AddChannelInput(int32_t channel, const float* samples, int32_t count) {
  if (channel < 0 || channel >= ChannelCount) return;
  if (samples != nullptr && count > 0 && count <= StagingLength) {
    float* staged = Staging[size_t(channel)].Data();
    std::memcpy(staged, samples, size_t(count) * sizeof(float));
    WorkPointers[channel] = staged;
  } else {
    WorkPointers[channel] = samples;
  }
  if (channel == ChannelCount - 1) ProcessBlock(WorkPointers.Data(), count, ChannelCount);
}

void YLevelMeter::ProcessBlock(const float* const* channelSamples, int32_t count, int32_t channelCount) {
  if (count <= 0) return;
  channelCount = std::min(channelCount, ChannelCount);
  if (Sum.History.GetLength() < 1) {
    ProcessPixel(channelSamples, count, channelCount);
    return;
  }
  const int32_t p = PixelLength();
  // The read positions advance per chunk: a copy of the caller's pointers
  // (the set-up's array for many channels).
  const float* local[MeterLocalChannels];
  const float** pointers = channelCount <= MeterLocalChannels ? local : WorkPointers.Data();
  for (int32_t c = 0; c < channelCount; ++c) pointers[c] = channelSamples != nullptr ? channelSamples[c] : nullptr;
  for (int32_t remaining = count; remaining > 0;) {
    const int32_t n = std::max(1, std::min(remaining, p - PixelFill));
    const bool whole = n == p;
    if (!whole) {
      for (int32_t c = 0; c < channelCount; ++c) {
        float* into = Accumulation[size_t(c)].Data() + PixelFill;
        if (pointers[c] != nullptr) {
          std::memcpy(into, pointers[c], size_t(n) * sizeof(float));
        } else {
          std::fill(into, into + n, FloorLevel);
        }
      }
    }
    PixelFill += n;
    if (PixelFill >= p) {
      ProcessPixel(whole ? pointers : AccumulationPointers.Data(), p, channelCount);
      PushHistory();
      PixelFill = 0;
    }
    for (int32_t c = 0; c < channelCount; ++c) {
      if (pointers[c] != nullptr) pointers[c] += n;
    }
    remaining -= n;
  }
}

double YLevelMeter::SetLevel(double level, int32_t /*count*/) {
  const double square = level * level;
  Sum.Level2.store(square, std::memory_order_relaxed);
  Sum.Maximum.store(std::max(Sum.GetMaximum(), level), std::memory_order_relaxed);
  return square;
}

void YLevelMeter::PushHistory() {
  ++PixelCount;
  Sum.History.Push(float(ToGraphPosition(GetLevel())));
}

void YLevelMeter::FormatLevel(YString& out, double level, bool withUnit) const {
  out = withUnit ? FormatDecibels(level) : FormatDecibelNumber(level);
}

void YLevelMeter::SetHistoryLength(int32_t length) {
  const YLevelMeterOwner::ProcessingScope hold(Owner);
  Sum.History.Resize(length, IsStatic(), FloorLevel);
}

double YLevelMeter::GetLevel() const { return std::sqrt(Sum.GetLevel2()); }

void YLevelMeter::GetHistory(std::vector<float>& values, int32_t& start) const {
  values = Sum.History.GetValues();
  start = Sum.History.GetWrite();
  if (Owner != nullptr && Owner->StaticMode.load(std::memory_order_relaxed)) {
    Owner->StaticWritePosition.store(start, std::memory_order_relaxed);
    start = 0;
  }
}

// ---- multi-channel meter ----

void YMultiChannelLevelMeter::Setup(int32_t channelCount, double sampleRate, int32_t longestBlock) {
  YLevelMeter::Setup(channelCount, sampleRate, longestBlock);
  const size_t count = size_t(ChannelCount);
  if (Channels.size() > count) Channels.resize(count);
  while (Channels.size() < count) Channels.push_back(std::make_unique<YLevelMeterChannel>());
  for (auto& channel : Channels) channel->Configure(Sum.Decay, Sum.HoldLength);
}

void YMultiChannelLevelMeter::Reset() {
  YLevelMeter::Reset();
  for (auto& channel : Channels) channel->Reset(FloorLevel);
}

void YMultiChannelLevelMeter::ClearHistory() {
  YLevelMeter::ClearHistory();
  for (auto& channel : Channels) {
    if (channel->History.GetLength() > 0) channel->History.Fill(FloorLevel);
  }
}

void YMultiChannelLevelMeter::SetHistoryPosition(int32_t position) {
  YLevelMeter::SetHistoryPosition(position);
  for (auto& channel : Channels) channel->History.MoveWriteTo(position);
}

double YMultiChannelLevelMeter::GetHeldPeak() const {
  double peak = 0.0;
  for (int32_t i = 0; i < int32_t(Channels.size()); ++i) peak = std::max(peak, GetChannelHeldPeak(i));
  return peak;
}

double YMultiChannelLevelMeter::GetChannelLevel(int32_t channel) const {
  return std::sqrt(Channels[size_t(channel)]->GetLevel2());
}

double YMultiChannelLevelMeter::GetChannelHeldPeak(int32_t channel) const {
  return Channels[size_t(channel)]->GetHeldPeak();
}

double YMultiChannelLevelMeter::GetChannelMaximum(int32_t channel) const {
  return Channels[size_t(channel)]->GetMaximum();
}

float YMultiChannelLevelMeter::MeasureChannel(int32_t /*channel*/, const float* samples, int32_t count) const {
  if (count <= 0) return 0.0f;
  if (samples == nullptr) return FloorLevel;
  float peak = 0.0f;
  for (int32_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

void YMultiChannelLevelMeter::ProcessPixel(const float* const* channelSamples, int32_t count, int32_t channelCount) {
  float overall = 0.0f;
  for (int32_t c = 0; c < channelCount; ++c) {
    const float peak = MeasureChannel(c, channelSamples != nullptr ? channelSamples[c] : nullptr, count);
    SetChannelLevel(c, peak, count);
    if (c == 0 || peak > overall) overall = peak;
  }
  SetLevel(overall, count);
}

void YMultiChannelLevelMeter::SetChannelLevel(int32_t channel, double level, int32_t /*count*/) {
  Channels[size_t(channel)]->Level2.store(level * level, std::memory_order_relaxed);
  Sum.Maximum.store(std::max(Sum.GetMaximum(), level), std::memory_order_relaxed);
}

// ---- peak meter ----

void YPeakLevelMeter::SetChannelLevel(int32_t channel, double level, int32_t count) {
  if (channel < 0 || channel >= int32_t(Channels.size())) return;
  YLevelMeterChannel& c = *Channels[size_t(channel)];
  c.Maximum.store(std::max(c.GetMaximum(), level), std::memory_order_relaxed);
  const double fallen = std::pow(c.Decay, double(count)) * c.GetLevel2();
  c.Level2.store(std::max(level * level, fallen), std::memory_order_relaxed);
  c.HoldCounter += count;
  if (level > c.GetHeldPeak() || c.HoldCounter >= c.HoldLength) {
    c.HeldPeak.store(level, std::memory_order_relaxed);
    c.HoldCounter = 0;
  }
  Sum.Maximum.store(std::max(Sum.GetMaximum(), level), std::memory_order_relaxed);
}
