#pragma once
// YPresetable: what an object that keeps presets lets a preset manager do with
// it: name a stored preset, write itself into a preset element and read itself
// back. Controls, plug-ins, graph items and settings objects implement it as
// their first virtual operations, in this order.
//
//   class YTunerSettings : public YPresetableSettings { void Store(const YSettingsArchive&) override; };
//
// Settings objects derive from YPresetableSettings: one Store serves saving
// (after the new-preset question) and loading.

#include <cstdint>

#include "core/YString.h"

class YPresetWindow;
class YSettingsArchive;
class YXmlNode;

class YPresetable {
 public:
  virtual ~YPresetable();
  // True when a preset's caption must be made from its expanded data instead
  // of the stored element.
  virtual bool CaptionNeedsContent() const { return false; }
  // Fills the caption text of a stored preset; false keeps it out of lists.
  // By default its "name" ("Unnamed preset" when empty); false without one.
  virtual bool ReadPresetName(const YXmlNode& preset, YString& caption, YPresetWindow* window);
  // Writes the owner into the preset element; true when the element was
  // filled. By default only the new-preset question runs (name and
  // information; quiet writes nothing and answers true); a proposed name is
  // offered to it as "name".
  virtual bool SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                          const YString& proposedName);
  // Reads the owner from the preset element; true when it took the settings.
  virtual bool LoadPreset(YXmlNode& preset, YPresetWindow* window);
  // Called after random settings made from presets were loaded, when the
  // randomizer folder allows post-processing.
  virtual void PostProcessRandom() {}
};

// A settings object: one Store for both directions; presets are saved after
// the new-preset question and loaded through Store.
class YPresetableSettings : public YPresetable {
 public:
  bool SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                  const YString& proposedName) override;
  bool LoadPreset(YXmlNode& preset, YPresetWindow* window) override;
  virtual void Store(const YSettingsArchive& archive) = 0;
};

// The "name" of a preset element ("" when missing).
YString GetPresetElementName(const YXmlNode& preset);
