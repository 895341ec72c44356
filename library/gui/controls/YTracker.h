#pragma once
// YTracker: the horizontal slider. A click on the track sets the value to
// the point under the pointer and the value follows while the button is
// held; a vertical drag with the middle button or with Ctrl, the wheel and
// the keys make fine changes. With a maximum it is the interval tracker: the
// left button moves the bottom limit (the value), the right button the top
// limit (the maximum), and Alt turns the keys, Backspace, Escape and fine
// drags to the top limit.
//
// The style gives the geometry: the handle (the value button of the track,
// where a click opens text entry) and the value under an x coordinate.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "gui/controls/YValueControl.h"

class YXmlNode;

class YTracker : public YValueControl {
 public:
  static constexpr int32_t LookTracker = 11;
  // Bits of trackState.
  static constexpr uint8_t TrackFine = 0x01;
  static constexpr uint8_t TrackPosition = 0x02;

  YTracker(YControl* parent, const YString& name, YValue* value, bool ownsValue, YValue* maxValue, bool ownsMax);

  // What the registry's "tracker" makes: no values (the description gives
  // "value" and "maxvalue").
  static YControl* MakeDescribed(YControl* parent);

  // ---- the control operations replaced here ----
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  void StoreInfo(YXmlNode& node) override;
  bool QueryTraitB() override { return true; }
  int32_t GetResizeFlags() override { return 1; }
  bool WantsValueButton() const override { return (valueFlags & FlagHandle) != 0; }

  // The point (control coordinates) lies on the style's handle, edges
  // included.
  bool IsOnHandle(YPoint point);
  bool TextEntryAllowed() const { return (valueFlags & FlagTextEntry) != 0; }

  YPoint dragAnchor{0, 0};
  uint8_t trackState = 0;
  double dragStartValue = 0.0;

 private:
  // The value (or the maximum) to the position under x.
  void JumpTo(int32_t x, bool forMaximum);
  void FineDrag(const YControlEvent& event, YPoint position);
  int32_t OnKeyDown(YControlEvent& event);
};
