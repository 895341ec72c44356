#pragma once
// YPluginPresetWindow: the small window in which the user loads, creates,
// replaces and deletes the plug-in's ".preset" files of one preset id and,
// when the description allows preset folders, creates folders. The preset
// selector opens it; the plug-in keeps at most one (YAudioPlugin::PresetWindow).
//
//   ShowPluginPresetWindow(plugin, selector, id);   // opens, or closes when shown
//
// Every command shows a failure in the error box over the window and then
// refills the lists.

#include <cstdint>

#include "core/YString.h"
#include "core/YStringArray.h"
#include "gui/YControl.h"
#include "plugin/YAudioPlugin.h"

class YButton;
class YListBox;
struct YButtonClickArgs;

class YPluginPresetWindow : public YControl, public YAudioPlugin::OwnedWindow {
 public:
  // Builds the window for the clicked control (not shown yet) and fills its
  // lists; the working preset folder is created.
  YPluginPresetWindow(YControl* clicked, YAudioPlugin& owner, const YString& id);
  ~YPluginPresetWindow() override;

  // The folder list anew: "Root", then the sub-folders (without "@" ones);
  // the current folder selected. Nothing without folders.
  void RefreshFolders();
  // The preset list anew from the selected folder; the current preset
  // selected when it is listed.
  void RefreshPresets();
  // The selected folder ("" for "Root" or without folders) and preset.
  YString SelectedFolder();
  YString SelectedPreset();

  // ---- the commands ----
  void OnFolderSelected();
  void OnNewFolder();
  void OnLoad();
  void OnNewPreset();
  void OnReplace();
  void OnDelete();

  YAudioPlugin& plugin;
  YString presetId;
  YString folder;
  bool foldersEnabled = true;
  YListBox* folderList = nullptr;
  YListBox* presetList = nullptr;
  YStringArray folderNames;
  YStringArray presetNames;
  YString title;

 private:
  // Runs a command: a failure goes to the error box; the lists are refilled
  // afterwards either way when refill is set.
  template <class F>
  void Guarded(F command);
  void FolderSelectedHandler(YEventArgs* args);
  void DoubleClickHandler(YControlPointArgs* args);
  void ButtonHandler(YButtonClickArgs* args);
  YButton* AddCommandButton(YControl* list, const char* name);
  // A name typed into the single-line dialog titled so (EditDialog's).
  // Where its on-screen keyboard would make it wider than the plug-in's
  // editor window, the dialog is the field and its buttons alone, within the
  // editor's width as its boxes are (the keyboard still types).
  bool AskName(const char* title, YString& name);
  // The editor window's width (0 without one).
  int32_t EditorWidth() const;
};

// Opens the plug-in's preset window for the id, or closes it when it is
// shown; a window closed by its own "Close" is replaced by a new one. A
// failure while building or showing is shown over the clicked control.
void ShowPluginPresetWindow(YAudioPlugin& plugin, YControl* clicked, const YString& id);
