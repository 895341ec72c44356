// What the editor's skinned controls set when they are made; the button's
// and the value setter's clicks.

#include "gui/skins/YSkinControls.h"

#include "params/YParameter.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

// ---- button ----

YSkinButton::YSkinButton(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YSkinKnob(parent, name, shownValue, ownsValue) {}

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
