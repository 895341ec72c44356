#pragma once
// SettingsTestPlugin: a YAudioPlugin for the settings-document tests with two
// stored targets "Mix" and "Tone" (0..1, default 0), a chosen number of
// multiparameters and modulators, no MIDI controllers, and a parameter lock
// when asked. SettingsLoaded counts its calls and then runs the core's.
//
//   SettingsTestPlugin plugin(4, 2, true);   // 4 multiparameters, 2 modulators, a lock
//   plugin.Initialize();
//   YXmlNode document(YString("Testsettings"));
//   plugin.SaveTo(document);
//   plugin.LoadFrom(document);                // through StoreLock

#include <memory>

#include "core/YEventQueue.h"
#include "params/YMultiParameter.h"
#include "params/YParameterLink.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YLFO.h"
#include "plugin/YParameterLock.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

class SettingsTestPlugin : public YAudioPlugin {
 public:
  explicit SettingsTestPlugin(int32_t multiParameters = 0, int32_t modulators = 0, bool lock = false)
      : YAudioPlugin(YPluginCreationInfo(YString("SettingsTest"), YString("Test"))) {
    Mix.Init(this, YString("Mix"), YString(), YString());
    Tone.Init(this, YString("Tone"), YString(), YString());
    Options.MultiParameterCount = multiParameters;
    Options.ModulatorCount = modulators;
    Options.MIDIControllerCount = 0;
    if (lock) Options.ModulationFlags = uint8_t(Options.ModulationFlags | YPluginOptions::CreateParameterLock);
  }

  void SettingsLoaded() override {
    ++SettingsLoadedCount;
    YAudioPlugin::SettingsLoaded();
  }

  // Storing and loading through the settings operation.
  bool SaveTo(YXmlNode& document) {
    YSettingsArchive archive(YSettingsArchive::Storing, document);
    return StoreLock(archive);
  }
  bool LoadFrom(YXmlNode& document) {
    YSettingsArchive archive(0, document);
    return StoreLock(archive);
  }

  // A link of the source to the named target, resolved at once.
  static YParameterLink& AddLink(YModulationSource& source, const char* target) {
    std::unique_ptr<YParameterLink> link = source.CreateLink();
    link->SetTargetName(YString::FromCString(target));
    link->ResolveTarget();
    YParameterLink& added = *link;
    source.GetLinks().Add(std::move(link));
    return added;
  }

  double MixNumber = 0.0;
  double ToneNumber = 0.0;
  YDoubleParameter Mix{YValueStore::Bind(MixNumber), 0.0, 1.0};
  YDoubleParameter Tone{YValueStore::Bind(ToneNumber), 0.0, 1.0};
  int32_t SettingsLoadedCount = 0;
};
