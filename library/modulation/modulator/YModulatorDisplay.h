#pragma once
// YModulatorDisplay: how a modulator section feeds and styles a graph of its
// signals whether or not an editor shows it. While detached every call does
// nothing; attached, feeds reach the graph's data only while the graph is
// active. The level mappings turn a linear level into the graph's scale.
//
//   YModulatorDisplay display;
//   display.Attach(&data, &view);            // the editor built the graph
//   display.FeedConstant(0, 0.25, 150);      // audio thread: 64, 64, 22
//   display.Detach();                        // the editor went
//
// Threads: feeds on the audio thread; attaching and detaching while the
// modulator's display is built into or removed from an editor.

#include <cstdint>

#include "modulation/modulator/YModulatorGraphSource.h"

class YModulatorDisplay {
 public:
  // 20 log10(max(x, 1e-20)) / 80 + 1: -80 dB at 0, 0 dB at 1.
  static double LevelToGraphDb(double x);
  // (range - 20 log10(max(x, 1e-20))) / range for a gain display of range dB.
  static double ReductionToGraph(double x, int32_t range);

  void Attach(YGraphSink* data, const YGraphView* view);
  void Detach();
  bool IsAttached() const { return Attached; }
  // Whether attached and the view is active.
  bool IsActive() const;
  void Feed(int32_t channel, const float* values, int32_t count);
  void FeedConstant(int32_t channel, double value, int32_t count);
  // Values of the second signal of a two-signal graph, at most maxBlock of
  // them (the longest block the graph's owner allows).
  void FeedSecond(int32_t channel, const float* values, int32_t count, int32_t maxBlock);
  // The view's channel count; 0 while detached.
  int32_t GetChannelCount() const;

 private:
  bool Attached = false;
  YGraphSink* Data = nullptr;
  const YGraphView* View = nullptr;
};
