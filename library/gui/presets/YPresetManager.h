#pragma once
// YPresetManager: the presets of one preset type for one owner. It holds the
// type's store (YPresetStore), the owner's current preset, applies presets to
// the owner, steps through them, loads random ones and copies the owner's
// settings to and from the clipboard. An owner embeds one and names its type:
//
//   Presets.SetPresetType(this, "TunerSettings", refreshControl);
//   Presets.StepPreset(window, +1);
//
// Every operation does nothing (or returns false) while the type is empty.
// GUI thread only.

#include <cstdint>

#include "core/YArray.h"
#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "core/YString.h"
#include "params/YTypedParameters.h"
#include "presets/YCurrentPreset.h"
#include "presets/YPresetStore.h"

class YControl;
class YMenuCommand;
class YPresetButton;
class YPresetable;
class YPresetWindow;
struct YPresetFolderNode;

class YPresetManager : public YEventReceiver, public YPresetStore, public YPanelPresets {
 public:
  YPresetManager();
  ~YPresetManager() override;

  // Owner and refresh control are always replaced; a type that differs
  // (without case and accents) empties the cached tree. The current preset
  // and the stamp stay.
  void SetPresetType(YPresetable* owner, const YString& presetType, YControl* refreshControl);

  // Gives the preset to the owner (expanded, with its folder's shared
  // attributes, for a packed one); true when the owner took it.
  bool ApplyPreset(YXmlNode& preset, YPresetWindow* window);
  // Steps -1 or +1 through the presets (wrapping) and makes the new one
  // current; true when there was one.
  bool StepPreset(YPresetWindow* window, int32_t step);
  // Loads a preset drawn from the shared random state, avoiding the current
  // one in up to ten draws; true when there was one.
  bool LoadRandomPreset(YPresetWindow* window);
  // Random settings crossed from the stored presets (YPresetRandomizer.cpp).
  void RandomizeByPresets();
  // The owner's settings to the clipboard under a root named by the type:
  // compact, or readable XML while Alt is held.
  bool ClipboardCopy(YPresetWindow* window);
  // The clipboard's settings to the owner; true when it took them.
  bool ClipboardPaste(YPresetWindow* window);
  // Fills the node's children from the element's folders, sorted by name;
  // "Randomizer" and "Randomizer Multi" folders are left out at every depth.
  // A folder without "Name" raises.
  void BuildFolderTree(YPresetFolderNode& node, const YXmlNode& element);
  // Toggles the preset window: a shown one is deleted; otherwise a new one
  // is built over the asking control (replacing a hidden one) and shown.
  // Nothing without an asking control.
  void ShowPresetWindow(YControl* asking);
  // A preset dropped on a folder of the window's tree: the list's selected
  // preset moves to the end of the node's folder and the store is saved.
  // The window shows it at its next refresh.
  void MovePresetToFolder(YPresetWindow& window, YPresetFolderNode& node);
  // Shows the current preset's name (or the default caption) on the Presets
  // command, when there is one and names are shown.
  void UpdatePresetButton() override;

  // ---- the preset bar (commands of the editor's caption bar) ----
  // Presets (with the current name when showName > 0), then Previous and
  // Next with steps, then Random with random; returns the Presets command.
  YPresetButton* CreatePresetBar(YControl* editor, int32_t showName, bool random, bool steps);
  // "Random" settings made from the stored presets: the word with text, else
  // the icon; with handler a click runs the random-settings generator.
  YMenuCommand* CreateRandomButton(YControl* editor, bool text, bool handler);
  // Copy and Paste through the system clipboard.
  void CreateCopyPasteButtons(YControl* editor);
  // The Presets command's destroyed event: the bar is gone.
  void ForgetPresetBar(YEventArgs* args);
  // The commands' clicks; the asking window is the command's caption button.
  void OnPresetsCommand(YEventArgs* args);
  void OnPreviousCommand(YEventArgs* args);
  void OnNextCommand(YEventArgs* args);
  void OnRandomPresetCommand(YEventArgs* args);
  void OnCopyCommand(YEventArgs* args);
  void OnPasteCommand(YEventArgs* args);
  void OnRandomSettingsCommand(YEventArgs* args);

  // ---- the panel's presets ----
  void StoreCurrentPreset(const YSettingsArchive& archive) override { CurrentPreset.Store(archive); }
  // Random settings: RandomizeByPresets.
  void GenerateRandomSettings() override;

  YPresetable* Owner = nullptr;
  YControl* RefreshControl = nullptr;
  // The bar's Presets command and every command the bar made (not owned:
  // the editor's window owns them).
  YPresetButton* PresetsCommand = nullptr;
  YArray<YMenuCommand*, 8> BarCommands;
  bool ShowName = true;
  YEvent<YEventArgs> OnPresetLoaded;
  YEvent<YEventArgs> OnRandomized;
  YEvent<YEventArgs> OnRandomPresetLoaded;
  // A plain click on Presets: the preset window's opener connects here (the
  // sender is the Presets command, Extra its caption button).
  YEvent<YEventArgs> OnShowPresetWindow;
  YCurrentPreset CurrentPreset;
  YString DefaultCaption;
  // The manager's preset window (owned), or null.
  YPresetWindow* Window = nullptr;

  // How many draws a random load makes at most.
  static constexpr int32_t RandomDraws = 10;

 private:
  void AfterOwnerLoaded();
  void MakeCurrent(const YXmlNode& preset, const YPresetList& list);
};
