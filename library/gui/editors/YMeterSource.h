#pragma once
// YMeterSource: the base of the objects that offer a signal's recent values
// to the displays (level meters, the modulators' meters, value-history
// graphs). Its producers keep ring buffers; UnrollRings turns them into
// plain arrays in time order, oldest first, before a display reads them.
//
//   YMeterSource::Rings rings;
//   rings.RingA = ring.data(); rings.CountA = 5; rings.WriteA = 2;
//   YMeterSource::UnrollRings(rings, a, b);   // a = ring[2..4], ring[0..1]
//
// Threads: the GUI thread, on copies the producer handed over.

#include <cstdint>
#include <memory>

#include "core/YEvent.h"
#include "dsp/YAlignedBuffer.h"

// Copies count ring values into out, from the oldest (index write) on;
// an empty ring leaves the single value 0. Capacities follow the aligned
// array's rule (grow to it, shrink to it exactly).
void UnrollRing(YAlignedVector<float>& out, const float* ring, int32_t count, int32_t write);

class YMeterSource : public YEventReceiver {
 public:
  // The producer's rings and the positions of their oldest values; ring B
  // may be missing.
  struct Rings {
    const float* RingA = nullptr;
    int32_t CountA = 0;
    int32_t WriteA = 0;
    const float* RingB = nullptr;
    int32_t CountB = 0;
    int32_t WriteB = 0;
    bool HasB = false;
  };

  YMeterSource() = default;
  // Deletes the owned object and leaves every event.
  ~YMeterSource() override;

  // Array A from ring A; array B from ring B when there is one. An empty
  // ring A gives array A the single value 0 and ring B is not looked at.
  static void UnrollRings(const Rings& rings, YAlignedVector<float>& a, YAlignedVector<float>& b);

  std::shared_ptr<void> OwnedObject;
};
