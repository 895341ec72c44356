#include "gui/editors/YHarmonicsGeneratorWindow.h"

#include <cmath>
#include <limits>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YRandom.h"
#include "files/YAudioFile.h"
#include "files/YSampleBuffer.h"
#include "gui/selector/YFileDialogs.h"
#include "gui/YGridLayout.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YSwitcher.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "gui/editors/YSubWindowToggle.h"
#include "generator/YSignalGenerator.h"
#include "system/YFile.h"
#include "system/YSettingsArchive.h"

namespace {

constexpr int32_t HarmonicsCaptionNormal = 2;
constexpr int32_t HarmonicsGraphCaption = 1;
constexpr int32_t HarmonicsTextFlags = 24;
constexpr int32_t HarmonicsMarkColourIndex = 2;
constexpr int32_t HarmonicsKnobColumns = 4;
constexpr int32_t HarmonicsAnalyzerColumns = 6;
constexpr int32_t HarmonicsLogRows = 3;
// The shared vertical grid: -100 % to 100 %, major lines every 50 %.
constexpr int32_t HarmonicsGridFrom = -100;
constexpr int32_t HarmonicsGridTo = 100;
constexpr int32_t HarmonicsGridStep = 50;
// A draw of all ones stands for seed 0, so seeds stay in 0..4294967294.
constexpr uint32_t HarmonicsSeedAllOnes = std::numeric_limits<uint32_t>::max();

YString HarmonicsText(const char* text) { return YString::FromCString(text); }

const char* const HarmonicsWindowHelp =
    "<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based timbres and even "
    "analyze a sample file and extract harmonics from it. The harmonics of the generator and those of the analyzed "
    "sample are mixed by the Sample ratio knob, then shaped by the post-processor. Every change is heard at once.";

// The slots of the knobs' values and what each knob is.
struct HarmonicsKnobDefinition {
  const char* Name;
  const char* Caption;
  double Min;
  double Max;
  double Default;
  const char* Help;
};

enum HarmonicsKnobSlot : int32_t {
  HarmonicsSlotHarmonicity,
  HarmonicsSlotSlope,
  HarmonicsSlotFullness,
  HarmonicsSlotFundamental,
  HarmonicsSlotSharpen,
  HarmonicsSlotNoise,
  HarmonicsSlotClean,
  HarmonicsSlotCompress,
  HarmonicsSlotHarmonize,
  HarmonicsSlotSampleRatio,
  HarmonicsSlotCount
};
static_assert(HarmonicsSlotCount == YHarmonicsGeneratorWindow::PercentKnobCount);

const HarmonicsKnobDefinition HarmonicsKnobs[HarmonicsSlotCount] = {
    {"Harmonicity", "Harmonicity", -1.0, 1.0, 0.5,
     "<name>Harmonicity</name> controls the ratio between natural harmonics and those which sound disharmonic "
     "(despite the title \"harmonics\"). High values keep the harmonics that fit musical intervals of the "
     "fundamental, negative values favour the others."},
    {"Slope", "Slope", -1.0, 1.0, -0.5,
     "<name>Slope</name> defines the amount of higher harmonics compared to lower ones. Negative values make the "
     "timbre darker, positive ones brighter."},
    {"Fullness", "Fullness", 0.0, 1.0, 0.5,
     "<name>Fullness</name> controls the number of generated harmonics. Low values leave only a few sparse "
     "harmonics, high values fill the whole series."},
    {"FundamentalMinimum", "Fundamental", 0.0, 1.0, 0.75,
     "<name>Fundamental</name> controls the minimum level of the fundamental (the 1st harmonic). The generator "
     "never makes it quieter than this, so the pitch stays clear."},
    {"Sharpen", "Sharpen", -1.0, 1.0, 0.0,
     "<name>Sharpen</name> is a sort of soft compression/expanding unit. Positive values emphasise the strong "
     "harmonics, negative values even out the series."},
    {"Noise", "Noise", 0.0, 1.0, 0.0,
     "<name>Noise</name> defines amount of noise added to the timbre. The levels of the harmonics are varied "
     "randomly, which roughens the sound."},
    {"Clean", "Clean", 0.0, 1.0, 0.0,
     "<name>Clean</name> controls the threshold of a gate. Harmonics quieter than the threshold are removed."},
    {"Compress", "Compress", 0.0, 1.0, 0.0,
     "<name>Compress</name> reduces the dynamic range of the harmonics by increasing levels of the quiet ones, but "
     "keeping the levels of the loud ones."},
    {"Harmonize", "Harmonize", 0.0, 1.0, 0.0,
     "<name>Harmonize</name> creates additional higher harmonics from existing ones. Each harmonic also sounds an "
     "octave higher, which makes the timbre fuller."},
    {"SampleRatio", "Sample ratio", 0.0, 1.0, 1.0,
     "<name>Sample ratio</name> controls the ratio between the harmonics generator and the sample analyzer. At "
     "100 % only the analyzed sample is heard, at 0 % only the generator."},
};

// The generator's field and change event behind each slot.
double& HarmonicsKnobField(YSignalGenerator& g, int32_t slot) {
  YHarmonics& h = g.EditedHarmonics;
  double* fields[HarmonicsSlotCount] = {&h.Harmonicity, &h.Slope, &h.Fullness, &h.FundamentalMinimum, &h.Sharpen,
                                        &h.Noise,       &h.Clean, &h.Compress, &h.Harmonize,          &h.SampleRatio};
  return *fields[slot];
}

YPlainEvent* HarmonicsKnobEvent(YSignalGenerator& g, int32_t slot) {
  YPlainEvent* events[HarmonicsSlotCount] = {&g.HarmonicityChanged, &g.SlopeChanged,
                                             &g.FullnessChanged,    &g.FundamentalMinimumChanged,
                                             &g.SharpenChanged,     &g.NoiseChanged,
                                             &g.CleanChanged,       &g.CompressChanged,
                                             &g.HarmonizeChanged,   &g.SampleRatioChanged};
  return events[slot];
}

YPanel* HarmonicsFramedPanel(YControl* parent, const char* name, const char* caption, const char* help) {
  auto* panel = new YPanel(parent, HarmonicsText(name), true);
  panel->SetCaption(HarmonicsText(caption), HarmonicsCaptionNormal);
  panel->helpText = HarmonicsText(help);
  return panel;
}

YGraphEditor* HarmonicsWaveformEditor(YControl* parent, const char* name, const char* caption, YGraphGrid* grid,
                                      YFunctionGraph& waveform, const char* help) {
  auto* editor = new YGraphEditor(parent, HarmonicsText(name));
  editor->SetCaption(HarmonicsText(caption), HarmonicsGraphCaption);
  editor->minClientSize = YPoint{YHarmonicsGeneratorWindow::GraphWidth, YHarmonicsGeneratorWindow::GraphHeight};
  editor->GridY = grid;
  editor->MinY = -1.0;
  editor->MaxY = 1.0;
  editor->AddGraph(&waveform, false);
  editor->helpText = HarmonicsText(help);
  return editor;
}

bool HarmonicsHoldsSample(const YSampleBuffer& buffer) {
  return buffer.GetFrames() > 0 && buffer.GetChannelCount() > 0;
}

}  // namespace

// ---- the position mark ----

void YSamplePositionMark::FormatValue(YString& text, YGraphEditor* /*editor*/, double value) {
  YFormat format(YString("{0.2} %"));
  format << value * 100.0;
  text = format.GetText();
}

void YSamplePositionMark::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (Value != nullptr) FormatValue(Label, editor, *Value);
  YVerticalMarkerGraph::Paint(editor, drawer);
}

// ---- construction ----

YHarmonicsGeneratorWindow::YHarmonicsGeneratorWindow(YSignalGenerator* generator, YControl* editor)
    : YControl(GetDesktopControl(editor), HarmonicsText(WindowName)),
      Generator(generator),
      Editor(editor),
      SampleBuffer(&generator->AnalysisSource),
      PeriodBuffer(&generator->AnalysisPeriod) {
  // 1. The window.
  CreateWindow(editor, YString(), false, YPoint{}, YPoint{}, false);

  // 2. The position mark and the grid.
  PositionMark.Value = &Generator->SamplePosition;
  PositionMark.ColourIndex = HarmonicsMarkColourIndex;
  PositionMark.Flags |= YGraph::FlagShowLabel;
  PositionMark.LabelSide = 1;
  Grid.BuildPercent(HarmonicsGridFrom, HarmonicsGridTo, HarmonicsGridStep);

  // 3. Caption, help, the Close row.
  SetCaption(HarmonicsText(Title), HarmonicsCaptionNormal);
  helpText = HarmonicsText(HarmonicsWindowHelp);
  Clear(Flag::SaveSubControlState);
  AddCloseButton(this);

  // 4. Presets.
  Presets.SetPresetType(this, HarmonicsText(PresetTypeName), this);
  Presets.CreateRandomButton(this, true, true);
  Presets.CreatePresetBar(this, 1, true, true);
  Presets.CreateCopyPasteButtons(this);

  // 5. The panels: generator and post-processor side by side at the top,
  // the sample analyzer filling the rest.
  auto* top = new YSideLayout(this, YSideLayout::Top);
  YPanel* generatorPanel = HarmonicsFramedPanel(
      this, "Generator", "Generator",
      "<name>Generator panel</name> contains parameters of the harmonics generator. It makes a series of harmonics "
      "from a random seed; the knobs shape which harmonics it keeps and how loud they are.");
  new YGridLayout(generatorPanel, HarmonicsKnobColumns);
  for (int32_t slot = HarmonicsSlotHarmonicity; slot <= HarmonicsSlotFundamental; ++slot)
    AddBoundKnob(generatorPanel, slot);
  auto* newSeed = new YButton(generatorPanel, HarmonicsText("NewSeed"),
                              YCaptionRef(HarmonicsText("Random seed"), HarmonicsTextFlags));
  newSeed->helpText = HarmonicsText(
      "<name>Random seed</name> button generates a new series of harmonics. The other settings stay, so the new "
      "series keeps the character they give.");
  newSeed->onButtonClick.AddHandler(this, &YHarmonicsGeneratorWindow::OnNewSeed);
  (new YSideLayout(generatorPanel, YSideLayout::Bottom))->AddControl(newSeed);
  top->AddControl(generatorPanel);

  YPanel* postPanel = HarmonicsFramedPanel(
      this, "PostProcessor", "Post-processor",
      "<name>Post-processor panel</name> contains parameters of the harmonics post-processor. It reshapes the "
      "mixed series of the generator and the sample analyzer.");
  new YGridLayout(postPanel, HarmonicsKnobColumns);
  for (int32_t slot = HarmonicsSlotSharpen; slot <= HarmonicsSlotHarmonize; ++slot) AddBoundKnob(postPanel, slot);
  top->AddControl(postPanel);

  YPanel* analyzer = HarmonicsFramedPanel(
      this, "SampleAnalyzer", "Sample analyzer",
      "<name>Sample analyzer panel</name> contains parameters of the sample analyzer. Load a sample, then move the "
      "position mark to the part whose harmonics you want; the analysis runs again with every move.");
  auto* file =
      new YButton(analyzer, HarmonicsText("File"), YCaptionRef(HarmonicsText("Load file"), HarmonicsTextFlags));
  file->helpText = HarmonicsText(
      "<name>Load file</name> button lets you select a sample file to analyse. Loading does not analyse it yet: "
      "the harmonics change when the position mark, the averaging or the detection mode is moved.");
  file->onButtonClick.AddHandler(this, &YHarmonicsGeneratorWindow::OnLoadAnalysisFile);
  (new YSideLayout(analyzer, YSideLayout::Top))->AddControl(file);
  new YGridLayout(analyzer, HarmonicsAnalyzerColumns);
  SampleRatioKnob = AddBoundKnob(analyzer, HarmonicsSlotSampleRatio);

  AveragingValue =
      std::make_unique<YSquareDoubleValue>(YValueStore::Bind(Generator->SampleAveraging), 1.0, AveragingMaximum);
  AveragingValue->Clamp();
  AveragingValue->SetFormat(YString("{0.1}x"));
  AveragingKnob = AddKnobToLastLayout(analyzer, HarmonicsText("Averaging"), AveragingValue.get(), false);
  AveragingKnob->name = HarmonicsText("SampleAveraging");
  AveragingValue->SetDefault(1.0);
  AveragingKnob->helpText = HarmonicsText(
      "<name>Averaging</name> controls the number of iterations performed when extracting the sample harmonics. "
      "More periods averaged give steadier harmonics of a sample that changes over time.");
  AveragingKnob->onChange.AddHandler(this, &YHarmonicsGeneratorWindow::OnAnalysisParameterChanged);

  DetectionValue = std::make_unique<YEnumValue<YEnumerations::DetectionMode>>(Generator->DetectionMode);
  DetectionSwitcher = new YSwitcher(analyzer, HarmonicsText("DetectionMode"), DetectionValue.get(), false, true);
  AddControlWithLabel(analyzer, HarmonicsText("Detection mode"), DetectionSwitcher);
  DetectionSwitcher->helpText = HarmonicsText(
      "<name>Detection mode</name> controls the algorithm used to detect the signal properties. Quick stretches "
      "each period as it is; the accurate modes resample it smoothly over the length found between zero "
      "crossings or over the detected pitch.");
  DetectionSwitcher->onChange.AddHandler(this, &YHarmonicsGeneratorWindow::OnAnalysisParameterChanged);

  Log = new YEditControl(analyzer, HarmonicsText("Log"), Generator->AnalysisMessage, false);
  Log->SetMultiLine(true);
  Log->SetWrapLines(true);
  Log->SetReadOnly(true);
  // The report's two lines, the second wrapped once.
  Log->rows = HarmonicsLogRows;
  Log->helpText = HarmonicsText(
      "<name>Log</name> shows the report of the last analysis: the detected pitch and the length "
      "of the period.");
  (new YSideLayout(analyzer, YSideLayout::Bottom))->AddControl(Log);

  auto* graphs = new YStackLayout(analyzer, YStackLayout::Horizontal);
  SampleEditor = HarmonicsWaveformEditor(
      analyzer, "Sample", "Sample", &Grid, SampleGraph,
      "<name>Sample graph</name> shows the analyzed sample and contains a position mark which shows the position "
      "in the sample which is analyzed and from which the harmonics are extracted. Drag the mark to analyse "
      "another part; hold Ctrl for fine moves.");
  SampleEditor->AddGraph(&PositionMark, false);
  PositionMark.ValueChanged.AddHandler(this, &YHarmonicsGeneratorWindow::OnAnalysisParameterChanged);
  graphs->AddControl(SampleEditor);

  // 6. A window built while the generator holds no sample reads it again.
  if (!IsSampleLoaded()) ReloadSampleFile();

  PeriodEditor = HarmonicsWaveformEditor(
      analyzer, "SamplePeriod", "Period", &Grid, PeriodGraph,
      "<name>Period graph</name> shows the image of one period of the analyzed signal. Its harmonics are those "
      "the sample analyzer gives to the mix.");
  graphs->AddControl(PeriodEditor);
  SetClientControl(analyzer);

  // 7. Settings changed elsewhere (host parameters) show at once.
  Generator->HarmonicsGeneratorChanged.AddHandler(this, &YHarmonicsGeneratorWindow::OnGeneratorRefresh);

  // 8.
  UpdateAnalyzerState();
}

YHarmonicsGeneratorWindow::~YHarmonicsGeneratorWindow() {
  Generator->HarmonicsGeneratorChanged.Disconnect(this);
  PositionMark.ValueChanged.Disconnect(this);
  // The children go first: the knobs and the graph editors point at the
  // values and the graph items.
  DeleteLayouts();
  while (!children.IsEmpty()) delete children[0];
}

YKnob* YHarmonicsGeneratorWindow::AddBoundKnob(YControl* panel, int32_t slot) {
  const HarmonicsKnobDefinition& definition = HarmonicsKnobs[slot];
  auto value = std::make_unique<YPercentValue>(YValueStore::Bind(HarmonicsKnobField(*Generator, slot)), definition.Min,
                                               definition.Max);
  value->Clamp();
  YKnob* knob = AddKnobToLastLayout(panel, HarmonicsText(definition.Caption), value.get(), false);
  knob->name = HarmonicsText(definition.Name);
  value->SetDefault(definition.Default);
  knob->helpText = HarmonicsText(definition.Help);
  knob->onChange.AddHandler(this, &YHarmonicsGeneratorWindow::OnHarmonicsParameterChanged);
  knob->onChange.AddRelay(HarmonicsKnobEvent(*Generator, slot));
  Values[slot] = std::move(value);
  KnobControls[slot] = knob;
  return knob;
}

// ---- the sample ----

bool YHarmonicsGeneratorWindow::IsSampleLoaded() const { return HarmonicsHoldsSample(*SampleBuffer); }

void YHarmonicsGeneratorWindow::ReloadSampleFile() {
  const YString path = Generator->SampleFilePath;
  if (path.IsEmpty()) {
    SampleBuffer->Free();
    return;
  }
  // A stored path may name anything. A FIFO or a device would block the
  // reader or stream forever: only a regular file is opened. A missing file
  // stays silent, as an unreadable one does.
  if (!YFile::IsRegularFile(path)) {
    SampleBuffer->Free();
    if (YFile::Exists(path) && !YFile::IsDirectory(path)) {
      YFormat message = YFormat::FromLiteral("The sample file \"{0}\" is not a regular file and was not opened.");
      message << path;
      ShowErrorMessage(this, YCaptionRef(YString(message.GetText()), HarmonicsTextFlags));
    }
    return;
  }
  try {
    LoadAudioFile(*SampleBuffer, path);
    SampleBuffer->SetName(path);
  } catch (const YException&) {
    SampleBuffer->Free();
  }
}

void YHarmonicsGeneratorWindow::RebindSampleGraph() {
  SampleGraph.SampleBuffer = SampleBuffer;
  SampleGraph.ClearPicture();
}

void YHarmonicsGeneratorWindow::RebindPeriodGraph() {
  PeriodGraph.SampleBuffer = PeriodBuffer;
  PeriodGraph.ClearPicture();
}

void YHarmonicsGeneratorWindow::UpdateAnalyzerState() {
  const bool loaded = IsSampleLoaded();
  SampleRatioKnob->SetVisible(loaded || Generator->SampleAvailable);
  for (YControl* control :
       {static_cast<YControl*>(SampleEditor), static_cast<YControl*>(PeriodEditor), static_cast<YControl*>(Log)})
    control->Set(Flag::Visible, loaded);
  AveragingKnob->SetVisible(loaded);
  DetectionSwitcher->SetVisible(loaded);
  if (loaded) RebindSampleGraph();
  if (HarmonicsHoldsSample(*PeriodBuffer)) RebindPeriodGraph();
  ComputeMinimalSize();
  UpdateLayout();
}

// ---- edits ----

void YHarmonicsGeneratorWindow::Regenerate(bool commit) {
  Generator->GenerateHarmonics(Generator->EditedHarmonics);
  // Rendered at once, or left to the render owner; a commit asked for is
  // made now either way.
  Generator->PublishEdit(true);
  if (commit && Generator->RenderPending) Generator->CommitParameters();
  Log->SetText(Generator->AnalysisMessage);
  RebindPeriodGraph();
  PeriodEditor->Invalidate();
  // The editor listens here: it takes the render, repaints and tells its
  // own listeners.
  ExecuteOnChange();
}

void YHarmonicsGeneratorWindow::OnHarmonicsParameterChanged(YEventArgs* /*args*/) {
  Regenerate(!(Generator->Editor != nullptr && Generator->Assignable));
}

void YHarmonicsGeneratorWindow::OnNewSeed(YButtonClickArgs* /*args*/) {
  const uint32_t drawn = YRandom::Next();
  Generator->Seed = drawn == HarmonicsSeedAllOnes ? 0 : int64_t(drawn);
  Regenerate(true);
}

void YHarmonicsGeneratorWindow::OnAnalysisParameterChanged(YEventArgs* /*args*/) {
  Generator->AnalyzeSample();
  // A finished analysis set the harmonics' count and mode: the editors that
  // show them refresh.
  if (Generator->SampleAvailable) Generator->HarmonicsTableChanged.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  Regenerate(true);
}

void YHarmonicsGeneratorWindow::OnLoadAnalysisFile(YButtonClickArgs* /*args*/) {
  try {
    // The readers empty their buffer before they read: a file that fails
    // must not take the sample being analysed with it.
    YSampleBuffer loaded;
    if (!LoadAudioFileDialog(this, loaded, HarmonicsText(AnalysisTitle), HarmonicsText(AnalysisIdentifier), nullptr,
                             YString()))
      return;
    SampleBuffer->Free();
    SampleBuffer->AttachRange(loaded, loaded.GetFrames(), 0);
    loaded.Detach();
    SampleBuffer->SetOwning();
    Generator->SampleFilePath = SampleBuffer->GetName();
    RebindSampleGraph();
    SampleEditor->Invalidate();
    Regenerate(true);
  } catch (const YException& error) {
    ShowErrorMessage(this, YCaptionRef(error.GetMessage(), HarmonicsTextFlags));
  }
  UpdateAnalyzerState();
}

void YHarmonicsGeneratorWindow::OnGeneratorRefresh(YEventArgs* /*args*/) { Refresh(); }

void YHarmonicsGeneratorWindow::Refresh(const YRect* rect) {
  for (YKnob* knob : KnobControls)
    if (knob != nullptr) knob->Refresh();
  AveragingKnob->Refresh();
  DetectionSwitcher->Refresh();
  YControl::Refresh(rect);
}

void YHarmonicsGeneratorWindow::Randomize() {
  Generator->Randomize(1.0);
  Generator->GenerateHarmonics(Generator->EditedHarmonics);
  SampleBuffer->Free();
  UpdateAnalyzerState();
  Regenerate(true);
  // The knobs show the new settings.
  Refresh();
  UpdateLayout();
}

// ---- presets ----

bool YHarmonicsGeneratorWindow::SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                                           const YString& proposedName) {
  if (!YPresetable::SavePreset(preset, index, window, quiet, proposedName)) return false;
  Generator->StoreSampleHarmonics(YSettingsArchive(YSettingsArchive::Storing, preset));
  return true;
}

bool YHarmonicsGeneratorWindow::LoadPreset(YXmlNode& preset, YPresetWindow* /*window*/) {
  Generator->StoreSampleHarmonics(YSettingsArchive(0, preset));
  // An imported preset may hold anything: the controls' ranges hold.
  for (auto& value : Values) value->Clamp();
  AveragingValue->Clamp();
  DetectionValue->Clamp();
  ReloadSampleFile();
  Regenerate(true);
  UpdateAnalyzerState();
  Refresh();
  UpdateLayout();
  return true;
}

// ---- the editor's side ----

void YSignalGeneratorEditor::OnHarmonicsGenerator(YButtonClickArgs* /*args*/) {
  ToggleKeptSubWindow(this, HarmonicsGeneratorWindow,
                      [this] { return new YHarmonicsGeneratorWindow(GetGenerator(), this); });
}
