#pragma once
// YSmoothingKernelBank: smoothing kernels of growing widths between a minimum
// and a maximum, and the envelope "SmoothnessEnv" that says how strongly each
// part of a line is smoothed. Applying the bank smooths the line with every
// kernel and blends, per column, the two kernels around the envelope's
// fractional kernel index: the envelope's value squared times (count - 1).
//
// Configuration runs on the owner's set-up; Apply may run on any thread and
// takes the bank's lock while it uses the position buffer and the compiled
// curve. Once a line length has been applied, applying it again allocates
// nothing: the scratch lines and positions live in the bank.

#include <cstdint>

#include "core/YCriticalSection.h"
#include "core/YPointerArray.h"
#include "dsp/YAlignedBuffer.h"
#include "dsp/YSmoothingKernel.h"
#include "envelope/YEnvelope.h"
#include "envelope/YEnvelopeCurve.h"

class YSmoothingKernelBank {
 public:
  // The settings name of the smoothing envelope.
  static constexpr const char* EnvelopeName = "SmoothnessEnv";
  // Line lengths the bank's scratch is made for at configuration.
  static constexpr int32_t PreparedLength = 1024;

  YSmoothingKernelBank() = default;
  YSmoothingKernelBank(const YSmoothingKernelBank&) = delete;
  YSmoothingKernelBank& operator=(const YSmoothingKernelBank&) = delete;
  ~YSmoothingKernelBank() { Clear(); }

  // Kernels from minWidth to maxWidth (both at least 1): one more than the
  // octaves between them, widths growing quadratically. Nothing happens when
  // both equal the last ones within 1e-10. Set-up only.
  void Configure(double minWidth, double maxWidth);
  // Appends kernels of width 1 up to n; truncates to n only with deleteExtra.
  void SetCount(int32_t n, bool deleteExtra);
  // Nothing when the count is below n; otherwise the kernels from max(n, 0) on
  // are deleted (or, with forgetOnly, only dropped from the list).
  void Truncate(int32_t n, bool forgetOnly);
  // Deletes every kernel and frees the bank's buffers and compiled curve.
  void Clear();

  // Smooths n values (in place allowed): no kernel copies, one kernel applies
  // itself, more blend per column under the bank's lock. maximum: the kernels'
  // weighted maximum in place of their weighted sum.
  void Apply(const float* source, float* destination, int32_t n, bool maximum);

  int32_t GetCount() const { return Kernels.GetCount(); }
  int32_t GetCapacity() const { return Kernels.GetCapacity(); }
  YSmoothingKernel& GetKernel(int32_t index) const { return *Kernels[index]; }
  double GetMinWidth() const { return MinWidth; }
  double GetMaxWidth() const { return MaxWidth; }
  // The fractional kernel index per column of the last applied length.
  const float* GetPositions() const { return Positions.Data(); }
  YEnvelope& GetEnvelope() { return SmoothingEnvelope; }
  YCriticalSection& GetLock() { return Lock; }

 private:
  // Recomputes the kernel index of each of n columns from the envelope when the
  // length or the envelope changed.
  void UpdatePositions(int32_t n);
  // The blend of the kernel lines; caller holds the lock.
  void ApplyBlended_Locked(const float* source, float* destination, int32_t n, bool maximum);

  YPointerArray<YSmoothingKernel> Kernels;
  double MaxWidth = 0.0;
  double MinWidth = 0.0;
  YEnvelopeCurve Curve;
  // One scratch line per kernel, n floats each.
  YAlignedFloatArray Buffer;
  YAlignedFloatArray Positions;
  // The length the positions were computed for (-1: none yet).
  int32_t PositionLength = -1;
  YCriticalSection Lock;
  YEnvelope SmoothingEnvelope;
};
