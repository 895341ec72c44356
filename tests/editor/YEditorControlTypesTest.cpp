// The editor's control types and bindings: what each fixture "control"
// element makes (class, binding, or the exact wrapped error), the command
// targets, title-enable groups, locks, XY partners, following knobs, and the
// multiparameters' side of their controls (selectors, banks, presses, order
// items, value panels, enabling and forgetting the controls).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/YEventQueue.h"
#include "core/YColorConversion.h"
#include "core/YException.h"
#include "editor/EditorTestSupport.h"
#include "editor/YEditorTuner.h"
#include "editor/YMultiParameterBinding.h"
#include "editor/YPluginGuiWindow.h"
#include "editor/YPresetSelector.h"
#include "gui/GuiTestSupport.h"
#include "gui/YParameterBinding.h"
#include "gui/controls/YBarMeter.h"
#include "gui/controls/YModalScript.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/skins/YSkinControls.h"
#include "gui/skins/YSkinImage.h"
#include "gui/skins/YSkinKnob.h"
#include "gui/skins/YSkinNeedle.h"
#include "gui/skins/YSkinOrderControl.h"
#include "gui/skins/YSkinUnitsDisplay.h"
#include "gui/skins/YSkinXYPad.h"
#include "params/YEntryPanel.h"
#include "plugin/PresetTestPlugin.h"
#include "system/FileTestSupport.h"

namespace YEditorControlTypesTest {

using FileTest::Narrow;
using PresetTest::PresetPlugin;

using EditorTest::AddImage;

std::string CaptionText(const YCaptionRef& caption) {
  YString text;
  caption.GetText(text);
  return Narrow(text);
}

// The class of a made control, by the editor's control types.
std::string KindOf(YControl* control) {
  if (control == nullptr) return "nothing";
  if (dynamic_cast<YPresetSelector*>(control)) return "preset selector";
  if (dynamic_cast<YSkinSwitch*>(control)) return "switch";
  if (dynamic_cast<YSkinKnob*>(control)) return "knob";
  if (dynamic_cast<YSkinSlider*>(control)) return "slider";
  if (dynamic_cast<YSkinSelector*>(control)) return "selector";
  if (dynamic_cast<YSkinXYPad*>(control)) return "xypad";
  if (dynamic_cast<YSkinOrderControl*>(control)) return "order";
  if (dynamic_cast<YSkinImage*>(control)) return "image";
  if (dynamic_cast<YSkinNeedle*>(control)) return "needle";
  if (dynamic_cast<YBarMeter*>(control)) return "meter";
  if (dynamic_cast<YSkinUnitsDisplay*>(control)) return "units";
  if (dynamic_cast<YSkinLabel*>(control)) return "text";
  if (dynamic_cast<YSkinValueSetter*>(control)) return "set";
  if (dynamic_cast<YGraphEditor*>(control)) return "graph";
  if (dynamic_cast<YEditorTuner*>(control)) return "tuner";
  return "other";
}

class EditorControlTypesTest : public EditorTest::PluginEditorFixture {
 protected:
  // A plug-in of ten macros with the controls as its description's
  // elements, and its window (not built).
  PresetPlugin& Make(const std::string& controls, const std::string& rootAttributes = "") {
    const std::string description = "<plugin publicmulti=\"10\" " + rootAttributes + ">" + controls + "</plugin>";
    MakePlugin(description, 10);
    Window = new YPluginGuiWindow(Host, YString("Editor"), Plugin.get());
    return *Plugin;
  }
  // Builds; the error text, or "" when the build succeeds.
  std::string Build() {
    try {
      Window->BuildEditorFromDescription();
    } catch (const YException& error) {
      return Narrow(error.GetMessage());
    }
    return "";
  }
  YControl* Placed(int32_t index) {
    return index < Window->placements.GetCount() ? Window->placements[index].control : nullptr;
  }
  YMultiParameter& Macro(int32_t number) { return Plugin->Macro(number - 1); }
};

// ---- the dispatch ----

TEST_F(EditorControlTypesTest, ElementsMakeTheirControlsOrTheirErrors) {
  const char* const wrap = "Error loading control ";
  const struct {
    const char* element;
    const char* kind;   // of the first placement
    int32_t bound;      // the macro number whose "Value" it is bound to; 0 none
    std::string error;  // the whole message, empty when the build succeeds
  } cases[] = {
      {"<control target=\"1\" image=\"btn\"/>", "knob", 1, ""},
      {"<control target=\"2\" type=\"SLIDER\" image=\"btn\" size=\"20,100\"/>", "slider", 2, ""},
      {"<control target=\"3\" type=\"switch\" image=\"btn\"/>", "switch", 3, ""},
      {"<control target=\"4\" type=\"menu\" size=\"60,20\"/>", "selector", 4, ""},
      {"<control target=\"5\" type=\"image\" image=\"btn\"/>", "image", 5, ""},
      {"<control target=\"6\" type=\"units\" size=\"60,20\"/>", "units", 6, ""},
      {"<control target=\"7\" type=\"text\" size=\"60,20\" text=\"x\"/>", "text", 7, ""},
      {"<control target=\"8\" type=\"set\" value=\"0.5\" size=\"60,20\"/>", "set", 0, ""},
      {"<control target=\"9\" type=\"needle\" pos=\"10,10\" size=\"40,40\" center=\"30,45\" min=\"12,20\" "
       "max=\"48,20\"/>",
       "needle", 9, ""},
      {"<control target=\"10\" type=\"meter\" size=\"8,80\"/>", "meter", 0, ""},
      {"<control target=\"1\" type=\"xypad\" target2=\"2\" image=\"btn\" size=\"80,80\"/>", "xypad", 2, ""},
      // An empty target and "0" leave a text unbound; a switch on "0" fails.
      {"<control type=\"text\" size=\"60,20\"/>", "text", 0, ""},
      {"<control target=\"0\" type=\"text\" size=\"60,20\"/>", "text", 0, ""},
      {"<control target=\"0\" type=\"switch\" image=\"btn\"/>", "nothing", 0,
       std::string(wrap) + "0 of type switch.\n\nError: Control attached to multiparameter -1 by specifying '0' "
                           "(mp count is 10)."},
      {"<control target=\"11\" image=\"btn\"/>", "nothing", 0,
       std::string(wrap) + "11 of type .\n\nError: Control attached to multiparameter 10 by specifying '11' "
                           "(mp count is 10)."},
      // A word makes a command button whatever the type.
      {"<control target=\"www\" type=\"text\" image=\"btn\"/>", "switch", 0, ""},
      {"<control target=\"12a\" image=\"btn\"/>", "switch", 0, ""},
      {"<control target=\"1\" type=\"nosuchtype\"/>", "nothing", 0, ""},
      {"<control target=\"1\" type=\"xypad\" target2=\"11\" image=\"btn\"/>", "nothing", 0,
       std::string(wrap) + "1 of type xypad.\n\nError: XY pad attached to multiparameter 10 by specifying '11' "
                           "(mp count is 10)."},
      {"<control target=\"1\" type=\"meter\"/>", "nothing", 0,
       std::string(wrap) + "1 of type meter.\n\nError: Could not find required attribute (size)."},
      {"<control target=\"3,11\" type=\"lock\" image=\"btn\"/>", "nothing", 0,
       std::string(wrap) + "3,11 of type lock.\n\nError: Invalid lock multiparameter number 11."},
      // Displays check their source.
      {"<control type=\"tuner\" source=\"3\" size=\"10,10\"/>", "tuner", 0, ""},
      {"<control type=\"analyzer\" source=\"16\" size=\"10,10\"/>", "graph", 0, ""},
      {"<control type=\"tuner\" source=\"17\"/>", "nothing", 0,
       std::string(wrap) + " of type tuner.\n\nError: Tuner has invalid source."},
      {"<control type=\"analyzer\" source=\"0\"/>", "nothing", 0,
       std::string(wrap) + " of type analyzer.\n\nError: Analyzer has invalid source."},
      {"<control type=\"analyzer\"/>", "nothing", 0,
       std::string(wrap) + " of type analyzer.\n\nError: Could not find required attribute (source)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    Make(c.element);
    EXPECT_EQ(Build(), c.error);
    YControl* control = Placed(0);
    EXPECT_EQ(KindOf(control), c.kind);
    if (control != nullptr) {
      YParameter* expected = c.bound > 0 ? &Macro(c.bound).Value : nullptr;
      EXPECT_EQ(GetBoundParameter(*control), expected);
    }
    delete Window;
    Window = nullptr;
  }
}

// A meter's "linesize" is its segment length; without it the style's
// metric rules (0).
TEST_F(EditorControlTypesTest, AMetersLineSizeIsItsSegmentLength) {
  for (const auto& [attribute, length] : {std::pair<const char*, int32_t>{" linesize=\"3\"", 3}, {"", 0}}) {
    SCOPED_TRACE(attribute);
    Make(std::string("<control target=\"10\" type=\"meter\" size=\"8,80\"") + attribute + "/>");
    ASSERT_EQ(Build(), "");
    auto* meter = dynamic_cast<YBarMeter*>(Placed(0));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->SegmentLength, length);
    delete Window;
    Window = nullptr;
  }
}

// A window whose knobs come with a full tag table, as a control whose
// loader filled every slot would.
class FullTableWindow : public YPluginGuiWindow {
 public:
  using YPluginGuiWindow::YPluginGuiWindow;
  YBuiltEditorControl CreateControl(const YXmlNode& /*element*/, const YString& /*type*/,
                                    const YString& target) override {
    auto* knob = new YSkinKnob(this, target, nullptr, false);
    for (uint32_t i = 0; i < uint32_t(YControl::TagSlotCount); ++i) knob->SetTag(0x200 + i, knob, false);
    BindParameterControl(plugin->GetMultiParameter(0)->Value, *knob);
    return YBuiltEditorControl{};
  }
};

TEST_F(EditorControlTypesTest, AFullTagTableIsReportedThroughTheBuildersWrapping) {
  Make("<control target=\"1\" image=\"btn\"/>");
  delete Window;
  Window = new FullTableWindow(Host, YString("Editor"), Plugin.get());
  EXPECT_EQ(Build(), "Error loading control 1 of type .\n\nError: No free tag slot.");
}

TEST_F(EditorControlTypesTest, ALockLinksItsListToTheFirstMultiparametersByte) {
  Make("<control target=\"3,4,5\" type=\"lock\" image=\"btn\"/>");
  ASSERT_EQ(Build(), "");
  const uint8_t* byte = reinterpret_cast<const uint8_t*>(&Macro(3).LockByte);
  for (int32_t number = 1; number <= 10; ++number) {
    SCOPED_TRACE(number);
    EXPECT_EQ(Macro(number).LockFlag, number >= 3 && number <= 5 ? byte : nullptr);
  }
  auto* button = dynamic_cast<YSkinSwitch*>(Placed(0));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(GetBoundParameter(*button), nullptr);
  button->GetTarget(false)->SetNormalized(1.0);
  EXPECT_EQ(Macro(3).LockByte, 1);
}

TEST_F(EditorControlTypesTest, ALockedMultiparameterKeepsItsValueThroughAPresetLoad) {
  for (const int8_t locked : {int8_t(1), int8_t(0)}) {
    SCOPED_TRACE(int32_t(locked));
    Make("<control target=\"2,3\" type=\"lock\" image=\"btn\"/>");
    ASSERT_EQ(Build(), "");
    for (int32_t i = 0; i < 3; ++i) Plugin->Set(i, 0.2);
    YXmlNode preset;
    Plugin->StorePreset(preset, YString());
    for (int32_t i = 0; i < 3; ++i) Plugin->Set(i, 0.7);
    static_cast<YSkinSwitch*>(Placed(0))->GetTarget(false)->SetNormalized(locked);
    Plugin->ApplyPreset(preset, YString());
    EXPECT_DOUBLE_EQ(Plugin->Position(0), 0.2);
    EXPECT_DOUBLE_EQ(Plugin->Position(1), locked ? 0.7 : 0.2);
    EXPECT_DOUBLE_EQ(Plugin->Position(2), locked ? 0.7 : 0.2);
    delete Window;
    Window = nullptr;
  }
}

TEST_F(EditorControlTypesTest, AnXYPadOnFourBanksNamesItsCornersAndPairsTheAxes) {
  Make("<control target=\"1\" type=\"xypad\" target2=\"2\" image=\"btn\" size=\"80,80\"/>");
  YMultiParameter& x = Macro(1);
  x.Mode = YMultiParameter::ModeBanks;
  x.SetBankCount(4);
  x.XYPad4Banks = true;
  x.BankName[1] = YString("Warm");
  ASSERT_EQ(Build(), "");
  auto* pad = dynamic_cast<YSkinXYPad*>(Placed(0));
  ASSERT_NE(pad, nullptr);
  std::vector<std::string> corners;
  for (const YCaptionRef& caption : pad->cornerCaptions) corners.push_back(CaptionText(caption));
  EXPECT_EQ(corners, (std::vector<std::string>{"A", "Warm", "C", "D"}));
  EXPECT_NE(pad->options & YXYPad::OptionCornerCaptions, 0);
  EXPECT_EQ(pad->exponentInUse, &x.XYRatioPower);
  EXPECT_EQ(x.XYPartner, &Macro(2).Value);
  EXPECT_EQ(Macro(2).XYPartner, &x.Value);
}

TEST_F(EditorControlTypesTest, AnOrderNeedsOneEnableParameterPerItem) {
  const struct {
    const char* enable;
    std::string error;
    int32_t enabled;
  } cases[] = {
      {"1,2", "Error loading control 1 of type order.\n\nError: Order has incorrect number of enableparams.", 0},
      {"1;2,11",
       "Error loading control 1 of type order.\n\nError: Control attached to multiparameter 10 (mp count is 10).", 0},
      {"2,3;4", "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enable);
    Make(std::string("<control target=\"1\" type=\"order\" size=\"90,20\" enableparams=\"") + c.enable + "\"/>");
    Macro(1).GUIEditorMode = YMultiParameter::EditorModeOrder;
    Macro(1).Info = YString("A;B;C");
    EXPECT_EQ(Build(), c.error);
    if (auto* order = dynamic_cast<YSkinOrderControl*>(Placed(0))) {
      ASSERT_EQ(order->enableParameters.GetCount(), c.enabled);
      EXPECT_EQ(order->enableParameters[0], &Macro(2).Value);
      EXPECT_EQ(order->enableParameters[2], &Macro(4).Value);
    }
    delete Window;
    Window = nullptr;
  }
}

// ---- command targets ----

TEST_F(EditorControlTypesTest, CommandTargetsShowTheirValues) {
  Make(
      "<control target=\"a\" image=\"btn\"/><control target=\"b\" image=\"btn\"/>"
      "<control target=\"Bypass\" image=\"btn\"/><control target=\"oversampling\" image=\"btn\"/>"
      "<control target=\"presets\" size=\"100,20\"/><control target=\"12a\" image=\"btn\"/>",
      "maxoversampling=\"1\"");
  ASSERT_EQ(Build(), "");
  YPluginDescription& d = Plugin->Description;
  auto* a = static_cast<YSkinSwitch*>(Placed(0));
  auto* b = static_cast<YSkinSwitch*>(Placed(1));
  auto* bypass = static_cast<YSkinSwitch*>(Placed(2));
  auto* oversampling = static_cast<YSkinSwitch*>(Placed(3));
  EXPECT_EQ(a->GetTarget(false), &d.SnapshotSwitchA);
  EXPECT_EQ(b->GetTarget(false), &d.SnapshotSwitchB);
  EXPECT_EQ(oversampling->GetTarget(false), &d.Oversampling);
  EXPECT_EQ(d.Oversampling.GetMax(), 0);
  EXPECT_EQ(KindOf(Placed(4)), "preset selector");
  EXPECT_EQ(static_cast<YPresetSelector*>(Placed(4))->presetId, YString());
  // An unknown word is only drawn.
  auto* inert = static_cast<YSkinSwitch*>(Placed(5));
  EXPECT_EQ(inert->GetTarget(false), nullptr);
  EXPECT_EQ(inert->onClick.GetHandlerCount(), 0);
  EXPECT_EQ(inert->onChange.GetHandlerCount(), 0);

  // The A/B switches follow the sides.
  EXPECT_DOUBLE_EQ(a->GetTarget(false)->GetNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(b->GetTarget(false)->GetNormalized(), 0.0);
  Plugin->SwitchAB();
  EXPECT_DOUBLE_EQ(a->GetTarget(false)->GetNormalized(), 0.0);
  EXPECT_DOUBLE_EQ(b->GetTarget(false)->GetNormalized(), 1.0);

  // The bypass byte is the plug-in's state, and the "Bypass" parameter
  // shows its flags on the button.
  EXPECT_EQ(Plugin->Bypass.GetControl(), bypass);
  bypass->GetTarget(false)->SetNormalized(1.0);
  EXPECT_EQ(Plugin->BypassOn, 1);
  Plugin->Bypass.SetFlagsB(uint8_t(Plugin->Bypass.GetFlagsB() & ~YParameter::FlagEnabled));
  Plugin->Bypass.UpdateControl();
  EXPECT_FALSE(bypass->Has(YControl::Flag::Enabled));
}

TEST_F(EditorControlTypesTest, PresetStepButtonsHoldTheirPresetIdIndex) {
  const struct {
    const char* element;
    int32_t index;
    std::string error;
  } cases[] = {
      {"<control target=\"presetnext\" image=\"btn\"/>", 0, ""},
      {"<control target=\"presetprev\" presetid=\"DRUMS\" image=\"btn\"/>", 1, ""},
      {"<control target=\"presetnext\" presetid=\"bass\" image=\"btn\"/>", -1,
       "Error loading control presetnext of type .\n\nError: Unknown preset ID."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    Make(std::string("<presetid name=\"drums\">1</presetid>") + c.element);
    EXPECT_EQ(Build(), c.error);
    if (c.index >= 0) {
      ASSERT_NE(Placed(0), nullptr);
      const auto* held = static_cast<const int32_t*>(Placed(0)->FindTag(YPluginGuiWindow::SourceIndexTag));
      ASSERT_NE(held, nullptr);
      EXPECT_EQ(*held, c.index);
    }
    delete Window;
    Window = nullptr;
  }
}

TEST_F(EditorControlTypesTest, APresetIdIndexIsCheckedOnEveryClick) {
  Make("<presetid name=\"drums\">1</presetid><control target=\"presetnext\" presetid=\"drums\" image=\"btn\"/>");
  ASSERT_EQ(Build(), "");
  // The description changes at run time: the type the button names is gone.
  Plugin->Description.Root.FreeSubItems();
  Plugin->Description.LoadPresetTypes([](const YString&) -> YAudioPlugin* { return nullptr; });
  ASSERT_EQ(Plugin->Description.GetPresetTypeCount(), 1);
  int32_t boxes = 0;
  YModalScript script;
  script.Then([&](YControl&) { ++boxes; });
  YControlPointArgs args{nullptr, Placed(0), 1, 1};
  Placed(0)->onClick.ExecuteImmediately(args);
  EXPECT_EQ(boxes, 1);
}

// ---- bindings ----

TEST_F(EditorControlTypesTest, TitleEnableGroupsLinkTheirMembers) {
  // Groups A, 1#Sat, 2#Sat, sat, B with 3 as the title button; the second
  // case gives 2 no name and another group: unnamed, it is linked anyway.
  const struct {
    const char* name;
    const char* secondName;
    const char* secondGroup;
  } cases[] = {
      {"named members", "m", "1#Sat"},
      {"an unnamed member inside the group", "", "other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make("");
    const char* groups[] = {"A", "1#Sat", "2#Sat", "sat", "B"};
    for (int32_t i = 0; i < 5; ++i) {
      Macro(i + 1).Group = YString::FromCString(groups[i]);
      Macro(i + 1).Name = YString("m");
    }
    Macro(2).Name = YString::FromCString(c.secondName);
    Macro(2).Group = YString::FromCString(c.secondGroup);
    Macro(3).GUIEditorMode = YMultiParameter::EditorModeTitleEnable;
    LinkTitleEnableGroups(*Plugin);
    std::vector<int32_t> linked;
    for (int32_t number = 1; number <= 10; ++number)
      if (Macro(number).TitleEnableLink == &Macro(3)) linked.push_back(number);
    EXPECT_EQ(linked, (std::vector<int32_t>{2, 4}));
    delete Window;
    Window = nullptr;
  }
}

TEST_F(EditorControlTypesTest, AFollowingKnobFollowsTheKnobBeforeItAndTakesNoHelp) {
  Make(
      "<control target=\"1\" image=\"btn\"/><control target=\"2\" image=\"btn\" followprevctrl=\"1\"/>"
      "<control target=\"3\" type=\"image\" image=\"btn\"/><control target=\"4\" image=\"btn\" "
      "followprevctrl=\"1\"/>");
  for (int32_t number = 1; number <= 4; ++number) Macro(number).Info = YString("Help");
  ASSERT_EQ(Build(), "");
  auto* first = static_cast<YSkinKnob*>(Placed(0));
  auto* second = static_cast<YSkinKnob*>(Placed(1));
  auto* afterImage = static_cast<YSkinKnob*>(Placed(3));
  EXPECT_EQ(first->follower, second);
  EXPECT_EQ(second->leader, first);
  EXPECT_EQ(Narrow(first->helpText), "Help");
  EXPECT_EQ(Narrow(second->helpText), "");
  // After an image the attribute is ignored: no leader, the help stays.
  EXPECT_EQ(afterImage->leader, nullptr);
  EXPECT_EQ(Narrow(afterImage->helpText), "Help");
}

// A multiparameter's "GenerateDoc" decides whether the help pages list its
// control as an entry of its own; a control that takes no help (ShowHelp 0)
// keeps the default.
TEST_F(EditorControlTypesTest, GenerateDocDecidesTheControlsOwnHelpEntry) {
  Make(
      "<control target=\"1\" image=\"btn\"/><control target=\"2\" image=\"btn\"/>"
      "<control target=\"3\" image=\"btn\" ShowHelp=\"0\"/>");
  for (int32_t number = 1; number <= 3; ++number) Macro(number).Info = YString("Help");
  Macro(1).GenerateDoc = true;
  Macro(2).GenerateDoc = false;
  Macro(3).GenerateDoc = false;
  ASSERT_EQ(Build(), "");
  const bool expected[] = {true, false, true};
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Placed(i)->Has(YControl::Flag::HelpPageSwitch1), expected[i]) << i;
  EXPECT_EQ(Narrow(Placed(2)->helpText), "");
}

TEST_F(EditorControlTypesTest, HideOnBypassHidesTheControlsWhileBypassed) {
  Make(
      "<control target=\"1\" image=\"btn\" hideonbypass=\"1\"/><control target=\"2\" image=\"btn\"/>"
      "<control target=\"bypass\" image=\"btn\"/>");
  ASSERT_EQ(Build(), "");
  YControl& bypass = *Placed(2);
  static_cast<YSkinSwitch&>(bypass).GetTarget(false)->SetNormalized(1.0);
  bypass.onChange.ExecuteImmediately(YEventArgs{nullptr, &bypass, 0});
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_FALSE(Placed(0)->Has(YControl::Flag::Visible));
  EXPECT_TRUE(Placed(1)->Has(YControl::Flag::Visible));
  static_cast<YSkinSwitch&>(bypass).GetTarget(false)->SetNormalized(0.0);
  bypass.onChange.ExecuteImmediately(YEventArgs{nullptr, &bypass, 0});
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(Placed(0)->Has(YControl::Flag::Visible));
}

TEST_F(EditorControlTypesTest, ARebuildAndTheWindowsEndLeaveNoControlBound) {
  Make("<control target=\"1\" image=\"btn\"/><control target=\"2\" type=\"menu\" size=\"60,20\"/>");
  ASSERT_EQ(Build(), "");
  EXPECT_EQ(Macro(1).Controls.GetCount(), 1);
  EXPECT_NE(Macro(2).SelectionValue, nullptr);
  Window->RebuildContents(nullptr);
  EXPECT_EQ(Macro(1).Controls.GetCount(), 1);
  EXPECT_EQ(Macro(1).Controls[0], Placed(0));
  delete Window;
  Window = nullptr;
  for (int32_t number = 1; number <= 10; ++number) {
    SCOPED_TRACE(number);
    EXPECT_EQ(Macro(number).Controls.GetCount(), 0);
    EXPECT_EQ(Macro(number).SelectionValue, nullptr);
    EXPECT_EQ(Macro(number).SelectorItems, nullptr);
    EXPECT_EQ(Macro(number).TitleEnableLink, nullptr);
    EXPECT_EQ(Macro(number).Value.GetControl(), nullptr);
  }
}

TEST_F(EditorControlTypesTest, ThePluginsContentTeardownLeavesNoControlBound) {
  Make(
      "<control target=\"1\" image=\"btn\"/><control target=\"2\" type=\"menu\" size=\"60,20\"/>"
      "<control target=\"10\" image=\"btn\"/>");
  ASSERT_EQ(Build(), "");
  ASSERT_EQ(Macro(10).Controls.GetCount(), 1);
  Plugin->DestroyEditorContents();
  for (int32_t number = 1; number <= 10; ++number) {
    SCOPED_TRACE(number);
    EXPECT_EQ(Macro(number).Controls.GetCount(), 0);
    EXPECT_EQ(Macro(number).SelectionValue, nullptr);
    EXPECT_EQ(Macro(number).SelectorItems, nullptr);
  }
}

// ---- the multiparameter's side ----

TEST_F(EditorControlTypesTest, ATitleMultiparameterBelowHalfDisablesEvenWithEnabledOn) {
  Make("<control target=\"1\" image=\"btn\"/>");
  ASSERT_EQ(Build(), "");
  YMultiParameter& member = Macro(1);
  member.TitleEnableLink = &Macro(2);
  for (const double title : {0.4, 0.5}) {
    SCOPED_TRACE(title);
    Plugin->Set(1, title);
    member.UpdateControls();
    EXPECT_EQ(Placed(0)->Has(YControl::Flag::Enabled), title >= 0.5);
  }
  // The plug-in's refresh of every parameter's control keeps the rule.
  Plugin->Set(1, 0.4);
  member.Value.RefreshControl();
  EXPECT_FALSE(Placed(0)->Has(YControl::Flag::Enabled));
  member.Visible.SetNormalized(0.0);
  member.UpdateControls();
  EXPECT_FALSE(Placed(0)->Has(YControl::Flag::Visible));
}

// The advanced-controls switch starts off: an advanced multiparameter's
// controls are hidden and disabled until it is turned on. Every change of
// their visibility, and only such a change, makes the window lay itself out
// again: a placement moved aside comes back to its place.
TEST_F(EditorControlTypesTest, AdvancedMultiparametersShowOnlyWhileTheSwitchIsOn) {
  Make("<control target=\"1\" pos=\"10,10\" image=\"btn\"/><control target=\"2\" pos=\"60,10\" image=\"btn\"/>");
  Macro(1).GUIAdvanced = true;
  ASSERT_EQ(Build(), "");
  Window->UpdateLayout();
  EXPECT_FALSE(Plugin->ShowsAdvancedMultiParameters());
  const YPoint placed = Placed(1)->position;
  const struct {
    bool advanced;
    bool laidOut;  // the window laid itself out again
  } steps[] = {{false, false}, {true, true}, {true, false}, {false, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.advanced);
    Placed(1)->position = YPoint{-500, -500};
    Plugin->SetAdvancedMultiParameters(step.advanced);
    EXPECT_EQ(Placed(0)->Has(YControl::Flag::Visible), step.advanced);
    EXPECT_EQ(Placed(0)->Has(YControl::Flag::Enabled), step.advanced);
    EXPECT_TRUE(Placed(1)->Has(YControl::Flag::Visible));
    EXPECT_TRUE(Placed(1)->Has(YControl::Flag::Enabled));
    EXPECT_EQ(Placed(1)->position == placed, step.laidOut);
  }
  // A closed editor is told no more (a notice reaching it would be a use
  // after free).
  delete Window;
  Window = nullptr;
  Plugin->OnMultiParameterControlsShown();
}

TEST_F(EditorControlTypesTest, KnobsOfSteppedMultiparametersStepOnAClick) {
  Make(
      "<control target=\"1\" image=\"btn\"/><control target=\"2\" image=\"btn\"/>"
      "<control target=\"3\" type=\"slider\" image=\"btn\" size=\"20,100\"/>");
  Macro(2).Mode = YMultiParameter::ModeSwitch;
  Macro(3).Mode = YMultiParameter::ModeBanks;
  Macro(3).GUIEditorMode = YMultiParameter::EditorModeFirstSelector;
  ASSERT_EQ(Build(), "");
  const uint8_t cycle = YDraggableValueControl::DragClickCycle;
  EXPECT_EQ(static_cast<YSkinKnob*>(Placed(0))->dragState & cycle, 0);
  EXPECT_EQ(static_cast<YSkinKnob*>(Placed(1))->dragState & cycle, cycle);
  EXPECT_EQ(static_cast<YSkinSlider*>(Placed(2))->dragState & cycle, cycle);
}

TEST_F(EditorControlTypesTest, SelectorItemsForStepsAndBanks) {
  Make("");
  YMultiParameter& steps = Macro(1);
  for (const int32_t count : {1, 2}) {
    SCOPED_TRACE(count);
    steps.ClearControls();
    steps.StepCount.GetIntValue().SetNumber(count);
    bool created = false;
    std::unique_ptr<YSelectionValue> value(BuildSelectorItems(steps, created));
    EXPECT_TRUE(created);
    ASSERT_EQ(value->GetCount(), 2);
    EXPECT_EQ(value->IndexToText(0), steps.FormatValueText(0.0));
    EXPECT_EQ(value->IndexToText(1), steps.FormatValueText(1.0));
    // A second call returns the value it made.
    EXPECT_EQ(BuildSelectorItems(steps, created), value.get());
    EXPECT_FALSE(created);
  }
  steps.ClearControls();

  const struct {
    bool cyclic;
    int32_t indexAtOne;
    double valueOfItemTwo;
  } banks[] = {{false, 2, 1.0}, {true, 0, 2.0 / 3.0}};
  YMultiParameter& multi = Macro(2);
  multi.Mode = YMultiParameter::ModeBanks;
  multi.SetBankCount(3);
  for (const auto& c : banks) {
    SCOPED_TRACE(c.cyclic);
    multi.ClearControls();
    multi.CyclicMode = c.cyclic;
    Plugin->Set(1, 1.0);
    bool created = false;
    std::unique_ptr<YSelectionValue> value(BuildSelectorItems(multi, created));
    EXPECT_EQ(value->GetIndex(), c.indexAtOne);
    value->SetIndex(2);
    multi.OnSelectorChanged(nullptr);
    EXPECT_NEAR(Plugin->Position(1), c.valueOfItemTwo, 1e-12);
  }
  multi.ClearControls();
}

TEST_F(EditorControlTypesTest, ButtonPressesToggleSwitchesAndPulseRandomizingTriggers) {
  Make("");
  YMultiParameter& toggle = Macro(1);
  toggle.Mode = YMultiParameter::ModeSwitch;
  for (const auto& [before, after] : {std::pair{0.3, 1.0}, std::pair{0.5, 0.0}}) {
    SCOPED_TRACE(before);
    Plugin->Set(0, before);
    toggle.OnButtonPressed(nullptr);
    EXPECT_DOUBLE_EQ(toggle.Value.GetTargetValue(), after);
    EXPECT_TRUE(toggle.TransitionRunning);
  }

  YMultiParameter& trigger = Macro(2);
  trigger.Mode = YMultiParameter::ModeTrigger;
  trigger.Randomizer = true;
  Plugin->Set(1, 0.0);
  EXPECT_FALSE(Plugin->CanUndo());
  trigger.OnButtonPressed(nullptr);
  // The pulse went up and back at once, under one undo step.
  EXPECT_DOUBLE_EQ(trigger.Value.GetTargetValue(), 0.0);
  EXPECT_DOUBLE_EQ(trigger.SwitchPosition, 0.0);
  EXPECT_TRUE(Plugin->CanUndo());
  Plugin->UndoStep();
  EXPECT_FALSE(Plugin->CanUndo());
}

TEST_F(EditorControlTypesTest, ATriggerSwitchPressesItsMultiparameter) {
  Make("<control target=\"2\" type=\"switch\" image=\"btn\"/>");
  Macro(2).Mode = YMultiParameter::ModeTrigger;
  ASSERT_EQ(Build(), "");
  auto* button = static_cast<YSkinSwitch*>(Placed(0));
  EXPECT_EQ(GetBoundParameter(*button), nullptr);
  EXPECT_EQ(button->momentary, 1);
  EXPECT_EQ(*static_cast<const int32_t*>(button->FindTag(YPluginGuiWindow::SourceIndexTag)), 1);
  YControlPointArgs args{nullptr, button, 1, 1};
  button->onPress.ExecuteImmediately(args);
  EXPECT_DOUBLE_EQ(Macro(2).Value.GetTargetValue(), 1.0);
}

TEST_F(EditorControlTypesTest, OrderItemsComeFromTheInfoText) {
  Make("");
  YMultiParameter& multi = Macro(1);
  multi.GUIEditorMode = YMultiParameter::EditorModeOrder;
  YSkinOrderControl order(Host, YString("o"), multi.Value.GetValue());
  EXPECT_FALSE(BuildOrderItems(multi, order));
  multi.Info = YString("A#ff0000*2; B*3 ;C<b>Help</b>");
  ASSERT_TRUE(BuildOrderItems(multi, order));
  ASSERT_EQ(order.GetItemCount(), 3);
  YColor automatic[3];
  for (int32_t i = 1; i < 3; ++i) {
    automatic[i] = YColor::FromValue(0xFF000000u);
    HsvToRgb(automatic[i], uint8_t((i * 47) ^ 255), 128, 128);
  }
  EXPECT_EQ(CaptionText(order.items[0]->caption), "A");
  EXPECT_EQ(order.items[0]->color, YColor::FromValue(0xFFFF0000u));
  EXPECT_EQ(CaptionText(order.items[1]->caption), "B");
  EXPECT_EQ(order.items[1]->color, automatic[1]);
  EXPECT_EQ(CaptionText(order.items[2]->caption), "C");
  EXPECT_EQ(order.items[2]->color, automatic[2]);
  ASSERT_EQ(order.enableParameters.GetCount(), 3);
  EXPECT_EQ(order.enableParameters[0], &Macro(2).Value);
  EXPECT_EQ(order.enableParameters[1], &Macro(3).Value);
  EXPECT_EQ(order.enableParameters[2], nullptr);
  EXPECT_EQ(Narrow(order.helpText), "<b>Help</b>");
}

// Counts the value-entry panels asked for.
int32_t FrequencyPanels = 0;
int32_t TimePanels = 0;

TEST_F(EditorControlTypesTest, ValuePanelsFollowTheUnitOfTheValueText) {
  Make("");
  SetEntryPanelMaker(YEntryPanelKind::FrequencyNote, [](YEditDialog*) { ++FrequencyPanels; });
  SetEntryPanelMaker(YEntryPanelKind::TempoSync, [](YEditDialog*) { ++TimePanels; });
  YMultiParameter& multi = Macro(1);
  multi.Mode = YMultiParameter::ModeBanks;
  multi.ValueMode = YMultiParameter::ValueModeBankName;
  const struct {
    const char* text;
    int32_t frequency;
    int32_t time;
  } cases[] = {{"440 Hz", 1, 0}, {"12 Hz", 0, 0}, {"2.5 kHz", 1, 0}, {"250 ms", 0, 1}, {"plain", 0, 0}};
  multi.SetBankCount(int32_t(std::size(cases)));
  for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) multi.BankName[i] = YString::FromCString(cases[i].text);
  // Any dialog pointer: the makers only count.
  auto* dialog = reinterpret_cast<YEditDialog*>(Host);
  for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].text);
    FrequencyPanels = TimePanels = 0;
    Plugin->Set(0, double(i) / double(std::size(cases) - 1));
    ASSERT_EQ(Narrow(multi.Value.GetDoubleValue().ToDisplayText()), cases[i].text);
    multi.Value.GetDoubleValue().AddEntryPanel(dialog);
    EXPECT_EQ(FrequencyPanels, cases[i].frequency);
    EXPECT_EQ(TimePanels, cases[i].time);
  }
  SetEntryPanelMaker(YEntryPanelKind::FrequencyNote, nullptr);
  SetEntryPanelMaker(YEntryPanelKind::TempoSync, nullptr);
}

}  // namespace YEditorControlTypesTest
