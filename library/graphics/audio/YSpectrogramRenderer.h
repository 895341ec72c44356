#pragma once
// YSpectrogramRenderer: paints a time-frequency picture of a sample buffer
// into a bitmap. Every pixel column of the time axis gets one short-time
// spectrum (about 85 ms of channel 0 around the column's sample, Hann
// window), reduced to 1024 bins spaced logarithmically from 20 Hz to 20 kHz,
// converted to decibels and coloured through a five-stop heat map from the
// floor to the top of the decibel range.
//
// The columns are computed by max(1, cores - 1) jobs on the process-wide
// worker pool, each over its own range of columns with its own FFT plan,
// window and mapper; Render waits for all of them. The owner must not change
// the source, the bitmap or the renderer's fields while Render runs.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "dsp/YAlignedBuffer.h"
#include "dsp/YFFT.h"
#include "dsp/YLogFrequencyMapper.h"
#include "dsp/YSignalWindow.h"
#include "graphics/audio/YRenderJob.h"

class YBitmap;
class YSampleBuffer;
class YSpectrogramRenderer;

// One job: a task of the worker pool painting a range of columns.
class YSpectrogramJob : public YRenderJob {
 public:
  explicit YSpectrogramJob(YSpectrogramRenderer& renderer) : Renderer(renderer) {}

  // Paints the columns [Start, End) of the bitmap.
  void Paint() override;

  const YSampleBuffer* Source = nullptr;
  YBitmap* Bitmap = nullptr;
  int32_t Start = 0;
  int32_t End = 0;

 private:
  YSpectrogramRenderer& Renderer;
  YFFT Plan;
  YSignalWindow Window;
  YAlignedFloatArray Work;
  YLogFrequencyMapper Mapper;
};

class YSpectrogramRenderer {
 public:
  static constexpr int32_t BinCount = 1024;
  static constexpr double LowestFrequency = 20.0;
  static constexpr double HighestFrequency = 20000.0;

  YSpectrogramRenderer();
  YSpectrogramRenderer(const YSpectrogramRenderer&) = delete;
  YSpectrogramRenderer& operator=(const YSpectrogramRenderer&) = delete;

  // Paints every pixel of the bitmap; returns when the picture is done. A
  // bitmap without pixels raises "Bitmap is not initialized."; a source
  // without frames leaves the bitmap transparent. An error of a job is passed
  // on after every job has ended.
  void Render(const YSampleBuffer& source, YBitmap& bitmap);

  // The analysis length for a sample rate: about 85.3 ms of samples, the
  // nearer of the two powers of two around it (4096 at 44.1 and 48 kHz).
  static int32_t GetWindowLength(double sampleRate);
  // Jobs for a number of processor cores: one core is left free.
  static int32_t GetJobCount(int32_t cores) { return GetRenderJobCount(cores); }
  // The first column of job j of k over a time axis of T pixels.
  static int32_t GetJobStart(int32_t j, int32_t k, int32_t time) { return GetRenderJobStart(j, k, time); }
  // The colour of a value on the heat map (0 the floor, 1 the top).
  YColor GetHeatColor(float value) const;

  // ---- the view, set by the owner before each render ----
  bool Vertical = false;
  int32_t First = 0;
  int32_t Last = 2147483647;
  // The shown part of the 1024 bins, as fractions of them.
  double FrequencyFrom = 0.0;
  double FrequencyTo = 1.0;
  // The decibel range (the owner's choice); the top used is at least one
  // decibel above the floor. Magnitudes are those of the unscaled transform
  // divided by the window's mean weight, so a full-scale sine reads about
  // 20 log10(N / 2) dB.
  double FloorDb = 0.0;
  double TopDb = 0.0;
  YColor Colors[5];
  // The processor cores the jobs are made for; 0: the machine's hardware
  // threads. Read once, when the jobs are made at the first render.
  int32_t CoreCount = 0;

  int32_t GetJobsMade() const { return Jobs.GetCount(); }

 private:
  YRenderJobs<YSpectrogramJob> Jobs;
};
