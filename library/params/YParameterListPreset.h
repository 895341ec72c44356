#pragma once
// YParameterListPreset: a source of the plug-in whose links name the
// parameters that belong to one parameter-list preset. It drives nothing; its
// links (stored like a modulator's, with "ValueBackup") and its "Enabled"
// switch are all it holds.

#include "params/YModulationSource.h"

class YParameterListPreset : public YModulationSource {
 public:
  static constexpr char EnabledKey[] = "Enabled";

  explicit YParameterListPreset(YLinkOwner* owner) : YModulationSource(owner) {}

  // Writing: "Enabled" only when on, then the links. Reading: "Enabled" (off
  // when missing), then the links, which replace the old ones.
  void SerializeParameterListPreset(const YSettingsArchive& archive);

  bool Enabled = false;
};
