#include "system/YGpuSettings.h"

#include <atomic>

namespace {

// Constant-initialised: readable from any static initialiser or thread.
constinit std::atomic<bool> SaturationAntialiasing{true};

}  // namespace

bool YGpuSettings::GetSaturationAntialiasing() { return SaturationAntialiasing.load(std::memory_order_relaxed); }

void YGpuSettings::SetSaturationAntialiasing(bool on) { SaturationAntialiasing.store(on, std::memory_order_relaxed); }
