#include "gui/editors/YGraphFromAudioLevel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/YException.h"
#include "core/YLocker.h"
#include "envelope/YEnvelope.h"
#include "gui/selector/YFileDialogs.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YEnvelopeGraphMenu.h"
#include "gui/editors/YGraphEditor.h"
#include "platform/YPlatformNumbers.h"

namespace {

const char* const LevelWindowTitle = "Convert audio level into graph";
const char* const LevelLoadIdentifier = "SampleLevelAnalyzerLoad";
const char* const LevelFileHelp = "<name>Load file</name> button lets you select an audio file to analyse.";
const char* const LevelDetailHelp =
    "<name>Detail</name> controls how the time interval represented by one point. Lower this value to create more "
    "points hence more accurate curve at the expense of higher CPU requirements when using the graph. Too many "
    "points may also produce too erratic results. Increase this value to get a smoother graph.";
const char* const LevelEditorHelp =
    "<name>Sample graph</name> shows the analyzed sample and contains a position marks which control the portion of "
    "the audio to be analyzed.";
constexpr int32_t LevelMarkerColourIndex = 2;
constexpr float LevelMarkerAlphaFactor = 0.9f;
constexpr int32_t LevelEditorMinimumWidth = 250;
constexpr int32_t LevelEditorMinimumHeight = 150;
// The divisor of a silent file's scaling.
constexpr double LevelLeastPeak = 1e-10;

// A sample position of a time: rounded, at most the last frame, not below 0.
int32_t LevelFrameAt(double seconds, double rate, int32_t frames) {
  double position = std::round(seconds * rate);
  if (!(position >= 1.0)) return 0;
  return int32_t(std::min(position, double(frames - 1)));
}

void LevelSetUpMarker(YTimeMarkerGraph& marker, double* value, const char* label, double labelPosition, int8_t side) {
  marker.Value = value;
  marker.Label = YString::FromCString(label);
  marker.LabelPosition = labelPosition;
  marker.LabelSide = side;
  marker.ColourIndex = LevelMarkerColourIndex;
  marker.AlphaFactor = LevelMarkerAlphaFactor;
  marker.TooltipWhileDragging = true;
  marker.Flags |= YGraph::FlagShowLabel;
}

}  // namespace

void YTimeMarkerGraph::FormatValue(YString& text, YGraphEditor* editor, double value) {
  FormatTimeLabel(text, editor, value);
}

void AnalyseAudioLevel(const YSampleBuffer& buffer, double start, double end, double detail, YEnvelope& envelope) {
  const int32_t frames = buffer.GetFrames();
  if (buffer.GetChannelCount() < 1 || frames < 1) return;
  while (envelope.GetPointCount() > 0) envelope.RemovePoint(envelope.GetPointCount() - 1, false, false);
  envelope.MarkChanged();
  const double rate = buffer.GetRate();
  const float* samples = buffer.GetChannel(0);
  const int32_t first = LevelFrameAt(start, rate, frames);
  const int32_t last = LevelFrameAt(end, rate, frames);
  // A block of no sample (a low rate with a tiny Detail) would never move on.
  const double rounded = std::round(detail * rate);
  const int32_t block = rounded >= 1.0 ? int32_t(std::min(rounded, double(frames))) : 1;
  const double minX = envelope.MinX;
  const double scaleX = (envelope.MaxX - minX) * (1.0 / double(last - first));
  float loudest = 0.0f;
  bool made = false;
  for (int64_t t = first; t < last; t += block) {
    const int32_t n = int32_t(std::min<int64_t>(block, frames - t));
    float level = 0.0f;
    for (int32_t i = 0; i < n; ++i) level = std::max(level, std::fabs(samples[t + i]));
    envelope.AppendPoint(std::make_unique<YEnvelopePoint>(minX + double(t - first) * scaleX, double(level), 0.0));
    loudest = std::max(loudest, level);
    made = true;
  }
  if (made) {
    const double factor = (envelope.MaxY - envelope.MinY) / std::max(double(loudest), LevelLeastPeak);
    for (int32_t i = 0; i < envelope.GetPointCount(); ++i) {
      YEnvelopePoint& point = envelope.GetPoint(i);
      point.y = point.y * factor + envelope.MinY;
    }
  }
  envelope.SortPoints();
  envelope.Validate();
}

GraphFromAudioLevel::GraphFromAudioLevel(YControl* parent, YEnvelopeGraph* target)
    : YControl(GetDesktopControl(parent), YString("SampleLevelAnalyzer")), graph(target) {
  CreateWindow(parent, YString::FromCString(LevelWindowTitle), false, YPoint{}, YPoint{}, false);
  captionText = YString::FromCString(LevelWindowTitle);
  LevelSetUpMarker(startMarker, &start, "Start", 0.0, 1);
  LevelSetUpMarker(endMarker, &end, "End", 1.0, -1);
  timeGrid.BuildTime(0.0, 0.0, GridStep);
  percentGrid.BuildPercent(0, 100, 20);
  detail.SetRange(MinimumDetail, MaximumDetail);
  detail.SetDefault(DefaultDetail);
  detail.SetNumber(DefaultDetail);
  detail.SetName(YString("value"));

  AddCloseButton(this);
  auto* top = new YSideLayout(this, YSideLayout::Top);
  auto* file = new YButton(this, YString("File"), YCaptionRef(YString("Load file"), 24));
  file->helpText = YString::FromCString(LevelFileHelp);
  file->onButtonClick.AddHandler(this, &GraphFromAudioLevel::OnLoadFile);
  top->AddControl(file);
  detailKnob = CreateKnob(this, YString("Detail"), &detail, false);
  detailKnob->helpText = YString::FromCString(LevelDetailHelp);
  detailKnob->onChange.AddHandler(this, &GraphFromAudioLevel::OnChanged);
  top->AddControl(detailKnob);

  editor = new YGraphEditor(this, YString("Sample"));
  editor->SetCaption(YString("Sample"), 1);
  editor->SetVisible(false);
  startMarker.ValueChanged.AddHandler(this, &GraphFromAudioLevel::OnChanged);
  endMarker.ValueChanged.AddHandler(this, &GraphFromAudioLevel::OnChanged);
  editor->AddGraph(&startMarker, false);
  editor->AddGraph(&endMarker, false);
  editor->AddGraph(&waveform, false);
  editor->minClientSize = YPoint{LevelEditorMinimumWidth, LevelEditorMinimumHeight};
  editor->SetFormatterX(FormatTimeLabel);
  editor->GridX = &timeGrid;
  editor->GridY = &percentGrid;
  editor->MinY = -1.0;
  editor->MaxY = 1.0;
  editor->helpText = YString::FromCString(LevelEditorHelp);
  SetClientControl(editor);
}

// The items leave the editor as the members go, before the controls.
GraphFromAudioLevel::~GraphFromAudioLevel() = default;

void GraphFromAudioLevel::OnLoadFile(YButtonClickArgs* /*args*/) { LoadFile(); }

void GraphFromAudioLevel::OnChanged(YEventArgs* /*args*/) { Analyse(); }

void GraphFromAudioLevel::LoadFile() {
  sample.Free();
  waveform.SampleBuffer = nullptr;
  waveform.ClearPicture();
  try {
    if (LoadAudioFileDialog(this, sample, YString::FromCString(LevelWindowTitle),
                            YString::FromCString(LevelLoadIdentifier), nullptr, YString())) {
      waveform.SampleBuffer = &sample;
      waveform.ClearPicture();
      editor->Invalidate();
      Analyse();
    } else if (sample.GetFrames() > 0) {
      // A failed load leaves no partial audio behind.
      sample.Free();
    }
  } catch (const YException& error) {
    ShowErrorMessage(this, YCaptionRef(error.GetMessage(), 24));
  }
  UpdateSampleView();
}

void GraphFromAudioLevel::UpdateSampleView() {
  const bool loaded = sample.GetChannelCount() > 0 && sample.GetFrames() > 0;
  editor->Set(Flag::Visible, loaded);
  if (loaded) {
    waveform.SampleBuffer = &sample;
    waveform.ClearPicture();
    const double duration = sample.GetRate() > 0.0 ? double(sample.GetFrames()) / sample.GetRate() : 0.0;
    editor->MinX = 0.0;
    editor->MaxX = duration;
    startMarker.Duration = duration;
    endMarker.Duration = duration;
    startMarker.UpdateTransform(editor);
    endMarker.UpdateTransform(editor);
    timeGrid.BuildTime(0.0, duration, GridStep);
    editor->Invalidate();
  }
  UpdateLayout();
}

void GraphFromAudioLevel::Analyse() {
  YEnvelope* envelope = graph != nullptr ? graph->GetEnvelope() : nullptr;
  if (envelope == nullptr || sample.GetChannelCount() < 1 || sample.GetFrames() < 1) return;
  try {
    {
      YOptionalLocker lock(graph->GetEnvelopeLock(), true, YLockable::Exclusive);
      AnalyseAudioLevel(sample, start, end, detail.GetNumber(), *envelope);
    }
    if (YGraphEditor* shown = graph->GetEditor()) shown->Invalidate();
  } catch (const YException& error) {
    ShowErrorMessage(this, YCaptionRef(error.GetMessage(), 24));
  }
}

void OpenAudioLevelWindow(YEnvelopeGraphMenu& menu) {
  try {
    GraphFromAudioLevel window(&menu, menu.graph);
    YModalScript::Run(window);
  } catch (const YException& error) {
    ShowErrorMessage(&menu, YCaptionRef(error.GetMessage(), 24));
  }
}
