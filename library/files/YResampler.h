#pragma once
// Resampling of a YSampleBuffer to another frame count, so that a loaded
// sample fits a table of fixed length: band-limited (a 37-tap windowed sinc)
// or through the framework's cubic sample renderer. The rate is not changed:
// the sample is stretched or squeezed over the new length.
//
// RenderSampleRange is the cubic renderer itself, with gain, stereo placement
// and an optional per-frame gain curve; MixScaled and MixEnveloped are its
// last step.

#include <array>
#include <cstdint>

class YSampleBuffer;

// The kernel of the high-quality resampler: entry m is h(m / 128), a windowed
// sinc over distances 0 to 19.24 input samples with its zero crossings at
// multiples of 1.2026889 samples (cut-off 0.83147 of the input's Nyquist
// frequency) and a Kaiser window (beta 10.08) that reaches 0 at the last entry.
constexpr int32_t SincKernelEntries = 2464;
constexpr int32_t SincKernelSteps = 128;
const std::array<double, SincKernelEntries>& SincKernelTable();
// h(t) for any t: the table read at 128 |t| with linear interpolation, 0 past it.
double SincKernel(double t);

// Brings the buffer to newFrames frames (nothing happens when it already has
// them). With scaleByRatio the samples are multiplied by old / new frames.
// Afterwards the buffer owns new memory, has no chunks and an empty name; its
// rate, bits and scale stay. A negative count raises "Invalid sample buffer
// size." (code 2).
void ResampleBuffer(YSampleBuffer& buffer, int32_t newFrames, bool highQuality, bool scaleByRatio);

// Renders count frames of destination from firstFrame on, reading source at
// startPosition + k x step (step above 0) with 4-point cubic interpolation;
// frames before the source or past its end are 0 (or left alone with add).
// Destination channel c reads source channel c modulo the source's count. A
// stereo destination with pan other than 0 or width other than 1 goes through
// the stereo placement kernel. gainCurve, when given, holds a gain per frame
// in place of gain. Returns the position after the last rendered frame.
double RenderSampleRange(YSampleBuffer& destination, int32_t firstFrame, int32_t count, const YSampleBuffer& source,
                         double startPosition, double step, float gain, float pan, float width, const float* gainCurve,
                         bool add);

// destination = samples x gain, or += with add; destination may be samples.
void MixScaled(float* destination, const float* samples, int32_t count, float gain, bool add);
// destination = samples x gainCurve[i], or += with add.
void MixEnveloped(float* destination, const float* samples, const float* gainCurve, int32_t count, bool add);
