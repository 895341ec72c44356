#include "gui/controls/YCheckBox.h"

#include "core/YException.h"
#include "core/YLocker.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YValueControl.h"
#include "gui/styles/YStyle.h"
#include "system/YHashedName.h"
#include "system/YXmlEntities.h"
#include "system/YXmlNode.h"

namespace {

using Flag = YControl::Flag;

constexpr int32_t CheckEnterKey = 13;
constexpr char InvalidStateText[] = "Invalid checkbox state to get image to.";
// The caption alignment "left,center" of titled check boxes.
constexpr uint8_t LeftCenter = YCaption::BlockLeft;

YHashedName CheckKey(const char* text) { return YHashedName(YString::FromCString(text)); }

// The state byte as a check state: the top bit checks, 2 to 127 gray.
uint8_t Normalize(uint8_t value) {
  if ((value & 0x80) != 0) return YCheckBox::Checked;
  return value <= YCheckBox::Checked ? value : YCheckBox::Grayed;
}

// The slot of a state's image: state 1 first, then 0 and 2; -1 for others.
int32_t ImageSlot(int32_t shown) {
  switch (shown) {
    case YCheckBox::Checked:
      return 0;
    case YCheckBox::Unchecked:
      return 1;
    case YCheckBox::Grayed:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

YCheckBox::YCheckBox(YControl* parent, const YString& name, const YCaptionRef& shown,
                     const YLinkedValue<uint8_t>& link, const ChangeHandler* handler)
    : YCaptionControl(parent, name, shown) {
  state.Assign(link);
  state.Put(Normalize(state.Get()));
  defaultState = state.Get();
  controlType = LookCheckBox;
  layoutRatio.Y = 0;
  Set(Flag::HoverHighlight);
  styleFlags = uint8_t(styleFlags & ~YStyle::StyleFlagOwnInversion);
  captionOpacity = YStatic::TextOpacity;
  if (handler != nullptr) onChange.AddHandler(*handler);
}

YCheckBox::~YCheckBox() {
  if (group != nullptr) group->Remove(this);
}

void YCheckBox::LoadDescription(const YXmlNode& node) {
  YCaptionControl::LoadDescription(node);
  if (node.HasAttribute(CheckKey("threestate"))) {
    options = uint8_t(node.GetAttribute().GetBool() ? options | OptionThreeState : options & ~OptionThreeState);
  }
  if (node.HasAttribute(CheckKey("default"))) defaultState = node.GetAttribute().GetBool() ? Checked : Unchecked;
  if (node.HasAttribute(CheckKey("check"))) ChangeState(node.GetAttribute().GetBool() ? Checked : Unchecked);
  if (node.HasAttribute(CheckKey("radiobutton"))) {
    options = uint8_t(node.GetAttribute().GetBool() ? options | OptionRadioButton : options & ~OptionRadioButton);
  }
}

// ---- state ----

void YCheckBox::UpdateGroup() {
  if (group == nullptr) return;
  for (YCheckBox* member : group->members) {
    const uint8_t wanted = member == this ? Checked : Unchecked;
    if (member->state.Get() == wanted) continue;
    member->state.Put(wanted);
    member->Invalidate();
  }
  group->selected = this;
}

void YCheckBox::ChangeState(uint8_t next) {
  const bool differs = state.Get() != next;
  state.Put(next);
  if (!differs) return;
  Invalidate();
  UpdateGroup();
}

void YCheckBox::SetStateLink(const YLinkedValue<uint8_t>& link) {
  if (!state.Assign(link)) return;
  Invalidate();
  UpdateGroup();
}

void YCheckBox::Toggle() {
  const uint8_t current = state.Get();
  const uint8_t next = (options & OptionThreeState) != 0 ? uint8_t((current + 1) % 3)
                                                         : (current == Unchecked ? Checked : Unchecked);
  ChangeState(next);
  ExecuteOnChange();
}

bool YCheckBox::ResetToDefaultState() {
  if (state.Get() == defaultState) return false;
  state.Put(uint8_t(defaultState));
  Invalidate();
  UpdateGroup();
  ExecuteOnChange();
  return true;
}

bool YCheckBox::ResetToDefault(const YControlEvent* event) {
  constexpr uint8_t modifiers = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;
  if (event == nullptr || (event->Input & modifiers) == YControlEvent::ControlKey) return ResetToDefaultState();
  return ShowResetMenu();
}

bool YCheckBox::ShowResetMenu() {
  // The value controls' menu: the same entries, the same process-wide runner.
  std::vector<YValueControl::MenuEntry> entries;
  entries.push_back(YValueControl::MenuEntry{YString("Default value"),
                                             YString("Resets the parameter to its default value."),
                                             YValueControl::IconReset, YValueControl::CommandDefault});
  if (!helpText.IsEmpty()) {
    entries.push_back(YValueControl::MenuEntry{YString("Help"), YString("Displays information about the parameter."),
                                               YValueControl::IconHelp, YValueControl::CommandHelp});
  }
  const int32_t command = YValueControl::RunParameterMenu(*this, entries);
  if (command == YValueControl::CommandDefault) return ResetToDefaultState();
  if (command == YValueControl::CommandHelp) {
    (root != nullptr ? root : this)->ShowHelpFor(0, this);
    return true;
  }
  return false;
}

const YCaptionRef* YCheckBox::GetStateImage(int32_t shown) const {
  const int32_t slot = ImageSlot(shown);
  if (slot < 0) ThrowException(YString(InvalidStateText));
  return stateImageSet[slot] ? &stateImages[slot] : nullptr;
}

void YCheckBox::SetStateImage(int32_t shown, const YCaptionRef& image) {
  const int32_t slot = ImageSlot(shown);
  if (slot < 0) ThrowException(YString(InvalidStateText));
  stateImages[slot] = image;
  stateImageSet[slot] = !image.IsEmpty();
  Invalidate();
}

const YCaptionRef* YCheckBox::GetCheckStateImage(int32_t shown) const {
  const int32_t slot = ImageSlot(shown);
  return slot >= 0 && stateImageSet[slot] ? &stateImages[slot] : nullptr;
}

// ---- input ----

int32_t YCheckBox::OnEvent(YControlEvent* event) {
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      if (!visibleRect.Contains(event->X - windowPosition.X, event->Y - windowPosition.Y)) break;
      Toggle();
      return 1;
    case YControlEvent::RightButtonUp:
      return ResetToDefault(event) ? 1 : 0;
    case YControlEvent::KeyDown:
      if (event->Key != CheckEnterKey) break;
      Toggle();
      return 1;
    case YControlEvent::KeyUp:
      if (event->Key == CheckEnterKey) return 1;
      break;
    default:
      break;
  }
  return YCaptionControl::OnEvent(event);
}

// ---- window state ----

bool YCheckBox::SaveState(YXmlNode& node) {
  YCaptionControl::SaveState(node);
  node.SetAttribute(CheckKey("check"), YVariant(int32_t(state.Get())));
  return true;
}

void YCheckBox::LoadState(const YXmlNode& node) {
  YCaptionControl::LoadState(node);
  const bool present = node.HasAttribute(CheckKey("check"));
  state.Put(present ? uint8_t(node.GetAttribute().GetInt()) : uint8_t(defaultState));
}

void YCheckBox::ResetState() {
  YCaptionControl::ResetState();
  state.Put(uint8_t(defaultState));
}

// ---- groups ----

YCheckBoxGroup::~YCheckBoxGroup() {
  for (YCheckBox* member : members) member->group = nullptr;
}

void YCheckBoxGroup::Add(YCheckBox* box) {
  members.Add(box);
  box->group = this;
  if (selected != nullptr) {
    box->state.Put(YCheckBox::Unchecked);
  } else if (box->state.Get() != YCheckBox::Unchecked) {
    selected = box;
  }
}

void YCheckBoxGroup::Clear() {
  members.Free();
  selected = nullptr;
}

void YCheckBoxGroup::Remove(YCheckBox* box) {
  for (int32_t i = 0; i < members.GetCount(); ++i) {
    if (members[i] != box) continue;
    members.RemoveAt(i);
    break;
  }
  if (selected == box) selected = nullptr;
}

// ---- the titled check box ----

YTitledCheckBox::YTitledCheckBox(YControl* parent, const YString& name, const YString& title,
                                 const YString& description, const ChangeHandler* handler, Texts texts)
    : YCheckBox(parent, name, YCaptionRef(), YLinkedValue<uint8_t>(), handler) {
  const bool plain = texts == Texts::Plain;
  YString markup("<b>");
  markup.Append(plain ? EscapeXmlText(title) : title);
  markup.Append(YTextView("</b><p>"));
  markup.Append(plain ? EscapeXmlText(description) : description);
  YCaptionRef made;
  made.Edit().SetFormattedText(markup);
  SetCaption(made);
  {
    YLocker hold(&captionLock);
    caption.Edit().BlockAlignment = LeftCenter;
  }
  styleFlags = uint8_t(styleFlags & ~YStyle::StyleFlagUpperCase);
}
