#include "params/YLinkShape.h"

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

double YLinkShape::GetLineValue(double x) { return LineCurve().GetValueFrom(x, LineLookupIndex, LineLookupPosition); }
