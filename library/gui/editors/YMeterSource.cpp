#include "gui/editors/YMeterSource.h"

#include <algorithm>

void UnrollRing(YAlignedVector<float>& out, const float* ring, int32_t count, int32_t write) {
  if (count <= 0 || ring == nullptr) {
    out.Resize(1, true);
    out[0] = 0.0f;
    return;
  }
  out.Resize(count, true);
  const int32_t p = write > 0 && write < count ? write : 0;
  std::copy(ring + p, ring + count, out.Data());
  std::copy(ring, ring + p, out.Data() + (count - p));
}

YMeterSource::~YMeterSource() {
  OwnedObject.reset();
  DisconnectAll();
}

void YMeterSource::UnrollRings(const Rings& rings, YAlignedVector<float>& a, YAlignedVector<float>& b) {
  UnrollRing(a, rings.RingA, rings.CountA, rings.WriteA);
  if (rings.CountA <= 0 || rings.RingA == nullptr) return;
  if (rings.HasB) UnrollRing(b, rings.RingB, rings.CountB, rings.WriteB);
}
