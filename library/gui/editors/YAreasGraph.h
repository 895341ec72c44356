#pragma once
// YAreasGraph: the side-chain equalizer's named frequency areas as labelled
// bars stacked in rows along the frequency axis of a graph editor. The areas
// and their display settings are the equalizer's YGraphAreas, read under its
// own lock for the whole paint (the equalizer's settings code changes them
// under it; the audio side never takes it).
//
// YGraphAreaListItem: an area as an entry of a list control (its caption is
// the area's name, its enabled state the area's Enabled value).

#include <cstdint>

#include "graphics/YCaption.h"
#include "gui/controls/YListItem.h"
#include "gui/editors/YGraph.h"

class YGraphArea;
class YGraphAreas;

class YAreasGraph : public YGraph {
 public:
  // Style font of the labels.
  static constexpr int32_t LabelFont = 3;
  // Labels centred both ways.
  static constexpr uint8_t LabelAlignment = 9;

  explicit YAreasGraph(YGraphAreas& areas) : Areas(areas) {}

  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  YGraphAreas& GetAreas() const { return Areas; }

  // The label colour of an area filled with colour (alpha already scaled by
  // the fill): black or white by contrast from 128 on, else the base colour.
  static YColor LabelColour(YColor fill, uint8_t fillAlpha, YColor base);

 private:
  YGraphAreas& Areas;
};

class YGraphAreaListItem : public YListItem {
 public:
  // The caption's alignment code.
  static constexpr uint8_t CaptionAlignment = 24;

  explicit YGraphAreaListItem(YGraphArea& area);

  bool IsEnabled() const override;
  void SetEnabled(bool value) override;
  YCaptionRef GetCaption(YControl* list, uint8_t state) override;
  bool HasName() const override { return true; }
  YString GetName() const override;
  YGraphArea& GetArea() const { return Area; }

 private:
  YGraphArea& Area;
  YCaptionRef Caption;
};
