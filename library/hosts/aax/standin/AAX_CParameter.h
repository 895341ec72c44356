#pragma once
// One parameter of an AAX plug-in as the host sees it: an identifier, a name,
// a real value with its default, a taper that maps the value to 0..1, a
// display delegate for its text, steps and type.
//
// Setting a value from the plug-in side (SetNormalizedValue, SetValueWith...)
// of an automatable parameter connected to the host's automation only posts a
// request to the host; the value changes when the host applies it with
// UpdateNormalizedValue (through the effect's UpdateParameterNormalizedValue).
// A parameter that is not automatable, or not connected, changes at once.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "hosts/aax/standin/AAXTypes.h"
#include "hosts/aax/standin/AAX_CString.h"
#include "hosts/aax/standin/AAX_IAutomationDelegate.h"
#include "hosts/aax/standin/AAX_IDisplayDelegate.h"
#include "hosts/aax/standin/AAX_ITaperDelegate.h"

class AAX_IParameter {
 public:
  // Steps of a parameter that sets none.
  static constexpr uint32_t DefaultNumberOfSteps = 128;

  virtual ~AAX_IParameter() = default;

  virtual AAX_CParamID Identifier() const = 0;
  virtual const AAX_CString& Name() const = 0;
  virtual void SetName(const AAX_CString& name) = 0;
  virtual bool Automatable() const = 0;

  virtual double GetNormalizedValue() const = 0;
  virtual double GetNormalizedDefaultValue() const = 0;
  // Plug-in side: a request to the host, or an immediate change (see above).
  // False for NaN.
  virtual bool SetNormalizedValue(double normalized) = 0;
  // Host side: the value the host applies; 0..1 clamped, NaN ignored.
  virtual void UpdateNormalizedValue(double normalized) = 0;
  virtual void SetToDefaultValue() = 0;

  // Typed access; false when the type is not the parameter's own.
  virtual bool GetValueAsBool(bool* value) const = 0;
  virtual bool GetValueAsInt32(int32_t* value) const = 0;
  virtual bool GetValueAsFloat(float* value) const = 0;
  virtual bool GetValueAsDouble(double* value) const = 0;
  virtual bool SetValueWithBool(bool value) = 0;
  virtual bool SetValueWithInt32(int32_t value) = 0;
  virtual bool SetValueWithFloat(float value) = 0;
  virtual bool SetValueWithDouble(double value) = 0;

  // Texts through the display delegate. A negative limit means no limit.
  virtual bool GetValueString(AAX_IString* text) const = 0;
  virtual bool GetValueString(int32_t maxNumChars, AAX_IString* text) const = 0;
  virtual bool GetStringFromNormalizedValue(double normalized, int32_t maxNumChars, AAX_IString* text) const = 0;
  virtual bool GetNormalizedValueFromString(const AAX_IString& text, double* normalized) const = 0;
  // Plug-in side, like SetNormalizedValue.
  virtual bool SetValueFromString(const AAX_IString& text) = 0;

  virtual uint32_t GetNumberOfSteps() const = 0;
  virtual void SetNumberOfSteps(uint32_t steps) = 0;
  virtual AAX_EParameterType GetType() const = 0;
  virtual void SetType(AAX_EParameterType type) = 0;

  // Gestures, passed to the host's automation when connected.
  virtual void Touch() = 0;
  virtual void Release() = 0;
  virtual void SetAutomationDelegate(AAX_IAutomationDelegate* automation) = 0;
};

template <typename T>
class AAX_CParameter : public AAX_IParameter {
 public:
  // The delegates are copied. A null identifier counts as "".
  AAX_CParameter(AAX_CParamID identifier, const AAX_IString& name, T defaultValue, const AAX_ITaperDelegate<T>& taper,
                 const AAX_IDisplayDelegate<T>& display, bool automatable = false)
      : ID(identifier ? identifier : ""),
        ParameterName(name),
        Taper(taper.Clone()),
        Display(display.Clone()),
        IsAutomatable(automatable) {
    Default = Taper->ConstrainRealValue(defaultValue);
    Value = Default;
    if constexpr (std::is_same_v<T, bool>) {
      Steps = 2;
      Type = AAX_eParameterType_Discrete;
    }
  }
  AAX_CParameter(const AAX_CParameter&) = delete;
  AAX_CParameter& operator=(const AAX_CParameter&) = delete;

  AAX_CParamID Identifier() const override { return ID.c_str(); }
  const AAX_CString& Name() const override { return ParameterName; }
  void SetName(const AAX_CString& name) override { ParameterName = name; }
  bool Automatable() const override { return IsAutomatable; }

  T GetValue() const { return Value; }
  T GetDefaultValue() const { return Default; }
  const AAX_ITaperDelegate<T>& GetTaperDelegate() const { return *Taper; }
  const AAX_IDisplayDelegate<T>& GetDisplayDelegate() const { return *Display; }

  double GetNormalizedValue() const override { return Taper->RealToNormalized(Value); }
  double GetNormalizedDefaultValue() const override { return Taper->RealToNormalized(Default); }

  bool SetNormalizedValue(double normalized) override {
    if (normalized != normalized) return false;
    normalized = AAX_ClampNormalized(normalized);
    if (IsAutomatable && Automation) return Automation->PostSetValueRequest(Identifier(), normalized) == AAX_SUCCESS;
    UpdateNormalizedValue(normalized);
    return true;
  }
  void UpdateNormalizedValue(double normalized) override {
    if (normalized != normalized) return;
    Value = Taper->NormalizedToReal(normalized);
  }
  void SetToDefaultValue() override { SetNormalizedValue(GetNormalizedDefaultValue()); }

  bool GetValueAsBool(bool* value) const override { return GetAs(value); }
  bool GetValueAsInt32(int32_t* value) const override { return GetAs(value); }
  bool GetValueAsFloat(float* value) const override { return GetAs(value); }
  bool GetValueAsDouble(double* value) const override { return GetAs(value); }
  bool SetValueWithBool(bool value) override { return SetAs(value); }
  bool SetValueWithInt32(int32_t value) override { return SetAs(value); }
  bool SetValueWithFloat(float value) override { return SetAs(value); }
  bool SetValueWithDouble(double value) override { return SetAs(value); }

  bool GetValueString(AAX_IString* text) const override { return TextOf(Value, -1, text); }
  bool GetValueString(int32_t maxNumChars, AAX_IString* text) const override {
    return TextOf(Value, maxNumChars, text);
  }
  bool GetStringFromNormalizedValue(double normalized, int32_t maxNumChars, AAX_IString* text) const override {
    return TextOf(Taper->NormalizedToReal(normalized), maxNumChars, text);
  }
  bool GetNormalizedValueFromString(const AAX_IString& text, double* normalized) const override {
    T value{};
    if (!normalized || !Display->StringToValue(AAX_CString(text), &value)) return false;
    *normalized = Taper->RealToNormalized(Taper->ConstrainRealValue(value));
    return true;
  }
  bool SetValueFromString(const AAX_IString& text) override {
    double normalized = 0;
    return GetNormalizedValueFromString(text, &normalized) && SetNormalizedValue(normalized);
  }

  uint32_t GetNumberOfSteps() const override { return Steps; }
  void SetNumberOfSteps(uint32_t steps) override { Steps = steps; }
  AAX_EParameterType GetType() const override { return Type; }
  void SetType(AAX_EParameterType type) override { Type = type; }

  void Touch() override {
    if (Automation) Automation->TouchParameter(Identifier());
  }
  void Release() override {
    if (Automation) Automation->ReleaseParameter(Identifier());
  }
  void SetAutomationDelegate(AAX_IAutomationDelegate* automation) override { Automation = automation; }

 private:
  template <typename U>
  bool GetAs(U* value) const {
    if constexpr (std::is_same_v<T, U>) {
      if (!value) return false;
      *value = Value;
      return true;
    }
    return false;
  }
  template <typename U>
  bool SetAs(U value) {
    if constexpr (std::is_same_v<T, U>) {
      if constexpr (std::is_floating_point_v<T>)
        if (value != value) return false;
      return SetNormalizedValue(Taper->RealToNormalized(Taper->ConstrainRealValue(value)));
    }
    return false;
  }
  bool TextOf(T value, int32_t maxNumChars, AAX_IString* text) const {
    if (!text) return false;
    AAX_CString shown;
    const bool done = maxNumChars < 0 ? Display->ValueToString(value, &shown)
                                      : Display->ValueToString(value, maxNumChars, &shown);
    text->Set(done ? shown.Get() : "");
    return done;
  }

  std::string ID;
  AAX_CString ParameterName;
  std::unique_ptr<AAX_ITaperDelegate<T>> Taper;
  std::unique_ptr<AAX_IDisplayDelegate<T>> Display;
  T Value{};
  T Default{};
  bool IsAutomatable;
  uint32_t Steps = DefaultNumberOfSteps;
  AAX_EParameterType Type = AAX_eParameterType_Continuous;
  AAX_IAutomationDelegate* Automation = nullptr;
};
