#pragma once
// YPointGraph: the graph item that shows the side-chain equalizer's bands as
// points the user drags in a graph editor. Each point has a position, a width
// (the band's quality) shown by two horizontal handles, an optional dynamic
// range shown by two vertical handles, a filter type, an enabled flag and a
// selection flag. YEqualizerPointGraph is the equalizer's, which only adds a
// help line.
//
// The points are the equalizer's own bands (borrowed: the equalizer owns its
// pool and binds its band parameters to it). The selection is display state
// and lives here.
//
// Locking: the equalizer's processing reads the bands under the point lock.
// Painting takes it shared only to copy the points and draws from the copy;
// every edit takes it exclusively for that one edit (values, the band's design
// targets, the owner's outputs and rebuild mark) and the events run after it
// is released.
//
// Each pointer id (0 the mouse, 1 to 15 touch contacts) has its own record;
// only the mouse shows the rubber band and the tooltip.

#include <atomic>
#include <bitset>
#include <cstdint>
#include <vector>

#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "gui/YControlEvent.h"
#include "gui/editors/YGraph.h"
#include "graphics/YAlphaMask.h"

class YBitmap;
class YEqBand;
class YEqBandList;
class YLockable;

// The argument of the point graph's events: the point index and, for the
// press events, a copy of the input event.
struct YPointGraphEventArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
  int32_t Point = -1;
  YControlEvent Input;
};
using YPointGraphEvent = YEvent<YPointGraphEventArgs>;

// The edit record of one pointer id.
struct YPointGraphPointer {
  static constexpr int32_t ChangeSetSize = 256;
  int32_t Point = -1;    // the dragged point
  int32_t Width = -1;    // the point whose width handle is dragged
  int32_t Dynamic = -1;  // the point whose dynamic handle is dragged
  // Set by the handle hit tests: the handle left of (above) the point was taken.
  bool GrabSide = false;
  bool RubberBand = false;
  YPoint Anchor;
  // Changed points (indices below 256) collected until the release.
  std::bitset<ChangeSetSize> Changed;

  bool IsDragging() const { return Point >= 0 || Width >= 0 || Dynamic >= 0; }
  // The grab side survives: only the handle hit tests set it.
  void Clear() {
    Point = Width = Dynamic = -1;
    RubberBand = false;
    Anchor = YPoint{};
    Changed.reset();
  }
};

// What painting copies of one point.
struct YPointGraphPoint {
  double X = 0.0;
  double Y = 0.0;
  double Width = 0.0;
  double DynamicRange = 0.0;
  int32_t Type = 0;
  bool Enabled = false;
  bool Dynamic = false;
  bool Selected = false;
};

class YPointGraph;
// Replaces the editor's read-out while a point is dragged.
using YPointTextFormatter = void (*)(YString& text, YPointGraph* graph, const YPointGraphPoint& point);

class YPointGraph : public YGraph {
 public:
  static constexpr int32_t PointerCount = 16;
  static constexpr int32_t EventCount = 9;
  // Option byte A.
  static constexpr uint8_t ShowDynamic = 0x01;
  static constexpr uint8_t DynamicAbove = 0x02;
  static constexpr uint8_t DynamicBelow = 0x04;
  static constexpr uint8_t ShowWidth = 0x08;
  static constexpr uint8_t WidthLeft = 0x10;
  static constexpr uint8_t WidthRight = 0x20;
  static constexpr uint8_t DynamicSides = 0x40;
  static constexpr uint8_t WidthSides = 0x80;
  static constexpr uint8_t DefaultOptionA = 0x3F;
  // Option byte B.
  static constexpr uint8_t ReportAtOnce = 0x01;
  static constexpr uint8_t GuideFromLeft = 0x02;
  static constexpr uint8_t GuideToRight = 0x04;
  static constexpr uint8_t GuideFromTop = 0x08;
  static constexpr uint8_t GuideToBottom = 0x10;
  static constexpr uint8_t DrawPoints = 0x20;
  static constexpr uint8_t RubberBandSelect = 0x40;
  static constexpr uint8_t DefaultOptionB = 0x7B;
  // The events, by index.
  enum EventIndex : int32_t {
    OnPointSelected = 0,
    OnPointClicked = 1,  // posted
    OnPointMenu = 2,     // posted
    OnPointChanged = 3,
    OnPointEnabledChanged = 4,
    OnPointPressed = 5,
    OnWidthPressed = 7,
    OnDynamicPressed = 8,
  };
  // Style metrics read as bytes.
  static constexpr int32_t MetricPointAlpha = 41;
  static constexpr int32_t MetricAxisAlpha = 42;
  // Cursor ids of the window system.
  static constexpr int32_t CursorMove = 9;
  static constexpr int32_t CursorNorthSouth = 11;
  static constexpr int32_t CursorWestEast = 12;
  static constexpr int32_t CursorNone = 13;

  YPointGraph();
  ~YPointGraph() override;

  // ---- the points ----
  // The bands shown (borrowed), and where the lock their readers hold is
  // found (read at every use: an owner may replace its lock; null or a null
  // lock guards nothing).
  void SetPoints(YEqBandList* points, YLockable* const* lock);
  YEqBandList* GetPoints() const { return Points; }
  int32_t GetPointCount() const;
  bool IsSelected(int32_t index) const;
  void SetSelected(int32_t index, bool selected);
  int32_t CountSelected() const;

  // ---- item operations ----
  void GetRange(double& minX, double& maxX, double& minY, double& maxY) override;
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  int32_t OnEvent(YGraphEditor* editor, YControlEvent* event) override;
  int32_t GetCursor(YGraphEditor* editor, YPoint point) override;
  void StoreInfo(YXmlNode& node) override;
  void UpdateTransform(YGraphEditor* editor) override;
  // One "point" sub-item per band; loading fills the bands in order (the
  // equalizer's pool is never replaced) and clamps them.
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;
  // The horizontal and vertical guides of one point against the rectangle.
  virtual void PaintPointGuides(YGraphEditor* editor, YDrawer& drawer, const YPointGraphPoint& point,
                                const YRect& rect, YPoint position, YColor axisColour, YColor pointColour);

  // ---- hit tests (editor coordinates) ----
  // The first enabled point within r x 3 / 2 pixels, else the last one within
  // reach, else -1.
  int32_t HitTestPoint(YGraphEditor* editor, int32_t x, int32_t y);
  // The first enabled point with a width whose width handles are under the
  // position; with a pointer id of 0 or more that record's grab side is set
  // (left handle taken, or option A bit 0x80).
  int32_t HitTestWidthHandle(YGraphEditor* editor, int32_t pointer, int32_t x, int32_t y);
  // The same for dynamic handles (only with option A bit 0x01).
  int32_t HitTestDynamicHandle(YGraphEditor* editor, int32_t pointer, int32_t x, int32_t y);
  // Announces a changed point at once (option B bit 0x01 and notify), or
  // records it in the change set (indices below 256 only).
  void MarkBandChanged(YPointGraphPointer& record, bool notify, int32_t band);

  const YGraphTransform& GetTransform() const { return Transform; }
  const YPointGraphPointer& GetPointer(int32_t id) const { return Pointers[id]; }
  // Rubber band in values: x1, y1, x2, y2.
  const double* GetRubberBand() const { return RubberBand; }
  // The handle reach: the scaled base radius + 50 (and + 10 for the nearest).
  int32_t GetNearReach(YGraphEditor* editor) const;
  int32_t GetFarReach(YGraphEditor* editor) const;

  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  int32_t PointRadius = 8;
  int32_t ScaledRadius = 8;
  YPointTextFormatter PointTextFormatter = nullptr;
  // The point being worked on (-1 none), and 1 while a width changes with the
  // position; both written under the point lock.
  int32_t* ActivePointOutput = nullptr;
  bool* WidthEditOutput = nullptr;
  // Set under the point lock by every edit (the owner's rebuild mark).
  std::atomic<bool>* ChangedOutput = nullptr;
  // Pictures drawn instead of the dots, by point index (empty ones ignored).
  std::vector<YBitmap*> Icons;
  YPointGraphEvent Events[EventCount];
  uint8_t OptionA = DefaultOptionA;
  uint8_t OptionB = DefaultOptionB;

 protected:
  static const char* const HelpItems[4];

 private:
  // Lengths of one paint or gesture.
  struct Lengths {
    int32_t K1, K2;
  };
  Lengths GetLengths(YGraphEditor* editor) const;
  bool IsInside(YGraphEditor* editor, YPoint point) const;
  YEqBand& Band(int32_t index) const;
  YPoint PixelOf(const YEqBand& band) const;
  // Unlocked forms (the caller holds the lock).
  int32_t FindPoint(int32_t x, int32_t y) const;
  int32_t FindWidthHandle(YGraphEditor* editor, int32_t pointer, int32_t x, int32_t y);
  int32_t FindDynamicHandle(YGraphEditor* editor, int32_t pointer, int32_t x, int32_t y);
  void ClampAll();
  // Marks an edited band for its designer (under the lock).
  void Touch(YEqBand& band);
  void SetActive(int32_t index);
  void SetWidthEdit(bool on);
  void Fire(int32_t event, int32_t point, const YControlEvent* input, bool later);
  void ReportChanged(YPointGraphPointer& record, const std::vector<int32_t>& changed);

  int32_t OnLeftPress(YGraphEditor* editor, YPointGraphPointer& record, YPoint point, YControlEvent* event);
  int32_t OnMove(YGraphEditor* editor, YPointGraphPointer& record, YPoint point, uint8_t input);
  int32_t OnLeftRelease(YPointGraphPointer& record);
  int32_t OnRightPress(YGraphEditor* editor, int32_t id, YPoint point);
  int32_t OnRightRelease(YGraphEditor* editor, int32_t id, YPoint point);
  int32_t OnDoubleClick(YGraphEditor* editor, YPointGraphPointer& record, YPoint point);
  int32_t OnWheel(YGraphEditor* editor, YPointGraphPointer& record, YPoint point, uint8_t input, int32_t delta);
  void MovePointerBack(YGraphEditor* editor, YPointGraphPointer& record, YPoint point, int32_t id);
  void PaintTooltip(YGraphEditor* editor, const YPointGraphPoint& point, int32_t what);

  YEqBandList* Points = nullptr;
  YLockable* PointLock() const { return LockSource != nullptr ? *LockSource : nullptr; }

  YLockable* const* LockSource = nullptr;
  std::vector<uint8_t> Selection;
  YGraphTransform Transform;
  YPointGraphPointer Pointers[PointerCount];
  double RubberBand[4] = {0.0, 0.0, 0.0, 0.0};
  int32_t RightPressed = -1;
  YAlphaMask RingMask;
  // The copies of the last paint and the indices of the last edit.
  std::vector<YPointGraphPoint> Copies;
  std::vector<int32_t> Edited;
};

// The equalizer's point graph: the help also says how a band's type changes.
class YEqualizerPointGraph : public YPointGraph {
 public:
  void StoreInfo(YXmlNode& node) override;
};

// "{0;.2}" of Q = 20 - 19.95 x width^(1/4).
YString FormatQ(double width);
// "Q " and FormatQ of the band's width.
YString FormatBandQ(double width);
// "Dynamic gain {+0.2} dB".
YString FormatDynamicGain(double gain);
