#pragma once
// YRepeaterButton: a push button that clicks once when pressed and then again
// and again while it is held, faster and faster down to a floor. Scroll
// arrows and stepping buttons use it. The repeat runs on a GUI timer that
// exists only while the button is held: releasing, moving, hiding or
// destroying the button ends it, and no tick reaches a button that is gone.
//
// MakeStdIconCaption makes the caption such arrow buttons show: one of the
// style's standard icons.

#include <cstdint>
#include <memory>

#include "gui/controls/YButton.h"

class YRepeaterButton : public YButton {
 public:
  static constexpr int32_t DefaultInitialDelay = 500;
  static constexpr int32_t DefaultMinimumInterval = 40;

  YRepeaterButton(YControl* parent, const YString& name, const YCaptionRef& caption);
  ~YRepeaterButton() override;

  // The base's rectangles; a running repeat ends.
  void UpdateRectangles() override;
  // A hidden button stops repeating.
  int32_t OnEvent(YControlEvent* event) override;
  // A click now, then the first repeat after the initial delay.
  bool OnPressStart(const YPoint* point) override;
  // Ends the repeat; there is no click on release.
  void OnPressEnd(const YPoint* point) override;
  void OnKeyPressStart(const YPoint* point) override { OnPressStart(point); }
  void OnKeyPressEnd(const YPoint* point) override { OnPressEnd(point); }

  bool IsRepeating() const { return repeatTimer != nullptr; }
  // One repeat: a click at the pointer (no point while the window is
  // closed), then the next interval, 0.9 of this one and never below the
  // minimum.
  void Repeat();

  int32_t currentInterval = 0;
  int32_t minimumInterval = DefaultMinimumInterval;
  int32_t initialDelay = DefaultInitialDelay;

 private:
  class RepeatTimer;
  void StartTimer();
  void StopTimer();

  std::unique_ptr<RepeatTimer> repeatTimer;
};

// A new caption showing the style's standard icon, fitted by the flags of
// YDrawer::AlphaMaskFit (0: centred).
YCaptionRef MakeStdIconCaption(int32_t icon, uint8_t fitFlags);
