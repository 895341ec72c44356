#pragma once
// YAutoListenGraph: lets the user hold the mouse button on the side-chain
// equalizer's graph to listen to the side-chain signal around the frequency
// under the pointer (the equalizer replaces its bands by one band-pass there),
// and shows that frequency and its note while listening. A plain press starts
// listening when the equalizer's "AutoListenEnabled" is on; with Shift always.
//
// The listening fields are the equalizer's; this item writes them under the
// equalizer's lock (its processing reads them there) and marks the equalizer
// for a redesign.

#include <cstdint>

#include "gui/editors/YGraph.h"

class YPointGraph;
class YSideChainEqualizer;

class YAutoListenGraph : public YGraph {
 public:
  YAutoListenGraph(YSideChainEqualizer& owner, YPointGraph* points) : Owner(owner), Points(points) {}

  // Draws nothing: passes the empty-space press to the point graph's rubber
  // band only while auto-listening is off, and shows the tooltip.
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  int32_t OnEvent(YGraphEditor* editor, YControlEvent* event) override;

  bool IsListening() const;

 private:
  void Update(YGraphEditor* editor, YPoint point);
  void SetListening(bool on, double frequency, double height);

  YSideChainEqualizer& Owner;
  YPointGraph* Points;
};
