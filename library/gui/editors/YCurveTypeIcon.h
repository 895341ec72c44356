#pragma once
// YCurveTypeIcon: the 48 x 48 picture of one envelope point type's curve
// shape, drawn into an alpha mask when the envelope graph menu is built (the
// pictures are not stored anywhere). The curve runs from the bottom left
// (3, 45) towards the top right (45, 3): the shape value f = 0 at the
// bottom, 1 at the top, sampled at 41 columns, or a fixed polyline for
// "Stairs" and "Pulses"; some types carry a marker disc.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "graphics/YAlphaMask.h"

struct YCurveTypeIcon {
  static constexpr int32_t Size = 48;
  // Where every picture starts and the far end of the drawing area.
  static constexpr double Start = 3.0;
  static constexpr double End = 45.0;
  static constexpr int32_t MarkerRadius = 2;

  // Draws the picture of the point type (0 to 12) into a new 48 x 48 mask;
  // another type leaves it empty.
  void Draw(int32_t type);

  YAlphaMask Mask;
  // The pen, in mask pixels (y downwards).
  double PenX = Start;
  double PenY = End;

 private:
  // A full-intensity line from the pen to (x, y) unless the two are the same
  // point; the pen moves there in any case.
  void LineTo(double x, double y);
};

// The shape value of a sampled point type at sample j (1 to 41, u = j / 42).
double CurveTypeIconShape(int32_t type, int32_t j);
