#pragma once
// YGraphColorSource: where a drawer's filled-graph operations take their
// colours from. A graph painter builds one on the stack for each paint call
// (two plain colours, or a gradient along the graph) and hands it to
// YDrawer::PaintHorizontalGraph. A drawer that shades a graph asks ColorAt for
// each point; the software drawer fills the whole area with BaseColor (0).
//
// Header only: the drawing layer below the graph editors calls it, and the
// graph editors provide the sources.

#include "core/YGraphicsTypes.h"

class YGraphColorSource {
 public:
  virtual ~YGraphColorSource() = default;

  // Whether the lower vertex of each filled strip takes the colour of the
  // upper one.
  virtual bool IsUniform() = 0;
  // The colour at a relative position 0 to 1 along the graph.
  virtual YColor ColorAt(double position) = 0;
  // The one colour of the area where a single colour is needed.
  virtual YColor BaseColor(double position) = 0;
  // Multiplies the alpha of the source's colours by factor, each limited to
  // 0 to 255 and truncated.
  virtual void ScaleAlpha(float factor) = 0;
};
