// Custom samples and sample analysis of YSignalGenerator: a recorded sound
// either becomes the custom-sample table directly, or is analysed into one
// averaged period whose harmonics the harmonics generator mixes in.

#include "generator/YSampleAnalysis.h"

#include <algorithm>
#include <cmath>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YLocker.h"
#include "core/YScratchBuffer.h"
#include "midi/YPitchDetector.h"
#include "midi/YTunerSettings.h"
#include "generator/YSignalGenerator.h"
#include "params/YValueFormat.h"
#include "platform/YPlatformNumbers.h"

namespace {

constexpr int32_t kTable = YSignalGenerator::TableSize;
// The start stays this far before the end, so that detection has samples.
constexpr int32_t kStartMargin = 16384;
// rate x 4096 / 48000.
constexpr double kFFTPerHertz = 0.08533333333333333;
// 1 / 8191: entries 0 to 8191 span one period.
constexpr double kEntryStep = 0.00012208521548040532;
constexpr double kLowestDetected = 20.0;
// Pitches at or below this are no pitch.
constexpr double kNoPitch = 10.0;
constexpr double kLastWeight = 0.1;
constexpr float kSilentPeak = 1e-4f;

constexpr char EmptySampleText[] = "The specified sample is empty.";
constexpr char TooShortText[] = "Sample was not loaded or is too short.";
constexpr char NoPitchText[] = "Unable to detect the sample pitch.";
constexpr char AnalyzedText[] =
    "Sample was analyzed successfully.\nDetected pitch {0} Hz ({4}), length of a period {1} samples ({2}), analyzed "
    "{3}";

// The accumulator and one resampled period, from the scratch pool.
class AnalysisScratch {
 public:
  AnalysisScratch() : Node(YScratchBuffer::Acquire(2 * kTable * int32_t(sizeof(float)))) {}
  ~AnalysisScratch() { ReleaseScratchBuffer(Node); }
  AnalysisScratch(const AnalysisScratch&) = delete;
  AnalysisScratch& operator=(const AnalysisScratch&) = delete;
  float* Accumulator() { return Node->Buffer; }
  float* Period() { return Node->Buffer + kTable; }

 private:
  YScratchBuffer* Node;
};

void ResamplePeriod(const float* x, int32_t len, int32_t mode, double h, float level, float* destination) {
  if (mode == DetectionQuick) {
    StretchPeriodLinear(x, len, destination);
  } else if (mode == DetectionAccurateByDetection) {
    ResamplePeriodCubic(x, len, double(float(len) + level - 1.0f), destination);
  } else {
    ResamplePeriodCubic(x, len, h, destination);
  }
}

}  // namespace

int32_t SampleAnalysisStart(int32_t frames, double position) {
  double start = std::trunc(double(frames) * position);
  const double last = double(frames) - kStartMargin;
  if (start > last) start = last;
  if (!(start >= 0.0)) start = 0.0;
  return int32_t(start);
}

int32_t SampleAnalysisFFTSize(double rate) { return TunerNearerPowerOfTwo(PlatformRoundToInt32(rate * kFFTPerHertz)); }

int32_t SampleAnalysisDetectionLength(double rate, int32_t rem) {
  const double second = std::min(std::nearbyint(rate), double(rem));
  return second > double(kTable) ? int32_t(second) : kTable;
}

double DetectSamplePitch(const float* samples, int32_t rem, double rate) {
  if (!(rate >= 1.0)) return -1.0;
  const int32_t count = SampleAnalysisDetectionLength(rate, rem);
  const int32_t size = SampleAnalysisFFTSize(rate);
  // No block of that size completes within the samples fed: the detector
  // could report nothing, so its buffers are not made at all.
  if (size < 2 || size > count) return -1.0;
  YPitchDetector detector;
  detector.Analysis.MinFrequency = kLowestDetected;
  detector.BlockSize = size;
  detector.Analysis.SampleRate = rate;
  detector.Setup();
  detector.Process(samples, count);
  return detector.Analysis.Frequency;
}

void StretchPeriodLinear(const float* samples, int32_t n, float* destination) {
  if (n == kTable) {
    std::copy(samples, samples + kTable, destination);
    return;
  }
  if (n <= 1) {
    std::fill(destination, destination + kTable, samples[0]);
    return;
  }
  destination[0] = samples[0];
  destination[kTable - 1] = samples[n - 1];
  const double scale = double(n - 1) / double(kTable - 1);
  for (int32_t i = 1; i < kTable - 1; ++i) {
    const double x = double(i) * scale;
    const int32_t k = int32_t(x);
    const double t = x - k;
    // x stays below n - 1, so k + 1 is a sample of the period.
    destination[i] = float(double(samples[k]) + (double(samples[k + 1]) - double(samples[k])) * t);
  }
}

void ResamplePeriodCubic(const float* samples, int32_t n, double length, float* destination) {
  for (int32_t i = 0; i < kTable; ++i) {
    const double x = double(i) * length * kEntryStep;
    const int64_t k = int64_t(x);
    const double t = x - double(k);
    const double a = samples[(k + n - 1) % n];
    const double b = samples[k % n];
    const double c = samples[(k + 1) % n];
    const double d = samples[(k + 2) % n];
    destination[i] = float(b + t * 0.5 * (c - a) + t * t * (a - 2.5 * b + 2.0 * c - 0.5 * d) +
                           t * t * t * (1.5 * (b - c) + 0.5 * (d - a)));
  }
}

YPeriodExtraction ExtractPeriods(const float* x, int32_t rem, double h, int32_t detectionMode, double averaging,
                                 float* acc, float* period) {
  YPeriodExtraction result;
  std::fill(acc, acc + kTable, 0.0f);
  const int32_t p = h < double(kTable) ? int32_t(h) : kTable;

  // The first upward zero crossing.
  int32_t m = 1;
  while (m < rem && !(x[m - 1] < 0.0f && x[m] >= 0.0f)) ++m;
  const float level = m < rem ? x[m] : 0.0f;

  double weight = averaging;
  while (weight > kLastWeight) {
    if (m >= rem || int64_t(m) + p - 1 >= rem) {
      result.Length = p - 2;
      break;
    }
    // The next upward crossing of the start level, a little before one pitch
    // period on; a period is at least one sample long.
    int32_t b = std::max(m + p - 2, m + 1);
    while (b <= rem - 2 && !(x[b - 1] < level && x[b] >= level)) ++b;
    if (b > rem - 2) {
      result.Length = rem - 1 - m;
      break;
    }
    const int32_t len = b - m;
    ResamplePeriod(x + m, len, detectionMode, h, level, period);
    if (weight >= 1.0) {
      for (int32_t i = 0; i < kTable; ++i) acc[i] += period[i];
    } else {
      for (int32_t i = 0; i < kTable; ++i) acc[i] += float(double(period[i]) * weight);
    }
    result.ShortestPeriod = result.Periods == 0 ? len : std::min(result.ShortestPeriod, len);
    result.LongestPeriod = std::max(result.LongestPeriod, len);
    m = b;
    ++result.Periods;
    weight -= 1.0;
    result.Length = len;
  }

  float peak = 0.0f;
  for (int32_t i = 0; i < kTable; ++i) peak = std::max(peak, std::fabs(acc[i]));
  result.Peak = peak;
  if (peak > kSilentPeak) {
    for (int32_t i = 0; i < kTable; ++i) acc[i] /= peak;
  }
  return result;
}

// ---- YSignalGenerator ----

void YSignalGenerator::SetCustomSample(YSampleBuffer& sample) {
  const int32_t frames = sample.GetFrames();
  if (frames < 1) ThrowException(YString(EmptySampleText));
  // A single sample is a constant: the windowed sinc would turn it into one
  // bump that falls to silence.
  const bool constant = frames == 1;
  if (!constant) sample.ResampleToLength(TableSize, true, false);
  const float* source = sample.GetChannel(0);
  float* table = WriteCustomSampleTable();
  {
    YOptionalLocker lock(Lock);
    for (int32_t i = 0; i < TableSize; ++i) {
      const float v = constant ? source[0] : source[i];
      table[i] = std::isfinite(v) ? v : 0.0f;
    }
    float peak = 0.0f;
    for (int32_t i = 0; i < TableSize; ++i) peak = std::max(peak, std::fabs(table[i]));
    if (peak > 1.0f) {
      for (int32_t i = 0; i < TableSize; ++i) table[i] /= peak;
    }
    CustomSampleLoaded = true;
    RenderPending = true;
    RegenerateHarmonics = false;
  }
  PostSettingsChanged();
}

void YSignalGenerator::ClearCustomSample() {
  {
    YOptionalLocker lock(Lock);
    CustomSampleLoaded = false;
    RenderPending = true;
    RegenerateHarmonics = false;
  }
  PostSettingsChanged();
}

void YSignalGenerator::AnalyzeSample() {
  YOptionalLocker lock(Lock);
  const int32_t frames = AnalysisSource.GetFrames();
  const double rate = AnalysisSource.GetRate();
  if (frames < TableSize || AnalysisSource.GetChannelPointerCount() < 1) {
    AnalysisMessage = YString(TooShortText);
    SampleAvailable = false;
    return;
  }
  const int32_t start = SampleAnalysisStart(frames, SamplePosition);
  const int32_t rem = frames - start;
  const float* x = AnalysisSource.GetChannel(0) + start;

  const double pitch = DetectSamplePitch(x, rem, rate);
  if (!(pitch > kNoPitch)) {
    AnalysisMessage = YString(NoPitchText);
    SampleAvailable = false;
    return;
  }

  AnalysisScratch scratch;
  float* acc = scratch.Accumulator();
  const YPeriodExtraction found =
      ExtractPeriods(x, rem, rate / pitch, DetectionMode, SampleAveraging, acc, scratch.Period());

  AnalysisPeriod.SetFormat(1, rate, TableSize, false);
  std::copy(acc, acc + TableSize, AnalysisPeriod.GetChannel(0));
  ConvertTableToHarmonics(acc, SampleMagnitudes, SamplePhases);

  YFormat format = YFormat::FromLiteral(AnalyzedText);
  format << pitch << int64_t(found.Length) << FormatTime(found.Length / rate)
         << FormatTime(double(found.Length) * found.Periods / rate) << FormatNoteOfFrequency(pitch);
  AnalysisMessage = format.GetText();
  SampleAvailable = true;
}
