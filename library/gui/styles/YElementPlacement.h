#pragma once
// YElementPlacement: the header that every look and every bitmap of a
// textured element carries after its colourisation: the minimal size of the
// bitmap's nine-piece layout, its corner sizes, its oversampling factor and
// the layouts of its edge and centre pieces. A look's header is the default
// of its bitmaps' headers.

#include <cstdint>

#include "gui/styles/YElementColorization.h"
#include "system/YXmlNode.h"

struct YElementPlacement : YElementColorization {
  // Layouts of the edge and centre pieces (the words of ImageFillKeywords).
  static constexpr uint8_t LayoutStretch = 0;

  int32_t minw = 0;
  int32_t minh = 0;
  int32_t hcorner = 0;
  int32_t vcorner = 0;
  // The factor by which the bitmap is drawn larger than its nominal size;
  // never inherited, and at least 1.
  int32_t oversampling = 1;
  uint8_t hfill = LayoutStretch;
  uint8_t vfill = LayoutStretch;
  uint8_t fill = LayoutStretch;

  // Reads the header over the defaults, then the colourisation (no prefix).
  void Load(const YXmlNode& node, const YElementPlacement& defaults);
};
