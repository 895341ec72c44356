#pragma once
// YXYPad: a value control that edits two values at once: the point's
// horizontal position sets X (the value), its vertical position Y (the
// second value, which the value control keeps as its maximum; the two are
// no interval and are never exchanged). Around the point it can show
// corners and draw each corner's pull on it, the way the editor presents a
// macro parameter whose banks blend by the pad position. Corner positions
// and weights come from ComputeCornerPositions and ComputeCornerWeights, the
// functions the bank blending computes with, so what is drawn is what is
// heard.
//
// The class is a base: the skinned pad replaces painting and description
// loading and keeps the events, the help, the pad rectangle, the grid, the
// point and the corner painting below. Without both values the pad is
// inert: events go to the default handling and nothing is painted.

#include <cstdint>
#include <vector>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YCaption.h"
#include "gui/controls/YValueControl.h"

class YDrawer;
class YXmlNode;

class YXYPad : public YValueControl {
 public:
  // Option and state bits.
  static constexpr uint8_t OptionDragging = 0x01;
  static constexpr uint8_t OptionXLocked = 0x02;
  static constexpr uint8_t OptionYLocked = 0x04;
  static constexpr uint8_t OptionValueText = 0x08;
  static constexpr uint8_t OptionNamesInText = 0x10;
  static constexpr uint8_t OptionAxisNames = 0x20;
  static constexpr uint8_t OptionNamesOutside = 0x40;
  static constexpr uint8_t OptionCornerCaptions = 0x80;
  static constexpr uint8_t DefaultOptions = 0x38;
  // Layout bits.
  static constexpr uint8_t LayoutAxes = 0x01;
  static constexpr uint8_t LayoutYUp = 0x02;
  static constexpr uint8_t LayoutCircular = 0x04;
  static constexpr uint8_t DefaultLayout = 0x03;
  // The style metrics the pad reads.
  static constexpr int32_t MetricNameGap = 1;
  static constexpr int32_t MetricArrowHead = 2;
  static constexpr int32_t MetricHandleRadius = 4;
  static constexpr int32_t MetricCornerDot = 6;

  YXYPad(YControl* parent, const YString& name, const YString& xName, YValue* xValue, const YString& yName,
         YValue* yValue, bool ownsX, bool ownsY, int32_t cornerCount);

  // ---- its own operations ----
  // The area in which the point moves (control coordinates).
  virtual YRect GetPadRectangle();
  // Metric n of the control's style for this control.
  virtual int32_t GetStyleMetric(int32_t n);
  // A length of the pad's drawing at the control's scale: the style's
  // ScaleX (the length itself without a style).
  virtual int32_t ScaleLength(int32_t length);
  // The quarter grid in the rectangle.
  virtual void PaintGrid(YDrawer& drawer, YColor color, const YRect& rect);

  // The corner count; a count other than 4 makes the pad circular. New
  // corners get fresh captions and colours around the hue circle.
  void SetCornerCount(int32_t n);
  int32_t GetCornerCount() const { return int32_t(cornerCaptions.size()); }
  // The corners of n banks: corner captions on, value text, names and axes
  // off.
  void UseBankCorners(int32_t n);
  // Reads the corner weights with this exponent from now on (the macro
  // parameter's bank exponent); null goes back to the pad's own.
  void BindExponent(const double* exponent) { exponentInUse = exponent != nullptr ? exponent : &ownExponent; }
  double GetExponent() const { return *exponentInUse; }

  // The normalised point after the Y direction and the circle: (-1, -1)
  // without both values.
  YPointF GetNormalizedPoint();
  // The point in pixels inside the pad rectangle.
  YPointF GetPointPosition();
  // Paints the pad (axes, grid, names, circle, corners, handle, value text)
  // and gives the point's pixel, (0, 0) when nothing was painted. Corner
  // pixels of the last paint stay in paintedCorners.
  YPoint PaintPad(YDrawer& drawer, YColor color, bool coloredLines, bool paintHandle);

  // ---- the control operations replaced here ----
  void ReleaseStyleData() override;
  void PaintContent(YDrawer& drawer) override;
  void StoreInfo(YXmlNode& node) override;
  bool QueryTraitB() override { return true; }
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // The label of the value being edited as text: the X name or the Y name.
  YString GetDescriptionText(bool forY) override;
  YString GetAxisName(int32_t which) const { return which == 0 ? xName : yName; }

  bool HasBothValues() const { return value != nullptr && maxValue != nullptr; }
  bool TextEntryAllowed() const { return (valueFlags & FlagTextEntry) != 0; }
  // Whether the pointer (control coordinates) lies in the upper/left half,
  // which single-value actions give to Y; else the lower/right half, X.
  bool IsInYHalf(YPoint point);

  YString xName;
  YString yName;
  YAlphaMask yNameMask;
  std::vector<YCaptionRef> cornerCaptions;
  std::vector<YColor> cornerColors;
  uint8_t options = DefaultOptions;
  uint8_t layout = DefaultLayout;
  YPointF axesOrigin{0.0, 0.0};
  double ownExponent = 1.0;
  const double* exponentInUse = &ownExponent;
  YPoint lastPointer{0, 0};
  double dragStartX = 0.0;
  double dragStartY = 0.0;
  // The corner pixels of the last PaintPad.
  std::vector<YPoint> paintedCorners;

 private:
  bool IsDragging() const { return (options & OptionDragging) != 0; }
  void DragTo(const YControlEvent& event, YPoint position);
  int32_t OnKeyDown(YControlEvent& event, YPoint position);
  void PaintAxes(YDrawer& drawer, YColor color, const YRect& pad);
  void PaintNames(YDrawer& drawer, YColor color, const YRect& pad);
  void PaintValueText(YDrawer& drawer, YColor color, const YRect& pad, YPoint point, int32_t handleRadius);
};
