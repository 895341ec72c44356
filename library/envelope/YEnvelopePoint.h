#pragma once
// YEnvelopePoint: one control point of a breakpoint envelope (YEnvelope). It
// carries its position, the shape of the segment that starts at it (point
// type, curvature c, second shape value cx) and the smoothing of the corner it
// forms with its neighbours. A plain record: envelopes copy points by value
// into their cache and compiled curves copy them into their own arrays.
//
// The point types are rows of EnvelopePointTypes; their stored names are the
// framework's envelope curve type keywords ("Mode 1" ... "Sines").

#include <cstdint>
#include <type_traits>

#include "core/YString.h"

class YSettingsArchive;

// One row of the point-type table: what the editors show and which shape
// values the compiled curve reads for the type.
struct YEnvelopePointType {
  // Property bits.
  static constexpr uint8_t UsesCx = 0x01;         // reads cx
  static constexpr uint8_t UsesCurvature = 0x02;  // reads c
  static constexpr uint8_t HandleOnCurve = 0x04;  // the curvature handle sits on the curve at the middle x

  const char* Description;
  uint8_t Properties;
};

inline constexpr int32_t EnvelopePointTypeCount = 13;
// Indexed by YEnvelopePoint::Type.
extern const YEnvelopePointType EnvelopePointTypes[EnvelopePointTypeCount];

// The stored name of a point type, "" for a value outside the table.
const char* EnvelopePointTypeName(int32_t type);
// The type of a stored name, compared without case or accents; -1 when unknown.
int32_t FindEnvelopePointType(YTextView name);

struct YEnvelopePoint {
  // ---- flag bits ----
  static constexpr uint8_t FixedX = 0x01;  // x pinned: never pushed, moved or deleted with a selection
  static constexpr uint8_t FixedY =
      0x02;  // y pinned: never changed by the point parameters or deleted with a selection
  static constexpr uint8_t LockSides = 0x04;          // one smoothing width for both sides
  static constexpr uint8_t Proportional = 0x08;       // the smaller side defines the smoothing area
  static constexpr uint8_t Selected = 0x10;           // selected in an editor
  static constexpr uint8_t UnnamedBit = 0x20;         // no meaning; kept and stored
  static constexpr uint8_t Locked = 0x40;             // locked by the user
  static constexpr uint8_t IntegralCurvature = 0x80;  // periodic types use a whole number of items
  static constexpr uint8_t FullyFixed = FixedX | FixedY;
  static constexpr uint8_t DefaultFlags = LockSides | Proportional | IntegralCurvature;  // 0x8C

  // ---- point types (rows of EnvelopePointTypes) ----
  static constexpr int32_t TypeMode1 = 0;
  static constexpr int32_t TypeMode2 = 1;
  static constexpr int32_t TypeMode3 = 2;
  static constexpr int32_t TypeFree1 = 3;
  static constexpr int32_t TypeDouble1 = 4;
  static constexpr int32_t TypeDouble2 = 5;
  static constexpr int32_t TypeSmooth1 = 6;
  static constexpr int32_t TypeSmooth2 = 7;
  static constexpr int32_t TypeStairs = 8;
  static constexpr int32_t TypePulses = 9;
  static constexpr int32_t TypeSaw = 10;
  static constexpr int32_t TypeTriangles = 11;
  static constexpr int32_t TypeSines = 12;
  static constexpr int32_t DefaultType = TypeMode2;

  // ---- smoothing types ----
  static constexpr int32_t SmoothingNormal = 0;  // stored as "Mode 1"
  static constexpr int32_t SmoothingFaster = 1;  // stored as "Mode 2"

  // A point at (x, y) whose segment has curvature c, with the default shape.
  constexpr YEnvelopePoint(double px = 0.0, double py = 0.0, double pc = 0.0) noexcept : x(px), y(py), c(pc) {}

  bool Has(uint8_t bits) const { return (Flags & bits) != 0; }
  bool IsFullyFixed() const { return (Flags & FullyFixed) == FullyFixed; }
  // Pinned or locked points are not pushed apart by normalisation.
  bool IsPinned() const { return (Flags & (FixedX | Locked)) != 0; }

  // Back to the default shape (type, curvature, cx, smoothing); x, y and the
  // bits FixedX, FixedY, Selected and 0x20 stay, Locked is cleared.
  void ResetShape();
  // Takes over the other point's type, smoothing type and the bits
  // LockSides, Proportional and IntegralCurvature (what an inserted point
  // inherits from its neighbour).
  void CopyShapeFrom(const YEnvelopePoint& other);
  // The curvature as the editors show it: a percentage, "50% x -25%" for
  // "Free 1", the count of the periodic types ("4 stairs", "1 pulse"), or
  // nothing for the smooth types.
  YString GetShapeText() const;

  // Stores the point into the archive's node or loads it from there (the
  // "Point" element of an envelope's settings).
  void Serialize(const YSettingsArchive& archive);

  double x;
  double y;
  uint8_t Flags = DefaultFlags;
  double cx = 0.0;
  double c;
  double SmoothX1 = 0.0;
  double SmoothX2 = 0.0;
  int32_t Type = DefaultType;
  int32_t SmoothingType = SmoothingNormal;
};

// Copied as plain memory by caches, curves and arrays of values.
static_assert(std::is_trivially_copyable_v<YEnvelopePoint>);
