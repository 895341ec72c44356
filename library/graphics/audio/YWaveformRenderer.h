#pragma once
// YWaveformRenderer: the multi-threaded form of DrawWaveform, for waveform
// pictures of long buffers. It draws the same picture, pixel for pixel, as
// DrawWaveform does with the same view, on max(1, cores - 1) jobs of the
// process-wide worker pool; Render returns when the picture is done.
//
// The view (set by the owner before each render): orientation, the sample
// range, the amplitude window as fractions of the value mode's range (-1..1
// for mode 0, 0..1 for the others, as the graph items give their zoom), the
// value mode (DrawWaveform's scale modes 0 to 4), one colour per channel
// parity, and a level floor and ceiling in decibels: sample magnitudes below
// the floor are drawn as silence and those above the ceiling are limited to
// it. A floor of minus infinity and a ceiling of plus infinity let every
// sample through.
//
// How the picture is split: the column path (at least one sample per pixel
// of the time axis) gives every job its own range of columns, each a
// disjoint set of pixels, in two rounds: the jobs take the columns' extremes,
// the renderer joins each column to the one before (a short walk along the
// axis), and the jobs plot their columns, every channel in order, so each
// pixel sees the same plots in the same order as in DrawWaveform. The
// joined-line path (fewer samples than pixels) runs on one job: an
// anti-aliased line rasterised from a clipped end point differs from the
// same line cut at a border, so its lines cannot be shared out by area, and
// it draws at most one segment per pixel column anyway.
//
// The owner must not change the source, the bitmap or the view while Render
// runs (it blocks, so on one thread nothing else can).
//
//   YWaveformRenderer renderer;
//   renderer.Last = buffer.GetFrames() - 1;
//   renderer.EvenColor = green;
//   renderer.Render(buffer, bitmap);

#include <cstdint>
#include <vector>

#include "core/YGraphicsTypes.h"
#include "graphics/audio/YRenderJob.h"
#include "graphics/audio/YWaveformDrawing.h"

class YBitmap;
class YSampleBuffer;
class YWaveformRenderer;

// One job: a task of the worker pool drawing its share of one render.
class YWaveformJob : public YRenderJob {
 public:
  enum class Step { Lines, Extremes, Plot };

  explicit YWaveformJob(YWaveformRenderer& renderer) : Renderer(renderer) {}

  void Paint() override;

  Step Work = Step::Lines;
  // The columns [Start, End) of the column steps.
  int32_t Start = 0;
  int32_t End = 0;

 private:
  YWaveformRenderer& Renderer;
};

class YWaveformRenderer {
 public:
  YWaveformRenderer() = default;
  YWaveformRenderer(const YWaveformRenderer&) = delete;
  YWaveformRenderer& operator=(const YWaveformRenderer&) = delete;

  // Draws the view of the source over what the bitmap holds. A bitmap
  // without pixels raises "Bitmap is not initialized."; a source without
  // frames or an empty amplitude window draws nothing. An error of a job is
  // passed on after every job has ended.
  void Render(const YSampleBuffer& source, YBitmap& bitmap);

  // The amplitude range DrawWaveform is given for the window (lo, hi).
  void GetAmplitudeRange(double& lo, double& hi) const;
  // The gate of the level floor and ceiling.
  YWaveformLevels GetLevels() const;

  // ---- the view, set by the owner before each render ----
  // Time along y (from the bottom row upwards), amplitude along x.
  bool Vertical = false;
  int32_t First = 0;
  int32_t Last = 0;
  // The amplitude window, fractions of the value mode's range.
  float AmplitudeFrom = 0.0f;
  float AmplitudeTo = 1.0f;
  // Decibels of sample magnitude.
  double LevelFloor = -140.0;
  double LevelCeiling = 0.0;
  YColor EvenColor = YColor::FromValue(0xFFFFFFFFu);
  YColor OddColor = YColor::FromValue(0xFFFFFFFFu);
  // DrawWaveform's scale mode.
  int32_t Mode = 0;
  // The processor cores the jobs are made for; 0: the machine's hardware
  // threads. Read once, when the jobs are made at the first render.
  int32_t CoreCount = 0;

  int32_t GetJobsMade() const { return Jobs.GetCount(); }

 private:
  friend class YWaveformJob;

  // Joins every channel's columns, first to last (between the two rounds).
  void JoinColumns();
  // Runs the first count jobs on one step.
  void RunStep(YWaveformJob::Step step, int32_t count, YBitmap& bitmap);

  YRenderJobs<YWaveformJob> Jobs;
  // The drawing of the render under way.
  YWaveformPass* Pass = nullptr;
  // Each channel's column extremes, channel after channel: raw after the
  // first round, joined after JoinColumns.
  std::vector<float> Lows;
  std::vector<float> Highs;
};
