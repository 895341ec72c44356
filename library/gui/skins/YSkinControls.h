#pragma once
// The other skinned controls of the product editor, as the editor's
// builder makes them: switch, button, slider, selector and value setter.
// Each adds LoadSkin after its base's operations (the switch and the button
// replace the knob's). Their looks and mouse handling are their skins';
// here are what they hold and what their construction sets.

#include <cstdint>
#include <memory>
#include <vector>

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

// The switch's timer: a tick fires the timer's event, repaints the switch
// and ends the timer.
class YSkinSwitchTimer : public YTimer {
 public:
  explicit YSkinSwitchTimer(YSkinSwitch& owner) : Owner(owner) {}
  void OnTimer() override;

 private:
  YSkinSwitch& Owner;
};

// A switch or command button: a knob whose strip holds one frame per state
// (or plain rounded rectangles, one per state), stepped or picked by
// clicks; a click on a pixel less opaque than "minclickalpha" goes to the
// control beneath.
class YSkinSwitch : public YSkinKnob {
 public:
  // A click area of the description, inclusive, in design pixels; a click
  // inside sets the state "value".
  struct Item {
    double Value = 0.0;
    YRect Area;
  };

  YSkinSwitch(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  // The knob's keys, then the switch's. Raises the knob's errors and the
  // required-attribute message of an item without "value", "pos" or "size".
  void LoadSkin(const YXmlNode& element, YImageLibrary* library) override;
  bool Paint(YDrawer& drawer) override;
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // Whether a click at the point (control coordinates) is the switch's.
  bool IsClickableAt(YPoint point);
  int32_t GetStateCount() const { return frameCount; }

  // Starts the timer (made on first use: timers need the GUI's timer
  // service); its tick fires its event, repaints the switch once and ends
  // it. The switch never starts it itself.
  void StartTimer(uint32_t periodMilliseconds);
  void StopTimer() { timer.reset(); }
  bool IsTimerRunning() const { return timer != nullptr; }

  YStringArray itemTexts;
  // Posted with the press of every left click the switch takes.
  YEvent<YControlPointArgs> onPress;
  // Fired (at once) whenever a click sets a state above one half.
  YEvent<YEventArgs> onSwitchedOn;
  std::unique_ptr<YSkinSwitchTimer> timer;
  // 1 for trigger switches: a left press fires the press event and steps
  // nothing (what the press triggers shows through the switch's value).
  uint8_t momentary = 0;
  uint8_t alpha0 = 255;
  uint8_t alpha1 = 255;
  uint8_t minClickAlpha = 0;
  bool clickSwitch = true;
  bool arrows = false;
  bool vertical = false;
  bool rectangleMode = false;
  YColor rectColor[2] = {YColor::FromValue(0xFF000000), YColor::FromValue(0xFF000000)};
  uint8_t rectFilled[2] = {255, 255};
  int32_t rectRound = 0;
  int32_t spacing = 0;
  std::vector<Item> items;

 private:
  void SetState(double f);
  // The next state after stepping by step (of n, wrapping).
  double SteppedState(int32_t step) const;
  // Hands a click the switch does not take to the next sibling under it.
  int32_t PassOn(YControlEvent* event);
  int32_t OnMomentary(YControlEvent* event, YPoint position);
  void FirePress(YControlEvent* event, YPoint position);
  int32_t OnSingleState(YControlEvent* event, YPoint position);
  int32_t OnLeftPress(YControlEvent* event, YPoint position);
  const Item* FindItem(YPoint position) const;
  void PaintRectangles(YDrawer& drawer, int32_t w, int32_t h);
};

// The base of knob-look buttons that act on a click: a left press takes
// the mouse (the button shows pressed while it is held) and a release
// inside the button is its click, run on the next GUI tick with the
// control's click event, outside the routing of the release. It neither
// drags nor takes the wheel.
class YSkinButton : public YSkinKnob {
 public:
  YSkinButton(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  int32_t OnEvent(YControlEvent* event) override;
  // The hand.
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // Fires the action event.
  virtual void OnClick();

  YEvent<YControlPointArgs> onAction;
  YString text;
  YString secondText;
  YImageSet buttonImages, buttonImagesDisabled;

 private:
  void OnClickEvent(YControlPointArgs* args);
};

// A skinned slider: a handle image moved along a straight track or a path
// of three points, over an optional nine-piece track image, with an
// optional shadow, a highlight band between the default and the value, and
// flat colours for the background and the band.
class YSkinSlider : public YDraggableValueControl {
 public:
  YSkinSlider(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  void Invalidate(const YRect* rect = nullptr) override;
  // The pointer entering or leaving repaints a slider with a follower (its
  // value shown while hovered); everything else is the draggable control's.
  int32_t OnEvent(YControlEvent* event) override;
  bool Paint(YDrawer& drawer) override;
  // Raises "Slider requires size if there are no images." and the
  // required-attribute message for "height".
  virtual void LoadSkin(const YXmlNode& element, YImageLibrary* library);
  // The handle in control coordinates, unrounded.
  YRectF GetHandleRect();

  YFontTemplate fontTemplate;
  YImageSet handle, handleDisabled;
  YImageSet shadow, shadowDisabled;
  YImageSet track, trackDisabled;
  YImageSet highlight, highlightDisabled;
  uint8_t disabledAlpha = SkinDefaultDisabledAlpha;
  bool pathMode = false;
  bool vertical = true;
  bool subpixel = true;
  YPointF pathPoints[3];
  YPointF handleHalfSize;
  YColor color = YColor::FromValue(0);
  YColor backgroundColor = YColor::FromValue(0);
  YSkinPair trackInset;
  YSkinPair trackShift;
  int32_t border = 0;
  YSkinPair trackCorner;
  int32_t start = 0;
  uint8_t shadowAlpha = 128;
  uint8_t highlightAlpha = 255;
  uint8_t bitmapAlpha = 255;
  uint8_t trackAlpha = 255;
  YControl* leader = nullptr;
  YControl* follower = nullptr;
  YSkinScale scale;

 private:
  void PaintHandleImage(YDrawer& drawer, YImageSet& normal, YImageSet& disabled, const YRectF& r, uint8_t alpha);
};

// A skinned selector: the selected item of an enumerated value as text over
// an optional nine-piece background, with click zones (and optional arrow
// triangles) at both ends that step, and the item menu in between.
class YSkinSelector : public YValueControl {
 public:
  YSkinSelector(YControl* parent, const YString& name, YValue* value, bool ownsValue);

  // Raises the required-attribute message for "size" without a background.
  virtual void LoadSkin(const YXmlNode& element, YImageLibrary* library);
  bool Paint(YDrawer& drawer) override;
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // The text shown for the value (the category hidden when asked).
  YString GetShownText() const;

  YFontTemplate fontTemplate;
  int32_t arrowZoneWidth = 0;
  int32_t arrowZoneHeight = 0;
  YImageSet images, imagesDisabled;
  YSkinScale scale;
  YColor backgroundColor = YColor::FromValue(0);
  YSkinPair corner;
  YSkinPair contentCorner;
  double resize = 1.0;
  uint8_t disabledAlpha = SkinDefaultDisabledAlpha;
  uint8_t bitmapAlpha = 255;
  bool showArrows = false;
  bool clickSwitch = false;
  bool hideCategory = false;
  YColor arrowColor = YColor::FromValue(0xFFFFFFFF);
  YColor arrowFillColor = YColor::FromValue(0xFFFFFFFF);
  int32_t arrowX = 0;
  int32_t arrowW = 0;
  int32_t arrowH = 0;

 private:
  // -1 and +1 for the two step zones, 0 between them.
  int32_t ZoneAt(YPoint position);
  void SelectIndex(int32_t index);
  void StepBy(int32_t count);
  void PaintArrow(YDrawer& drawer, YPoint tip, int32_t baseX, int32_t halfHeight, uint8_t alpha);
};

// An invisible click area that sets a parameter from "value" or "ratio".
class YSkinValueSetter : public YControl {
 public:
  // "ratio" when none is given.
  static constexpr double NoRatio = -1.0;

  YSkinValueSetter(YControl* parent, const YString& name, YParameter* parameter);

  bool Paint(YDrawer& drawer) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // "value" and "size" (both required) and "ratio".
  virtual void LoadSkin(const YXmlNode& element, YImageLibrary* library);
  // A left press sets the parameter: "ratio" when it is 0 or more, else
  // the parameter's reading of "value".
  int32_t OnEvent(YControlEvent* event) override;

  YParameter* parameter = nullptr;
  YString valueText;
  double ratio = NoRatio;
};
