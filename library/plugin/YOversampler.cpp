#include "plugin/YOversampler.h"

#include <cmath>

#include "kernels/KernelTable.h"
#include "platform/YVector.h"

namespace {

// Rates closer than this count as unchanged.
constexpr double kRateTolerance = 1e-10;

// Grows a channel queue's ring so that pushes of up to `room` samples on top
// of what it may hold never grow it again, and leaves it empty.
void ReserveFifo(YFloatFifo& fifo, int32_t room) {
  if (fifo.GetRingSize() >= room) return;
  fifo.PushValue(0.0f, room - fifo.Count());
  float sink[256];
  while (fifo.Count() > 0) {
    const int32_t take = fifo.Count() < 256 ? fifo.Count() : 256;
    fifo.Pop(sink, take);
  }
}

}  // namespace

YOversampler::YOversampler() { DesignFilter(); }

bool YOversampler::Configure(double sampleRate, int32_t factor, bool hq) {
  if (factor < 1) factor = 1;
  if (factor > MaxFactor) factor = MaxFactor;
  if (std::fabs(sampleRate - SampleRate) < kRateTolerance && factor == Factor && hq == IsHQ()) return false;
  SampleRate = sampleRate;
  Factor = factor;
  Flags = uint8_t(hq ? (Flags | FlagHQ) : (Flags & ~FlagHQ));
  DesignFilter();
  return true;
}

int32_t YOversampler::FIRDesignLength(int32_t factor, double sampleRate) {
  const double c = std::rint(double(factor) * sampleRate * FIRLengthPerHertz);
  if (!(c >= 0.0) || c > double(1 << 30)) return 0;
  double a = c;
  if (c >= 3.0) {
    a = 4.0;
    while (a < c) a *= 2.0;
  }
  return int32_t(std::fabs(c - a) < std::fabs(a / 2.0 - c) ? a : std::floor(a / 2.0));
}

void YOversampler::ClearSections() {
  for (YFilterSection& section : Sections) section = YFilterSection();
  SectionCount = SectionCapacity;
}

void YOversampler::DesignFilter() {
  const int32_t f = Factor;
  if (f < 2) return;
  const double r = SampleRate;
  if (!(r > 0.0) || !std::isfinite(r)) {
    // No usable rate: an empty filter (silence) rather than NaN coefficients.
    SetTapCount(0);
    UpdateSpectrum();
    ClearSections();
    return;
  }
  const double oversampledRate = double(f) * r;
  if (IsHQ()) {
    DesignLowpass(FIRCutoffRatio * r, oversampledRate, FIRDesignLength(f, r), -1.0, true);
    UpdateSpectrum();
    return;
  }
  for (int32_t k = 0; k < SectionCapacity; ++k)
    Sections[k].Design(YFilterSection::LowPass, 0.0, IIRCutoffRatio * r, oversampledRate, ButterworthQ[k]);
  SectionCount = SectionCapacity;
  // The chain may run neighbouring sections as fourth-order pairs where that
  // keeps their accuracy; the pairs are made here so that the audio thread
  // never has to allocate them.
  Sections[0].combinePairs = 1;
  for (int32_t k = 0; k + 1 < SectionCount; k += 2)
    YFilterSection::GetCombined(&Sections[k], &Sections[k + 1], nullptr, nullptr);
}

int32_t YOversampler::GetLatency() const {
  if (Factor < 2 || !IsHQ()) return 0;
  const int32_t span = (GetTapCount() + GetFFTSize()) & ~1;
  return span / Factor;
}

int32_t YOversampler::GetTail() const {
  if (Factor < 2) return 0;
  return IsHQ() ? GetTapCount() / Factor : IIRTail;
}

bool YOversampler::BlockFits(int32_t n) const {
  return n > 0 && int64_t(n) * int64_t(Factor) <= int64_t(MaxOversampledBlock);
}

void YOversampler::PrepareState(YResamplerState& state, int32_t maxBlockLength) {
  if (Factor < 2) return;
  for (int32_t k = 0; k < SectionCapacity; ++k) {
    state.UpMemory[k] = SectionState{};
    state.DownMemory[k] = SectionState{};
  }
  if (IsHQ()) {
    state.UpConvolver = YFFTConvolverState();
    state.DownConvolver = YFFTConvolverState();
  }
  if (!BlockFits(maxBlockLength)) return;
  const int32_t a = maxBlockLength * Factor;
  for (YAlignedFloatArray* buffer : {&state.Upsampled, &state.Output}) {
    const int32_t count = buffer->Count();
    if (buffer->Capacity() < a) buffer->Resize(a, false);
    buffer->Resize(count < a ? count : a, false);
  }
  const int32_t n = GetFFTSize();
  if (!IsHQ() || n < 2) return;
  // What a block of a samples can leave queued: below one FFT block in the
  // input queue, and two FFT blocks plus the block itself in the output queue.
  const int32_t block = GetBlockLength();
  const int32_t room = 2 * block + a;
  for (YFFTConvolverState* convolver : {&state.UpConvolver, &state.DownConvolver}) {
    ReserveFifo(convolver->InputQueue, room);
    ReserveFifo(convolver->OutputQueue, room);
    convolver->Tail.ResizeZeroed(block, false);
    convolver->Work.Resize(n, false);
  }
}

// Audio thread.
void YOversampler::Upsample(YResamplerState& state, const float* input, int32_t n) {
  if (!BlockFits(n)) {
    state.Upsampled.Resize(0, false);
    state.Output.Resize(0, false);
    return;
  }
  const int32_t f = Factor;
  const int32_t a = n * f;
  state.Upsampled.Resize(a, false);
  state.Output.Resize(a, false);
  float* up = state.Upsampled.Data();
  YVector::Zero(up, a);
  if (input) {
    // Zero insertion; the gain f restores the level that the low-pass takes.
    const float gain = float(f);
    for (int32_t i = 0; i < n; ++i) up[i * f] = input[i] * gain;
    if (f >= 2) {
      if (IsHQ())
        ProcessChannel(state.UpConvolver, up, up, a);
      else
        gKernelTable.FilterChain(Sections, state.UpMemory, SectionCount, up, up, a, 1);
    }
  }
  YVector::Zero(state.Output.Data(), a);
}

// Audio thread.
void YOversampler::PrepareEmptyOutput(YResamplerState& state, int32_t n) {
  if (!BlockFits(n)) {
    state.Output.Resize(0, false);
    return;
  }
  const int32_t a = n * Factor;
  state.Output.Resize(a, false);
  YVector::Zero(state.Output.Data(), a);
}

// Audio thread.
void YOversampler::Downsample(YResamplerState& state, float* output, int32_t n, bool accumulate) {
  if (n <= 0) return;
  if (!BlockFits(n)) {
    if (!accumulate) YVector::Zero(output, n);
    return;
  }
  const int32_t f = Factor;
  const int32_t a = n * f;
  // A block that Upsample did not size reads silence past the old samples,
  // never beyond the buffer.
  if (state.Output.Count() < a) state.Output.ResizeZeroed(a, false);
  float* buffer = state.Output.Data();
  if (f >= 2) {
    if (IsHQ())
      ProcessChannel(state.DownConvolver, buffer, buffer, a);
    else if (Flags & FlagIIRDown)
      gKernelTable.FilterChain(Sections, state.DownMemory, SectionCount, buffer, buffer, a, 1);
  }
  if (accumulate)
    gKernelTable.StridedGatherAddFloat(output, buffer, n, f);
  else
    gKernelTable.StridedGatherFloat(output, buffer, n, f);
}
