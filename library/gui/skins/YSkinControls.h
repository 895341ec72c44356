#pragma once
// The other skinned controls of the product editor, as the editor's
// builder makes them: switch, button, slider, selector and value setter.
// Each adds LoadSkin after its base's operations (the switch and the button
// replace the knob's). Their looks and mouse handling are their skins';
// here are what they hold and what their construction sets.

#include <cstdint>
#include <memory>

#include "core/YEvent.h"
#include "core/YStringArray.h"
#include "graphics/YImageSet.h"
#include "gui/YControlEvent.h"
#include "gui/YTimer.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/skins/YSkinConventions.h"
#include "gui/skins/YSkinKnob.h"

class YParameter;
class YSkinSwitch;

// The switch's timer: a tick repaints the switch and ends the timer.
class YSkinSwitchTimer : public YTimer {
 public:
  explicit YSkinSwitchTimer(YSkinSwitch& owner) : Owner(owner) {}
  void OnTimer() override;

 private:
  YSkinSwitch& Owner;
};

// A switch or command button: a knob in state mode or over an on/off value.
class YSkinSwitch : public YSkinKnob {
 public:
  YSkinSwitch(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  // Starts the timer (made on first use: timers need the GUI's timer
  // service); its tick repaints the switch once and ends it.
  void StartTimer(uint32_t periodMilliseconds);
  void StopTimer() { timer.reset(); }
  bool IsTimerRunning() const { return timer != nullptr; }

  YStringArray itemTexts;
  YEvent<YControlPointArgs> onPress;
  std::unique_ptr<YSkinSwitchTimer> timer;
  // 1 for trigger switches.
  uint8_t momentary = 0;
};

// The base of knob-look buttons that act on a click.
class YSkinButton : public YSkinKnob {
 public:
  YSkinButton(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  // The hand.
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // Fires the action event.
  virtual void OnClick();

  YEvent<YControlPointArgs> onAction;
  YString text;
  YString secondText;
  YImageSet buttonImages, buttonImagesDisabled;
};

// A skinned slider.
class YSkinSlider : public YDraggableValueControl {
 public:
  static constexpr int32_t ImageSlotCount = 16;

  YSkinSlider(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  void Invalidate(const YRect* rect = nullptr) override;
  virtual void LoadSkin(const YXmlNode& element, YImageLibrary* library);

  YFontTemplate fontTemplate;
  YImageSet imageSlots[ImageSlotCount];
  YControl* leader = nullptr;
  YControl* follower = nullptr;
  YSkinScale scale;
};

// A skinned selector (a menu of the value's settings).
class YSkinSelector : public YValueControl {
 public:
  YSkinSelector(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  virtual void LoadSkin(const YXmlNode& element, YImageLibrary* library);

  YFontTemplate fontTemplate;
  YImageSet images, imagesDisabled;
  YStringArray items;
  YSkinScale scale;
  double selectorScale = 1.0;
};

// An invisible click area that sets a parameter from "value" or "ratio".
class YSkinValueSetter : public YControl {
 public:
  // "ratio" when none is given.
  static constexpr double NoRatio = -1.0;

  YSkinValueSetter(YControl* parent, const YString& name, YParameter* parameter);

  bool Paint(YDrawer& drawer) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // "value", "ratio" and "size".
  virtual void LoadSkin(const YXmlNode& element, YImageLibrary* library);

  YParameter* parameter = nullptr;
  YString valueText;
  double ratio = NoRatio;
};
