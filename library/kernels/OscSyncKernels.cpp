// Sync, chirp and ring oscillator kernels: the table run faster than the phase,
// with the shape parameter w choosing a ratio from 1 to 16.
//
//   OscSync        read at x (1 + 15w)                      (hard sync)
//   OscSyncTukey   the same, times Tukey(x)
//   OscSyncHann    the same, times Hann(x)
//   OscRing        read at x, times sin(2 pi x (1 + 15w))
//   OscChirp       read at x + 15 w x^2                     (rate rising 1 to 1 + 30w)
//   OscChirpTukey  the same, times Tukey(x)
//
// The windows soften the jump at the cycle boundary. OscSync and OscChirp run in
// place; the others read `phases` again after writing `out` and need the two
// arrays distinct.

#include "kernels/OscillatorShapes.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

// The warp and the reading step, then out times a window of the unwarped phase.
template <typename Warp, typename Window>
TARNWICK_SIMD void WarpReadWindow(const ElementCall& call, Warp warp, Window window) {
  WarpThenRead(call, warp);
  call.Shape([&](auto y, auto x, auto) TARNWICK_OSC_INLINE { return y * window(x); });
}

// The table read at the unwarped phase, times the sine of u (1 + 15w) with
// u = 2 pi x in float; the SSE2 build rounds (w 15 + 1) first, the others fuse
// u + u (15w).
TARNWICK_SIMD void ReadRing(const ElementCall& call) {
  if (call.Count <= 0) return;
  call.ReadPhases();
  call.Shape([](auto y, auto x, auto w)
                 TARNWICK_OSC_INLINE { return y * Sin(SyncWarp(x * Splat<decltype(x)>(kTwoPi), w)); });
}

constexpr auto kSync = [](auto x, auto w) TARNWICK_OSC_INLINE { return SyncWarp(x, w); };
constexpr auto kChirp = [](auto x, auto w) TARNWICK_OSC_INLINE { return ChirpWarp(x, w); };
constexpr auto kTukey = [](auto x) TARNWICK_OSC_INLINE { return Tukey(x); };
constexpr auto kHann = [](auto x) TARNWICK_OSC_INLINE { return Hann(x); };

}  // namespace

#define TARNWICK_OSC_KERNEL(Name, ...)                                                                            \
  void Name(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift, \
            int32_t count, bool cubic) {                                                                          \
    const ElementCall call(tableHolder, out, phases, params, shift, count, cubic);                                \
    __VA_ARGS__;                                                                                                  \
  }

TARNWICK_OSC_KERNEL(OscSync, WarpThenRead(call, kSync))
TARNWICK_OSC_KERNEL(OscSyncTukey, WarpReadWindow(call, kSync, kTukey))
TARNWICK_OSC_KERNEL(OscSyncHann, WarpReadWindow(call, kSync, kHann))
TARNWICK_OSC_KERNEL(OscRing, ReadRing(call))
TARNWICK_OSC_KERNEL(OscChirp, WarpThenRead(call, kChirp))
TARNWICK_OSC_KERNEL(OscChirpTukey, WarpReadWindow(call, kChirp, kTukey))

#undef TARNWICK_OSC_KERNEL

}  // namespace TARNWICK_KERNEL_NS
