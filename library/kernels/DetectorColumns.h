#pragma once
// The records the column detector kernels (slots 163 and 164) take: one step
// of many dynamics detector channels at once (the spectral stage's frequency
// columns), their state laid out as one array per quantity over the columns,
// so that one vector operation steps several columns.
//
// A step follows YDynamicsDetector::GetGain per column: the averaging of the
// power, its square root (the target x), the attack or release step of the
// level h toward x by the direction's shape, the limit and floor, and the
// logarithm of the level that the logarithmic gain looks its curve up with.
// The arithmetic is the scalar code's, every product and sum rounded on its
// own; the logarithms and exponentials are the build's vector forms.

#include <cstdint>

// How a direction steps the level h toward the target x with coefficient c
// (lx = ln(x + 1e-15), s = ln(h + 1e-15)). The log-domain kinds move s and
// give exp of it.
enum class DetectorStepKind : int32_t {
  // (h - x) c + x
  LinearOnePole,
  // ((sqrt h - sqrt x) c + sqrt x)^2
  SqrtOnePole,
  // sqrt((h^2 - x^2) c + x^2)
  SquareOnePole,
  // exp((s - lx) c + lx)
  LogOnePole,
  // exp(s + min((0.9 - h + x)(1 - c), 1) (lx - s))
  MediumAttack,
  // exp(s + min((1 - c)((x - h) 4 + 0.9), 1) (lx - s))
  ExtremeAttack,
  // exp(s + min((1 - c)(h + 0.9 - x), 1) (lx - s))
  FastestRelease,
  // exp(s + min((1 - c) q^2, 1) (lx - s)), q = max((h - x) 2.1 + 0.7, 0.9)
  ExtremeRelease,
};

// How the columns' power is averaged before the square root.
enum class DetectorColumnAveraging : int32_t {
  // The power is the value.
  None,
  // p = value InputGain + p Feedback.
  OnePole,
  // The caller averaged already: Values hold the powers p.
  Averaged,
  // The caller averaged (and held) already: Values hold the targets x.
  Targets,
  // A running sum over the last Window values (DetectorColumnBank only):
  // sum = sum - oldest + value, p = max(0, sum / Window).
  RunningSum,
};

// What a step of the columns takes, the same for every column of a call
// (a DetectorColumnStep's and a DetectorColumnBank's).
struct DetectorColumnSettings {
  DetectorColumnAveraging Averaging;
  double InputGain;
  double Feedback;
  DetectorStepKind Attack;
  DetectorStepKind Release;
  // min(level, 1) after the step.
  bool Limit;
  // max(level, Floor) after the limit.
  bool ApplyFloor;
  double Floor;
  double LogOffset;
  double GainLevelOffset;
};

struct DetectorColumnStep {
  // Per column (one entry per column of the call):
  // the power values (or what the averaging mode says);
  const double* Values;
  // the averaging state, updated by None and OnePole (unused otherwise);
  double* Powers;
  // the level: in h, out the new level after the limit and the floor;
  double* Levels;
  const double* AttackCoefficients;
  const double* ReleaseCoefficients;
  // the level whose logarithm LevelLogs holds (ln(h + 1e-15) is taken from it
  // when h + 1e-15 equals it);
  const double* LoggedLevels;
  const double* LevelLogs;
  // out: ln(new level + GainLevelOffset), for the logarithmic gain.
  double* GainLogs;

  DetectorColumnSettings Settings;
};

// The logarithmic gain of each column from its curve value y (in the log
// domain) and level L: float(exp(y) / L * WetGain + DryGain) for L > 1e-10,
// float(WetGain + DryGain) below.
struct DetectorColumnGains {
  float* Gains;
  const double* CurveValues;
  const double* Levels;
  double WetGain;
  double DryGain;
};

// The transfer curve of the logarithmic gain as pieces of (A x + B) x + C (the
// curve's constant, linear and quadratic segments): piece k up to Ends[k], the
// last one beyond. A position x takes the piece of the count of ends at or
// below it, as YEnvelopeCurve's walk does for ends in order.
struct DetectorColumnCurve {
  static constexpr int32_t MaxPieces = 32;
  int32_t Pieces;
  double Ends[MaxPieces];
  double A[MaxPieces];
  double B[MaxPieces];
  double C[MaxPieces];
};

// The room a bank's step works in (a group of columns' passes, the curve's
// pieces in every lane), kept by the bank's owner from set-up on so that the
// step's kilobytes of locals stay off the audio thread's stack. Page-aligned:
// a step of a group touches its first two pages. One step at a time uses it.
struct alignas(4096) DetectorColumnScratch {
  unsigned char Bytes[16384];
};

// The running state of many detector channels kept over the columns, one
// array per quantity (slot 172), stepped in place: the state arrays span every
// column and a call steps columns first to first + count, whose values and
// gains (or GainLogs) are the call's own arrays, from index 0. A step follows
// DetectorColumnStep's, the averaging included; with a curve it goes on to
// the logarithmic gain: the level L = y + GainLevelOffset, above 1e-10 its
// logarithm kept (LoggedLevels, LevelLogs) and the curve looked up there,
// and the gain float(exp(curve) / L WetGain + DryGain) (float(WetGain +
// DryGain) at or below 1e-10). Without a curve GainLogs takes ln(L). The
// averaging and the steps' arithmetic are the double ones of slot 163; the
// logarithms and exponentials take their polynomials in float lanes (within
// about 1.5e-7 absolute and relative), so a bank follows slots 163 and 164
// within that, not bit for bit.
struct DetectorColumnBank {
  // The longest running-sum window a bank keeps.
  static constexpr int32_t MaxWindow = 16;
  // Per column:
  // this step's power values;
  const float* Values;
  // the averaging: the power (None, OnePole, and RunningSum's result), the
  // running sums, the ring positions and the rings (Window values per
  // column, column c's from c Window on);
  double* Powers;
  double* Sums;
  int32_t* Positions;
  float* Rings;
  double* Levels;
  const double* AttackCoefficients;
  const double* ReleaseCoefficients;
  double* LoggedLevels;
  double* LevelLogs;
  // out: the gains (with a curve) or ln(L) (without).
  float* Gains;
  double* GainLogs;

  DetectorColumnSettings Settings;
  // The running sum's length (RunningSum) and 1 / Window.
  int32_t Window;
  double WindowScale;
  // The curve in the logarithmic domain, or null.
  const DetectorColumnCurve* Curve;
  double WetGain;
  double DryGain;
  // The step's room, or null for the step's own (on the stack).
  DetectorColumnScratch* Scratch;
};
