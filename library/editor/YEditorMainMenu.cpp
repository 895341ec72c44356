#include "editor/YEditorMainMenu.h"

#include <algorithm>
#include <memory>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "editor/YEditorSettingsFiles.h"
#include "editor/YPluginGuiWindow.h"
#include "editor/YWindowCapture.h"
#include "gui/selector/YFileDialogs.h"
#include "graphics/YBitmap.h"
#include "graphics/YCaption.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YPopupMenu.h"
#include "params/YMultiParameter.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginDescription.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YGpuSettings.h"
#include "system/YXmlNode.h"
#include "windows/YClipboard.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

namespace YEditorMainMenu {

namespace {

YString MenuLabel(const char* text) { return YString::FromCString(text); }

constexpr int32_t SizePercents[SizeCount] = {50, 75, 100, 150, 200};
constexpr int32_t SizeIcons[SizeCount] = {83, 83, 84, 82, 82};

int32_t CheckIcon(bool checked) { return checked ? IconChecked : IconUnchecked; }

// A "menu" target that is not "oversampling": an optional "-", then the
// digits up to the first non-digit.
int32_t ReadTargetNumber(const YString& text) {
  int32_t i = 0;
  const bool negative = text.GetLength() > 0 && text[0] == u'-';
  if (negative) i = 1;
  int64_t value = 0;
  for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), INT32_MAX);
  return int32_t(negative ? -value : value);
}

void Add(std::vector<Entry>& entries, YString text, int32_t icon, int32_t id) {
  entries.push_back(Entry{std::move(text), icon, id});
}
void AddSeparator(std::vector<Entry>& entries) { entries.push_back(Entry{}); }

YAudioPlugin& PluginOf(YPluginGuiWindow& window) {
  if (window.plugin == nullptr) ThrowException(MenuLabel(YAudioPlugin::PresetSystemFailureMessage), 0);
  return *window.plugin;
}

// The brand's web address: the description's "www".
YString BrandAddress(YPluginGuiWindow& window) {
  const YPluginDescription* description = window.plugin != nullptr ? window.plugin->GetPresetDescription() : nullptr;
  return description != nullptr ? description->GetWebAddress() : YString();
}

// "{0}/{1}/" + rest over the brand address and the plug-in's name; empty
// without a brand address.
YString BrandPage(YPluginGuiWindow& window, const char* pattern, const YString& extra) {
  const YString brand = BrandAddress(window);
  if (brand.IsEmpty()) return YString();
  YFormat format{MenuLabel(pattern)};
  format << brand << PluginOf(window).GetName() << extra;
  return format.GetText();
}

// Where a screenshot is offered to go first: the user's pictures folder,
// else the documents folder (the XDG user folders), not the host's working
// folder.
YString ScreenshotFolder() {
  for (int32_t kind : {YDataFolders::Pictures, YDataFolders::Documents}) {
    const YString folder = YDataFolders::GetSystemFolder(kind);
    if (!folder.IsEmpty() && YFile::IsDirectory(folder)) return folder;
  }
  return YString();
}

void SaveScreenshot(YPluginGuiWindow& window) {
  YBitmap bitmap;
  CaptureWindowScreenshot(&window, bitmap);
  YFileFilterList filters;
  filters.Add(MenuLabel("PNG files"), MenuLabel("png"));
  YString path = ShowNativeFileDialog(&window, true, MenuLabel("Save screenshot"), &filters, ScreenshotFolder());
  if (path.IsEmpty()) return;
  if (YFile::GetExtension(path).IsEmpty()) path.Append(".png");
  bitmap.SavePNGFile(path);
}

void ToggleMultiParameter(YMultiParameter& multi) {
  YMultiParameterValueParameter& value = multi.Value;
  const double next = value.GetNumber() < 0.5 ? 1.0 : 0.0;
  const YDoubleValue& range = value.GetDoubleValue();
  value.SetBoth(std::clamp(next, range.GetMin(), range.GetMax()));
  value.SendChange(true, false, true);
}

}  // namespace

void BuildEntries(YPluginGuiWindow& window, std::vector<Entry>& entries, std::vector<YMultiParameter*>& toggles) {
  YAudioPlugin& plugin = PluginOf(window);
  const YPluginDescription* description = plugin.GetPresetDescription();
  bool anyMenu = false;
  if (description != nullptr) {
    static const YHashedName target = YHashedName::FromAscii("target");
    for (const YXmlNode* item = description->GetRoot().GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
      const YXmlNode& element = *item;
      if (CompareNoCase(element.GetName(), YString("menu")) != 0) continue;
      anyMenu = true;
      const YString name = element.GetAttributeText(target, YString());
      if (CompareNoCase(name, YString("oversampling")) == 0) {
        const int32_t choice = description->Oversampling.GetNumber();
        Add(entries, MenuLabel("Oversampling OFF"), CheckIcon(choice == 0), OversamplingFirst);
        for (int32_t k = 1; k <= description->GetMaxOversamplingExponent(); ++k) {
          YFormat format{MenuLabel("Oversampling {0}x")};
          format << (int64_t(1) << k);
          Add(entries, format.GetText(), CheckIcon(choice == k), OversamplingFirst + k);
        }
        continue;
      }
      const int32_t number = ReadTargetNumber(name);
      // Only numbers of existing multiparameters make an entry.
      if (number < 1 || number > plugin.GetMultiParameterCount()) continue;
      YMultiParameter* multi = plugin.GetMultiParameter(number - 1);
      if (multi == nullptr) continue;
      Add(entries, multi->Name, CheckIcon(multi->Value.GetNumber() >= 0.5), ToggleFirst + int32_t(toggles.size()));
      toggles.push_back(multi);
    }
  }
  if (anyMenu) AddSeparator(entries);
  for (int32_t i = 0; i < SizeCount; ++i) {
    YFormat format{MenuLabel("{0}%")};
    format << int64_t(SizePercents[i]);
    Add(entries, format.GetText(), SizeIcons[i], SizeFirst + i);
    // The art's current size is marked in bold (in a host's larger window
    // too); the icons stay the sizes' own.
    entries.back().Bold = window.GetContentSize() == window.GetSizeAtPercent(SizePercents[i]);
  }
  Add(entries, MenuLabel("Copy settings"), 63, CopySettings);
  Add(entries, MenuLabel("Paste settings"), 64, PasteSettings);
  Add(entries, MenuLabel("Save screenshot"), 36, Screenshot);
  AddSeparator(entries);
  // Only entries that lead somewhere: the web pages with the brand's
  // address, the mail with the support address; the documentation is the
  // manual the editor writes when there is no page.
  const bool brand = !BrandAddress(window).IsEmpty();
  const bool mail = description != nullptr && !description->GetEmailAddress().IsEmpty();
  if (brand) Add(entries, MenuLabel("WWW"), 95, WebSite);
  Add(entries, MenuLabel("Documentation"), 30, Documentation);
  if (mail) Add(entries, MenuLabel("Contact support"), 96, Support);
  Add(entries, MenuLabel("Open presets folder"), 42, PresetsFolder);
  if (brand) {
    YString version = MenuLabel("Version: ");
    version.Append(VersionText);
    Add(entries, version, 95, VersionPage);
  }
  AddSeparator(entries);
  Add(entries, MenuLabel("GPU acceleration"), CheckIcon(YGpuSettings::Get(YGpuSettings::Enable) != 0),
      GpuAcceleration);
  if (plugin.MaySleepOnSilence()) {
    const bool sleeping = YAudioPlugin::GetPluginSleepOnSilence();
    Add(entries, MenuLabel("Intelligent sleep on silence"), CheckIcon(sleeping), SleepOnSilence);
    if (sleeping) {
      YString status = MenuLabel("Current status: ");
      if (plugin.IsAsleep()) {
        status.Append("Disabled");
      } else {
        status.Append("Active");
      }
      Add(entries, status, 134, SleepStatus);
    }
  }
  Add(entries, MenuLabel("Tablet mode"), CheckIcon(YWindows::GetTabletMode()), TabletMode);
}

void ExecuteCommand(YPluginGuiWindow& window, int32_t id, const std::vector<YMultiParameter*>& toggles) {
  if (id >= SizeFirst && id < SizeFirst + SizeCount) {
    window.ChooseSize(SizePercents[id - SizeFirst]);
    return;
  }
  if (id >= OversamplingFirst && id < OversamplingFirst + 32) {
    YAudioPlugin& plugin = PluginOf(window);
    YPluginDescription* description = plugin.GetPresetDescription();
    if (description == nullptr) return;
    const int32_t k = id - OversamplingFirst;
    description->Oversampling.SetNumber(k);
    plugin.SetOversampling(1 << k);
    plugin.SetupAndReportLatency();
    return;
  }
  if (id >= ToggleFirst && id < ToggleFirst + int32_t(toggles.size())) {
    ToggleMultiParameter(*toggles[size_t(id - ToggleFirst)]);
    return;
  }
  switch (id) {
    case WebSite:
      OpenWebAddress(window, BrandPage(window, "{0}/{1}/", YString()), NoWebAddressText);
      break;
    case Documentation:
      OpenHelpPage(window);
      break;
    case Support:
      OpenSupportMail(window);
      break;
    case PresetsFolder:
      OpenWithDesktop(window, PluginOf(window).GetPresetFolder(YString(), false));
      break;
    case VersionPage:
      OpenWebAddress(window, BrandPage(window, "{0}/{1}/version-check?v={2}", MenuLabel(VersionText)),
                     NoWebAddressText);
      break;
    case Screenshot:
      SaveScreenshot(window);
      break;
    case CopySettings: {
      YXmlNode node;
      node.SetName(MenuLabel(YEditorSettingsFiles::RootName));
      PluginOf(window).StorePreset(node, YString());
      ClipboardCopyXml(node, true);
      break;
    }
    case PasteSettings: {
      YXmlNode node;
      ClipboardPasteXml(node);
      PluginOf(window).ApplyPreset(node, YString());
      break;
    }
    case GpuAcceleration:
      YGpuSettings::Set(YGpuSettings::Enable, YGpuSettings::Get(YGpuSettings::Enable) == 0 ? 2 : 0);
      YWindows::SaveGuiSettings();
      // The open editor follows at once, not only the next one.
      if (YWindowSystem* system = window.GetWindowSystem()) system->ApplyGpuMode(&window);
      break;
    case SleepOnSilence:
      // The file keeps the switch; the block path reads the core's copy.
      YAudioPlugin::SetPluginSleepOnSilence(!YAudioPlugin::GetPluginSleepOnSilence());
      YGpuSettings::Set(YGpuSettings::PluginSleepOnSilence, YAudioPlugin::GetPluginSleepOnSilence() ? 1 : 0);
      YWindows::SaveGuiSettings();
      break;
    case TabletMode:
      YWindows::SetTabletMode(!YWindows::GetTabletMode());
      YWindows::SaveGuiSettings();
      break;
    default:
      break;
  }
}

}  // namespace YEditorMainMenu

void ShowEditorMainMenu(YPluginGuiWindow& window) {
  try {
    std::vector<YEditorMainMenu::Entry> entries;
    std::vector<YMultiParameter*> toggles;
    YEditorMainMenu::BuildEntries(window, entries, toggles);
    auto menu = std::make_unique<YPopupMenu>(&window, YString::FromCString("MainMenu"));
    for (const YEditorMainMenu::Entry& entry : entries) {
      if (entry.Id == YEditorMainMenu::SeparatorId) {
        menu->AddSeparator();
      } else {
        menu->AddItem(new YMenuItem(entry.Text, entry.Icon, entry.Id, entry.Bold));
      }
    }
    YModalScript::Run(*menu);
    const int64_t chosen = menu->resultId;
    menu.reset();
    YEditorMainMenu::ExecuteCommand(window, int32_t(chosen), toggles);
  } catch (const YException& error) {
    ShowErrorMessage(&window, YCaptionRef(error.GetMessage(), 0));
  }
}
