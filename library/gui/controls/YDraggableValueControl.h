#pragma once
// YDraggableValueControl: the value control changed by dragging with the
// mouse, the wheel and the keys. Knobs, rotators, value buttons and vertical
// sliders are this class with another look, help text and text-entry area.
//
// A drag moves the value by fine increments in proportion to the distance in
// device-independent pixels (four units per pixel, dragDivisor units per
// step, the rest carried to the next move), four times as fast for a
// continuous value unless Ctrl or the middle button asks for precision. The
// pointer is put back where the drag measures from, so a drag never runs
// into the edge of the screen; with touch, pen or tablet mode, a closed
// window or a refused warp the anchor follows the pointer instead.
//
// The pieces the tracker and the XY pad share with it (the wheel's notches,
// holding the pointer, the window's scale, Shift held now) are the free
// functions at the end.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "graphics/YCaption.h"
#include "gui/controls/YValueControl.h"

class YXmlNode;

class YDraggableValueControl : public YValueControl {
 public:
  // Bits of dragState.
  static constexpr uint8_t DragActive = 0x01;
  static constexpr uint8_t DragClickMenu = 0x02;
  static constexpr uint8_t DragClickCycle = 0x04;
  static constexpr uint8_t DragHalfSpeed = 0x08;
  static constexpr uint8_t DragHorizontal = 0x10;

  // Key codes the value controls read.
  static constexpr int32_t KeyBackspace = 8;
  static constexpr int32_t KeyEnd = 35;
  static constexpr int32_t KeyHome = 36;

  // The style's cursors: hidden while a drag holds the pointer, the move
  // cross.
  static constexpr int32_t CursorHidden = 13;
  static constexpr int32_t CursorMove = 9;

  YDraggableValueControl(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  // 1000 / the value's step count when that is at least 2, else 1.
  static int32_t DivisorFor(const YValue* value);

  // ---- the control operations replaced here ----
  // A value that a description or SetValue puts in takes its divisor.
  void LoadDescription(const YXmlNode& node) override;
  void SetValue(YValue* newValue, bool owned) override;
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // The control's info, then the usage lines.
  void StoreInfo(YXmlNode& node) override;
  bool QueryTraitB() override { return true; }

  // ---- its own operations ----
  // Whether a click at the point (control coordinates) opens text entry; a
  // press there starts no drag.
  virtual bool IsTextEntryPoint(YPoint point);
  virtual void EndDrag();

  bool IsDragging() const { return (dragState & DragActive) != 0; }
  bool TextEntryAllowed() const { return (valueFlags & FlagTextEntry) != 0; }

  YPoint dragAnchor{0, 0};
  int32_t dragDivisor = 1;
  int32_t dragRemainder = 0;
  double dragStartValue = 0.0;
  uint8_t dragState = 0;

 protected:
  // Writes "controlname" and "control" after the usage lines.
  void StoreFamilyInfo(YXmlNode& node, const char* controlName, const char* description);

 private:
  void StartDrag(YPoint position);
  void DragTo(const YControlEvent& event, YPoint position);
  // Opens the menu of values, or the text entry, for a click on the
  // text-entry area.
  void OpenTextEntryOrMenu();
  // A discrete value with settings, and no maximum: text entry may offer
  // the menu of its settings.
  bool DiscreteWithoutMaximum() const;
  int32_t OnKeyDown(YControlEvent& event);
};

// A knob: the square face at the left, its label, the value text beside.
// "rotator" builds the same class with another look and font.
class YKnob : public YDraggableValueControl {
 public:
  static constexpr int32_t LookRotator = 13;
  static constexpr int32_t LookKnob = 14;
  // The label's text layout: one line, centred both ways.
  static constexpr uint8_t LabelTextFlags = 25;

  YKnob(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  // What the registry's "knob" and "rotator" make.
  static YControl* MakeDescribed(YControl* parent);
  static YControl* MakeDescribedRotator(YControl* parent);

  // The value control's keys, then "label".
  void LoadDescription(const YXmlNode& node) override;
  int32_t GetResizeFlags() override { return 1; }
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  // The style paints the knob and both texts.
  void PaintContent(YDrawer& drawer) override;
  void StoreInfo(YXmlNode& node) override;
  // Right of the face, inside the client rectangle.
  bool IsTextEntryPoint(YPoint point) override;

  // The value text, also as the control's main caption (what the style's
  // knob paints).
  void UpdateValueText() override;
  YCaptionRef GetNameCaption() override;
  YCaptionRef* GetCaptionHolder() override { return &label; }

  // ---- what the style reads ----
  const YValue* GetKnobValue() const override { return value; }
  YLockable* GetCaptionLock() const override;
  const YCaptionRef* GetNameCaption() const override { return &label; }

  // Replaces the label under the caption lock (a copy with the label's text
  // flags), then repaints.
  void SetLabel(const YCaptionRef& caption);

  YCaptionRef label;
};

// A small field that shows the value as text over a bar; dragged like a
// knob.
class YValueButton : public YDraggableValueControl {
 public:
  static constexpr int32_t LookValue = 19;

  YValueButton(YControl* parent, const YString& name, YValue* value, bool ownsValue);
  static YControl* MakeDescribed(YControl* parent);

  int32_t GetResizeFlags() override { return 1; }
  void StoreInfo(YXmlNode& node) override;
};

// A vertical slider: dragged up and down like a knob; its text-entry area is
// the style's value button of the vertical track.
class YVerticalSlider : public YDraggableValueControl {
 public:
  static constexpr int32_t LookVTracker = 12;
  static constexpr int32_t MinimalClientHeight = 80;

  YVerticalSlider(YControl* parent, const YString& name, YValue* value, bool ownsValue);
  static YControl* MakeDescribed(YControl* parent);

  // The divisor stays 1 whatever the value.
  void LoadDescription(const YXmlNode& node) override;
  void SetValue(YValue* newValue, bool owned) override;
  int32_t GetResizeFlags() override { return 1; }
  void StoreInfo(YXmlNode& node) override;
  bool IsTextEntryPoint(YPoint point) override;
  bool WantsValueButton() const override { return (valueFlags & FlagHandle) != 0; }
};

// ---- building knob grids in code ----

// Gives the knob a new label: the knob's reference to the old one goes, the
// new one is made unique with text flags 25, and the knob repaints.
void SetKnobCaption(YKnob* knob, const YCaptionRef& caption);
// A knob under the parent with the value, labelled with the text (text flags
// 24 before SetKnobCaption).
YKnob* CreateKnob(YControl* parent, const YString& captionText, YValue* value, bool ownsValue);
// CreateKnob, then the knob goes into the control's last layout (none is
// made: without one the knob stays outside any layout).
YKnob* AddKnobToLastLayout(YControl* control, const YString& captionText, YValue* value, bool ownsValue);
// A knob named name with the caption as its label, in the control's last
// layout, which is a new two-column grid when the control has none; the knob
// spans both columns, so each knob fills a row.
YKnob* AddKnob(YControl* control, const YCaptionRef& caption, const YString& name, YValue* value, bool ownsValue);

// ---- what the tracker and the XY pad share ----

// Whole notches of a wheel delta; a high-resolution wheel's smaller delta
// still counts one in its direction (nothing for 0).
int32_t WheelNotches(int32_t delta);
// The display scale of the control's window (1 at 96 DPI, and without a
// window system).
double GetDragScale(const YControl& control);
// Shift held now, asked from the window system while the window is open.
bool IsShiftHeldNow(const YControl& control);
// End, Home and the arrows on the value or the maximum (Ctrl: one step
// instead of ten); 0 for other keys.
int32_t HandleValueKeyDown(YValueControl& control, const YControlEvent& event, bool forMaximum);
// End, Home and the arrows, whose key-up events the value controls swallow.
bool IsValueMoveKey(int32_t key);
// Backspace and Escape, which restore a value during a drag.
bool IsRestoreKey(int32_t key);
// Puts the target back at the normalised start of the drag, then the change
// listeners and a refresh.
void RestoreDragStart(YValueControl& control, YValue* target, double start);
// One "controlitem" help line.
void AddValueHelpLine(YXmlNode& node, const YString& text);
// Puts the pointer back at the anchor (control coordinates) after a drag
// moved it to position; gives the anchor the next move measures from: the
// anchor, or the position when the event came from touch or pen, in tablet
// mode, in a closed window or when the warp is refused.
YPoint HoldPointerAt(YControl& control, const YControlEvent& event, YPoint anchor, YPoint position);
