#pragma once
// YSpectrumLineGraph: the base of every display item of the spectrum
// analyzer (the curve graphs, the comparison graph, the sonogram). It owns
// the item's 1024-column line: before every paint the analyzer has it fetch a
// fresh line from its source, weight it, keep a falling peak hold, run the
// display processing and report the line's maximum. Paint code turns the line
// into the display copy (dB mapped onto 0..1) and samples it once per pixel
// column through the sampler chosen for the editor's zoom.
//
// GUI thread only. FetchLine is the one step that reads the analyzer's
// engines; the analyzer runs it under its data lock and everything else
// (weighting, hold, smoothing, maximum) outside any lock the audio thread
// takes.

#include <cstdint>

#include "dsp/YSpectrumAnalyzer.h"
#include "dsp/YSpectrumDisplayProcessor.h"
#include "gui/editors/YGraph.h"

class YGraphEditor;

// A per-column sampler of a display copy at the relative position x (0..1).
using YLineSampler = double (*)(const float* copy, double x, int32_t halfWidth);
// Interpolates between the two columns around x.
double SampleLinear(const float* copy, double x, int32_t halfWidth);
// The larger of the two columns around x.
double SampleMaxOfTwo(const float* copy, double x, int32_t halfWidth);
// The largest column within halfWidth of x's column.
double SampleMaxWindow(const float* copy, double x, int32_t halfWidth);

class YSpectrumLineGraph : public YGraph, public YSpectrumLineItem {
 public:
  static constexpr int32_t LineLength = YSpectrumAnalyzerCore::LineColumns;
  // The display floor without a source.
  static constexpr double DefaultFloorDb = -80.0;
  // Normalisation gains at most this much (80 dB).
  static constexpr float MinimumPeak = 0.0001f;
  // Levels and settings closer than this count as equal.
  static constexpr double Epsilon = 1e-10;

  YSpectrumLineGraph();

  // The display processing of the line, in place.
  virtual void ApplyDisplayProcessing();
  // Scales the line by the normalisation settings, in place.
  virtual void Normalize();
  // Fills out (1024 values) from the data source.
  virtual void GetLine(float* out) = 0;

  // Under the analyzer's data lock: the source line only, kept for UpdateLine.
  void FetchLine() override;
  // Makes the line current (from the fetched line, or from the source when
  // none was fetched) and returns its largest value.
  float UpdateLine() override;
  bool IsShown() const override { return (Flags & FlagShown) != 0; }
  const float* GetPeakLevelReference() const override { return Processor.PeakLevel; }
  // The largest value of the current line.
  float GetCurrentMaximum() const;

  // The display copy for the editor's zoom and plot width, and its sampler.
  void PrepareDisplayCopy(const YGraphEditor& editor);
  // The same for a floor, a zoom window and a plot width.
  void MakeDisplayCopy(double floorDb, double zoomStart, double zoomEnd, int32_t plotWidth);
  double Sample(double x) const { return Sampler(DisplayCopy, x, HalfWidth); }
  // The display floor in dB: the source's, or DefaultFloorDb.
  double GetFloorDb() const;
  // Takes the look the analyzer wrote for the item: opacity, colour, shown.
  virtual void ApplyLook(const YSpectrumGraphLook& look);

  YSpectrumDisplayProcessor Processor;
  float Line[LineLength] = {};
  float DisplayCopy[LineLength] = {};
  float Held[LineLength] = {};
  YLineSampler Sampler = SampleLinear;
  int32_t HalfWidth = 0;
  // The analyzer the line comes from; not owned.
  YSpectrumAnalyzer* Source = nullptr;
  // The analyzer's "Decay"; no peak hold while null.
  const double* Decay = nullptr;
  bool OwnPeaks = false;
  bool* Peaks = &OwnPeaks;
  bool ShowColorValues = true;
  bool ShowColorValuesFill = false;
  int32_t ColorStripIndex = 0;

 private:
  // The fresh source line of the last FetchLine, until UpdateLine takes it.
  float Fetched[LineLength] = {};
  bool HasFetched = false;
};
