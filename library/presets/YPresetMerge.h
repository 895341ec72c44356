#pragma once
// Merging one preset folder into another: the import's add mode and the
// restore of a backed-up store. A preset of the source is matched with a
// preset of the destination by its merge key (its "name", else its content
// key), folders by their "Name"; keys and names match without ASCII case.
//
//   int32_t added = MergePresetFolder(folder, imported.GetRoot(), -1, PresetMergeAdd);
//
// Both folder arguments are "Directory" elements or store roots. Nothing is
// rolled back: what the merge changed before an error stays in the
// destination, and callers that must not keep it reload their store.

#include <cstdint>

#include "core/YString.h"

class YXmlNode;

// mode of MergePresetFolder.
constexpr int32_t PresetMergeReplace = 1;  // a matching preset is replaced
constexpr int32_t PresetMergeAdd = 2;      // every preset is appended

// The preset's "name" when it has one, else its content key.
YString MakePresetMergeKey(const YXmlNode& preset);
// A packed preset's data as "$" and base64; otherwise its attributes
// (without "ExchangeIndex") as "name=value;" in their order. A preset with
// sub-elements has none: raises "Cannot merge presets without names.".
YString MakePresetContentKey(const YXmlNode& preset);
// Merges the source's presets and folders into the destination; with an
// exchange index of 0 or more every added or replaced preset gets it as
// "ExchangeIndex". Returns the number of presets added or replaced, those
// inside folders copied whole included. A folder without "Name" raises
// "Could not find required attribute (Name).".
int32_t MergePresetFolder(YXmlNode& destination, const YXmlNode& source, int32_t exchangeIndex, int32_t mode);
// The import's replace mode: the folder's presets and sub-folders give way
// to copies of the source's; the folder keeps its own attributes ("Name"
// among them). Returns the number of presets below the folder then.
int32_t ReplacePresetFolderContents(YXmlNode& folder, const YXmlNode& source);
// The import's information prefix: every preset at any depth gets the text
// before its "info", the result without characters of code 32 and below at
// either end.
void PrefixPresetInformation(YXmlNode& folder, const YString& text);
// Sets "ExchangeIndex" on every preset below the folder; returns how many.
int32_t SetPresetExchangeIndex(YXmlNode& folder, const YString& index);
