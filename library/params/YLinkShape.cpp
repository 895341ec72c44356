#include "params/YLinkShape.h"

#include <algorithm>

namespace {

// The curve of the line from (0, 0) to (1, 1), built once for the process
// and only read after that (its segments, never its lookup state).
const YEnvelopeCurve& LineCurve() {
  struct Line {
    Line() {
      Envelope.Reset(0.0, 1.0);
      Curve.Build(Envelope);
    }
    YEnvelope Envelope;
    YEnvelopeCurve Curve;
  };
  static const Line line;
  return line.Curve;
}

}  // namespace

YLinkShape::Record::Record() {
  Envelope.Reset(0.0, 1.0);
  Curve.Build(Envelope);
}

// The line's curve is built here, with the first link, so that no block is
// the first to ask for it.
YLinkShape::YLinkShape() : LineLookupPosition(LineCurve().GetLookupPosition()) {}

YLinkShape::~YLinkShape() = default;

YLinkShape::Record& YLinkShape::Get() {
  if (Made == nullptr) Made = std::make_unique<Record>();
  return *Made;
}

double YLinkShape::GetLineValue(double x) {
  const YEnvelopeCurve& curve = LineCurve();
  const int32_t count = curve.GetSegmentCount();
  if (count == 0) return 0.0;
  int32_t k = std::min(LineLookupIndex, count - 1);
  if (!(x >= LineLookupPosition)) {
    while (k > 0 && x < curve.GetSegment(k - 1).End()) --k;
  }
  while (k < count - 1 && x >= curve.GetSegment(k).End()) ++k;
  LineLookupIndex = k;
  LineLookupPosition = x;
  return curve.GetSegment(k).Value(x);
}
