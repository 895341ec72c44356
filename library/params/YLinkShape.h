#pragma once
// YLinkShape: the shape curve of a parameter link, the envelope that the
// settings store and load and its evaluation-ready curve (about 5 kB
// together). Only a link whose shape is switched on reads it, and most links
// never switch it on, so the two are made when first asked for: by loading or
// storing a link with its shape on, or by a caller of GetEnvelope. Until then
// the link evaluates the shape every link starts with, the line from (0, 0)
// to (1, 1), through one curve of that line held for the process.
//
//   YLinkShape shape;
//   double y = shape.GetValue(0.3);           // the line's value, nothing made
//   shape.GetEnvelope().Reset(1.0, 0.0);      // made (not on the audio thread)
//   shape.Build(shape.GetEnvelope());
//
// GetEnvelope, GetCurve, Build and the conversion to the curve make the shape
// and may allocate: they run off the audio thread. GetValue never allocates.
// The owner's locks guard the shape as they guarded the link's members.

#include <memory>

#include "envelope/YEnvelope.h"
#include "envelope/YEnvelopeCurve.h"

class YLinkShape {
 public:
  YLinkShape();
  YLinkShape(const YLinkShape&) = delete;
  YLinkShape& operator=(const YLinkShape&) = delete;
  ~YLinkShape();

  // The envelope and its curve, made (as the line) on the first call.
  YEnvelope& GetEnvelope() { return Get().Envelope; }
  YEnvelopeCurve& GetCurve() { return Get().Curve; }
  // The curve, for the callers that take a curve.
  operator YEnvelopeCurve&() { return GetCurve(); }
  // Brings the curve up to date with envelope (YEnvelopeCurve::Build).
  bool Build(const YEnvelope& envelope) { return GetCurve().Build(envelope); }
  // The curve's value at x: the made curve's, else the line's.
  double GetValue(double x) { return Made != nullptr ? Made->Curve.GetValue(x) : GetLineValue(x); }
  // Whether the envelope and curve were made.
  bool IsMade() const { return Made != nullptr; }

 private:
  // The line's value at x, looked up from where this shape's last lookup
  // stood (which segment a NaN reads depends on it).
  double GetLineValue(double x);

  struct Record {
    Record();
    YEnvelope Envelope;
    YEnvelopeCurve Curve;
  };
  Record& Get();

  std::unique_ptr<Record> Made;
  // The line's lookup state, as a freshly built curve's.
  int32_t LineLookupIndex = 0;
  double LineLookupPosition;
};
