#pragma once
// YWindowsModule: the GUI module of one plug-in instance: the module base,
// its style (held through the window manager) and where its style settings
// live. With the per-module flag on (the default), the module reads the
// settings file of its own data folder when there is one, else the shared
// one; the product switches the flag off so that every instance reads and
// writes the shared file.

#include <cstdint>
#include <memory>

#include "core/YString.h"
#include "system/YModule.h"

class YControl;
class YStyleBase;
class YWindowSystem;
class YXmlNode;

class YWindowsModule : public YModule {
 public:
  // The style settings file, in the user data folder or the module's own
  // folder there; XML text with the root "StyleConfiguration".
  static constexpr char StyleSettingsFileName[] = "StyleSettingsV13.cfg";
  static constexpr char StyleSettingsRootName[] = "StyleConfiguration";
  // The compact style that EnsureWindowFitsTheScreen falls back to.
  static constexpr char FallbackStyleName[] = "Neon";

  // The message InitGui shows before the failure's own text.
  static constexpr char InitGuiFailedText[] = "Could not initialize the GUI subsystem.\n\nError: ";

  // Counts one more user of the window manager.
  YWindowsModule();
  // Closes the GUI (CloseYWindows) and counts one user less.
  ~YWindowsModule() override;

  // Starts the GUI: the window system (the given one, else the manager's),
  // the pseudo root when there is none, and the style when there is none: the
  // given one (the manager takes it), else one made from the style settings
  // with the node overriding them. A YException shows its message in the
  // warning box, deletes the pseudo root, releases the style and passes on.
  void InitGui(const YXmlNode* settings, std::unique_ptr<YStyleBase> style, YWindowSystem* system);
  // Ends the module's modal runs (EndModalLoopsOf with the pseudo root: their
  // callers unwind first), deletes the pseudo root this module made and
  // releases the style. A YException from the release leaves the style
  // pointer set.
  void CloseYWindows();
  // Shrinks the style until the window (with the extra room) fits the
  // primary work area: "Resize" down in steps of 0.2 to 1.0 (0.6 on screens
  // scaled by 1.5 or more), then the "Neon" style with its default colours;
  // saves the style settings when asked and it fits. True when it fits.
  bool EnsureWindowFitsTheScreen(YControl* window, bool save, int32_t extraWidth, int32_t extraHeight);

  // The settings file of the module's own folder (created when missing) or,
  // without perModule, of the user data folder.
  YString GetStyleSettingsPath(bool perModule) const;
  // Reads the settings file into the node: with the per-module flag on the
  // module's own file when it exists (false), else the shared one (true);
  // with the flag off the shared one (false). A missing file raises the file
  // error.
  bool LoadStyleSettingsFile(YXmlNode& node) const;
  // Writes the style's settings as XML text: to the module's own file when
  // perModule is positive, the shared one when it is 0, and as the
  // per-module flag says when it is negative. Without a style nothing is
  // written.
  void SaveStyleSettings(int32_t perModule) const;

  // Opens the help of a control (F1, Ctrl+H, the context menu's "Help").
  // The help pages come with the editor frame; until then nothing opens.
  virtual void ShowControlHelp(YControl* /*control*/, int32_t /*mode*/) {}

  // The module's style (none until created; held with one reference).
  YStyleBase* Style = nullptr;
  // The module's pseudo root: controls made under it are windows of their
  // own. Owned only when InitGui made it.
  YControl* PseudoRoot = nullptr;
  // The running modal window, which alone takes input; none when no modal
  // window runs.
  YControl* ModalWindow = nullptr;
  uint8_t PerModuleStyleSettings = 1;

 private:
  void DeleteOwnPseudoRoot();
  // Loads the settings into the style, activates it and lets the windows
  // follow.
  void ApplyStyleSettings(const YXmlNode& settings, YControl* window);

  bool ownsPseudoRoot = false;
};
