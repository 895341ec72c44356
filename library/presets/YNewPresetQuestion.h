#pragma once
// AskNewPresetNameAndInfo: the question asked before a new preset is stored
// (a name proposed, then name and information asked). The dialog belongs to
// the preset window; until one is installed (SetNewPresetQuestion) nobody is
// asked and the preset is stored as it is. Tests install their own answer.
//
//   if (!AskNewPresetNameAndInfo(preset, window, quiet)) return false;  // cancelled

class YPresetWindow;
class YXmlNode;

// Answers whether to store the preset; may fill in its name and information.
using YNewPresetQuestion = bool (*)(YXmlNode& preset, YPresetWindow* window);

// Installs the question (null: none); returns the one it replaces.
YNewPresetQuestion SetNewPresetQuestion(YNewPresetQuestion question);

// Quiet: true without asking. Otherwise the installed question's answer, or
// true when none is installed.
bool AskNewPresetNameAndInfo(YXmlNode& preset, YPresetWindow* window, bool quiet);
