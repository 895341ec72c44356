// The column detectors' steps and logarithmic gains (DetectorColumns.h): each
// vector operation covers kLanesD columns (2 in the SSE2 build, 4 in AVX2, 8
// in AVX-512), the state in double as the scalar detectors keep it. Every
// product and sum is rounded on its own, as in the scalar code; std::min and
// std::max are taken in their operand order, so that ties and signed zeros
// come out as theirs. The steps' logarithms and exponentials (slots 163 and
// 164) are VectorMath.h's double forms in every build (within 2 units in the
// last place); a bank's (slot 172) take their polynomials in float lanes
// (see FloatPass). A bank's curve pieces take the build's MulAdd (fused in
// AVX2 and AVX-512), as the curve's own segment kernels do.
//
// A remainder shorter than a vector goes through one padded vector, so that a
// column's result never depends on where in the array it lies.

#include <algorithm>
#include <bit>
#include <limits>
#include <new>
#include <numbers>

#include "kernels/DetectorColumns.h"
#include "kernels/KernelTable.h"
#include "kernels/VectorMath.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;
// The exponent and ln 2 constants of the vector logarithm and exponential.
using namespace vecmath::constants;

namespace {

// The double vector's compare and select operations. The vector type keys
// the template; its alignment attributes do not carry into it (harmless).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
using LaneOps = vecmath::Lanes<VD>;
#pragma GCC diagnostic pop

constexpr bool IsLogKind(DetectorStepKind kind) {
  return kind != DetectorStepKind::LinearOnePole && kind != DetectorStepKind::SqrtOnePole &&
         kind != DetectorStepKind::SquareOnePole;
}

// One bit per lane of a mask.
#if TARNWICK_KERNEL_BUILD == 3
TARNWICK_SIMD int LaneBits(LaneOps::M m) { return int(m); }
#elif TARNWICK_KERNEL_BUILD == 2
TARNWICK_SIMD int LaneBits(LaneOps::M m) { return _mm256_movemask_pd(m); }
#else
TARNWICK_SIMD int LaneBits(LaneOps::M m) { return _mm_movemask_pd(m); }
#endif
constexpr int kAllLanes = (1 << kLanesD) - 1;

// std::min(a, b) and std::max(a, b): b < a ? b : a, and a < b ? b : a.
TARNWICK_SIMD VD MinOf(VD a, VD b) { return MinD(b, a); }
TARNWICK_SIMD VD MaxOf(VD a, VD b) { return MaxD(b, a); }

// s + k (lx - s).
TARNWICK_SIMD VD MoveLogState(VD k, VD lx, VD s) { return AddD(s, MulD(k, SubD(lx, s))); }

// A direction's step: the new level for a linear-domain kind, the new log
// state for a log-domain one.
TARNWICK_SIMD VD Step(DetectorStepKind kind, VD h, VD x, VD c, VD lx, VD s) {
  const VD one = SplatD(1.0);
  switch (kind) {
    case DetectorStepKind::LinearOnePole:
      return AddD(MulD(SubD(h, x), c), x);
    case DetectorStepKind::SqrtOnePole: {
      const VD root = AddD(MulD(SubD(SqrtD(h), SqrtD(x)), c), SqrtD(x));
      return MulD(root, root);
    }
    case DetectorStepKind::SquareOnePole:
      return SqrtD(AddD(MulD(SubD(MulD(h, h), MulD(x, x)), c), MulD(x, x)));
    case DetectorStepKind::LogOnePole:
      return AddD(MulD(SubD(s, lx), c), lx);
    case DetectorStepKind::MediumAttack:
      return MoveLogState(MinOf(MulD(AddD(SubD(SplatD(0.9), h), x), SubD(one, c)), one), lx, s);
    case DetectorStepKind::ExtremeAttack:
      return MoveLogState(MinOf(MulD(SubD(one, c), AddD(MulD(SubD(x, h), SplatD(4.0)), SplatD(0.9))), one), lx, s);
    case DetectorStepKind::FastestRelease:
      return MoveLogState(MinOf(MulD(SubD(one, c), SubD(AddD(h, SplatD(0.9)), x)), one), lx, s);
    case DetectorStepKind::ExtremeRelease: {
      const VD shape = MaxOf(AddD(MulD(SubD(h, x), SplatD(2.1)), SplatD(0.7)), SplatD(0.9));
      return MoveLogState(MinOf(MulD(MulD(SubD(one, c), shape), shape), one), lx, s);
    }
  }
  return h;
}

// The limit and the floor of the stepped levels y.
TARNWICK_SIMD VD LimitAndFloor(const DetectorColumnSettings& set, VD y) {
  if (set.Limit) y = MinOf(y, SplatD(1.0));
  if (set.ApplyFloor) y = MaxOf(y, SplatD(set.Floor));
  return y;
}

// The one-pole average of the power values and the powers before them.
TARNWICK_SIMD VD OnePolePowers(const DetectorColumnSettings& set, VD value, VD powers) {
  return AddD(MulD(value, SplatD(set.InputGain)), MulD(powers, SplatD(set.Feedback)));
}

// The new levels of the columns from i to i + kLanesD (a DetectorColumnStep's),
// from their targets x: the direction's step, the limit and the floor.
TARNWICK_SIMD VD StepLevels(const DetectorColumnStep& k, int32_t i, VD x) {
  const DetectorColumnSettings& set = k.Settings;
  const VD h = LoadD(k.Levels + i);
  const auto attack = LaneOps::Less(h, x);
  const int attacks = LaneBits(attack);
  const bool attackLog = IsLogKind(set.Attack), releaseLog = IsLogKind(set.Release);
  VD lx = SplatD(0.0), s = SplatD(0.0);
  if (attackLog || releaseLog) {
    const VD offset = SplatD(set.LogOffset);
    const VD sum = AddD(h, offset);
    // The logarithms only where some lane takes a log-domain step (the
    // others pass theirs unused); a level's kept logarithm where it is the
    // same sum.
    if ((attackLog && attacks != 0) || (releaseLog && attacks != kAllLanes)) {
      const auto cached = LaneOps::Equal(sum, LoadD(k.LoggedLevels + i));
      s = LoadD(k.LevelLogs + i);
      if (LaneBits(cached) != kAllLanes) s = LaneOps::Select(cached, s, VecLogDouble(sum));
      lx = VecLogDouble(AddD(x, offset));
    }
  }
  VD up = Step(set.Attack, h, x, LoadD(k.AttackCoefficients + i), lx, s);
  VD down = Step(set.Release, h, x, LoadD(k.ReleaseCoefficients + i), lx, s);
  VD y;
  if (attackLog == releaseLog) {
    y = LaneOps::Select(attack, up, down);
    if (attackLog) y = VecExpDouble(y);
  } else {
    if (attackLog && attacks != 0) up = VecExpDouble(up);
    if (releaseLog && attacks != kAllLanes) down = VecExpDouble(down);
    y = LaneOps::Select(attack, up, down);
  }
  return LimitAndFloor(set, y);
}

// The columns from i to i + kLanesD.
TARNWICK_SIMD void StepLanes(const DetectorColumnStep& k, int32_t i) {
  const DetectorColumnAveraging averaging = k.Settings.Averaging;
  const VD value = LoadD(k.Values + i);
  VD x = value;
  if (averaging == DetectorColumnAveraging::Averaged) {
    x = SqrtD(value);
  } else if (averaging != DetectorColumnAveraging::Targets) {
    VD p = value;
    if (averaging == DetectorColumnAveraging::OnePole) p = OnePolePowers(k.Settings, value, LoadD(k.Powers + i));
    StoreD(k.Powers + i, p);
    x = SqrtD(p);
  }
  const VD y = StepLevels(k, i, x);
  StoreD(k.Levels + i, y);
  StoreD(k.GainLogs + i, VecLogDouble(AddD(y, SplatD(k.Settings.GainLevelOffset))));
}

// kLanesD floats in double, and back (exact for values that came from floats).
#if TARNWICK_KERNEL_BUILD == 3
TARNWICK_SIMD VD LoadFloatsD(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
TARNWICK_SIMD void StoreFloatsD(float* p, VD v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
#elif TARNWICK_KERNEL_BUILD == 2
TARNWICK_SIMD VD LoadFloatsD(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
TARNWICK_SIMD void StoreFloatsD(float* p, VD v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
#else
TARNWICK_SIMD VD LoadFloatsD(const float* p) {
  return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
TARNWICK_SIMD void StoreFloatsD(float* p, VD v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(v)));
}
#endif

// How a bank averages, fixed for the loops that run it: no averaging or a
// one-pole (Averaging's), a running sum of one value or of a longer window.
enum class BankAveraging { None, OnePole, SumOfOne, Sum };

TARNWICK_SIMD BankAveraging BankAveragingOf(const DetectorColumnBank& k) {
  if (k.Settings.Averaging == DetectorColumnAveraging::OnePole) return BankAveraging::OnePole;
  if (k.Settings.Averaging != DetectorColumnAveraging::RunningSum) return BankAveraging::None;
  return k.Window == 1 ? BankAveraging::SumOfOne : BankAveraging::Sum;
}

// A bank's targets of the columns from i (their values from v): the
// averaging of this step's values (the power kept), then its square root.
template <BankAveraging Averaging>
TARNWICK_SIMD VD BankTargets(const DetectorColumnBank& k, int32_t i, int32_t v) {
  const VD value = LoadFloatsD(k.Values + v);
  VD p = value;
  if constexpr (Averaging == BankAveraging::OnePole) {
    p = OnePolePowers(k.Settings, value, LoadD(k.Powers + i));
  } else if constexpr (Averaging != BankAveraging::None) {
    VD oldest;
    if constexpr (Averaging == BankAveraging::SumOfOne) {
      oldest = LoadFloatsD(k.Rings + i);
      StoreFloatsD(k.Rings + i, value);
    } else {
      alignas(64) double old[kLanesD];
      for (int32_t j = 0; j < kLanesD; ++j) {
        float* ring = k.Rings + (i + j) * k.Window;
        int32_t& at = k.Positions[i + j];
        old[j] = double(ring[at]);
        ring[at] = k.Values[v + j];
        if (++at == k.Window) at = 0;
      }
      oldest = LoadD(old);
    }
    const VD sum = AddD(SubD(LoadD(k.Sums + i), oldest), value);
    StoreD(k.Sums + i, sum);
    p = MaxOf(SplatD(0.0), MulD(sum, SplatD(k.WindowScale)));
  }
  StoreD(k.Powers + i, p);
  return SqrtD(p);
}

// x >= end and x <= end, false where either is not a number.
#if TARNWICK_KERNEL_BUILD == 3
TARNWICK_SIMD LaneOps::M AtOrAbove(VD x, VD end) { return _mm512_cmp_pd_mask(x, end, _CMP_GE_OQ); }
TARNWICK_SIMD LaneOps::M AtOrBelow(VD x, VD end) { return _mm512_cmp_pd_mask(x, end, _CMP_LE_OQ); }
#elif TARNWICK_KERNEL_BUILD == 2
TARNWICK_SIMD LaneOps::M AtOrAbove(VD x, VD end) { return _mm256_cmp_pd(x, end, _CMP_GE_OQ); }
TARNWICK_SIMD LaneOps::M AtOrBelow(VD x, VD end) { return _mm256_cmp_pd(x, end, _CMP_LE_OQ); }
#else
TARNWICK_SIMD LaneOps::M AtOrAbove(VD x, VD end) { return _mm_cmpge_pd(x, end); }
TARNWICK_SIMD LaneOps::M AtOrBelow(VD x, VD end) { return _mm_cmple_pd(x, end); }
#endif

// A curve's pieces with each number already in every lane, made once per call
// (Take), so that a piece costs one compare and three selects a vector, each
// reading its operand from memory.
struct CurveLanes {
  struct Piece {
    // Where the piece starts (the end of the one before; unused for the first).
    alignas(64) double Start[kLanesD];
    double A[kLanesD], B[kLanesD], C[kLanesD];
  };
  int32_t Pieces;
  Piece P[DetectorColumnCurve::MaxPieces];

  // Null: no curve.
  TARNWICK_SIMD void Take(const DetectorColumnCurve* c) {
    Pieces = c != nullptr ? c->Pieces : 0;
    for (int32_t p = 0; p < Pieces; ++p) {
      StoreD(P[p].Start, SplatD(p > 0 ? c->Ends[p - 1] : 0.0));
      StoreD(P[p].A, SplatD(c->A[p]));
      StoreD(P[p].B, SplatD(c->B[p]));
      StoreD(P[p].C, SplatD(c->C[p]));
    }
  }
};

// Piece p of a curve's pieces from p on to the last of Pieces taken where x
// is at or past its start (Pieces fixed, so the pieces need no loop).
template <int32_t P, int32_t Pieces>
TARNWICK_SIMD void TakePieces(const CurveLanes& c, VD x, VD& a, VD& b, VD& k) {
  if constexpr (P < Pieces) {
    const auto past = AtOrAbove(x, LoadD(c.P[P].Start));
    a = LaneOps::Select(past, LoadD(c.P[P].A), a);
    b = LaneOps::Select(past, LoadD(c.P[P].B), b);
    k = LaneOps::Select(past, LoadD(c.P[P].C), k);
    TakePieces<P + 1, Pieces>(c, x, a, b, k);
  }
}

// The curve's values at x: each lane's piece by the ends at or below it.
// Pieces: the curve's count, or 0 for a count read from the curve.
template <int32_t Pieces>
TARNWICK_SIMD VD CurveValues(const CurveLanes& c, VD x) {
  VD a = LoadD(c.P[0].A), b = LoadD(c.P[0].B), k = LoadD(c.P[0].C);
  if constexpr (Pieces > 0) {
    TakePieces<1, Pieces>(c, x, a, b, k);
  } else {
    for (int32_t p = 1; p < c.Pieces; ++p) {
      const auto past = AtOrAbove(x, LoadD(c.P[p].Start));
      a = LaneOps::Select(past, LoadD(c.P[p].A), a);
      b = LaneOps::Select(past, LoadD(c.P[p].B), b);
      k = LaneOps::Select(past, LoadD(c.P[p].C), k);
    }
  }
  return MulAddD(MulAddD(a, x, b), x, k);
}

// The level L = y + GainLevelOffset of the columns from i.
TARNWICK_SIMD VD GainLevels(const DetectorColumnBank& k, int32_t i) {
  return AddD(LoadD(k.Levels + i), SplatD(k.Settings.GainLevelOffset));
}

// The curve's values at ln(L) (logLevel) of the columns from i, the loud
// columns' level and logarithm kept for their next step.
template <int32_t Pieces>
TARNWICK_SIMD VD BankCurveValues(const DetectorColumnBank& k, const CurveLanes& curve, int32_t i, VD logLevel) {
  const VD level = GainLevels(k, i);
  const auto loud = LaneOps::Greater(level, SplatD(1e-10));
  StoreD(k.LoggedLevels + i, LaneOps::Select(loud, level, LoadD(k.LoggedLevels + i)));
  StoreD(k.LevelLogs + i, LaneOps::Select(loud, logLevel, LoadD(k.LevelLogs + i)));
  return CurveValues<Pieces>(curve, LaneOps::Select(loud, logLevel, SplatD(0.0)));
}

// A bank's gains of the columns from i to i + kLanesD (their gains from v)
// from the exponentials of their curve values.
TARNWICK_SIMD void BankGains(const DetectorColumnBank& k, int32_t i, int32_t v, VD curveExp) {
  const VD level = GainLevels(k, i);
  const VD gain = AddD(MulD(DivD(curveExp, level), SplatD(k.WetGain)), SplatD(k.DryGain));
  const VD small = SplatD(1e-10);
  const auto quiet = AtOrBelow(level, small);
  StoreFloatsD(k.Gains + v, LaneOps::Select(quiet, SplatD(k.WetGain + k.DryGain), gain));
}

TARNWICK_SIMD VD LogGainLanes(const DetectorColumnGains& g, int32_t i) {
  const VD level = LoadD(g.Levels + i);
  const VD gain =
      AddD(MulD(DivD(VecExpDouble(LoadD(g.CurveValues + i)), level), SplatD(g.WetGain)), SplatD(g.DryGain));
  const VD small = SplatD(1e-10);
  const auto quiet = AtOrBelow(level, small);
  return LaneOps::Select(quiet, SplatD(g.WetGain + g.DryGain), gain);
}

// Columns a bank steps in one group of passes: each pass runs one stage over
// the group's vectors (their logarithms, then the steps and exponentials,
// then the gains), so that the vectors of a pass are independent of each
// other and their long chains of vector arithmetic overlap. 128 columns keep
// that overlap and hold the group's scratch (GroupScratch, on the stack) to
// about 7 KiB, two or three pages, where 256 took five of a 64-sample block's
// pages; 64 would save another page for twice the groups' instructions (a
// block of the spectral stage steps a slice of about 170 columns). Every
// column's result is its own lanes', so the group's length changes no value.
constexpr int32_t kGroup = 128;
static_assert(kGroup % kLanes == 0, "a group's float passes cover whole float vectors");

// A bank's logarithms and exponentials take their polynomials in float lanes
// (kLanes columns a vector, twice the double lanes), the exponent part and
// the range reduction in double: a logarithm within about 1.5e-7 absolute
// and an exponential within about 1.5e-7 relative (the float forms' units in
// the last place over ln u, |ln u| <= ln 2, and exp r, |r| <= ln 2 / 2),
// whatever the magnitude, where float arguments and results would lose up to
// 2e-6 at the columns' ln(1e-15) = -34.5 (the render's residual against
// double lanes is in the platform notes). The averaging and the
// steps' arithmetic stay in double: the running sums accumulate, and a
// one-pole step moves the level by small differences. A pass covers m
// columns (a multiple of kLanesD, at most kGroup) and the lanes after them up
// to a whole float vector, which hold 1.
template <VF (*Function)(VF)>
TARNWICK_SIMD void FloatPass(float* values, int32_t m) {
  const int32_t end = (m + kLanes - 1) / kLanes * kLanes;
  std::fill(values + m, values + end, 1.0f);
  for (int32_t j = 0; j < end; j += kLanes) Store(values + j, Function(Load(values + j)));
}

TARNWICK_SIMD VF LogFloatLanes(VF x) { return VecLogFloat(x); }
TARNWICK_SIMD VF ExpFloatLanes(VF x) { return VecExpFloat(x); }

// ln v of positive normal values, in three steps: LogPrepare splits v = u
// 2^e (u in [0.5, 1)) into u for a float pass (parts) and e (exponents), the
// pass takes ln u in float lanes, LogFinish gives e ln 2 + ln u.
TARNWICK_SIMD void LogPrepare(VD v, float* parts, double* exponents) {
  const auto bits = LaneOps::Bits(v);
  const VD u = LaneOps::FromBits(LaneOps::IntOr(LaneOps::IntAnd(bits, LaneOps::IntSplat(0x000FFFFFFFFFFFFF)),
                                                LaneOps::IntSplat(0x3FE0000000000000)));
  // The exponent field or-ed into 2^52, less 2^52 + 1022.
  const auto field = LaneOps::ShiftRight<52>(LaneOps::IntAnd(bits, LaneOps::IntSplat(0x7FF0000000000000)));
  const VD e = SubD(LaneOps::FromBits(LaneOps::IntOr(field, LaneOps::IntSplat(int64_t(kTwo52)))),
                    SplatD(std::bit_cast<double>(kTwo52) + 1022.0));
  StoreFloatsD(parts, u);
  StoreD(exponents, e);
}

TARNWICK_SIMD VD LogFinish(const float* parts, const double* exponents) {
  return AddD(MulD(LoadD(exponents), SplatD(std::numbers::ln2)), LoadFloatsD(parts));
}

// exp y in three steps: ExpPrepare reduces y = n ln 2 + r with n whole and
// |r| <= ln 2 / 2 (ln 2 in two parts, the first exact in its products) into
// r for a float pass (parts) and 2^n (scales), the pass takes exp r in float
// lanes, ExpFinish gives 2^n exp r. Arguments beyond +-700 take +-700.
TARNWICK_SIMD void ExpPrepare(VD y, float* parts, double* scales) {
  y = MinOf(MaxOf(y, SplatD(-700.0)), SplatD(700.0));
  const VD n = LaneOps::Round(MulD(y, SplatD(std::bit_cast<double>(kLog2eD))));
  const VD r = AddD(SubD(y, MulD(n, SplatD(std::bit_cast<double>(kLn2HighExpD)))),
                    MulD(n, SplatD(std::bit_cast<double>(kLn2LowExpNegD))));
  StoreFloatsD(parts, r);
  // 2^n: n + 1023 moved into the exponent field.
  StoreD(scales,
         LaneOps::FromBits(LaneOps::ShiftLeft<52>(LaneOps::Bits(AddD(n, SplatD(std::bit_cast<double>(kExpBiasD)))))));
}

TARNWICK_SIMD VD ExpFinish(const float* parts, const double* scales) {
  return MulD(LoadFloatsD(parts), LoadD(scales));
}

// One direction's steps of m columns into out (the new levels of a
// linear-domain kind, the new log states of a log-domain one), the kind fixed
// so that the loop has no dispatch; the log-domain kinds read lx and s.
struct StepInputs {
  const double* Levels;
  const double* Targets;
  const double* TargetLogs;
  const double* LevelLogs;
};

template <DetectorStepKind Kind>
TARNWICK_SIMD void StepLoop(const StepInputs& in, const double* coefficients, double* out, int32_t m) {
  for (int32_t j = 0; j < m; j += kLanesD) {
    const bool logs = IsLogKind(Kind);
    const VD lx = logs ? LoadD(in.TargetLogs + j) : SplatD(0.0), s = logs ? LoadD(in.LevelLogs + j) : SplatD(0.0);
    StoreD(out + j, Step(Kind, LoadD(in.Levels + j), LoadD(in.Targets + j), LoadD(coefficients + j), lx, s));
  }
}

TARNWICK_SIMD void StepPass(DetectorStepKind kind, const StepInputs& in, const double* coefficients, double* out,
                            int32_t m) {
  switch (kind) {
    case DetectorStepKind::LinearOnePole:
      return StepLoop<DetectorStepKind::LinearOnePole>(in, coefficients, out, m);
    case DetectorStepKind::SqrtOnePole:
      return StepLoop<DetectorStepKind::SqrtOnePole>(in, coefficients, out, m);
    case DetectorStepKind::SquareOnePole:
      return StepLoop<DetectorStepKind::SquareOnePole>(in, coefficients, out, m);
    case DetectorStepKind::LogOnePole:
      return StepLoop<DetectorStepKind::LogOnePole>(in, coefficients, out, m);
    case DetectorStepKind::MediumAttack:
      return StepLoop<DetectorStepKind::MediumAttack>(in, coefficients, out, m);
    case DetectorStepKind::ExtremeAttack:
      return StepLoop<DetectorStepKind::ExtremeAttack>(in, coefficients, out, m);
    case DetectorStepKind::FastestRelease:
      return StepLoop<DetectorStepKind::FastestRelease>(in, coefficients, out, m);
    case DetectorStepKind::ExtremeRelease:
      return StepLoop<DetectorStepKind::ExtremeRelease>(in, coefficients, out, m);
  }
}

// A group's scratch: per column, the targets, their logarithms (first their
// exponents), the levels' logarithms (first their sums or exponents), both
// directions' steps, the exponentials' scales, and the float passes' parts.
struct GroupScratch {
  alignas(64) double Targets[kGroup];
  alignas(64) double TargetLogs[kGroup];
  alignas(64) double LevelLogs[kGroup];
  alignas(64) double Up[kGroup];
  alignas(64) double Down[kGroup];
  alignas(64) double Scales[kGroup];
  alignas(64) float Parts[kGroup];
  alignas(64) float LevelParts[kGroup];
};

// The averaging and the targets of a group's m columns from i (values from
// v), and for log-domain steps the targets' logarithms and the levels' (the
// kept one where the level is the one it was taken of).
// The targets of m columns from i (values from v), the averaging fixed, and
// for log-domain steps the targets' logarithms and the levels' sums prepared;
// true where some level's logarithm is not kept.
template <BankAveraging Averaging>
TARNWICK_SIMD bool TargetLoop(const DetectorColumnBank& k, GroupScratch& g, int32_t i, int32_t v, int32_t m,
                              bool logs) {
  const VD offset = SplatD(k.Settings.LogOffset);
  bool uncached = false;
  for (int32_t j = 0; j < m; j += kLanesD) {
    const VD x = BankTargets<Averaging>(k, i + j, v + j);
    StoreD(g.Targets + j, x);
    if (!logs) continue;
    LogPrepare(AddD(x, offset), g.Parts + j, g.TargetLogs + j);
    const VD sum = AddD(LoadD(k.Levels + i + j), offset);
    StoreD(g.LevelLogs + j, sum);
    uncached = uncached || LaneBits(LaneOps::Equal(sum, LoadD(k.LoggedLevels + i + j))) != kAllLanes;
  }
  return uncached;
}

TARNWICK_SIMD void GroupTargets(const DetectorColumnBank& k, GroupScratch& g, int32_t i, int32_t v, int32_t m,
                                bool logs) {
  const VD offset = SplatD(k.Settings.LogOffset);
  bool uncached = false;
  switch (BankAveragingOf(k)) {
    case BankAveraging::None:
      uncached = TargetLoop<BankAveraging::None>(k, g, i, v, m, logs);
      break;
    case BankAveraging::OnePole:
      uncached = TargetLoop<BankAveraging::OnePole>(k, g, i, v, m, logs);
      break;
    case BankAveraging::SumOfOne:
      uncached = TargetLoop<BankAveraging::SumOfOne>(k, g, i, v, m, logs);
      break;
    case BankAveraging::Sum:
      uncached = TargetLoop<BankAveraging::Sum>(k, g, i, v, m, logs);
      break;
  }
  if (!logs) return;
  FloatPass<LogFloatLanes>(g.Parts, m);
  if (uncached) {
    for (int32_t j = 0; j < m; j += kLanesD) LogPrepare(LoadD(g.LevelLogs + j), g.LevelParts + j, g.LevelLogs + j);
    FloatPass<LogFloatLanes>(g.LevelParts, m);
  }
  // The targets' logarithms, and a level's kept logarithm where it is the
  // same sum (every lane's, where none asked for one).
  if (!uncached) {
    for (int32_t j = 0; j < m; j += kLanesD) {
      StoreD(g.TargetLogs + j, LogFinish(g.Parts + j, g.TargetLogs + j));
      StoreD(g.LevelLogs + j, LoadD(k.LevelLogs + i + j));
    }
    return;
  }
  for (int32_t j = 0; j < m; j += kLanesD) {
    StoreD(g.TargetLogs + j, LogFinish(g.Parts + j, g.TargetLogs + j));
    const VD taken = LogFinish(g.LevelParts + j, g.LevelLogs + j);
    const auto cached = LaneOps::Equal(AddD(LoadD(k.Levels + i + j), offset), LoadD(k.LoggedLevels + i + j));
    StoreD(g.LevelLogs + j, LaneOps::Select(cached, LoadD(k.LevelLogs + i + j), taken));
  }
}

// The curve's values at the levels' logarithms of a group's m columns from
// i, prepared for their exponentials: the loop of the curve's count of
// pieces from Pieces on (up to 8; more read the count in the loop).
template <int32_t Pieces>
TARNWICK_SIMD void CurveLoop(const DetectorColumnBank& k, const CurveLanes& curve, GroupScratch& g, int32_t i,
                             int32_t m) {
  constexpr int32_t MostUnrolled = 8;
  if constexpr (Pieces <= MostUnrolled) {
    if (curve.Pieces != Pieces) return CurveLoop<Pieces + 1>(k, curve, g, i, m);
  }
  constexpr int32_t Fixed = Pieces <= MostUnrolled ? Pieces : 0;
  for (int32_t j = 0; j < m; j += kLanesD) {
    const VD curveValue = BankCurveValues<Fixed>(k, curve, i + j, LogFinish(g.Parts + j, g.LevelLogs + j));
    ExpPrepare(curveValue, g.Parts + j, g.Scales + j);
  }
}

// The gains of a group's m columns from i (values and gains from v) from
// their new levels' logarithms prepared in Parts and LevelLogs: the curve
// and its exponential, or (without a curve) the logarithms themselves.
TARNWICK_SIMD void GroupGains(const DetectorColumnBank& k, const CurveLanes& curve, GroupScratch& g, int32_t i,
                              int32_t v, int32_t m) {
  FloatPass<LogFloatLanes>(g.Parts, m);
  if (k.Curve == nullptr) {
    for (int32_t j = 0; j < m; j += kLanesD) StoreD(k.GainLogs + v + j, LogFinish(g.Parts + j, g.LevelLogs + j));
    return;
  }
  CurveLoop<1>(k, curve, g, i, m);
  FloatPass<ExpFloatLanes>(g.Parts, m);
  for (int32_t j = 0; j < m; j += kLanesD) BankGains(k, i + j, v + j, ExpFinish(g.Parts + j, g.Scales + j));
}

// The new levels of a group's m columns from i from both directions' steps,
// the log-domain sides' through their exponentials (the kinds' domains fixed
// for the loops), and the logarithms of L = level + GainLevelOffset prepared.
// The limit and the floor without a branch a vector: min(y, +inf) and
// max(y, -inf) are y, NaN included.
template <bool AttackLog, bool ReleaseLog>
TARNWICK_SIMD void NewLevels(const DetectorColumnBank& k, GroupScratch& g, int32_t i, int32_t m) {
  const DetectorColumnSettings& set = k.Settings;
  if constexpr (AttackLog || ReleaseLog) {
    // The log-domain side's states (both sides' where both are log-domain)
    // to their exponentials.
    for (int32_t j = 0; j < m; j += kLanesD) {
      const VD up = LoadD(g.Up + j), down = LoadD(g.Down + j);
      VD state = AttackLog ? up : down;
      if constexpr (AttackLog && ReleaseLog)
        state = LaneOps::Select(LaneOps::Less(LoadD(k.Levels + i + j), LoadD(g.Targets + j)), up, down);
      ExpPrepare(state, g.Parts + j, g.Scales + j);
    }
    FloatPass<ExpFloatLanes>(g.Parts, m);
  }
  const VD gainOffset = SplatD(set.GainLevelOffset);
  const VD top = SplatD(set.Limit ? 1.0 : std::numeric_limits<double>::infinity());
  const VD bottom = SplatD(set.ApplyFloor ? set.Floor : -std::numeric_limits<double>::infinity());
  for (int32_t j = 0; j < m; j += kLanesD) {
    const auto attack = LaneOps::Less(LoadD(k.Levels + i + j), LoadD(g.Targets + j));
    VD up = LoadD(g.Up + j), down = LoadD(g.Down + j);
    if constexpr (AttackLog || ReleaseLog) {
      const VD e = ExpFinish(g.Parts + j, g.Scales + j);
      if constexpr (AttackLog) up = e;
      if constexpr (ReleaseLog) down = e;
    }
    const VD y = MaxOf(MinOf(LaneOps::Select(attack, up, down), top), bottom);
    StoreD(k.Levels + i + j, y);
    LogPrepare(AddD(y, gainOffset), g.Parts + j, g.LevelLogs + j);
  }
}

// A bank's columns from i to i + m (m a multiple of kLanesD, at most kGroup),
// their values and gains from v: the averaging, the steps, the curve and the
// gains, each logarithm and exponential taken for every lane of the group
// (the lanes that do not use one pass it unused). Each stage's loop also
// prepares the next stage's logarithms or exponentials.
TARNWICK_SIMD void BankGroup(const DetectorColumnBank& bank, const CurveLanes& curve, GroupScratch& g, int32_t i,
                             int32_t v, int32_t m) {
  // A copy the stores into the arrays cannot change: its numbers stay in
  // registers over the loops.
  const DetectorColumnBank k = bank;
  const DetectorColumnSettings& set = k.Settings;
  const bool attackLog = IsLogKind(set.Attack), releaseLog = IsLogKind(set.Release);
  GroupTargets(k, g, i, v, m, attackLog || releaseLog);
  const StepInputs in{k.Levels + i, g.Targets, g.TargetLogs, g.LevelLogs};
  StepPass(set.Attack, in, k.AttackCoefficients + i, g.Up, m);
  StepPass(set.Release, in, k.ReleaseCoefficients + i, g.Down, m);
  switch (int(attackLog) + 2 * int(releaseLog)) {
    case 0:
      NewLevels<false, false>(k, g, i, m);
      break;
    case 1:
      NewLevels<true, false>(k, g, i, m);
      break;
    case 2:
      NewLevels<false, true>(k, g, i, m);
      break;
    default:
      NewLevels<true, true>(k, g, i, m);
      break;
  }
  GroupGains(k, curve, g, i, v, m);
}

// A call's remainder of rest columns from i (fewer than kLanesD) in one
// vector's lanes, padded with a settled column of level 1: the state a step
// and a bank share, copied in here and the call's record pointed at it.
struct RemainderLanes {
  alignas(64) double Powers[kLanesD], Levels[kLanesD], Attack[kLanesD], Release[kLanesD], Logged[kLanesD],
      Logs[kLanesD], GainLogs[kLanesD];

  // lanes: a copy of the call's record, its arrays those of the call.
  template <typename K>
  TARNWICK_SIMD void Take(K& lanes, int32_t i, int32_t rest) {
    const bool powers = lanes.Settings.Averaging != DetectorColumnAveraging::Targets;
    for (int32_t j = 0; j < kLanesD; ++j) {
      const bool in = j < rest;
      Powers[j] = in && powers ? lanes.Powers[i + j] : 1.0;
      Levels[j] = in ? lanes.Levels[i + j] : 1.0;
      Attack[j] = in ? lanes.AttackCoefficients[i + j] : 0.0;
      Release[j] = in ? lanes.ReleaseCoefficients[i + j] : 0.0;
      // A padding lane's level logarithm is kept (ln 1 = 0), so that it asks
      // for no logarithm of its level.
      Logged[j] = in ? lanes.LoggedLevels[i + j] : 1.0 + lanes.Settings.LogOffset;
      Logs[j] = in ? lanes.LevelLogs[i + j] : 0.0;
    }
    lanes.Powers = Powers;
    lanes.Levels = Levels;
    lanes.AttackCoefficients = Attack;
    lanes.ReleaseCoefficients = Release;
    lanes.LoggedLevels = Logged;
    lanes.LevelLogs = Logs;
    lanes.GainLogs = GainLogs;
  }
};

}  // namespace

void DetectorColumnSteps(const DetectorColumnStep* step, int32_t count) {
  if (count <= 0) return;
  const DetectorColumnStep& k = *step;
  int32_t i = 0;
  for (; i + kLanesD <= count; i += kLanesD) StepLanes(k, i);
  const int32_t rest = count - i;
  if (rest == 0) return;
  // The remainder in lanes padded with a settled column of level 1.
  double values[kLanesD];
  for (int32_t j = 0; j < kLanesD; ++j) values[j] = j < rest ? k.Values[i + j] : 1.0;
  RemainderLanes r;
  DetectorColumnStep lanes = k;
  lanes.Values = values;
  r.Take(lanes, i, rest);
  StepLanes(lanes, 0);
  for (int32_t j = 0; j < rest; ++j) {
    if (k.Settings.Averaging != DetectorColumnAveraging::Targets) k.Powers[i + j] = r.Powers[j];
    k.Levels[i + j] = r.Levels[j];
    k.GainLogs[i + j] = r.GainLogs[j];
  }
}

void DetectorColumnLogGains(const DetectorColumnGains* gains, int32_t count) {
  if (count <= 0) return;
  const DetectorColumnGains& g = *gains;
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes)
    Store(g.Gains + i, ToFloat(LogGainLanes(g, i), LogGainLanes(g, i + kLanesD)));
  const int32_t rest = count - i;
  if (rest == 0) return;
  double curve[kLanes], levels[kLanes];
  float out[kLanes];
  for (int32_t j = 0; j < kLanes; ++j) {
    curve[j] = j < rest ? g.CurveValues[i + j] : 0.0;
    levels[j] = j < rest ? g.Levels[i + j] : 1.0;
  }
  DetectorColumnGains lanes = g;
  lanes.CurveValues = curve;
  lanes.Levels = levels;
  Store(out, ToFloat(LogGainLanes(lanes, 0), LogGainLanes(lanes, kLanesD)));
  std::copy(out, out + rest, g.Gains + i);
}

namespace {

// What a bank's step works in: the group's scratch first (its passes touch
// all of it), then the curve's pieces (of which a step reads the few the
// curve has), so that a page-aligned room is touched on its first two pages.
struct BankScratch {
  GroupScratch Group;
  CurveLanes Curve;
};
static_assert(sizeof(BankScratch) <= sizeof(DetectorColumnScratch) &&
                  alignof(BankScratch) <= alignof(DetectorColumnScratch),
              "a bank's step fits the room its owner keeps");

// Out of line: both entries below come through it.
[[gnu::noinline]] void BankSteps(const DetectorColumnBank& k, BankScratch& scratch, int32_t first, int32_t count) {
  CurveLanes& curve = scratch.Curve;
  curve.Take(k.Curve);
  GroupScratch& g = scratch.Group;
  const int32_t end = first + count;
  int32_t i = first;
  while (i + kLanesD <= end) {
    const int32_t m = std::min(kGroup, (end - i) / kLanesD * kLanesD);
    BankGroup(k, curve, g, i, i - first, m);
    i += m;
  }
  const int32_t rest = end - i;
  if (rest == 0) return;
  // The remainder in lanes padded with a settled column of level 1, its
  // state copied in and out.
  const bool ring = k.Settings.Averaging == DetectorColumnAveraging::RunningSum;
  const int32_t window = ring ? k.Window : 0;
  alignas(64) double sums[kLanesD];
  alignas(64) float values[kLanesD], gains[kLanesD], rings[kLanesD * DetectorColumnBank::MaxWindow] = {};
  int32_t positions[kLanesD] = {};
  for (int32_t j = 0; j < kLanesD; ++j) {
    const bool in = j < rest;
    values[j] = in ? k.Values[i - first + j] : 1.0f;
    sums[j] = in && ring ? k.Sums[i + j] : 0.0;
    if (in && ring) {
      positions[j] = k.Positions[i + j];
      std::copy(k.Rings + (i + j) * window, k.Rings + (i + j + 1) * window, rings + j * window);
    }
  }
  RemainderLanes r;
  DetectorColumnBank lanes = k;
  lanes.Values = values;
  lanes.Sums = sums;
  lanes.Positions = positions;
  lanes.Rings = rings;
  lanes.Gains = gains;
  r.Take(lanes, i, rest);
  BankGroup(lanes, curve, g, 0, 0, kLanesD);
  for (int32_t j = 0; j < rest; ++j) {
    k.Powers[i + j] = r.Powers[j];
    if (ring) {
      k.Sums[i + j] = sums[j];
      k.Positions[i + j] = positions[j];
      std::copy(rings + j * window, rings + (j + 1) * window, k.Rings + (i + j) * window);
    }
    k.Levels[i + j] = r.Levels[j];
    k.LoggedLevels[i + j] = r.Logged[j];
    k.LevelLogs[i + j] = r.Logs[j];
    if (k.Curve != nullptr) {
      k.Gains[i - first + j] = gains[j];
    } else {
      k.GainLogs[i - first + j] = r.GainLogs[j];
    }
  }
}

// A step without its owner's room: the room on the stack, out of line so that
// the stepping's own frame stays small.
[[gnu::noinline]] void BankStepsOnStack(const DetectorColumnBank& k, int32_t first, int32_t count) {
  BankScratch scratch;
  BankSteps(k, scratch, first, count);
}

}  // namespace

void DetectorColumnBankSteps(const DetectorColumnBank* bank, int32_t first, int32_t count) {
  if (count <= 0) return;
  const DetectorColumnBank& k = *bank;
  if (k.Scratch == nullptr) return BankStepsOnStack(k, first, count);
  BankSteps(k, *::new (static_cast<void*>(k.Scratch->Bytes)) BankScratch, first, count);
}

}  // namespace TARNWICK_KERNEL_NS
