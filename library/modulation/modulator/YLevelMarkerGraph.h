#pragma once
// YLevelMarkerGraph: a draggable level line in a modulator section's level
// display, bound to the value of one decibel parameter. The display's axis
// runs from -80 dB (0) to 0 dB (1): position = dB x 0.0125 + 1 and
// dB = position x 80 - 80, so 0.5 stands for -40 dB. Dragging the line sets
// the parameter through its value. The line's caption sits on one side of it
// (+1 above, -1 below) in the style's colour of the marker's colour index.
//
// The drawing belongs to the graph editor; this object holds the binding and
// the mapping that the editor reads.

#include <cstdint>

#include "core/YString.h"

class YContinuousParameter;

class YLevelMarkerGraph {
 public:
  static constexpr double AxisBottomDecibels = -80.0;
  static constexpr int32_t MarkerColourIndex = 2;

  YLevelMarkerGraph() = default;
  YLevelMarkerGraph(const YLevelMarkerGraph&) = delete;
  YLevelMarkerGraph& operator=(const YLevelMarkerGraph&) = delete;

  // Binds the marker to the parameter whose number (in dB) it shows.
  void Bind(YContinuousParameter* parameter, const YString& caption, int32_t captionSide);

  // The axis position 0..1 of a level in dB, and back.
  static double DecibelsToPosition(double decibels) { return decibels * 0.0125 + 1.0; }
  static double PositionToDecibels(double position) { return position * 80.0 - 80.0; }

  // The bound parameter's level as an axis position (0 without a binding).
  double GetPosition() const;
  // A drag to an axis position: the parameter's value takes its level,
  // limited to the parameter's range. True when the value changed.
  bool SetPosition(double position);

  YContinuousParameter* GetParameter() const { return Parameter; }
  const YString& GetCaption() const { return Caption; }
  int32_t GetCaptionSide() const { return CaptionSide; }
  int32_t GetColourIndex() const { return ColourIndex; }

 private:
  YContinuousParameter* Parameter = nullptr;
  YString Caption;
  int32_t CaptionSide = 1;
  int32_t ColourIndex = MarkerColourIndex;
};
