#include "gui/controls/YButton.h"

#include <algorithm>

#include "core/YKeywordTable.h"
#include "core/YLocker.h"
#include "graphics/YClipGuard.h"
#include "graphics/YDrawer.h"
#include "gui/YControlEvent.h"
#include "gui/styles/YStyle.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

using Flag = YControl::Flag;

constexpr int32_t ButtonEnterKey = 13;
// Font index "bold" of default buttons.
constexpr int32_t BoldFont = 1;
// The lowest client height of standard dialog buttons.
constexpr int32_t DialogButtonHeight = 24;
// Text layout flags of a standard button's caption: one line, centred
// vertically.
constexpr uint8_t ButtonTextFlags = 24;
// The standard icon of the "Process" button.
constexpr int32_t ProcessIcon = 113;
// Colours of a coloured switch.
constexpr uint32_t SwitchedColor = 0xFF00FF00u;
constexpr uint32_t UnswitchedColor = 0xFFFF0000u;
// Highlight amounts of the "nobackground" look (of 256).
constexpr int32_t PressedShare = 230;
constexpr int32_t HotShare = 30;
constexpr int32_t MarkedShare = 10;
constexpr int32_t KeptShare = 100;

YHashedName ButtonKey(const char* text) { return YHashedName(YString::FromCString(text)); }

// Ctrl and Alt held without Shift.
bool IsCtrlAlt(uint8_t input) {
  constexpr uint8_t modifiers = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;
  return (input & modifiers) == (YControlEvent::ControlKey | YControlEvent::AltKey);
}

struct StandardButton {
  const char* Caption;
  int32_t ModalValue;
};
constexpr StandardButton StandardButtons[] = {
    {"Ok", YButton::ResultOk},   {"Cancel", YButton::ResultCancel}, {"Close", YButton::ResultCancel},
    {"Yes", YButton::ResultYes}, {"No", YButton::ResultNo},         {"Process", YButton::ResultNone},
};

}  // namespace

YCaptionRef YButton::MakeStandardCaption(Kind kind) {
  if (kind < 0 || kind >= int32_t(std::size(StandardButtons))) return YCaptionRef(YString(), ButtonTextFlags);
  YCaptionRef made(YString::FromCString(StandardButtons[kind].Caption), ButtonTextFlags);
  if (kind == YButton::KindProcess) made.Edit().SetIcon(ProcessIcon);
  return made;
}

// ---- the button base ----

void YButtonBase::ResetToDefaults() {
  YCaptionControl::ResetToDefaults();
  onReset.ExecuteImmediately(YEventArgs{nullptr, this, 0});
}

bool YButtonBase::FireClick(uint64_t value) {
  YValueEventArgs args{nullptr, this, 0, {}};
  args.Value.SetNumber(int64_t(value));
  return onFire.ExecuteImmediately(args);
}

// ---- construction ----

YButton::YButton(YControl* parent, const YString& name, const YCaptionRef& shown, const ClickHandler* handler)
    : YButtonBase(parent, name, shown) {
  ResetSwitchState();
  {
    YLocker hold(&captionLock);
    OnCaptionChanged(caption);
  }
  if (handler != nullptr) onButtonClick.AddHandler(*handler);
}

YButton::YButton(YControl* parent, const YString& name, Kind kind) : YButton(parent, name, MakeStandardCaption(kind)) {
  if (kind >= 0 && kind < int32_t(std::size(StandardButtons))) modalValue = StandardButtons[kind].ModalValue;
  minClientSize.Y = std::max(minClientSize.Y, DialogButtonHeight);
}

YButton::YButton(YControl* parent, const YString& name, const YCaptionRef& shown, bool* state)
    : YButton(parent, name, shown) {
  flagsA |= Switchable;
  if (state == nullptr) return;
  // The switch writes only 0 and 1, so the truth value is its byte.
  if (switched.Assign(YLinkedValue<uint8_t>::Outside(reinterpret_cast<uint8_t*>(state)))) Repaint();
}

YButton::~YButton() {
  // Leave the ring, so that the other members never reach a freed button.
  if (nextInRing == nullptr) return;
  YButton* before = nextInRing;
  while (before->nextInRing != this && before->nextInRing != nullptr && before != this) before = before->nextInRing;
  if (before->nextInRing == this) before->nextInRing = nextInRing == before ? nullptr : nextInRing;
  nextInRing = nullptr;
}

void YButton::ResetSwitchState() {
  flagsA = TogglesOnClick;
  flagsB = uint8_t(flagsB & ~(Colored | KeepHighlightAlpha | DefaultButton));
  switched.Assign(YLinkedValue<uint8_t>());
  switched.Put(0);
  radioGroup = nullptr;
  switchedValue = 0;
  unswitchedValue = -1;
  nextInRing = nullptr;
  alternate.Assign(YLinkedValue<uint8_t>());
  alternate.Put(0);
  pressedAlpha = 255;
  highlightOpacity = 255;
  highlightOverride = -1;
  highlightColorIndex = -1;
  highlightColor = highlightColor.WithAlpha(0);
  modalValue = ResultNone;
  controlType = LookButton;
  Set(Flag::HoverHighlight);
  styleFlags = uint8_t(styleFlags & ~YStyle::StyleFlagOwnInversion);
}

void YButton::LoadDescription(const YXmlNode& node) {
  YButtonBase::LoadDescription(node);
  if (node.HasAttribute(YHashedName(YString())) && node.GetAttribute().GetInt() != 0) MakeDefault();
  auto flag = [&](const char* key, uint8_t& bits, uint8_t bit) {
    if (!node.HasAttribute(ButtonKey(key))) return;
    bits = uint8_t(node.GetAttribute().GetBool() ? bits | bit : bits & ~bit);
  };
  flag("switchable", flagsA, Switchable);
  flag("unswitchable", flagsA, Unswitchable);
  flag("buttoncolored", flagsB, Colored);
  if (node.HasAttribute(ButtonKey("switched"))) SetSwitched(node.GetAttribute().GetBool());
  if (node.HasAttribute(ButtonKey("switchedvalue"))) SetSwitchedValue(node.GetAttribute().GetInt());
  if (node.HasAttribute(ButtonKey("unswitchedvalue"))) SetUnswitchedValue(node.GetAttribute().GetInt());
  if (node.HasAttribute(ButtonKey("modalvalue"))) {
    YString text;
    node.GetAttribute().ToString(text);
    modalValue = std::max(0, ModalValueKeywords().Find(text.View()));
  }
  if (node.HasAttribute(ButtonKey("showbackground"))) SetShowBackground(node.GetAttribute().GetBool());
}

// ---- switching ----

bool YButton::IsSwitched() const {
  if (radioGroup != nullptr) return *radioGroup == switchedValue;
  return switched.Get() != 0;
}

void YButton::SetOwnSwitched(bool state) {
  const uint8_t value = state ? 1 : 0;
  const bool differs = switched.Get() != value;
  switched.Put(value);
  if (differs) Repaint();
}

void YButton::SetSwitched(bool state) {
  if (radioGroup != nullptr) {
    RadioSwitch();
  } else {
    SetOwnSwitched(state);
  }
}

void YButton::RadioSwitch() {
  if (*radioGroup != switchedValue) {
    for (YButton* member = nextInRing; member != nullptr && member != this; member = member->nextInRing) {
      if (member->switchedValue == *radioGroup) member->Repaint();
    }
    *radioGroup = switchedValue;
    Repaint();
  } else if ((flagsA & Unswitchable) != 0) {
    *radioGroup = unswitchedValue;
    Repaint();
  }
}

void YButton::SetSwitchedValue(int32_t value) {
  switchedValue = value;
  Repaint();
}

void YButton::SetUnswitchedValue(int32_t value) {
  unswitchedValue = value;
  Repaint();
}

void YButton::SetRadioGroup(int32_t* group) {
  radioGroup = group;
  Repaint();
}

void YButton::JoinRing(YButton* member) {
  if (member == nullptr || member == this || nextInRing != nullptr) return;
  nextInRing = member->nextInRing != nullptr ? member->nextInRing : member;
  member->nextInRing = this;
}

void YButton::SetShowBackground(bool show) { controlType = show ? LookButton : LookNoBackground; }

// ---- captions ----

void YButton::OnCaptionChanged(YCaptionRef& holder) { holder.Edit().BlockAlignment = 0; }

void YButton::SetSwitchedCaption(const YCaptionRef& shown) {
  {
    YLocker hold(&captionLock);
    switchedCaption = shown;
    // An empty caption stays empty: the button drops it.
    if (switchedCaption.Get() != nullptr) OnCaptionChanged(switchedCaption);
    flagsA |= SwitchedCaptionSet;
  }
  Repaint();
}

void YButton::ClearSwitchedCaption() {
  flagsA = uint8_t(flagsA & ~SwitchedCaptionSet);
  Repaint();
}

void YButton::SetAlternateCaption(const YCaptionRef& shown) {
  {
    YLocker hold(&captionLock);
    alternateCaption = shown;
    // An empty caption stays empty: the button drops it.
    if (alternateCaption.Get() != nullptr) OnCaptionChanged(alternateCaption);
  }
  Repaint();
}

void YButton::SetWideCaption(const YCaptionRef& shown) {
  {
    YLocker hold(&captionLock);
    wideCaption = shown;
    // An empty caption stays empty: the button drops it.
    if (wideCaption.Get() != nullptr) OnCaptionChanged(wideCaption);
  }
  Repaint();
}

YCaptionRef YButton::ChooseCaption(YDrawer* drawer, YPoint available) {
  YLocker hold(&captionLock);
  if ((flagsA & WideCaptionEnabled) != 0 && drawer != nullptr && available.X > 0) {
    if (const YCaption* wide = wideCaption.Get()) {
      int32_t width = 0;
      int32_t height = 0;
      wide->GetSize(wideCaption, *drawer, width, height);
      if (width <= available.X && height <= available.Y) return wideCaption;
    }
  }
  if (alternate.Get() != 0) return alternateCaption;
  if ((flagsA & SwitchedCaptionSet) != 0 && IsSwitched()) return switchedCaption;
  return caption;
}

void YButton::MakeDefault() {
  flagsB |= DefaultButton;
  font = BoldFont;
  if (root == nullptr) return;
  for (YControl* hook : root->hooks) {
    if (hook == this) return;
  }
  root->hooks.Add(this);
}

// ---- geometry, state and painting ----

void YButton::UpdateRectangles() {
  YButtonBase::UpdateRectangles();
  flagsA = uint8_t(flagsA & ~(PressedByMouse | PressedByKey));
}

void YButton::GetVisualState(uint8_t& bits) {
  YButtonBase::GetVisualState(bits);
  bits = uint8_t(bits & ~StatePressed);
  if (IsSwitched() || (flagsA & (PressedByMouse | PressedByKey)) != 0) bits |= StatePressed;
}

YColor YButton::ComputeHighlight(YDrawer& drawer, uint8_t state) {
  const bool own = highlightColor.Alpha != 0;
  const bool styleOne = !own && highlightColorIndex == -1;
  YColor color = own ? highlightColor : drawer.GetColor(styleOne ? 1 : highlightColorIndex);
  const int32_t a = color.Alpha;
  const bool keep = own && (flagsB & KeepHighlightAlpha) != 0;
  int32_t shown = 0;
  if ((state & StatePressed) != 0) {
    if (pressedAlpha == 0) return color.WithAlpha(0);
    shown = ((a + 1) * pressedAlpha) >> 8;
    if (styleOne) color = ContrastColor(color);
    if (!keep) shown = (shown * PressedShare + PressedShare) >> 8;
  } else if ((state & StateHot) != 0) {
    shown = ((a + 1) * (keep ? KeptShare : HotShare)) >> 8;
  } else if ((flagsA & Marked) != 0) {
    shown = ((a + 1) * (keep ? KeptShare : MarkedShare)) >> 8;
  } else {
    shown = keep ? a : 0;
  }
  return color.WithAlpha(uint8_t(((shown + 1) * highlightOpacity) >> 8));
}

bool YButton::Paint(YDrawer& drawer) {
  if (controlType != LookNoBackground) {
    if ((flagsA & Switchable) != 0 && (flagsB & Colored) != 0) {
      colorize = YColor::FromValue(IsSwitched() ? SwitchedColor : UnswitchedColor);
    }
    return YButtonBase::Paint(drawer);
  }
  if (highlightOpacity == 0) return true;
  const YColor fill = ComputeHighlight(drawer, CurrentVisualState());
  if (fill.Alpha != 0) drawer.FillRectangle(YRect::FromSize(size.X, size.Y), fill, BlendAlphaBlend);
  return true;
}

void YButton::PaintContent(YDrawer& drawer) {
  YClipGuard clip(drawer, clientRect, true);
  if (clip.IsEmpty()) return;
  const YPoint available{int32_t(clientRect.GetWidth()), int32_t(clientRect.GetHeight())};
  const YCaptionRef shown = ChooseCaption(&drawer, available);
  if (const YCaption* painted = shown.Get()) painted->Paint(shown, drawer, clientRect, nullptr, captionOpacity);
}

void YButton::Repaint() {
  if (root == nullptr || !root->Has(Flag::LaidOut)) return;
  if (IsRoot()) {
    Relayout();
  } else if (Has(Flag::Visible)) {
    Invalidate();
  }
}

int32_t YButton::GetCursor(YPoint /*point*/, YStyleCursor*& /*cursor*/) { return CursorClickable; }

// ---- input ----

YPoint YButton::PointOf(const YControlEvent* event) { return YPoint{event->X, event->Y}; }

bool YButton::IsInVisiblePart(const YPoint* point) const {
  if (point == nullptr) return false;
  return visibleRect.Contains(point->X - windowPosition.X, point->Y - windowPosition.Y);
}

void YButton::OnPressEnd(const YPoint* point) {
  if (IsInVisiblePart(point)) Click(point);
}

void YButton::PressWithMouse(const YControlEvent* event) {
  const YPoint point = PointOf(event);
  flagsA |= PressedByMouse;
  if (!OnPressStart(&point)) flagsA = uint8_t(flagsA & ~PressedByMouse);
  Repaint();
}

int32_t YButton::OnEvent(YControlEvent* event) {
  const YPoint point = PointOf(event);
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftDoubleClick:
      if (!IsCtrlAlt(event->Input)) PressWithMouse(event);
      return 1;
    case YControlEvent::LeftButtonUp:
      if ((flagsA & PressedByMouse) == 0) return 1;
      flagsA = uint8_t(flagsA & ~PressedByMouse);
      Repaint();
      OnPressEnd(&point);
      return 1;
    case YControlEvent::KeyDown:
      if (event->Key != ButtonEnterKey) break;
      flagsA |= PressedByKey;
      Repaint();
      OnKeyPressStart(&point);
      return 1;
    case YControlEvent::KeyUp:
      if (event->Key != ButtonEnterKey) break;
      if ((flagsA & PressedByKey) != 0) {
        flagsA = uint8_t(flagsA & ~PressedByKey);
        Repaint();
      }
      OnKeyPressEnd(&point);
      return 1;
    default:
      break;
  }
  return YButtonBase::OnEvent(event);
}

int32_t YButton::OnUnhandledEvent(YControlEvent* event) {
  const bool enter = (event->Type == YControlEvent::KeyDown || event->Type == YControlEvent::KeyUp) &&
                     event->Key == ButtonEnterKey && (flagsB & DefaultButton) != 0;
  if (!enter) return YButtonBase::OnUnhandledEvent(event);
  const YPoint point = PointOf(event);
  if (event->Type == YControlEvent::KeyDown) {
    OnKeyPressStart(&point);
    flagsA |= PressedByKey;
    Repaint();
  } else {
    flagsA = uint8_t(flagsA & ~PressedByKey);
    Repaint();
    OnKeyPressEnd(&point);
  }
  return 1;
}

void YButton::Click(const YPoint* point) {
  if ((flagsA & Switchable) != 0 && (flagsA & TogglesOnClick) != 0) {
    if (radioGroup != nullptr) {
      RadioSwitch();
    } else {
      SetOwnSwitched(switched.Get() == 0);
    }
  }
  PostControlChange();
  YButtonClickArgs args{nullptr, this, this, point != nullptr ? *point : YPoint{}, point != nullptr};
  if (modalValue == ResultNone) {
    onButtonClick.ExecuteLater(nullptr, args);
    return;
  }
  const DeletionWatch watch(this);
  onButtonClick.ExecuteImmediately(args);
  // The handlers may have closed the window already, or deleted it.
  if (watch.Deleted()) return;
  if (root != nullptr && root->Has(Flag::WindowOpen)) root->CloseWindow(modalValue);
}

// ---- state ----

bool YButton::SaveState(YXmlNode& node) {
  bool wrote = YButtonBase::SaveState(node);
  if (radioGroup != nullptr || (flagsA & Switchable) != 0) {
    node.SetAttribute(ButtonKey("switched"), YVariant(IsSwitched()));
    wrote = true;
  }
  return wrote;
}

void YButton::LoadState(const YXmlNode& node) {
  YButtonBase::LoadState(node);
  if (!node.HasAttribute(ButtonKey("switched"))) return;
  const bool value = node.GetAttribute().GetBool();
  if (radioGroup != nullptr) {
    if (value) RadioSwitch();
  } else if ((flagsA & Switchable) != 0) {
    switched.Put(value ? 1 : 0);
  }
}
