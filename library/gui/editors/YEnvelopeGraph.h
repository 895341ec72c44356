#pragma once
// YEnvelopeGraph: the graph item through which a user edits a YEnvelope. It
// draws the compiled curve with the area under it, the points, a curvature
// handle in each segment and a smoothing bar through each point, and turns
// mouse, touch, wheel and key events into edits of the envelope in place
// (there is no undo here: every edit advances the envelope's change stamp so
// compiled curves elsewhere rebuild, and fires its change event).
//
// Locking: the envelope may be read by the audio thread at the same time,
// which builds its curves holding the envelope's lock shared. So every
// operation here that reads points takes that lock shared, every one that
// changes them takes it exclusively (both waiting; an envelope without a lock
// takes none), and the stamp advances under the exclusive hold too. The
// change events and repaints follow after the lock is released. Painting
// copies the envelope under the shared hold and draws from the copy. The
// lock must let an exclusive holder take shared holds (YReadWriteLock does):
// the hit tests inside an edit take it again.
//
// Each pointer id (0 the mouse, 1 to 15 touch contacts) has its own edit
// record, so several contacts can drag different points at once; touch
// doubles the hit tolerances. Events of other pointer ids are ignored.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YArray.h"
#include "core/YCriticalSection.h"
#include "core/YGraphicsTypes.h"
#include "envelope/YEnvelope.h"
#include "envelope/YEnvelopeCurve.h"
#include "gui/editors/YGraph.h"
#include "gui/editors/YGraphGrid.h"

// What a drag changes.
enum YEnvelopeDragMode : int32_t {
  DragSelectionRect = 0,   // the end of the rubber band
  DragPoint = 1,           // one point
  DragSelection = 2,       // all selected points together
  DragCurvature = 3,       // cx and c of the point that starts the segment
  DragLine = 4,            // the y of both ends of a segment
  DragSmoothingLeft = 5,   // SmoothX1
  DragSmoothingRight = 6,  // SmoothX2
};

// The edit record of one pointer id.
struct YEnvelopeGraphPointer {
  // The dragged point, or the left point of the dragged segment or handle; 0
  // for a rubber band; -1 when the pointer drags nothing (also while it
  // draws or erases).
  int32_t PointIndex = -1;
  int32_t DragMode = DragPoint;
  // The pointer at the previous step, in editor coordinates.
  YPoint Position;
  // A precise drag keeps the mouse pointer in place (the cursor is hidden).
  bool PointerWarped = false;

  void Reset(YPoint position = YPoint{}) { *this = YEnvelopeGraphPointer{-1, DragPoint, position, false}; }
};

// An object that holds an envelope: what the envelope menu and the preset
// operations work through.
class YEnvelopeHolder {
 public:
  virtual ~YEnvelopeHolder() = default;
  virtual YEnvelope* GetEnvelope() = 0;
  // The envelope's lock, none without an envelope (or a lock).
  virtual YLockable* GetEnvelopeLock() = 0;
  // All points changed: advance the stamp and fire the change event.
  virtual void NotifyEnvelopeChanged() = 0;
  // The preset loaded into a temporary envelope with the held envelope's
  // ranges, its curve drawn into a new bitmap that the caption owns and
  // shows (YEnvelopeThumbnail.cpp); always true.
  bool MakePresetCaption(const YXmlNode& preset, YCaptionRef& caption, YControl* control);
  // The envelope (under its lock, shared) into the preset node, with its
  // ranges in "minx", "maxx", "miny", "maxy"; always true (YEnvelopeEditor.cpp).
  bool SavePreset(YXmlNode& preset);
  // The envelope from the preset node (under its lock, exclusive; the
  // stored ranges mapped onto the envelope's), then all points announced;
  // always true.
  bool LoadPreset(YXmlNode& preset);
};

// The points a context menu acts on; they live as long as the menu runs.
using YEnvelopePointList = YArray<YEnvelopePoint*, 16>;

// The handle of the segment from point index to index + 1, in values: on the
// curve at the middle x for types whose handle sits there, else placed by the
// point's cx and c (-1 at the left point, 1 at the right one).
void CurvatureHandlePosition(const YEnvelope& envelope, YEnvelopeCurve& curve, int32_t index, double& hx, double& hy);
// The x interval the point's smoothing handles move in (two points at least).
void SmoothingRange(const YEnvelope& envelope, int32_t index, double& lo, double& hi);
// The x positions of the point's two smoothing handles.
void SmoothingHandles(const YEnvelope& envelope, int32_t index, double& left, double& right);

class YEnvelopeGraph : public YGraph, public YEnvelopeHolder {
 public:
  static constexpr int32_t PointerCount = 16;
  static constexpr int32_t StepValueCount = 32;
  // Cursor ids of the window system.
  static constexpr int32_t CursorArrow = 0;
  static constexpr int32_t CursorHand = 4;
  static constexpr int32_t CursorDraw = 6;
  static constexpr int32_t CursorMove = 9;
  static constexpr int32_t CursorNorthSouth = 11;
  static constexpr int32_t CursorWestEast = 12;
  static constexpr int32_t CursorNone = 13;
  // Key codes of the key-up events used.
  static constexpr int32_t KeyA = 65;
  static constexpr int32_t KeyDelete = 46;

  // Owns a new envelope with its default settings and builds the curve.
  YEnvelopeGraph();
  // Deletes an owned envelope (a borrowed one stays), and takes back from the
  // editor the grid lock and override grids it lent.
  ~YEnvelopeGraph() override;

  // ---- the envelope ----
  YEnvelope* GetEnvelope() override { return Envelope; }
  YLockable* GetEnvelopeLock() override { return Envelope != nullptr ? Envelope->GetLock() : nullptr; }
  void NotifyEnvelopeChanged() override { NotifyAllPointsChanged(); }
  // Replaces the envelope by a new owned one; nothing is rebuilt or announced.
  void CreateOwnEnvelope();
  // Takes the envelope (owning it when owned); the one held already is kept.
  void SetEnvelope(YEnvelope* envelope, bool owned);
  bool OwnsEnvelope() const { return Owned != nullptr; }

  // ---- announcements ----
  // Advance the stamp and fire the change event now with the graph as sender
  // and the index (-1 all points); nothing without an envelope.
  void NotifyAllPointsChanged() { NotifyPointChanged(-1); }
  void NotifyPointChanged(int32_t index);
  // After an edit by a pointer: its point (and for a line drag the next one),
  // or every selected point in order when two or more are selected.
  void ReportEdit(const YEnvelopeGraphPointer& record);

  // ---- presets: the list shows each one's curve ----
  bool WantsPresetContent() override { return true; }
  bool MakePresetCaption(const YXmlNode& preset, YCaptionRef& caption, YControl* control) override {
    return YEnvelopeHolder::MakePresetCaption(preset, caption, control);
  }
  // The new-preset question, then the envelope into the preset.
  bool SavePreset(YXmlNode& preset, int32_t index, YControl* control, bool quiet, const YString& name) override;
  bool LoadPreset(YXmlNode& preset, int32_t /*index*/, YControl* /*control*/) override {
    return YEnvelopeHolder::LoadPreset(preset);
  }

  // ---- item operations ----
  void GetRange(double& minX, double& maxX, double& minY, double& maxY) override;
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  int32_t OnEvent(YGraphEditor* editor, YControlEvent* event) override;
  int32_t GetCursor(YGraphEditor* editor, YPoint point) override;
  void StoreInfo(YXmlNode& node) override;
  void UpdateTransform(YGraphEditor* editor) override;
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;
  // The editor's X (Y) override grid numbers 1 to OverrideUnitsX (Y) for a
  // value from 3 to 100; otherwise the editor has none.
  void UpdateOverrideGrids(YGraphEditor* editor);

  // ---- geometry (editor coordinates; touch doubles the tolerances) ----
  int32_t HitTestPoint(YGraphEditor* editor, bool touch, int32_t x, int32_t y);
  int32_t HitTestCurvatureHandle(YGraphEditor* editor, bool touch, int32_t x, int32_t y);
  // Only between two points; uses the curve as last built.
  int32_t HitTestLine(YGraphEditor* editor, bool touch, int32_t x, int32_t y);
  int32_t HitTestSmoothingHandle(YGraphEditor* editor, bool touch, int32_t x, int32_t y, bool& leftSide);
  void GetCurvatureHandle(int32_t index, double& hx, double& hy);
  // The value of a pixel, snapped to the editor's grid lines when asked.
  double PixelToX(YGraphEditor* editor, double px, bool snap);
  double PixelToY(YGraphEditor* editor, double py, bool snap);
  // The part of the envelope's ranges the editor shows.
  void GetVisibleValueRect(YGraphEditor* editor, double& x0, double& y0, double& x1, double& y1);
  const YGraphTransform& GetTransform() const { return Transform; }

  // ---- editing ----
  // One point at a pixel; direction (previous x minus x) says which
  // neighbour a straight stroke makes redundant.
  void InsertPoint(YGraphEditor* editor, int32_t pointerId, int32_t x, int32_t y, int32_t direction, bool onCurve);
  // Removes the free point under the pixel; false when none (or at the
  // minimum count).
  bool DeletePointAt(YGraphEditor* editor, int32_t pointerId, int32_t x, int32_t y);
  // One step of freehand drawing from the previous x to x.
  void DrawStroke(YGraphEditor* editor, int32_t pointerId, int32_t x, int32_t y, int32_t previousX);
  // One step of erasing the free points in the columns swept.
  void EraseColumns(YGraphEditor* editor, int32_t pointerId, int32_t x, int32_t previousX);
  // The selected points in order, or every point when none is selected.
  void CollectMenuPoints(YEnvelopePointList& list);
  // Where the envelope menu opens (click position in editor coordinates): it
  // runs YEnvelopeGraphMenu modally, and the list lives until it returns.
  virtual void ShowContextMenu(YGraphEditor* editor, YPoint position, YEnvelopePointList& points, bool insertAllowed);
  // The manual's hook: the envelope menu over the points the menu would
  // cover, inserting allowed and no click position, documented as a window
  // (option 1); nothing while windows are not documented.
  void Document(YGraphEditor* editor, YManualWriter& writer) override;

  const YEnvelopeGraphPointer& GetPointer(int32_t id) const { return Pointers[id]; }
  // Back to idle: no point, DragPoint, at (0, 0), not warped.
  void ResetPointer(int32_t id) { Pointers[id].Reset(); }
  // Rubber band in values: start x, start y, end x, end y.
  const double* GetSelectionRect() const { return SelectionRect; }
  const YEnvelopeCurve& GetCurve() const { return Curve; }
  const YGraphGrid& GetOverrideGridX() const { return OverrideGridX; }

  // Deleting is refused at or below this count, inserting at or above the maximum.
  int32_t MinimumPointCount = 0;
  int32_t MaximumPointCount = INT32_MAX;
  // The menu's step sequencer: steps last used (-1 before) and their values.
  int32_t StepCount = -1;
  double StepValues[StepValueCount] = {};
  // Paint the area between the curve and the envelope's base level.
  bool FillUnderCurve = true;
  // The tooltip text of a point (its x and y) under the pointer or dragged;
  // none: the editor's read-out at the point's pixel.
  using PointLabelFormatter = YString (*)(double x, double y);
  PointLabelFormatter PointLabel = nullptr;

 private:
  using PointerRecord = YEnvelopeGraphPointer;

  int32_t Scale(YGraphEditor* editor, int32_t length, bool touch) const;
  bool IsInside(YGraphEditor* editor, YPoint point) const;
  int32_t IndexOf(const YEnvelopePoint* point) const;
  // Unlocked forms of the hit tests (the caller holds the lock).
  int32_t FindPoint(YGraphEditor* editor, bool touch, int32_t x, int32_t y) const;
  int32_t FindCurvatureHandle(YGraphEditor* editor, bool touch, int32_t x, int32_t y);
  int32_t FindLine(YGraphEditor* editor, bool touch, int32_t x, int32_t y);
  int32_t FindSmoothingHandle(YGraphEditor* editor, bool touch, int32_t x, int32_t y, bool& leftSide) const;

  // Input.
  void ClassifyPress(YGraphEditor* editor, PointerRecord& record, YPoint point, bool touch, uint8_t input);
  int32_t MoveWithoutDrag(YGraphEditor* editor, int32_t id, YPoint point, uint8_t input);
  void DragStep(YGraphEditor* editor, int32_t id, YPoint point, uint8_t input);
  void OpenContextMenu(YGraphEditor* editor, int32_t id, YPoint point);
  int32_t OnWheel(YGraphEditor* editor, int32_t id, YPoint point, uint8_t input, int32_t delta);
  void OnDoubleClick(YGraphEditor* editor, int32_t id, YPoint point);
  int32_t OnKeyUp(YGraphEditor* editor, int32_t key, uint8_t input);

  // Drag steps, under the exclusive hold.
  void StepPoint(YGraphEditor* editor, PointerRecord& record, YPoint point, uint8_t input);
  void StepCurvature(PointerRecord& record, YPoint point, uint8_t input);
  void StepLine(YGraphEditor* editor, PointerRecord& record, YPoint point, uint8_t input);
  void StepSmoothing(PointerRecord& record, YPoint point);
  void StartRubberBand(YGraphEditor* editor, YPoint point, uint8_t input);
  void FinishRubberBand(YGraphEditor* editor, uint8_t input);

  // Painting.
  void PaintTooltip(YGraphEditor* editor, const YEnvelope& copy);
  // The columns from..to of the pointer's sweep, clamped to the envelope's X range.
  void SweepRange(int32_t x, int32_t previousX, bool erase, int32_t& from, int32_t& to);

  YEnvelope* Envelope = nullptr;
  std::unique_ptr<YEnvelope> Owned;
  YGraphTransform Transform;
  YEnvelopeGraphPointer Pointers[PointerCount];
  double SelectionRect[4] = {0.0, 0.0, 0.0, 0.0};
  YEnvelopeCurve Curve;
  // Lent to an editor that has none, for the override grids.
  YCriticalSection GridLock;
  YGraphGrid OverrideGridX;
  YGraphGrid OverrideGridY;
  // The sampled curve of the last paint (one value per column).
  std::vector<float> Samples;
};
