#pragma once
// YValueControl: the base of every control bound to a value (knobs, value
// buttons, sliders, trackers, switchers, selectors, the editor's parameter
// controls). It holds a value and optionally a second one, the top of an
// interval, shows their display text as its caption and a bar from the
// default to the value, and gives all value controls the same reset,
// parameter menu, text entry, time tap and window-state keys ("Value",
// "MaxValue", "selected"). Dragging belongs to the controls built on it.
//
// The text entry is a non-modal edit dialog (YEditDialog) the control owns.
// The parameter menu comes from a class built later: until it exists the
// control reaches it through the process-wide seam below; without an
// installed seam the parameter menu reports that it was closed.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/YString.h"
#include "gui/controls/YCaptionControl.h"
#include "gui/styles/YStyledControl.h"

class YEditDialog;
class YValue;
struct YTextEventArgs;
struct YControlEvent;

class YValueControl : public YCaptionControl, public YStyledControl {
 public:
  // Bits of valueFlags.
  static constexpr uint8_t FlagHorizontal = 0x01;
  static constexpr uint8_t FlagOwnsValue = 0x02;
  static constexpr uint8_t FlagOwnsMaximum = 0x04;
  static constexpr uint8_t FlagValueMenu = 0x08;
  static constexpr uint8_t FlagTextEntry = 0x10;
  static constexpr uint8_t FlagHandle = 0x20;
  static constexpr uint8_t FlagUnordered = 0x40;
  static constexpr uint8_t FlagGroupedMenu = 0x80;
  static constexpr uint8_t DefaultFlags = 0xB9;

  // Commands and standard icons of the parameter menu.
  static constexpr int32_t CommandDefault = 1;
  static constexpr int32_t IconReset = 116;

  // ---- the popup-menu seam (entries of two lines: YControl::MenuEntry) ----
  // Runs a popup menu with the control as parent, modally, and gives back
  // the chosen command (0: closed without a choice).
  using MenuRunner = std::function<int32_t(YControl& parent, const std::vector<MenuEntry>& entries)>;
  static MenuRunner RunMenu;
  // RunMenu when one is set, else a popup menu of the entries at the parent,
  // run through YModalScript::Run.
  static int32_t RunParameterMenu(YControl& parent, const std::vector<MenuEntry>& entries);


  // Values may be null; the owned ones go with the control. With a value the
  // caption shows its text at once.
  YValueControl(YControl* parent, const YString& name, YValue* value, bool ownsValue, YValue* maxValue, bool ownsMax);
  ~YValueControl() override;

  // ---- the control operations replaced here ----
  // The caption control's keys, then the sub-items "value" and "maxvalue"
  // (their "type" names a value type of the GUI type registry): each
  // replaces the value, which the control then owns.
  void LoadDescription(const YXmlNode& node) override;
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  void UpdateRectangles() override;
  // The value bar (when showBar is set), then the caption.
  void PaintContent(YDrawer& drawer) override;
  void Refresh(const YRect* rect = nullptr) override;
  // "Value" and "MaxValue" sub-items; ones left without content are removed.
  bool SaveState(YXmlNode& node) override;
  // "selected" picks the value's setting by index; else "Value" (or the node
  // itself, the older form) and "MaxValue".
  void LoadState(const YXmlNode& node) override;
  void ResetState() override;

  // ---- the value control's own operations ----
  // Replaces the value (deleting an owned one) and refreshes.
  virtual void SetValue(YValue* newValue, bool owned);
  // The caption that names the value; the base's is empty.
  virtual YCaptionRef GetNameCaption();
  // The text that names the value in dialogs: the caption of the label in
  // front of the control (its twin), else the name caption, else the
  // display name of the parameter the control is bound to.
  virtual YString GetDescriptionText(bool forMaximum);
  // The caption of the value's unit; the base's is empty.
  virtual YCaptionRef GetUnitCaption();

  // ---- what the style reads ----
  int32_t GetValueSourceCount() const override;
  double GetNormalizedValue(int32_t source) const override;

  // The caption from the value (see the value text rules in the source).
  void UpdateValueText();
  void StepValue(int32_t count, bool forMaximum);
  void SetNormalizedValue(double x, bool forMaximum);
  // The time tap: a press starts the one process-wide tap, the release
  // gives the elapsed seconds to the value.
  void TapValue(bool pressed, bool forMaximum);
  // Without an event both values go to their defaults. With one, exactly
  // Ctrl among Ctrl, Alt and Shift resets, anything else opens the parameter
  // menu (true). Without a value only the maximum resets.
  bool ResetToDefault(const YControlEvent* event);
  // "Default value" and, with a help text, "Help"; true for a chosen entry.
  bool ShowParameterMenu();
  // Opens the non-modal edit dialog for the value ("ValueByText") or the
  // maximum ("EditDialog"), replacing an open one; "Ok" applies the text.
  void EditValueAsText(bool forMaximum);
  void ApplyValueText(const YString& text);
  void ApplyMaximumText(const YString& text);

  YValue* GetTarget(bool forMaximum) const { return forMaximum ? maxValue : value; }

  // ---- fields ----
  YValue* value = nullptr;
  YValue* maxValue = nullptr;
  // The menu of values opened last (the popup menu, owned).
  std::unique_ptr<YControl> valueMenu;
  uint8_t valueFlags = DefaultFlags;
  bool textColored = true;
  uint8_t showBar = 0;
  uint8_t textAlpha = 255;
  int32_t textAlphaIndex = -1;
  int32_t textMixIndex = -1;
  // The open text-entry dialog, owned.
  std::unique_ptr<YEditDialog> textDialog;

 private:
  // Both values to their defaults; change listeners and a refresh when
  // either changed.
  bool ResetBoth();
  void ApplyText(bool forMaximum, const YString& text);
  void OnValueText(YTextEventArgs* args);
  void OnMaximumText(YTextEventArgs* args);
  void StateChanged();
};
