#pragma once
// The asking window of the preset operations is a control (a caption button,
// a preset window, an editor): the presets layer below the GUI passes it on as
// a YPresetWindow* without knowing controls. These two are the only ways from
// one to the other, so a pointer always comes back as the control it was.
//
//   manager.StepPreset(AsPresetWindow(button), +1);

class YControl;
class YPresetWindow;

inline YPresetWindow* AsPresetWindow(YControl* control) { return reinterpret_cast<YPresetWindow*>(control); }
inline YControl* AskingControl(YPresetWindow* window) { return reinterpret_cast<YControl*>(window); }
