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
// This is the level-detection half of the detector of the dynamics
// processing; the gain half builds on it.
//
// Configure and AttachChannel belong to the owner's set-up (they may
// allocate and take the custom shapes' locks); Process and ProcessSample run
// on the audio thread, allocate nothing and take no lock.

#include <cstdint>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YLevelDetector.h"
#include "dsp/YLevelDetectorSettings.h"
#include "modulation/envelope/YEnvelope.h"
#include "modulation/envelope/YEnvelopeCurve.h"

class YLockable;

class YDynamicsDetector {
 public:
  // One step of the envelope: (channel, level h, target x, coefficient c,
  // ln(x + 1e-15), running log state s) -> the new level. The log-domain
  // steps work on s and update it.
  using StepFunction = double (*)(YLevelDetector& channel, double h, double x, double c, double lx, double& s);
  // The release coefficient to use from now on, from (parameters p0..p5,
  // channel, current coefficient, level).
  using ReleaseTimeFunctionType = double (*)(const double* p, YLevelDetector& channel, double u, double level);

  // Blocks up to this length keep their logarithms on the stack.
  static constexpr int32_t StackBlockLength = 1024;
  // Levels differ from zero by this before a logarithm is taken.
  static constexpr double LogOffset = 1e-15;
  // Floors at or below this are no floor.
  static constexpr double NoFloor = 1e-5;

  YDynamicsDetector();
  YDynamicsDetector(const YDynamicsDetector&) = delete;
  YDynamicsDetector& operator=(const YDynamicsDetector&) = delete;
  ~YDynamicsDetector() = default;

  // Both custom shapes flat at 1 on a Y range of 0..4: the custom modes then
  // behave like the plain one-poles.
  void ResetCustomShapes();
  // Set-up: derives coefficients, step functions, release-time parameters and
  // the compiled custom shapes from the settings. Channels are not touched.
  // Modes out of range count as their defaults ("Fast", "Manual"); negative
  // or undefined times as 0.
  void Configure(const YLevelDetectorSettings& settings);
  // Set-up: prepares a channel after Configure (window lengths, coefficients).
  void AttachChannel(YLevelDetector& channel);
  // Set-up: blocks longer than StackBlockLength up to this length take the
  // logarithms of stage 4 from a buffer of the detector instead of the stack;
  // longer ones are processed in chunks.
  void SetMaxBlockLength(int32_t length);

  // Audio thread: replaces count power values in place by the levels.
  void Process(YLevelDetector& channel, float* samples, int32_t count);
  // Audio thread: one power value; returns its level. Unlike Process it
  // limits to 1.0 whatever the floor, counts a floor of exactly 1e-5 as a
  // floor and leaves BlockPeak alone.
  double ProcessSample(YLevelDetector& channel, double power);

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
  // Shapes of the custom attack and release modes, edited by the owner and
  // its editors; Configure compiles them.
  YEnvelope CustomAttackShape;
  YEnvelope CustomReleaseShape;
  YEnvelopeCurve AttackCurve;
  YEnvelopeCurve ReleaseCurve;
  double ReleaseTimeParameters[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  ReleaseTimeFunctionType ReleaseTimeFunction = nullptr;
  StepFunction AttackFunction = nullptr;
  StepFunction ReleaseFunction = nullptr;
  bool AttackInLogDomain = false;
  bool ReleaseInLogDomain = false;
  // The owner's processing lock, handed on to what locks by itself; the
  // detector never takes it.
  YLockable* ProcessingLock = nullptr;

 private:
  // Stages 1 to 6 over one block; logs has room for count values.
  void ProcessBlock(YLevelDetector& channel, float* samples, int32_t count, float* logs);
  // Stage 1 over a block.
  void AverageBlock(YLevelDetector& channel, float* samples, int32_t count) const;
  bool HasSimpleHold() const { return HoldLength >= 1 && !TrueHoldActive; }

  // Logarithms of stage 4 for blocks above StackBlockLength.
  YAlignedFloatArray LogScratch;
};
