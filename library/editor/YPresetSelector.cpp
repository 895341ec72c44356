#include "editor/YPresetSelector.h"

YPresetSelector::YPresetSelector(YControl* parent, const YString& name, YAudioPlugin* plugin)
    : YSkinButton(parent, name, nullptr, false), owner(plugin) {
  // The preset name is one image, not a strip of square frames.
  autoCount = false;
}
