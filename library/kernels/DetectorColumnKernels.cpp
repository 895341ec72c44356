// The column detectors' steps and logarithmic gains (DetectorColumns.h): each
// vector operation covers kLanesD columns (2 in the SSE2 build, 4 in AVX2, 8
// in AVX-512), the state in double as the scalar detectors keep it. Every
// product and sum is rounded on its own, as in the scalar code; std::min and
// std::max are taken in their operand order, so that ties and signed zeros
// come out as theirs. The logarithms and exponentials are VectorMath.h's
// double forms in every build (within 2 units in the last place).
//
// A remainder shorter than a vector goes through one padded vector, so that a
// column's result never depends on where in the array it lies.

#include <algorithm>

#include "kernels/DetectorColumns.h"
#include "kernels/KernelTable.h"
#include "kernels/VectorMath.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

namespace {

// The double vector's compare and select operations. The vector type keys
// the template; its alignment attributes do not carry into it (harmless).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
using LaneOps = vecmath::Lanes<VD>;
#pragma GCC diagnostic pop

bool IsLogKind(DetectorStepKind kind) {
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

// The columns from i to i + kLanesD.
TARNWICK_SIMD void StepLanes(const DetectorColumnStep& k, int32_t i) {
  const VD value = LoadD(k.Values + i);
  VD x = value;
  if (k.Averaging == DetectorColumnAveraging::Averaged) {
    x = SqrtD(value);
  } else if (k.Averaging != DetectorColumnAveraging::Targets) {
    VD p = value;
    if (k.Averaging == DetectorColumnAveraging::OnePole)
      p = AddD(MulD(value, SplatD(k.InputGain)), MulD(LoadD(k.Powers + i), SplatD(k.Feedback)));
    StoreD(k.Powers + i, p);
    x = SqrtD(p);
  }
  const VD h = LoadD(k.Levels + i);
  const auto attack = LaneOps::Less(h, x);
  const int attacks = LaneBits(attack);
  const bool attackLog = IsLogKind(k.Attack), releaseLog = IsLogKind(k.Release);
  VD lx = SplatD(0.0), s = SplatD(0.0);
  if (attackLog || releaseLog) {
    const VD offset = SplatD(k.LogOffset);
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
  VD up = Step(k.Attack, h, x, LoadD(k.AttackCoefficients + i), lx, s);
  VD down = Step(k.Release, h, x, LoadD(k.ReleaseCoefficients + i), lx, s);
  VD y;
  if (attackLog == releaseLog) {
    y = LaneOps::Select(attack, up, down);
    if (attackLog) y = VecExpDouble(y);
  } else {
    if (attackLog && attacks != 0) up = VecExpDouble(up);
    if (releaseLog && attacks != kAllLanes) down = VecExpDouble(down);
    y = LaneOps::Select(attack, up, down);
  }
  if (k.Limit) y = MinOf(y, SplatD(1.0));
  if (k.ApplyFloor) y = MaxOf(y, SplatD(k.Floor));
  StoreD(k.Levels + i, y);
  StoreD(k.GainLogs + i, VecLogDouble(AddD(y, SplatD(k.GainLevelOffset))));
}

TARNWICK_SIMD VD LogGainLanes(const DetectorColumnGains& g, int32_t i) {
  const VD level = LoadD(g.Levels + i);
  const VD gain =
      AddD(MulD(DivD(VecExpDouble(LoadD(g.CurveValues + i)), level), SplatD(g.WetGain)), SplatD(g.DryGain));
  const VD small = SplatD(1e-10);
  const auto quiet = LaneOps::Or(LaneOps::Less(level, small), LaneOps::Equal(level, small));
  return LaneOps::Select(quiet, SplatD(g.WetGain + g.DryGain), gain);
}

}  // namespace

void DetectorColumnSteps(const DetectorColumnStep* step, int32_t count) {
  if (count <= 0) return;
  const DetectorColumnStep& k = *step;
  int32_t i = 0;
  for (; i + kLanesD <= count; i += kLanesD) StepLanes(k, i);
  const int32_t rest = count - i;
  if (rest == 0) return;
  // The remainder in lanes padded with a settled column of level 1.
  double values[kLanesD], powers[kLanesD], levels[kLanesD], attack[kLanesD], release[kLanesD], logged[kLanesD],
      logs[kLanesD], gainLogs[kLanesD];
  for (int32_t j = 0; j < kLanesD; ++j) {
    const bool in = j < rest;
    values[j] = in ? k.Values[i + j] : 1.0;
    powers[j] = in && k.Averaging != DetectorColumnAveraging::Targets ? k.Powers[i + j] : 1.0;
    levels[j] = in ? k.Levels[i + j] : 1.0;
    attack[j] = in ? k.AttackCoefficients[i + j] : 0.0;
    release[j] = in ? k.ReleaseCoefficients[i + j] : 0.0;
    logged[j] = in ? k.LoggedLevels[i + j] : 1.0;
    logs[j] = in ? k.LevelLogs[i + j] : 0.0;
  }
  DetectorColumnStep lanes = k;
  lanes.Values = values;
  lanes.Powers = powers;
  lanes.Levels = levels;
  lanes.AttackCoefficients = attack;
  lanes.ReleaseCoefficients = release;
  lanes.LoggedLevels = logged;
  lanes.LevelLogs = logs;
  lanes.GainLogs = gainLogs;
  StepLanes(lanes, 0);
  for (int32_t j = 0; j < rest; ++j) {
    if (k.Averaging != DetectorColumnAveraging::Targets) k.Powers[i + j] = powers[j];
    k.Levels[i + j] = levels[j];
    k.GainLogs[i + j] = gainLogs[j];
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

}  // namespace TARNWICK_KERNEL_NS
