#pragma once
// YSpectrumAnalyzerCore: the road from audio to averaged spectra and back to a
// display line, shared by the engines of one analyzer. It owns the FFT plan,
// the analysis window, the frame buffers, the input decimation and half-band
// filters, and the display mapper with one mapper per resolution.
//
//   core.Setup(48000.0, 4096, 20000, 0.0);          // set-up
//   core.ConfigureEngine(engine, settings);          // set-up
//   core.AddSamples(engines, mode, channels, n, 2, -1);   // audio thread
//   core.ComputeLine(engine, line, YSpectrumAverager::MovingAverage, 0.0);  // display
//
// Frames: a frame of the FFT size is analysed every fftSize - overlap samples
// at the analysis rate (the input rate, decimated to 50 .. 100 kHz above
// 100 kHz). With multi-resolution each frame's new samples are halved in rate
// into the next resolution, down to resolution 4 at 1/16 of the analysis rate.
//
// Display line: 1024 linear magnitudes, column i at 20 x (top/20)^(i/1023) Hz;
// a sine of amplitude A on a bin centre reads A/2.

#include <cstdint>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YFFT.h"
#include "dsp/YLogFrequencyMapper.h"
#include "dsp/YSignalWindow.h"
#include "dsp/YSpectrumEngine.h"
#include "kernels/YFilterSection.h"

class YSpectrumAnalyzerCore {
 public:
  static constexpr int32_t LineColumns = 1024;
  static constexpr int32_t ResolutionCount = YSpectrumEngine::ResolutionCount;
  static constexpr int32_t SectionCount = 4;
  // The FFT sizes the core accepts, 2^8 .. 2^15, and the largest overlap
  // fraction, 1 - 1/2^4.
  static constexpr int32_t MinFFTSize = 256;
  static constexpr int32_t MaxFFTSize = 32768;
  static constexpr double MaxOverlapFraction = 1.0 - 1.0 / 16.0;
  // Above this input rate the input is decimated.
  static constexpr double DecimationAbove = 100000.0;

  // The routing of the analyzer's two input channels ("AnalyzerChannelMode").
  enum ChannelMode : int32_t { Left = 0, Right = 1, Mix = 2, LeftAndRight = 3 };

  YSpectrumAnalyzerCore();
  YSpectrumAnalyzerCore(const YSpectrumAnalyzerCore&) = delete;
  YSpectrumAnalyzerCore& operator=(const YSpectrumAnalyzerCore&) = delete;
  virtual ~YSpectrumAnalyzerCore();

  // Set-up: input decimation, FFT plan, window, buffers and mappers for a
  // sample rate and FFT size. Buffers only grow. Refuses (returns false and
  // changes nothing) an FFT size that is not a power of two from 256 to 32768
  // and a rate that is not a positive number. Engines are configured apart,
  // after it (ConfigureEngine).
  bool Setup(double sampleRate, int32_t fftSize, int32_t topFrequency, double timeResolution);
  // Set-up: a window type of YSignalWindow (0 to 8; others are ignored) for
  // the next set-up's length; rebuilds the window now when one is built.
  void SetWindowType(int32_t type);
  void SetPeakDetection(double amount, double thresholdDb);

  // Set-up, under the engine's lock: applies settings to an engine. Refuses an
  // overlap fraction outside 0 .. 15/16 and any call before Setup.
  bool ConfigureEngine(YSpectrumEngine& engine, const YSpectrumEngineSettings& settings);
  // Resets every averager of the engine.
  void ResetEngine(YSpectrumEngine& engine);

  // Audio thread: routes the channels by mode to the engines (engines[0] the
  // first, engines[1] the second). engineIndex -1 chooses none: the first
  // engine, or both for LeftAndRight; 0 or 1 chooses that engine. Fewer than
  // two channels feed channel 0 whatever the mode. The analyzer holds its
  // input lock around this for two or more channels. Allocates nothing.
  void AddSamples(YSpectrumEngine* const engines[2], int32_t channelMode, const float* const* channels,
                  int32_t sampleCount, int32_t channelCount, int32_t engineIndex);
  // Audio thread: decimates and collects samples of one signal, analysing each
  // frame as it fills. Allocates nothing once the engine is configured.
  void FeedEngine(YSpectrumEngine& engine, const float* samples, int32_t count);
  // Audio thread: analyses the full collector of a resolution (and feeds the
  // next resolution from it).
  void ProcessFrame(YSpectrumEngine& engine, int32_t resolution);
  // Audio thread, under the engine's lock: turns a transformed frame (Perm
  // packing) into a magnitude frame and adds it to the resolution's averagers.
  void ComputeSpectrum(YSpectrumEngine& engine, float* frame, int32_t resolution);

  // Display thread: the 1024-column line of one curve type of an engine,
  // under the engine's lock. Zeros when the type is off. Allocates nothing.
  virtual void ComputeLine(YSpectrumEngine& engine, float* line, int32_t curveType, double deharmonize);
  // The display weighting of a line; nothing here.
  virtual void ApplyPrefilter(float* line);
  // Weights every bin of a magnitude spectrum by the level at its second and
  // third harmonics, by `amount` 0 .. 1, keeping the spectrum's maximum.
  void Deharmonize(float* x, int32_t n, double amount);

  int32_t GetFFTSize() const { return FFTSize; }
  double GetInputRate() const { return InputRate; }
  double GetAnalysisRate() const { return AnalysisRate; }
  int32_t GetDecimation() const { return Decimation; }
  const YSignalWindow& GetWindow() const { return Window; }
  float GetWindowScale() const { return WindowScale; }
  const YLogFrequencyMapper& GetDisplayMapper() const { return DisplayMapper; }
  const YLogFrequencyMapper& GetResolutionMapper(int32_t r) const { return ResolutionMappers[r]; }
  int32_t GetColumnStart(int32_t r) const { return ColumnStart[r]; }
  int32_t GetColumnEnd(int32_t r) const { return ColumnEnd[r]; }
  const YFilterSection& GetAntiAliasSection(int32_t k) const { return AntiAlias[k]; }
  const YFilterSection& GetHalfBandSection(int32_t k) const { return HalfBand[k]; }
  // The Q values of the four sections of an eighth-order Butterworth filter.
  static double SectionQuality(int32_t k);

 protected:
  double AnalysisRate = 0.0;
  double PeakDetection = 0.0;
  double PeakThreshold = -40.0;
  YFFT FFT;
  YSignalWindow Window;
  float WindowScale = 0.0f;
  // The audio side's frame and magnitude frame (fftSize/2 + 1 values).
  YAlignedFloatArray Frame;
  YAlignedFloatArray Spectrum;
  double LevelFloor = -120.0;
  YLogFrequencyMapper DisplayMapper;
  YLogFrequencyMapper ResolutionMappers[ResolutionCount];
  int32_t ColumnStart[ResolutionCount] = {};
  int32_t ColumnEnd[ResolutionCount] = {};
  int32_t FadePoints[ResolutionCount + 1] = {};
  double InputRate = 0.0;
  int32_t Decimation = 1;
  YFilterSection AntiAlias[SectionCount];
  YFilterSection HalfBand[SectionCount];
  int32_t FFTSize = 0;
  // The display side's spectrum and Deharmonize's copy (fftSize/2 + 1 values
  // each), apart from the audio side's buffers.
  YAlignedFloatArray LineSpectrum;
  YAlignedFloatArray HarmonicCopy;

 private:
  // Configures an engine whose collectors do not fit the FFT size (never
  // configured, or configured before a set-up that changed the size).
  void EnsureConfigured(YSpectrumEngine& engine);
  void Collect(YSpectrumEngine& engine, const float* samples, int32_t count);
  void Decimate(YSpectrumEngine& engine, const float* samples, int32_t count);
  void Cascade(YSpectrumEngine& engine, int32_t resolution);
  void IsolatePeaks(float* spectrum, int32_t bins);
  // The spectrum of one resolution for the line, as magnitudes, in LineSpectrum.
  bool PrepareLineSpectrum(YSpectrumEngine& engine, int32_t resolution, int32_t curveType, double deharmonize);
};
