#pragma once
// The render routine of the signal generator's waveform preview: one block of an
// oscillator read from a WaveTable through the oscillator kernels of the kernel
// table, the way the preview calls them.
//
// Mode 0 reads the table straight from the phase accumulator (OscRenderCubic or
// OscRenderLinear). Modes 1 to 29 first write the phases with OscPhaseRamp, then
// build the shape parameters and run the per-element kernel of slot mode + 4:
// - a ramping parameter (|parameterIncrement| >= 1e-10): `count` values
//   startParameter + i * parameterIncrement, each rounded to float and clamped to
//   [0, 1], one per element (shift 0);
// - a constant one: the start value alone, unclamped, with shift 30.
// Larger modes, and negative ones, render nothing. The preview itself renders one
// cycle in mode 0 with linear reading: start phase 0, increment 1 / count.

#include <cstdint>

// Renders `count` samples into `out` and returns the phase the next block starts
// at (the accumulator kernel's return in mode 0, OscPhaseRamp's in the others).
// Allocates its phase and parameter arrays: a set-up and display routine, not
// one for the audio path.
double RenderOscillator(const float* const* tableHolder, int32_t mode, float* out, double startPhase,
                        double phaseIncrement, double startParameter, double parameterIncrement, int32_t count,
                        bool cubic);

// The per-element dispatch: mode 0 reads the table at `phases` (OscReadCubic or
// OscReadLinear); modes 1 to 29 call slot mode + 4 with the kernel arguments;
// other modes do nothing.
void DispatchOscillatorKernel(const float* const* tableHolder, int32_t mode, float* out, const float* phases,
                              const float* params, int32_t shift, int32_t count, bool cubic);
