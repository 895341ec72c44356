// IIR kernels: second-order sections on float64 and float32 buffers, the
// one-pole smoother, fourth-order pairs of sections, and the chain drivers that
// run whole chains of sections over float32 blocks. Audio is float32 outside,
// every recursion runs in float64.
//
// The SSE2 build runs the recursions sample by sample (sections two samples per
// step from expanded coefficients). The AVX2 and AVX-512 builds compute four
// outputs per group from a block matrix prepared once per coefficient change, so
// the only serial dependency is from group to group; both use 256-bit vectors.
//
// Every output of a section or a pair, in every build and path, is limited to
// +-100000 before it enters the history: an unstable or runaway filter stays
// bounded and recovers once its input or coefficients let it.

#include <atomic>
#include <cstring>

#include "kernels/KernelSimd.h"
#include "kernels/KernelTable.h"
#include "kernels/YFilterSection.h"

namespace TARNWICK_KERNEL_NS {

namespace {

constexpr double kLimit = 100000.0;
// Samples per chunk of the float64 working copies.
constexpr int32_t kChunk = 256;
// Writable doubles in front of a working buffer (the section kernels keep the two
// previous inputs there); four keep the buffer on a 32-byte boundary.
constexpr int32_t kFront = 4;

// Limits to +-kLimit. Max then min with the processor's operand order, so a NaN
// becomes -kLimit in every build and cannot stay in a history.
TARNWICK_SIMD double Limit(double v) {
  v = v > -kLimit ? v : -kLimit;
  return v < kLimit ? v : kLimit;
}

// One step of a section from x, updating its history; the limited output.
TARNWICK_SIMD double SectionStep(const YFilterSection& s, SectionState& h, double x) {
  const double y = Limit(s.b0 * x + s.feedback1 * h.y1 + s.b1 * h.x1 + s.feedback2 * h.y2 + s.b2 * h.x2);
  h.y2 = h.y1;
  h.x2 = h.x1;
  h.y1 = y;
  h.x1 = x;
  return y;
}

// One step of a pair from x, updating its history; the limited output.
TARNWICK_SIMD double PairStep(const FourthOrderSection& p, FourthOrderState& h, double x) {
  const double y = Limit(p.b0 * x + p.b1 * h.x1 + p.b2 * h.x2 + p.b3 * h.x3 + p.b4 * h.x4 + p.feedback1 * h.y1 +
                         p.feedback2 * h.y2 + p.feedback3 * h.y3 + p.feedback4 * h.y4);
  h.x4 = h.x3;
  h.x3 = h.x2;
  h.x2 = h.x1;
  h.x1 = x;
  h.y4 = h.y3;
  h.y3 = h.y2;
  h.y2 = h.y1;
  h.y1 = y;
  return y;
}

// A pair's history as it lives in its two sections' states, and back.
TARNWICK_SIMD FourthOrderState PairHistory(const SectionState& a, const SectionState& b) {
  return {a.x1, a.x2, b.x1, b.x2, a.y1, a.y2, b.y1, b.y2};
}
TARNWICK_SIMD void StorePairHistory(const FourthOrderState& h, SectionState& a, SectionState& b) {
  a = {h.y1, h.x1, h.y2, h.x2};
  b = {h.y3, h.x3, h.y4, h.x4};
}

#if TARNWICK_KERNEL_BUILD == 1

// Runs a section over count samples, two per step from the expanded coefficients
// (both outputs from the state at the start of the step, then limited), then one.
template <typename Load, typename Store>
TARNWICK_SIMD void RunSectionScalar(const YFilterSection& s, SectionState& state, int32_t count, Load load,
                                    Store store) {
  const double b0 = s.b0, f1 = s.feedback1, b1 = s.b1, f2 = s.feedback2, b2 = s.b2;
  const double c1 = b0 * f1 + b1, c2 = f1 * f1 + f2, c3 = f1 * b1 + b2;
  double y1 = state.y1, x1 = state.x1, y2 = state.y2, x2 = state.x2;
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const double x0 = load(i), xn = load(i + 1);
    const double tail = f2 * y2 + b2 * x2;
    const double ya = b0 * x0 + f1 * y1 + b1 * x1 + tail;
    const double yb = b0 * xn + c1 * x0 + c2 * y1 + c3 * x1 + f1 * tail;
    y2 = Limit(ya);
    y1 = Limit(yb);
    x2 = x0;
    x1 = xn;
    store(i, y2);
    store(i + 1, y1);
  }
  SectionState h = {y1, x1, y2, x2};
  if (i < count) store(i, SectionStep(s, h, load(i)));
  state = h;
}

#else

using V4 = __m256d;

TARNWICK_SIMD V4 Broadcast(V4 v, int lane) {
  switch (lane) {
    case 0:
      return _mm256_permute4x64_pd(v, 0x00);
    case 1:
      return _mm256_permute4x64_pd(v, 0x55);
    case 2:
      return _mm256_permute4x64_pd(v, 0xAA);
    default:
      return _mm256_permute4x64_pd(v, 0xFF);
  }
}
TARNWICK_SIMD V4 LimitV(V4 v) {
  return _mm256_min_pd(_mm256_max_pd(v, _mm256_set1_pd(-kLimit)), _mm256_set1_pd(kLimit));
}

// Runs whole groups of four of a section through its block matrix over x[0..count),
// count a multiple of four, x[-2] and x[-1] holding the two previous inputs.
// store(i, outputs) receives each group's four limited outputs; y1 and y2 carry
// the output history in and out.
template <typename Store>
TARNWICK_SIMD void RunSectionGroups(const YFilterSection& s, const double* x, int32_t count, double& y1, double& y2,
                                    Store store) {
  const double* m = s.blockMatrixPointer;
  const V4 r0 = _mm256_load_pd(m), r1 = _mm256_load_pd(m + 4), r2 = _mm256_load_pd(m + 8);
  const V4 r3 = _mm256_load_pd(m + 12), r4 = _mm256_load_pd(m + 16), r5 = _mm256_load_pd(m + 20);
  const V4 vb0 = _mm256_set1_pd(s.b0), vb1 = _mm256_set1_pd(s.b1), vb2 = _mm256_set1_pd(s.b2);
  V4 ym1 = _mm256_set1_pd(y1), ym2 = _mm256_set1_pd(y2);
  for (int32_t i = 0; i < count; i += 4) {
    V4 u = _mm256_mul_pd(vb0, _mm256_loadu_pd(x + i));
    u = _mm256_fmadd_pd(vb1, _mm256_loadu_pd(x + i - 1), u);
    u = _mm256_fmadd_pd(vb2, _mm256_loadu_pd(x + i - 2), u);
    V4 y = _mm256_mul_pd(Broadcast(u, 0), r2);
    y = _mm256_fmadd_pd(Broadcast(u, 1), r3, y);
    y = _mm256_fmadd_pd(Broadcast(u, 2), r4, y);
    y = _mm256_fmadd_pd(Broadcast(u, 3), r5, y);
    y = _mm256_fmadd_pd(ym2, r0, y);
    y = _mm256_fmadd_pd(ym1, r1, y);
    y = LimitV(y);
    store(i, y);
    ym1 = Broadcast(y, 3);
    ym2 = Broadcast(y, 2);
  }
  y1 = _mm256_cvtsd_f64(ym1);
  y2 = _mm256_cvtsd_f64(ym2);
}

TARNWICK_SIMD void PrepareIfStale(YFilterSection* s) {
  if (s->blockMatrixPointer == nullptr || s->blockStale) gKernelTable.PrepareSectionBlock(s);
}

// Converts count floats to doubles, vector by vector.
TARNWICK_SIMD void WidenFloats(double* dst, const float* src, int32_t count) {
  int32_t i = 0;
#if TARNWICK_KERNEL_BUILD == 3
  for (; i + 8 <= count; i += 8) _mm512_storeu_pd(dst + i, _mm512_cvtps_pd(_mm256_loadu_ps(src + i)));
#endif
  for (; i + 4 <= count; i += 4) _mm256_storeu_pd(dst + i, _mm256_cvtps_pd(_mm_loadu_ps(src + i)));
  for (; i < count; ++i) dst[i] = double(src[i]);
}

#endif

}  // namespace

// ---- single sections ----------------------------------------------------------------

#if TARNWICK_KERNEL_BUILD == 1

void SectionKernel(YFilterSection* section, SectionState* state, const double* in, double* out, int32_t count) {
  if (count <= 0) return;
  RunSectionScalar(
      *section, *state, count, [in](int32_t i) { return in[i]; }, [out](int32_t i, double y) { out[i] = y; });
}

void SectionKernelFloat(YFilterSection* section, SectionState* state, const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  RunSectionScalar(
      *section, *state, count, [in](int32_t i) { return double(in[i]); },
      [out](int32_t i, double y) { out[i] = float(y); });
}

#else

// in[-2] and in[-1] are the caller's scratch (they receive the two previous
// inputs); out must not overlap in. Whole groups run through the block matrix,
// a count that is no multiple of four ends in single steps.
void SectionKernel(YFilterSection* section, SectionState* state, const double* in, double* out, int32_t count) {
  if (count <= 0) return;
  PrepareIfStale(section);
  double* scratch = const_cast<double*>(in);
  scratch[-2] = state->x2;
  scratch[-1] = state->x1;
  const int32_t groups = count & ~3;
  double y1 = state->y1, y2 = state->y2;
  RunSectionGroups(*section, in, groups, y1, y2, [out](int32_t i, V4 y) { _mm256_storeu_pd(out + i, y); });
  // With no whole group, in[-1] and in[-2] still hold the previous inputs.
  SectionState h = {y1, in[groups - 1], y2, in[groups - 2]};
  for (int32_t i = groups; i < count; ++i) out[i] = SectionStep(*section, h, in[i]);
  *state = h;
}

void SectionKernelFloat(YFilterSection* section, SectionState* state, const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  SectionState h = *state;
  int32_t i = 0;
  if (count >= 8) {
    PrepareIfStale(section);
    const int32_t blocks = count & ~3;
    alignas(32) double buffer[kFront + kChunk];
    double* x = buffer + kFront;
    x[-2] = h.x2;
    x[-1] = h.x1;
    while (i < blocks) {
      const int32_t m = blocks - i < kChunk ? blocks - i : kChunk;
      // The whole chunk is widened before any output is stored: in place is exact.
      WidenFloats(x, in + i, m);
      float* o = out + i;
      RunSectionGroups(*section, x, m, h.y1, h.y2, [o](int32_t j, V4 y) { _mm_storeu_ps(o + j, _mm256_cvtpd_ps(y)); });
      x[-2] = x[m - 2];
      x[-1] = x[m - 1];
      i += m;
    }
    h.x1 = x[-1];
    h.x2 = x[-2];
  }
  for (; i < count; ++i) out[i] = float(SectionStep(*section, h, double(in[i])));
  *state = h;
}

#endif

// Six rows of four: the outputs y[n..n+3] from y[n-2], y[n-1] and the feed-forward
// sums u[n..n+3], through the impulse response h of the feedback part.
void PrepareSectionBlock(YFilterSection* section) {
  if (section == nullptr) return;
  section->blockStale = 0;
  double* m = AlignBlockMatrix(section->blockMatrix);
  section->blockMatrixPointer = m;
  const double f1 = section->feedback1, f2 = section->feedback2;
  const double h1 = f1;
  const double h2 = f1 * h1 + f2;
  const double h3 = f1 * h2 + f2 * h1;
  const double h4 = f1 * h3 + f2 * h2;
  const double rows[kSectionMatrixEntries] = {
      f2, f2 * h1, f2 * h2, f2 * h3,  // y[n-2]
      h1, h2,      h3,      h4,       // y[n-1]
      1,  h1,      h2,      h3,       // u[n]
      0,  1,       h1,      h2,       // u[n+1]
      0,  0,       1,       h1,       // u[n+2]
      0,  0,       0,       1,        // u[n+3]
  };
  std::memcpy(m, rows, sizeof(rows));
}

// ---- one-pole smoother ------------------------------------------------------------

double OnePoleKernel(float* out, const float* in, int32_t count, double inputGain, double feedback, double state) {
  const double g = inputGain, f = feedback;
  double y = state;
  int32_t i = 0;
#if TARNWICK_KERNEL_BUILD != 1
  if (count >= 4) {
    const double f2 = f * f, f3 = f2 * f, f4 = f3 * f;
    const V4 powers = _mm256_setr_pd(f, f2, f3, f4);
    const V4 c0 = _mm256_setr_pd(g, f * g, f2 * g, f3 * g);
    const V4 c1 = _mm256_setr_pd(0, g, f * g, f2 * g);
    const V4 c2 = _mm256_setr_pd(0, 0, g, f * g);
    const V4 c3 = _mm256_setr_pd(0, 0, 0, g);
    V4 last = _mm256_set1_pd(y);
    for (; i + 4 <= count; i += 4) {
      const V4 x = _mm256_cvtps_pd(_mm_loadu_ps(in + i));
      V4 v = _mm256_mul_pd(last, powers);
      v = _mm256_fmadd_pd(Broadcast(x, 0), c0, v);
      v = _mm256_fmadd_pd(Broadcast(x, 1), c1, v);
      v = _mm256_fmadd_pd(Broadcast(x, 2), c2, v);
      v = _mm256_fmadd_pd(Broadcast(x, 3), c3, v);
      _mm_storeu_ps(out + i, _mm256_cvtpd_ps(v));
      last = Broadcast(v, 3);
    }
    y = _mm256_cvtsd_f64(last);
  }
#endif
  const double f2 = f * f, fg = f * g;
  for (; i + 2 <= count; i += 2) {
    const double x0 = in[i], x1 = in[i + 1];
    const double ya = f * y + g * x0;
    const double yb = f2 * y + fg * x0 + g * x1;
    out[i] = float(ya);
    out[i + 1] = float(yb);
    y = yb;
  }
  if (i < count) {
    y = f * y + g * double(in[i]);
    out[i] = float(y);
  }
  return y;
}

// ---- fourth-order pairs -------------------------------------------------------------

void CombineSections(FourthOrderSection* pair, const YFilterSection* a, const YFilterSection* b) {
  if (pair == nullptr || a == nullptr || b == nullptr) return;
  pair->b0 = a->b0 * b->b0;
  pair->b1 = a->b0 * b->b1 + b->b0 * a->b1;
  pair->b2 = a->b0 * b->b2 + (b->b0 * a->b2 + b->b1 * a->b1);
  pair->b3 = b->b1 * a->b2 + a->b1 * b->b2;
  pair->b4 = a->b2 * b->b2;
  pair->feedback1 = a->feedback1 + b->feedback1;
  pair->feedback2 = a->feedback2 + b->feedback2 - a->feedback1 * b->feedback1;
  pair->feedback3 = -(a->feedback1 * b->feedback2 + b->feedback1 * a->feedback2);
  pair->feedback4 = -(a->feedback2 * b->feedback2);
  pair->blockStale = 1;
  const double source[10] = {a->b0, a->feedback1, a->b1, a->feedback2, a->b2,
                             b->b0, b->feedback1, b->b1, b->feedback2, b->b2};
  std::memcpy(pair->source, source, sizeof(source));
}

namespace {

// Row r holds the four outputs y[n..n+3] of the pair's recursion when the one
// value that row stands for is 1 and every other input and history value is 0:
// rows 0-3 x[n-1..n-4], rows 4-7 x[n..n+3], rows 8-11 y[n-1..n-4].
TARNWICK_SIMD void FillPairMatrix(const FourthOrderSection& pair, double* m) {
  const double b[5] = {pair.b0, pair.b1, pair.b2, pair.b3, pair.b4};
  const double f[5] = {0.0, pair.feedback1, pair.feedback2, pair.feedback3, pair.feedback4};
  for (int r = 0; r < 12; ++r) {
    // Index k stands for time n - 4 + k.
    double x[8] = {}, y[8] = {};
    if (r < 4)
      x[3 - r] = 1.0;
    else if (r < 8)
      x[r] = 1.0;
    else
      y[11 - r] = 1.0;
    for (int k = 4; k < 8; ++k) {
      double sum = 0.0;
      for (int j = 0; j <= 4; ++j) sum += b[j] * x[k - j];
      for (int j = 1; j <= 4; ++j) sum += f[j] * y[k - j];
      y[k] = sum;
      m[r * 4 + (k - 4)] = sum;
    }
  }
}

}  // namespace

// Claims the rebuild (a rebuild under way on another thread is left to it),
// fills the matrix that is not published unless a block still reads it, and
// publishes it. Never waits.
void PrepareFourthOrderBlock(FourthOrderSection* pair) {
  if (pair == nullptr) return;
  if (pair->blockBuilding.exchange(1, std::memory_order_acquire) != 0) return;
  const uint8_t published = pair->blockPublished.load(std::memory_order_seq_cst);
  const int target = published == 1 ? 1 : 0;
  if (pair->blockReaders[target].load(std::memory_order_seq_cst) == 0) {
    pair->blockStale.store(0, std::memory_order_relaxed);
    FillPairMatrix(*pair, AlignBlockMatrix(pair->blockMatrix[target]));
    pair->blockPublished.store(uint8_t(target + 1), std::memory_order_seq_cst);
  }
  pair->blockBuilding.store(0, std::memory_order_release);
}

#if TARNWICK_KERNEL_BUILD == 1

void FourthOrderKernel(FourthOrderSection* pair, FourthOrderState* state, double* data, int32_t count) {
  if (count <= 0) return;
  FourthOrderState h = *state;
  for (int32_t i = 0; i < count; ++i) data[i] = PairStep(*pair, h, data[i]);
  *state = h;
}

#else

// Whole groups run through the pair's block matrix; a count that is no multiple
// of four ends in single steps.
void FourthOrderKernel(FourthOrderSection* pair, FourthOrderState* state, double* data, int32_t count) {
  if (count <= 0) return;
  if (pair->blockStale.load(std::memory_order_relaxed) != 0 ||
      pair->blockPublished.load(std::memory_order_acquire) == 0)
    gKernelTable.PrepareFourthOrderBlock(pair);
  FourthOrderState h = *state;
  const int32_t groups = count & ~3;
  if (groups > 0) {
    // The published matrix, marked as read while its rows are loaded; when
    // none is published, or a rebuild published the other one meanwhile, a
    // matrix of the block's own.
    V4 r[12];
    const uint8_t published = pair->blockPublished.load(std::memory_order_seq_cst);
    bool loaded = false;
    if (published != 0) {
      std::atomic<uint32_t>& readers = pair->blockReaders[published - 1];
      readers.fetch_add(1, std::memory_order_seq_cst);
      if (pair->blockPublished.load(std::memory_order_seq_cst) == published) {
        const double* m = AlignBlockMatrix(pair->blockMatrix[published - 1]);
        for (int k = 0; k < 12; ++k) r[k] = _mm256_load_pd(m + 4 * k);
        loaded = true;
      }
      readers.fetch_sub(1, std::memory_order_release);
    }
    if (!loaded) {
      alignas(32) double own[kPairMatrixEntries];
      FillPairMatrix(*pair, own);
      for (int k = 0; k < 12; ++k) r[k] = _mm256_load_pd(own + 4 * k);
    }
    V4 xm1 = _mm256_set1_pd(h.x1), xm2 = _mm256_set1_pd(h.x2), xm3 = _mm256_set1_pd(h.x3), xm4 = _mm256_set1_pd(h.x4);
    V4 ym1 = _mm256_set1_pd(h.y1), ym2 = _mm256_set1_pd(h.y2), ym3 = _mm256_set1_pd(h.y3), ym4 = _mm256_set1_pd(h.y4);
    for (int32_t i = 0; i < groups; i += 4) {
      const V4 x0 = _mm256_broadcast_sd(data + i), x1 = _mm256_broadcast_sd(data + i + 1);
      const V4 x2 = _mm256_broadcast_sd(data + i + 2), x3 = _mm256_broadcast_sd(data + i + 3);
      V4 y = _mm256_mul_pd(x0, r[4]);
      y = _mm256_fmadd_pd(x1, r[5], y);
      y = _mm256_fmadd_pd(x2, r[6], y);
      y = _mm256_fmadd_pd(x3, r[7], y);
      y = _mm256_fmadd_pd(xm1, r[0], y);
      y = _mm256_fmadd_pd(xm2, r[1], y);
      y = _mm256_fmadd_pd(xm3, r[2], y);
      y = _mm256_fmadd_pd(xm4, r[3], y);
      y = _mm256_fmadd_pd(ym1, r[8], y);
      y = _mm256_fmadd_pd(ym2, r[9], y);
      y = _mm256_fmadd_pd(ym3, r[10], y);
      y = _mm256_fmadd_pd(ym4, r[11], y);
      y = LimitV(y);
      _mm256_storeu_pd(data + i, y);
      xm1 = x3;
      xm2 = x2;
      xm3 = x1;
      xm4 = x0;
      ym1 = Broadcast(y, 3);
      ym2 = Broadcast(y, 2);
      ym3 = Broadcast(y, 1);
      ym4 = Broadcast(y, 0);
    }
    h.x1 = _mm256_cvtsd_f64(xm1);
    h.x2 = _mm256_cvtsd_f64(xm2);
    h.x3 = _mm256_cvtsd_f64(xm3);
    h.x4 = _mm256_cvtsd_f64(xm4);
    h.y1 = _mm256_cvtsd_f64(ym1);
    h.y2 = _mm256_cvtsd_f64(ym2);
    h.y3 = _mm256_cvtsd_f64(ym3);
    h.y4 = _mm256_cvtsd_f64(ym4);
  }
  for (int32_t i = groups; i < count; ++i) data[i] = PairStep(*pair, h, data[i]);
  *state = h;
}

#endif

// ---- chain drivers ------------------------------------------------------------------

namespace {

// A chain as one array of sections and one of states.
struct DirectChain {
  YFilterSection* Sections;
  SectionState* States;
  YFilterSection* Section(int32_t i) const { return Sections + i; }
  SectionState* State(int32_t i) const { return States + i; }
};

// A chain as arrays of pointers.
struct IndirectChain {
  YFilterSection* const* Sections;
  SectionState* const* States;
  YFilterSection* Section(int32_t i) const { return Sections[i]; }
  SectionState* State(int32_t i) const { return States[i]; }
};

// One unit of a per-sample group: a single section, or a pair with the history
// taken from its two sections' states.
struct TailUnit {
  YFilterSection* Section;   // the single section, or the pair's first
  FourthOrderSection* Pair;  // null for a single section
  SectionState* StateA;
  SectionState* StateB;
  SectionState Single;
  FourthOrderState Paired;
};

// Per-sample part of a driver: groups of up to four sections, the first from in
// to out, the others in place on out, so the signal is rounded to float between
// groups. A group of one runs through the float section kernel; larger groups run
// each sample through their units in float64.
template <typename Chain>
void FilterChainTail(const Chain& chain, int32_t nsec, const float* in, float* out, int32_t count, bool pairing) {
  if (count <= 0 || nsec <= 0) return;
  for (int32_t first = 0; first < nsec; first += 4) {
    const int32_t size = nsec - first < 4 ? nsec - first : 4;
    const float* src = first == 0 ? in : out;
    if (size == 1) {
      gKernelTable.SectionKernelFloat(chain.Section(first), chain.State(first), src, out, count);
      continue;
    }
    TailUnit units[4];
    int32_t unitCount = 0;
    const auto addSingle = [&](int32_t k) {
      TailUnit& u = units[unitCount++];
      u.Section = chain.Section(k);
      u.Pair = nullptr;
      u.StateA = chain.State(k);
      u.StateB = nullptr;
      u.Single = *u.StateA;
    };
    for (int32_t k = first; k < first + size; ++k) {
      if (!pairing || k + 1 >= first + size) {
        addSingle(k);
        continue;
      }
      YFilterSection* a = chain.Section(k);
      SectionState* stateA = chain.State(k);
      SectionState* stateB = chain.State(k + 1);
      FourthOrderSection* pair = YIIRFilter::GetCombined(a, chain.Section(k + 1), stateA, stateB);
      if (pair->accurate) {
        TailUnit& u = units[unitCount++];
        u.Section = a;
        u.Pair = pair;
        u.StateA = stateA;
        u.StateB = stateB;
        u.Paired = PairHistory(*stateA, *stateB);
      } else {
        addSingle(k);
        addSingle(k + 1);
      }
      ++k;
    }
    for (int32_t i = 0; i < count; ++i) {
      double v = double(src[i]);
      for (int32_t n = 0; n < unitCount; ++n) {
        TailUnit& u = units[n];
        v = u.Pair != nullptr ? PairStep(*u.Pair, u.Paired, v) : SectionStep(*u.Section, u.Single, v);
      }
      out[i] = float(v);
    }
    for (int32_t n = 0; n < unitCount; ++n) {
      TailUnit& u = units[n];
      if (u.Pair != nullptr)
        StorePairHistory(u.Paired, *u.StateA, *u.StateB);
      else
        *u.StateA = u.Single;
    }
  }
}

// Runs a chain over a float block: whole groups of four in chunks of up to 256
// samples through the section and pair kernels in float64, the last 0 to 3
// samples (or a block below 8) through the per-sample part.
template <typename Chain>
void RunFilterChain(const Chain& chain, int32_t nsec, const float* in, float* out, int32_t count, uint8_t combine) {
  if (count <= 0) return;
  if (nsec <= 0) {
    if (in != out) std::memcpy(out, in, size_t(count) * sizeof(float));
    return;
  }
  const bool pairing = combine != 0 && chain.Section(0)->combinePairs != 0;
  int32_t done = 0;
  if (count >= 8) {
    const int32_t blocks = count & ~3;
    alignas(32) double bufferA[kFront + kChunk];
    alignas(32) double bufferB[kFront + kChunk];
    double* current = bufferA + kFront;
    double* other = bufferB + kFront;
    const auto runSingle = [&](int32_t k, int32_t m) {
      gKernelTable.SectionKernel(chain.Section(k), chain.State(k), current, other, m);
      double* swap = current;
      current = other;
      other = swap;
    };
    while (done < blocks) {
      const int32_t m = blocks - done < kChunk ? blocks - done : kChunk;
      for (int32_t i = 0; i < m; ++i) current[i] = double(in[done + i]);
      int32_t k = 0;
      if (pairing) {
        for (; k + 1 < nsec; k += 2) {
          YFilterSection* a = chain.Section(k);
          SectionState* stateA = chain.State(k);
          SectionState* stateB = chain.State(k + 1);
          FourthOrderSection* pair = YIIRFilter::GetCombined(a, chain.Section(k + 1), stateA, stateB);
          if (!pair->accurate) {
            runSingle(k, m);
            runSingle(k + 1, m);
            continue;
          }
          FourthOrderState history = PairHistory(*stateA, *stateB);
          gKernelTable.FourthOrderKernel(pair, &history, current, m);
          StorePairHistory(history, *stateA, *stateB);
        }
      }
      for (; k < nsec; ++k) runSingle(k, m);
      for (int32_t i = 0; i < m; ++i) out[done + i] = float(current[i]);
      done += m;
    }
  }
  FilterChainTail(chain, nsec, in + done, out + done, count - done, pairing);
}

}  // namespace

void FilterChain(YFilterSection* sections, SectionState* states, int32_t sectionCount, const float* in, float* out,
                 int32_t count, uint8_t combine) {
  RunFilterChain(DirectChain{sections, states}, sectionCount, in, out, count, combine);
}

void FilterChainIndirect(YFilterSection* const* sections, SectionState* const* states, int32_t sectionCount,
                         const float* in, float* out, int32_t count, uint8_t combine) {
  RunFilterChain(IndirectChain{sections, states}, sectionCount, in, out, count, combine);
}

}  // namespace TARNWICK_KERNEL_NS
