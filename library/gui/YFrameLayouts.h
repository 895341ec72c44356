#pragma once
// Three further layouts:
// - YOverlayLayout: its controls lie on top of each other; the first visible
//   one gets the whole rectangle (pages of which one is shown at a time);
// - YOccupyBorderLayout: places nothing, it keeps fixed borders around the
//   remaining rectangle for the layouts that follow;
// - YCornerLayout: four border stacks (left, top, right, bottom) and four
//   corner cells around a centre, which remains for the next layouts (the
//   frames of scrolling containers and graph editors).

#include "gui/YLayout.h"

class YOverlayLayout : public YLayout {
 public:
  explicit YOverlayLayout(YControl* owner) : YLayout(owner) {}

  YRect Arrange(YControl* owner, YRect rect) override;
  void Measure(YControl* owner, YLayoutMeasure& measure, const YLayoutSizer& sizer) override;
  // The OR of every control's flags, hidden ones included.
  int32_t GetResizeFlags() override;

  // Hidden controls count in the measurement too, so the size stays when
  // another page is shown.
  bool measureHidden = false;
};

class YOccupyBorderLayout : public YLayout {
 public:
  YOccupyBorderLayout(YControl* owner, int32_t leftBorder, int32_t topBorder, int32_t rightBorder,
                      int32_t bottomBorder)
      : YLayout(owner), left(leftBorder), top(topBorder), right(rightBorder), bottom(bottomBorder) {}

  // The base keys, then "x1", "y1", "x2" and "y2".
  void LoadDescription(const YXmlNode& node) override;
  // Arranges no control: a control listed inside keeps its own position.
  void InsertControl(YControl* /*control*/) override {}
  YRect Arrange(YControl* owner, YRect rect) override;
  void Measure(YControl* owner, YLayoutMeasure& measure, const YLayoutSizer& sizer) override;

  // Unscaled borders.
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class YCornerLayout : public YLayout {
 public:
  static constexpr int32_t CornerCount = 4;

  explicit YCornerLayout(YControl* owner);
  ~YCornerLayout() override;

  // "target": a corner cell ("corner0" to "corner3") or a border stack
  // ("left", "top", "right", "bottom"); raises for a missing or unknown one.
  void LoadControlPlacement(YControl* control, const YXmlNode& node) override;
  // A control belongs nowhere until its "target" places it.
  void InsertControl(YControl* /*control*/) override {}
  // Also empties the corner cell that held the control, so that no cell
  // points to a control that left (or was destroyed).
  void RemoveControl(YControl* control) override;
  YRect Arrange(YControl* owner, YRect rect) override;
  void Measure(YControl* owner, YLayoutMeasure& measure, const YLayoutSizer& sizer) override;
  // The OR over the stacks' controls; the corners do not count.
  int32_t GetResizeFlags() override;

  // Puts the control into corner 0 (top-left) to 3 (bottom-right), removing
  // the one that was there.
  void SetCorner(int32_t corner, YControl* control);
  YControl* GetCorner(int32_t corner) const { return corners[corner]; }

  YStackLayout leftStack;
  YStackLayout topStack;
  YStackLayout rightStack;
  YStackLayout bottomStack;

 private:
  struct FrameSizes {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t NeedX = 0;
    int32_t NeedY = 0;
  };
  FrameSizes ComputeFrame(YControl* owner);
  bool IsCornerShown(int32_t corner) const;

  YControl* corners[CornerCount] = {};
};
