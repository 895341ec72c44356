#pragma once
// The spectrum display items' tests: an item whose source line is a plain
// array, an analyzer editor that records nothing (it only lets the analyzer
// apply its display floor), and lines made of dB values.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/YSpectrumAnalyzer.h"
#include "gui/editors/YSpectrumGraph.h"

namespace SpectrumTest {

constexpr int32_t Columns = YSpectrumLineGraph::LineLength;

// A curve graph whose data source is Fresh.
class FixedCurve : public YSpectrumGraph {
 public:
  void GetLine(float* out) override {
    std::copy(Fresh, Fresh + Columns, out);
    ++Fetches;
  }
  float Fresh[Columns] = {};
  int32_t Fetches = 0;
};

// Registered with an analyzer so that its display floor follows "ResolutionDb".
class QuietEditor : public YSpectrumAnalyzerEditor {
 public:
  void SetLevelAxis(int32_t, double, double) override {}
  void SetAxisColors(uint32_t, uint32_t) override {}
  void Invalidate() override { ++Invalidations; }
  int32_t Invalidations = 0;
};

// The analyzer's display floor set to floorDb through a registered editor.
inline void SetFloor(YSpectrumAnalyzer& analyzer, QuietEditor& editor, int32_t floorDb) {
  analyzer.ResolutionDb = floorDb;
  analyzer.AttachEditor(&editor);
  analyzer.UpdateGraphStyles();
}

inline float FromDb(double db) { return float(std::pow(10.0, db / 20.0)); }

// The column of a frequency on the 20 Hz .. 20 kHz axis of 1024 columns.
inline double ColumnOf(double hertz) { return 1023.0 * std::log(hertz / 20.0) / std::log(1000.0); }

}  // namespace SpectrumTest
