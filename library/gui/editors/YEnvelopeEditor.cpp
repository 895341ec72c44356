#include "gui/editors/YEnvelopeEditor.h"

#include <cmath>

#include "core/YLocker.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YMessageBox.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YPresetDocumentMark.h"
#include "presets/YNewPresetQuestion.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

const char* const EnvelopePresetType = "yenvelope";
const char* const EnvelopeEditorName = "EnvelopeEditorGraph";
const char* const EnvelopeEditorHelp = "<name>Graph editor</name> lets you edit the envelope graph.";
constexpr int32_t EnvelopeGridMajorStep = 20;
constexpr int32_t EnvelopeCaptionSmall = 1;
constexpr int32_t EnvelopeCaptionNormal = 2;
constexpr int32_t EnvelopeTypeNoBackground = 1;
constexpr int32_t EnvelopeWindowEditorSize = 400;

int32_t EnvelopePercent(double value) { return int32_t(std::lround(100.0 * value)); }

void EnvelopeBuildGrids(YGraphGrid& x, YGraphGrid& y, const YEnvelope* envelope) {
  if (envelope == nullptr) {
    x.BuildPercent(0, 100, EnvelopeGridMajorStep);
    y.BuildPercent(0, 100, EnvelopeGridMajorStep);
    return;
  }
  x.BuildPercent(EnvelopePercent(envelope->MinX), EnvelopePercent(envelope->MaxX), EnvelopeGridMajorStep);
  y.BuildPercent(EnvelopePercent(envelope->MinY), EnvelopePercent(envelope->MaxY), EnvelopeGridMajorStep);
}

const YHashedName& EnvelopeRangeKey(int32_t index) {
  static const YHashedName keys[4] = {YHashedName::FromAscii("minx"), YHashedName::FromAscii("maxx"),
                                      YHashedName::FromAscii("miny"), YHashedName::FromAscii("maxy")};
  return keys[index];
}

}  // namespace

// ---- the envelope presets ----

void SetEnvelopePresetType(YPresetManager& manager, YGraphPresetSource& source, YControl* owner) {
  manager.SetPresetType(&source, YString::FromCString(EnvelopePresetType), owner);
}

bool YEnvelopeHolder::SavePreset(YXmlNode& preset) {
  YEnvelope* envelope = GetEnvelope();
  if (envelope == nullptr) return true;
  YOptionalLocker lock(GetEnvelopeLock(), true, YLockable::Shared);
  envelope->Serialize(YSettingsArchive(YSettingsArchive::Storing, preset), true);
  const double ranges[4] = {envelope->MinX, envelope->MaxX, envelope->MinY, envelope->MaxY};
  for (int32_t i = 0; i < 4; ++i) preset.SetAttribute(EnvelopeRangeKey(i), YVariant(ranges[i]));
  return true;
}

bool YEnvelopeHolder::LoadPreset(YXmlNode& preset) {
  YEnvelope* envelope = GetEnvelope();
  if (envelope == nullptr) return true;
  {
    // Serialize takes the envelope's lock exclusively itself.
    YPresetDocumentMark mark(*preset.GetRoot());
    envelope->Serialize(YSettingsArchive(0, preset), true);
  }
  NotifyEnvelopeChanged();
  return true;
}

bool YEnvelopeGraph::SavePreset(YXmlNode& preset, int32_t index, YControl* control, bool quiet, const YString& name) {
  if (!YGraph::SavePreset(preset, index, control, quiet, name)) return false;
  return YEnvelopeHolder::SavePreset(preset);
}

void YEnvelopeRepainter::OnChange(YValueEventArgs* /*args*/) {
  if (Target != nullptr) Target->Invalidate();
}

// ---- the panel ----

YEnvelopeEditorPanel::YEnvelopeEditorPanel(YControl* parent, const YString& name, YEnvelope* envelope,
                                           const YString& caption, int32_t minimalEditorSize, int32_t nameDisplay)
    : YControl(parent, name) {
  controlType = TypeDisplay;
  EnvelopeBuildGrids(gridX, gridY, envelope);
  if (!caption.IsEmpty()) SetCaption(caption, EnvelopeCaptionSmall);
  editor = new YGraphEditor(this, YString::FromCString(EnvelopeEditorName));
  editor->controlType = EnvelopeTypeNoBackground;
  if (minimalEditorSize > 0) editor->minClientSize = YPoint{minimalEditorSize, minimalEditorSize};
  if (envelope != nullptr) {
    editor->GridX = &gridX;
    editor->GridY = &gridY;
  }
  SetClientControl(editor);
  repainter.Target = editor;
  SetEnvelope(envelope);
  if (envelope != nullptr) envelope->OnChange.AddHandler(this, &YEnvelopeEditorPanel::OnEnvelopeChange);
  editor->AddGraph(&graph, true);
  SetEnvelopePresetType(presets, presetSource, this);
  presets.CreatePresetBar(this, nameDisplay, true, false);
}

YEnvelopeEditorPanel::~YEnvelopeEditorPanel() = default;

void YEnvelopeEditorPanel::SetEnvelope(YEnvelope* envelope) {
  YEnvelope* old = graph.GetEnvelope();
  if (envelope != nullptr && envelope == old) return;
  if (old != nullptr) old->OnChange.Disconnect(&repainter);
  if (envelope != nullptr) {
    graph.SetEnvelope(envelope, false);
  } else {
    graph.CreateOwnEnvelope();
  }
  Enable(envelope != nullptr);
  if (YEnvelope* now = graph.GetEnvelope()) now->OnChange.AddHandler(&repainter, &YEnvelopeRepainter::OnChange);
  if (editor != nullptr && graph.GetEditor() == editor) editor->RefreshItem(&graph);
}

void YEnvelopeEditorPanel::OnEnvelopeChange(YValueEventArgs* /*args*/) { ExecuteOnChange(); }

// ---- the window ----

YEnvelopeEditorWindow::YEnvelopeEditorWindow(YControl* owner, const YString& name, const YString& title,
                                             YEnvelope* envelope)
    : YControl(GetDesktopControl(owner), name), edited(envelope) {
  CreateWindow(owner, title, false, YPoint{}, YPoint{}, false);
  captionText = title;
  EnvelopeBuildGrids(gridX, gridY, envelope);
  graph.SetEnvelope(envelope, false);
  BuildContents();
}

YEnvelopeEditorWindow::~YEnvelopeEditorWindow() = default;

void YEnvelopeEditorWindow::BuildContents() {
  SetCaptionType(EnvelopeCaptionNormal);
  if (edited != nullptr) {
    YOptionalLocker lock(edited->GetLock(), true, YLockable::Shared);
    backup = *edited;
  }
  if (edited != nullptr) edited->OnChange.AddHandler(this, &YEnvelopeEditorWindow::OnEnvelopeChange);
  editor = new YGraphEditor(this, YString::FromCString(EnvelopeEditorName));
  editor->helpText = YString::FromCString(EnvelopeEditorHelp);
  editor->AddGraph(&graph, true);
  editor->minClientSize = YPoint{EnvelopeWindowEditorSize, EnvelopeWindowEditorSize};
  editor->GridX = &gridX;
  editor->GridY = &gridY;
  SetClientControl(editor);
  repainter.Target = editor;
  if (edited != nullptr) edited->OnChange.AddHandler(&repainter, &YEnvelopeRepainter::OnChange);

  YButton* cancel = AddOkCancelButtons(this, 0, nullptr);
  cancel->onButtonClick.AddHandler(this, &YEnvelopeEditorWindow::OnCancel);

  SetEnvelopePresetType(presets, presetSource, this);
  presets.CreatePresetBar(this, 1, true, false);
  presets.CreateCopyPasteButtons(this);
}

void YEnvelopeEditorWindow::OnEnvelopeChange(YValueEventArgs* /*args*/) { ExecuteOnChange(); }

void YEnvelopeEditorWindow::OnCancel(YButtonClickArgs* /*args*/) {
  if (edited == nullptr) return;
  {
    YOptionalLocker lock(edited->GetLock(), true, YLockable::Exclusive);
    // Assignment makes an envelope assignable and detached from point
    // parameters; the edited envelope keeps what it was.
    const bool assignable = edited->Assignable;
    const bool attached = edited->ParametersAttached;
    *edited = backup;
    edited->Assignable = assignable;
    edited->ParametersAttached = attached;
    edited->Validate();
    edited->MarkChanged();
  }
  ExecuteOnChange();
}
