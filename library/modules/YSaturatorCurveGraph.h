#pragma once
// YSaturatorCurveGraph: the saturator's transfer-curve display item. It runs
// a waveshaper of its own, set up from the processing unit's current type and
// hardness, and draws the bare curve (normalised, no antialiasing, full wet,
// no even harmonics) over the input 0..1, as a line with a fill or as bars.
//
// The class chain:
//   YShaperGraph - the unit it reads and the private shaper; its paint only
//     sets the shaper up;
//   YShaperCurveGraph - the point arrays, the drawing settings and the axis
//     mapping (0..1 on both axes, with the editor's zoom per axis flag);
//   YSaturatorCurveGraph - the paint.
//
// Threads: GUI only. The unit's type and hardness are read without its lock:
// they are two words the update hook writes, and a torn pair only draws one
// frame of a mixed curve.

#include <cstdint>

#include "dsp/YWaveshaper.h"
#include "gui/editors/YGraph.h"

class YSaturatorState;

class YShaperGraph : public YGraph {
 public:
  // Sets the shaper up.
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  // Configures the private shaper with the unit's current type and hardness,
  // normalised, not anti-aliased, wet 1 and even harmonics 0. False without a
  // unit (the shaper keeps its configuration).
  bool SetUpShaper();
  // The private shaper's per-sample function.
  float Shape(float input) { return Shaper.ProcessSample(ShaperState, input); }
  const YWaveshaper& GetShaper() const { return Shaper; }

  // The processing unit whose shaper is shown; none until the module owns the
  // graph.
  const YSaturatorState* Unit = nullptr;

 protected:
  YWaveshaper Shaper;
  YWaveshaperState ShaperState{};
};

class YShaperCurveGraph : public YShaperGraph {
 public:
  // Values from this up count as visible opacities.
  static constexpr double OpacityThreshold = 1e-10;

  // Both axes 0..1, following the editor's zoom where the flags ask for it.
  void UpdateTransform(YGraphEditor* editor) override;
  const YGraphTransform& GetTransform() const { return Transform; }
  const YPointFArray& GetPoints() const { return Points; }

  // Below 1 a continuous curve, else that many bars.
  int32_t BarCount = 0;
  float FillAlpha = 0.3f;
  float LineAlpha = 1.0f;
  int32_t LineWidth = 2;
  // The fill takes the nine-stop gradient, its stops at this opacity.
  bool Gradient = false;
  float GradientAlpha = 1.0f;
  // The value the fill and the bars start from.
  double FillBase = 0.0;
  // Carried with the settings, not painted by this item.
  bool TwoSided = false;
  bool ColourAdjust = false;

 protected:
  YGraphTransform Transform;
  YPointFArray Points2;
  YPointFArray Points3;
};

class YSaturatorCurveGraph : public YShaperCurveGraph {
 public:
  // Nothing outside the clip; otherwise the shaper is set up and the curve
  // (one point per pixel column of the clipped plot) or the bars are drawn.
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
};
