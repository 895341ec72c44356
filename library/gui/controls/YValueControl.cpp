#include "gui/controls/YValueControl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/YLocker.h"
#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/YControlEvent.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/YParameterBinding.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YPopupMenu.h"
#include "params/YParameter.h"
#include "params/YValue.h"
#include "platform/YPlatformClock.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"
#include "windows/YWindows.h"

YValueControl::MenuRunner YValueControl::RunMenu;

namespace {

// The tag of a value-entry dialog under which it keeps the value it edits
// (borrowed), "VTXT".
constexpr uint32_t EditedValueTag = uint32_t('V') << 24 | uint32_t('T') << 16 | uint32_t('X') << 8 | uint32_t('T');

// The open value-entry dialog of the value, whichever control of it asked.
YEditDialog* FindOpenValueDialog(const YValue* target) {
  for (int32_t i = 0; i < YWindows::GetWindowCount(); ++i) {
    YControl* window = YWindows::GetWindow(i);
    if (window == nullptr || window->FindTag(EditedValueTag) != target) continue;
    if (window->Has(YControl::Flag::WindowOpen)) return static_cast<YEditDialog*>(window);
  }
  return nullptr;
}

// Text layout flags of a value's caption: one line, centred both ways.
constexpr uint8_t ValueTextFlags = 0x19;
// A new empty caption of a value control: single line, centred vertically.
constexpr uint8_t EmptyCaptionFlags = 24;

// The one process-wide start of a time tap (0: none running).
uint32_t TapStart = 0;

YString Text(const char* text) { return YString::FromCString(text); }
YHashedName Key(const char* text) { return YHashedName(Text(text)); }

// The style's value colour of a control: its colourise colour as the style
// resolves it for the control's state.
YColor ValueColorOf(YControl& control, YStyleBase& style, uint8_t state) {
  return style.ResolveColor(control.GetColorizeColor(), &control, state);
}

// The text colour mixed toward the value colour by w (0..255).
YColor Mix(YColor text, YColor toward, int32_t w) {
  if (w <= 0) return text;
  if (w >= 255) return YColor{toward.Blue, toward.Green, toward.Red, text.Alpha};
  auto mix = [w](uint8_t a, uint8_t b) { return uint8_t((a * (255 - w) + b * w) / 256); };
  return YColor{mix(text.Blue, toward.Blue), mix(text.Green, toward.Green), mix(text.Red, toward.Red), text.Alpha};
}

// A bar position along [low, high]: low + round(n (high - low)), kept inside.
int32_t Position(int32_t low, int32_t high, double n) {
  const int32_t p = low + int32_t(std::lround(n * double(high - low)));
  return std::clamp(p, std::min(low, high), std::max(low, high));
}

// Stores the value into the named sub-item; a sub-item left empty goes again.
void StoreInto(YXmlNode& node, const char* name, YValue& stored) {
  YXmlNode& sub = node.GetOrAddSubItem(Text(name));
  stored.Serialize(YSettingsArchive(YSettingsArchive::Storing, sub));
  if (sub.GetAttributeCount() == 0 && sub.GetSubItemCount() == 0) node.RemoveSubItem(&sub, false);
}

// Loading only reads the node.
void LoadFrom(const YXmlNode& node, YValue& loaded) {
  loaded.Serialize(YSettingsArchive(0, const_cast<YXmlNode&>(node)));
}

}  // namespace

YValueControl::YValueControl(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue,
                             YValue* maximum, bool ownsMax)
    : YCaptionControl(parent, name, YCaptionRef(YString(), EmptyCaptionFlags)), value(shownValue), maxValue(maximum) {
  valueFlags = uint8_t(DefaultFlags | (ownsValue ? FlagOwnsValue : 0) | (ownsMax ? FlagOwnsMaximum : 0));
  if (value != nullptr) {
    Invalidate();
    UpdateValueText();
  }
}

YValueControl::~YValueControl() {
  if ((valueFlags & FlagOwnsValue) != 0) delete value;
  value = nullptr;
  if ((valueFlags & FlagOwnsMaximum) != 0) delete maxValue;
  maxValue = nullptr;
  textDialog.reset();
  valueMenu.reset();
}

// ---- value text and painting ----

void YValueControl::UpdateValueText() {
  if (value == nullptr) {
    YLocker hold(&captionLock);
    caption = YCaptionRef(YString(), EmptyCaptionFlags);
    return;
  }
  YCaptionRef shown;
  if (maxValue != nullptr) {
    if (value->GetNormalized() > maxValue->GetNormalized() && (valueFlags & FlagUnordered) == 0) {
      const double low = maxValue->GetNormalized();
      const double high = value->GetNormalized();
      value->SetNormalized(low);
      maxValue->SetNormalized(high);
      ExecuteOnChange();
    }
    YString text = value->ToDisplayText();
    text.Append(YTextView(" .. ", 4));
    text.Append(maxValue->ToDisplayText().View());
    {
      YLocker hold(&captionLock);
      shown = caption;
    }
    shown.Edit().SetText(text);
  } else {
    shown = YCaptionRef(value->ToDisplayText(), YValue::CaptionAlignment);
  }
  YCaption& edited = shown.Edit();
  YStyleBase* windowStyle = GetStyle();
  if (textColored) {
    uint8_t alpha = textAlpha;
    if (textAlphaIndex >= 0 && windowStyle != nullptr) alpha = uint8_t(windowStyle->GetMetric(textAlphaIndex));
    edited.TextOpacity = alpha;
    edited.ImageOpacity = alpha;
    if (textMixIndex >= 0 && windowStyle != nullptr) {
      const uint8_t state = CurrentVisualState();
      const YColor text = windowStyle->GetColor(1, this, state);
      const YColor toward = ValueColorOf(*this, *windowStyle, state);
      const int32_t w = (toward.Alpha + 1) * windowStyle->GetMetric(textMixIndex) / 256;
      edited.ExplicitColor = Mix(text, toward, w);
      edited.TextColorIndex = -1;
    }
  }
  edited.TextLayoutFlags = ValueTextFlags;
  YLocker hold(&captionLock);
  caption = shown;
}

void YValueControl::GetMinimalContentSize(int32_t& width, int32_t& height) {
  UpdateValueText();
  YCaptionControl::GetMinimalContentSize(width, height);
}

void YValueControl::UpdateRectangles() {
  YCaptionControl::UpdateRectangles();
  Refresh();
}

void YValueControl::Refresh(const YRect* rect) {
  Invalidate(rect);
  UpdateValueText();
}

void YValueControl::PaintContent(YDrawer& drawer) {
  UpdateValueText();
  YStyleBase* windowStyle = GetStyle();
  if (value != nullptr && showBar != 0 && windowStyle != nullptr && !clientRect.IsEmpty()) {
    const double from = value->GetDefaultNormalized();
    const double to = value->GetNormalizedQuantised();
    YRect bar = clientRect;
    if ((valueFlags & FlagHorizontal) != 0) {
      const int32_t a = Position(clientRect.Left, clientRect.Right, from);
      const int32_t b = Position(clientRect.Left, clientRect.Right, to);
      bar.Left = std::min(a, b);
      bar.Right = std::max(a, b);
    } else {
      const int32_t a = Position(clientRect.Bottom, clientRect.Top, from);
      const int32_t b = Position(clientRect.Bottom, clientRect.Top, to);
      bar.Top = std::min(a, b);
      bar.Bottom = std::max(a, b);
    }
    drawer.FillRectangle(bar, ValueColorOf(*this, *windowStyle, CurrentVisualState()), BlendAlphaBlend);
  }
  YCaptionControl::PaintContent(drawer);
}

int32_t YValueControl::GetValueSourceCount() const {
  if (value == nullptr) return 0;
  return maxValue != nullptr ? 2 : 1;
}

double YValueControl::GetNormalizedValue(int32_t source) const {
  const YValue* read = source == 0 ? value : maxValue;
  return read != nullptr ? read->GetNormalizedQuantised() : 0.0;
}

// ---- description and state ----

void YValueControl::LoadDescription(const YXmlNode& node) {
  YCaptionControl::LoadDescription(node);
  struct Slot {
    const char* Name;
    YValue** Target;
    uint8_t OwnBit;
  };
  for (const Slot& slot : {Slot{"value", &value, FlagOwnsValue}, Slot{"maxvalue", &maxValue, FlagOwnsMaximum}}) {
    const YXmlNode* sub = node.FindSubItem(Text(slot.Name));
    if (sub == nullptr) continue;
    std::unique_ptr<YValue> made = GetGuiTypeRegistry().CreateValue(*sub);
    if (made == nullptr) continue;
    if ((valueFlags & slot.OwnBit) != 0) delete *slot.Target;
    *slot.Target = made.release();
    valueFlags |= slot.OwnBit;
  }
  Refresh();
}

void YValueControl::SetValue(YValue* newValue, bool owned) {
  if ((valueFlags & FlagOwnsValue) != 0 && newValue != value) delete value;
  value = newValue;
  valueFlags = uint8_t(owned ? valueFlags | FlagOwnsValue : valueFlags & ~FlagOwnsValue);
  Refresh();
}

YCaptionRef YValueControl::GetNameCaption() { return YCaptionRef(YString(), EmptyCaptionFlags); }

YCaptionRef YValueControl::GetUnitCaption() { return YCaptionRef(YString(), EmptyCaptionFlags); }

YString YValueControl::GetDescriptionText(bool /*forMaximum*/) {
  YString text;
  // The label placed in front of the control names it first.
  if (auto* label = dynamic_cast<YCaptionControl*>(twin)) label->GetCaptionCopy().GetText(text);
  if (!text.IsEmpty()) return text;
  GetNameCaption().GetText(text);
  if (!text.IsEmpty()) return text;
  // A control without a name of its own (an editor's knob, named by its
  // art) is named by the parameter it is bound to.
  if (const YParameter* parameter = GetBoundParameter(*this)) text = parameter->GetDisplayName(false);
  return text;
}

bool YValueControl::SaveState(YXmlNode& node) {
  const bool stored = YCaptionControl::SaveState(node);
  if (value != nullptr) StoreInto(node, "Value", *value);
  if (maxValue != nullptr) StoreInto(node, "MaxValue", *maxValue);
  return value != nullptr || maxValue != nullptr ? true : stored;
}

void YValueControl::LoadState(const YXmlNode& node) {
  YCaptionControl::LoadState(node);
  if (node.HasAttribute(Key("selected"))) {
    if (value != nullptr) value->SetIndex(node.GetAttribute().GetInt());
  } else {
    if (value != nullptr) {
      const YXmlNode* sub = node.FindSubItem(Text("Value"));
      LoadFrom(sub != nullptr ? *sub : node, *value);
    }
    if (maxValue != nullptr) {
      // A state without the sub-item loads the maximum's default, as saving
      // left it out at its default.
      const YXmlNode* sub = node.FindSubItem(Text("MaxValue"));
      YXmlNode empty(Text("MaxValue"));
      LoadFrom(sub != nullptr ? *sub : empty, *maxValue);
    }
  }
  Refresh();
  StateChanged();
}

void YValueControl::ResetState() {
  YCaptionControl::ResetState();
  if (value != nullptr) value->ResetToDefault();
  if (maxValue != nullptr) maxValue->ResetToDefault();
  Refresh();
  StateChanged();
}

void YValueControl::StateChanged() { onChange.ExecuteImmediately(YEventArgs{nullptr, this, 0}); }

// ---- changing the value ----

void YValueControl::StepValue(int32_t count, bool forMaximum) {
  YValue* target = GetTarget(forMaximum);
  if (count == 0 || target == nullptr) return;
  if (target->Step(count)) Refresh();
  ExecuteOnChange();
}

void YValueControl::SetNormalizedValue(double x, bool forMaximum) {
  YValue* target = GetTarget(forMaximum);
  if (target == nullptr) return;
  if (target->SetNormalized(YValueText::Limit01(x))) Refresh();
  ExecuteOnChange();
}

void YValueControl::TapValue(bool pressed, bool forMaximum) {
  YValue* target = GetTarget(forMaximum);
  if (target == nullptr) return;
  if (pressed) {
    TapStart = PlatformMilliseconds();
    return;
  }
  if (TapStart == 0) return;
  const double seconds = double(PlatformMilliseconds() - TapStart) * 0.001;
  TapStart = 0;
  if (target->SetFromPeriod(seconds)) Refresh();
  ExecuteOnChange();
}

bool YValueControl::ResetBoth() {
  bool changed = false;
  if (value != nullptr) changed = value->ResetToDefault();
  if (maxValue != nullptr) changed = maxValue->ResetToDefault() || changed;
  ExecuteOnChange();
  if (changed) Refresh();
  return changed;
}

bool YValueControl::ResetToDefault(const YControlEvent* event) {
  if (event == nullptr || value == nullptr) return ResetBoth();
  constexpr uint8_t modifiers = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;
  if ((event->Input & modifiers) == YControlEvent::ControlKey) return ResetBoth();
  ShowParameterMenu();
  return true;
}

int32_t YValueControl::RunParameterMenu(YControl& parent, const std::vector<MenuEntry>& entries) {
  if (RunMenu) return RunMenu(parent, entries);
  auto menu = std::make_unique<YPopupMenu>(&parent, Text("ParameterMenu"));
  for (const MenuEntry& entry : entries)
    menu->AddItem(new YMenuItem(entry.Text, entry.Description, entry.Icon, entry.Command));
  YModalScript::Run(*menu);
  return menu->resultId > 0 ? int32_t(menu->resultId) : 0;
}

bool YValueControl::ShowParameterMenu() {
  std::vector<MenuEntry> entries;
  entries.push_back(
      MenuEntry{Text("Default value"), Text("Resets the parameter to its default value."), IconReset, CommandDefault});
  if (!helpText.IsEmpty()) {
    entries.push_back(
        MenuEntry{Text("Help"), Text("Displays information about the parameter."), IconHelp, CommandHelp});
  }
  const int32_t command = RunParameterMenu(*this, entries);
  if (command == CommandDefault) {
    bool changed = false;
    if (value != nullptr) changed = value->ResetToDefault();
    if (maxValue != nullptr) changed = maxValue->ResetToDefault() || changed;
    if (changed) {
      ExecuteOnChange();
      Refresh();
    }
    return true;
  }
  if (command == CommandHelp) {
    (root != nullptr ? root : this)->ShowHelpFor(0, this);
    return true;
  }
  return false;
}

// ---- text entry ----

void YValueControl::EditValueAsText(bool forMaximum) {
  YValue* target = GetTarget(forMaximum);
  if (target == nullptr) return;
  YCursorOverrideGuard guard(this);
  YString title = Text(forMaximum ? "Enter new maximum value" : "Enter new value");
  const YString description = GetDescriptionText(forMaximum);
  if (!description.IsEmpty()) {
    title.Append(YTextView(" : ", 3));
    title.Append(description.View());
  }
  const YString text = target->ToDisplayText();
  const YCharFilter& filter = target->GetCharacterFilter();
  // One value-entry window per value: a second request, from this control or
  // another of the same value (a knob and its value text), brings the open
  // one forward with the current value instead of opening another beside it.
  if (!forMaximum) {
    if (YEditDialog* open = FindOpenValueDialog(target)) {
      if (open->editor != nullptr) {
        open->editor->SetText(text);
        open->editor->SetSelection(0, YEditControl::SelectAllEnd);
      }
      open->ShowWindow();
      return;
    }
  }
  // One text-entry dialog at a time: the older one goes first.
  textDialog.reset();
  if (forMaximum) {
    textDialog.reset(OpenEditDialog(this, title, text, YEditDialogHandler::Make(this, &YValueControl::OnMaximumText),
                                    true, filter, false));
    return;
  }
  // Placed next to this control by the dialog itself.
  auto* dialog = new YEditDialog(this, YString("ValueByText"), title, text, true, filter, false,
                                 YEditDialog::ModeSingleLine, false);
  textDialog.reset(dialog);
  dialog->SetTag(EditedValueTag, target, false);
  dialog->onText.AddHandler(this, &YValueControl::OnValueText);
  // Frequencies, times and note numbers add a panel that helps to fill the
  // field; the dialog is placed again, measured with it.
  target->AddEntryPanel(dialog);
  dialog->PlaceAtControl(this);
  dialog->Open();
}

void YValueControl::OnValueText(YTextEventArgs* args) { ApplyText(false, args->Text); }

void YValueControl::OnMaximumText(YTextEventArgs* args) { ApplyText(true, args->Text); }

void YValueControl::ApplyText(bool forMaximum, const YString& text) {
  YValue* target = GetTarget(forMaximum);
  if (target == nullptr) return;
  target->FromDisplayText(text.View());
  target->Clamp();
  ExecuteOnChange();
  Refresh();
}

void YValueControl::ApplyValueText(const YString& text) { ApplyText(false, text); }

void YValueControl::ApplyMaximumText(const YString& text) { ApplyText(true, text); }
