#include "dsp/YDynamicsDetector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kernels/CurveCoefficients.h"
#include "kernels/DetectorColumns.h"
#include "kernels/KernelTable.h"
#include "platform/YPlatformNumbers.h"
#include "platform/YVector.h"

namespace {

// Products of time and rate below this give a coefficient of 0: a jump.
constexpr double Tiny = 1e-10;
// The adaptive release-time functions recompute every this many values.
constexpr int8_t ReleaseUpdatePeriod = 16;
constexpr double LogOffset = YDynamicsDetector::LogOffset;

// exp(-1 / samples), or 0 for a time of (almost) no samples.
double OnePoleCoefficient(double samples) { return std::fabs(samples) < Tiny ? 0.0 : std::exp(-1.0 / samples); }

// Times come from other owners' records: negative or undefined ones count as 0.
double Time(double seconds) { return seconds > 0.0 ? seconds : 0.0; }

// One value into the running-sum window by hand; returns the window's mean.
double PushAverage(YMovingAverage& average, float v) {
  const int32_t window = average.Ring.GetCount();
  if (window == 0) return 0.0;
  float* ring = average.Ring.GetData();
  average.Sum = average.Sum - double(ring[average.Position]) + double(v);
  ring[average.Position] = v;
  if (++average.Position == window) average.Position = 0;
  return average.Sum * average.Scale;
}

// ---- step functions (h level, x target, c coefficient, lx = ln(x + 1e-15),
// s running log state) ----

// Moves the log state s toward lx by k.
double LogState(double k, double lx, double s) { return s + k * (lx - s); }

// A log-domain step: the new log state from State, and the level it stands for.
template <YDynamicsDetector::LogStateFunction State>
double LogShapeStep(YLevelDetector& channel, double h, double x, double c, double lx, double& s) {
  s = State(channel, h, x, c, lx, s);
  return std::exp(s);
}

double StepLinearOnePole(YLevelDetector&, double h, double x, double c, double, double&) { return (h - x) * c + x; }

double StepSqrtOnePole(YLevelDetector&, double h, double x, double c, double, double&) {
  const double root = (std::sqrt(h) - std::sqrt(x)) * c + std::sqrt(x);
  return root * root;
}

double StepSquareOnePole(YLevelDetector&, double h, double x, double c, double, double&) {
  return std::sqrt((h * h - x * x) * c + x * x);
}

double StateLogOnePole(YLevelDetector&, double, double, double c, double lx, double s) { return (s - lx) * c + lx; }

double StateMediumAttack(YLevelDetector&, double h, double x, double c, double lx, double s) {
  return LogState(std::min((0.9 - h + x) * (1.0 - c), 1.0), lx, s);
}

double StateExtremeAttack(YLevelDetector&, double h, double x, double c, double lx, double s) {
  return LogState(std::min((1.0 - c) * ((x - h) * 4.0 + 0.9), 1.0), lx, s);
}

double StateFastestRelease(YLevelDetector&, double h, double x, double c, double lx, double s) {
  return LogState(std::min((1.0 - c) * (h + 0.9 - x), 1.0), lx, s);
}

double StateExtremeRelease(YLevelDetector&, double h, double x, double c, double lx, double s) {
  const double shape = std::max((h - x) * 2.1 + 0.7, 0.9);
  return LogState(std::min((1.0 - c) * shape * shape, 1.0), lx, s);
}

// The share of the distance d that a custom shape moves in one step.
double CustomRate(YEnvelopeCurve& curve, double d, double c) {
  const double v = curve.GetValue(d);
  return std::min((1.0 - c) * (v * v + 1e-10), 1.0);
}

double StepCustomAttack(YLevelDetector& channel, double h, double x, double c, double, double&) {
  const double d = x - h;
  return h + CustomRate(channel.Detector->AttackCurve, d, c) * d;
}

double StateCustomAttackLog(YLevelDetector& channel, double h, double x, double c, double lx, double s) {
  return LogState(CustomRate(channel.Detector->AttackCurve, x - h, c), lx, s);
}

double StepCustomRelease(YLevelDetector& channel, double h, double x, double c, double, double&) {
  const double d = h - x;
  return h - CustomRate(channel.Detector->ReleaseCurve, d, c) * d;
}

double StateCustomReleaseLog(YLevelDetector& channel, double h, double x, double c, double lx, double s) {
  return LogState(CustomRate(channel.Detector->ReleaseCurve, h - x, c), lx, s);
}

struct ShapeEntry {
  YDynamicsDetector::StepFunction Attack;
  YDynamicsDetector::LogStateFunction AttackState;
  YDynamicsDetector::StepFunction Release;
  YDynamicsDetector::LogStateFunction ReleaseState;
};

// A linear-domain shape's entry, and a log-domain shape's.
#define TARNWICK_LINEAR_SHAPE(Step) Step, nullptr
#define TARNWICK_LOG_SHAPE(State) LogShapeStep<State>, State

// By YDetectorShapeMode.
constexpr ShapeEntry Shapes[YDetectorShapeMode::Count] = {
    {TARNWICK_LOG_SHAPE(StateLogOnePole), TARNWICK_LINEAR_SHAPE(StepSquareOnePole)},        // Slowest
    {TARNWICK_LINEAR_SHAPE(StepSqrtOnePole), TARNWICK_LINEAR_SHAPE(StepLinearOnePole)},     // Slow
    {TARNWICK_LOG_SHAPE(StateMediumAttack), TARNWICK_LINEAR_SHAPE(StepSqrtOnePole)},        // Medium
    {TARNWICK_LINEAR_SHAPE(StepLinearOnePole), TARNWICK_LOG_SHAPE(StateLogOnePole)},        // Fast
    {TARNWICK_LINEAR_SHAPE(StepSquareOnePole), TARNWICK_LOG_SHAPE(StateFastestRelease)},    // Fastest
    {TARNWICK_LOG_SHAPE(StateExtremeAttack), TARNWICK_LOG_SHAPE(StateExtremeRelease)},      // Extreme
    {TARNWICK_LINEAR_SHAPE(StepCustomAttack), TARNWICK_LINEAR_SHAPE(StepCustomRelease)},    // Custom
    {TARNWICK_LOG_SHAPE(StateCustomAttackLog), TARNWICK_LOG_SHAPE(StateCustomReleaseLog)},  // Custom (logarithmic)
};

#undef TARNWICK_LINEAR_SHAPE
#undef TARNWICK_LOG_SHAPE

// The column kernels' step kinds by YDetectorShapeMode: the attack's and the
// release's of each built-in shape; the custom shapes have none.
struct ColumnShape {
  bool Built;
  DetectorStepKind Attack;
  DetectorStepKind Release;
};

constexpr ColumnShape ColumnShapes[YDetectorShapeMode::Count] = {
    {true, DetectorStepKind::LogOnePole, DetectorStepKind::SquareOnePole},      // Slowest
    {true, DetectorStepKind::SqrtOnePole, DetectorStepKind::LinearOnePole},     // Slow
    {true, DetectorStepKind::MediumAttack, DetectorStepKind::SqrtOnePole},      // Medium
    {true, DetectorStepKind::LinearOnePole, DetectorStepKind::LogOnePole},      // Fast
    {true, DetectorStepKind::SquareOnePole, DetectorStepKind::FastestRelease},  // Fastest
    {true, DetectorStepKind::ExtremeAttack, DetectorStepKind::ExtremeRelease},  // Extreme
    {false, DetectorStepKind::LinearOnePole, DetectorStepKind::LinearOnePole},  // Custom
    {false, DetectorStepKind::LinearOnePole, DetectorStepKind::LinearOnePole},  // Custom (logarithmic)
};

int32_t LevelShapeMode(int32_t mode) {
  return mode >= 0 && mode < YDetectorShapeMode::Count ? mode : int32_t(YDetectorShapeMode::Fast);
}

bool IsCustom(int32_t mode) {
  return mode == YDetectorShapeMode::Custom || mode == YDetectorShapeMode::CustomLogarithmic;
}

// ---- release-time functions (p = p0..p5, L the level, p4 the threshold) ----

double ReleaseTimeManual(const double*, YLevelDetector&, double u, double) { return u; }

// Counts a call; true on every 16th, when the release time is recomputed.
bool DueForUpdate(YLevelDetector& channel) {
  if (++channel.UpdateCounter < ReleaseUpdatePeriod) return false;
  channel.UpdateCounter = 0;
  return true;
}

double ReleaseTimeAutomatic(const double* p, YLevelDetector& channel, double u, double level) {
  if (!DueForUpdate(channel)) return u;
  const double t = channel.AutoReleaseTime + (level - p[4]) * p[1];
  channel.AutoReleaseTime = level > p[4] ? std::min(t, p[3]) : std::max(t, p[2]);
  return OnePoleCoefficient(channel.AutoReleaseTime);
}

double ReleaseTimeAutomaticFast(const double* p, YLevelDetector& channel, double u, double level) {
  if (!DueForUpdate(channel)) return u;
  const double t = channel.AutoReleaseTime;
  channel.AutoReleaseTime = level > p[4] ? std::min(t + p[1], p[3]) : std::max(t + p[0], p[2]);
  return OnePoleCoefficient(channel.AutoReleaseTime);
}

double ReleaseTimeLinear1(const double* p, YLevelDetector& channel, double u, double level) {
  if (!DueForUpdate(channel)) return u;
  const double above = level > p[4] ? std::sqrt((level - p[4]) * p[0]) * p[1] : 0.0;
  return OnePoleCoefficient((p[2] + above) * p[5]);
}

double ReleaseTimeLinear2(const double* p, YLevelDetector& channel, double u, double level) {
  if (!DueForUpdate(channel)) return u;
  const double above = level > p[4] ? std::min(level - p[4], 1.0) * p[0] : 0.0;
  return OnePoleCoefficient(std::max(p[2] + above, 1e-4) * p[5]);
}

double ReleaseTimeLinear2Zero(const double* p, YLevelDetector& channel, double u, double level) {
  if (!DueForUpdate(channel)) return u;
  return OnePoleCoefficient((p[2] + std::min(level, 1.0) * p[0]) * p[5]);
}

// The floor, or the limit at 1.0, of a new level.
double LimitBlockLevel(double y, double floor, bool limit) {
  if (floor <= YDynamicsDetector::NoFloor) return limit ? std::min(y, 1.0) : y;
  return std::max(y, floor);
}

// What one block's envelope loop (stage 5 and the block peak of stage 6)
// works on.
struct EnvelopeBlock {
  YLevelDetector& Channel;
  float* Samples;
  // ln(x + LogOffset) of every target when a shape steps in the log domain.
  const float* Logs;
  int32_t Count;
  double Floor;
  bool Limit;
  YDynamicsDetector::ReleaseTimeFunctionType ReleaseTime;
  const double* ReleaseTimeParameters;
};

// Stage 5 with the attack shape A and the release shape R called directly,
// so that a value costs no call through a pointer; the manual release time
// (the usual one) keeps its coefficient without a call. The block peak is
// taken on the way, as YVector::Max takes it (NaN never wins).
template <int32_t A, int32_t R>
void StepEnvelopeBlock(const EnvelopeBlock& block) {
  constexpr YDynamicsDetector::StepFunction AttackStep = Shapes[A].Attack;
  constexpr YDynamicsDetector::StepFunction ReleaseStep = Shapes[R].Release;
  constexpr bool AttackInLog = Shapes[A].AttackState != nullptr;
  constexpr bool ReleaseInLog = Shapes[R].ReleaseState != nullptr;
  YLevelDetector& channel = block.Channel;
  float* samples = block.Samples;
  const bool manual = block.ReleaseTime == nullptr || block.ReleaseTime == ReleaseTimeManual;
  const double a = channel.AttackCoefficient;
  double h = channel.Level;
  double u = channel.ReleaseCoefficient;
  // The log state s: a log-domain step moves it; at the block's start and
  // after a linear step it stands for the level, log(h + LogOffset). That
  // logarithm is taken only when a log-domain step comes to need it, from
  // the level the last linear step left (the same value every step would
  // have given, without a logarithm per linear step).
  double s = 0.0;
  bool stateFollowsSteps = false;
  float peak = -INFINITY;
  bool anyPeak = false;
  for (int32_t i = 0; i < block.Count; ++i) {
    const double x = samples[i];
    double lx = 0.0;
    if constexpr (AttackInLog || ReleaseInLog) lx = double(block.Logs[i]);
    const bool attack = h < x;
    const bool logStep = attack ? AttackInLog : ReleaseInLog;
    if (logStep && !stateFollowsSteps) s = std::log(h + LogOffset);
    stateFollowsSteps = logStep;
    const double y = attack ? AttackStep(channel, h, x, a, lx, s) : ReleaseStep(channel, h, x, u, lx, s);
    h = LimitBlockLevel(y, block.Floor, block.Limit);
    if (!manual) u = block.ReleaseTime(block.ReleaseTimeParameters, channel, u, h);
    const auto level = float(h);
    samples[i] = level;
    if (level == level && (!anyPeak || level > peak)) {
      peak = level;
      anyPeak = true;
    }
  }
  channel.Level = h;
  channel.ReleaseCoefficient = u;
  channel.BlockPeak = anyPeak ? peak : NAN;
}

using EnvelopeBlockFunction = void (*)(const EnvelopeBlock&);
constexpr int32_t ShapeCount = YDetectorShapeMode::Count;

template <size_t... I>
constexpr std::array<EnvelopeBlockFunction, sizeof...(I)> MakeEnvelopeBlockFunctions(std::index_sequence<I...>) {
  return {StepEnvelopeBlock<int32_t(I) / ShapeCount, int32_t(I) % ShapeCount>...};
}

// By attack shape x ShapeCount + release shape.
constexpr std::array<EnvelopeBlockFunction, size_t(ShapeCount* ShapeCount)> EnvelopeBlockFunctions =
    MakeEnvelopeBlockFunctions(std::make_index_sequence<size_t(ShapeCount* ShapeCount)>());

}  // namespace

YDynamicsDetector::YDynamicsDetector() { ResetCustomShapes(); }

void YDynamicsDetector::ResetCustomShapes() {
  for (YEnvelope* shape : {&CustomAttackShape, &CustomReleaseShape}) {
    shape->MarkChanged();
    shape->MinY = 0.0;
    shape->MaxY = 4.0;
    shape->Reset(1.0, 1.0);
  }
}

void YDynamicsDetector::Configure(const YLevelDetectorSettings& settings) {
  ++ChannelSerial;
  const double fs = settings.SampleRate;
  const double attack = Time(settings.Attack);
  const double release = Time(settings.Release);
  SampleRate = fs;
  AttackCoefficient = OnePoleCoefficient(attack * fs);
  FloorLevel = settings.FloorLevel;

  double* p = ReleaseTimeParameters;
  const double minRelease = std::max({attack, 0.001, Time(settings.ReleaseMin)});
  p[2] = minRelease;
  p[3] = release;
  p[4] = settings.Threshold;
  p[5] = fs;

  AverageLength = Time(settings.RMSLength) * fs;
  TrueRMS = settings.TrueRMS;
  NoAveraging = std::fabs(AverageLength) < Tiny;
  if (!NoAveraging && !TrueRMS) {
    const double g = std::exp(-1.0 / AverageLength);
    SmootherInputGain = 1.0 - g;
    SmootherFeedback = g;
  }

  const double hold = Time(settings.PeakHold) * fs;
  HoldDecay = OnePoleCoefficient(hold);
  // Halves to even; a hold too long for 32 bits has no exact window.
  HoldLength = hold < 2147483647.0 ? PlatformRoundToInt32(hold) : 0;
  TrueHoldActive = HoldLength >= 2 && settings.TrueHold;
  LimitLevel = settings.LimitLevel;

  const int32_t attackMode = LevelShapeMode(settings.AttackMode);
  const int32_t releaseMode = LevelShapeMode(settings.ReleaseMode);
  if (IsCustom(attackMode)) AttackCurve.Build(CustomAttackShape);
  if (IsCustom(releaseMode)) ReleaseCurve.Build(CustomReleaseShape);
  AttackShapeMode = attackMode;
  ReleaseShapeMode = releaseMode;
  AttackFunction = Shapes[attackMode].Attack;
  AttackState = Shapes[attackMode].AttackState;
  AttackInLogDomain = AttackState != nullptr;
  ReleaseFunction = Shapes[releaseMode].Release;
  ReleaseState = Shapes[releaseMode].ReleaseState;
  ReleaseInLogDomain = ReleaseState != nullptr;

  const int32_t mode = settings.ReleaseTimeMode >= 0 && settings.ReleaseTimeMode < YReleaseTimeMode::Count
                           ? settings.ReleaseTimeMode
                           : int32_t(YReleaseTimeMode::Manual);
  ReleaseTimeMode = mode;
  const double headroom = std::max(1.0 - settings.Threshold, 1e-10);
  const bool zeroThreshold = !(std::fabs(settings.Threshold) >= Tiny);
  switch (mode) {
    case YReleaseTimeMode::Manual:
      ReleaseTimeFunction = ReleaseTimeManual;
      ReleaseCoefficient = OnePoleCoefficient(release * fs);
      break;
    case YReleaseTimeMode::Automatic:
    case YReleaseTimeMode::AutomaticFast:
      // These two count in samples.
      ReleaseTimeFunction = mode == YReleaseTimeMode::Automatic ? ReleaseTimeAutomatic : ReleaseTimeAutomaticFast;
      p[3] = release * fs;
      p[1] = 16.0 * settings.AutoReleaseSpeed;
      p[2] = minRelease * fs;
      p[0] = -p[1];
      break;
    case YReleaseTimeMode::Linear1:
      ReleaseTimeFunction = ReleaseTimeLinear1;
      p[0] = 1.0 / headroom;
      p[1] = std::max(0.0, release - minRelease);
      break;
    case YReleaseTimeMode::Linear2:
      ReleaseTimeFunction = zeroThreshold ? ReleaseTimeLinear2Zero : ReleaseTimeLinear2;
      p[0] = (release - minRelease) / headroom;
      break;
    default:  // Opto: shortens the release as the level rises.
      ReleaseTimeFunction = zeroThreshold ? ReleaseTimeLinear2Zero : ReleaseTimeLinear2;
      p[0] = (minRelease - release) / headroom;
      p[2] = release;
      break;
  }
}

void YDynamicsDetector::AttachChannel(YLevelDetector& channel) {
  ++ChannelSerial;
  channel.UpdateCounter = 0;
  channel.Detector = this;
  channel.AttackCoefficient = AttackCoefficient;
  if (!NoAveraging && TrueRMS) channel.Average.SetLength(AverageLength);
  if (TrueHoldActive) channel.HoldWindow.SetLength(HoldLength + 1, false);
  if (ReleaseTimeMode == YReleaseTimeMode::Automatic || ReleaseTimeMode == YReleaseTimeMode::AutomaticFast) {
    channel.AutoReleaseTime = 0.0;
  } else if (ReleaseTimeMode == YReleaseTimeMode::Manual) {
    channel.ReleaseCoefficient = ReleaseCoefficient;
  }
  // The copies get their room here, so that the audio thread never grows them.
  for (auto [keep, copy] : {std::pair{KeepLevels, &channel.LevelCopy}, std::pair{KeepGains, &channel.GainCopy}}) {
    const int32_t room = YAlignedFloatArray::CapacityFor(MaxBlockLength);
    if (keep && copy->Capacity() < room) copy->SetCapacity(room);
  }
}

void YDynamicsDetector::SetMaxBlockLength(int32_t length) {
  MaxBlockLength = std::max(length, StackBlockLength);
  if (length > StackBlockLength) {
    LogScratch.Resize(length, true);
  } else {
    LogScratch.SetCapacity(0);
  }
}

// Audio thread.
void YDynamicsDetector::Process(YLevelDetector& channel, float* samples, int32_t count) {
  if (count <= 0) return;
  // The usual block fits the stack whole: its peak is the block's.
  if (count <= StackBlockLength) {
    ProcessBlock(channel, samples, count, nullptr);
    return;
  }
  ProcessLongBlock(channel, samples, count);
}

// Audio thread.
void YDynamicsDetector::ProcessLongBlock(YLevelDetector& channel, float* samples, int32_t count) {
  if (count <= LogScratch.Count()) {
    ProcessBlock(channel, samples, count, LogScratch.Data());
    return;
  }
  // Longer than set-up prepared for: chunks that fit the stack.
  double peak = 0.0;
  for (int32_t done = 0; done < count; done += StackBlockLength) {
    ProcessBlock(channel, samples + done, std::min(count - done, StackBlockLength), nullptr);
    peak = done == 0 ? channel.BlockPeak : std::max(peak, channel.BlockPeak);
  }
  channel.BlockPeak = peak;
}

// Audio thread: stage 1.
void YDynamicsDetector::AverageBlock(YLevelDetector& channel, float* samples, int32_t count) const {
  const bool hold = HasSimpleHold();
  double power = channel.Power;
  if (NoAveraging) {
    if (!hold) return;
    for (int32_t i = 0; i < count; ++i) {
      power = std::max(double(samples[i]), power * HoldDecay);
      samples[i] = float(power);
    }
  } else if (TrueRMS) {
    if (!hold) {
      channel.Average.Process(samples, samples, count);
      return;
    }
    for (int32_t i = 0; i < count; ++i) {
      const double mean = PushAverage(channel.Average, samples[i]);
      power = std::max({power * HoldDecay, 0.0, mean});
      samples[i] = float(power);
    }
  } else if (hold) {
    YVector::MulConstantInPlace(float(SmootherInputGain), samples, count);
    for (int32_t i = 0; i < count; ++i) {
      power = std::max(power * HoldDecay, power * SmootherFeedback + double(samples[i]));
      samples[i] = float(power);
    }
  } else {
    power = gKernelTable.OnePoleKernel(samples, samples, count, SmootherInputGain, SmootherFeedback, power);
  }
  channel.Power = power;
}

namespace {

// The square roots of the values floored at 0, each first times scale when
// scaled: the same value for each as the scale pass, the floor pass and
// YVector::Sqrt after them, in one pass (four at a time with SSE2, whose
// MAXPS with 0 first keeps a NaN and -0 as the floor's comparison does).
void FloorRoots(float* samples, int32_t count, float scale, bool scaled) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  const __m128 factor = _mm_set1_ps(scale);
  for (; i + 4 <= count; i += 4) {
    __m128 v = _mm_loadu_ps(samples + i);
    if (scaled) v = _mm_mul_ps(v, factor);
    _mm_storeu_ps(samples + i, _mm_sqrt_ps(_mm_max_ps(zero, v)));
  }
#endif
  for (; i < count; ++i) {
    const float v = scaled ? samples[i] * scale : samples[i];
    samples[i] = std::sqrt(v < 0.0f ? 0.0f : v);
  }
}

// Stages 1 and 2 for a running-sum window without a hold: the window's
// running sums (as YMovingAverage::Process makes them), then the mean's
// scale, its floor at 0 and the square root in one pass.
void AverageRootBlock(YMovingAverage& average, float* samples, int32_t count) {
  if (!average.RunSums(samples, samples, count)) return;
  const auto scale = float(average.Scale);
  if (scale == 0.0f) {
    YVector::Zero(samples, count);
  } else {
    FloorRoots(samples, count, scale, scale != 1.0f);
  }
}

}  // namespace

// Audio thread: stages 1 to 6.
void YDynamicsDetector::ProcessBlock(YLevelDetector& channel, float* samples, int32_t count, float* logs) {
  // Blocks up to StackBlockLength keep their logarithms here.
  float stackLogs[StackBlockLength];
  if (logs == nullptr) logs = stackLogs;
  if (!NoAveraging && TrueRMS && !HasSimpleHold()) {
    AverageRootBlock(channel.Average, samples, count);
  } else {
    AverageBlock(channel, samples, count);
    YVector::Sqrt(samples, samples, count);
  }
  if (TrueHoldActive) {
    for (int32_t i = 0; i < count; ++i) samples[i] = channel.HoldWindow.Push(samples[i]);
  }
  if (AttackInLogDomain || ReleaseInLogDomain) {
    // The targets' logarithms in one pass of the array kernel (the C
    // library's, element by element, in the SSE2 build). The offset goes on
    // through the level kernel: x times 1 plus the offset is x plus the
    // offset, fused or not, a vector at a time.
    gKernelTable.ScaleOffsetFloat(logs, samples, count, 1.0f, float(LogOffset));
    gKernelTable.LogArrayFloat(logs, logs, count);
  }
  const EnvelopeBlock block{
      channel, samples, logs, count, FloorLevel, LimitLevel, ReleaseTimeFunction, ReleaseTimeParameters};
  EnvelopeBlockFunctions[size_t(AttackShapeMode * ShapeCount + ReleaseShapeMode)](block);
}

// Audio thread.
double YDynamicsDetector::TargetLevel(YLevelDetector& channel, double power) {
  double x = std::sqrt(AveragePower(channel, power));
  if (TrueHoldActive) x = channel.HoldWindow.Push(float(x));
  return x;
}

// Audio thread.
double YDynamicsDetector::AveragePower(YLevelDetector& channel, double power) {
  const bool hold = HasSimpleHold();
  double p = channel.Power;
  if (NoAveraging) {
    p = hold ? std::max(power, p * HoldDecay) : power;
  } else if (TrueRMS) {
    const double mean = PushAverage(channel.Average, float(power));
    p = hold ? std::max({p * HoldDecay, 0.0, mean}) : std::max(0.0, mean);
  } else {
    const double smoothed = power * SmootherInputGain + p * SmootherFeedback;
    p = hold ? std::max(p * HoldDecay, smoothed) : smoothed;
  }
  channel.Power = p;
  return p;
}

// Audio thread.
double YDynamicsDetector::FinishLevel(YLevelDetector& channel, double y) {
  if (LimitLevel) y = std::min(y, 1.0);
  channel.ReleaseCoefficient = ReleaseTimeFunction(ReleaseTimeParameters, channel, channel.ReleaseCoefficient, y);
  channel.Level = FloorLevel < NoFloor ? y : std::max(y, FloorLevel);
  return channel.Level;
}

// Audio thread.
double YDynamicsDetector::ProcessSample(YLevelDetector& channel, double power) {
  const double x = TargetLevel(channel, power);
  const double h = channel.Level;
  const bool attack = h < x;
  double s = 0.0;
  double lx = 0.0;
  if (attack ? AttackInLogDomain : ReleaseInLogDomain) {
    const double sum = h + LogOffset;
    s = sum == channel.LoggedLevel ? channel.LevelLog : std::log(sum);
    lx = std::log(x + LogOffset);
  }
  const double y = attack ? AttackFunction(channel, h, x, channel.AttackCoefficient, lx, s)
                          : ReleaseFunction(channel, h, x, channel.ReleaseCoefficient, lx, s);
  return FinishLevel(channel, y);
}

// ---- gain half ----

namespace {

// Levels and curve points at or below this count as this in the logarithmic domain.
constexpr double LogDomainFloor = 1e-30;
// The bottom of a built transfer curve (-140 dB), which the builder writes as
// an output of 0.
constexpr double CurveBottom = 1e-7;
// The X and Y range of a curve in the logarithmic domain: ln(1e-300)..ln(1e300).
constexpr double LogDomainRange = 690.0;
// The automatic make-up counts a curve value at 1.0 below this as this.
constexpr double MakeupFloor = 1e-5;
// What GetGain adds to a level before it divides by it.
constexpr double GainLevelOffset = 1.0000000036274937e-15;

// Rewrites every point of the envelope into the domain of the shape mode.
void ToShapeDomain(YEnvelope& envelope, int32_t mode) {
  const int32_t n = envelope.GetPointCount();
  if (mode == YGainShapeMode::Logarithmic) {
    for (int32_t i = 0; i < n; ++i) {
      YEnvelopePoint& p = envelope.GetPoint(i);
      // A silent output above a sounding input lies on the curve's bottom,
      // never above its input: taken as 1e-30 it would make the slope into
      // it (an expander's, a gate's) far steeper than its ratio.
      const bool bottom = p.y <= LogDomainFloor && p.x > LogDomainFloor;
      p.y = bottom ? std::log(std::min(CurveBottom, p.x)) : std::log(std::max(p.y, LogDomainFloor));
      p.x = std::log(std::max(p.x, LogDomainFloor));
    }
    envelope.MinX = envelope.MinY = -LogDomainRange;
    envelope.MaxX = envelope.MaxY = LogDomainRange;
    envelope.NormalizePoints();
  } else if (mode == YGainShapeMode::SquareRoot) {
    for (int32_t i = 0; i < n; ++i) {
      YEnvelopePoint& p = envelope.GetPoint(i);
      p.x = std::sqrt(std::max(p.x, 0.0));
      p.y = std::sqrt(std::max(p.y, 0.0));
    }
  }
  envelope.MarkChanged();
}


}  // namespace

void YDynamicsDetector::ConfigureDynamics(YDynamicsDetectorSettings& settings) {
  Configure(settings);
  ConfigureGains(settings);

  ShapeMode = settings.ShapeMode;
  static constexpr GainFunctionType Functions[] = {GainLinear, GainSquareRoot, GainLogarithmic};
  if (ShapeMode >= YGainShapeMode::Linear && ShapeMode <= YGainShapeMode::Logarithmic) {
    GainFunction = SecondGainFunction = Functions[ShapeMode];
    ToShapeDomain(settings.TransferCurve, ShapeMode);
    if (settings.SecondCurveEnabled) ToShapeDomain(settings.SecondTransferCurve, ShapeMode);
  }
  GainCurve.Build(settings.TransferCurve, false, true);
  if (settings.SecondCurveEnabled) {
    if (settings.SecondTransferCurve.GetPointCount() == 0) {
      settings.SecondTransferCurve = settings.TransferCurve;
      settings.SecondTransferCurve.MarkChanged();
    }
    SecondGainCurve.Build(settings.SecondTransferCurve);
  }
  BuildColumnCurve();
}

void YDynamicsDetector::BuildColumnCurve() {
  ColumnCurveReady = false;
  const int32_t pieces = GainCurve.GetSegmentCount();
  if (GainFunction != GainLogarithmic || pieces == 0 || pieces > DetectorColumnCurve::MaxPieces) return;
  DetectorColumnCurve& c = ColumnCurve;
  for (int32_t k = 0; k < pieces; ++k) {
    const YEnvelopeSegment& segment = GainCurve.GetSegment(k);
    // The layouts the segment's evaluators read: a constant's value, a
    // linear block from the end on, a quadratic block after the end.
    const auto& linear = CurveBlockAt<CurveLinearCoefficients>(&segment.P[0]);
    const auto& quadratic = CurveBlockAt<CurveRootQuadraticCoefficients>(&segment.P[1]);
    switch (segment.Kind) {
      case YEnvelopeSegmentKind::Constant:
        c.A[k] = 0.0;
        c.B[k] = 0.0;
        c.C[k] = segment.P[1];
        break;
      case YEnvelopeSegmentKind::Linear:
        c.A[k] = 0.0;
        c.B[k] = linear.Slope;
        c.C[k] = linear.Intercept;
        break;
      case YEnvelopeSegmentKind::Quadratic:
        // The root-quadratic form has no piece of this kind.
        if (quadratic.FormFlag == 0) return;
        [[fallthrough]];
      case YEnvelopeSegmentKind::Mode1:
        c.A[k] = quadratic.A;
        c.B[k] = quadratic.B;
        c.C[k] = quadratic.C;
        break;
      default:
        return;
    }
    c.Ends[k] = segment.End();
    // Ends out of order (or not numbers) would pick pieces unlike the walk.
    if (k > 0 && k + 1 < pieces && !(c.Ends[k] >= c.Ends[k - 1])) return;
  }
  c.Pieces = pieces;
  ColumnCurveReady = true;
}

void YDynamicsDetector::ConfigureGains(const YDynamicsDetectorSettings& settings) {
  Mix = settings.Mix;
  DryGain = 1.0 - Mix;
  InputGain = settings.InputGain;
  OutputGain = settings.OutputGain;
  const double w = settings.MakeupWeight;
  if (w > 1e-8 && settings.TransferCurve.GetPointCount() > 0) {
    // What YEnvelope::GetValue gives, through the detector's own curve.
    MakeupCurve.Build(settings.TransferCurve, false, true);
    const double v = std::max(MakeupCurve.GetValue(1.0), MakeupFloor);
    OutputGain = OutputGain * (w / v + (1.0 - w));
  }
  const double k = InputGain * settings.GainScale * OutputGain;
  WetGain = settings.Invert ? -(Mix * k) : Mix * k;
  InverseGain = 1.0 / k;
}

void YDynamicsDetector::FreeGainCurves() {
  SecondGainCurve.Reset();
  GainCurve.Reset();
  ColumnCurveReady = false;
}

void YDynamicsDetector::ReserveGainCurves(int32_t points) {
  for (YEnvelopeCurve* curve : {&GainCurve, &SecondGainCurve, &MakeupCurve}) curve->Reserve(points);
}

void YDynamicsDetector::ReserveTransferGainCurves(int32_t points) {
  for (YEnvelopeCurve* curve : {&GainCurve, &MakeupCurve}) curve->ReserveExactly(points);
}

double YDynamicsDetector::GainLinear(YEnvelopeCurve& curve, double level) { return curve.GetValue(level) / level; }

double YDynamicsDetector::GainSquareRoot(YEnvelopeCurve& curve, double level) {
  const double root = curve.GetValue(std::sqrt(level));
  return root * root / level;
}

double YDynamicsDetector::GainLogarithmic(YEnvelopeCurve& curve, double level) {
  if (level <= 1e-10) return 1.0;
  return std::exp(curve.GetValue(std::log(level))) / level;
}

// Audio thread.
void YDynamicsDetector::ProcessGain(YLevelDetector& channel, float* values, int32_t count) {
  if (count <= 0) return;
  // The copies take what fits the room attaching gave them; never grown here.
  if (KeepLevels) channel.LevelCopy.Resize(std::min(count, channel.LevelCopy.Capacity()), false);
  if (KeepGains) channel.GainCopy.Resize(std::min(count, channel.GainCopy.Capacity()), false);
  double peak = 0.0;
  for (int32_t done = 0; done < count; done += StackBlockLength) {
    ProcessGainPiece(channel, values + done, done, std::min(count - done, StackBlockLength));
    peak = done == 0 ? channel.BlockPeak : std::max(peak, channel.BlockPeak);
  }
  if (DetectLevels) channel.BlockPeak = peak;
}

// Audio thread.
void YDynamicsDetector::ProcessGainPiece(YLevelDetector& channel, float* v, int32_t offset, int32_t n) {
  if (DetectLevels) {
    Process(channel, v, n);
  } else {
    YVector::ThresholdLessThanInPlace(v, n, float(LogOffset));
    channel.Level = v[n - 1];
  }
  const auto keep = [offset, n](YAlignedFloatArray& copy, const float* from) {
    const int32_t room = std::min(n, copy.Count() - offset);
    if (room > 0) YVector::Copy(from, copy.Data() + offset, room);
  };
  if (KeepLevels) keep(channel.LevelCopy, v);
  YVector::AddConstantInPlace(float(LogOffset), v, n);

  float work[StackBlockLength];
  float curve[StackBlockLength];
  switch (ShapeMode) {
    case YGainShapeMode::Linear:
      GainCurve.EvaluateArray(curve, v, n);
      break;
    case YGainShapeMode::SquareRoot:
      YVector::Sqrt(v, work, n);
      GainCurve.EvaluateArray(curve, work, n);
      YVector::SqrInPlace(curve, n);
      break;
    case YGainShapeMode::Logarithmic:
      YVector::Ln(v, work, n);
      GainCurve.EvaluateArray(curve, work, n);
      YVector::Exp(curve, curve, n);
      break;
    default:
      // A mode without a domain of its own: the gain function in use, value by value.
      for (int32_t i = 0; i < n; ++i) curve[i] = float(GainFunction(GainCurve, v[i]) * v[i]);
      break;
  }
  for (int32_t i = 0; i < n; ++i) v[i] = curve[i] / v[i];
  if (KeepGains) {
    keep(channel.GainCopy, v);
    const int32_t room = std::min(n, channel.GainCopy.Count() - offset);
    if (room > 0)
      gKernelTable.ScaleOffsetFloat(channel.GainCopy.Data() + offset, channel.GainCopy.Data() + offset, room,
                                    float(Mix), float(DryGain));
  }
  gKernelTable.ScaleOffsetFloat(v, v, n, float(WetGain), float(DryGain));
}

// Audio thread.
double YDynamicsDetector::GetGain(YLevelDetector& channel, double value) {
  const double level = ProcessSample(channel, value) + GainLevelOffset;
  if (GainFunction == GainLogarithmic && level > 1e-10) {
    // GainLogarithmic, keeping the logarithm for the next step.
    const double logLevel = std::log(level);
    channel.LoggedLevel = level;
    channel.LevelLog = logLevel;
    return std::exp(GainCurve.GetValue(logLevel)) / level * WetGain + DryGain;
  }
  return GainFunction(GainCurve, level) * WetGain + DryGain;
}

DetectorColumnSettings YDynamicsDetector::ColumnSettings(DetectorColumnAveraging averaging) const {
  return {averaging,
          SmootherInputGain,
          SmootherFeedback,
          ColumnShapes[AttackShapeMode].Attack,
          ColumnShapes[ReleaseShapeMode].Release,
          LimitLevel,
          !(FloorLevel < NoFloor),
          FloorLevel,
          LogOffset,
          GainLevelOffset};
}

// Audio thread. Pieces of columns: their state gathered into arrays, the
// averaging, steps, limit, floor and level logarithms in the kernel, the
// state and the curve look-ups column by column, the gains in the kernel.
void YDynamicsDetector::GetGains(YLevelDetector* const* channels, const float* values, float* gains, int32_t count) {
  const bool manualRelease = ReleaseTimeMode == YReleaseTimeMode::Manual;
  const bool floor = !(FloorLevel < NoFloor);
  if (!ColumnShapes[AttackShapeMode].Built || !ColumnShapes[ReleaseShapeMode].Built || (floor && !manualRelease)) {
    for (int32_t i = 0; i < count; ++i) gains[i] = float(GetGain(*channels[i], double(values[i])));
    return;
  }
  // The one-poles and no averaging in the kernel; the running sums and holds
  // here, column by column.
  DetectorColumnAveraging averaging = DetectorColumnAveraging::OnePole;
  if (TrueHoldActive) {
    averaging = DetectorColumnAveraging::Targets;
  } else if (HasSimpleHold() || (TrueRMS && !NoAveraging)) {
    averaging = DetectorColumnAveraging::Averaged;
  } else if (NoAveraging) {
    averaging = DetectorColumnAveraging::None;
  }
  constexpr int32_t Piece = GroupedPositions;
  constexpr int32_t PrefetchAhead = 8;
  double inputs[Piece], powers[Piece], levels[Piece], attack[Piece], release[Piece], logged[Piece], logs[Piece],
      gainLogs[Piece];
  const YColumnState state{powers, levels, attack, release, logged, logs};
  DetectorColumnStep step{inputs, powers, levels, attack, release, logged, logs, gainLogs, ColumnSettings(averaging)};
  const bool logarithmic = GainFunction == GainLogarithmic;
  for (int32_t done = 0; done < count; done += Piece) {
    const int32_t n = std::min(Piece, count - done);
    YLevelDetector* const* piece = channels + done;
    for (int32_t i = 0; i < n; ++i) {
      // The records lie apart: the next ones on their way while this one is
      // read (the state and the running sum's ring span three cache lines).
      if (i + PrefetchAhead < n) {
        const char* record = reinterpret_cast<const char*>(piece[i + PrefetchAhead]);
        for (int32_t line = 0; line < 3; ++line) __builtin_prefetch(record + 64 * line);
      }
      YLevelDetector& channel = *piece[i];
      const double value = double(values[done + i]);
      if (averaging == DetectorColumnAveraging::Targets) {
        inputs[i] = TargetLevel(channel, value);
      } else {
        inputs[i] = averaging == DetectorColumnAveraging::Averaged ? AveragePower(channel, value) : value;
      }
      state.Gather(channel, i);
    }
    gKernelTable.DetectorColumnSteps(&step, n);
    for (int32_t i = 0; i < n; ++i) {
      YLevelDetector& channel = *piece[i];
      if (averaging <= DetectorColumnAveraging::OnePole) channel.Power = powers[i];
      const double y = levels[i];
      if (!manualRelease)
        channel.ReleaseCoefficient =
            ReleaseTimeFunction(ReleaseTimeParameters, channel, channel.ReleaseCoefficient, y);
      channel.Level = y;
    }
    PieceGains(levels, gainLogs, logged, logs, gains + done, n);
    if (!logarithmic) continue;
    for (int32_t i = 0; i < n; ++i) {
      piece[i]->LoggedLevel = logged[i];
      piece[i]->LevelLog = logs[i];
    }
  }
}

// Audio thread: the gains of n stepped columns from their new levels (in
// levels, which take the levels plus GainLevelOffset) and those levels'
// logarithms (gainLogs). The logarithmic gain keeps a loud column's level
// and logarithm in logged and logs for its next step (GainLogarithmic's
// look-up), and takes a quiet column's gain without its curve value.
void YDynamicsDetector::PieceGains(double* levels, double* gainLogs, double* logged, double* logs, float* gains,
                                   int32_t n) {
  const bool logarithmic = GainFunction == GainLogarithmic;
  for (int32_t i = 0; i < n; ++i) {
    const double level = levels[i] + GainLevelOffset;
    levels[i] = level;
    if (logarithmic && level > 1e-10) {
      logged[i] = level;
      logs[i] = gainLogs[i];
    } else {
      gainLogs[i] = 0.0;
      if (!logarithmic) gains[i] = float(GainFunction(GainCurve, level) * WetGain + DryGain);
    }
  }
  if (!logarithmic) return;
  double curve[GroupedPositions];
  GainCurveValues(curve, gainLogs, n);
  const DetectorColumnGains columnGains{gains, curve, levels, WetGain, DryGain};
  gKernelTable.DetectorColumnLogGains(&columnGains, n);
}

// Audio thread.
void YDynamicsDetector::GetBankGains(YColumnDetectorBank& bank, YLevelDetector* const* records, int32_t total,
                                     const float* values, float* gains, int32_t first, int32_t count) {
  if (count <= 0) return;
  DetectorColumnAveraging averaging = DetectorColumnAveraging::OnePole;
  if (NoAveraging) {
    averaging = DetectorColumnAveraging::None;
  } else if (TrueRMS) {
    averaging = DetectorColumnAveraging::RunningSum;
  }
  const bool kept = ColumnShapes[AttackShapeMode].Built && ColumnShapes[ReleaseShapeMode].Built &&
                    ReleaseTimeMode == YReleaseTimeMode::Manual && !TrueHoldActive && !HasSimpleHold();
  if (!kept || first < 0 || first + count > total || !bank.Take(records, total, averaging, ChannelSerial)) {
    bank.Release(records, total);
    bank.GetRecordGains(*this, records, values, gains, first, count);
    return;
  }
  DetectorColumnBank k{};
  bank.Describe(k);
  k.Values = values;
  k.Settings = ColumnSettings(averaging);
  k.WetGain = WetGain;
  k.DryGain = DryGain;
  if (GainFunction == GainLogarithmic && ColumnCurveReady) {
    k.Curve = &ColumnCurve;
    k.Gains = gains;
    gKernelTable.DetectorColumnBankSteps(&k, first, count);
    return;
  }
  BankGainsByPieces(k, bank.Levels.Data(), gains, first, count);
}

// Audio thread: the kernel's steps and level logarithms, then the gains as
// GetGains takes them.
void YDynamicsDetector::BankGainsByPieces(const DetectorColumnBank& settings, const double* bankLevels, float* gains,
                                          int32_t first, int32_t count) {
  constexpr int32_t Piece = GroupedPositions;
  double gainLogs[Piece], levels[Piece];
  DetectorColumnBank k = settings;
  k.GainLogs = gainLogs;
  for (int32_t done = 0; done < count; done += Piece) {
    const int32_t n = std::min(Piece, count - done);
    const int32_t at = first + done;
    k.Values = settings.Values + done;
    gKernelTable.DetectorColumnBankSteps(&k, at, n);
    std::copy_n(bankLevels + at, n, levels);
    PieceGains(levels, gainLogs, k.LoggedLevels + at, k.LevelLogs + at, gains + done, n);
  }
}

// Audio thread: GainCurve.GetValue at each of n positions, one segment call
// per segment: each position's segment counted from the segments' ends (the
// one GetValue's walk stops at), the positions grouped by segment, each
// group evaluated together and the values put back in order. A position that
// is not a number takes GetValue, whose answer depends on the lookup before.
void YDynamicsDetector::GainCurveValues(double* out, const double* xs, int32_t n) {
  const int32_t segments = GainCurve.GetSegmentCount();
  if (segments == 0 || segments > GroupedSegments || n > GroupedPositions) {
    for (int32_t i = 0; i < n; ++i) out[i] = GainCurve.GetValue(xs[i]);
    return;
  }
  double ends[GroupedSegments];
  for (int32_t k = 0; k + 1 < segments; ++k) ends[k] = GainCurve.GetSegment(k).End();
  int32_t starts[GroupedSegments + 1] = {};
  uint8_t which[GroupedPositions];
  bool unordered = false;
  for (int32_t i = 0; i < n; ++i) {
    const double x = xs[i];
    unordered = unordered || std::isnan(x);
    int32_t k = 0;
    for (int32_t j = 0; j + 1 < segments; ++j) k += x >= ends[j] ? 1 : 0;
    which[i] = uint8_t(k);
    ++starts[k + 1];
  }
  for (int32_t k = 0; k < segments; ++k) starts[k + 1] += starts[k];
  double grouped[GroupedPositions], values[GroupedPositions];
  int16_t order[GroupedPositions];
  int32_t next[GroupedSegments];
  std::copy(starts, starts + segments, next);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t at = next[which[i]]++;
    grouped[at] = xs[i];
    order[at] = int16_t(i);
  }
  for (int32_t k = 0; k < segments; ++k) {
    const int32_t first = starts[k];
    GainCurve.GetSegment(k).EvaluateDouble(values + first, grouped + first, starts[k + 1] - first);
  }
  for (int32_t at = 0; at < n; ++at) out[order[at]] = values[at];
  for (int32_t i = 0; unordered && i < n; ++i) {
    if (std::isnan(xs[i])) out[i] = GainCurve.GetValue(xs[i]);
  }
}
