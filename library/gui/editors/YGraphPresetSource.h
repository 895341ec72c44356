#pragma once
// YGraphPresetSource: a graph item as the owner of a preset manager. The
// manager talks to its owner through YPresetable; a graph item has the same
// operations in its own form (the asking control instead of the preset
// window), and this object passes saving and loading on. The preset lists
// show names only, so names are read as for any owner (the "name"
// attribute); an item's picture captions are not asked for.
//
//   YGraphPresetSource source(&graph);
//   presets.SetPresetType(&source, YString("yenvelope"), window);

#include <cstdint>

#include "presets/YPresetable.h"

class YGraph;

class YGraphPresetSource : public YPresetable {
 public:
  explicit YGraphPresetSource(YGraph* graph) : Graph(graph) {}

  bool SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                  const YString& proposedName) override;
  bool LoadPreset(YXmlNode& preset, YPresetWindow* window) override;

  YGraph* GetGraph() const { return Graph; }

 private:
  YGraph* Graph;
};
