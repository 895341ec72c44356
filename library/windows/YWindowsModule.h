#pragma once
// YWindowsModule: the GUI module of one plug-in instance: the module base,
// its style (held through the window manager) and where its style settings
// live. With the per-module flag on (the default), the module reads the
// settings file of its own data folder when there is one, else the shared
// one; the product switches the flag off so that every instance reads and
// writes the shared file.

#include <cstdint>

#include "core/YString.h"
#include "system/YModule.h"

class YControl;
class YStyleBase;
class YXmlNode;

class YWindowsModule : public YModule {
 public:
  // The style settings file, in the user data folder or the module's own
  // folder there; XML text with the root "StyleConfiguration".
  static constexpr char StyleSettingsFileName[] = "StyleSettingsV13.cfg";
  static constexpr char StyleSettingsRootName[] = "StyleConfiguration";

  // Counts one more user of the window manager.
  YWindowsModule();
  // Releases the style and counts one user less.
  ~YWindowsModule() override;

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
  // own. Not owned here.
  YControl* PseudoRoot = nullptr;
  // The running modal window, which alone takes input; none when no modal
  // window runs.
  YControl* ModalWindow = nullptr;
  uint8_t PerModuleStyleSettings = 1;
};
