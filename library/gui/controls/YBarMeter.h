#pragma once
// YBarMeter: a level drawn as a bar, horizontal or vertical, continuous or
// in segments like a row of LEDs. The meter itself paints only a dim bar
// over its whole range; the levels come from painters attached to it, each
// reading its values through pointers to doubles that their owner updates.
// A two-zone painter (YMeterBarPainter) changes colour at one boundary, a
// three-zone painter (YThreeZoneMeterBarPainter) at two.
//
//   YBarMeter meter(parent, name, false, false, 0, 0, 0);
//   YMeterBarPainter level;
//   level.High.Bind(&peak);                  // the owner writes peak
//   meter.Painters.push_back(&level);        // not owned
//   meter.Invalidate();                      // after the level changed
//
// Painters must outlive the meter or be removed before they go.

#include <cstdint>
#include <vector>

#include "core/YEvent.h"
#include "gui/YControl.h"
#include "gui/controls/YButton.h"

class YBarMeter;

// A value a painter reads: its own double or one bound elsewhere.
struct YMeterBarSource {
  double Own = 0.0;
  const double* Pointer = &Own;
  bool Active = true;

  YMeterBarSource() = default;
  YMeterBarSource(const YMeterBarSource&) = delete;
  YMeterBarSource& operator=(const YMeterBarSource&) = delete;
  void Bind(const double* value) { Pointer = value != nullptr ? value : &Own; }
  void Set(double value) {
    Own = value;
    Pointer = &Own;
  }
};

class YMeterBarPainter {
 public:
  // Zone colour source 1: the style's bar-meter colour for the meter; any
  // other value is a drawer colour index.
  static constexpr int32_t StyleBarColour = 1;
  static constexpr uint32_t NoTint = 0x00FFFFFFu;

  YMeterBarPainter();
  virtual ~YMeterBarPainter() = default;
  YMeterBarPainter(const YMeterBarPainter&) = delete;
  YMeterBarPainter& operator=(const YMeterBarPainter&) = delete;

  virtual void Paint(YBarMeter& meter, YDrawer& drawer);
  // Low and high values from their sources.
  void Update();

  // The colour of zone `zone` (0-based): its source, tinted.
  YColor GetZoneColour(int32_t zone, YBarMeter& meter, YDrawer& drawer) const;
  // The tint rule: alpha 0 keeps the colour, else the tint's RGB with
  // alpha (alpha of colour x (alpha of tint + 1)) / 256.
  static YColor Tint(YColor colour, uint32_t tint);

  bool Enabled = true;
  double Low = 0.0;
  double High = 0.0;
  YMeterBarSource LowSource;
  YMeterBarSource HighSource;
  int32_t ZoneColourSources[3] = {1, 2, 2};
  uint32_t ZoneTints[3] = {NoTint, NoTint, NoTint};
  // One boundary for two zones; the three-zone painter uses both.
  double Boundaries[2] = {0.5, 1.0};
};

class YThreeZoneMeterBarPainter : public YMeterBarPainter {
 public:
  YThreeZoneMeterBarPainter();
  void Paint(YBarMeter& meter, YDrawer& drawer) override;
};

class YBarMeter : public YControl {
 public:
  static constexpr int32_t LookNoBackground = 1;
  // Style metrics.
  static constexpr int32_t MetricLineSize = 29;
  static constexpr int32_t MetricAlpha = 30;
  static constexpr int32_t MetricBackgroundAlpha = 31;
  // A bar longer than this many pixels is not drawn (a broken range).
  static constexpr int32_t MaximumBarPixels = 9999;
  // Orientation values.
  static constexpr int32_t OrientationFromSize = 0;
  static constexpr int32_t OrientationHorizontal = 1;
  static constexpr int32_t OrientationVertical = 2;

  // With withText a "text" button (no background, the font) sits beside the
  // bar (textBeside, at least textWidth wide) or below it (textHeight high).
  YBarMeter(YControl* parent, const YString& name, bool withText, bool textBeside, int32_t fontIndex,
            int32_t textWidth, int32_t textHeight);
  ~YBarMeter() override;

  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  int32_t GetResizeFlags() override { return 3; }
  // The dim background bar, then every enabled painter's update and paint.
  void PaintContent(YDrawer& drawer) override;

  // Paints the part of the range from..to in the colour; nothing for an
  // empty part, a part outside the range or an empty range.
  void PaintBar(YDrawer& drawer, double from, double to, YColor colour);
  bool IsHorizontal() const;
  // The highlight of segments: darker for light colours, lighter for dark.
  static YColor Highlight(YColor colour);

  YButton* TextButton = nullptr;
  std::vector<YMeterBarPainter*> Painters;
  YEvent<YButtonClickArgs> ClickEvent;
  double RangeMinimum = 0.0;
  double RangeMaximum = 1.0;
  // One segment's length in unscaled pixels; 0 or less: the style metric.
  int32_t SegmentLength = 0;
  int32_t Orientation = OrientationFromSize;
};
