#pragma once
// The spectral dynamics module's spectrum curves, one value per analysis
// column (1024 columns over the logarithmic frequency axis) on an 80 dB level
// axis:
//   YSpectrumValuesGraph - the column values, where they are copied from and
//     how neighbouring columns combine at the editor's zoom (SmoothWidth);
//   YSpectrumCurveGraph - the copy under the owner's processing lock and the
//     conversion to the display scale (-80 dB at 0, 0 dB at 1), the point
//     arrays, the drawing settings and the mapping of 0..1 on both axes;
//   YSpectralDynamicsGraph - the curve with its fill, or bars.
//
// Threads: painting runs on the GUI thread. Source is written by the frame
// analysis under the owner's processing lock; the copy takes that lock,
// waiting, for the copy alone.

#include <cstdint>

#include "gui/editors/YGraph.h"

class YAudioPlugin;

class YSpectrumValuesGraph : public YGraph {
 public:
  static constexpr int32_t ColumnCount = 1024;
  static constexpr float EmptyValue = -200.0f;
  // SmoothWidth: interpolate between columns; the larger of two neighbours.
  static constexpr int32_t Interpolate = -1;
  static constexpr int32_t LargerNeighbour = 0;

  YSpectrumValuesGraph();

  // Sets SmoothWidth from the columns per pixel at the editor's zoom.
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  // q = visible share of the axis (the editor's X zoom window, when the
  // graph follows it) x 1024 / plot width columns per pixel: -1 up to 1, 0 up
  // to 3, else q / 2.
  void UpdateSmoothWidth(const YGraphEditor& editor);
  // The value at a column position t (0..1023, fractional) by SmoothWidth.
  double ValueAt(double t) const;

  float Values[ColumnCount];
  int32_t SmoothWidth = LargerNeighbour;
  // The ColumnCount floats the curve is copied from.
  const float* Source = nullptr;
};

class YSpectrumCurveGraph : public YSpectrumValuesGraph {
 public:
  static constexpr uint8_t TwoSided = 0x01;
  static constexpr uint8_t TransformColour = 0x02;
  // Amplitudes below this draw at the bottom.
  static constexpr float Floor = 0.0001f;
  static constexpr double OpacityThreshold = 1e-10;

  // Copies Source under the owner's processing lock, converts it to the
  // display scale and sets SmoothWidth.
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  // Both axes 0..1 with the editor's zoom where the flags ask for it.
  void UpdateTransform(YGraphEditor* editor) override;
  // 0 below Floor, else ln(v) x 0.10857362047581297 + 1 (20 log10 v / 80 + 1).
  static float ToDisplay(float v);
  const YGraphTransform& GetTransform() const { return Transform; }
  const YPointFArray& GetLowerPoints() const { return LowerPoints; }

  // Whose processing lock guards Source; none takes no lock.
  YAudioPlugin* Owner = nullptr;
  float LineOpacity = 1.0f;
  int32_t LineWidth = 2;
  float FillOpacity = 0.3f;
  double BaseLevel = 0.0;
  uint8_t CurveFlags = 0;
  int32_t BarCount = 0;

 protected:
  YGraphTransform Transform;
  YPointFArray LowerPoints;
};

class YSpectralDynamicsGraph : public YSpectrumCurveGraph {
 public:
  // A bar's colour at its position (j - 1) / n.
  using ColourFunctionType = YColor (*)(double position);

  // The curve with its fill and line, or BarCount bars, inside the plot.
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;

  bool UseColourFunction = false;
  ColourFunctionType ColourFunction = nullptr;
  float Opacity = 1.0f;
};
