#pragma once
// YCurrentPreset: the preset a preset manager's owner was last set from, as
// its preset button shows it. The owner keeps it inside its own settings:
//
//   CurrentPreset.Store(archive);   // "CurrentPresetID" (and, reading, "CurrentPresetName")
//
// The identifier is the preset's path in its preset store: folder names and
// the preset name joined by "~".

#include "core/YString.h"

class YSettingsArchive;

class YCurrentPreset {
 public:
  // Writing sets "CurrentPresetID" when the identifier is not empty (the name
  // is never written). Reading takes the identifier from "CurrentPresetID"
  // (empty when missing) and the name from "CurrentPresetName" when present,
  // otherwise the identifier's part after its last "~".
  void Store(const YSettingsArchive& archive);

  YString Name;
  YString Id;
};
