#pragma once
// YEnvelopeGraphMenu: what a right click in an envelope graph opens. Not a
// list of menu items but a small popup window, built anew for every click,
// shown at the pointer, run modally and destroyed when it closes: the
// envelope's preset bar, check boxes for drawing and snapping, buttons for
// whole-envelope operations and, when points are concerned, a curvature
// group (the 13 point types as pictures) and a smoothing group.
//
//   YEnvelopeGraphMenu menu(editor, &graph, position, points, insertAllowed);
//   menu.ExecuteMenu();
//
// The menu acts on the covered points, the caller's list: the selected
// points, all points when none is selected, the clicked point or the two
// points of a clicked segment. Most buttons act at once and leave the window
// open; "Insert points" and "Clear points" end it with a result that
// ExecuteMenu carries out after the window has closed, and a confirmed step
// sequence closes it too. The check boxes and commands keep their own values
// while the window is open: only their handlers write them into the envelope
// or the points.
//
// Every point edit takes the envelope's lock exclusively, changes the points,
// releases the lock, then advances the change stamp, fires the envelope's
// change event at once (the graph as sender, index -1) and repaints the
// editor. A YException ends a handler silently, any other exception is
// reported under the handler's name; the lock is released on the way out.

#include <cstdint>
#include <functional>

#include "core/YGraphicsTypes.h"
#include "envelope/YEnvelopePoint.h"
#include "gui/YControl.h"
#include "gui/YPopupPanel.h"
#include "gui/editors/YCurveTypeIcon.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YGraphPresetSource.h"
#include "gui/presets/YPresetManager.h"

class YButton;
class YEnvelope;
class YGraphEditor;
class YMenuCommand;
class YSelectorList;
class YTitledCheckBox;
struct YButtonClickArgs;

// The menu's file and generator commands; their windows are their own.
enum class YEnvelopeMenuTool : int32_t { ExportCsv, ImportCsv, Expression, AnalyseAudio };

class YEnvelopeGraphMenu : public YPopupPanel {
 public:
  // Window results of the two buttons whose work follows the window.
  static constexpr int32_t ResultInsertPoints = 10;
  static constexpr int32_t ResultClearPoints = 12;
  static constexpr int32_t IconCount = EnvelopePointTypeCount;

  // Runs the step-sequencer editor modally on the graph's step count and
  // step values (in place) and returns its window result; 1 confirms.
  using StepEditor = std::function<int32_t(YEnvelopeGraphMenu& menu, YEnvelopeGraph& graph)>;
  // Opens the window of a file or generator command over the menu.
  using ToolRunner = std::function<void(YEnvelopeGraphMenu& menu, YEnvelopeMenuTool tool)>;
  // Set by the program that provides the windows; without one the step
  // sequencer counts as cancelled and the tool buttons do nothing.
  static StepEditor RunStepEditor;
  static ToolRunner RunTool;

  // Builds the window over the editor's window (nothing is shown yet).
  // insertAllowed is false for a right click on a point.
  YEnvelopeGraphMenu(YGraphEditor* editor, YEnvelopeGraph* graph, YPoint clickPosition, YEnvelopePointList* points,
                     bool insertAllowed);
  ~YEnvelopeGraphMenu() override;

  // Shows the window at the pointer, runs it modally and carries out
  // "Clear points" (result 12) or "Insert points" (result 10).
  void ExecuteMenu();

  // ---- handlers of the window's controls ----
  // Drawing mode and snapping into the envelope, then the covered points
  // anew (no lock, no stamp, no event).
  void OnGlobalChange(YEventArgs* args);
  // The popup of a snap axis's grid units: "Disable" or 3 to 16.
  void OnOverrideUnits(YButtonClickArgs* args);
  void OnStepSequencer(YButtonClickArgs* args);
  void OnDistribute(YButtonClickArgs* args);
  void OnRandomize(YButtonClickArgs* args);
  void OnInvertX(YButtonClickArgs* args);
  void OnInvertY(YButtonClickArgs* args);
  void OnToolCommand(YButtonClickArgs* args);
  // Attributes of every covered point, whatever its flags.
  void OnLockChange(YEventArgs* args);
  void OnCurvatureChange(YEventArgs* args);
  void OnClearCurvature(YButtonClickArgs* args);
  void OnIntegralCurvature(YEventArgs* args);
  void OnLockSidesChange(YEventArgs* args);
  void OnProportionalChange(YEventArgs* args);
  void OnSmoothnessCheckChange(YEventArgs* args);
  void OnClearSmoothing(YButtonClickArgs* args);
  // Removes every covered point that is pinned neither in x nor in y.
  void ClearPoints();

  // ---- members ----
  YGraphEditor* editor;
  YEnvelope* envelope;
  YEnvelopeGraph* graph;
  YEnvelopePointList* points;
  YPoint clickPosition;
  // Covered points with the locked flag.
  int32_t lockedCount = 0;
  YTitledCheckBox* drawingModeBox = nullptr;
  YTitledCheckBox* snapXBox = nullptr;
  YTitledCheckBox* snapYBox = nullptr;
  YTitledCheckBox* lockedBox = nullptr;
  // The curvature and smoothing controls; none when no point is covered.
  YSelectorList* curveTypeList = nullptr;
  YMenuCommand* integralCurvatureCommand = nullptr;
  YMenuCommand* proportionalCommand = nullptr;
  YMenuCommand* lockSidesCommand = nullptr;
  YMenuCommand* fasterSmoothingCommand = nullptr;
  // The point types' pictures, drawn only when a point is covered; the
  // list's captions borrow their masks.
  YCurveTypeIcon icons[IconCount];
  YGraphPresetSource presetSource;
  YPresetManager presets;

  // The number of points the menu covers.
  int32_t CoveredCount() const;

 private:
  // The body of a point edit in its guard: the edit under the envelope's
  // lock, then the announcement and the repaint.
  template <typename Edit>
  void EditPoints(const char* guardName, Edit&& edit);
  // Sets or clears the flag on every covered point.
  void SetCoveredFlag(const char* guardName, uint8_t flag, bool on);
  void Notify();

  void BuildPresetBar();
  void BuildCheckBoxes();
  void BuildSnapping();
  void BuildEnvelopeCommands(bool insertAllowed);
  void BuildPointCommands();
  void BuildCurvatureGroup();
  void BuildSmoothingGroup();
  YButton* AddCommandButton(YControl* parent, const char* name, const char* caption, int32_t font, const char* help);
};
