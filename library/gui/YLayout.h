#pragma once
// YLayout: how a control arranges some of its children. A control holds an
// ordered list of layouts; in the rectangle pass the first takes its strips
// from the client rectangle and hands what remains to the next, the last
// remainder going to the client control. In the minimal-size pass each
// layout adds what it needs to accumulators that all layouts of the owner
// share. A layout does not own its controls; the owner owns its layouts.
//
// YSideLayout takes a strip along one side of the rectangle, YStackLayout
// fills the whole rectangle with one row or column; both share the strip
// sums and the row and column fills below.
//
// Sizes are summed in 64 bits and saturated into 32 when stored: a maximal
// size of 2147483647 means "uncapped" and must not wrap when gaps are added.

#include <cstdint>

#include "core/YArray.h"
#include "core/YGraphicsTypes.h"

class YControl;
class YStyleBase;
class YXmlNode;

// What the layouts of one owner add up in one minimal-size pass.
struct YLayoutMeasure {
  // The extent the strips so far take along each axis, with their gaps.
  int32_t UsedX = 0;
  int32_t UsedY = 0;
  // The extent still needed inside what is left, beyond the used extent.
  int32_t NeedX = 0;
  int32_t NeedY = 0;
  // The gap the last strip on each side left towards the centre; the owner
  // drops them when nothing occupies the centre.
  int32_t GapLeft = 0;
  int32_t GapTop = 0;
  int32_t GapRight = 0;
  int32_t GapBottom = 0;
};

// The width and height a layout counts for a control, each with twice the
// control's effective layout border.
struct YLayoutSizer {
  int32_t (*Width)(const YControl& control);
  int32_t (*Height)(const YControl& control);

  // Collapsed size, else the minimal size, raised to the size on an axis
  // whose ratio is 0 (for a control that is not plastic).
  static const YLayoutSizer Minimal;
  // The minimal size raised to the size (plastic controls keep their
  // minimal width and height).
  static const YLayoutSizer Arranged;
};

class YLayout {
 public:
  // Appends the layout to the owner's layout list; no owner leaves it
  // unlisted (the stacks inside a corner layout).
  explicit YLayout(YControl* owner);
  YLayout(const YLayout&) = delete;
  YLayout& operator=(const YLayout&) = delete;

  // ---- the virtual operations, in their fixed order ----
  // Removes every control (clearing its PlacedByParent flag and link).
  virtual ~YLayout();
  // "layoutspace", "deflayoutborderx", "deflayoutbordery".
  virtual void LoadDescription(const YXmlNode& node);
  // The layout's keys on a control's node, after the control was inserted.
  virtual void LoadControlPlacement(YControl* /*control*/, const YXmlNode& /*node*/) {}
  // The control is placed by its parent from now on, with the default
  // borders when they are set; the same control added twice is listed twice.
  virtual void AddControl(YControl* control);
  // Removes the first entry of the control; its PlacedByParent flag and link
  // are cleared whether it was listed or not.
  virtual void RemoveControl(YControl* control);
  // What the description factories call: AddControl, then the control's
  // placement cell is cleared.
  virtual void InsertControl(YControl* control);
  virtual void DetachControl(YControl* control) { RemoveControl(control); }
  virtual void SetControlSpan(YControl* /*control*/, int32_t /*span*/, bool /*advance*/) {}
  // Places the controls in the rectangle and returns what remains.
  virtual YRect Arrange(YControl* /*owner*/, YRect rect) { return rect; }
  virtual void Measure(YControl* /*owner*/, YLayoutMeasure& /*measure*/, const YLayoutSizer& /*sizer*/) {}
  virtual void MeasureMinimal(YControl* owner, YLayoutMeasure& measure) {
    Measure(owner, measure, YLayoutSizer::Minimal);
  }
  virtual void MeasureArranged(YControl* owner, YLayoutMeasure& measure) {
    Measure(owner, measure, YLayoutSizer::Arranged);
  }
  // Bit 1 resizable in X, bit 2 in Y.
  virtual int32_t GetResizeFlags() { return 0; }

  int32_t GetControlCount() const { return controls.GetCount(); }
  YControl* GetControl(int32_t index) const { return controls[index]; }

  // The style of the first control (none without controls).
  YStyleBase* GetLayoutStyle() const;
  // max(0, "DefLayoutSpace" + spacing); 0 without controls.
  int32_t GetGap() const;
  // The style's scale of a length (the length itself without a style).
  int32_t ScaleLength(int32_t length, bool vertical) const;

  YArray<YControl*, 4> controls;
  // "layoutspace": added to the style's layout space.
  int32_t spacing = 0;
  // "deflayoutborderx", "deflayoutbordery": given to every added control;
  // -1 gives none.
  YPoint defaultBorder{-1, -1};

  // The style metrics the layouts read.
  static constexpr int32_t MetricDefLayoutSpace = 4;
  static constexpr int32_t MetricDefGridLayoutSpace = 5;
};

// The strip layouts' common part: the row and column fills.
class YStripLayout : public YLayout {
 public:
  using YLayout::YLayout;
  // Reads "space", the pixels after the control along the stacking
  // direction, into its placement cell.
  void LoadControlPlacement(YControl* control, const YXmlNode& node) override;

  // Places the controls from the far end backwards.
  bool reverse = false;

  // What the strip sums give for a row or column.
  struct Sums {
    int64_t RatioSum = 0;
    int64_t Fixed = 0;
    int64_t RatioPlastic = 0;
    int64_t PlainPlastic = 0;
    int32_t Count = 0;
  };
  // The sums of a column (vertical) of cross width crossSize, or of a row;
  // plastic controls get their length along the strip set.
  Sums SumStrip(bool vertical, int32_t crossSize, const YLayoutSizer& sizer, int32_t gap) const;
  // Fills the rectangle with the visible controls one below the other
  // (vertical) or side by side.
  void Fill(bool vertical, YRect rect, int64_t fixed, int64_t ratioSum, int32_t gap);
  // The length at which every ratio control of the strip gets at least its
  // own length: base plus the largest ratioSum x length / ratio.
  int64_t LengthForRatios(bool vertical, const Sums& sums, int64_t base, const YLayoutSizer& sizer) const;
  // The largest length across the strip of the visible controls; whether one
  // of them takes part in the strip (lacks StripExempt) goes to counted.
  int32_t LargestCross(bool vertical, const YLayoutSizer& sizer, bool& counted) const;
  // The OR of bit 1 of controls with ratio x > 0 (when x) and bit 2 of
  // controls with ratio y > 0 (when y), over the visible controls.
  int32_t CollectResizeFlags(bool x, bool y) const;
};

class YSideLayout : public YStripLayout {
 public:
  static constexpr int32_t Left = 0;
  static constexpr int32_t Right = 1;
  static constexpr int32_t Top = 2;
  static constexpr int32_t Bottom = 3;

  YSideLayout(YControl* owner, int32_t sideOfOwner) : YStripLayout(owner), side(sideOfOwner) {}

  YRect Arrange(YControl* owner, YRect rect) override;
  void Measure(YControl* owner, YLayoutMeasure& measure, const YLayoutSizer& sizer) override;
  void MeasureMinimal(YControl* owner, YLayoutMeasure& measure) override;
  int32_t GetResizeFlags() override;

  // Raises "Invalid side-layout direction." outside 0-3.
  void CheckSide() const;

  int32_t side = Left;
};

class YStackLayout : public YStripLayout {
 public:
  static constexpr int32_t Horizontal = 0;
  static constexpr int32_t Vertical = 1;

  YStackLayout(YControl* owner, int32_t stackOrientation) : YStripLayout(owner), orientation(stackOrientation) {}

  YRect Arrange(YControl* owner, YRect rect) override;
  void Measure(YControl* owner, YLayoutMeasure& measure, const YLayoutSizer& sizer) override;
  int32_t GetResizeFlags() override { return CollectResizeFlags(true, true); }

  // The stored orientation, flipped when flip is set and every control is
  // hidden or collapsed.
  bool IsVerticalInEffect() const;

  int32_t orientation = Horizontal;
  // Work with the other orientation while every control is hidden or
  // collapsed (a collapsed column lies down as a row).
  bool flip = false;
};

// Layout arithmetic shared by the layout kinds.
namespace YLayoutMath {
// A 64-bit value saturated into 32 bits.
int32_t Saturate(int64_t value);
// The style's outer size of a client size along an axis, and back.
int32_t ClientToOuter(YControl& control, bool vertical, int32_t size);
int32_t OuterToClient(YControl& control, bool vertical, int32_t size);
// The plastic control's outer length along the other axis for an outer
// length along the given one.
int32_t PlasticOuter(YControl& control, bool givenVertical, int32_t outerLength);
// The pool share of a ratio control (pool x ratio / sum), without dividing
// by zero: a sum of 0 or below gives the control what is left.
int64_t RatioShare(int64_t pool, int64_t ratio, int64_t sum);
}  // namespace YLayoutMath
