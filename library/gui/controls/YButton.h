#pragma once
// YButton: the one button of the control library. The same object is a push
// button, a switch (stays pressed until clicked again), a member of a radio
// group (buttons sharing one integer), a dialog button that closes its
// window with a result code, and a default button that Enter anywhere in its
// window clicks. The style paints it (look "button"); without a background
// (look "nobackground") it paints only a translucent highlight over what
// lies beneath.
//
// YButtonBase is the caption-control layer under it that other button-like
// controls share: a reset event and a value event fired on request.

#include <cstdint>

#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "gui/YManualWriter.h"
#include "gui/controls/YCaptionControl.h"
#include "gui/controls/YValueLink.h"

class YButton;

class YButtonBase : public YCaptionControl {
 public:
  YButtonBase(YControl* parent, const YString& name, const YCaptionRef& caption)
      : YCaptionControl(parent, name, caption) {}

  // The control's reset, then the reset event at once.
  void ResetToDefaults() override;
  // Fires the value event at once with the value; false when no handler ran.
  bool FireClick(uint64_t value);

  YEvent<YEventArgs> onReset;
  YEvent<YValueEventArgs> onFire;
};

// What a click handler receives: the button and the point in window
// coordinates, or no point (a repeat while the window is closed).
struct YButtonClickArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
  YButton* Button = nullptr;
  YPoint Point;
  bool HasPoint = false;
};

class YButton : public YButtonBase {
 public:
  using ClickHandler = YEvent<YButtonClickArgs>::Handler;

  // Bits of flagsA.
  static constexpr uint8_t SwitchedCaptionSet = 0x01;
  static constexpr uint8_t PressedByMouse = 0x02;
  static constexpr uint8_t PressedByKey = 0x04;
  static constexpr uint8_t Marked = 0x08;
  static constexpr uint8_t Switchable = 0x10;
  static constexpr uint8_t TogglesOnClick = 0x20;
  static constexpr uint8_t Unswitchable = 0x40;
  static constexpr uint8_t WideCaptionEnabled = 0x80;
  // Bits of flagsB.
  static constexpr uint8_t Colored = 0x01;
  static constexpr uint8_t KeepHighlightAlpha = 0x02;
  static constexpr uint8_t DefaultButton = 0x04;
  // A caption command's options B bit 3, kept as the caption bar copies it;
  // the button itself does not read it.
  static constexpr uint8_t CommandOption = 0x08;

  // Looks.
  static constexpr int32_t LookNoBackground = 1;
  static constexpr int32_t LookButton = 8;

  // Dialog result codes.
  static constexpr int32_t ResultNone = 0;
  static constexpr int32_t ResultOk = 1;
  static constexpr int32_t ResultCancel = 2;
  static constexpr int32_t ResultYes = 3;
  static constexpr int32_t ResultNo = 4;

  // The kinds of the standard-button constructor.
  enum Kind : int32_t { KindOk, KindCancel, KindClose, KindYes, KindNo, KindProcess };

  // A push button; the handler, when given, is connected to onButtonClick.
  YButton(YControl* parent, const YString& name, const YCaptionRef& caption, const ClickHandler* handler = nullptr);
  // A standard dialog button of the kind ("Ok", "Cancel", "Close", "Yes",
  // "No", "Process"); a larger kind has no caption. At least 24 high.
  YButton(YControl* parent, const YString& name, Kind kind);
  // A switch bound to an outside truth value, or its own (off) without one
  // (pass a typed null: a bare nullptr could also be a click handler).
  YButton(YControl* parent, const YString& name, const YCaptionRef& caption, bool* state);
  ~YButton() override;

  // The caption of a standard button of the kind.
  static YCaptionRef MakeStandardCaption(Kind kind);

  // ---- the control operations replaced here ----
  void LoadDescription(const YXmlNode& node) override;
  // The base's rectangles; a moved or resized button is no longer pressed.
  void UpdateRectangles() override;
  void GetVisualState(uint8_t& bits) override;
  bool Paint(YDrawer& drawer) override;
  // The caption GetCaptionCopy picks for the client size.
  void PaintContent(YDrawer& drawer) override;
  int32_t OnUnhandledEvent(YControlEvent* event) override;
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;
  // Makes the caption unshared and centres it.
  void OnCaptionChanged(YCaptionRef& holder) override;
  YCaptionRef GetCaptionCopy() override { return ChooseCaption(nullptr, YPoint{}); }

  // ---- the button's own operations ----
  // The button's action: switching, the change event, the click event and,
  // for a dialog button, closing the window.
  virtual void Click(const YPoint* point);
  // The left button went down: true keeps the button pressed.
  virtual bool OnPressStart(const YPoint* /*point*/) { return true; }
  // The left button went up: a click when the point lies in the visible part.
  virtual void OnPressEnd(const YPoint* point);
  virtual void OnKeyPressStart(const YPoint* /*point*/) {}
  virtual void OnKeyPressEnd(const YPoint* point) { Click(point); }
  // What the framework calls to click a button from outside.
  void Activate(const YPoint* point) { Click(point); }

  void ResetSwitchState();
  bool IsSwitched() const;
  // Outside a group the own state; in a group the radio step, whatever the
  // requested state.
  void SetSwitched(bool state);
  void SetSwitchedValue(int32_t value);
  void SetUnswitchedValue(int32_t value);
  void SetRadioGroup(int32_t* group);
  // Joins the ring of buttons repainted together when the group changes.
  void JoinRing(YButton* member);
  void SetShowBackground(bool show);
  void SetSwitchedCaption(const YCaptionRef& shown);
  void ClearSwitchedCaption();
  void SetAlternateCaption(const YCaptionRef& shown);
  void SetWideCaption(const YCaptionRef& shown);
  // A default button: bold, and it sees the window's unhandled events.
  void MakeDefault();
  // The caption to show: the wide one when enabled and it fits the
  // available size (measured with the drawer), the alternate one while the
  // alternate state is on, the switched one while switched, else the normal.
  YCaptionRef ChooseCaption(YDrawer* drawer, YPoint available);
  // The highlight of the "nobackground" look for the visual state: its
  // colour with the final alpha; alpha 0 draws nothing.
  YColor ComputeHighlight(YDrawer& drawer, uint8_t state);

  // ---- fields ----
  int32_t modalValue = ResultNone;
  YCaptionRef switchedCaption;
  YCaptionRef alternateCaption;
  YCaptionRef wideCaption;
  YLinkedValue<uint8_t> switched;
  YLinkedValue<uint8_t> alternate;
  int32_t* radioGroup = nullptr;
  int32_t switchedValue = 0;
  int32_t unswitchedValue = -1;
  YButton* nextInRing = nullptr;
  int32_t highlightColorIndex = -1;
  YColor highlightColor = YColor::FromValue(0x00FFFFFFu);
  YEvent<YButtonClickArgs> onButtonClick;
  // The manual generator's event: its handlers (document hooks) add what the
  // button opens to the manual.
  YEvent<YManualEventArgs> onDocument;
  uint8_t pressedAlpha = 255;
  uint8_t highlightOpacity = 255;
  int8_t highlightOverride = -1;
  uint8_t flagsA = TogglesOnClick;
  uint8_t flagsB = 0;

 protected:
  // The point of a mouse event in window coordinates.
  static YPoint PointOf(const YControlEvent* event);
  // Whether a window point lies in the button's visible part.
  bool IsInVisiblePart(const YPoint* point) const;
  // Invalidates and recomputes the button's rectangles when its window is
  // laid out (a button that is its own window is laid out again).
  void Repaint();

 private:
  // The radio switch step of a group member.
  void RadioSwitch();
  void SetOwnSwitched(bool state);
  void PressWithMouse(const YControlEvent* event);
};
