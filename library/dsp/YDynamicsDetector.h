#pragma once
// YDynamicsDetector: turns a stream of power values (squared samples of a
// side-chain signal) into a smooth level envelope in linear amplitude, one
// envelope per channel (YLevelDetector). Detection runs in six stages, each
// switched by the settings (YLevelDetectorSettings):
//   1. averaging over an RMS window (running sum or one-pole), optionally
//      with a decaying peak hold;
//   2. square root, giving an amplitude;
//   3. an optional exact peak hold over a sliding window;
//   4. natural logarithms of the values, when a log-domain shape needs them;
//   5. the attack/release envelope, shaped per direction by one of eight
//      step functions, with a release time that may adapt to the level and
//      an optional limit at 1.0 or floor;
//   6. the channel's state and block peak.
// The gain half maps a detected level L through a compiled transfer curve to
// the gain factor DryGain + WetGain * curve(L) / L, the curve evaluated in the
// domain of the shape mode (linear, square root or logarithmic).
//
// Configure, ConfigureDynamics, AttachChannel and SetMaxBlockLength belong to
// the owner's set-up (they may allocate and take the envelopes' locks); an
// update hook on the audio thread may run ConfigureDynamics with curves that
// fit what ReserveGainCurves and the settings' ReserveCurves made room for;
// Process, ProcessSample, ProcessGain and GetGain run on the audio thread,
// allocate nothing and take no lock.

#include <cstdint>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YColumnDetectorBank.h"
#include "dsp/YDynamicsDetectorSettings.h"
#include "dsp/YLevelDetector.h"
#include "dsp/YLevelDetectorSettings.h"
#include "envelope/YEnvelope.h"
#include "envelope/YEnvelopeCurve.h"

class YLockable;

class YDynamicsDetector {
 public:
  // One step of the envelope: (channel, level h, target x, coefficient c,
  // ln(x + 1e-15), running log state s) -> the new level. The log-domain
  // steps work on s and update it.
  using StepFunction = double (*)(YLevelDetector& channel, double h, double x, double c, double lx, double& s);
  // The log-domain half of a log-domain step: the new log state, whose
  // exponential is the new level.
  using LogStateFunction = double (*)(YLevelDetector& channel, double h, double x, double c, double lx, double s);
  // The release coefficient to use from now on, from (parameters p0..p5,
  // channel, current coefficient, level).
  using ReleaseTimeFunctionType = double (*)(const double* p, YLevelDetector& channel, double u, double level);
  // The gain curve(L) / L of a compiled transfer curve at level L.
  using GainFunctionType = double (*)(YEnvelopeCurve& curve, double level);

  // Blocks up to this length keep their logarithms on the stack.
  static constexpr int32_t StackBlockLength = 1024;
  // Levels differ from zero by this before a logarithm is taken.
  static constexpr double LogOffset = 1e-15;
  // Floors at or below this are no floor.
  static constexpr double NoFloor = 1e-5;

  YDynamicsDetector();
  YDynamicsDetector(const YDynamicsDetector&) = delete;
  YDynamicsDetector& operator=(const YDynamicsDetector&) = delete;
  ~YDynamicsDetector() { FreeGainCurves(); }

  // Both custom shapes flat at 1 on a Y range of 0..4: the custom modes then
  // behave like the plain one-poles.
  void ResetCustomShapes();
  // Set-up: derives coefficients, step functions, release-time parameters and
  // the compiled custom shapes from the settings. Channels are not touched.
  // Modes out of range count as their defaults ("Fast", "Manual"); negative
  // or undefined times as 0.
  void Configure(const YLevelDetectorSettings& settings);
  // Set-up: Configure, then the gain half: make-up, mix and gains, the gain
  // functions of the shape mode and the compiled transfer curves. Rewrites
  // the settings' envelopes into the shape mode's domain.
  void ConfigureDynamics(YDynamicsDetectorSettings& settings);
  // The mix, fixed gains, make-up and inversion of the settings alone; the
  // compiled curves and the level half stay. The make-up reads the curve
  // through a compiled curve of its own, which ReserveGainCurves sizes.
  void ConfigureGains(const YDynamicsDetectorSettings& settings);
  // Releases both compiled transfer curves.
  void FreeGainCurves();
  // Set-up: room in the compiled transfer curves (and the make-up's curve)
  // for curves of up to `points` points, so that ConfigureDynamics and
  // ConfigureGains with such curves allocate nothing.
  void ReserveGainCurves(int32_t points);
  // The same for an owner whose transfer curves are each one
  // BuildTransferEnvelope result, of at most `points` points, and which never
  // enables the second curve: exactly that room, and none for the second
  // curve.
  void ReserveTransferGainCurves(int32_t points);
  // Set-up: prepares a channel after Configure (window lengths, coefficients,
  // and the level and gain copies when they are kept).
  void AttachChannel(YLevelDetector& channel);
  // Set-up: blocks longer than StackBlockLength up to this length take the
  // logarithms of stage 4 from a buffer of the detector instead of the stack;
  // longer ones are processed in chunks. Channels attached afterwards keep
  // level and gain copies of this length when asked to.
  void SetMaxBlockLength(int32_t length);

  // Audio thread: replaces count power values in place by the levels.
  void Process(YLevelDetector& channel, float* samples, int32_t count);
  // Audio thread: one power value; returns its level. Unlike Process it
  // limits to 1.0 whatever the floor, counts a floor of exactly 1e-5 as a
  // floor and leaves BlockPeak alone.
  double ProcessSample(YLevelDetector& channel, double power);
  // Audio thread: replaces count side-chain values in place by gain factors,
  // in pieces of StackBlockLength whose work arrays lie on the stack. The
  // kept copies hold as much of the block as attaching gave them room for.
  void ProcessGain(YLevelDetector& channel, float* values, int32_t count);
  // Audio thread: the gain factor of one side-chain value.
  double GetGain(YLevelDetector& channel, double value);
  // Audio thread: GetGain for count channels at once, one value each
  // (gains[i] = float(GetGain(*channels[i], values[i]))). With the built-in
  // shapes the channels' state is gathered into one array per quantity over
  // the columns and stepped by the kernel table's column detector kernels,
  // several columns per vector operation; the transfer curve is looked up
  // column by column. Custom shapes, and an adaptive release time under a
  // floor, take GetGain column by column.
  void GetGains(YLevelDetector* const* channels, const float* values, float* gains, int32_t count);
  // Audio thread: GetGains for columns first to first + count of the total
  // records (values and gains indexed from first's), their state kept in the
  // bank between calls: the kernel steps it in place, the averaging and
  // (for a logarithmic curve of constant, linear and quadratic segments) the
  // curve and gains included. What the bank cannot keep (custom shapes, an
  // adaptive release time, a peak hold, running sums longer than the bank's)
  // goes back to the records and takes GetGains. Records holds the bank's
  // lent columns (and any beyond its room); its own columns have none.
  void GetBankGains(YColumnDetectorBank& bank, YLevelDetector* const* records, int32_t total, const float* values,
                    float* gains, int32_t first, int32_t count);

  // The gain functions by shape mode (level > 0; the logarithmic one gives 1
  // at levels up to 1e-10). Each looks the curve up through its cached
  // segment, bounded by the last segment whatever the level.
  static double GainLinear(YEnvelopeCurve& curve, double level);
  static double GainSquareRoot(YEnvelopeCurve& curve, double level);
  static double GainLogarithmic(YEnvelopeCurve& curve, double level);

  // ---- derived from the settings ----
  double SampleRate = 0.0;
  bool TrueRMS = true;
  bool NoAveraging = false;
  // RMS window in samples.
  double AverageLength = 0.0;
  // 1 - g and g of the one-pole smoother, g = exp(-1 / AverageLength).
  double SmootherInputGain = 0.0;
  double SmootherFeedback = 0.0;
  bool TrueHoldActive = true;
  bool LimitLevel = false;
  double HoldDecay = 0.0;
  int32_t HoldLength = 0;
  double AttackCoefficient = 0.0;
  double FloorLevel = 0.0;
  int32_t ReleaseTimeMode = YReleaseTimeMode::Manual;
  double ReleaseCoefficient = 0.0;
  double ReleaseTimeParameters[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  ReleaseTimeFunctionType ReleaseTimeFunction = nullptr;
  StepFunction AttackFunction = nullptr;
  StepFunction ReleaseFunction = nullptr;
  bool AttackInLogDomain = false;
  bool ReleaseInLogDomain = false;
  // The log-domain shapes' state steps (null for a linear-domain shape).
  LogStateFunction AttackState = nullptr;
  LogStateFunction ReleaseState = nullptr;
  // The attack and release shapes in use (YDetectorShapeMode).
  int32_t AttackShapeMode = YDetectorShapeMode::Fast;
  int32_t ReleaseShapeMode = YDetectorShapeMode::Fast;
  // The owner's processing lock, handed on to what locks by itself; the
  // detector never takes it.
  YLockable* ProcessingLock = nullptr;

  // ---- gain half, derived by ConfigureDynamics ----
  double Mix = 1.0;
  double DryGain = 0.0;
  double InputGain = 1.0;
  // The settings' output gain times the make-up factor.
  double OutputGain = 1.0;
  // Mix * InputGain * GainScale * OutputGain, negated when inverted.
  double WetGain = 1.0;
  double InverseGain = 1.0;
  // ProcessGain keeps each block's levels (LevelCopy) and mixed gains
  // (GainCopy) in the channel, for displays.
  bool KeepLevels = false;
  bool KeepGains = false;
  int32_t ShapeMode = YGainShapeMode::SquareRoot;
  GainFunctionType GainFunction = GainLinear;
  GainFunctionType SecondGainFunction = GainLinear;
  // When false, ProcessGain takes its input as the level.
  bool DetectLevels = true;
  // Counts the set-ups that change what channels copy from the detector
  // (Configure, AttachChannel): a column bank takes its records again when
  // it moved.
  uint64_t ChannelSerial = 0;
  // The side-chain detector skips its side-chain, look-ahead and settle test.
  bool NoSideChain = false;

 private:
  // Stages 1 to 6 over one block; logs has room for count values, or is null
  // for a block of at most StackBlockLength, whose logarithms go on the stack.
  void ProcessBlock(YLevelDetector& channel, float* samples, int32_t count, float* logs);
  // Process for a block longer than StackBlockLength: in one pass with the
  // buffer set-up made, else in chunks that fit the stack.
  void ProcessLongBlock(YLevelDetector& channel, float* samples, int32_t count);
  // Stage 1 over a block.
  void AverageBlock(YLevelDetector& channel, float* samples, int32_t count) const;
  bool HasSimpleHold() const { return HoldLength >= 1 && !TrueHoldActive; }
  // ProcessSample's first half: the smoothed power into the channel; returns
  // the level's target.
  double TargetLevel(YLevelDetector& channel, double power);
  // TargetLevel's averaging: the smoothed (and held) power, also stored in
  // the channel.
  double AveragePower(YLevelDetector& channel, double power);
  // ProcessSample's last half: the limit, the release time and the floor
  // applied to the stepped level y; returns the channel's new level.
  double FinishLevel(YLevelDetector& channel, double y);

  // Curves of up to this many segments are looked up a segment at a time,
  // up to this many positions at once (GetGains' pieces of columns).
  static constexpr int32_t GroupedSegments = 32;
  static constexpr int32_t GroupedPositions = 256;
  // GainCurve.GetValue at n positions.
  void GainCurveValues(double* out, const double* xs, int32_t n);
  // Set-up: GainCurve as the column kernels' pieces, when the gain is
  // logarithmic and the curve's segments are all constant, linear or
  // quadratic with their ends in order.
  void BuildColumnCurve();
  // The column kernels' settings of this detector's steps with the averaging
  // given (GetGains' and GetBankGains').
  DetectorColumnSettings ColumnSettings(DetectorColumnAveraging averaging) const;
  // GetBankGains' steps for a curve the column kernel cannot look up, in
  // pieces of GroupedPositions columns.
  void BankGainsByPieces(const DetectorColumnBank& settings, const double* bankLevels, float* gains, int32_t first,
                         int32_t count);
  // The gains of n stepped columns from their levels and level logarithms
  // (GetGains' and BankGainsByPieces' last stage).
  void PieceGains(double* levels, double* gainLogs, double* logged, double* logs, float* gains, int32_t n);

  // GainCurve for the column kernels, when ColumnCurveReady.
  DetectorColumnCurve ColumnCurve{};
  bool ColumnCurveReady = false;

  // One piece of ProcessGain (count up to StackBlockLength) starting at
  // offset in the block.
  void ProcessGainPiece(YLevelDetector& channel, float* values, int32_t offset, int32_t count);

  // Logarithms of stage 4 for blocks above StackBlockLength.
  YAlignedFloatArray LogScratch;
  // The longest block set-up prepared for.
  int32_t MaxBlockLength = StackBlockLength;

  // The shapes and curves (about 18 KiB), after every number a step reads:
  // the column steps and a block's stages read the numbers above, which
  // then share one or two pages, and a curve only where it is looked up.
  // The transfer curve compiled for the automatic make-up's look-up.
  YEnvelopeCurve MakeupCurve;

 public:
  // Shapes of the custom attack and release modes, edited by the owner and
  // its editors; Configure compiles them.
  YEnvelope CustomAttackShape;
  YEnvelope CustomReleaseShape;
  YEnvelopeCurve AttackCurve;
  YEnvelopeCurve ReleaseCurve;
  // The transfer curves of the gain half (ConfigureDynamics).
  YEnvelopeCurve GainCurve;
  YEnvelopeCurve SecondGainCurve;
};
