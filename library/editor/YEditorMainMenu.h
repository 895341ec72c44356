#pragma once
// The editor's main menu (a right click on the editor, or a control whose
// target is "menu"): built anew each time from the description's "menu"
// elements and the fixed entries, run modally at the pointer, and the chosen
// entry carried out before it returns. Any YException of building or carrying
// out an entry is shown in the error box on the editor.
//
// Entries: the oversampling choices and multiparameter toggles of the "menu"
// elements (icons 93 checked, 92 not), the sizes 50 % to 200 %, copy and
// paste of the settings through the clipboard, "Save screenshot", the web
// links, the presets folder, the version page, and the process-wide GPU,
// sleep-on-silence and tablet switches kept in "GPU.xml".

#include <cstdint>
#include <vector>

#include "core/YString.h"

class YMultiParameter;
class YPluginGuiWindow;

namespace YEditorMainMenu {

// Command ids.
inline constexpr int32_t SizeFirst = 0;  // 0..4: 50, 75, 100, 150, 200 %
inline constexpr int32_t SizeCount = 5;
inline constexpr int32_t WebSite = 200;
inline constexpr int32_t Documentation = 201;
inline constexpr int32_t Support = 202;
inline constexpr int32_t PresetsFolder = 203;
inline constexpr int32_t VersionPage = 204;
inline constexpr int32_t Screenshot = 210;
inline constexpr int32_t CopySettings = 220;
inline constexpr int32_t PasteSettings = 221;
inline constexpr int32_t GpuAcceleration = 300;
inline constexpr int32_t SleepOnSilence = 301;
inline constexpr int32_t SleepStatus = 302;
inline constexpr int32_t TabletMode = 303;
inline constexpr int32_t ToggleFirst = 1000;        // + j: the j-th multiparameter toggle
inline constexpr int32_t OversamplingFirst = 2000;  // + k: the factor 2^k
// The id of a separator line in the entry list.
inline constexpr int32_t SeparatorId = -2;

inline constexpr int32_t IconChecked = 93;
inline constexpr int32_t IconUnchecked = 92;

// The product's version text (the build's).
inline constexpr char VersionText[] = "2.9";
inline constexpr char NoWebAddressText[] = "This product has no web site address.";

struct Entry {
  YString Text;
  int32_t Icon = -1;
  int32_t Id = SeparatorId;
  // Shown in bold: the size entry of the editor's current size.
  bool Bold = false;
};

// The menu's entries in order, and the multiparameters of the toggle
// entries in the order of their ids.
void BuildEntries(YPluginGuiWindow& window, std::vector<Entry>& entries, std::vector<YMultiParameter*>& toggles);
// Carries out the id (-1: closed without a choice); YExceptions pass on.
void ExecuteCommand(YPluginGuiWindow& window, int32_t id, const std::vector<YMultiParameter*>& toggles);

}  // namespace YEditorMainMenu

void ShowEditorMainMenu(YPluginGuiWindow& window);
