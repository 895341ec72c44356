#pragma once
// YSaturatorMB: the saturator split into frequency bands ("SaturatorMB",
// also "SatMB"; category "Distortion"). A multiband plug-in whose six band
// plug-ins are complete saturators; the multiband layer splits, aligns,
// mixes and sums the bands and owns every multiband parameter. Each band
// sees this class as its enclosing plug-in, so it creates the full saturator
// parameter set with the multiband host ordering keys.

#include <cstdint>
#include <memory>

#include "plugin/YAudioPluginMB.h"

class YSaturatorMB : public YAudioPluginMB {
 public:
  static constexpr char ClassName[] = "YSaturatorMB";
  static constexpr char CategoryName[] = "Distortion";
  static constexpr char TypeName[] = "SaturatorMB";
  static constexpr char ShortTypeName[] = "SatMB";
  // What the constructor writes into two further name fields.
  static constexpr char AliasName[] = "Threlkeld";
  static constexpr int32_t BandObjectCount = 6;
  // The core option the multiband module takes over from its first band
  // (short identifiers, in the second option byte).
  static constexpr uint8_t InheritedBandOption = 0x08;

  // The registry's factory. Unlike the other module factories it leaves the
  // module flag as the constructor leaves it.
  static std::unique_ptr<YAudioPlugin> Create(const YPluginCreationInfo& creation);

  explicit YSaturatorMB(const YPluginCreationInfo& creation);
  ~YSaturatorMB() override;

  // Appends `count` saturators (count >= 1) built with this module's
  // creation record, marked nested; with `shortIdentifiers` each band also
  // gets the short-identifier option. Then takes that option over from the
  // first band.
  void CreateBands(int32_t count, bool shortIdentifiers);

  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}

 private:
  YPluginCreationInfo Creation;
};
