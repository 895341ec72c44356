#pragma once
// The real FFT's plan and its three builds. A plan is one block of memory: the
// FFTPlan record, then its twiddle tables (at kFFTTablesOffset). It is made
// once per size by MakeFFTPlan and only read by the transforms, so any build
// can run any plan. YFFT owns the memory and calls the build the processor
// suits; the tests call each build directly.
//
// How the transform works. A real block of N samples is read as M = N/2
// complex samples z[n] = x[2n] + i x[2n+1]. A complex FFT of length M runs as
// Stockham passes (radix 4; from stride 16 on, where the length left allows,
// radix 8; closing with an untwiddled radix-8, radix-4 or radix-2 pass)
// between two split buffers (real parts and imaginary parts in
// separate arrays), so several butterflies run side by side in one vector
// without shuffles: four in the first two passes, as many as the build's
// vectors hold in the later ones. The passes need no bit reversal: each writes
// its output in the order the next one reads. A last step turns the M complex
// bins into the N/2+1 real bins and writes them in Perm packing; the pair (DC,
// Nyquist) takes the place of bin 0. The inverse runs the same steps
// backwards; its complex FFT is the forward one with real and imaginary parts
// swapped on the way in and out.
//
// The order of the work. Each pass is a full sweep over both buffers, which at
// the larger sizes do not fit the first-level cache together. From the pass
// of stride s on, sub-transform q of every later pass reads and writes only
// the elements at indices = q (mod s). So where the closing pass is radix 8
// and the pass before it has eight groups (radix 8 of length 64 or radix 4 of
// length 32) and a stride of 32 or more (N = 4096 and up), the last two passes
// run in batches of kFFTBatchLanes residues: the next-to-last pass reads a
// batch's rows (s apart) and writes its outputs to the start of the other
// buffer, free at that point (laid out as a pass of stride kFFTBatchLanes
// would), and the closing pass reads them from there and writes its outputs
// back over the rows the batch read (or, in the inverse, into the real
// block). A batch's 16 KiB stay in the
// first-level cache from the one pass to the other. Every butterfly computes
// exactly what it computes in a pass of its own; only the order of
// independent butterflies changes, so the results are bit for bit the same.

#include <cstddef>
#include <cstdint>

#include "kernels/KernelTable.h"

constexpr int kFFTMaxPasses = 32;
constexpr size_t kFFTMemoryAlignment = 64;

struct FFTPassInfo {
  int32_t Length;    // n: length of the sub-transforms this pass splits
  int32_t Stride;    // s: number of interleaved sub-transforms
  int32_t Radix;     // 4 or 8, or 2 for the closing pass
  int32_t Twiddles;  // offset of the pass's twiddles in the table area (floats)
};

struct FFTPlan;
using FFTTransform = void (*)(const FFTPlan* plan, float* data, float* work);
// The forward transform of the block `in` times `window` (element by element,
// each product rounded once, as a separate pass over the block would), into
// `out`; the first pass reads the products as it loads the block, so the
// windowed block is never stored. `in` may be `out`.
using FFTWindowedTransform = void (*)(const FFTPlan* plan, const float* in, const float* window, float* out,
                                      float* work);

struct FFTPlan {
  int32_t HalfSize;  // M = N/2
  int32_t PassCount;
  float InverseScale;  // 1/N or 1
  // Offset of W_N^k / 2, k = 0 .. M/2, real parts then imaginary parts: the
  // forward's real step takes its halves of the sum and the difference
  // (Fe, Fo below) from the twiddles, so it multiplies by 1/2 only once.
  int32_t PostTwiddles;
  // Offset of W_N^k times the inverse scale, laid out the same way: the
  // inverse's real step scales its products through the twiddles. Both
  // factors are powers of two, so each value is the one a separate scaling
  // would round to.
  int32_t PreTwiddles;
  int32_t PostCount;   // entries in each of the four arrays above
  int32_t PostStride;  // floats from the real to the imaginary twiddles of either table
  // The first pass's twiddles once more, as six plain arrays (w1 re, w1 im,
  // w2 re, .., w3 im over p) for loads of any width; FirstStride floats apart.
  int32_t FirstTwiddles;
  int32_t FirstStride;
  FFTTransform Forward;  // the build chosen for this processor
  FFTTransform Inverse;
  FFTWindowedTransform ForwardWindowed;
  FFTPassInfo Passes[kFFTMaxPasses];
};

constexpr size_t kFFTTablesOffset = (sizeof(FFTPlan) + kFFTMemoryAlignment - 1) & ~(kFFTMemoryAlignment - 1);

// Radix-4 twiddles W_n^{jp} (j = 1, 2, 3) are stored in blocks of four p:
// block p/4 holds w1 re, w1 im, w2 re, w2 im, w3 re, w3 im, four lanes each.
constexpr int kFFTTwiddleBlock = 24;
// The pass of stride 4 runs one butterfly group p in each four lanes, so its
// twiddles are stored spread for plain vector loads: block p/4 holds the six
// rows (w1 re .. w3 im), each the four p of the block four times over
// (w(p) w(p) w(p) w(p) w(p+1) ..), 64-byte aligned.
constexpr int kFFTSpreadRow = 16;
constexpr int kFFTSpreadBlock = 6 * kFFTSpreadRow;
// The later twiddled passes (stride 16 and more) run W sub-transforms of one
// group p side by side. The radix-8 passes' twiddles are stored as whole
// vectors: row j of group p (W_n^{rp} for r = 1 .. 7, re and im) holds its
// value kFFTSpreadRow times at p * kFFTRadix8Block + j * kFFTSpreadRow,
// 64-byte aligned, and the products read them as memory operands, with no
// broadcast and no set-up per group. The radix-4 passes' six values of group
// p (w1 re, w1 im, w2 re, .., w3 im) lie side by side at p * kFFTRadix4Group:
// each is broadcast once per group, before its columns, so the table takes
// 1.5 KiB at N = 8192 where whole rows took 24 KiB (a sweep's worth of lines
// missed).
constexpr int kFFTRadix8Block = 14 * kFFTSpreadRow;
constexpr int kFFTRadix4Group = 6;

// The four arrays of the work buffer start 1 KiB and one cache line apart
// modulo 4 KiB. Passes walk several streams a power of two apart; without the
// gaps the real and imaginary streams of both buffers would all fall into the
// same cache sets and evict each other at the large sizes. The extra line
// matters to the batched tail (below): a batch's rows, 256 bytes apart at
// N = 8192, use every fourth set, and the line gives each array another
// fourth.
constexpr size_t kFFTArrayGap = 272;

// The batched tail (see above): residues a batch, the next-to-last pass's
// length at most, and the elements of the other buffer a batch writes.
constexpr int32_t kFFTBatchLanes = 16;
constexpr int32_t kFFTBatchLength = 64;
constexpr size_t kFFTBatchFloats = size_t(kFFTBatchLanes) * kFFTBatchLength;

// Bytes of plan memory and of work memory for transform order `order` (N = 2^order).
size_t FFTPlanBytes(int32_t order);
size_t FFTWorkBytes(int32_t order);
// Writes the plan of order `order` into `memory` (FFTPlanBytes, aligned to
// kFFTMemoryAlignment), with the transforms of `build`.
const FFTPlan* MakeFFTPlan(void* memory, int32_t order, bool normaliseInverse, KernelBuild build);

// Forward: N real samples in place into Perm packing. Inverse: Perm packing in
// place into N real samples, times the plan's inverse scale. `work` holds
// FFTWorkBytes, aligned to kFFTMemoryAlignment. FFTForwardWindowed: see
// FFTWindowedTransform.
namespace sse2 {
void FFTForward(const FFTPlan* plan, float* data, float* work);
void FFTForwardWindowed(const FFTPlan* plan, const float* in, const float* window, float* out, float* work);
void FFTInverse(const FFTPlan* plan, float* data, float* work);
}  // namespace sse2
namespace avx2 {
void FFTForward(const FFTPlan* plan, float* data, float* work);
void FFTForwardWindowed(const FFTPlan* plan, const float* in, const float* window, float* out, float* work);
void FFTInverse(const FFTPlan* plan, float* data, float* work);
}  // namespace avx2
namespace avx512 {
void FFTForward(const FFTPlan* plan, float* data, float* work);
void FFTForwardWindowed(const FFTPlan* plan, const float* in, const float* window, float* out, float* work);
void FFTInverse(const FFTPlan* plan, float* data, float* work);
}  // namespace avx512
