#pragma once
// YScrollBar: an integer range, a page of it and a position, moved with the
// arrow zones at both ends, clicks into the track, the thumb, the wheel and
// the keys. The bar paints nothing itself: the style paints it for its
// control type ("vscrollbar" or "hscrollbar"), asks UpdateThumb for the
// thumb before painting and hands mouse events back to HandleMouse, each
// with the arrow-zone length of its own look. All arithmetic lives here.
//
// "Commit" below: store a new position; when it changed, repaint and, when
// asked to, run the change listeners at once.

#include <cstdint>

#include "core/YString.h"
#include "gui/YControl.h"
#include "gui/YControlEvent.h"
#include "gui/styles/YStyledControl.h"

// The mouse event the style hands back to a scroll bar unread.
struct YMouseEvent {
  const YControlEvent* Event = nullptr;
};

class YScrollBar : public YControl, public YStyledControl {
 public:
  static constexpr int32_t LookHScrollBar = 15;
  static constexpr int32_t LookVScrollBar = 16;
  static constexpr int32_t Horizontal = 1;
  // Bit of flags: hide instead of disable while the whole range fits.
  static constexpr int32_t AutoHide = 1;
  static constexpr int32_t CursorMove = 9;

  // Vertical, range 0..100, page 10, position 0.
  YScrollBar(YControl* parent, const YString& name);
  // Orientation Horizontal gives a horizontal bar, any other a vertical one;
  // the range and page are stored as given, the position clamped; no change
  // listeners run.
  YScrollBar(YControl* parent, const YString& name, int32_t orientation, int32_t minimumValue, int32_t maximumValue,
             int32_t positionValue, int32_t pageSizeValue);

  // The control's keys, then "vertical", "mmin", "mmax", "pagesize" and
  // "position", stored as read (no clamping).
  void LoadDescription(const YXmlNode& node) override;
  // The bar's enabled state stays as its range set it.
  void ResetToDefaults() override {}
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  bool IsHorizontal() const { return controlType == LookHScrollBar; }
  void SetOrientation(bool horizontal);
  // The page divided by 16, at least 1.
  int32_t GetScrollStep() const;
  // Below the minimum becomes the minimum, past the end the last page's
  // start (which lies below the minimum when the page exceeds the range).
  int32_t Clamp(int32_t wanted) const;

  void SetRange(int32_t minimumValue, int32_t maximumValue, int32_t positionValue, int32_t pageSizeValue, bool notify);
  // Commits the clamped position; true when it changed.
  bool SetPosition(int32_t wanted, bool notify);
  void ScrollIntoView(int32_t first, int32_t last, bool notify);
  // Range 0..100 with a page of 100: nothing to scroll.
  void Reset(bool notify);
  void PagePrevious(bool notify) { SetPosition(position - pageSize, notify); }
  void PageNext(bool notify) { SetPosition(position + pageSize, notify); }
  void MoveToStart(bool notify) { SetPosition(minimum, notify); }
  void MoveToEnd(bool notify) { SetPosition(maximum, notify); }

  // The thumb's first and last pixel along the bar, from the arrow-zone
  // length and the least thumb length.
  void UpdateThumb(int32_t arrowLength, int32_t minimumThumbLength);
  // Presses, releases and moves while held: arrows, pages, the thumb drag.
  void HandleMouse(int32_t arrowLength, const YControlEvent& event);

  // What the style calls.
  void SetLocatorGeometry(int32_t arrowSize, int32_t minimalLocatorSize) override {
    UpdateThumb(arrowSize, minimalLocatorSize);
  }
  int32_t GetLocatorStart() const override { return thumbStart; }
  int32_t GetLocatorEnd() const override { return thumbEnd; }
  void ScrollBarMouseDown(int32_t arrowSize, const YMouseEvent& event) override;
  int32_t GetScrollBarCursor(int32_t arrowSize, YPoint point) override;

  int32_t position = 0;
  int32_t pageSize = 10;
  int32_t minimum = 0;
  int32_t maximum = 100;
  int32_t thumbStart = 0;
  int32_t thumbEnd = 0;
  int32_t grabOffset = -1;
  int32_t dragging = 0;
  int32_t flags = 0;

  // Visible (auto-hide) or enabled by whether anything is left to scroll.
  void ShowUsable(bool usable);

 private:
  void Commit(int32_t wanted, bool notify);
  // The bar's length along its axis.
  int32_t GetLength() const;
  // The coordinate along the axis of a window point, within the bar.
  int32_t AlongAxis(int32_t windowX, int32_t windowY) const;
  void Drag(int32_t arrowLength, int32_t along);
  // The wheel's distance in units: whole notches of 120 (a smaller turn
  // counts one), times the step, halves to even.
  int32_t WheelDistance(int32_t delta) const;
};
