#pragma once
// The two colour sources that graph painters hand to the drawer's filled-graph
// operations: two plain colours, or a gradient of nine stops along the graph.
// Both are built on the stack for one paint call and hold their colours by
// value.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "graphics/YGraphColorSource.h"

// The upper edge in First, the filled area in Second.
class YTwoColorSource : public YGraphColorSource {
 public:
  YTwoColorSource(YColor first, YColor second) : First(first), Second(second) {}

  bool IsUniform() override { return First == Second; }
  YColor ColorAt(double /*position*/) override { return First; }
  YColor BaseColor(double /*position*/) override { return Second; }
  void ScaleAlpha(float factor) override;

  YColor First;
  YColor Second;
};

// Nine stops spread evenly along the graph (the upper ninth takes the last
// stop) and a base colour for single-colour fills.
class YGradientColorSource : public YGraphColorSource {
 public:
  static constexpr int32_t StopCount = 9;

  YGradientColorSource() = default;
  YGradientColorSource(const YColor (&stops)[StopCount], YColor base);

  bool IsUniform() override { return true; }
  YColor ColorAt(double position) override;
  YColor BaseColor(double /*position*/) override { return Base; }
  // Scales the stops only; the base colour keeps its alpha.
  void ScaleAlpha(float factor) override;

  YColor Stops[StopCount] = {};
  YColor Base;
};

// The colour with its alpha multiplied by factor, limited to 0..255 and
// truncated.
YColor ScaleColorAlpha(YColor color, float factor);
