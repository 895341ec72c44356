// The harmonics generator window: its controls and values (clamped when the
// window opens), the analyzer's visibility by what is loaded, "Random seed"
// against glibc's jrand48 from the same state, the position mark's fine drag,
// a new file keeping the old analysis until the mark moves, the preset form,
// the editor's "Generator" toggle, and the mends: a stored path that names a
// FIFO is refused with a message and never read, a file that fails to load
// keeps the analysed sample, and the window's Close button hides it.

#include "gui/editors/YHarmonicsGeneratorWindow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EnvelopeToolTestSupport.h"
#include "Jrand48Reference.h"
#include "core/YRandom.h"
#include "core/YVariant.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YSwitcher.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "gui/editors/YSubWindowToggle.h"
#include "generator/YSignalGenerator.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YHarmonicsGeneratorWindowTest {

using GuiTest::FindChild;

bool IsShown(YControl* root, const char* name) {
  YControl* control = FindChild(root, name);
  EXPECT_NE(control, nullptr) << name;
  return control != nullptr && control->Has(YControl::Flag::Visible);
}

// The state whose next step is `next` (the multiplier is odd, so the step
// can be undone modulo 2^48).
uint64_t StateBefore(uint64_t next) {
  uint64_t inverse = YRandom::Multiplier;
  for (int32_t i = 0; i < 6; ++i) inverse *= 2 - YRandom::Multiplier * inverse;
  return ((next - YRandom::Addend) * inverse) & YRandom::Mask;
}

class Counter : public YEventReceiver {
 public:
  void On(YEventArgs*) { ++Count; }
  int32_t Count = 0;
};

class HarmonicsWindow : public EnvelopeToolTest::Fixture {
 protected:
  void SetUp() override {
    EnvelopeToolTest::Fixture::SetUp();
    owner = new YSignalGeneratorEditor(window, YString("Editor"));
    GuiTest::Place(*owner, 0, 0, 400, 300);
    generator = owner->GetGenerator();
    generator->Mode = YSignalGenerator::ModeHarmonics;
  }
  void TearDown() override {
    YEventQueue::GetGlobal().ExecuteAll();
    EnvelopeToolTest::Fixture::TearDown();
  }
  std::unique_ptr<YHarmonicsGeneratorWindow> Open() {
    auto made = std::make_unique<YHarmonicsGeneratorWindow>(generator, owner);
    made->onChange.AddHandler(&changes, &Counter::On);
    return made;
  }
  void Click(YControl* button) {
    ASSERT_NE(button, nullptr);
    static_cast<YButton*>(button)->Activate(nullptr);
    YEventQueue::GetGlobal().ExecuteAll();
  }
  void Sox(const std::string& name, const std::string& synth) {
    const std::string command = "sox -n -r 48000 -c 1 -b 16 '" + Path(name) + "' " + synth + " vol 0.5";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // The mark moved through its change event, as a drag step does.
  void MoveMark(YHarmonicsGeneratorWindow& w, double position) {
    generator->SamplePosition = position;
    YEventArgs args;
    args.Sender = &w.PositionMark;
    w.PositionMark.ValueChanged.ExecuteImmediately(args);
  }
  std::vector<float> Magnitudes() const {
    return std::vector<float>(generator->SampleMagnitudes, generator->SampleMagnitudes + 256);
  }
  std::vector<float> Period() const {
    const YSampleBuffer& p = generator->AnalysisPeriod;
    if (p.GetFrames() < 1 || p.GetChannelCount() < 1) return {};
    return std::vector<float>(p.GetChannel(0), p.GetChannel(0) + p.GetFrames());
  }

  YSignalGeneratorEditor* owner = nullptr;
  YSignalGenerator* generator = nullptr;
  Counter changes;
};

TEST_F(HarmonicsWindow, TheControlsTheirValuesAndRelays) {
  auto w = Open();
  EXPECT_EQ(w->name, YString("SignalGenerator_Harmonics_Generator"));
  EXPECT_EQ(w->GetCaption(), YString("Harmonics generator"));
  EXPECT_EQ(w->Presets.Owner, w.get());
  EXPECT_FALSE(w->Has(YControl::Flag::SaveSubControlState));
  const struct {
    const char* Name;
    double Min, Max, Default;
    YPlainEvent YSignalGenerator::*Event;
  } knobs[] = {
      {"Harmonicity", -1, 1, 0.5, &YSignalGenerator::HarmonicityChanged},
      {"Slope", -1, 1, -0.5, &YSignalGenerator::SlopeChanged},
      {"Fullness", 0, 1, 0.5, &YSignalGenerator::FullnessChanged},
      {"FundamentalMinimum", 0, 1, 0.75, &YSignalGenerator::FundamentalMinimumChanged},
      {"Sharpen", -1, 1, 0, &YSignalGenerator::SharpenChanged},
      {"Noise", 0, 1, 0, &YSignalGenerator::NoiseChanged},
      {"Clean", 0, 1, 0, &YSignalGenerator::CleanChanged},
      {"Compress", 0, 1, 0, &YSignalGenerator::CompressChanged},
      {"Harmonize", 0, 1, 0, &YSignalGenerator::HarmonizeChanged},
      {"SampleRatio", 0, 1, 1, &YSignalGenerator::SampleRatioChanged},
  };
  for (int32_t slot = 0; slot < 10; ++slot) {
    const auto& k = knobs[slot];
    auto* knob = static_cast<YKnob*>(FindChild(w.get(), k.Name));
    ASSERT_NE(knob, nullptr) << k.Name;
    EXPECT_EQ(knob, w->KnobControls[slot]) << k.Name;
    YDoubleValue& value = *w->Values[slot];
    EXPECT_NE(dynamic_cast<YPercentValue*>(&value), nullptr) << k.Name;
    EXPECT_EQ(value.GetMin(), k.Min) << k.Name;
    EXPECT_EQ(value.GetMax(), k.Max) << k.Name;
    EXPECT_EQ(value.GetDefault(), k.Default) << k.Name;
    // A turn reaches the generator's field, its change event and the
    // window's listeners.
    Counter relayed;
    ((*generator).*k.Event).AddHandler(&relayed, &Counter::On);
    const int32_t before = changes.Count;
    value.SetNumber(k.Max);
    knob->ExecuteOnChange();
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(relayed.Count, 1) << k.Name;
    EXPECT_EQ(changes.Count, before + 1) << k.Name;
    ((*generator).*k.Event).Disconnect(&relayed);
  }
  EXPECT_EQ(generator->EditedHarmonics.Harmonicity, 1.0);
  EXPECT_EQ(generator->EditedHarmonics.SampleRatio, 1.0);
  // The Averaging knob and the switcher.
  EXPECT_EQ(w->AveragingValue->GetMin(), 1.0);
  EXPECT_EQ(w->AveragingValue->GetMax(), 256.0);
  EXPECT_EQ(NarrowAscii(w->AveragingValue->ToDisplayText()), "1.0x");
  // The square curve: a quarter of the range at the middle of the travel.
  EXPECT_NEAR(w->AveragingValue->FromNormalized(0.5), 1.0 + 255.0 * 0.25, 1e-12);
  EXPECT_NEAR(w->AveragingValue->ToNormalized(1.0 + 255.0 * 0.25), 0.5, 1e-12);
  EXPECT_EQ(NarrowAscii(w->DetectionValue->IndexToText(0)), "Quick");
  EXPECT_EQ(NarrowAscii(w->DetectionValue->IndexToText(1)), "Accurate by detection");
  EXPECT_EQ(NarrowAscii(w->DetectionValue->IndexToText(2)), "Accurate by pitch");
  // The graph editors share the -100 %..100 % grid.
  for (YGraphEditor* editor : {w->SampleEditor, w->PeriodEditor}) {
    EXPECT_EQ(editor->GridY, &w->Grid);
    EXPECT_EQ(editor->MinY, -1.0);
    EXPECT_EQ(editor->MaxY, 1.0);
    EXPECT_EQ(editor->minClientSize, (YPoint{250, 150}));
  }
  EXPECT_EQ(w->SampleEditor->GetCaption(), YString("Sample"));
  EXPECT_EQ(w->PeriodEditor->GetCaption(), YString("Period"));
  EXPECT_EQ(w->Grid.GetLineCount() > 0, true);
  EXPECT_EQ(w->PositionMark.Value, &generator->SamplePosition);
  EXPECT_EQ(w->PositionMark.ColourIndex, 2);
  for (const char* name : {"Generator", "PostProcessor", "SampleAnalyzer", "NewSeed", "File", "Log"})
    EXPECT_NE(FindChild(w.get(), name), nullptr) << name;
}

TEST_F(HarmonicsWindow, AveragingAndDetectionModeAreClampedWhenTheWindowOpens) {
  const struct {
    double averaging;
    int32_t mode;
    double heldAveraging;
    int32_t heldMode;
  } cases[] = {{300.0, 5, 256.0, 2}, {0.25, -1, 1.0, 0}, {16.0, 1, 16.0, 1}};
  for (const auto& c : cases) {
    generator->SampleAveraging = c.averaging;
    generator->DetectionMode = c.mode;
    generator->EditedHarmonics.Harmonicity = 7.0;
    auto w = Open();
    EXPECT_EQ(generator->SampleAveraging, c.heldAveraging) << c.averaging;
    EXPECT_EQ(generator->DetectionMode, c.heldMode) << c.mode;
    EXPECT_EQ(generator->EditedHarmonics.Harmonicity, 1.0);
  }
}

TEST_F(HarmonicsWindow, WithoutASampleOnlyLoadFileShows) {
  auto w = Open();
  EXPECT_TRUE(IsShown(w.get(), "File"));
  for (const char* name :
       {"SampleRatio", "SampleAveraging", "DetectionMode", "DetectionModeLabel", "Sample", "SamplePeriod", "Log"})
    EXPECT_FALSE(IsShown(w.get(), name)) << name;
  // The generator and post-processor panels are there all the same.
  EXPECT_TRUE(IsShown(w.get(), "Harmonicity"));
  EXPECT_TRUE(IsShown(w.get(), "Harmonize"));
}

TEST_F(HarmonicsWindow, APresetWithSampleAvailableAndNoPathShowsOnlyTheRatio) {
  auto w = Open();
  generator->SampleAvailable = true;
  generator->SampleFilePath = YString();
  std::fill(std::begin(generator->SampleMagnitudes), std::end(generator->SampleMagnitudes), 0.5f);
  YXmlNode preset;
  ASSERT_TRUE(w->SavePreset(preset, 0, nullptr, true, YString()));
  for (const char* key : {"Harmonicity", "Slope", "Fullness", "FundamentalMinimum", "SampleRatio", "Seed",
                          "SamplePosition", "SampleFilePath", "SampleAvailable"})
    EXPECT_NE(preset.FindAttribute(YHashedName::FromAscii(key)), nullptr) << key;
  generator->SampleAvailable = false;
  generator->EditedHarmonics.Slope = 0.9;
  ASSERT_TRUE(w->LoadPreset(preset, nullptr));
  EXPECT_TRUE(generator->SampleAvailable);
  EXPECT_EQ(generator->EditedHarmonics.Slope, -0.5);
  EXPECT_TRUE(IsShown(w.get(), "SampleRatio"));
  for (const char* name : {"SampleAveraging", "DetectionMode", "Sample", "SamplePeriod", "Log"})
    EXPECT_FALSE(IsShown(w.get(), name)) << name;
  // The loaded harmonics are what the generator makes of the loaded settings.
  YHarmonics expected = generator->EditedHarmonics;
  generator->GenerateHarmonics(expected);
  EXPECT_TRUE(std::equal(expected.Magnitudes, expected.Magnitudes + 256, generator->ActiveHarmonics.Magnitudes));
}

TEST_F(HarmonicsWindow, APresetLoadHoldsTheControlsRanges) {
  auto w = Open();
  YXmlNode preset;
  ASSERT_TRUE(w->SavePreset(preset, 0, nullptr, true, YString()));
  preset.SetAttribute(YHashedName::FromAscii("SampleAveraging"), YVariant(1000.0));
  preset.SetAttribute(YHashedName::FromAscii("Harmonize"), YVariant(-3.0));
  ASSERT_TRUE(w->LoadPreset(preset, nullptr));
  EXPECT_EQ(generator->SampleAveraging, 256.0);
  EXPECT_EQ(generator->EditedHarmonics.Harmonize, 0.0);
}

TEST_F(HarmonicsWindow, RandomSeedAdvancesTheSharedStateOnceAsJrand48) {
  auto w = Open();
  for (uint64_t start : {uint64_t(1), uint64_t(0x123456789ABCull), uint64_t(0xFFFFFFFFFFFFull)}) {
    const std::vector<uint64_t> drawn = Jrand48Draws(start, 1);
    ASSERT_EQ(drawn.size(), 2u);
    YRandom::SetState(start);
    const int32_t before = changes.Count;
    Click(FindChild(w.get(), "NewSeed"));
    EXPECT_EQ(YRandom::GetState(), drawn[1]) << start;
    EXPECT_EQ(uint64_t(generator->Seed), drawn[0]) << start;
    EXPECT_EQ(changes.Count, before + 1);
    // The harmonics follow the new seed.
    YHarmonics expected = generator->EditedHarmonics;
    generator->GenerateHarmonics(expected);
    EXPECT_TRUE(std::equal(expected.Magnitudes, expected.Magnitudes + 256, generator->ActiveHarmonics.Magnitudes));
  }
  // A draw of all ones gives seed 0: seeds stay in 0..4294967294.
  const uint64_t allOnes = StateBefore(0xFFFFFFFF0000ull | 0x1234u);
  ASSERT_EQ(Jrand48Draws(allOnes, 1)[0], 0xFFFFFFFFull);
  YRandom::SetState(allOnes);
  generator->Seed = 77;
  w->OnNewSeed(nullptr);
  EXPECT_EQ(generator->Seed, 0);
}

TEST_F(HarmonicsWindow, TheMarksCtrlDragMovesTwoTenThousandthsAPixelWithinZeroToOne) {
  Sox("tone.wav", "synth 1 sine 440");
  generator->SampleFilePath = YPath("tone.wav");
  generator->SamplePosition = 0.5;
  auto w = Open();
  ASSERT_TRUE(w->IsSampleLoaded());
  YGraphEditor& editor = *w->SampleEditor;
  editor.PlotArea = YRect{20, 10, 419, 150};
  w->PositionMark.UpdateTransform(&editor);
  const YPoint offset = editor.GetWindowOffset();
  const auto send = [&](int32_t type, int32_t x, uint8_t input) {
    YControlEvent event;
    event.Type = type;
    event.X = x + offset.X;
    event.Y = 80 + offset.Y;
    event.Input = input;
    event.Pointer = 0;
    return w->PositionMark.OnEvent(&editor, &event);
  };
  const int32_t line = int32_t(std::lround(w->PositionMark.Transform.ToPixelX(0.5)));
  ASSERT_EQ(send(YControlEvent::LeftButtonDown, line, 0), 1);
  const int32_t before = changes.Count;
  EXPECT_EQ(send(YControlEvent::MouseMove, line + 100, YControlEvent::ControlKey), 1);
  EXPECT_NEAR(generator->SamplePosition, 0.52, 1e-12);
  // Every step analyses: the analysis ran and the editor heard of it.
  EXPECT_EQ(changes.Count, before + 1);
  EXPECT_TRUE(generator->SampleAvailable);
  EXPECT_EQ(NarrowAscii(w->Log->GetText()).rfind("Sample was analyzed successfully.", 0), 0u);
  EXPECT_EQ(w->PeriodGraph.SampleBuffer, &generator->AnalysisPeriod);
  // Far to the right: held at 1; far to the left: held at 0.
  send(YControlEvent::MouseMove, line + 100000, YControlEvent::ControlKey);
  EXPECT_EQ(generator->SamplePosition, 1.0);
  send(YControlEvent::MouseMove, line - 1000000, YControlEvent::ControlKey);
  EXPECT_EQ(generator->SamplePosition, 0.0);
  send(YControlEvent::LeftButtonUp, line, 0);
  YString label;
  w->PositionMark.FormatValue(label, &editor, 0.25);
  EXPECT_EQ(NarrowAscii(label), "25.00 %");
}

TEST_F(HarmonicsWindow, ANewFileShowsTheOldAnalysisUntilTheMarkMoves) {
  Sox("low.wav", "synth 1 sine 220");
  Sox("high.wav", "synth 1 square 660");
  auto w = Open();
  YModalScript script;
  script.Then(Choose(Path("low.wav")), 1);
  w->OnLoadAnalysisFile(nullptr);
  EXPECT_EQ(script.GetPending(), 0);
  EXPECT_EQ(generator->SampleFilePath, YPath("low.wav"));
  EXPECT_TRUE(w->IsSampleLoaded());
  EXPECT_EQ(w->SampleGraph.SampleBuffer, &generator->AnalysisSource);
  for (const char* name : {"SampleRatio", "SampleAveraging", "DetectionMode", "Sample", "SamplePeriod", "Log"})
    EXPECT_TRUE(IsShown(w.get(), name)) << name;
  // Loading does not analyse.
  EXPECT_FALSE(generator->SampleAvailable);
  EXPECT_TRUE(Period().empty());
  MoveMark(*w, 0.3);
  ASSERT_TRUE(generator->SampleAvailable);
  const std::vector<float> lowPeriod = Period();
  const std::vector<float> lowMagnitudes = Magnitudes();
  ASSERT_EQ(lowPeriod.size(), 8192u);

  script.Then(Choose(Path("high.wav")), 1);
  w->OnLoadAnalysisFile(nullptr);
  EXPECT_EQ(generator->SampleFilePath, YPath("high.wav"));
  EXPECT_EQ(Period(), lowPeriod);
  EXPECT_EQ(Magnitudes(), lowMagnitudes);
  MoveMark(*w, 0.31);
  EXPECT_NE(Period(), lowPeriod);
  EXPECT_NE(Magnitudes(), lowMagnitudes);

  // The averaging and the detection mode analyse again too.
  const std::vector<float> highMagnitudes = Magnitudes();
  w->DetectionValue->SetIndex(0);
  w->DetectionSwitcher->ExecuteOnChange();
  EXPECT_NE(Magnitudes(), highMagnitudes);
  EXPECT_EQ(generator->DetectionMode, 0);

  // A cancelled dialog changes nothing.
  script.Close();
  w->OnLoadAnalysisFile(nullptr);
  EXPECT_EQ(generator->SampleFilePath, YPath("high.wav"));
  EXPECT_TRUE(w->IsSampleLoaded());
}

TEST_F(HarmonicsWindow, AFileThatFailsToLoadKeepsTheAnalysedSample) {
  Sox("tone.wav", "synth 0.5 sine 330");
  MakeFile("broken.wav", "RIFF\x10\0\0\0WAVEfmt nothing of use here");
  generator->SampleFilePath = YPath("tone.wav");
  auto w = Open();
  ASSERT_EQ(generator->AnalysisSource.GetFrames(), 24000);
  const float first = generator->AnalysisSource.GetChannel(0)[100];
  YModalScript script;
  script.Then(Choose(Path("broken.wav")), 1);
  script.Then(Record());
  w->OnLoadAnalysisFile(nullptr);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], "Error loading file \"" + Path("broken.wav") + "\".");
  EXPECT_EQ(generator->AnalysisSource.GetFrames(), 24000);
  EXPECT_EQ(generator->AnalysisSource.GetChannel(0)[100], first);
  EXPECT_EQ(generator->SampleFilePath, YPath("tone.wav"));
  EXPECT_TRUE(IsShown(w.get(), "Sample"));
  // A good file replaces it, named by its path.
  Sox("other.wav", "synth 0.25 sine 440");
  script.Then(Choose(Path("other.wav")), 1);
  w->OnLoadAnalysisFile(nullptr);
  EXPECT_EQ(generator->AnalysisSource.GetFrames(), 12000);
  EXPECT_EQ(generator->AnalysisSource.GetName(), YPath("other.wav"));
  EXPECT_EQ(w->SampleGraph.SampleBuffer, &generator->AnalysisSource);
}

TEST_F(HarmonicsWindow, AWindowBuiltOnAnEmptyBufferReadsTheStoredPath) {
  Sox("tone.wav", "synth 0.5 sine 330");
  generator->SampleFilePath = YPath("tone.wav");
  {
    auto w = Open();
    EXPECT_EQ(generator->AnalysisSource.GetFrames(), 24000);
    EXPECT_TRUE(IsShown(w.get(), "Sample"));
  }
  // The sample lives in the generator: a new window keeps it.
  generator->SampleFilePath = YPath("gone.wav");
  auto again = Open();
  EXPECT_EQ(generator->AnalysisSource.GetFrames(), 24000);
  // A missing file is silent: the analyzer hides.
  YXmlNode preset;
  ASSERT_TRUE(again->SavePreset(preset, 0, nullptr, true, YString()));
  YModalScript script;
  ASSERT_TRUE(again->LoadPreset(preset, nullptr));
  EXPECT_EQ(script.GetUnanswered(), 0);
  EXPECT_EQ(script.GetAnswered(), 0);
  EXPECT_EQ(generator->AnalysisSource.GetFrames(), 0);
  EXPECT_FALSE(IsShown(again.get(), "Sample"));
}

TEST_F(HarmonicsWindow, AFifoPathIsRefusedWithAMessageAndNeverRead) {
  ASSERT_EQ(::mkfifo(Path("pipe.wav").c_str(), 0600), 0);
  generator->SampleFilePath = YPath("pipe.wav");
  YModalScript script;
  script.Then(Record());
  auto w = Open();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], "The sample file \"" + Path("pipe.wav") + "\" is not a regular file and was not opened.");
  EXPECT_FALSE(w->IsSampleLoaded());
  EXPECT_FALSE(IsShown(w.get(), "Sample"));
  // The same when a preset names it.
  YXmlNode preset;
  ASSERT_TRUE(w->SavePreset(preset, 0, nullptr, true, YString()));
  script.Then(Record());
  ASSERT_TRUE(w->LoadPreset(preset, nullptr));
  EXPECT_EQ(Shown.size(), 2u);
  EXPECT_EQ(generator->SampleFilePath, YPath("pipe.wav"));
  EXPECT_FALSE(w->IsSampleLoaded());
}

TEST_F(HarmonicsWindow, RandomizeDropsTheSampleAndKeepsItsPath) {
  Sox("tone.wav", "synth 0.5 sine 330");
  generator->SampleFilePath = YPath("tone.wav");
  auto w = Open();
  ASSERT_TRUE(w->IsSampleLoaded());
  YRandom::SetState(0x5555AAAA5555ull);
  w->PostProcessRandom();
  EXPECT_FALSE(w->IsSampleLoaded());
  EXPECT_EQ(generator->SampleFilePath, YPath("tone.wav"));
  EXPECT_FALSE(IsShown(w.get(), "Sample"));
  // The generator's own full randomisation from the same state.
  YSignalGenerator reference;
  YRandom::SetState(0x5555AAAA5555ull);
  reference.Randomize(1.0);
  EXPECT_EQ(generator->Seed, reference.Seed);
  EXPECT_EQ(generator->EditedHarmonics.Slope, reference.EditedHarmonics.Slope);
}

// The editor's "Generator" button. (The test style measures knobs and
// buttons as nothing: the sample's graphs give the window its width.)
TEST_F(HarmonicsWindow, GeneratorClickedThreeTimesShowsHidesAndShowsOneWindow) {
  Sox("tone.wav", "synth 0.5 sine 330");
  generator->SampleFilePath = YPath("tone.wav");
  auto* button = FindChild(owner, "Generator");
  ASSERT_NE(button, nullptr);
  Click(button);
  YHarmonicsGeneratorWindow* first = owner->HarmonicsGeneratorWindow;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(IsSubWindowShown(first));
  first->Values[0]->SetNumber(-0.25);
  Click(button);
  EXPECT_EQ(owner->HarmonicsGeneratorWindow, first);
  EXPECT_FALSE(IsSubWindowShown(first));
  Click(button);
  EXPECT_EQ(owner->HarmonicsGeneratorWindow, first);
  EXPECT_TRUE(IsSubWindowShown(first));
  EXPECT_EQ(first->Values[0]->GetNumber(), -0.25);
  // Its close box and its Close button hide it as well; the next click
  // shows the same window.
  first->OnCloseWindow();
  Click(button);
  EXPECT_EQ(owner->HarmonicsGeneratorWindow, first);
  EXPECT_TRUE(IsSubWindowShown(first));
  EXPECT_TRUE(YModalScript::ClickButton(*first, "Close"));
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_FALSE(IsSubWindowShown(first));
  Click(button);
  EXPECT_EQ(owner->HarmonicsGeneratorWindow, first);
  EXPECT_TRUE(IsSubWindowShown(first));
  // An edit in the window reaches the editor: committed and rendered.
  generator->EditedHarmonics.Fullness = 0.125;
  Counter edited;
  owner->onChange.AddHandler(&edited, &Counter::On);
  first->KnobControls[2]->ExecuteOnChange();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(edited.Count, 1);
  EXPECT_EQ(generator->ActiveHarmonics.Fullness, 0.125);
  YSignalGenerator reference;
  reference.Mode = YSignalGenerator::ModeHarmonics;
  reference.SetCount(generator->GetCount());
  reference.EditedHarmonics = generator->EditedHarmonics;
  reference.CommitParameters();
  reference.RenderTable();
  EXPECT_TRUE(std::equal(generator->Table, generator->Table + YSignalGenerator::TableSize, reference.Table));
}


// An analysis sets the generator's Count to 256 and its mode to harmonics;
// the editor's "Harmonics" count, its grid and its mode buttons follow.
TEST_F(HarmonicsWindow, AnAnalysisShowsItsCountAndModeInTheEditor) {
  Sox("tone.wav", "synth 0.5 sine 330");
  for (const int32_t mode : {YSignalGenerator::ModeHarmonics, YSignalGenerator::ModeNormal}) {
    SCOPED_TRACE(mode);
    generator->Mode = mode;
    owner->GetHarmonicsValue()->SetNumber(12);
    owner->OnHarmonicsCountChanged(nullptr);
    owner->Refresh();
    YEventQueue::GetGlobal().ExecuteAll();
    ASSERT_EQ(generator->GetCount(), 12);
    auto w = Open();
    w->onChange.AddHandler(owner, &YSignalGeneratorEditor::OnParameterEdited);
    YModalScript script;
    script.Then(Choose(Path("tone.wav")), 1);
    w->OnLoadAnalysisFile(nullptr);
    MoveMark(*w, 0.3);
    YEventQueue::GetGlobal().ExecuteAll();
    ASSERT_TRUE(generator->SampleAvailable);
    EXPECT_EQ(generator->GetCount(), 256);
    EXPECT_EQ(owner->GetHarmonicsValue()->GetNumber(), 256);
    EXPECT_EQ(owner->Harmonics.Grid.GetLineCount(), 257);
    EXPECT_TRUE(owner->ModeHarmonicsButton->IsSwitched());
    EXPECT_FALSE(owner->ModeShapeButton->IsSwitched());
    EXPECT_TRUE(owner->HarmonicsPanel->Has(YControl::Flag::Visible));
    EXPECT_TRUE(IsSubWindowShown(owner->HarmonicsPanel));
  }
}

}  // namespace YHarmonicsGeneratorWindowTest
