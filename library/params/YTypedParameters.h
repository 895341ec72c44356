#pragma once
// The typed parameters that plug-ins, modules and modulators declare:
// integers, on/off switches, panel switches, selections and the continuous
// parameters. Each fixes how a normalised position maps to its number, how
// the number is shown, typed and stored, and, for continuous parameters, how
// the processing side receives changes and how sample ramps are produced.
//
// Owners declare them as plain members, construct them on their variables and
// register each with one initialiser call that sets names, owner and default.
//
// A continuous parameter keeps two numbers: the value that users, hosts and
// controllers set, and the processing number that the audio code reads.
// Automation ramps move only the processing number; GetRamp turns a change of
// it into a per-sample gain ramp for the coming block.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "params/YDoubleValue.h"
#include "params/YIntValue.h"
#include "params/YParameter.h"
#include "params/YSelectionValue.h"

// ---- integer ----

class YIntParameter : public YParameter {
 public:
  // Options bit: Randomize may change the number.
  static constexpr uint8_t Randomisable = 0x10;

  YIntParameter() noexcept = default;
  YIntParameter(const YValueStore& store, int32_t min, int32_t max) noexcept : Value(store, min, max) {}

  // Registers the parameter with default and number `number` (changed); the
  // options become 0x20, keeping their highest bit.
  void InitWithDefault(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                       const YString& description, int32_t number);

  YIntValue& GetIntValue() { return Value; }
  const YIntValue& GetIntValue() const { return Value; }
  uint8_t GetOptions() const { return Options; }
  void SetOptions(uint8_t options) { Options = options; }

  int32_t GetType() const override { return TypeInteger; }
  YValue* GetValue() override { return &Value; }
  bool SetNormalized(double x) override;
  double GetNormalized() const override { return ToNormalized(Value.GetNumber()); }
  double GetProcessingNormalized() const override { return GetNormalized(); }
  double GetDefaultNormalized() const override { return ToNormalized(Value.GetDefault()); }
  int32_t GetStepCount() const override;
  void Clamp() override { Value.Clamp(); }
  void Randomize() override;
  YString GetValueText() const override { return Value.ToDisplayText(); }
  YString NormalizedToText(double x) const override { return Value.NormalizedToText(x); }
  double TextToNormalized(YTextView text) const override { return Value.TextToNormalized(text); }
  void Serialize(const YSettingsArchive& archive, bool baseName) override;
  // The value store of the setting layouts: writes the attribute `name` when
  // the number differs from reference; loading takes a present attribute's
  // integer as it is (no clamping), else reference. No change event.
  void SerializeValue(const YSettingsArchive& archive, const YString& name, int32_t reference);

 private:
  double ToNormalized(int32_t number) const;

  YIntValue Value;
  uint8_t Options = 0;
};

// ---- switches ----

// The number handling that the switch and the panel switch share: a byte,
// 0 off and 1 on, kept in an int8_t store (YValueStore::Bind on an int8_t
// variable of the owner, or Own<int8_t>).
class YSwitchParameterBase : public YParameter {
 public:
  explicit YSwitchParameterBase(const YValueStore& store) noexcept : Store(store) {}

  // Read and written whole: a host saves the switch while the audio thread
  // sets it from automation.
  bool IsOn() const { return Store.Load<int8_t>() != 0; }
  bool GetDefault() const { return Default != 0; }
  YValueStore& GetStore() { return Store; }

  double GetNormalized() const override { return IsOn() ? 1.0 : 0.0; }
  double GetProcessingNormalized() const override { return GetNormalized(); }
  double GetDefaultNormalized() const override { return Default != 0 ? 1.0 : 0.0; }
  int32_t GetStepCount() const override { return 2; }
  YString GetValueText() const override;
  YString NormalizedToText(double x) const override;
  // 0 for the text "0", 1 for any other text.
  double TextToNormalized(YTextView text) const override;
  // Stores an 8-bit integer; loads any non-zero number as on.
  void Serialize(const YSettingsArchive& archive, bool baseName) override;

 protected:
  // Sets the number from position x; true when it changed.
  bool SetSwitch(double x);
  void SetNumberAndDefault(bool on);

  YValueStore Store;
  uint8_t Default = 0;
};

class YSwitchParameter : public YSwitchParameterBase {
 public:
  YSwitchParameter() noexcept : YSwitchParameterBase(YValueStore::Own<int8_t>(0)) {}
  explicit YSwitchParameter(const YValueStore& store) noexcept : YSwitchParameterBase(store) {}

  // Registers the switch with its default; `number` and `flag` go to the
  // fields that the switch's controls read.
  void Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier, const YString& description,
            bool defaultOn, int32_t number, bool flag);

  int32_t GetType() const override { return TypeSwitch; }
  // Also notifies the processing side at once.
  bool SetNormalized(double x) override;
  // The value store of the setting layouts: writes the attribute `name` when
  // the switch differs from reference; loading takes a present attribute's
  // truth value, else reference. No change event.
  void SerializeValue(const YSettingsArchive& archive, const YString& name, bool reference);

  uint8_t GetOptions() const { return Options; }
  int32_t GetNumber() const { return Number; }
  // An object that other code attaches; deleted with the switch.
  void SetOwnedObject(std::unique_ptr<YParameterLinkObject> object) { Owned = std::move(object); }

 private:
  std::unique_ptr<YParameterLinkObject> Owned;
  uint8_t Options = 0;
  int32_t Number = 0;
  int64_t Reserved = 0;
};

// The presets of a panel: its preset manager as the panel switch sees it.
class YPanelPresets {
 public:
  virtual ~YPanelPresets();
  // Stores or loads the current-preset record ("CurrentPresetID",
  // "CurrentPresetName") in the archive's element.
  virtual void StoreCurrentPreset(const YSettingsArchive& archive) = 0;
  // Generates random settings from the presets and loads them.
  virtual void GenerateRandomSettings() = 0;
  virtual void UpdatePresetButton() = 0;
};

class YPanelSwitchParameter : public YSwitchParameterBase {
 public:
  // What the panel keeps in the settings.
  static constexpr uint8_t ValueStored = 0x01;         // the switch value
  static constexpr uint8_t Collapsible = 0x02;         // the collapsed state
  static constexpr uint8_t CollapsedByDefault = 0x04;  // the default of the collapsed state

  // Panel option byte 2: the header has an on/off function, and the flag g.
  static constexpr uint8_t PanelHasSwitch = 0x10;
  static constexpr uint8_t PanelFlag = 0x20;

  YPanelSwitchParameter() noexcept : YSwitchParameterBase(YValueStore::Own<int8_t>(0)) {}
  explicit YPanelSwitchParameter(const YValueStore& store) noexcept : YSwitchParameterBase(store) {}

  // A panel header with an on/off function.
  void Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier, const YString& description,
            bool flag, bool defaultOn);
  // A panel header without an on/off function (kept out of the host list).
  void InitPanel(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                 const YString& description, bool flag);

  int32_t GetType() const override { return TypePanelSwitch; }
  bool SetNormalized(double x) override { return SetSwitch(x); }

  uint8_t GetPanelOption1() const { return Panel1; }
  uint8_t GetPanelOption2() const { return Panel2; }
  uint8_t GetPanelOption3() const { return Panel3; }
  void SetPanelObject(std::unique_ptr<YParameterLinkObject> object) { PanelObject = std::move(object); }

  uint8_t GetStorage() const { return Storage; }
  void SetStorage(uint8_t storage) { Storage = storage; }
  bool IsCollapsed() const { return Collapsed != 0; }
  void SetCollapsed(bool collapsed) { Collapsed = collapsed ? 1 : 0; }
  YPanelPresets* GetPresetManager() const { return PresetManager.get(); }
  void SetPresetManager(std::unique_ptr<YPanelPresets> presets) { PresetManager = std::move(presets); }
  void SetSecondControl(YControl* control) { SecondControl = control; }
  YControl* GetSecondControl() const { return SecondControl; }

  // Stores the switch value, the collapsed state (never taken from presets)
  // and the current preset of the panel's preset manager; baseName also
  // writes a switch at its default.
  void Serialize(const YSettingsArchive& archive, bool baseName) override;
  // RandomizePanel: random settings from the panel's presets, if it has any.
  void Randomize() override;
  void DetachControl() override;
  // False without a control. Otherwise the panel's on-state follows the
  // switch when the switch value is stored, the control's enabled flag is
  // written from the parameter's (no focus or repaint handling), and the
  // answer is SetVisible's by the visible flag.
  bool UpdateControl() override;
  // The control, then the preset button.
  void RefreshControl() override;

 private:
  void PrepareInit(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                   const YString& description);

  uint8_t Panel1 = 0;
  uint8_t Panel2 = 0;
  uint8_t Panel3 = 0;
  std::unique_ptr<YParameterLinkObject> PanelObject;
  uint8_t Storage = ValueStored;
  uint8_t Collapsed = 0;
  std::unique_ptr<YPanelPresets> PresetManager;
  YControl* SecondControl = nullptr;
};

// ---- selection ----

class YSelectionParameter : public YParameter {
 public:
  // The old naming's suffix of an attribute stored by item name.
  static constexpr char OldNameSuffix[] = "Enum";

  YSelectionParameter(const YValueStore& store, int32_t count, const char* const* const* names) noexcept
      : Value(store, count, names, 0) {}

  void Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier, const YString& description,
            int32_t defaultIndex);

  YSelectionValue& GetSelectionValue() { return Value; }
  int32_t GetIndex() const { return Value.GetIndex(); }

  int32_t GetType() const override { return TypeSelection; }
  YValue* GetValue() override { return &Value; }
  bool SetNormalized(double x) override;
  double GetNormalized() const override { return ToNormalized(Value.GetIndex()); }
  double GetProcessingNormalized() const override { return GetNormalized(); }
  double GetDefaultNormalized() const override { return ToNormalized(Value.GetDefaultIndex()); }
  int32_t GetStepCount() const override { return Value.GetCount(); }
  void Clamp() override { Value.Clamp(); }
  YString GetValueText() const override { return Value.ToDisplayText(); }
  YString NormalizedToText(double x) const override { return Value.GetItemName(IndexAt(x)); }
  double TextToNormalized(YTextView text) const override { return Value.TextToNormalized(text); }
  void Serialize(const YSettingsArchive& archive, bool baseName) override;
  // The value store of the setting layouts under the attribute `name`:
  // writing leaves out the default and writes the item's name (stored by
  // name) or the index. Reading by name finds the item without regard to
  // case and accents (an unknown name is the first item); by index it
  // limits the integer to the items; a missing attribute is the default.
  // The value is marked changed.
  void SerializeValue(const YSettingsArchive& archive, const YString& name);

 private:
  double ToNormalized(int32_t index) const;
  int32_t IndexAt(double x) const;
  int32_t Limit(int32_t index) const;

  YSelectionValue Value;
};

// ---- continuous ----

class YContinuousParameter : public YParameter {
 public:
  // ln(10) / 20: decibels to the natural exponent.
  static constexpr double DecibelsToExponent = 0.11512925464970228;
  // Two processing numbers closer than this need no ramp.
  static constexpr double RampThreshold = 1e-10;

  // The processing number starts in the parameter's own slot unless bound to
  // the owner's processing variable.
  explicit YContinuousParameter(const YValueStore& processing) noexcept : Processing(processing) {}
  ~YContinuousParameter() override;

  // Registers the parameter; the processing number and the ramp start take
  // the value's default, so the first block runs without a ramp.
  void Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
            const YString& description);

  // The initialiser of a parameter whose value has the range layout (the
  // crossover positions, link ranges): the common registration, then the
  // stepped flag cleared and the value's default copied into its number,
  // marked changed.
  void InitRangeLayout(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                       const YString& description);

  // The embedded double value.
  virtual YDoubleValue& GetDoubleValue() = 0;
  virtual const YDoubleValue& GetDoubleValue() const = 0;

  // A per-sample linear gain ramp for the n samples of the coming block, from
  // the gain at the ramp start to the gain of the processing number, both
  // times scale; true when there is a ramp (the ramp start then moves on).
  virtual bool GetRamp(int32_t count, double& start, double& step, double scale);
  // The number written to settings, and back.
  virtual double ToStored(double number) const { return number; }
  virtual double FromStored(double stored) const { return stored; }

  double GetProcessingNumber() const { return Processing.Get<double>(); }
  YValueStore& GetProcessingStore() { return Processing; }
  // Has every write of the processing number and of the ramp start move
  // mark (null: none); set before other threads write the parameter.
  void WatchWith(YChangeMark* mark) { Processing.WatchWith(mark); }
  double GetRampStart() const { return RampStart; }
  double GetNumber() const { return GetDoubleValue().GetNumber(); }
  void SetMaximumStep(double step) { MaximumStep = step; }
  uint8_t GetOptions() const { return Options; }
  void SetOptions(uint8_t options) { Options = options; }
  // Gives the parameter its modulation (owned) and marks it modulatable.
  void SetModulation(std::unique_ptr<YParameterModulationBase> modulation);
  // The modulation moves the parameter's values only while this flag is set;
  // the ramp flag lets a modulated block ramp from its start to its end.
  bool IsModulationOn() const { return ModulationOn && Modulation != nullptr; }
  void SetModulationOn(bool on) { ModulationOn = on; }
  bool IsRampOn() const { return RampOn; }
  void SetRampOn(bool on) { RampOn = on; }

  // Audio thread: the number with the voice's modulation at one sample of the
  // block, from the block's start number; the processing number when the
  // parameter is not modulated.
  double GetModulatedValue(YVoiceModulationContext* voice, int32_t sampleIndex) const;
  // Audio thread: the n per-sample numbers of the block into out: a ramp in
  // normalised position from the block's start (the ramp start) to its end
  // (the processing number), moved by the modulation when it is on, then
  // mapped into the range.
  void RenderBlock(YVoiceModulationContext* voice, int32_t n, float* out) const;

  // Stores or loads the number as an attribute named after the identifier
  // (the display name when it is empty), without prefix; the default is not
  // stored.
  void StoreValue(const YSettingsArchive& archive);
  // The value store of the section layouts: writes the attribute `name` (the
  // stored form) when the number is 1e-10 or more from reference; loading
  // reads it back (or takes reference when it is missing), limits it to the
  // range and writes it into the value and the processing store.
  void SerializeValue(const YSettingsArchive& archive, const YString& name, double reference);
  // Writes the default, limited to the range, into the value and the
  // processing number (both marked changed).
  void ResetToDefault();

  YValue* GetValue() override { return &GetDoubleValue(); }
  void SetProcessingNormalized(double x) override;
  bool SetNormalized(double x) override;
  double GetNormalized() const override;
  double GetProcessingNormalized() const override { return NumberToNormalized(GetProcessingNumber()); }
  double GetDefaultNormalized() const override;
  void CommitProcessingValue() override;
  void RememberValue() override { SetRampStart(GetNumber()); }
  void SnapRampStart() override { SetRampStart(GetProcessingNumber()); }
  void Clamp() override { GetDoubleValue().Clamp(); }
  YParameterModulationBase* GetModulation() const override { return Modulation.get(); }
  YString GetValueText() const override { return GetDoubleValue().ToDisplayText(); }
  YString NormalizedToText(double x) const override { return GetDoubleValue().NormalizedToText(x); }
  double TextToNormalized(YTextView text) const override { return GetDoubleValue().TextToNormalized(text); }
  double GetMaximumStep() const override { return MaximumStep; }
  // exp(exponent), kept for the last exponent asked: a gain of the
  // parameter's decibels, which most blocks ask for again unchanged. Audio
  // thread. Inline: the ramps and the pan law ask several times a block,
  // and the kept value almost always answers.
  double Exponential(double exponent) {
    if (exponent != KeptExponent) KeepExponential(exponent);
    return KeptExponential;
  }
  void Serialize(const YSettingsArchive& archive, bool baseName) override;

 protected:
  // The processing number at position x, and the position of a processing
  // number (linear through the value's curve; logarithmic for frequencies).
  virtual double NormalizedToNumber(double x) const;
  virtual double NumberToNormalized(double number) const;
  // Writes the number into the value and the processing store (both changed
  // flags set).
  void WriteBoth(double number);
  // SetNormalized's write once the position is a number of value: the
  // number (changed flag set), limited to the range, and the update posted;
  // true when the number changed. Inline, for the typed parameters, which
  // map the position on their own member.
  bool WriteNormalizedNumber(YDoubleValue& value, double number) {
    const double before = value.GetNumber();
    value.GetStore().MarkChanged();
    if (number != before) value.GetStore().Put<double>(number);
    value.Clamp();
    PostUpdate();
    return value.GetNumber() != before;
  }
  // The decibel and square-root forms of the gain operations. The ramps are
  // inline: the gain stages ask for them several times a block, and the
  // kept exponential almost always answers.
  bool ApplyDecibelFactor(double factor);
  bool ApplySquareRootFactor(double factor);
  bool GetDecibelRamp(int32_t count, double& start, double& step, double scale) {
    const double p = GetProcessingNumber();
    if (std::fabs(p - RampStart) >= RampThreshold && count >= 1) {
      start = Exponential(RampStart * DecibelsToExponent) * scale;
      step = (Exponential(p * DecibelsToExponent) * scale - start) / count;
      SetRampStart(p);
      return true;
    }
    start = Exponential(p * DecibelsToExponent) * scale;
    step = 0.0;
    return false;
  }
  bool GetSquaredRamp(int32_t count, double& start, double& step, double scale) {
    const double p = GetProcessingNumber();
    if (std::fabs(p - RampStart) >= RampThreshold && count >= 1) {
      start = RampStart * RampStart * scale;
      step = (p * p * scale - start) / count;
      SetRampStart(p);
      return true;
    }
    start = p * p * scale;
    step = 0.0;
    return false;
  }

  // Every write of the ramp start: a change mark watching the processing
  // store (a cached "steady at" result) also watches the ramp start.
  void SetRampStart(double number) {
    RampStart = number;
    Processing.MoveMark();
  }

  double RampStart = 0.0;
  YValueStore Processing;
  // Exponential's last exponent and its value (NaN: none yet).
  double KeptExponent = std::numeric_limits<double>::quiet_NaN();
  double KeptExponential = 1.0;

 private:
  // Takes exp(exponent) and keeps it with its exponent.
  void KeepExponential(double exponent);

  double MaximumStep = 1.7e308;
  std::unique_ptr<YParameterModulationBase> Modulation;
  uint8_t Options = 0;
  bool ModulationOn = false;
  bool RampOn = true;
};

// A continuous parameter over the value class V.
template <class V>
class YContinuousParameterOf : public YContinuousParameter {
 public:
  YContinuousParameterOf(const YValueStore& store, double min, double max,
                         const YValueStore& processing = YValueStore::Own<double>(0.0)) noexcept
      : YContinuousParameter(processing), Value(store, min, max) {}

  V& GetTypedValue() { return Value; }
  const V& GetTypedValue() const { return Value; }
  // The number without the call through GetDoubleValue, for callers that
  // know the parameter's class (a block path reading its own members).
  double GetOwnNumber() const { return static_cast<const YDoubleValue&>(Value).GetNumber(); }
  // WriteBoth on the member itself, inline: the meters write their value
  // nearly every block, and the exported call with the accessor behind it
  // cost more than the two stores.
  void WriteOwnBoth(double number) {
    static_cast<YDoubleValue&>(Value).SetNumber(number);
    YValueStore& processing = GetProcessingStore();
    processing.Get<double>() = number;
    processing.MarkChanged();
  }
  // Final: the mapping below reads the member itself.
  YDoubleValue& GetDoubleValue() final { return Value; }
  const YDoubleValue& GetDoubleValue() const final { return Value; }
  // As the continuous parameter's, on the member, whose class is known: its
  // mapping needs no call through the accessor, and a curve written inline
  // folds in (modulators and links set and read their targets every block).
  bool SetNormalized(double x) override { return WriteNormalizedNumber(Value, Value.FromNormalized(x)); }
  double GetNormalized() const override {
    if (Value.GetMax() == Value.GetMin()) return 0.0;
    return Value.ToNormalized(GetOwnNumber());
  }

 protected:
  V Value;
};

class YDoubleParameter : public YContinuousParameterOf<YDoubleValue> {
 public:
  using YContinuousParameterOf::YContinuousParameterOf;
};

// Decibels (-24..24 unless given another range); gain factors add their
// decibels and ramps run in linear gain.
class YGainParameter : public YContinuousParameterOf<YDoubleValue> {
 public:
  explicit YGainParameter(const YValueStore& store, double min = -24.0, double max = 24.0,
                          const YValueStore& processing = YValueStore::Own<double>(0.0));

  bool ApplyGainFactor(double factor) override { return ApplyDecibelFactor(factor); }
  bool GetRamp(int32_t count, double& start, double& step, double scale) override {
    return GetDecibelRamp(count, start, step, scale);
  }
};

class YPercentParameter : public YContinuousParameterOf<YPercentValue> {
 public:
  using YContinuousParameterOf::YContinuousParameterOf;
};

class YTimeParameter : public YContinuousParameterOf<YTimeValue> {
 public:
  using YContinuousParameterOf::YContinuousParameterOf;
};

class YTimeOffParameter : public YContinuousParameterOf<YTimeOffValue> {
 public:
  using YContinuousParameterOf::YContinuousParameterOf;
};

// A time whose minimum reads "Peak".
class YTimeOffSquareParameter : public YContinuousParameterOf<YTimeOffSquareValue> {
 public:
  YTimeOffSquareParameter(const YValueStore& store, double min, double max,
                          const YValueStore& processing = YValueStore::Own<double>(0.0));
};

// The frequency parameters: the processing side maps positions
// logarithmically; with log storage the settings hold the decimal logarithm
// of the frequency.
template <class V>
class YFrequencyParameterOf : public YContinuousParameterOf<V> {
 public:
  YFrequencyParameterOf(const YValueStore& store, double min, double max, bool logStored,
                        const YValueStore& processing = YValueStore::Own<double>(0.0)) noexcept
      : YContinuousParameterOf<V>(store, min, max, processing), LogStored(logStored) {}

  bool IsLogStored() const { return LogStored; }
  double ToStored(double number) const override;
  double FromStored(double stored) const override;

 protected:
  double NormalizedToNumber(double x) const override;
  double NumberToNormalized(double number) const override;

 private:
  bool LogStored;
};

class YFrequencyOffParameter : public YFrequencyParameterOf<YFrequencyOffValue> {
 public:
  using YFrequencyParameterOf::YFrequencyParameterOf;
};

class YFrequencyOffMaxParameter : public YFrequencyParameterOf<YFrequencyOffMaxValue> {
 public:
  using YFrequencyParameterOf::YFrequencyParameterOf;
};

extern template class YFrequencyParameterOf<YFrequencyOffValue>;
extern template class YFrequencyParameterOf<YFrequencyOffMaxValue>;
extern template class YFrequencyParameterOf<YFrequencyValue>;

// The square root of a linear gain: gain factors multiply the number by their
// square root, and ramps run over the squared number. V is the gain value
// class, which fixes the control curve (linear YGainValue, quartic
// YQuadraticGainValue).
template <class V>
class YQuadraticGainParameterOf : public YContinuousParameterOf<V> {
 public:
  using YContinuousParameterOf<V>::YContinuousParameterOf;

  bool ApplyGainFactor(double factor) override { return this->ApplySquareRootFactor(factor); }
  bool GetRamp(int32_t count, double& start, double& step, double scale) override {
    return this->GetSquaredRamp(count, start, step, scale);
  }
};

class YQuadraticGainParameter : public YQuadraticGainParameterOf<YGainValue> {
 public:
  using YQuadraticGainParameterOf::YQuadraticGainParameterOf;
};

// A decibel number with an off text at the maximum; gain factors add their
// decibels and ramps run in linear gain.
class YDoubleOffMaxParameter : public YContinuousParameterOf<YDoubleOffMaxValue> {
 public:
  using YContinuousParameterOf::YContinuousParameterOf;

  bool ApplyGainFactor(double factor) override { return ApplyDecibelFactor(factor); }
  bool GetRamp(int32_t count, double& start, double& step, double scale) override {
    return GetDecibelRamp(count, start, step, scale);
  }
};
