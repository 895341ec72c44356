#pragma once
// YControlEvent: one input or notice routed through the controls of a window.
// The window system builds mouse, key, character, focus and activation events
// and hands them to DispatchEvent of the window's root; hover tracking, focus
// changes and popups make further ones. Mouse events (types 0 to 12) are
// routed by position, keyboard events (13 to 15) along the focus path, and
// the rest go to the control they are sent to. Fields a type does not use are
// zero.

#include <cstdint>

#include "core/YEventQueue.h"

class YControl;

struct YControlEvent {
  enum Type : int32_t {
    None = -1,  // a mouse hook that sets the type to this stops the event
    LeftButtonDown = 0,
    RightButtonDown = 1,
    MiddleButtonDown = 2,
    LeftButtonUp = 3,
    RightButtonUp = 4,
    MiddleButtonUp = 5,
    LeftDoubleClick = 6,
    RightDoubleClick = 7,
    MiddleDoubleClick = 8,
    MouseMove = 9,
    MouseWheel = 10,
    MouseEnter = 11,
    MouseLeave = 12,
    KeyDown = 13,
    KeyUp = 14,
    Char = 15,
    FocusGained = 16,
    FocusLost = 17,
    WindowActivation = 18,
    Hidden = 19,
    WindowNotice = 21,
  };

  // Input-state bits.
  static constexpr uint8_t LeftButton = 0x01;
  static constexpr uint8_t MiddleButton = 0x02;
  static constexpr uint8_t RightButton = 0x04;
  static constexpr uint8_t ButtonBits = 0x07;
  static constexpr uint8_t ControlKey = 0x10;
  static constexpr uint8_t AltKey = 0x20;
  static constexpr uint8_t ShiftKey = 0x40;

  // Key codes the routing reads.
  static constexpr int32_t KeyTab = 9;
  static constexpr int32_t KeyEscape = 27;
  static constexpr int32_t KeyArrowLeft = 37;
  static constexpr int32_t KeyArrowUp = 38;
  static constexpr int32_t KeyArrowRight = 39;
  static constexpr int32_t KeyArrowDown = 40;
  static constexpr int32_t KeyH = 72;
  static constexpr int32_t KeyF1 = 112;

  // The window in whose client coordinates X and Y are given (for focus
  // events, the control itself).
  YControl* Window = nullptr;
  int32_t Type = None;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Input = 0;
  int32_t Key = 0;
  char16_t Character = 0;
  int32_t Delta = 0;
  // 0 for the mouse, n for touch contact n.
  int32_t Pointer = 0;
  // WindowActivation: 1 activated, 0 deactivated.
  uint8_t Active = 0;
  // WindowNotice: the window that ended, or none.
  YControl* Source = nullptr;
  // WindowActivation on deactivation: the window that becomes active when it
  // is one of ours.
  YControl* Other = nullptr;
  // WindowNotice: the result code.
  int32_t Code = 0;

  bool IsMouse() const { return Type >= LeftButtonDown && Type <= MouseLeave; }
  bool IsKeyboard() const { return Type >= KeyDown && Type <= Char; }
};

// The argument of a control's mouse hook: a copy of the event, which a handler
// may stop by setting its type to YControlEvent::None.
struct YControlEventArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
  YControlEvent Event;
};

// The argument of the click and press events: the position in the window.
struct YControlPointArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
  int32_t X = 0;
  int32_t Y = 0;
};
