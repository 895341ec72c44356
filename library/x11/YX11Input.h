#pragma once
// YX11Input: X input events in the framework's terms, as pure functions over
// plain records, so that the tables are tested without a display. The window
// system's event handler fills a YX11InputRecord from each XEvent (the key's
// KeySym from the unshifted level, the keypad's by Num Lock; the text from
// XLookupString) and hands
// the events made here to the window's controls.
//
// Mouse: buttons 1-3 become the left, middle and right events; buttons 4 and
// 5 are one wheel notch each (+120 up, -120 down) on the press; other
// buttons (horizontal wheel, extra buttons) make no event. The state byte
// holds the buttons down after the event, as the native messages report it:
// a press ORs its button in, a release takes it out. X reports no double
// clicks: a second press of the same button within DoubleClickTime ms and
// DoubleClickDistance pixels of the first becomes a double click, so a double
// click arrives as down, up, double, up.
//
// Keys: KeySyms map to virtual-key codes by an authored table (A-Z 65-90,
// 0-9 48-57, F1-F24 112-135, ...); KeySyms not in the table give no KeyDown
// or KeyUp. A press's text follows as Char events, one per UTF-16 unit.
//
// Touch: YTouchTracker, the fifteen contact slots of a window and the tap
// gestures (double tap, two-finger tap as a right click).

#include <cstdint>
#include <string>
#include <vector>

#include "gui/YControlEvent.h"

// One X input event, reduced to what the translation reads.
struct YX11InputRecord {
  enum Kind : int32_t { ButtonDown, ButtonUp, Motion, KeyDown, KeyUp, Leave, FocusGained, FocusLost };
  Kind Type = Motion;
  int32_t Button = 0;  // 1 left, 2 middle, 3 right, 4/5 wheel
  int32_t X = 0;       // window coordinates
  int32_t Y = 0;
  uint32_t State = 0;    // X modifier and button mask before the event
  uint32_t Time = 0;     // server time, milliseconds
  uint32_t KeySym = 0;   // the key's unshifted KeySym (the keypad's by Num Lock)
  uint32_t KeyCode = 0;  // the key's code (8-255), 0 for other events
  std::string Text;      // UTF-8 text of a key press
};

union _XEvent;

// Reads an X input event (buttons, motion, keys, leave, focus) into a record;
// false for any other event (a changed key map is taken in on the way). The key's text comes from XLookupString (Latin-1
// in the "C" locale) or, for the Unicode KeySyms that tools and input
// methods use for other characters, from the KeySym itself. With a compose
// state, a press goes through it: dead keys and the Compose key type the
// characters they compose (a focus change forgets a sequence begun).
// The key's KeySym is its first one, but on the keypad it follows Num Lock
// (X11KeypadKeySym) by numLockMask (ReadX11NumLockMask; 0 reads every
// keypad key as Num Lock off).
class YX11Compose;
struct _XDisplay;
bool ReadX11InputRecord(const _XEvent& event, YX11InputRecord& record, YX11Compose* compose = nullptr,
                        uint32_t numLockMask = 0);
// The modifier bit that Num Lock sets on this connection's keyboard (from
// XGetModifierMapping, a round trip); 0 when no modifier holds the key.
uint32_t ReadX11NumLockMask(_XDisplay* display);
// The keypad rule: a key whose second KeySym is a keypad KeySym gives that
// one (the digit, the decimal point) while the Num Lock modifier is on and
// Shift is not, else its first one (the navigation key); every other key its
// first. Shift with Num Lock gives the navigation key, as the native
// keyboard does.
uint32_t X11KeypadKeySym(uint32_t first, uint32_t second, uint32_t state, uint32_t numLockMask);

// The X state mask as the framework's input-state byte (buttons, Ctrl, Alt,
// Shift).
uint8_t X11StateToInput(uint32_t state);
// The virtual-key code of a KeySym; 0 when it has none.
int32_t X11KeySymToVirtualKey(uint32_t keySym);

class YX11InputTranslator {
 public:
  static constexpr uint32_t DoubleClickTime = 500;
  static constexpr int32_t DoubleClickDistance = 4;
  static constexpr int32_t WheelNotch = 120;

  // The events of one X input event, in order (Window left unset); none for
  // buttons and keys that make no event. A key's release gives the code its
  // press gave, whatever changed between them (Shift let go first over a
  // keypad key with Num Lock on would turn the navigation key into a digit).
  std::vector<YControlEvent> Translate(const YX11InputRecord& record);

 private:
  // The KeySym each key's press read, until its release (0: not down).
  uint32_t pressedKeySyms[256] = {};
  uint32_t KeySymOfPressed(const YX11InputRecord& record);
  int32_t lastButton = 0;
  uint32_t lastPressTime = 0;
  int32_t lastX = 0;
  int32_t lastY = 0;
};

// What happens to a mouse event before it is dispatched: the rules of
// disabled input, inactive windows and the blackout after a window hides.
struct YMouseGateInput {
  int32_t Type = YControlEvent::MouseMove;
  bool MouseEnabled = true;
  bool InputWindow = true;  // no other modal window blocks this one
  bool WindowActive = true;
  // Inactive windows are gated unless they are hosted windows while
  // "EnablePluginKeyboardInput" is off.
  bool GateInactive = true;
  bool ControlTakesInactive = false;  // the control under the pointer
  bool ActivateOnAnyClick = false;
  // The mouse blackout: armed, and [Start, End) in framework milliseconds.
  bool BlackoutArmed = false;
  uint32_t BlackoutStart = 0;
  uint32_t BlackoutEnd = 0;
  uint32_t Now = 0;
};

struct YMouseGateResult {
  enum Action : int32_t {
    Dispatch,             // dispatch the event
    ActivateAndDispatch,  // activate the window first
    UpdateCursorOnly,     // update the cursor, result 0
    Swallow,              // inside the blackout: result 1, nothing dispatched
  };
  Action Do = Dispatch;
  bool DisarmBlackout = false;
};

YMouseGateResult GateMouseEvent(const YMouseGateInput& input);

// Whether a window's focus loss is sent as its deactivation: not while an
// open window that closes on deactivation is within ModalFocusGrace
// milliseconds of the last modal loop's start (the window that opened the
// loop may take the focus back from it in the meantime).
constexpr uint32_t ModalFocusGrace = 100;
bool SendsFocusLoss(bool windowOpen, bool closesOnDeactivation, uint32_t now, uint32_t modalLoopStart);

// The touch contacts of one window and their gestures. Each contact call
// returns the events to send to the control the contact concerns (Window
// holds that control); the window system delivers them. Distances are in
// window pixels, already scaled by the caller.
class YTouchTracker {
 public:
  static constexpr int32_t SlotCount = 15;
  static constexpr uint32_t DoubleTapTime = 399;
  static constexpr uint32_t TwoFingerTime = 199;
  static constexpr double TapDistance = 16.0;
  static constexpr double TwoFingerDistance = 150.0;

  struct Contact {
    enum Kind : int32_t { Down, Update, Up };
    Kind Type = Down;
    int64_t Identifier = 0;
    int32_t X = 0;
    int32_t Y = 0;
    bool InContact = true;  // false for a hovering pen
    int32_t Button = 0;     // 0 left, 1 right, 2 middle
    uint8_t Input = 0;
    uint32_t Now = 0;
    // The control under the contact (touch-down only); none ends the down.
    YControl* Target = nullptr;
  };
  // One event to send; RedispatchFromRoot is asked only with a single contact.
  struct Outgoing {
    YControlEvent Event;
    bool RedispatchFromRoot = false;
    // A double tap's button-down goes only when nobody handled the double.
    bool OnlyIfUnhandled = false;
  };

  YTouchTracker();
  std::vector<Outgoing> Handle(const Contact& contact, double scale = 1.0);
  // The slot of the identifier, -1 when none; with allocate, a free slot
  // receives it, and a sixteenth contact frees every slot and takes slot 0.
  int32_t FindSlot(int64_t identifier, bool allocate);
  int32_t GetSlotsInUse() const;
  int64_t GetSlotIdentifier(int32_t slot) const { return slots[slot].Identifier; }
  YControl* GetSlotControl(int32_t slot) const { return slots[slot].Control; }

 private:
  struct Slot {
    int64_t Identifier = -1;
    YControl* Control = nullptr;
  };
  Slot slots[SlotCount];
  int64_t lastIdentifier = -1;
  int32_t lastX = 0;
  int32_t lastY = 0;
  uint32_t lastTime = 0;
  bool rightEmulation = false;
};

// Reads an XInput touch event (begin, update, end) whose cookie holds its
// data into a contact (Target left unset); false for any other event. The
// contact's identifier is the touch's, its position the event window's, its
// time the server's.
bool ReadX11TouchContact(const _XEvent& cookieEvent, int touchOpcode, YTouchTracker::Contact& contact);
