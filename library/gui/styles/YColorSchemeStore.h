#pragma once
// The colour-scheme presets of a style: main colours, "InvertColors" and
// "EnableUpperCase", kept per style in the preset store of the type
// "StyleSettings_" followed by the style name's ASCII letters and digits.
// The style reads them here, below the preset manager (YStyleSettings in
// gui/colors is the manager of the same store, for the configuration window).
//
// A style definition may carry its authored schemes as "preset" children of
// "colorschemes"; while a style's store holds no preset, they are its root
// folder.

#include <cstdint>

#include "core/YString.h"

class YPresetStore;
class YXmlNode;

// "StyleSettings_" followed by the name without any character that is not an
// ASCII letter or digit.
YString GetColorSchemePresetType(const YString& styleName);

// Whether the store's tree holds no preset and no folder.
bool IsColorSchemeStoreEmpty(const YPresetStore& store);

// Appends the definition's authored schemes ("colorschemes"/"preset") to the
// store's root; false when the definition has none.
bool AddAuthoredColorSchemes(YPresetStore& store, const YXmlNode& definition);

// The scheme with the 0-based number among the root presets of the style's
// store, the definition's authored schemes standing in for an empty store
// (definition may be null). Raises "Preset hasn't been found." past the last.
void ReadColorSchemePreset(const YString& styleName, int32_t number, const YXmlNode* definition, YXmlNode& preset);
