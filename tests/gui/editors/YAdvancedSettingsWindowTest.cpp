// The shape generator editor's advanced settings window: the "Advanced"
// toggle (one window, hidden, shown again), values clamped into their ranges
// when it opens, the harmonic events and their slots, the custom sample
// loaded from a sox-made WAV (its stored FLAC read back with Debian's flac)
// and cleared, an empty sample, the collapsed transformations and their
// Enable commands, and the presets of its own type.

#include "gui/editors/YAdvancedSettingsWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EnvelopeToolTestSupport.h"
#include "core/YEventQueue.h"
#include "files/YSampleBuffer.h"
#include "gui/GuiTestSupport.h"
#include "gui/YGridLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YModalScript.h"
#include "gui/editors/YEnableCommand.h"
#include "gui/editors/YEnvelopeEditor.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "generator/YSignalGenerator.h"
#include "params/YDoubleValue.h"
#include "system/StreamTestSupport.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace YAdvancedSettingsWindowTest {

using EnvelopeToolTest::Output;

using GuiTest::FindChild;

class Recorder : public YEventReceiver {
 public:
  void On(YEventArgs* args) { Slots.push_back(int64_t(args->Extra)); }
  std::vector<int64_t> Slots;
};

class AdvancedSettings : public EnvelopeToolTest::Fixture {
 protected:
  void SetUp() override {
    EnvelopeToolTest::Fixture::SetUp();
    editor = new YSignalGeneratorEditor(window, YString("Generator"));
    GuiTest::Place(*editor, 0, 0, 400, 300);
    generator = editor->GetGenerator();
  }
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }
  // The editor's "Advanced" button (its panel has the same name).
  YButton* AdvancedButton() {
    return static_cast<YButton*>(FindChild(FindChild(editor, "Advanced")->children[0], "Advanced"));
  }
  void Click(YControl* button) {
    ASSERT_NE(button, nullptr);
    static_cast<YButton*>(button)->Activate(nullptr);
    Run();
  }
  YAdvancedSettingsWindow& Open() {
    if (editor->AdvancedSettingsWindow == nullptr) editor->OnAdvanced(nullptr);
    Run();
    return *editor->AdvancedSettingsWindow;
  }
  YDraggableValueControl* Value(const char* name) {
    return static_cast<YDraggableValueControl*>(FindChild(editor->AdvancedSettingsWindow, name));
  }
  YDoubleValue* NumberOf(const char* name) { return static_cast<YDoubleValue*>(Value(name)->value); }
  // What a drag on the control does: a new number and its change.
  void Edit(const char* name, double number) {
    NumberOf(name)->SetNumber(number);
    Value(name)->ExecuteOnChange();
    Run();
  }
  bool SampleControlsEnabled(YAdvancedSettingsWindow& w) {
    const bool depth = FindChild(&w, "Depth")->Has(YControl::Flag::Enabled);
    EXPECT_EQ(FindChild(&w, "Clear")->Has(YControl::Flag::Enabled), depth);
    return depth;
  }
  // sox -n with the format, the file, then the effects.
  void Sox(const std::string& format, const std::string& name, const std::string& effects) {
    const std::string command = "sox -n " + format + " '" + Path(name) + "' " + effects;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void LoadThroughTheDialog(YAdvancedSettingsWindow& w, const std::string& name) {
    YModalScript script;
    script.Then(Choose(Path(name)), 1);
    script.Then(Record());
    Click(FindChild(&w, "Load"));
  }

  YSignalGeneratorEditor* editor = nullptr;
  YSignalGenerator* generator = nullptr;
};

// ---- the toggle ----

TEST_F(AdvancedSettings, AdvancedThreeTimesBuildsOneWindowHidesAndShowsItWithItsState) {
  Click(AdvancedButton());
  YAdvancedSettingsWindow* first = editor->AdvancedSettingsWindow;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsEffectivelyVisible());
  EXPECT_EQ(first->name, YString("SignalGenerator_AdvancedSettings"));
  EXPECT_EQ(first->GetCaption(), YString("Advanced settings"));
  EXPECT_EQ(first->minClientSize.X, 300);
  EXPECT_FALSE(first->Has(YControl::Flag::SaveSubControlState));
  Edit("Skew", 0.25);
  EXPECT_EQ(generator->ActiveShapeSettings.Skew, 0.25);

  Click(AdvancedButton());
  EXPECT_EQ(editor->AdvancedSettingsWindow, first);
  EXPECT_FALSE(first->IsEffectivelyVisible());
  Click(AdvancedButton());
  EXPECT_EQ(editor->AdvancedSettingsWindow, first);
  EXPECT_TRUE(first->IsEffectivelyVisible());
  EXPECT_EQ(NumberOf("Skew")->GetNumber(), 0.25);

  // Its own close box hides it the same way.
  first->OnCloseWindow();
  Run();
  Click(AdvancedButton());
  EXPECT_EQ(editor->AdvancedSettingsWindow, first);
  EXPECT_TRUE(first->IsEffectivelyVisible());
}

// ---- controls and values ----

TEST_F(AdvancedSettings, TheControlsAreBuiltAndShowPositionOnlyWithAPlaybackPosition) {
  for (double position : {-1.0, 0.0}) {
    SCOPED_TRACE(position);
    generator->HighlightPosition = position;
    YAdvancedSettingsWindow w(generator, editor);
    for (const char* name : {"Left",
                             "Right",
                             "Settings",
                             "Normalize",
                             "Invert",
                             "Crossfading",
                             "Interpolate10",
                             "CustomSample",
                             "Depth",
                             "Load",
                             "Clear",
                             "Shape",
                             "Phase",
                             "Skew",
                             "FullSkew",
                             "Halve",
                             "Harmonics",
                             "1",
                             "1Label",
                             "8",
                             "8Label",
                             "2phase",
                             "8phase",
                             "PostProcessing",
                             "Offset",
                             "Scale",
                             "Transformations",
                             "Transform",
                             "AmplitudeTransform"})
      EXPECT_NE(FindChild(&w, name), nullptr) << name;
    EXPECT_EQ(FindChild(&w, "1phase"), nullptr);
    EXPECT_EQ(FindChild(&w, "Position") != nullptr, position >= 0.0);
    EXPECT_EQ(w.Presets.PresetType, YString("YOscillator_AdvancedSettings"));
    EXPECT_EQ(w.ShapeGraph, FindChild(&w, "Transform"));
    EXPECT_EQ(w.AmplitudeGraph, FindChild(&w, "AmplitudeTransform"));
    EXPECT_EQ(w.ShapeGraph->editor->minClientSize, (YPoint{220, 220}));
    ASSERT_EQ(w.CustomSampleControls.GetCount(), 2);
    EXPECT_EQ(w.CustomSampleControls[0], FindChild(&w, "Depth"));
    EXPECT_EQ(w.CustomSampleControls[1], FindChild(&w, "Clear"));
  }
}

TEST_F(AdvancedSettings, ShowPositionSwitchesTheProcessWideFlag) {
  const bool before = YSignalGenerator::ShowHighlightPosition.load();
  YSignalGenerator::ShowHighlightPosition.store(false);
  generator->HighlightPosition = 0.5;
  YAdvancedSettingsWindow w(generator, editor);
  ASSERT_NE(w.PositionBox, nullptr);
  EXPECT_EQ(w.PositionBox->GetState(), YCheckBox::Unchecked);
  w.PositionBox->Toggle();
  EXPECT_TRUE(YSignalGenerator::ShowHighlightPosition.load());
  // Another window's change shows at the next refresh.
  YSignalGenerator::ShowHighlightPosition.store(false);
  w.Refresh();
  EXPECT_EQ(w.PositionBox->GetState(), YCheckBox::Unchecked);
  YSignalGenerator::ShowHighlightPosition.store(before);
}

TEST_F(AdvancedSettings, ValuesOutOfRangeAreClampedInTheGeneratorWhenTheWindowOpens) {
  YShapeSettings& s = generator->EditedShapeSettings;
  s.Phase = 1.5;
  s.Skew = -4.0;
  s.PostScale = 12.0;
  s.HarmonicPhases[3] = -0.5;
  s.CustomSampleDepth = 2.0;
  generator->Fundamental = -1.25;
  Open();
  EXPECT_EQ(s.Phase, 1.0);
  EXPECT_EQ(s.Skew, -1.0);
  EXPECT_EQ(s.PostScale, 10.0);
  EXPECT_EQ(s.HarmonicPhases[3], 0.0);
  EXPECT_EQ(s.CustomSampleDepth, 1.0);
  EXPECT_EQ(generator->Fundamental, -1.0);
  const struct {
    const char* Name;
    double Min, Max, Default, DefaultPosition;
  } ranges[] = {{"Phase", -1, 1, 0, 0.5}, {"Skew", -1, 1, 0, 0.5}, {"FullSkew", -1, 1, 0, 0.5},
                {"Halve", -1, 1, 0, 0.5}, {"Depth", 0, 1, 0, 0},   {"1", -1, 1, 1, 0.5},
                {"2", -1, 1, 0, 0.5},     {"5phase", 0, 1, 0, 0},  {"Offset", -1, 1, 0, 0.5},
                {"Scale", 0, 10, 1, 0.1}};
  for (const auto& r : ranges) {
    YDoubleValue* v = NumberOf(r.Name);
    EXPECT_EQ(v->GetMin(), r.Min) << r.Name;
    EXPECT_EQ(v->GetMax(), r.Max) << r.Name;
    EXPECT_EQ(v->GetDefault(), r.Default) << r.Name;
    EXPECT_DOUBLE_EQ(v->GetDefaultNormalized(), r.DefaultPosition) << r.Name;
    EXPECT_DOUBLE_EQ(v->GetInc(), (r.Max - r.Min) / 4000.0) << r.Name;
  }
}

TEST_F(AdvancedSettings, HarmonicEditsRunTheirEventWithTheSlotAndRender) {
  Open();
  Recorder levels, phases;
  generator->HarmonicLevelChanged.AddHandler(&levels, &Recorder::On);
  generator->HarmonicPhaseChanged.AddHandler(&phases, &Recorder::On);
  Edit("5phase", 0.25);
  EXPECT_EQ(phases.Slots, (std::vector<int64_t>{3}));
  EXPECT_TRUE(levels.Slots.empty());
  Edit("2", 0.5);
  EXPECT_EQ(levels.Slots, (std::vector<int64_t>{0}));
  EXPECT_EQ(phases.Slots.size(), 1u);
  // The window's change reached the editor, which committed both.
  EXPECT_EQ(generator->ActiveShapeSettings.HarmonicPhases[3], 0.25);
  EXPECT_EQ(generator->ActiveShapeSettings.HarmonicLevels[0], 0.5);
}

TEST_F(AdvancedSettings, KnobsRelayToTheGeneratorsSettingEvents) {
  Open();
  const struct {
    const char* Name;
    YPlainEvent* Event;
  } relays[] = {{"Phase", &generator->PhaseChanged},
                {"Skew", &generator->SkewChanged},
                {"FullSkew", &generator->FullSkewChanged},
                {"Halve", &generator->HalveChanged},
                {"Depth", &generator->CustomSampleDepthChanged},
                {"Offset", &generator->PostAddChanged},
                {"Scale", &generator->PostScaleChanged}};
  for (const auto& r : relays) {
    Recorder heard;
    r.Event->AddHandler(&heard, &Recorder::On);
    Edit(r.Name, 0.5);
    EXPECT_EQ(heard.Slots.size(), 1u) << r.Name;
  }
  Recorder inverted;
  generator->InvertChanged.AddHandler(&inverted, &Recorder::On);
  static_cast<YCheckBox*>(FindChild(editor->AdvancedSettingsWindow, "Invert"))->Toggle();
  Run();
  EXPECT_TRUE(generator->Invert);
  EXPECT_EQ(inverted.Slots.size(), 1u);
}

// ---- the custom sample ----

TEST_F(AdvancedSettings, ASoxSampleLoadsIsStoredAsFlacAndClears) {
  ASSERT_FALSE(Output("command -v sox flac").empty()) << "sox and flac (tools/packages-test.txt) are missing";
  // 8192 frames: one table length, so the table is the file's channel 0.
  Sox("-r 48000 -c 2 -b 16", "tone.wav", "synth 8192s sine 300 sine 700 vol 0.8");
  YAdvancedSettingsWindow& w = Open();
  EXPECT_FALSE(SampleControlsEnabled(w));
  LoadThroughTheDialog(w, "tone.wav");
  EXPECT_TRUE(Shown.empty());
  EXPECT_TRUE(generator->CustomSampleLoaded);
  EXPECT_TRUE(SampleControlsEnabled(w));

  // sox's own dump of channel 0.
  const std::string dump = Output("sox '" + Path("tone.wav") + "' -t s16 - remix 1 | od -An -v -td2 -w2");
  std::vector<double> soxSamples;
  for (size_t at = 0; at < dump.size();) {
    size_t end = dump.find('\n', at);
    if (end == std::string::npos) end = dump.size();
    soxSamples.push_back(std::atof(dump.substr(at, end - at).c_str()) / 32767.0);
    at = end + 1;
  }
  ASSERT_EQ(soxSamples.size(), size_t(YSignalGenerator::TableSize));

  YXmlNode settings(YString("Signal"));
  generator->StoreAdvancedSettings(YSettingsArchive(YSettingsArchive::Storing, settings));
  YXmlNode* element = settings.FindSubItem(YString("CustomSample"));
  ASSERT_NE(element, nullptr);
  const YBuffer* block = element->GetValue().GetBlock();
  ASSERT_NE(block, nullptr);
  const std::string bytes(reinterpret_cast<const char*>(block->GetData()), size_t(block->GetSize()));
  ASSERT_EQ(bytes.substr(0, 4), "fLaC");
  StreamTest::WriteFile(Path("custom.flac"), bytes);
  const std::string decoded = Output("flac -s -d -c --force-raw-format --endian=little --sign=signed '" +
                                     Path("custom.flac") + "' 2>/dev/null | od -An -v -tx1 -w3");
  std::vector<double> flacSamples;
  for (size_t at = 0; at < decoded.size();) {
    size_t end = decoded.find('\n', at);
    if (end == std::string::npos) end = decoded.size();
    unsigned b0 = 0, b1 = 0, b2 = 0;
    if (std::sscanf(decoded.substr(at, end - at).c_str(), "%x %x %x", &b0, &b1, &b2) == 3)
      flacSamples.push_back(double(int32_t((b0 << 8) | (b1 << 16) | (b2 << 24)) >> 8) / 8388605.0);
    at = end + 1;
  }
  ASSERT_EQ(flacSamples.size(), soxSamples.size());
  // The table is sox's channel 0 (the reader scales 16-bit samples by
  // 1/32767); the stream holds it truncated to 24 bits at the writer's full
  // scale, 8388605.
  const double step = 1.0 / 8388605.0;
  for (size_t i = 0; i < soxSamples.size(); ++i) {
    ASSERT_NEAR(generator->CustomSampleTable[i], soxSamples[i], 1e-7) << i;
    ASSERT_NEAR(flacSamples[i], generator->CustomSampleTable[i], step) << i;
  }

  Recorder changes;
  w.onChange.AddHandler(&changes, &Recorder::On);
  Click(FindChild(&w, "Clear"));
  EXPECT_FALSE(generator->CustomSampleLoaded);
  EXPECT_FALSE(SampleControlsEnabled(w));
  EXPECT_EQ(changes.Slots.size(), 1u);
  YXmlNode cleared(YString("Signal"));
  generator->StoreAdvancedSettings(YSettingsArchive(YSettingsArchive::Storing, cleared));
  EXPECT_EQ(cleared.FindSubItem(YString("CustomSample")), nullptr);
}

TEST_F(AdvancedSettings, AnEmptySampleIsRefusedAndThePreviousOneStays) {
  YAdvancedSettingsWindow& w = Open();
  YSampleBuffer first;
  first.Allocate(1, 2);
  first.GetChannel(0)[0] = 0.5f;
  first.GetChannel(0)[1] = -0.5f;
  w.TakeCustomSample(first);
  ASSERT_TRUE(generator->CustomSampleLoaded);
  const std::vector<float> kept(generator->CustomSampleTable.begin(), generator->CustomSampleTable.end());

  YSampleBuffer empty;
  {
    YModalScript script;
    script.Then(Record());
    w.TakeCustomSample(empty);
  }
  EXPECT_EQ(Shown, (std::vector<std::string>{"The specified sample is empty."}));
  EXPECT_TRUE(generator->CustomSampleLoaded);
  EXPECT_TRUE(SampleControlsEnabled(w));
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), generator->CustomSampleTable.begin()));

  // A file without frames: the file window's loader reports it, and nothing
  // changes.
  Sox("-r 48000 -c 1 -b 16", "silence.wav", "trim 0 0");
  Shown.clear();
  LoadThroughTheDialog(w, "silence.wav");
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("Error loading file"), std::string::npos) << Shown[0];
  EXPECT_TRUE(generator->CustomSampleLoaded);
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), generator->CustomSampleTable.begin()));
}

TEST_F(AdvancedSettings, ASampleLoadedElsewhereEnablesItsControlsOnTheGeneratorsRefresh) {
  YAdvancedSettingsWindow& w = Open();
  YSampleBuffer sample;
  sample.Allocate(1, 4);
  generator->SetCustomSample(sample);
  EXPECT_FALSE(SampleControlsEnabled(w));
  generator->OperationsChanged.ExecuteImmediately(YEventArgs{});
  EXPECT_TRUE(SampleControlsEnabled(w));
  generator->ClearCustomSample();
  generator->OperationsChanged.ExecuteImmediately(YEventArgs{});
  EXPECT_FALSE(SampleControlsEnabled(w));
}

// ---- transformations ----

TEST_F(AdvancedSettings, TransformationsStartCollapsedWhenBothAreOff) {
  const struct {
    bool Shape, Amplitude, Collapsed;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
  for (const auto& c : cases) {
    generator->TransformEnable = c.Shape;
    generator->AmplitudeTransformEnable = c.Amplitude;
    YAdvancedSettingsWindow w(generator, editor);
    EXPECT_EQ(w.Transformations->IsCollapsed(), c.Collapsed) << c.Shape << c.Amplitude;
    EXPECT_TRUE(w.Transformations->Has(YControl::Flag::Collapsable));
    EXPECT_EQ(w.ShapeGraph->Has(YControl::Flag::EnabledSubControls), c.Shape);
    EXPECT_EQ(w.AmplitudeGraph->Has(YControl::Flag::EnabledSubControls), c.Amplitude);
  }
}

TEST_F(AdvancedSettings, AGraphsEnableCommandMakesItsContentUsableAndRenders) {
  YAdvancedSettingsWindow& w = Open();
  YEnableCommand* enable = nullptr;
  for (int32_t i = 0; i < w.ShapeGraph->attachments.GetCount(); ++i)
    if (auto* command = dynamic_cast<YEnableCommand*>(w.ShapeGraph->attachments[i])) enable = command;
  ASSERT_NE(enable, nullptr);
  EXPECT_FALSE(w.ShapeGraph->Has(YControl::Flag::EnabledSubControls));
  w.Transformations->SetCollapsed(YCollapseState::Value(false));
  enable->Execute(true);
  Run();
  EXPECT_TRUE(generator->TransformEnable);
  EXPECT_TRUE(w.ShapeGraph->Has(YControl::Flag::EnabledSubControls));
  EXPECT_TRUE(w.ShapeGraph->editor->IsEffectivelyEnabled());
  EXPECT_FALSE(w.AmplitudeGraph->editor->IsEffectivelyEnabled());
  // A drawn transformation: the panel's change reaches the editor, which
  // renders it; the table is a fresh generator's from the same settings.
  generator->TransformShape.Reset(1.0, 0.0);
  generator->TransformShape.FireChange(nullptr, -1);
  Run();
  YSignalGenerator reference;
  reference.TransformEnable = true;
  reference.TransformShape = generator->TransformShape;
  reference.EditedShapeSettings = generator->EditedShapeSettings;
  reference.CommitParameters();
  reference.RenderTable();
  EXPECT_TRUE(std::equal(generator->Table, generator->Table + YSignalGenerator::TableSize, reference.Table));
}

// ---- presets ----

TEST_F(AdvancedSettings, APresetHoldsAndLoadsOnlyTheAdvancedSettings) {
  // The preset comes from another generator whose switches differ.
  YSignalGenerator other;
  other.Normalize = false;
  other.Invert = true;
  other.Interpolate10 = false;
  other.EditedShapeSettings.Skew = 0.5;
  other.EditedShapeSettings.HarmonicLevels[2] = -0.25;
  other.EditedShapeSettings.ShapePosition = 12.0;
  other.Fundamental = 0.75;
  YAdvancedSettingsWindow source(&other, editor);
  YXmlNode preset(YString("Preset"));
  ASSERT_TRUE(source.SavePreset(preset, -1, nullptr, true, YString()));
  ASSERT_NE(preset.FindSubItem(YString("Operations")), nullptr);
  for (const char* key : {"Normalize", "Invert", "Interpolate10", "ShapePosition"})
    EXPECT_EQ(preset.FindAttribute(YHashedName::FromAscii(key)), nullptr) << key;

  YAdvancedSettingsWindow& w = Open();
  Recorder changes;
  w.onChange.AddHandler(&changes, &Recorder::On);
  ASSERT_TRUE(w.LoadPreset(preset, nullptr));
  EXPECT_TRUE(changes.Slots.empty());  // posted for later
  Run();
  EXPECT_EQ(changes.Slots.size(), 1u);
  EXPECT_EQ(generator->ActiveShapeSettings.Skew, 0.5);
  EXPECT_EQ(generator->ActiveShapeSettings.HarmonicLevels[2], -0.25);
  EXPECT_EQ(generator->Fundamental, 0.75);
  EXPECT_EQ(NumberOf("Skew")->GetNumber(), 0.5);
  EXPECT_TRUE(generator->Normalize);
  EXPECT_FALSE(generator->Invert);
  EXPECT_TRUE(generator->Interpolate10);
  EXPECT_EQ(generator->EditedShapeSettings.ShapePosition, 5.0);
}

}  // namespace YAdvancedSettingsWindowTest
