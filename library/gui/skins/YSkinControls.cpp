// What the editor's skinned controls set when they are made.

#include "gui/skins/YSkinControls.h"

#include "system/YHashedName.h"
#include "system/YXmlNode.h"

// ---- switch ----

void YSkinSwitchTimer::OnTimer() {
  YSkinSwitch& owner = Owner;
  owner.Invalidate(nullptr);
  // Ends this timer: nothing of it may be used after this line.
  owner.StopTimer();
}

YSkinSwitch::YSkinSwitch(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YSkinKnob(parent, name, shownValue, ownsValue) {}

void YSkinSwitch::StartTimer(uint32_t periodMilliseconds) {
  if (timer == nullptr) timer = std::make_unique<YSkinSwitchTimer>(*this);
  timer->Start(periodMilliseconds);
}

// ---- button ----

YSkinButton::YSkinButton(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YSkinKnob(parent, name, shownValue, ownsValue) {}

int32_t YSkinButton::GetCursor(YPoint /*point*/, YStyleCursor*& /*cursor*/) { return CursorClickable; }

void YSkinButton::OnClick() { onAction.ExecuteLater(nullptr, YControlPointArgs{nullptr, this, 0, 0}); }

// ---- slider ----

YSkinSlider::YSkinSlider(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YDraggableValueControl(parent, name, shownValue, ownsValue) {
  controlType = SkinTypeNoBackground;
  Set(Flag::HoverHighlight);
}

void YSkinSlider::Invalidate(const YRect* rect) { YSkinControlInvalidate(this, follower, rect); }

void YSkinSlider::LoadSkin(const YXmlNode& /*element*/, YImageLibrary* /*library*/) {}

// ---- selector ----

YSkinSelector::YSkinSelector(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YValueControl(parent, name, shownValue, ownsValue, nullptr, false) {}

void YSkinSelector::LoadSkin(const YXmlNode& /*element*/, YImageLibrary* /*library*/) {}

// ---- value setter ----

YSkinValueSetter::YSkinValueSetter(YControl* parent, const YString& name, YParameter* target)
    : YControl(parent, name), parameter(target) {}

bool YSkinValueSetter::Paint(YDrawer& /*drawer*/) { return false; }

int32_t YSkinValueSetter::GetCursor(YPoint /*point*/, YStyleCursor*& /*cursor*/) { return CursorClickable; }

void YSkinValueSetter::LoadSkin(const YXmlNode& element, YImageLibrary* /*library*/) {
  static const YHashedName valueKey = YHashedName::FromAscii("value");
  static const YHashedName ratioKey = YHashedName::FromAscii("ratio");
  static const YHashedName sizeKey = YHashedName::FromAscii("size");
  valueText = ReadTextAttribute(element, valueKey);
  ratio = ReadDoubleAttribute(element, ratioKey, NoRatio);
  const YSkinPair extent = ReadPairAttribute(element, sizeKey, YSkinPair{});
  SetSize(extent.X, extent.Y);
}
