#pragma once
// The side-chain equalizer's response graphs: its magnitude response over
// frequency as a filled curve, summed over all bands (one graph per channel
// switch) or for one band.
//
// EqShapeGraph takes, under the equalizer's lock, a private copy of the filter
// sections it shows (and lets the equalizer redesign them first when they are
// due). EqShapeCurve adds the transform, the point arrays and the line style.
// EqResponseGraph evaluates the copy once per pixel column, outside the lock,
// and paints the curve.
//
// YEqDisplayRange: the equalizer's vertical display range, which the curves
// and the point graph share: -v .. v with the range switch on (v the value the
// range pointer designates, 24 without one), -60 .. 20 dB with it off.

#include <cstdint>

#include "dsp/YEqResponseCurve.h"
#include "gui/editors/YGraph.h"
#include "gui/editors/YGraphLineStyle.h"

class YEqBand;
class YSideChainEqualizer;

struct YEqDisplayRange {
  static constexpr double DefaultRange = 24.0;
  static constexpr double FixedLow = -60.0;
  static constexpr double FixedHigh = 20.0;

  bool RangeSwitch = true;
  const double* RangeValue = nullptr;

  void Get(double& low, double& high) const;
};

class EqShapeGraph : public YGraph {
 public:
  // The operation name of the snapshot's guard.
  static constexpr char SnapshotOperation[] = "EqShapeGraph::Paint";

  // A summed graph without a band (channel 0 or 1), or the band's own graph.
  EqShapeGraph(YSideChainEqualizer& owner, YEqBand* band, int32_t channel);

  // The snapshot only.
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  // Copies the sections under the equalizer's lock; with a sample rate below
  // 1 the previous copy stays. False when nothing was copied.
  bool TakeSnapshot();

  YSideChainEqualizer& GetOwner() const { return Owner; }
  YEqBand* GetBand() const { return Curve.Band; }
  // The copy: sections, rate, limit, combination and cut cascades.
  const YEqResponseCurve& GetCurve() const { return Curve; }
  int32_t GetSectionCount() const { return Curve.SectionCount; }

  // The equalizer's display range (shared with its other display items).
  const YEqDisplayRange* Range = nullptr;

 protected:
  YSideChainEqualizer& Owner;
  YEqResponseCurve Curve;
};

class EqShapeCurve : public EqShapeGraph {
 public:
  using EqShapeGraph::EqShapeGraph;

  // X fixed to log10 20 .. log10 20000, Y the display range, with the
  // editor's zoom per axis.
  void UpdateTransform(YGraphEditor* editor) override;
  const YGraphTransform& GetTransform() const { return Transform; }

  YGraphLineStyle Style;
  // Bars, gradient and split: carried, not painted.
  int32_t BarCount = 0;
  bool Gradient = false;
  float GradientAlpha = 1.0f;

 protected:
  YGraphTransform Transform;
  YPointFArray Points2;
  YPointFArray Points3;
};

class EqResponseGraph : public EqShapeCurve {
 public:
  static constexpr char PaintOperation[] = "EqResponseGraph::Paint";
  // The summed graphs' fill.
  static constexpr float SummedFillAlpha = 0.4f;

  using EqShapeCurve::EqShapeCurve;

  // The response in dB at x = log10 of a frequency, from the copy.
  double Response(double x) const { return Curve.GetResponseDb(x); }
  // The snapshot, then one point per column of the clipped plot area, the
  // fill down to the baseline and the line.
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  // The points of the last paint.
  const YPointFArray& GetPoints() const { return Points; }
};
