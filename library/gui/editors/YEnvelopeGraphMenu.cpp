#include "gui/editors/YEnvelopeGraphMenu.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "core/YRandom.h"
#include "envelope/YEnvelope.h"
#include "graphics/YStyleBase.h"
#include "graphics/YMaskCaption.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YDescribedButton.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YSelectorList.h"
#include "gui/controls/YStatic.h"
#include "gui/editors/YGraphEditor.h"
#include "system/YLibraryState.h"

namespace {

using Flag = YControl::Flag;
using Point = YEnvelopePoint;

constexpr char PresetType[] = "yenvelope";
constexpr char WindowName[] = "EnvelopeMenu";
// Caption type "normal", one-line centred texts, the font "large1".
constexpr int32_t NormalCaption = 2;
constexpr uint8_t CommandTextFlags = 24;
constexpr int32_t DefaultFont = -1;
constexpr int32_t LargeFont = 4;
// The curvature list's items: the picture in colour 1 above the text, the
// text centred both ways and allowed to wrap.
constexpr int32_t IconColour = 1;
constexpr int32_t IconPlacementFirst = YCaption::ImageLeft;
constexpr uint8_t IconTextFlags = 9;
// Standard icons: the snap buttons and the popup's marks.
constexpr int32_t SnapXIcon = 56;
constexpr int32_t SnapYIcon = 57;
constexpr int32_t UncheckedIcon = 92;
constexpr int32_t CheckedIcon = 93;
// The snap popup's entries: "Disable", then 3 to 16 units.
constexpr int32_t FewestUnits = 3;
constexpr int32_t MostUnits = 16;
// The tag of a button that holds what it is for: a snap button's axis, a
// tool button's command.
constexpr uint32_t ButtonTag = 0;
int32_t AxisX = 0;
int32_t AxisY = 1;
// The step sequencer's first use and its window result that confirms.
constexpr int32_t FirstStepCount = 8;
constexpr int32_t StepEditorConfirmed = 1;
// Randomize: v = r x 2 / (2^32 - 1) - 1 moves y by a tenth of the range.
constexpr double RandomScale = 4.656612874161595e-10;
constexpr double RandomReach = 0.1;

constexpr char WindowHelp[] =
    "<name>Envelope graph menu</name> provides additional features which are used to edit the graph. Open the menu "
    "using right mouse button in the graph. Please note that if you select some points in the graph, or click on a "
    "point for example, the menu will be different and will cover only those features related to the selected set "
    "of points.";
constexpr char SnapXHelp[] =
    "<name>Snap to grid X</name> activates the snap to grid feature. Alternatively you can press "
    "<control>Alt</control> while dragging a point or selection.";
constexpr char SnapYHelp[] =
    "<name>Snap to grid Y</name> activates the snap to grid feature. Alternatively you can press "
    "<control>Alt</control> while dragging a point or selection.";
constexpr char SnapButtonHelp[] =
    "<name>Snap</name> button activates the snap to grid feature. Alternatively you can press "
    "<control>Alt</control> while dragging a point or selection.";
constexpr char SnapDescription[] = "In snap to grid mode most operations are moved to the nearest grid.";
constexpr char CsvExample[] =
    " CSV file is a simple text format, which has multiple lines with X and Y coordinates delimited by ';'. For "
    "example: <p>0.275;0.2<p>0.438;0.5<p>0.775;0.67";
constexpr char ExpressionHelp[] =
    "<name>Expression evaluator</name> lets you generate points based on a mathematic formula. The only input "
    "variable is 'x', so as an example you may write 'ln(x^3 + 1) - sin(x*x)'.<p><p>";
constexpr char ExpressionDescription[] = "F_Expressions";
constexpr char IntegralCurvatureHelp[] =
    "<name>Integral curvature</name> makes the multi-curvature modes such as rectangles always have an integral "
    "number of items, e.g. 1, 2, 3, ... rectangles. If you disable this, it will be also possible to have for "
    "example 2.3 rectangles, which will however cause a discontinuity.";

// The point commands of group 4 that need covered points, at least this many.
struct PointCommand {
  const char* Caption;
  int32_t MinimumCovered;
  void (YEnvelopeGraphMenu::*Click)(YButtonClickArgs*);
  const char* Help;
};
constexpr PointCommand PointCommands[] = {
    {"Distribute points", 3, &YEnvelopeGraphMenu::OnDistribute,
     "<name>Distribute points</name> button makes all points equally spaced."},
    {"Randomize", 1, &YEnvelopeGraphMenu::OnRandomize,
     "<name>Randomize</name> button slightly modifies the Y coordinates."},
    {"Mirror X", 1, &YEnvelopeGraphMenu::OnInvertX,
     "<name>Mirror X</name> button inverts the X coordinates of all points."},
    {"Mirror Y", 1, &YEnvelopeGraphMenu::OnInvertY,
     "<name>Mirror Y</name> button inverts the Y coordinates of all points."},
};

// The file and generator commands, always present; the tool is the button's
// modal-free click, told apart by the button's name.
struct ToolCommand {
  const char* Caption;
  YEnvelopeMenuTool Tool;
};
constexpr ToolCommand ToolCommands[] = {
    {"Export CSV", YEnvelopeMenuTool::ExportCsv},
    {"Import CSV", YEnvelopeMenuTool::ImportCsv},
    {"Expression evaluator", YEnvelopeMenuTool::Expression},
    {"Analyse audio", YEnvelopeMenuTool::AnalyseAudio},
};

// The smoothing group's checkable commands.
struct SmoothingCommand {
  const char* Name;
  const char* Caption;
  YMenuCommand* YEnvelopeGraphMenu::*Member;
  void (YEnvelopeGraphMenu::*Toggle)(YEventArgs*);
  const char* Help;
};
constexpr SmoothingCommand SmoothingCommands[] = {
    {"LockSides", "Lock sides", &YEnvelopeGraphMenu::lockSidesCommand, &YEnvelopeGraphMenu::OnLockSidesChange,
     "<name>Lock sides</name> makes the smoothing factor equal on both sides."},
    {"Proportional", "Proportional", &YEnvelopeGraphMenu::proportionalCommand,
     &YEnvelopeGraphMenu::OnProportionalChange,
     "<name>Proportional</name> makes the smoothing area size defined by the smaller side."},
    {"FasterSmoothness", "Faster smoothing", &YEnvelopeGraphMenu::fasterSmoothingCommand,
     &YEnvelopeGraphMenu::OnSmoothnessCheckChange,
     "<name>Faster smoothing</name> enables slightly faster algorithm, which can however often cause unnecessary "
     "curving."},
};

YString Text(const char* text) { return YString::FromCString(text); }

YString Joined(const char* first, const char* second) {
  YString text = Text(first);
  text.Append(Text(second).View());
  return text;
}

YSideLayout* TopRow(YControl* owner) { return new YSideLayout(owner, YSideLayout::Top); }

YTitledCheckBox* AddCheckBox(YControl* window, YLayout* row, const char* name, const char* title,
                             const char* description, bool checked) {
  auto* box = new YTitledCheckBox(window, Text(name), Text(title), Text(description), nullptr);
  box->SetStateLink(YLinkedValue<uint8_t>(checked ? YCheckBox::Checked : YCheckBox::Unchecked));
  row->AddControl(box);
  return box;
}

bool IsChecked(const YCheckBox* box) { return box != nullptr && box->GetState() == YCheckBox::Checked; }

YMenuCommand* AddCheckCommand(YControl* panel, const char* name, const char* caption, bool checked, const char* help) {
  auto* command = new YMenuCommand(Text(name), YCaptionRef(Text(caption), CommandTextFlags), true, nullptr, checked);
  command->SetHelpText(Text(help), false);
  panel->AddAttachment(command);
  return command;
}

YPanel* AddGroupPanel(YControl* window, const char* name) {
  auto* panel = new YPanel(window, Text(name), true);
  panel->SetCaption(Text(name), NormalCaption);
  TopRow(window)->AddControl(panel);
  return panel;
}

}  // namespace

YEnvelopeGraphMenu::StepEditor YEnvelopeGraphMenu::RunStepEditor;
YEnvelopeGraphMenu::ToolRunner YEnvelopeGraphMenu::RunTool;

YEnvelopeGraphMenu::YEnvelopeGraphMenu(YGraphEditor* editorControl, YEnvelopeGraph* envelopeGraph, YPoint clickPoint,
                                       YEnvelopePointList* coveredPoints, bool insertAllowed)
    : YPopupPanel(*editorControl, Text(WindowName)),
      editor(editorControl),
      envelope(envelopeGraph->GetEnvelope()),
      graph(envelopeGraph),
      points(coveredPoints),
      clickPosition(clickPoint),
      presetSource(envelopeGraph) {
  // It opens popups and windows of its own (the snap popup, the step
  // editor, the file and generator windows) and must outlive them: it does
  // not close when they take the activation.
  Clear(Flag::CloseOnDeactivate);

  YGuard("YEnvelopeGraphMenu::YEnvelopeGraphMenu", [&] {
    helpText = Text(WindowHelp);
    BuildPresetBar();
    const int32_t covered = CoveredCount();
    for (int32_t i = 0; i < covered; ++i) lockedCount += (*points)[i]->Has(Point::Locked) ? 1 : 0;
    const int32_t count = envelope != nullptr ? envelope->GetPointCount() : 0;
    if (covered == count) {
      SetCaption(Text("Properties of all points"), NormalCaption);
    } else if (covered == 1) {
      SetCaption(Text("Point properties"), NormalCaption);
    } else {
      YString text = Text("Properties of ");
      YString number;
      FormatInteger(number, covered, 10, 0, u' ');
      text.Append(number.View());
      text.Append(YTextView(" points"));
      SetCaption(text, NormalCaption);
    }
    controlType = TypeWindow;
    // The look "menu" has no caption bar: the bar with the preset commands
    // is made for the look "window".
    if (YStyleBase* windowStyle = GetStyle()) windowStyle->UpdateCaptionBar(this);
    AddCloseButton(this);
    BuildCheckBoxes();
    BuildSnapping();
    BuildEnvelopeCommands(insertAllowed);
    BuildPointCommands();
    if (covered > 0) {
      for (int32_t type = 0; type < IconCount; ++type) icons[type].Draw(type);
      BuildCurvatureGroup();
      BuildSmoothingGroup();
    }
  });
}

YEnvelopeGraphMenu::~YEnvelopeGraphMenu() {
  // The list's captions borrow the icons' masks: the controls go first.
  DeleteChildren(0);
}

int32_t YEnvelopeGraphMenu::CoveredCount() const { return points != nullptr ? points->GetCount() : 0; }

// ---- building ----

void YEnvelopeGraphMenu::BuildPresetBar() {
  presets.SetPresetType(&presetSource, Text(PresetType), this);
  presets.CreateRandomButton(this, true, true);
  presets.CreatePresetBar(this, 1, true, false);
  presets.CreateCopyPasteButtons(this);
  presets.OnPresetLoaded.AddHandler(this, &YEnvelopeGraphMenu::OnGlobalChange);
}

void YEnvelopeGraphMenu::BuildCheckBoxes() {
  YSideLayout* row = TopRow(this);
  drawingModeBox = AddCheckBox(this, row, "DrawingMode", "Drawing mode",
                               "Drawing mode hides smoothing and curvatures and lets you draw the shape.",
                               envelope != nullptr && envelope->DrawingMode);
  drawingModeBox->onChange.AddHandler(this, &YEnvelopeGraphMenu::OnGlobalChange);
  lockedBox = AddCheckBox(this, row, "Locked", "Locked", "Locked points cannot be moved or changed.",
                          lockedCount == CoveredCount());
  lockedBox->onChange.AddHandler(this, &YEnvelopeGraphMenu::OnLockChange);
}

void YEnvelopeGraphMenu::BuildSnapping() {
  YSideLayout* row = TopRow(this);
  const struct {
    const char* Name;
    const char* Title;
    const char* Help;
    bool Checked;
    const char* ButtonName;
    int32_t Icon;
    int32_t* Axis;
    const char* ButtonHelp;
    YTitledCheckBox* YEnvelopeGraphMenu::*Member;
  } boxes[] = {
      {"SnaptogridX", "Snap to grid X", SnapXHelp, envelope != nullptr && envelope->SnapToGridX, "SnapX", SnapXIcon,
       &AxisX, nullptr, &YEnvelopeGraphMenu::snapXBox},
      {"SnaptogridY", "Snap to grid Y", SnapYHelp, envelope != nullptr && envelope->SnapToGridY, "SnapY", SnapYIcon,
       &AxisY, SnapButtonHelp, &YEnvelopeGraphMenu::snapYBox},
  };
  for (const auto& entry : boxes) {
    YTitledCheckBox* box = AddCheckBox(this, row, entry.Name, entry.Title, SnapDescription, entry.Checked);
    box->helpText = Text(entry.Help);
    box->onChange.AddHandler(this, &YEnvelopeGraphMenu::OnGlobalChange);
    this->*entry.Member = box;
    auto* button = new YButton(box, Text(entry.ButtonName), MakeStdIconCaption(entry.Icon, 0));
    button->SetTag(ButtonTag, entry.Axis, false);
    if (entry.ButtonHelp != nullptr) button->helpText = Text(entry.ButtonHelp);
    button->onButtonClick.AddHandler(this, &YEnvelopeGraphMenu::OnOverrideUnits);
    (new YSideLayout(box, YSideLayout::Right))->AddControl(button);
  }
}

YButton* YEnvelopeGraphMenu::AddCommandButton(YControl* parent, const char* name, const char* caption, int32_t font,
                                              const char* help) {
  YCaptionRef text(Text(caption), CommandTextFlags);
  if (font != DefaultFont) text.Edit().FontIndex = font;
  auto* button = new YButton(parent, Text(name), text);
  if (help != nullptr) button->helpText = Text(help);
  return button;
}

void YEnvelopeGraphMenu::BuildEnvelopeCommands(bool insertAllowed) {
  YSideLayout* row = TopRow(this);
  const int32_t count = envelope != nullptr ? envelope->GetPointCount() : 0;
  if (insertAllowed) {
    YButton* insert = AddCommandButton(this, "Insert", "Insert points", LargeFont,
                                       "<name>Insert point</name> button creates a point at mouse position.");
    insert->modalValue = ResultInsertPoints;
    insert->Enable(count < graph->MaximumPointCount);
    row->AddControl(insert);
  }
  YButton* steps = AddCommandButton(this, "StepSequencer", "Step sequencer", LargeFont,
                                    "<name>Step sequencer</name> button generates the envelope from step sequencer.");
  steps->onButtonClick.AddHandler(this, &YEnvelopeGraphMenu::OnStepSequencer);
  row->AddControl(steps);
  if (CoveredCount() > 0) {
    YButton* clear =
        AddCommandButton(this, "", "Clear points", LargeFont, "<name>Clear points</name> button deletes all points.");
    clear->modalValue = ResultClearPoints;
    clear->Enable(count > graph->MinimumPointCount);
    row->AddControl(clear);
  }
}

void YEnvelopeGraphMenu::BuildPointCommands() {
  YSideLayout* row = TopRow(this);
  for (const PointCommand& command : PointCommands) {
    if (CoveredCount() < command.MinimumCovered) continue;
    YButton* button = AddCommandButton(this, "", command.Caption, DefaultFont, command.Help);
    button->onButtonClick.AddHandler(this, command.Click);
    row->AddControl(button);
  }
  const YString expressions = YLibraryState::Get().GetDescription(YTextView(ExpressionDescription));
  const YString toolHelp[] = {
      Joined("<name>Export CSV</name> feature lets you export the graph to a CSV file.", CsvExample),
      Joined("<name>Import CSV</name> feature lets you select a CSV file and imports the graph points from it.",
             CsvExample),
      [&] {
        YString text = Text(ExpressionHelp);
        text.Append(expressions.View());
        return text;
      }(),
      Text("<name>Analyse audio</name> lets you analyse a portion of an audio file at specified intervals, extract "
           "its level envelope and use those levels to construct the graph's curve."),
  };
  for (size_t i = 0; i < std::size(ToolCommands); ++i) {
    YButton* button = AddCommandButton(this, "", ToolCommands[i].Caption, DefaultFont, nullptr);
    button->helpText = toolHelp[i];
    button->SetTag(ButtonTag, const_cast<ToolCommand*>(&ToolCommands[i]), false);
    button->onButtonClick.AddHandler(this, &YEnvelopeGraphMenu::OnToolCommand);
    row->AddControl(button);
  }
}

void YEnvelopeGraphMenu::BuildCurvatureGroup() {
  YPanel* panel = AddGroupPanel(this, "Curvature");
  curveTypeList = new YSelectorList(panel, Text("Value"), nullptr, false, false);
  curveTypeList->controlType = YSelectorList::LookSelector;
  for (int32_t type = 0; type < IconCount; ++type) {
    YCaptionRef item = MakeMaskCaption(EnvelopePointTypeName(type), &icons[type].Mask, IconColour, IconPlacementFirst);
    YCaption& edited = item.Edit();
    edited.TextLayoutFlags = IconTextFlags;
    edited.ImagePosition = YCaption::ImageAbove;
    curveTypeList->AddItem(item);
  }
  const YEnvelopePoint& first = *(*points)[0];
  // The first covered point's type, shown before the handler is connected.
  curveTypeList->SelectIndex(std::clamp(first.Type, 0, IconCount - 1), false);
  curveTypeList->onChange.AddHandler(this, &YEnvelopeGraphMenu::OnCurvatureChange);
  TopRow(panel)->AddControl(curveTypeList);

  auto* clear = new YDescribedButton(panel, Text("Clear"), Text("Clear curvature"),
                                     Text("Sets the curvature to the default value, a straight line."));
  clear->onButtonClick.AddHandler(this, &YEnvelopeGraphMenu::OnClearCurvature);
  TopRow(panel)->AddControl(clear);

  integralCurvatureCommand = AddCheckCommand(panel, "IntegralCurvature", "Integral curvature",
                                             first.Has(Point::IntegralCurvature), IntegralCurvatureHelp);
  integralCurvatureCommand->onCommand.AddHandler(this, &YEnvelopeGraphMenu::OnIntegralCurvature);
}

void YEnvelopeGraphMenu::BuildSmoothingGroup() {
  YPanel* panel = AddGroupPanel(this, "Smoothing");
  const YEnvelopePoint& first = *(*points)[0];
  const bool checks[] = {first.Has(Point::LockSides), first.Has(Point::Proportional),
                         (first.SmoothingType & 0xFF) != 0};
  for (size_t i = 0; i < std::size(SmoothingCommands); ++i) {
    const SmoothingCommand& entry = SmoothingCommands[i];
    YMenuCommand* command = AddCheckCommand(panel, entry.Name, entry.Caption, checks[i], entry.Help);
    command->onCommand.AddHandler(this, entry.Toggle);
    this->*entry.Member = command;
  }
  auto* clear = new YDescribedButton(panel, Text("Clear"), Text("Clear smoothing"),
                                     Text("Sets the smoothing length to zero, thus smoothing is disabled."));
  clear->onButtonClick.AddHandler(this, &YEnvelopeGraphMenu::OnClearSmoothing);
  TopRow(panel)->AddControl(clear);
}

// ---- running ----

void YEnvelopeGraphMenu::ExecuteMenu() {
  YGuard("YEnvelopeGraphMenu::ExecuteMenu", [&] {
    const int32_t result = ExecuteModalAtMousePointer();
    if (result == ResultClearPoints) {
      ClearPoints();
    } else if (result == ResultInsertPoints) {
      graph->InsertPoint(editor, 0, clickPosition.X, clickPosition.Y, 0, false);
      graph->ResetPointer(0);
    }
  });
}

void YEnvelopeGraphMenu::ClearPoints() {
  if (envelope == nullptr) return;
  {
    YOptionalLocker lock(envelope->GetLock());
    for (int32_t i = 0; i < CoveredCount(); ++i) {
      YEnvelopePoint* point = (*points)[i];
      if (point->Has(Point::FixedX) || point->Has(Point::FixedY)) continue;
      for (int32_t index = 0; index < envelope->GetPointCount(); ++index) {
        if (&envelope->GetPoint(index) != point) continue;
        envelope->RemovePoint(index, false, true);
        break;
      }
    }
  }
  Notify();
}

// ---- the point edits ----

void YEnvelopeGraphMenu::Notify() {
  graph->NotifyAllPointsChanged();
  if (editor != nullptr) editor->Invalidate();
}

template <typename Edit>
void YEnvelopeGraphMenu::EditPoints(const char* guardName, Edit&& edit) {
  YGuard(guardName, [&] {
    {
      YOptionalLocker lock(envelope != nullptr ? envelope->GetLock() : nullptr);
      edit();
    }
    Notify();
  });
}

void YEnvelopeGraphMenu::SetCoveredFlag(const char* guardName, uint8_t flag, bool on) {
  EditPoints(guardName, [&] {
    for (int32_t i = 0; i < CoveredCount(); ++i) {
      YEnvelopePoint& point = *(*points)[i];
      point.Flags = uint8_t(on ? point.Flags | flag : point.Flags & ~flag);
    }
  });
}

void YEnvelopeGraphMenu::OnLockChange(YEventArgs* /*args*/) {
  SetCoveredFlag("YEnvelopeGraphMenu::OnLockChange", Point::Locked, IsChecked(lockedBox));
}

void YEnvelopeGraphMenu::OnCurvatureChange(YEventArgs* /*args*/) {
  if (curveTypeList == nullptr) return;
  const int32_t type = curveTypeList->GetSelectedIndex();
  EditPoints("YEnvelopeGraphMenu::OnCurvatureChange", [&] {
    for (int32_t i = 0; i < CoveredCount(); ++i) (*points)[i]->Type = type;
  });
}

void YEnvelopeGraphMenu::OnClearCurvature(YButtonClickArgs* /*args*/) {
  EditPoints("YEnvelopeGraphMenu::OnClearCurvature", [&] {
    for (int32_t i = 0; i < CoveredCount(); ++i) {
      (*points)[i]->c = 0.0;
      (*points)[i]->cx = 0.0;
    }
  });
}

void YEnvelopeGraphMenu::OnIntegralCurvature(YEventArgs* /*args*/) {
  if (integralCurvatureCommand == nullptr) return;
  SetCoveredFlag("YEnvelopeGraphMenu::OnIntegralCurvature", Point::IntegralCurvature,
                 integralCurvatureCommand->IsChecked());
}

void YEnvelopeGraphMenu::OnLockSidesChange(YEventArgs* /*args*/) {
  if (lockSidesCommand == nullptr) return;
  SetCoveredFlag("YEnvelopeGraphMenu::OnLockSidesChange", Point::LockSides, lockSidesCommand->IsChecked());
}

void YEnvelopeGraphMenu::OnProportionalChange(YEventArgs* /*args*/) {
  if (proportionalCommand == nullptr) return;
  SetCoveredFlag("YEnvelopeGraphMenu::OnProportionalChange", Point::Proportional, proportionalCommand->IsChecked());
}

void YEnvelopeGraphMenu::OnSmoothnessCheckChange(YEventArgs* /*args*/) {
  if (fasterSmoothingCommand == nullptr) return;
  const int32_t type = fasterSmoothingCommand->IsChecked() ? Point::SmoothingFaster : Point::SmoothingNormal;
  EditPoints("YEnvelopeGraphMenu::OnSmoothnessCheckChange", [&] {
    for (int32_t i = 0; i < CoveredCount(); ++i) (*points)[i]->SmoothingType = type;
  });
}

void YEnvelopeGraphMenu::OnClearSmoothing(YButtonClickArgs* /*args*/) {
  EditPoints("YEnvelopeGraphMenu::OnClearSmoothing", [&] {
    for (int32_t i = 0; i < CoveredCount(); ++i) {
      (*points)[i]->SmoothX1 = 0.0;
      (*points)[i]->SmoothX2 = 0.0;
    }
  });
}

void YEnvelopeGraphMenu::OnDistribute(YButtonClickArgs* /*args*/) {
  if (envelope == nullptr) return;
  EditPoints("YEnvelopeGraphMenu::OnDistribute", [&] {
    const int32_t n = CoveredCount();
    if (n >= 3) {
      const double first = (*points)[0]->x;
      const double span = (*points)[n - 1]->x - first;
      const double step = 1.0 / (n - 1);
      for (int32_t i = 1; i < n - 1; ++i) (*points)[i]->x = i * span * step + first;
    }
    envelope->SortPoints();
  });
}

void YEnvelopeGraphMenu::OnRandomize(YButtonClickArgs* /*args*/) {
  if (envelope == nullptr) return;
  EditPoints("YEnvelopeGraphMenu::OnRandomize", [&] {
    const double reach = (envelope->MaxY - envelope->MinY) * RandomReach;
    for (int32_t i = 0; i < envelope->GetPointCount(); ++i) {
      YEnvelopePoint& point = envelope->GetPoint(i);
      if (point.Has(Point::FixedY)) continue;
      uint32_t r = YRandom::Next();
      if (r == 0xFFFFFFFFu) r = 0;
      point.y += reach * (r * RandomScale - 1.0);
    }
    envelope->SortPoints();
    envelope->Validate();
  });
}

void YEnvelopeGraphMenu::OnInvertX(YButtonClickArgs* /*args*/) {
  if (envelope == nullptr) return;
  YGuard("YEnvelopeGraphMenu::OnInvertX", [&] {
    {
      YOptionalLocker lock(envelope->GetLock());
      const int32_t n = CoveredCount();
      for (int32_t i = 0; i < n; ++i) {
        YEnvelopePoint& point = *(*points)[i];
        if (!point.Has(Point::FixedX)) point.x = envelope->MaxX - point.x + envelope->MinX;
      }
      if (n > 1 && (*points)[0]->Has(Point::FixedX) && (*points)[n - 1]->Has(Point::FixedX))
        std::swap((*points)[0]->y, (*points)[n - 1]->y);
      envelope->SortPoints();
      envelope->Validate();
    }
    OnGlobalChange(nullptr);
    Notify();
  });
}

void YEnvelopeGraphMenu::OnInvertY(YButtonClickArgs* /*args*/) {
  if (envelope == nullptr) return;
  EditPoints("YEnvelopeGraphMenu::OnInvertY", [&] {
    for (int32_t i = 0; i < CoveredCount(); ++i) {
      YEnvelopePoint& point = *(*points)[i];
      if (!point.Has(Point::FixedY)) point.y = envelope->MaxY - point.y + envelope->MinY;
    }
  });
}

void YEnvelopeGraphMenu::OnStepSequencer(YButtonClickArgs* /*args*/) {
  if (envelope == nullptr) return;
  YGuard("YEnvelopeGraphMenu::OnStepSequencer", [&] {
    if (graph->StepCount < 0) {
      graph->StepCount = FirstStepCount;
      std::fill(std::begin(graph->StepValues), std::end(graph->StepValues), double(float(envelope->DefaultY)));
    }
    const int32_t result = RunStepEditor ? RunStepEditor(*this, *graph) : YButton::ResultCancel;
    if (result != StepEditorConfirmed) return;
    {
      YOptionalLocker lock(envelope->GetLock());
      // An empty envelope has no first point to take the X pin from: none.
      const int32_t count = envelope->GetPointCount();
      const uint8_t firstPin = count > 0 ? uint8_t(envelope->GetPoint(0).Flags & Point::FixedX) : 0;
      const uint8_t lastPin = count > 1 ? uint8_t(envelope->GetPoint(count - 1).Flags & Point::FixedX) : 0;
      envelope->SetPointCapacity(0);
      envelope->MarkChanged();
      const int32_t n = std::clamp(graph->StepCount, 1, YEnvelopeGraph::StepValueCount);
      const double span = envelope->MaxX - envelope->MinX;
      for (int32_t i = 0; i <= n; ++i) {
        auto point = std::make_unique<YEnvelopePoint>(i * span / n + envelope->MinX,
                                                      graph->StepValues[std::min(i, n - 1)], 0.0);
        point->Flags = Point::DefaultFlags;
        point->Type = Point::TypeStairs;
        envelope->AppendPoint(std::move(point));
      }
      YEnvelopePoint& first = envelope->GetPoint(0);
      YEnvelopePoint& last = envelope->GetPoint(n);
      first.Flags = uint8_t((first.Flags & ~Point::FixedX) | firstPin);
      last.Flags = uint8_t((last.Flags & ~Point::FixedX) | lastPin);
    }
    Notify();
    CloseWindow(StepEditorConfirmed);
  });
}

void YEnvelopeGraphMenu::OnToolCommand(YButtonClickArgs* args) {
  if (args == nullptr || args->Button == nullptr || !RunTool) return;
  const auto* command = static_cast<const ToolCommand*>(args->Button->FindTag(ButtonTag));
  if (command != nullptr) RunTool(*this, command->Tool);
}

// ---- settings ----

void YEnvelopeGraphMenu::OnGlobalChange(YEventArgs* /*args*/) {
  if (envelope != nullptr) {
    envelope->DrawingMode = IsChecked(drawingModeBox);
    if (snapXBox != nullptr) envelope->SnapToGridX = IsChecked(snapXBox);
    if (snapYBox != nullptr) envelope->SnapToGridY = IsChecked(snapYBox);
  }
  YGuard("YEnvelopeGraphMenu::OnGlobalChange", [&] {
    if (editor != nullptr) editor->Invalidate();
    if (points != nullptr) graph->CollectMenuPoints(*points);
  });
}

void YEnvelopeGraphMenu::OnOverrideUnits(YButtonClickArgs* args) {
  if (envelope == nullptr || args == nullptr || args->Button == nullptr) return;
  const auto* axis = static_cast<const int32_t*>(args->Button->FindTag(ButtonTag));
  const bool onY = axis != nullptr && *axis != 0;
  int32_t& units = onY ? envelope->OverrideUnitsY : envelope->OverrideUnitsX;
  YPopupMenu popup(this, YString());
  popup.AddItem(new YMenuItem(Text("Disable"), units == 0 ? CheckedIcon : UncheckedIcon, 0));
  for (int32_t id = FewestUnits; id <= MostUnits; ++id) {
    YString number;
    FormatInteger(number, id, 10, 0, u' ');
    popup.AddItem(new YMenuItem(number, id == units ? CheckedIcon : UncheckedIcon, id));
  }
  popup.ExecuteModal();
  const int64_t chosen = popup.chosenItem != nullptr ? popup.resultId : -1;
  if (chosen < 0) return;
  units = chosen < FewestUnits ? 0 : int32_t(chosen);
  graph->UpdateOverrideGrids(editor);
  if (editor != nullptr) editor->Invalidate();
}
