// What the editor's skinned controls set when they are made; the button's
// and the value setter's clicks.

#include "gui/skins/YSkinControls.h"

#include "params/YParameter.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

// ---- button ----

YSkinButton::YSkinButton(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YSkinKnob(parent, name, shownValue, ownsValue) {
  // Buttons paint texts and looks beside the knob's picture.
  refreshesByPicture = false;
  Set(Flag::PressedLook);
  // A click while another window of the editor is active (the preset window
  // the button opened) is the button's whole: its release comes before the
  // window's activation.
  Set(Flag::InputWhileInactive);
  onClick.AddHandler(this, &YSkinButton::OnClickEvent);
}

int32_t YSkinButton::OnEvent(YControlEvent* event) {
  switch (event->Type) {
    // The press takes the mouse (the control's own handling captures it);
    // the second press of a double click is a press too.
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftDoubleClick:
    // The control's handling posts the click event for a release inside.
    case YControlEvent::LeftButtonUp:
      return 1;
    default:
      // Not the knob's dragging, wheel or keys: the control's own handling
      // (the right button's menu among it).
      return YControl::OnEvent(event);
  }
}

void YSkinButton::OnClickEvent(YControlPointArgs* /*args*/) { OnClick(); }

int32_t YSkinButton::GetCursor(YPoint /*point*/, YStyleCursor*& /*cursor*/) { return CursorClickable; }

void YSkinButton::OnClick() { onAction.ExecuteLater(nullptr, YControlPointArgs{nullptr, this, 0, 0}); }

// ---- value setter ----

YSkinValueSetter::YSkinValueSetter(YControl* parent, const YString& name, YParameter* target)
    : YControl(parent, name), parameter(target) {}

bool YSkinValueSetter::Paint(YDrawer& /*drawer*/) { return false; }

int32_t YSkinValueSetter::GetCursor(YPoint /*point*/, YStyleCursor*& /*cursor*/) { return CursorClickable; }

void YSkinValueSetter::LoadSkin(const YXmlNode& element, YImageLibrary* /*library*/) {
  valueText = element.GetRequiredAttribute(SkinKey("value")).ToString();
  ratio = ReadDoubleAttribute(element, SkinKey("ratio"), NoRatio);
  const YSkinPair extent = ReadRequiredPair(element, "size");
  SetSize(extent.X, extent.Y);
}

int32_t YSkinValueSetter::OnEvent(YControlEvent* event) {
  if (event->Type != YControlEvent::LeftButtonDown) return YControl::OnEvent(event);
  if (parameter == nullptr) return 1;
  parameter->SetNormalized(ratio < 0.0 ? parameter->TextToNormalized(valueText.View()) : ratio);
  parameter->CommitProcessingValue();
  parameter->SendChange(true, false, true);
  return 1;
}
