#pragma once
// YElementImage: one state look of a textured element: its colourisation,
// placement header and rectangle part, the bitmaps of its "image" children
// (the painter takes the one that suits the painted size), and, for looks
// that follow a value (knobs), where the value and the start of an arc are
// read and how the look turns.
//
// Painting reads the control being painted: its colorize colour tints the
// look's colours and (through the bitmaps' caches) its bitmaps.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "gui/styles/YElementBitmap.h"
#include "gui/styles/YElementPlacement.h"
#include "gui/styles/YElementRectangle.h"
#include "system/YXmlNode.h"

class YControl;
class YDrawer;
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

  // Paints the look into the rectangle at the state's opacity: the bitmap
  // that suits the size (a tinted copy for the control's colorize colour),
  // laid out in nine pieces, as a frame of a strip, turned or as an arc;
  // with fullLayout off the whole bitmap is fitted, centred. Then the
  // rectangle frame. A strip without frames or a bitmap without pixels
  // draws no bitmap. Allocates only when a new tinted copy is made.
  void Paint(YControl* control, YDrawer& drawer, YRect rect, uint8_t opacity, bool fullLayout);
  // Sets or clears the control's inverted flag by the look's inversion rule.
  void UpdateInversion(YControl* control) const;
  // The bitmap that suits a rectangle of the size: the only one, or the
  // first whose minimal size fits; null when none does.
  YElementBitmap* ChooseBitmap(int32_t width, int32_t height) const;
  // The frame of a strip of frames for a value 0..1: (frames - 1) x value
  // rounded to the nearest, ties to even, kept inside the strip.
  static int32_t GetFrameIndex(int32_t frames, double value);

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
