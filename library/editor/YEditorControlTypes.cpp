// The editor's control types: what each "control" element of the GUI
// description makes from its "type" and "target", what the control is bound
// to, and the links it sets up between the multiparameters and their
// controls.

#include <memory>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringArray.h"
#include "editor/YEditorAnalyzerDisplay.h"
#include "editor/YEditorNames.h"
#include "editor/YEditorTuner.h"
#include "editor/YMultiParameterBinding.h"
#include "editor/YPluginGuiWindow.h"
#include "editor/YPresetSelector.h"
#include "gui/YParameterBinding.h"
#include "gui/controls/YBarMeter.h"
#include "gui/controls/YMessageBox.h"
#include "gui/skins/YByteValue.h"
#include "gui/skins/YSkinControls.h"
#include "gui/skins/YSkinConventions.h"
#include "gui/skins/YSkinImage.h"
#include "gui/skins/YSkinKnob.h"
#include "gui/skins/YSkinNeedle.h"
#include "gui/skins/YSkinOrderControl.h"
#include "gui/skins/YSkinUnitsDisplay.h"
#include "gui/skins/YSkinXYPad.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginDescription.h"
#include "system/YXmlNode.h"

namespace {

// The tag under which a meter owns its bar painter.
constexpr uint32_t MeterPainterTag = YControl::MakeTag("MBAR");

// A target with any character other than digits and "-" names a command.
bool IsCommandTarget(const YString& target) {
  for (int32_t i = 0; i < target.GetLength(); ++i)
    if ((target[i] < u'0' || target[i] > u'9') && target[i] != u'-') return true;
  return false;
}

// A multiparameter number: an optional "-", then decimal digits (0 without).
int32_t ParseMultiNumber(const YString& text) {
  int32_t i = 0;
  const bool negative = text.GetLength() > 0 && text[0] == u'-';
  if (negative) i = 1;
  int64_t value = 0;
  for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9' && value < 1000000000; ++i)
    value = value * 10 + (text[i] - u'0');
  return int32_t(negative ? -value : value);
}

int32_t ReadInteger(const YXmlNode& element, const char* name, int32_t defaultValue) {
  const YHashedName key = YHashedName::FromAscii(name);
  return element.HasAttribute(key) ? element.GetAttribute().GetInt() : defaultValue;
}

YString ReadText(const YXmlNode& element, const char* name) {
  return element.GetAttributeText(YHashedName::FromAscii(name), YString());
}

[[noreturn]] void ThrowNumberError(const char* pattern, int32_t shown, int32_t count, const YString& text) {
  YFormat message(YString::FromCString(pattern));
  message << shown << count << text;
  ThrowException(message);
}

// "source" of an analyser or tuner: required, 1 to 16.
void CheckDisplaySource(const YXmlNode& element, const char* message) {
  const int32_t source = element.GetRequiredAttribute(YHashedName::FromAscii("source")).GetInt();
  if (source < 1 || source > 16) ThrowException(YString::FromCString(message));
}

// The fields of a comma list as integers.
void ReadNumberList(const YString& text, char16_t separator, YArray<int32_t, 8>& numbers) {
  YStringArray fields;
  Split(text, separator, fields, YString());
  for (const YString& field : fields) numbers.Add(ParseMultiNumber(field));
}

}  // namespace

// ---- the dispatch ----

YBuiltEditorControl YPluginGuiWindow::CreateControl(const YXmlNode& element, const YString& type,
                                                    const YString& target) {
  YBuiltEditorControl built;
  if (SameName(type, "analyzer")) {
    CheckDisplaySource(element, AnalyzerSourceText);
    return BuildAnalyzerControl(*this, plugin, element, ReadInteger(element, "source", 0));
  }
  if (SameName(type, "tuner")) {
    CheckDisplaySource(element, TunerSourceText);
    YArray<int32_t, 8> notes;
    const YString noteList = ReadText(element, "notes");
    if (!noteList.IsEmpty()) ReadNumberList(noteList, u',', notes);
    return BuildTunerControl(*this, plugin, ReadInteger(element, "source", 0), notes,
                             ReadInteger(element, "polytuner", 1) != 0);
  }
  if (SameName(type, "lock")) return CreateLockControl(element, target);
  if (IsCommandTarget(target)) return CreateCommandControl(element, target);

  const bool text = SameName(type, "text");
  const int32_t count = plugin != nullptr ? plugin->GetMultiParameterCount() : 0;
  const int32_t number = ParseMultiNumber(target);
  YMultiParameter* multi = nullptr;
  if (!target.IsEmpty() && number >= 1 && number <= count) multi = plugin->GetMultiParameter(number - 1);
  if (multi == nullptr && !text) ThrowNumberError(MultiNumberPattern, number - 1, count, target);
  if (multi == nullptr) {
    auto* label = new YSkinLabel(this, target);
    label->LoadSkin(element);
    built.placed = built.helpControl = label;
    built.zoom = &label->scale;
    built.naturalSize = label->size;
    return built;
  }
  multi->XYPartner = nullptr;
  return CreateMultiParameterControl(element, type, target, *multi);
}

YBuiltEditorControl YPluginGuiWindow::CreateMultiParameterControl(const YXmlNode& element, const YString& type,
                                                                  const YString& target, YMultiParameter& multi) {
  YBuiltEditorControl built;
  built.multi = &multi;
  YImageLibrary* library = &plugin->ImageLibrary;
  YValue* value = multi.Value.GetValue();
  const bool meterMode = multi.Mode == YMultiParameter::ModeMeter;
  YControl* made = nullptr;

  if (type.IsEmpty()) {
    made = CreateMultiParameterKnob(element, target, multi, built);
  } else if (SameName(type, "switch")) {
    auto* button = new YSkinSwitch(this, target, value, false);
    button->LoadSkin(element, library);
    if (multi.Mode == YMultiParameter::ModeTrigger) {
      button->SetTag(SourceIndexTag, new int32_t(multi.GetIndex()), true);
      button->onPress.AddHandler(this, &YPluginGuiWindow::OnTriggerPressed);
      button->momentary = 1;
      // Not bound, but it shows the pulse.
      RefreshOnParameterUpdate(multi.Value, *button);
    } else {
      BindParameterControl(multi.Value, *button);
    }
    built.zoom = &button->scale;
    made = button;
  } else if (SameName(type, "menu")) {
    bool created = false;
    YSelectionValue* selection = BuildSelectorItems(multi, created);
    auto* selector = new YSkinSelector(this, target, selection, created);
    selector->LoadSkin(element, library);
    BindParameterControl(multi.Value, *selector);
    selector->onChange.AddMethodHandler(&multi, &YMultiParameter::OnSelectorChanged);
    built.zoom = &selector->scale;
    made = selector;
  } else if (SameName(type, "slider")) {
    auto* slider = new YSkinSlider(this, target, value, false);
    slider->LoadSkin(element, library);
    BindParameterControl(multi.Value, *slider);
    if (!multi.IsContinuous()) slider->dragState = uint8_t(slider->dragState | YDraggableValueControl::DragClickCycle);
    built.zoom = &slider->scale;
    made = slider;
  } else if (SameName(type, "xypad")) {
    made = CreateMultiParameterXYPad(element, target, multi, built);
  } else if (SameName(type, "order")) {
    made = CreateMultiParameterOrder(element, target, multi, built);
  } else if (SameName(type, "image")) {
    auto* image = new YSkinImage(this, target);
    image->LoadSkin(element, library);
    BindParameterControl(multi.Value, *image);
    built.takesHelp = false;
    made = image;
  } else if (SameName(type, "needle")) {
    auto* needle = new YSkinNeedle(this, target, value);
    ReadEditorPair(ReadText(element, "pos"), needle->position.X, needle->position.Y);
    needle->LoadSkin(element);
    BindParameterControl(multi.Value, *needle);
    built.zoom = &needle->scale;
    made = needle;
  } else if (SameName(type, "meter")) {
    return CreateMultiParameterMeter(element, target, multi);
  } else if (SameName(type, "units")) {
    auto* units = new YSkinUnitsDisplay(this, target, &multi.Value);
    units->LoadSkin(element, library);
    BindParameterControl(multi.Value, *units);
    built.zoom = &units->scale;
    made = units;
  } else if (SameName(type, "text")) {
    auto* label = new YSkinLabel(this, target);
    label->LoadSkin(element);
    BindParameterControl(multi.Value, *label);
    built.takesHelp = false;
    built.zoom = &label->scale;
    made = label;
  } else if (SameName(type, "set")) {
    auto* setter = new YSkinValueSetter(this, target, &multi.Value);
    setter->LoadSkin(element, library);
    built.takesHelp = false;
    made = setter;
  } else {
    return YBuiltEditorControl{};
  }
  if (meterMode) made->Set(Flag::MouseTransparent);
  built.placed = built.helpControl = made;
  built.naturalSize = made->size;
  return built;
}

YControl* YPluginGuiWindow::CreateMultiParameterKnob(const YXmlNode& element, const YString& target,
                                                     YMultiParameter& multi, YBuiltEditorControl& built) {
  YImageLibrary* library = &plugin->ImageLibrary;
  YValue* value = multi.Value.GetValue();
  auto* knob = new YSkinKnob(this, target, value, false);
  knob->valueTextSource = &multi.Value;
  knob->LoadSkin(element, library);
  BindParameterControl(multi.Value, *knob);
  if (multi.GUIEditorMode == YMultiParameter::EditorModeMeterDownHorizontal ||
      multi.GUIEditorMode == YMultiParameter::EditorModeMeterDown)
    knob->downward = 1;
  // A stepped multiparameter's knob does not drag: a click steps it.
  if (!multi.IsContinuous()) knob->dragState = uint8_t(knob->dragState | YDraggableValueControl::DragClickCycle);
  if (ReadInteger(element, "followprevctrl", 0) != 0) {
    // A follower of the knob or slider just before it; the attribute is
    // ignored after anything else.
    if (auto* leaderKnob = dynamic_cast<YSkinKnob*>(previousControl)) {
      knob->leader = leaderKnob;
      leaderKnob->follower = knob;
      built.takesHelp = false;
    } else if (auto* leaderSlider = dynamic_cast<YSkinSlider*>(previousControl)) {
      knob->leader = leaderSlider;
      leaderSlider->follower = knob;
      built.takesHelp = false;
    }
  }
  built.zoom = &knob->scale;
  return knob;
}

YControl* YPluginGuiWindow::CreateMultiParameterXYPad(const YXmlNode& element, const YString& target,
                                                      YMultiParameter& multi, YBuiltEditorControl& built) {
  YImageLibrary* library = &plugin->ImageLibrary;
  YValue* value = multi.Value.GetValue();
  const YString secondTarget = ReadText(element, "target2");
  const int32_t count = plugin->GetMultiParameterCount();
  const int32_t y = ParseMultiNumber(secondTarget);
  if (y < 1 || y > count) ThrowNumberError(XYNumberPattern, y - 1, count, secondTarget);
  YMultiParameter& partner = *plugin->GetMultiParameter(y - 1);
  auto* pad = new YSkinXYPad(this, target, value, partner.Value.GetValue());
  const int32_t banks = multi.GetBankCount();
  if (multi.Mode == YMultiParameter::ModeBanks && banks >= 3 && multi.XYPad4Banks && multi.GetIndex() < count - 1) {
    pad->SetBankCount(banks);
    pad->options = uint8_t(pad->options | YXYPad::OptionCornerCaptions);
    pad->BindExponent(&multi.XYRatioPower);
    pad->cornerCaptions.resize(size_t(banks));
    for (int32_t i = 0; i < banks; ++i) {
      YString name = multi.GetBankName(i);
      if (name.IsEmpty()) name.Append(char16_t(u'A' + i));
      pad->cornerCaptions[size_t(i)] = YCaptionRef(name, 0);
    }
  }
  pad->LoadSkin(element, library);
  BindParameterControl(multi.Value, *pad);
  BindParameterControl(partner.Value, *pad);
  multi.XYPartner = &partner.Value;
  partner.XYPartner = &multi.Value;
  built.zoom = &pad->scale;
  return pad;
}

YControl* YPluginGuiWindow::CreateMultiParameterOrder(const YXmlNode& element, const YString& target,
                                                      YMultiParameter& multi, YBuiltEditorControl& built) {
  YImageLibrary* library = &plugin->ImageLibrary;
  YValue* value = multi.Value.GetValue();
  auto* order = new YSkinOrderControl(this, target, value);
  order->onEnableToggled = [this] { OnTitleEnableChanged(nullptr); };
  BuildOrderItems(multi, *order);
  order->LoadSkin(element, library);
  BindParameterControl(multi.Value, *order);
  YString list = ReadText(element, "enableparams");
  if (!list.IsEmpty()) {
    list.ReplaceChar(u',', u';');
    YArray<int32_t, 8> numbers;
    ReadNumberList(list, u';', numbers);
    if (numbers.GetCount() != order->GetItemCount()) ThrowException(YString(OrderEnableCountText));
    const int32_t count = plugin->GetMultiParameterCount();
    for (const int32_t m : numbers) {
      if (m < 1 || m > count) {
        YFormat message(EnableNumberPattern);
        message << m - 1 << count;
        ThrowException(message);
      }
      YMultiParameter& enabler = *plugin->GetMultiParameter(m - 1);
      order->enableParameters.Add(&enabler.Value);
      RefreshOnParameterUpdate(enabler.Value, *order);
    }
  }
  built.zoom = &order->scale;
  return order;
}

YBuiltEditorControl YPluginGuiWindow::CreateMultiParameterMeter(const YXmlNode& element, const YString& target,
                                                                YMultiParameter& multi) {
  YBuiltEditorControl built;
  built.multi = &multi;
  const YSkinPair size = ReadRequiredPair(element, "size");
  auto* meter = new YBarMeter(this, target, false, false, 0, 0, 0);
  auto* painter = new YMeterBarPainter();
  meter->SetTag(MeterPainterTag, painter, true);
  painter->HighSource.Bind(&multi.CurrentValue);
  painter->ZoneTints[0] =
      ReadColorAttribute(element, YHashedName::FromAscii("color1"), YColor::FromValue(0xFF000000)).GetValue();
  painter->ZoneTints[1] =
      ReadColorAttribute(element, YHashedName::FromAscii("color2"), YColor::FromValue(0xFF000000)).GetValue();
  meter->Painters.push_back(painter);
  // The description's segment length; 0 leaves the style's metric.
  meter->SegmentLength = ReadInteger(element, "linesize", 0);
  RefreshOnParameterUpdate(multi.Value, *meter);
  built.placed = built.helpControl = meter;
  built.naturalSize = YPoint{size.X, size.Y};
  meter->Set(Flag::MouseTransparent);
  return built;
}

// ---- locks ----

YBuiltEditorControl YPluginGuiWindow::CreateLockControl(const YXmlNode& element, const YString& target) {
  YArray<int32_t, 8> numbers;
  YStringArray fields;
  Split(target, u',', fields, YString());
  if (fields.GetCount() == 0) ThrowException(YString(LockNoTargetsText));
  const int32_t count = plugin != nullptr ? plugin->GetMultiParameterCount() : 0;
  for (const YString& field : fields) {
    const int32_t m = ParseMultiNumber(field);
    if (m < 1 || m > count) {
      YFormat message(LockNumberPattern);
      message << field;
      ThrowException(message);
    }
    numbers.Add(m);
  }
  YMultiParameter& lock = *plugin->GetMultiParameter(numbers[0] - 1);
  for (const int32_t m : numbers)
    plugin->GetMultiParameter(m - 1)->LockFlag = reinterpret_cast<const uint8_t*>(&lock.LockByte);

  // The switch has two states whatever the element says.
  YXmlNode skin;
  skin.CopyFrom(element);
  skin.SetAttribute(YHashedName::FromAscii("count"), YVariant(YString("2")));
  auto* button = new YSkinSwitch(this, target, new YByteValue(YValueStore::Bind(lock.LockByte), 0, 1), true);
  button->LoadSkin(skin, &plugin->ImageLibrary);
  YBuiltEditorControl built;
  built.placed = built.helpControl = button;
  built.zoom = &button->scale;
  built.naturalSize = button->size;
  return built;
}

// ---- command targets ----

YBuiltEditorControl YPluginGuiWindow::CreateCommandControl(const YXmlNode& element, const YString& target) {
  YBuiltEditorControl built;
  YImageLibrary* library = plugin != nullptr ? &plugin->ImageLibrary : nullptr;
  YSkinKnob* control = nullptr;
  if (SameName(target, "presets")) {
    control = new YPresetSelector(this, target, plugin);
    control->LoadSkin(element, library);
  } else {
    auto* button = new YSkinSwitch(this, target, nullptr, false);
    button->LoadSkin(element, library);
    if (SameName(target, "presetprev") || SameName(target, "presetnext")) {
      const int32_t index = plugin->GetPresetDescription()->IndexOfPresetId(ReadText(element, "presetid"));
      button->SetTag(SourceIndexTag, new int32_t(index), true);
    }
    ConnectCommand(button, target);
    control = button;
  }
  built.placed = built.helpControl = control;
  built.zoom = &control->scale;
  built.naturalSize = control->size;
  return built;
}

void YPluginGuiWindow::ConnectCommand(YControl* control, const YString& target) {
  using Handler = void (YPluginGuiWindow::*)(YControlPointArgs*);
  struct Command {
    const char* name;
    Handler handler;
  };
  static const Command commands[] = {
      {"a", &YPluginGuiWindow::OnSwitchAB},
      {"b", &YPluginGuiWindow::OnSwitchAB},
      {"copyab", &YPluginGuiWindow::OnCopyAB},
      {"undo", &YPluginGuiWindow::OnUndo},
      {"redo", &YPluginGuiWindow::OnRedo},
      {"random", &YPluginGuiWindow::OnRandom},
      {"presetprev", &YPluginGuiWindow::OnPresetPrevious},
      {"presetnext", &YPluginGuiWindow::OnPresetNext},
      {"panic", &YPluginGuiWindow::OnPanic},
      {"gui", &YPluginGuiWindow::OnNextLayout},
      {"www", &YPluginGuiWindow::OnWebsite},
      {"help", &YPluginGuiWindow::OnHelp},
      {"email", &YPluginGuiWindow::OnEmail},
      {"menu", &YPluginGuiWindow::OnMainMenu},
  };
  YPluginDescription* description = plugin->GetPresetDescription();
  // A link without an address leads nowhere: it is only drawn, and clicks
  // go to what lies beneath (the logo's glass over the editor's art).
  if ((SameName(target, "www") && description->GetWebAddress().IsEmpty()) ||
      (SameName(target, "email") && description->GetEmailAddress().IsEmpty())) {
    control->Set(Flag::MouseTransparent);
    return;
  }
  for (const Command& command : commands) {
    if (!SameName(target, command.name)) continue;
    control->onClick.AddHandler(this, command.handler);
    break;
  }
  auto* button = static_cast<YSkinSwitch*>(control);
  if (SameName(target, "a")) button->SetValue(&description->SnapshotSwitchA, false);
  if (SameName(target, "b")) button->SetValue(&description->SnapshotSwitchB, false);
  if (SameName(target, "oversampling")) {
    button->SetValue(&description->Oversampling, false);
    button->onChange.AddHandler(this, &YPluginGuiWindow::OnOversamplingChanged);
  }
  if (SameName(target, "bypass")) {
    // The button owns a byte over the plug-in's bypass state and shows the
    // "Bypass" parameter's enabled and visible states.
    button->SetValue(new YByteValue(YValueStore::Bind(plugin->BypassOn), 0, 1), true);
    BindParameterControl(plugin->Bypass, *button);
    plugin->Bypass.UpdateControl();
    button->onChange.AddHandler(this, &YPluginGuiWindow::OnBypassChanged);
  }
  if (SameName(target, "undo")) undoButton = control;
  if (SameName(target, "redo")) redoButton = control;
}

// ---- what the builder does with a bound control ----

void YPluginGuiWindow::FinishMultiParameterControl(const YXmlNode& element, const YBuiltEditorControl& built) {
  YMultiParameter& multi = *built.multi;
  if (built.takesHelp && ReadInteger(element, "ShowHelp", 1) != 0) {
    built.helpControl->helpText = multi.GetHelpText();
    // The help pages list the control as an item of its own only when the
    // multiparameter asks for its documentation.
    built.helpControl->Set(YControl::Flag::HelpPageSwitch1, multi.GenerateDoc);
  }
  if (ReadInteger(element, "hideonbypass", 0) != 0) {
    multi.HideOnBypass = true;
    plugin->Bypass.UpdateEvent.AddMethodHandler(this, &YPluginGuiWindow::OnBypassShown);
  }
  if (multi.Mode == YMultiParameter::ModeMeter) built.helpControl->Set(Flag::MouseTransparent);
  if (multi.GUIEditorMode == YMultiParameter::EditorModeTitleEnable)
    multi.Value.UpdateEvent.AddMethodHandler(this, &YPluginGuiWindow::OnTitleEnableChanged);
  multi.Controls.Add(built.placed);
  multi.UpdateControls();
}

void YPluginGuiWindow::ClearMultiParameterControls() {
  if (plugin == nullptr) return;
  for (int32_t i = 0; i < plugin->GetMultiParameterCount(); ++i) plugin->GetMultiParameter(i)->ClearControls();
}

// ---- handlers of the bindings ----

void YPluginGuiWindow::OnTriggerPressed(YControlPointArgs* args) {
  const auto* button = static_cast<const YControl*>(args != nullptr ? args->Sender : nullptr);
  const auto* index = button != nullptr ? static_cast<const int32_t*>(button->FindTag(SourceIndexTag)) : nullptr;
  if (index == nullptr || *index < 0 || *index >= plugin->GetMultiParameterCount()) return;
  plugin->GetMultiParameter(*index)->OnButtonPressed(nullptr);
}

void YPluginGuiWindow::OnTitleEnableChanged(YEventArgs* /*args*/) {
  for (int32_t i = 0; i < plugin->GetMultiParameterCount(); ++i) plugin->GetMultiParameter(i)->UpdateControls();
  UpdateLayout();
}

void YPluginGuiWindow::OnMultiParameterControlsShown(YEventArgs* /*args*/) {
  // A build refreshes its controls while the placements are still being
  // made; whoever builds lays the window out afterwards.
  if (plugin != nullptr && plugin->EditorBuildInProgress.load() != 0) return;
  UpdateLayout();
}

void YPluginGuiWindow::OnBypassShown(YEventArgs* /*args*/) {
  for (int32_t i = 0; i < plugin->GetMultiParameterCount(); ++i) {
    YMultiParameter* multi = plugin->GetMultiParameter(i);
    if (multi->HideOnBypass) multi->UpdateControls();
  }
}

void YPluginGuiWindow::StepPresetOfButton(YControlPointArgs* args, int32_t step) {
  const auto* button = static_cast<const YControl*>(args != nullptr ? args->Sender : nullptr);
  const auto* index = button != nullptr ? static_cast<const int32_t*>(button->FindTag(SourceIndexTag)) : nullptr;
  const YPluginDescription* description = plugin->GetPresetDescription();
  // The description may have changed since the build: the index is used
  // only while the table still has it.
  if (index == nullptr || description == nullptr || *index < 0 || *index >= description->GetPresetTypeCount()) {
    ShowErrorMessage(this, YCaptionRef(YString("Unknown preset ID."), 0));
    return;
  }
  plugin->StepPreset(step, description->PresetTypeNames[*index]);
}
