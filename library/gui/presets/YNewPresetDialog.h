#pragma once
// The new-preset dialog: name and information of a preset about to be
// stored, asked in the edit dialog with an information field over the asking
// window. InstallNewPresetDialog makes it the new-preset question of every
// owner (AskNewPresetNameAndInfo); the GUI's start installs it.

#include "core/YString.h"

class YPresetWindow;

// The question itself: "Enter the name of the new preset" with the name and,
// labelled "Information", the information; true on "Ok". Without an asking
// window there is nobody to ask: true, the texts as they are.
bool AskNewPresetInDialog(YPresetWindow* window, YString& name, YString& info);

void InstallNewPresetDialog();
