#pragma once
// Helpers of the envelope tests: envelopes built from point lists, the
// positions of an envelope, a lock that records how it was taken, and random
// states that make the next draw give a chosen value.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/YLockable.h"
#include "core/YRandom.h"
#include "envelope/YEnvelope.h"

namespace EnvelopeTest {

struct PointRecord {
  double X;
  double Y;
  uint8_t Flags = YEnvelopePoint::DefaultFlags;
};

inline void SetPoints(YEnvelope& envelope, std::initializer_list<PointRecord> points) {
  envelope.SetPointCapacity(0);
  for (const PointRecord& record : points) {
    auto point = std::make_unique<YEnvelopePoint>(record.X, record.Y, 0.0);
    point->Flags = record.Flags;
    envelope.AppendPoint(std::move(point));
  }
}

inline std::vector<double> Xs(const YEnvelope& envelope) {
  std::vector<double> xs;
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) xs.push_back(envelope.GetPoint(i).x);
  return xs;
}

inline std::vector<double> Ys(const YEnvelope& envelope) {
  std::vector<double> ys;
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) ys.push_back(envelope.GetPoint(i).y);
  return ys;
}

// A lock that counts its holds by mode and can pretend to be busy for tries.
class RecordingLock final : public YLockable {
 public:
  bool Lock(bool wait, int32_t mode, bool) override {
    ++Attempts;
    if (Busy && !wait) return false;
    ++Taken[mode == Exclusive ? 1 : 0];
    ++Held;
    return true;
  }
  void Unlock(int32_t) override { --Held; }

  bool Busy = false;
  int32_t Attempts = 0;
  int32_t Held = 0;
  int32_t Taken[2] = {0, 0};  // shared, exclusive
};

// The random state whose next step gives `target` (the step inverted with the
// multiplier's inverse modulo 2^48).
inline uint64_t StateBefore(uint64_t target) {
  uint64_t inverse = 1;
  for (int i = 0; i < 6; ++i) inverse *= 2 - YRandom::Multiplier * inverse;
  inverse &= YRandom::Mask;
  return ((target - YRandom::Addend) * inverse) & YRandom::Mask;
}

// Makes the next stamp drawn equal `stamp` (upper 32 bits of the next state).
inline void NextDrawIs(uint32_t stamp) { YRandom::SetState(StateBefore((uint64_t(stamp) << 16) | 0x1234)); }

}  // namespace EnvelopeTest
