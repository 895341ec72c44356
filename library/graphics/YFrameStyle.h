#pragma once
// YFrameStyle: the description of a styled frame that YDrawer::PaintFrame
// paints: a fill (plain or a gradient) and a border whose corners are square,
// rounded or chamfered. Styles read it from their definitions; frame types
// and gradient types are the words of CornerTypeKeywords and
// GradientTypeKeywords.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "graphics/YDrawer.h"

// Frame types: how the border is drawn (when the line is visible).
enum YFrameType : int32_t {
  FrameNormal = 0,              // square border
  FrameRound = 1,               // rounded rectangle of the corner size, one pixel wide
  FrameRoundExterior = 2,       // rounded outer corners of radius = line width
  FrameRoundLeftLine = 3,       // left band only
  FrameRoundRightLine = 4,      // right band only
  FrameRoundLeftRightLine = 5,  // left and right bands
  FrameRoundTopLine = 6,        // top band only
  FrameRoundBottomLine = 7,     // bottom band only
  FrameRoundTopBottomLine = 8,  // top and bottom bands
  FrameTriangle = 9,            // octagon cut at 45 degrees by the corner size
  FrameTriangleExterior = 10,   // outer corners cut at 45 degrees by the line width
};

// Gradient types, first = fill colour, second = second fill colour.
enum YGradientType : int32_t {
  GradientVertical = 0,                  // first at the top, second at the bottom
  GradientVerticalInverted = 1,          // second at the top
  GradientVerticalDouble = 2,            // first at top and bottom, second in the middle
  GradientVerticalDoubleInverted = 3,    // second at top and bottom
  GradientHorizontal = 4,                // first at the left, second at the right
  GradientHorizontalInverted = 5,        // second at the left
  GradientHorizontalDouble = 6,          // first at left and right, second in the middle
  GradientHorizontalDoubleInverted = 7,  // second at left and right
};

// Directions of FillRectangleGradient and FillGradientLines.
constexpr int32_t GradientAcross = 1;  // left to right
constexpr int32_t GradientDown = 2;    // top to bottom (any value but 1)

struct YFrameStyle {
  YRect Rect;  // outer edges, inclusive
  int32_t LineBlend = BlendAlphaBlend;
  int32_t FillBlend = BlendAlphaBlend;
  int32_t LineWidth = 1;   // border thickness in pixels
  int32_t CornerSize = 0;  // radius or chamfer of types 1 and 9
  YColor LineColor;        // alpha 0: no border
  YColor FillColor;        // alpha 0: no fill
  YColor SecondFillColor;  // gradient end; equal to the fill colour for a plain fill
  int32_t GradientType = GradientVertical;
  int32_t FrameType = FrameNormal;
};
