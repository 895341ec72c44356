#pragma once
// YGraphAreas and YGraphArea: labelled frequency ranges laid under the
// side-chain equalizer's response as coloured rows, with their display
// settings, and their stored form (the "Areas" element of the side-chain graph
// settings). Painting belongs to the graph editor; this is the data it paints.

#include <cstdint>

#include "core/YCriticalSection.h"
#include "core/YGraphicsTypes.h"
#include "core/YPointerArray.h"
#include "core/YString.h"
#include "params/YLogFrequencyParameter.h"

class YSettingsArchive;

class YGraphArea {
 public:
  // 440 Hz.
  static constexpr double DefaultX = 2.6434526764861874;

  YGraphArea();
  YGraphArea(const YGraphArea&) = delete;
  YGraphArea& operator=(const YGraphArea&) = delete;

  // One "Item" element: "Min" and "Max" as value elements, "Color" as
  // RRGGBBAA, "Enabled", "Row", "Height" and "Name".
  void Store(const YSettingsArchive& archive);
  const YString& GetName() const { return Name; }

  YString Name;
  YLogFrequencyValue Min;
  YLogFrequencyValue Max;
  // Red 255, alpha 100 as created; a stored area without a colour loads
  // opaque black.
  YColor Color = YColor::FromRgba(255, 0, 0, 100);
  int32_t Row = 0;
  int32_t Height = 1;
  int32_t Enabled = 1;
};

class YGraphAreas {
 public:
  YGraphAreas() = default;
  YGraphAreas(const YGraphAreas&) = delete;
  YGraphAreas& operator=(const YGraphAreas&) = delete;

  // The "Item" elements and the display settings, under Lock (waiting).
  // Storing replaces the node's old "Item" elements; loading replaces the
  // areas.
  void Store(const YSettingsArchive& archive);

  YPointerArray<YGraphArea> Areas;
  // Guards the areas and the settings against the painter.
  YCriticalSection Lock;
  int32_t RowHeight = 20;
  bool FromTop = false;
  bool InvertRows = false;
  bool MaximizeRows = true;
  double Alpha = 0.5;
  double BorderAlpha = 1.0;
};
