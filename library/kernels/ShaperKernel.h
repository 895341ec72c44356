#pragma once
// The calling form of the waveshaper kernels: the parameter block every kernel
// reads, the per-channel state the anti-aliased kernels carry from block to
// block, and the shape types.
//
// The waveshaper keeps ShaperKernelParams as its first member and passes a
// pointer to it; the layout is therefore fixed (plain fields, no virtual
// functions, offsets checked below). The kernel function type ShaperKernel is
// declared with the kernel table's slots (KernelSlots.h), since slot 144 returns it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kernels/KernelSlots.h"

struct ShaperKernelParams {
  float mix;               // wet share: 0 gives the input, 1 the shaped signal
  float threshold;         // start of the curve region (0 to 1); linear below it
  float asymmetry;         // weight of the even term asymmetry * g * g
  int32_t type;            // shape type 0 to 8 (not read by kernels)
  uint8_t antialiased;     // the anti-aliased kernel is in use (not read by kernels)
  uint8_t normalized;      // the curve reaches 1 at an input magnitude of 1 (not read by kernels)
  float curveTop;          // rise of the curve above the threshold at magnitude 1 (not read by kernels)
  float gain;              // linear gain of the shaped magnitude
  float ceiling;           // shaped magnitude at input magnitudes of 1 and above
  float curveInputScale;   // maps the curve region onto the curve's argument
  float curveOutputScale;  // scale of the curve's value
  float drive;             // folding scale of the thresholded folding kernels (capped)
};

static_assert(std::is_standard_layout_v<ShaperKernelParams> && std::is_trivially_copyable_v<ShaperKernelParams>);
static_assert(offsetof(ShaperKernelParams, mix) == 0);
static_assert(offsetof(ShaperKernelParams, threshold) == 4);
static_assert(offsetof(ShaperKernelParams, asymmetry) == 8);
static_assert(offsetof(ShaperKernelParams, type) == 12);
static_assert(offsetof(ShaperKernelParams, antialiased) == 16);
static_assert(offsetof(ShaperKernelParams, normalized) == 17);
static_assert(offsetof(ShaperKernelParams, curveTop) == 20);
static_assert(offsetof(ShaperKernelParams, gain) == 24);
static_assert(offsetof(ShaperKernelParams, ceiling) == 28);
static_assert(offsetof(ShaperKernelParams, curveInputScale) == 32);
static_assert(offsetof(ShaperKernelParams, curveOutputScale) == 36);
static_assert(offsetof(ShaperKernelParams, drive) == 40);
static_assert(sizeof(ShaperKernelParams) == 44);

// One channel's memory of the anti-aliased kernels; the direct kernels ignore it.
struct ShaperChannelState {
  double previousArgument;        // curve argument d of the previous sample
  double previousAntiderivative;  // antiderivative F(d) of the previous sample
  double previousSlope;           // the last slope (difference quotient), before gain
};

static_assert(std::is_standard_layout_v<ShaperChannelState> && sizeof(ShaperChannelState) == 24);
static_assert(offsetof(ShaperChannelState, previousArgument) == 0);
static_assert(offsetof(ShaperChannelState, previousAntiderivative) == 8);
static_assert(offsetof(ShaperChannelState, previousSlope) == 16);

// The shape types, which are also the saturator's mode indices.
enum ShaperType : int32_t {
  kShaperSoft1 = 0,
  kShaperSoft2 = 1,
  kShaperSoft3 = 2,
  kShaperSoft4 = 3,
  kShaperClip1 = 4,
  kShaperClip2 = 5,
  kShaperClip3 = 6,
  kShaperFolder1 = 7,
  kShaperFolder2 = 8,
};
constexpr int32_t kShaperTypeCount = 9;

// Types 7 and 8 shape with the curves of types 1 and 6 and differ only by folding:
// the group of a type is the curve whose kernels serve it.
constexpr int32_t kShaperGroupCount = 7;
constexpr int32_t ShaperGroupOf(int32_t type) {
  return type == kShaperFolder1 ? kShaperSoft2 : type == kShaperFolder2 ? kShaperClip3 : type;
}

// The constants a type's curve scales are built from (float values): the
// waveshaper multiplies the input constant into curveInputScale and the output
// constant into curveOutputScale.
struct ShaperTypeConstants {
  float input;
  float output;
};
constexpr ShaperTypeConstants kShaperTypeConstants[kShaperGroupCount] = {
    {1.5707963705062866f, 0.6366197466850281f},   // Soft 1
    {1.1941919326782227f, 0.8373863697052002f},   // Soft 2, Folder 1
    {1.0f, 0.5f},                                 // Soft 3
    {1.0f, 1.0f},                                 // Soft 4
    {3.1415927410125732f, 0.31830987334251404f},  // Clip 1
    {3.0f, 0.3333333432674408f},                  // Clip 2
    {6.2831854820251465f, 0.15915493667125702f},  // Clip 3, Folder 2
};
