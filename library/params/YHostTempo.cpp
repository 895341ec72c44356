#include "params/YHostTempo.h"

#include <atomic>

namespace {

std::atomic<double> LastHostTempo{120.0};

}  // namespace

double GetLastHostTempo() { return LastHostTempo.load(std::memory_order_relaxed); }

void SetLastHostTempo(double beatsPerMinute) { LastHostTempo.store(beatsPerMinute, std::memory_order_relaxed); }
