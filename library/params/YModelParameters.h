#pragma once
// Parameters bound to the fields of a model object (a shape generator's
// working numbers, the per-parameter modulation's amounts and depth). A
// change of the parameter writes the field (`target`) in the field's own width
// and sets `targetWritten`; where the model must learn of it, the model is
// marked edited (and rebuild needed) and its change event posted once for the
// GUI tick, however many changes come before it.
//
// The realtime change notification of the parameter interface is
// SetProcessingNormalized here: SendChange ends in it, and so does the plug-in
// core's automation.

#include <array>
#include <cstdint>
#include <memory>

#include "core/YCriticalSection.h"
#include "params/YBoundParameterModel.h"
#include "params/YModulatorValues.h"
#include "params/YTypedParameters.h"

class YEnvelope;
class YEnvelopeCurve;

// ---- values ----

// A percentage whose curve is the bipolar square law: the centre 0.5 stays,
// the response is square-law towards both ends.
class YBipolarSquareValue : public YPercentValue {
 public:
  using YPercentValue::YPercentValue;

  // sign(2a - 1) sqrt|2a - 1| / 2 + 1/2.
  double CurveToNormalized(double a) const override;
  // (2a - 1) |2a - 1| / 2 + 1/2.
  double CurveFromNormalized(double a) const override;
  void CurveFromNormalizedArray(double* values, int32_t count) const override;
  void CurveFromNormalizedArray(float* values, int32_t count) const override;
};

// A percentage on the square law: the control position is the square root of
// the linear position, so small amounts get most of the travel.
class YSquarePercentValue : public YPercentValue {
 public:
  using YPercentValue::YPercentValue;

  double CurveToNormalized(double a) const override;
  double CurveFromNormalized(double a) const override { return a * a; }
  void CurveFromNormalizedArray(double* values, int32_t count) const override;
  void CurveFromNormalizedArray(float* values, int32_t count) const override;
};

// The modulation depth: typed percent -100..100 maps onto the positions 0..1.
class YModulationDepthValue : public YDoubleValue {
 public:
  using YDoubleValue::YDoubleValue;

  // number x 0.005 + 0.5 (comma accepted as decimal point).
  double TextToNormalized(YTextView text) const override;
};

// A shape generator's morph position 0..15 between 16 shapes, in a cell of
// the model; shown as the model's morph text.
class YShapeMorphValue : public YDoubleValue {
 public:
  // Clamps the cell into 0..15 (marking it changed when that moved it).
  YShapeMorphValue(const YValueStore& cell, const YBoundParameterModel* model) noexcept;

  YString ToDisplayText() const override { return MorphText(GetNumber()); }
  // The morph text at 15 x.
  YString NormalizedToText(double x) const override { return MorphText(15.0 * x); }

 private:
  YString MorphText(double position) const;
  const YBoundParameterModel* Model;
};

// ---- parameters on a model ----

// A double parameter 0..1 (steps 0.00025, 0.0025) whose value object keeps the
// number; setting notifies the model, committing commits the model's block.
class YModelParameter : public YDoubleParameter {
 public:
  YModelParameter() : YDoubleParameter(YValueStore::Own<double>(0.0), 0.0, 1.0) {}
  void SetModel(YBoundParameterModel* model) { Model = model; }
  YBoundParameterModel* GetModel() const { return Model; }

  bool SetNormalized(double x) override;
  void CommitProcessingValue() override;

 protected:
  YBoundParameterModel* Model = nullptr;
};

// As YModelParameter, but the model learns of the realtime notification.
class YModelNotifyParameter : public YModelParameter {
 public:
  bool SetNormalized(double x) override { return YDoubleParameter::SetNormalized(x); }
  void SetProcessingNormalized(double x) override;
};

// The shared steps of the parameters that write a double field.
class YTargetDoubleParameter : public YContinuousParameter {
 public:
  explicit YTargetDoubleParameter(double* target) noexcept
      : YContinuousParameter(YValueStore::Own<double>(0.0)), Target(target) {}

  double* GetTarget() const { return Target; }
  // The named store of the plug-in core: attribute `name` when the number is
  // 1e-10 or more from reference; loading (reference when missing) limits it
  // to the range and writes the field as well.
  void SerializeNamed(const YSettingsArchive& archive, const YString& name, double reference);
  void SetTarget(double* target) { Target = target; }
  bool IsTargetWritten() const { return TargetWritten != 0; }
  void ClearTargetWritten() { TargetWritten = 0; }

 protected:
  // WriteTarget: the field takes the number at the value's current position,
  // targetWritten is set and the change event fires at once.
  void WriteTarget();
  // SetAndPost: sets the value from the position, clamps, posts the update
  // once; true when the number changed.
  bool SetAndPost(double x);

  double* Target;
  uint8_t TargetWritten = 0;
};

// A double field of a shape generator (harmonics and other rebuilt tables).
class YModelDoubleParameter : public YTargetDoubleParameter {
 public:
  YModelDoubleParameter(double* target, YBoundParameterModel* model, double min = 0.0, double max = 1.0) noexcept
      : YTargetDoubleParameter(target), Model(model), Value(YValueStore::Own<double>(min), min, max) {}

  YDoubleValue& GetDoubleValue() override { return Value; }
  const YDoubleValue& GetDoubleValue() const override { return Value; }
  // WriteTarget, then the model is marked for a rebuild.
  void SetProcessingNormalized(double x) override;
  // Inherited, then the model rebuilds its harmonic table.
  bool SetNormalized(double x) override;

 private:
  YBoundParameterModel* Model;
  YDoubleValue Value;
};

// A double field with the bipolar square curve (the source amounts of a
// parameter modulation). Stores with the continuous parameters' convention
// under its settings name.
class YBoundDoubleParameter : public YTargetDoubleParameter {
 public:
  YBoundDoubleParameter(double* target, double min, double max) noexcept
      : YTargetDoubleParameter(target), Value(YValueStore::Own<double>(min), min, max) {}

  YDoubleValue& GetDoubleValue() override { return Value; }
  const YDoubleValue& GetDoubleValue() const override { return Value; }
  void SetProcessingNormalized(double) override { WriteTarget(); }
  bool SetNormalized(double x) override { return SetAndPost(x); }

 private:
  YBipolarSquareValue Value;
};

// The depth of a parameter modulation, -1..1, shown against the modulated
// parameter: "25.00% , max 3.0 dB".
class YModulationDepthParameter : public YTargetDoubleParameter {
 public:
  explicit YModulationDepthParameter(double* target) noexcept;

  YDoubleValue& GetDoubleValue() override { return Value; }
  const YDoubleValue& GetDoubleValue() const override { return Value; }
  void SetProcessingNormalized(double) override { WriteTarget(); }
  bool SetNormalized(double x) override { return SetAndPost(x); }
  // The parameter the depth applies to and whether its values wrap around
  // ("Circular").
  void SetModulated(YParameter* parameter, bool circular) {
    Modulated = parameter;
    Circular = circular;
  }
  YString GetValueText() const override { return NormalizedToText(GetNormalized()); }
  YString NormalizedToText(double x) const override;

 private:
  YModulationDepthValue Value;
  YParameter* Modulated = nullptr;
  bool Circular = false;
};

// A 32-bit float field of a shape generator (steps, harmonic levels and
// phases): shown and typed as percent of 0..1.
class YModelFloatParameter : public YParameter {
 public:
  YModelFloatParameter() noexcept : Value(OwnNumber, 0.0f, 1.0f) {}
  YModelFloatParameter(float* target, YBoundParameterModel* model) noexcept
      : Value(OwnNumber, 0.0f, 1.0f), Target(target), Model(model) {}

  // Registers the parameter (not hidden; option bits cleared), copies the
  // number into the last committed copy and the field.
  void Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
            const YString& description);
  void Bind(float* target, YBoundParameterModel* model) {
    Target = target;
    Model = model;
  }

  YFloatValue& GetFloatValue() { return Value; }
  float GetLastCommitted() const { return Last; }
  bool IsTargetWritten() const { return TargetWritten != 0; }

  YValue* GetValue() override { return &Value; }
  bool SetNormalized(double x) override;
  double GetNormalized() const override { return Value.GetNormalized(); }
  double GetDefaultNormalized() const override { return Value.ToNormalized(Value.GetDefault()); }
  // WriteTarget as float, change event, the model notified.
  void SetProcessingNormalized(double x) override;
  // CopyTarget, then the model commits.
  void CommitProcessingValue() override;
  void Clamp() override { Value.Clamp(); }
  YString GetValueText() const override { return NormalizedToText(GetNormalized()); }
  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;
  void Serialize(const YSettingsArchive& archive, bool baseName) override;

 private:
  float OwnNumber = 0.0f;
  YFloatValue Value;
  float* Target = nullptr;
  YBoundParameterModel* Model = nullptr;
  float Last = 0.0f;
  uint8_t TargetWritten = 0;
  uint8_t Options = 0;
};

// The float parameters of the shape sections' step and harmonic arrays.
using YFloatParameter = YModelFloatParameter;

// Arrays of bound parameters, built in order and destroyed in reverse.
using YModelFloatParameterArray = std::array<YModelFloatParameter, 64>;
using YModelParameterArray = std::array<YModelParameter, 32>;
using YModelParameterGroup = std::array<YModelParameter, 7>;

// ---- shape sections ----

// A percent parameter whose processing number is a generator's field:
// setting it also marks the generator edited and posts its change event;
// committing commits the generator's block.
class YGeneratorPercentParameter : public YPercentParameter {
 public:
  YGeneratorPercentParameter(const YValueStore& store, const YValueStore& mirror, YBoundParameterModel* model)
      : YPercentParameter(store, 0.0, 1.0, mirror), Model(model) {}

  void SetProcessingNormalized(double x) override;
  void CommitProcessingValue() override;

 private:
  YBoundParameterModel* Model;
};

// A shape section's morph position 0..1 between 16 shapes, shown as the
// generator's morph text at 15 x. With notifyModel set, setting it marks the
// generator edited and posts its change event, and committing commits the
// generator's block.
class YShapeMorphParameter : public YContinuousParameterOf<YDoubleValue> {
 public:
  YShapeMorphParameter(const YValueStore& store, const YValueStore& mirror, YBoundParameterModel* model,
                       bool notifyModel)
      : YContinuousParameterOf(store, 0.0, 1.0, mirror), Model(model), NotifiesModel(notifyModel) {}

  // value := floor(steps x value + 0.5) x size, limited to the range (the
  // changed flag is set when a limit applies).
  void Quantize(double steps, double size);
  double GetLastCommitted() const { return Last; }

  YString GetValueText() const override { return NormalizedToText(GetNormalized()); }
  YString NormalizedToText(double x) const override;
  void SetProcessingNormalized(double x) override;
  void CommitProcessingValue() override;

 private:
  YBoundParameterModel* Model;
  bool NotifiesModel;
  double Last = 0.0;
};

// ---- keyed values ----

// An object whose values a YDelegatedParameter shows: every operation takes
// the key that says which value.
class YKeyedValueOwner {
 public:
  virtual int32_t GetParameterType(int64_t key) const = 0;
  virtual void SetRealtimeValue(int64_t key, double x) = 0;
  virtual bool SetValue(int64_t key, double x) = 0;
  virtual double GetRealtimeValue(int64_t key) const = 0;
  virtual double GetValue(int64_t key) const = 0;
  virtual void RefreshCachedPoints(int64_t key) = 0;
  virtual void RememberValue(int64_t key) = 0;
  virtual YString GetParameterName(int64_t key) const = 0;
  virtual YString GetValueText(int64_t key) const = 0;
  virtual YString ValueToText(int64_t key, double x) const = 0;
  virtual double TextToValue(int64_t key, YTextView text) const = 0;

 protected:
  ~YKeyedValueOwner() = default;
};

// A parameter that keeps no value: every operation goes to its owner with its
// key. Without an owner it answers 0, false and empty texts.
class YDelegatedParameter : public YParameter {
 public:
  YDelegatedParameter() noexcept = default;

  void SetOwner(YKeyedValueOwner* owner, int64_t key) {
    KeyOwner = owner;
    Key = key;
  }
  YKeyedValueOwner* GetKeyOwner() const { return KeyOwner; }
  int64_t GetKey() const { return Key; }

  int32_t GetType() const override { return KeyOwner ? KeyOwner->GetParameterType(Key) : TypeContinuous; }
  // The owner's realtime set, then the change event at once.
  void SetProcessingNormalized(double x) override;
  // The owner's set, then the update posted once for the GUI tick.
  bool SetNormalized(double x) override;
  double GetProcessingNormalized() const override { return KeyOwner ? KeyOwner->GetRealtimeValue(Key) : 0.0; }
  double GetNormalized() const override { return KeyOwner ? KeyOwner->GetValue(Key) : 0.0; }
  void CommitProcessingValue() override {
    if (KeyOwner) KeyOwner->RefreshCachedPoints(Key);
  }
  void RememberValue() override {
    if (KeyOwner) KeyOwner->RememberValue(Key);
  }
  YString GetDisplayName(bool second) const override;
  YString GetValueText() const override { return KeyOwner ? KeyOwner->GetValueText(Key) : YString(); }
  YString NormalizedToText(double x) const override { return KeyOwner ? KeyOwner->ValueToText(Key, x) : YString(); }
  double TextToNormalized(YTextView text) const override { return KeyOwner ? KeyOwner->TextToValue(Key, text) : 0.0; }

 private:
  YKeyedValueOwner* KeyOwner = nullptr;
  int64_t Key = 0;
};

// ---- the per-parameter modulation block ----

// The member block of a parameter's modulation: four chains of four source
// slots, each chain's bipolar option, "Depth" and "Analog drift".
class YParameterModulationBlock {
 public:
  static constexpr int32_t GroupCount = 4;
  static constexpr int32_t SlotsPerGroup = 4;
  static constexpr int32_t SourceCount = GroupCount * SlotsPerGroup;

  // One source slot of a chain. Its lock guards the transformation envelope
  // and its compiled curve: the audio thread evaluates them, editors and the
  // settings form replace them.
  struct Source {
    Source();
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Gives the slot a transformation envelope when it has none: the identity
    // line (0, 0) to (1, 1) over Y range -1..1, locked by the slot's lock.
    void EnsureCurve();
    // The slot's transformation of a source value: inverted (1 - v) when
    // Invert, then through the transformation curve when it is on. Audio
    // thread: inside a no-wait scope a busy lock skips the curve this time.
    double Transform(double v);
    // The same for a block; out may equal src.
    void TransformBlock(float* out, const float* src, int32_t n);
    // Whether Transform changes anything.
    bool Transforms() const { return Invert || TransformationEnabled; }

    // Index into the plug-in's source list; -1 is no source.
    int32_t SourceIndex = -1;
    // How the source combines with the chain so far (YParameterModulation::Operation).
    int32_t Operation = 0;
    int32_t Spare = 0;
    double AmountTarget = 1.0;
    YBoundDoubleParameter Amount;
    bool Invert = false;
    bool TransformationEnabled = false;
    YCriticalSection Lock;
    // The optional transformation of the source's value, and its compiled form.
    std::unique_ptr<YEnvelope> Transformation;
    std::unique_ptr<YEnvelopeCurve> TransformationCurve;

   private:
    // Brings the compiled curve up to date; the slot's lock is held. False when
    // the slot has no transformation envelope.
    bool PrepareCurve();
  };

  YParameterModulationBlock();
  ~YParameterModulationBlock();

  // Resets one source entry: no source, no operation, the amount at its
  // maximum limited to 0..1 (within its range), no transformation.
  static void ResetSource(Source& source);

  Source& GetSource(int32_t index) { return Sources[index]; }
  Source& GetSource(int32_t chain, int32_t slot) { return Sources[chain * SlotsPerGroup + slot]; }

  double DepthTarget = 0.0;
  double DriftTarget = 0.0;
  std::array<Source, SourceCount> Sources;
  // Per chain: the first source's value v counts as 2v - 1.
  std::array<bool, GroupCount> UpAndDown{};
  YModulationDepthParameter Depth;
  YContinuousParameterOf<YSquarePercentValue> Drift;
};
