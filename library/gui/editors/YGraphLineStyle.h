#pragma once
// YGraphLineStyle: how a curve item draws its values: a line, the area from a
// baseline (or, in interval mode, between two curves) and optional dots. The
// history graphs and the equalizer's curves share it.

#include <cstdint>

struct YGraphLineStyle {
  static constexpr uint8_t IntervalMode = 0x01;
  static constexpr uint8_t StyleColour = 0x02;
  float LineAlpha = 1.0f;
  int32_t LineWidth = 2;
  float FillAlpha = 0.3f;
  float DotAlpha = 0.0f;
  int32_t DotRadius = 4;
  uint8_t Flags = 0;
  double Baseline = 0.0;
};
