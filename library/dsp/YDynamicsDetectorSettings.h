#pragma once
// YDynamicsDetectorSettings: everything a level detector needs
// (YLevelDetectorSettings) followed by what the gain half of the dynamics
// detector derives its gains from: the mix, the fixed gains, the automatic
// make-up, the inversion and the transfer curves with their interpolation
// domain.
//
// ConfigureDynamics rewrites the transfer curves in place (into the shape
// mode's domain), so the curves serve one configuration. An owner that
// configures from its update hook keeps one record and calls Clear before
// each configuration: the record is then as a new one, but its curves keep
// their point objects (ReserveCurves at set-up), so that a rebuild neither
// allocates nor constructs and destroys envelopes (whose events take the
// event lock).

#include <cstdint>
#include <initializer_list>

#include "dsp/YLevelDetectorSettings.h"
#include "envelope/YEnvelope.h"

// The interpolation domain of the transfer curves.
struct YGainShapeMode {
  enum : int32_t { Linear = 0, SquareRoot = 1, Logarithmic = 2 };
};

struct YDynamicsDetectorSettings : YLevelDetectorSettings {
  // Share of the processed gain: 0 leaves the signal untouched, 1 applies it fully.
  double Mix = 1.0;
  double InputGain = 1.0;
  // Linear gain after the curve; the automatic make-up scales it.
  double OutputGain = 1.0;
  double GainScale = 1.0;
  // Weight of the automatic make-up; 0 turns it off.
  double MakeupWeight = 0.0;
  // The processed gain is negated.
  bool Invert = false;
  int32_t ShapeMode = YGainShapeMode::SquareRoot;
  // A second transfer curve is prepared (a copy of the first when empty).
  bool SecondCurveEnabled = false;
  // Output level (y) over input level (x), linear units.
  YEnvelope TransferCurve;
  YEnvelope SecondTransferCurve;

  // Back to the state of a new record: the level half and the gain fields as
  // constructed, both curves without points on the default ranges. Keeps the
  // curves' point objects and storage; allocates nothing.
  void Clear() {
    static_cast<YLevelDetectorSettings&>(*this) = YLevelDetectorSettings{};
    Mix = 1.0;
    InputGain = 1.0;
    OutputGain = 1.0;
    GainScale = 1.0;
    MakeupWeight = 0.0;
    Invert = false;
    ShapeMode = YGainShapeMode::SquareRoot;
    SecondCurveEnabled = false;
    for (YEnvelope* curve : {&TransferCurve, &SecondTransferCurve}) {
      curve->AssignPoints(nullptr, 0);
      curve->MinX = curve->MinY = 0.0;
      curve->MaxX = curve->MaxY = 1.0;
    }
  }
  // Set-up: room and point objects for curves of up to `points` points
  // (the second curve's only for owners that may enable it).
  void ReserveCurves(int32_t points, bool secondCurve = true) {
    TransferCurve.ReservePoints(points);
    if (secondCurve) SecondTransferCurve.ReservePoints(points);
  }
};
