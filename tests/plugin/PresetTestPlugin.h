#pragma once
// A settings plug-in with its own description for the plug-in's preset files:
// the preset types loaded, the editor options applied, and the failures that
// the preset layer only shows collected.

#include <string>
#include <vector>

#include "plugin/SettingsTestPlugin.h"
#include "plugin/YPluginDescription.h"
#include "system/FileTestSupport.h"
#include "system/YMemoryStream.h"

namespace PresetTest {

using FileTest::Narrow;

// A settings plug-in with four macros (or the given number), of which the
// description publishes what it says; failures the preset layer only shows
// are collected.
class PresetPlugin : public SettingsTestPlugin {
 public:
  explicit PresetPlugin(const char* description, int32_t macros = 4) : SettingsTestPlugin(macros, 0) {
    YMemoryStream stream;
    const std::string text(description);
    stream.Write(text.data(), int64_t(text.size()));
    stream.Seek(0, 0);
    Description.Load(stream);
    PresetDescription = &Description;
    Initialize();
    Description.LoadPresetTypes([](const YString&) -> YAudioPlugin* { return nullptr; });
    Description.ApplyEditorOptions(Options);
    Description.RefreshSnapshotSwitches();
  }
  void ShowPresetError(const YString& message) override { Shown.push_back(Narrow(message)); }

  YMultiParameter& Macro(int32_t index) { return *GetMultiParameter(index); }
  double Position(int32_t index) { return Macro(index).Value.YContinuousParameter::GetNormalized(); }
  void Set(int32_t index, double position) {
    Macro(index).Value.SetNormalized(position);
    Macro(index).Value.CommitProcessingValue();
  }
  std::string Folder(int32_t type) const {
    return Narrow(Description.PresetFolders[Description.CurrentSnapshot][type]);
  }
  std::string Name(int32_t type) const { return Narrow(Description.PresetNames[Description.CurrentSnapshot][type]); }

  YPluginDescription Description;
  std::vector<std::string> Shown;
};

}  // namespace PresetTest
