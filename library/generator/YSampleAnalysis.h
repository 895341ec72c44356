#pragma once
// The steps of the signal generator's sample analysis (YSignalGenerator::
// AnalyzeSample): where in a sample the analysis starts, the FFT size of its
// pitch detection, and the extraction of single periods that are stretched to
// one table length and averaged. The generator runs them in order; each step
// is a plain function so that it can be checked on its own.

#include <cstdint>

// What ExtractPeriods found.
struct YPeriodExtraction {
  // Periods added to the accumulator.
  int32_t Periods = 0;
  // The period length the success message reports (samples).
  int32_t Length = 0;
  // Shortest and longest period added (0 when none was).
  int32_t ShortestPeriod = 0;
  int32_t LongestPeriod = 0;
  // The accumulator's largest magnitude before it was normalised.
  float Peak = 0.0f;
};

// Period resampling of the analysis ("DetectionMode").
enum YDetectionMode : int32_t {
  DetectionQuick = 0,                // linear stretch of the samples of a period
  DetectionAccurateByDetection = 1,  // cubic, over the length found between crossings
  DetectionAccurateByPitch = 2,      // cubic, over the length of the detected pitch
};

// The first frame analysed: trunc(frames x position), at most frames - 16384,
// at least 0 (a position that is not a number starts at 0).
int32_t SampleAnalysisStart(int32_t frames, double position);
// The pitch detector's FFT size for a sample rate: the power of two nearest
// to rate x 4096 / 48000 (4096 at 44100 and 48000 Hz, 8192 at 96000 Hz).
int32_t SampleAnalysisFFTSize(double rate);
// Samples fed to the pitch detector: about one second, at least 8192, at most
// what the sample holds from the start (rem of at least 8192).
int32_t SampleAnalysisDetectionLength(double rate, int32_t rem);
// The pitch of rem samples at a rate, by a pitch detector with its default
// settings and a lowest frequency of 20 Hz; -1 when none was found (also for
// a rate below 1, or when the detection block would not fit the samples fed).
double DetectSamplePitch(const float* samples, int32_t rem, double rate);

// n samples (n >= 1) to 8192 entries by linear interpolation: entry 0 is the
// first sample and entry 8191 the last.
void StretchPeriodLinear(const float* samples, int32_t n, float* destination);
// One period of n samples (n >= 1) read as a loop of the given length to 8192
// entries by four-point Catmull-Rom interpolation with wrap-around.
void ResamplePeriodCubic(const float* samples, int32_t n, double length, float* destination);

// Cuts periods out of rem samples x at upward crossings, starting at the first
// upward zero crossing, each about h samples long; resamples each to 8192
// entries by the detection mode and adds it to acc (8192 floats, cleared
// here), weighting by averaging: whole periods while at least 1 remains, the
// fraction for the last, nothing once 0.1 or less remains. acc is then
// normalised to a peak of 1 when its peak is above 1e-4. period is scratch
// for 8192 floats.
YPeriodExtraction ExtractPeriods(const float* x, int32_t rem, double h, int32_t detectionMode, double averaging,
                                 float* acc, float* period);
