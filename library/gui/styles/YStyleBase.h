#pragma once
// YStyleBase: the root interface of the style objects. Every control takes its
// look from one style: fonts, colours varied by visual state, metrics, icons,
// bitmaps and the scale factor of the display. Controls reach it through the
// drawer they paint with: a bound drawer (YDrawer::BindStyle) asks its style
// with the painted control and its visual state.
//
// This header holds the operations the drawing layer asks of a style, with
// the root's defaults where the root has one; the style classes add the rest
// of the interface (settings, resources, geometry, element painting). The
// style and the fonts it hands out do not change during a paint.

#include <cstdint>

#include "core/YEvent.h"
#include "graphics/YGraphicsTypes.h"

class YAlphaMask;
class YBitmap;
class YControl;
class YFont;
class YWindowsModule;

class YStyleBase : public YEventReceiver {
 public:
  YStyleBase() = default;
  YStyleBase(const YStyleBase&) = delete;
  YStyleBase& operator=(const YStyleBase&) = delete;
  ~YStyleBase() override = default;

  // The standard icon mask of the index, loaded on first use.
  virtual YAlphaMask* GetStyleIcon(int32_t index) = 0;
  // The standard bitmap of the index.
  virtual YBitmap* GetStyleBitmap(int32_t index) = 0;
  // The font of the index, marked for upper-case drawing when the style
  // enables upper case and the control (may be null) allows it.
  virtual YFont* GetFont(int32_t index, YControl* control) = 0;
  // The colour of the index for the control in the visual state (the style
  // varies colour and alpha by state).
  virtual YColor GetColor(int32_t index, YControl* control, uint8_t state) = 0;
  virtual YColor GetOverlayColor() { return YColor{}; }
  // A given colour adjusted by the style for the control in the state.
  virtual YColor ResolveColor(YColor color, YControl* /*control*/, uint8_t /*state*/) { return color; }
  virtual int32_t GetMetric(int32_t index) = 0;
  // The text-shadow opacity for the control's kind.
  virtual uint8_t GetTextShadowAlpha(YControl* /*control*/) { return 255; }
  // A length times the style's scale factor (one factor for both axes).
  virtual int32_t ScaleX(int32_t length) { return length; }
  virtual int32_t ScaleY(int32_t length) { return length; }
  virtual double GetScale() { return 1.0; }

  // The number of GUI modules that hold the style (the window manager counts).
  int32_t RefCount = 0;
  // The module that owns the style; not owned.
  YWindowsModule* OwningModule = nullptr;
};
