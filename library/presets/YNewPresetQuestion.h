#pragma once
// AskNewPresetNameAndInfo: the question asked before a new preset is stored:
// a name is proposed ("Preset " and the entry's number when the caller has
// none), then name and information are asked, again while the name is left
// empty. The dialog that asks installs itself (SetNewPresetQuestion); until
// one is installed nobody is asked and the preset is stored as it is. Tests
// install their own answer.
//
//   if (!AskNewPresetNameAndInfo(preset, index, window, quiet, proposed)) return false;  // cancelled

#include <cstdint>

#include "core/YString.h"

class YPresetWindow;
class YXmlNode;

// Asks for a preset's name and information, both filled in beforehand; true
// when confirmed (the texts as the user left them), false when cancelled.
using YNewPresetQuestion = bool (*)(YPresetWindow* window, YString& name, YString& info);

// Installs the question (null: none); returns the one it replaces.
YNewPresetQuestion SetNewPresetQuestion(YNewPresetQuestion question);
YNewPresetQuestion GetNewPresetQuestion();

// The name offered for a new preset at the index: the proposed one, or
// "Preset " followed by index + 1.
YString ProposeNewPresetName(int32_t index, const YString& proposedName);

// Quiet: true, nothing written. Without an installed question: true, and a
// proposed name that is not empty becomes "name". Otherwise the question runs
// (again while it is confirmed with an empty name); cancelled: false and the
// element is unchanged; confirmed: "name" and "info" are set, true.
bool AskNewPresetNameAndInfo(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                             const YString& proposedName);
