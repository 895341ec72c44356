#pragma once
// YStyledControl: what the style reads of the control kinds that paint more
// than a background: check boxes, trackers, progress bars, scroll bars, and
// the colourising of value buttons and switchers. Those kinds live in the
// control library, above the styles; a control class of such a kind derives
// from this interface beside YControl, and the style finds it with
// dynamic_cast (no allocation, no name lookup). A control without it answers
// as the defaults below: no check state, no value sources, the style's own
// colourise amounts and alphas.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "graphics/YCaption.h"

class YLockable;
class YValue;
struct YMouseEvent;

class YStyledControl {
 public:
  // A tracker position that is not shown.
  static constexpr double NoPosition = 1.7e308;
  // A colourise amount or alpha that takes the style's metric.
  static constexpr int16_t StyleAmount = -1;

  virtual ~YStyledControl() = default;

  // ---- check boxes ----
  // 0 off, 1 on, 2 grayed.
  virtual int32_t GetCheckState() const { return 0; }
  // The radio-button option is on, or the box belongs to a radio group.
  virtual bool IsRadioButton() const { return false; }
  // The box's own image for a check state; null or empty: the style's mark.
  virtual const YCaptionRef* GetCheckStateImage(int32_t /*state*/) const { return nullptr; }

  // ---- trackers and progress bars ----
  // The number of value sources (0 to 2) and their values normalised to
  // 0..1; a progress bar has one.
  virtual int32_t GetValueSourceCount() const { return 0; }
  virtual double GetNormalizedValue(int32_t /*source*/) const { return 0.0; }
  // The tracker asks for a value button.
  virtual bool WantsValueButton() const { return false; }

  // ---- scroll bars ----
  // Recomputes the locator from the arrow zone and the smallest locator
  // length along the bar; then its first and last pixel along the bar.
  virtual void SetLocatorGeometry(int32_t /*arrowSize*/, int32_t /*minimalLocatorSize*/) {}
  virtual int32_t GetLocatorStart() const { return 0; }
  virtual int32_t GetLocatorEnd() const { return -1; }
  // The scroll bar's own press handling and cursor, with the length of the
  // arrow zone at each end that the style gives.
  virtual void ScrollBarMouseDown(int32_t /*arrowSize*/, const YMouseEvent& /*event*/) {}
  virtual int32_t GetScrollBarCursor(int32_t /*arrowSize*/, YPoint /*point*/) { return 0; }

  // ---- knobs and rotators ----
  // The first value object, read for the normalised value and default; null
  // without one.
  virtual const YValue* GetKnobValue() const { return nullptr; }
  // Rebuilds the value text that the main caption (YControl's) holds.
  virtual void UpdateValueText() {}
  // The lock held while the captions are read and drawn; null: none.
  virtual YLockable* GetCaptionLock() const { return nullptr; }
  // The knob's second caption, its name; null: none.
  virtual const YCaptionRef* GetNameCaption() const { return nullptr; }
  // The value text is part of the caption and measured with it.
  virtual bool HasValueTextOption() const { return false; }

  // ---- value buttons and switchers ----
  // Colourise amounts and alphas (low 8 bits used); negative takes the
  // style's metric; an alpha of 0 leaves a value button's alpha alone and
  // makes a switcher's 0.
  virtual int16_t GetValueButtonColorize() const { return StyleAmount; }
  virtual int16_t GetValueButtonAlpha() const { return StyleAmount; }
  virtual int16_t GetSwitcherColorize() const { return StyleAmount; }
  virtual int16_t GetSwitcherAlpha() const { return StyleAmount; }
};
