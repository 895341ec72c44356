#pragma once
// YGraphPresetSource: a graph item as the owner of a preset manager. The
// manager talks to its owner through YPresetable; a graph item has the same
// operations in its own form (the asking control instead of the preset
// window), and this object passes them on: the preset list's captions (an
// envelope's presets show a picture of their curve), saving and loading.
//
//   YGraphPresetSource source(&graph);
//   presets.SetPresetType(&source, YString("yenvelope"), window);

#include <cstdint>

#include "gui/presets/YCaptionedPresetable.h"

class YGraph;

class YGraphPresetSource : public YCaptionedPresetable {
 public:
  explicit YGraphPresetSource(YGraph* graph) : Graph(graph) {}

  // The graph's WantsPresetContent and MakePresetCaption.
  bool CaptionNeedsContent() const override;
  bool ReadPresetName(const YXmlNode& preset, YCaptionRef& caption, YPresetWindow* window) override;

  bool SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                  const YString& proposedName) override;
  bool LoadPreset(YXmlNode& preset, YPresetWindow* window) override;

  YGraph* GetGraph() const { return Graph; }

 private:
  YGraph* Graph;
};
