#pragma once
// YPluginDescription: the product's own description of itself, a small
// document embedded in the library (zlib-compressed YBX, root "plugin"). It
// says what the product is (names, links), how many multiparameters,
// modulators and MIDI controllers it has, which options it switches on, its
// four theme colours and the controls of its editor. The product's layers,
// the preset layer and the editor builder read it through the readers below;
// the object also keeps the run-time A/B comparison state, the oversampling
// choice and the preset-type tables, which the product stores with its
// settings.
//
// Every reader looks its attribute up by hashed name (letter case does not
// matter) and takes a fixed default when the attribute is absent: an absent
// attribute is never an error. Attribute values are stored as text and
// converted to numbers when read.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/YArray.h"
#include "core/YCriticalSection.h"
#include "core/YString.h"
#include "core/YStringArray.h"
#include "params/YIntValue.h"
#include "plugin/YDisplayFeeds.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

class YAudioPlugin;
class YStream;
struct YPluginOptions;

// One module whose presets are handled by the product: the module's
// identifier for presets, the module's plug-in object (not owned) and
// whether the module keeps presets of its own.
struct YModulePresetEntry {
  YString id;
  YAudioPlugin* module = nullptr;
  int32_t hasPresets = 1;
};
template <>
struct YIsRelocatable<YModulePresetEntry> : std::true_type {};

// The automation switches of effect types, read from the description root
// (each from the attribute of the field's name) into the core's shared option
// record. Eight-bit fields keep the low 8 bits of the attribute's number.
struct YAutomationOptions {
  uint8_t OscAutomateStepSequencer = 0;
  uint8_t OscAutomateCustomShape = 0;
  uint8_t OscAutomateTransform = 0;
  uint8_t OscAutomateShapeHarmonics = 0;
  uint8_t OscAutomateHarmonics = 0;
  uint8_t ModulatorAutomateShape = 0;
  // Modulators and multiparameters of a module nested in a modular plug-in.
  int32_t ModularExMods = 1;
  int32_t ModularExMPs = 0;
  uint8_t EqAutomateCustomShape = 0;
  uint8_t DynamicsAutomateCustomShape = 0;
  uint8_t DynamicsAutomateEq = 0;
  uint8_t ReverbAutomateTaps = 0;
  uint8_t ReverbAutomateMPRanges = 0;
  uint8_t CompressorAutomateMPRanges = 0;
  uint8_t CompressorAutomateFollowerEq = 0;
  uint8_t CompressorAutomateFollowerTransform = 0;
  int32_t CompressorMods = 0;
  int32_t ReverbMods = 0;
  uint8_t SpectralDynamicsAutomateShapes = 0;
  uint8_t TransientAutomateShapes = 0;
  uint8_t TransformerAutomateShapes = 0;
};

// One row of the automation options: the attribute, the field it fills (one
// of the two pointers is set) and the field's default.
struct YAutomationOptionField {
  const char* name;
  uint8_t YAutomationOptions::*flag;
  int32_t YAutomationOptions::*count;
  int32_t defaultValue;
};
// The 21 options in reading order.
extern const YAutomationOptionField AutomationOptionFields[21];

// A pair of the editor description ("pos", "size"): "x,y", else "x;y"; a
// value the text does not give is 0 (only "10" gives 10, 0).
void ReadEditorPair(const YString& text, int32_t& first, int32_t& second);

// One editor control of the description, with the attributes every control
// has already read; the builder reads the others from `node`.
struct YPluginControlDescription {
  // The "control" element itself (owned by the description's tree).
  const YXmlNode* node = nullptr;
  // What the control drives: a multiparameter number from 1, or a command.
  YString target;
  // Control kind; empty for the builder's default knob or button.
  YString type;
  // Name of a registered image; empty when none.
  YString image;
  // "pos": pixels of the unscaled editor (ReadEditorPair); hasPosition is
  // false when the attribute is absent.
  bool hasPosition = false;
  int32_t x = 0;
  int32_t y = 0;
  // "size" gives width and height (ReadEditorPair); "height" alone gives the
  // height. 0 when not given.
  int32_t width = 0;
  int32_t height = 0;
};
template <>
struct YIsRelocatable<YPluginControlDescription> : std::true_type {};

class YPluginDescription {
 public:
  // The A/B snapshots.
  static constexpr uint8_t SnapshotA = 0;
  static constexpr uint8_t SnapshotB = 1;

  // Empty root, empty lists, snapshot A current, both switches off, the
  // oversampling exponent at its default; the default preset type (empty
  // name) is added last.
  YPluginDescription();
  ~YPluginDescription();
  YPluginDescription(const YPluginDescription&) = delete;
  YPluginDescription& operator=(const YPluginDescription&) = delete;

  // ---- loading ----
  // Replaces the root by the document held in the bytes (embedded data: any
  // stored form, normally zlib-compressed YBX). Damaged data raises the
  // loader's YException; a document whose root is not "plugin" raises "The
  // plug-in description has no plugin element." (code 256). On failure the
  // previous root stays.
  void Load(const void* data, int64_t size);
  // The same from a stream's current position.
  void Load(YStream& stream);

  const YXmlNode& GetRoot() const { return Root; }

  // ---- attributes of the root ----
  // The attribute's integer, else the default.
  int32_t GetIntegerAttribute(const YHashedName& name, int32_t defaultValue) const;
  // The attribute's text, else the default.
  YString GetTextAttribute(const YHashedName& name, const YString& defaultText) const;

  // "name" and "company" (the preset folder path); the caller passes the
  // plug-in's own name and the vendor name as defaults.
  YString GetProductName(const YString& pluginName) const;
  YString GetCompany(const YString& vendorName) const;
  // "www", "wwwhelp", "email"; empty when absent (nothing is opened then).
  YString GetWebAddress() const;
  YString GetHelpAddress() const;
  YString GetEmailAddress() const;
  // "publicmulti": multiparameters the host may automate, and the number of
  // values in each A/B snapshot (0).
  int32_t GetPublicMultiCount() const;
  // "multi", "mod", "midi" (0 each), "sidechain" (0).
  int32_t GetMultiCount() const;
  int32_t GetModulatorCount() const;
  int32_t GetMidiControllerCount() const;
  int32_t GetSidechain() const;
  // "maxoversampling" (8), and the largest oversampling exponent it allows:
  // floor(log2(value)), 0 below 2.
  int32_t GetMaxOversampling() const;
  int32_t GetMaxOversamplingExponent() const;
  // "resizable" (1).
  int32_t GetResizable() const;
  // "smartinterpolation" (32).
  int32_t GetSmartInterpolation() const;
  // "presetfolders" (1): remember preset folders for A and B.
  int32_t GetPresetFoldersEnabled() const;
  // "presetfoldersshow" (0): the preset selector shows the main preset's folder.
  int32_t GetPresetFoldersShown() const;
  // "demonoising" (1).
  int32_t GetDenoising() const;
  // "latencyreporting", else the core's current value.
  int32_t GetLatencyReporting(int32_t current) const;
  // "resetonpreset" (0).
  int32_t GetResetOnPreset() const;
  // "CeilingParam": name of the parameter that gives the output ceiling;
  // empty when absent.
  YString GetCeilingParameter() const;
  // "color0" .. "color3" as 0xRRGGBBAA. False (and rgba untouched) for an
  // index outside 0..3, an absent attribute or a text that is not exactly
  // eight hexadecimal digits.
  bool GetColor(int32_t index, uint32_t& rgba) const;
  // The root's value text: short labels of the main controls.
  YString GetValueText() const;

  // ---- child elements ----
  // The "control" elements in editor order.
  void GetControls(YArray<YPluginControlDescription, 1>& controls) const;
  // "ignoremultiparameters": false when the element is absent. Otherwise
  // its value text is a comma-separated list of multiparameter numbers from
  // 1; their 0-based indices go to `indices`. A number below 1 or above
  // multiCount raises "Incorrect ignore multiparameters settings." (code 0).
  bool ReadIgnoredMultiparameters(int32_t multiCount, YArray<int32_t, 8>& indices) const;

  // Finds the plug-in object of a chain module by its full name; raises
  // when there is none. Supplied by the modular plug-in.
  using FindModuleFunction = std::function<YAudioPlugin*(const YString& fullName)>;
  // Rebuilds ModulePresets from the "storemodule" elements: value text = full
  // module name, "id" (default: the name), "presets" (default 1).
  void LoadModulePresets(const FindModuleFunction& findModule);
  // Appends one preset type: its name, empty folders and the names "INIT".
  void AddPresetType(const YString& name);
  // Rebuilds the preset types: the default one, then one per "presetid"
  // element, in document order. Its "name" is required; its value text lists
  // member multiparameter numbers from 1 (fields trimmed, empty ones
  // skipped); its "Modules" attribute lists chain modules, every field looked
  // up (an empty one fails the lookup).
  void LoadPresetTypes(const FindModuleFunction& findModule);
  int32_t GetPresetTypeCount() const { return PresetTypeNames.GetCount(); }
  // The index of a preset type by its name, compared without case and
  // accents (the first match from index 0). Raises "Unknown preset ID."
  // (code 0) for a name that is not in the table.
  int32_t IndexOfPresetId(const YString& id) const;

  // ---- editor options ----
  // Both snapshots sized to "publicmulti" values, all 0; the oversampling
  // exponent's range 0..floor(log2 "maxoversampling"); the options' resizable
  // flag from "resizable".
  void ApplyEditorOptions(YPluginOptions& options);

  // ---- A/B snapshots ----
  // The current values of the storable multiparameters go into the current
  // snapshot; the first time, into the other one as well.
  void CopyToSnapshot(const YAudioPlugin& plugin);
  // The current snapshot's values go to the storable multiparameters, which
  // apply them; a multiparameter that holds its value already is left alone.
  // A randomizing trigger and a multiparameter that drives other
  // multiparameters take the value without passing it on. With notify (a
  // switch in the editor) each changed value is also sent as an edit and
  // its links are driven with notification. With everyMacro each of them
  // drives its links, also one that holds its value already: after a load
  // whose parts disagree (one filled from the defaults), the targets follow
  // the values the host and the editor show.
  void ApplySnapshot(YAudioPlugin& plugin, bool notify = false, bool everyMacro = false) const;
  // The "a" and "b" switches show which snapshot is current.
  void RefreshSnapshotSwitches();
  // Loading a snapshot's stored values: the bytes hold 8-byte values, of
  // which at most the array's size is taken. Entries that got no value, or
  // one that is not a number within 0..1, take the current value of their
  // multiparameter.
  void ReadSnapshot(int32_t index, const unsigned char* bytes, int64_t size, const YAudioPlugin& plugin);

  // ---- run-time state (read and written by the product and preset layers) ----
  YXmlNode Root;
  // The editor's layout: "GUI" of the global configuration, reduced modulo
  // "GUICount" by every build.
  int32_t LayoutIndex = 0;
  // Which snapshot is active (SnapshotA, SnapshotB).
  uint8_t CurrentSnapshot = SnapshotA;
  // Set once snapshot B has been filled from A.
  uint8_t SnapshotCopied = 0;
  // The first publicmulti multiparameter values of snapshots A and B.
  YArray<double, 8> SnapshotValues[2];
  // The on/off state of the "a" and "b" editor controls.
  YBoolValue SnapshotSwitchA;
  YBoolValue SnapshotSwitchB;
  // The oversampling exponent; the factor is 2 to its value.
  YPowerOfTwoValue Oversampling;
  // From the "storemodule" elements.
  YArray<YModulePresetEntry, 4> ModulePresets;
  // Preset types: index 0 is the default type (empty name), which covers all
  // published multiparameters and ModulePresets. Members and module lists
  // belong to the types from 1 (index = type - 1).
  YStringArray PresetTypeNames;
  YArray<YArray<int32_t, 8>, 4> PresetTypeMembers;
  YArray<YArray<YModulePresetEntry, 4>, 4> PresetTypeModules;
  // Per preset type, for A and B: the preset folder and the preset name.
  YStringArray PresetFolders[2];
  YStringArray PresetNames[2];
  // Guards the editor's display objects, which the audio thread feeds.
  YCriticalSection DisplayLock;
  // The editor's displays, made by its builder for "analyzer" and "tuner"
  // controls: slot n belongs to the control whose "source" is n + 1. Owned;
  // changed only under DisplayLock.
  static constexpr int32_t DisplaySlotCount = 16;
  std::unique_ptr<YAnalyzerDisplay> AnalyzerDisplays[DisplaySlotCount];
  std::unique_ptr<YTunerDisplay> TunerDisplays[DisplaySlotCount];
  // At least one display exists; the feeds do nothing while it is clear.
  std::atomic<bool> DisplaysPresent{false};
  // Puts a display into its slot (replacing the slot's display), under the
  // display lock; a slot outside 0 .. 15 deletes it.
  void SetAnalyzerDisplay(int32_t slot, std::unique_ptr<YAnalyzerDisplay> display);
  void SetTunerDisplay(int32_t slot, std::unique_ptr<YTunerDisplay> display);
  // Under the display lock: DisplaysPresent cleared, then every display deleted.
  void DestroyDisplays();
  // Sub-blocks whose feeds were left out because the display lock was busy.
  std::atomic<int64_t> SkippedDisplayFeeds{0};
  // Guards SnapshotValues, PresetFolders and PresetNames: the host's state
  // thread and the editor both copy them. Held only while values are copied
  // in or out, never while a value is applied, so it is always the innermost
  // lock.
  mutable YCriticalSection SnapshotLock;
};

// Fills the automation options from the description root: every field from
// its attribute, or its default when the attribute is absent.
void ReadAutomationOptions(YAutomationOptions& options, const YPluginDescription& description);
