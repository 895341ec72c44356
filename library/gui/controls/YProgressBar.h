#pragma once
// YProgressBar: how far a long operation has come. The style paints the bar
// from the fraction of the position in the range; the control writes the
// percentage over it, centred.

#include <cstdint>

#include "core/YString.h"
#include "gui/YControl.h"
#include "gui/styles/YStyledControl.h"

class YProgressBar : public YControl, public YStyledControl {
 public:
  static constexpr int32_t LookProgressBar = 21;
  // The style metric that scales the percentage's alpha.
  static constexpr int32_t TextAlphaMetric = 46;

  YProgressBar(YControl* parent, const YString& name);

  // The control's keys, then "min", "max" and "value".
  void LoadDescription(const YXmlNode& node) override;
  // The extent of "100%", whatever the text shows now.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  int32_t GetResizeFlags() override { return 1; }
  void PaintContent(YDrawer& drawer) override;
  void StoreInfo(YXmlNode& node) override;
  // It writes its own help lines.
  bool QueryTraitB() override { return true; }

  // The style's one value source: the position's fraction.
  int32_t GetValueSourceCount() const override { return 1; }
  double GetNormalizedValue(int32_t /*source*/) const override { return GetFraction(position); }

  // (x - minimum) / (maximum - minimum); 1 for an empty range.
  double GetFraction(double x) const;
  // The position as a whole percentage (ties to even, not clamped), "100%"
  // for an empty range.
  YString GetPercentText() const;
  void SetRange(double low, double high);
  void SetPosition(double value);

  double minimum = 0.0;
  double maximum = 100.0;
  double position = 0.0;
  uint32_t startTime = 0;

 private:
  bool IsEmptyRange() const;
};
