#pragma once
// YElementImage: one state look of a textured element: its colourisation,
// placement header and rectangle part, the bitmaps of its "image" children
// (the painter takes the one that suits the painted size), and, for looks
// that follow a value (knobs), where the value and the start of an arc are
// read and how the look turns.
//
// Painting reads the control being painted and comes with the control
// framework; everything the loaded look needs for it is here.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "gui/styles/YElementBitmap.h"
#include "gui/styles/YElementPlacement.h"
#include "gui/styles/YElementRectangle.h"
#include "system/YXmlNode.h"

class YStyle;

class YElementImage : public YElementPlacement, public YElementRectangle {
 public:
  // Scale modes of reading: resample only oversampled bitmaps (and scale the
  // rectangle metrics only then), always, or never (rectangle metrics always).
  static constexpr int32_t ScaleOversampled = 0;
  static constexpr int32_t ScaleAlways = 1;
  static constexpr int32_t ScaleNever = -1;
  // Scales at or beyond which a single stretched bitmap without corners is
  // enlarged without smoothing.
  static constexpr double SharpEnlargeScale = 1.2;
  static constexpr double SharpReduceScale = 0.8;

  // A look at the built-in defaults, without bitmaps.
  YElementImage() = default;
  YElementImage(const YElementImage&) = delete;
  YElementImage& operator=(const YElementImage&) = delete;

  // Reads the look over the defaults and its "image" children; returns the
  // oversampling factor of the last bitmap that was resampled, or 1.
  int32_t Load(const YXmlNode& node, YStyle& style, const YElementImage& defaults, int32_t scaleMode);
  // Reads only the rectangle part and the placement header over the defaults
  // (an element's defaults look).
  void LoadHeader(const YXmlNode& node, const YStyle& style, const YElementImage& defaults);
  // Derives firstBitmapSize, the minimal size and the main-colour tints of
  // the colours after the bitmaps are read; sets loaded.
  void FinishLoad(YStyle& style);
  // Deletes the bitmaps (with their tinted copies).
  void ClearBitmaps() { bitmaps.Clear(true); }
  // Makes this a deep copy of the source: every member, and bitmaps of its
  // own. The value pointers are copied as they are.
  void CopyFrom(const YElementImage& source);
  // The width and height of the look's rectangle; a look that follows a
  // value (a knob look) is square, as tall as it is wide.
  YPoint GetLookSize() const { return YPoint{width, value != nullptr ? width : height}; }

  // The look's fill and line colours as painted for a control whose colorize
  // colour is given.
  void GetColors(YColor colorize, YColor& fill, YColor& line) const;

  bool loaded = false;
  YElementBitmapList bitmaps;
  YPoint firstBitmapSize{1, 1};
  // The value (0..1) that chooses a frame, the angle or the end of an arc,
  // and the start of the arc; null for a static look. Not owned: they point
  // into the element record that holds the look.
  double* value = nullptr;
  double* arcStart = nullptr;
  bool arc = false;
  bool rotate = false;
  // Radians left free at each end of the sweep.
  double baseAngle = 0.0;
};
