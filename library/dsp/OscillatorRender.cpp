#include "dsp/OscillatorRender.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernels/KernelTable.h"

namespace {

constexpr int32_t kLastMode = 29;
constexpr double kSmallestRamp = 1e-10;
constexpr int32_t kConstantShift = 30;

// The per-element kernel of mode 1 to 29 (slot mode + 4), through the table.
void CallElementKernel(int32_t mode, const float* const* tableHolder, float* out, const float* phases,
                       const float* params, int32_t shift, int32_t count, bool cubic) {
  KernelTable& k = gKernelTable;
  switch (mode + 4) {
// A slot whose kernel is not in the library (null) renders nothing.
#define TARNWICK_OSC_CASE(n, Name)                                                   \
  case n:                                                                            \
    if (k.Name.Get()) k.Name(tableHolder, out, phases, params, shift, count, cubic); \
    return;
    TARNWICK_OSC_CASE(5, OscSkew)
    TARNWICK_OSC_CASE(6, OscBend)
    TARNWICK_OSC_CASE(7, OscSqueeze)
    TARNWICK_OSC_CASE(8, OscSync)
    TARNWICK_OSC_CASE(9, OscSyncTukey)
    TARNWICK_OSC_CASE(10, OscSyncHann)
    TARNWICK_OSC_CASE(11, OscRing)
    TARNWICK_OSC_CASE(12, OscChirp)
    TARNWICK_OSC_CASE(13, OscChirpTukey)
    TARNWICK_OSC_CASE(14, OscChirpHann)
    TARNWICK_OSC_CASE(15, OscSymmetricBend)
    TARNWICK_OSC_CASE(16, OscPhaseOffset)
    TARNWICK_OSC_CASE(17, OscTwinCycle)
    TARNWICK_OSC_CASE(18, OscMirrorSkew)
    TARNWICK_OSC_CASE(19, OscMirrorBend)
    TARNWICK_OSC_CASE(20, OscReverseTail)
    TARNWICK_OSC_CASE(21, OscReverseMix)
    TARNWICK_OSC_CASE(22, OscSignFlip)
    TARNWICK_OSC_CASE(23, OscInvertTop)
    TARNWICK_OSC_CASE(24, OscClipLow)
    TARNWICK_OSC_CASE(25, OscGate)
    TARNWICK_OSC_CASE(26, OscPowerShape)
    TARNWICK_OSC_CASE(27, OscQuantize)
    TARNWICK_OSC_CASE(28, OscOffsetRing)
    TARNWICK_OSC_CASE(29, OscReverseRing)
    TARNWICK_OSC_CASE(30, OscReshape)
    TARNWICK_OSC_CASE(31, OscReshapeTwice)
    TARNWICK_OSC_CASE(32, OscReshapeDrive)
    TARNWICK_OSC_CASE(33, OscReshapeDriveTwice)
#undef TARNWICK_OSC_CASE
    default:
      return;
  }
}

}  // namespace

void DispatchOscillatorKernel(const float* const* tableHolder, int32_t mode, float* out, const float* phases,
                              const float* params, int32_t shift, int32_t count, bool cubic) {
  if (mode == 0) {
    if (cubic)
      gKernelTable.OscReadCubic(tableHolder, out, phases, count);
    else
      gKernelTable.OscReadLinear(tableHolder, out, phases, count);
    return;
  }
  if (mode < 0 || mode > kLastMode) return;
  CallElementKernel(mode, tableHolder, out, phases, params, shift, count, cubic);
}

double RenderOscillator(const float* const* tableHolder, int32_t mode, float* out, double startPhase,
                        double phaseIncrement, double startParameter, double parameterIncrement, int32_t count,
                        bool cubic) {
  if (mode == 0) {
    if (cubic) return gKernelTable.OscRenderCubic(tableHolder, out, startPhase, phaseIncrement, count);
    return gKernelTable.OscRenderLinear(tableHolder, out, startPhase, phaseIncrement, count);
  }
  const size_t n = size_t(std::max(count, 0));
  std::vector<float> phases(n);
  const double next = gKernelTable.OscPhaseRamp(phases.data(), startPhase, phaseIncrement, count);
  std::vector<float> params;
  int32_t shift = kConstantShift;
  if (std::fabs(parameterIncrement) >= kSmallestRamp) {
    params.resize(n);
    for (size_t i = 0; i < n; ++i)
      params[i] = std::clamp(float(startParameter + double(i) * parameterIncrement), 0.0f, 1.0f);
    shift = 0;
  } else {
    params.assign(1, float(startParameter));
  }
  DispatchOscillatorKernel(tableHolder, mode, out, phases.data(), params.data(), shift, count, cubic);
  return next;
}
