#pragma once
// Parameters bound to a section's storage. Modulators, envelope generators and
// the sequencer keep their numbers in fields of their own; the initialisers
// here bind a parameter to such a field (the value's storage) and to a second
// field that receives every processing change (the mirror), so the engine
// reads the number in place while the host, the editor and the settings see
// an ordinary parameter. Every change of a bound parameter is relayed to its
// generator's change event (posted for the GUI tick when it came through a
// queue).
//
// A bound parameter must not outlive the storage it points to: sections keep
// their parameters as members declared after the storage, so the parameters
// go first.

#include <cstdint>
#include <utility>

#include "params/YBoundParameterModel.h"
#include "params/YModulatorParameters.h"

// What the initialisers need of a section: its generator and the host
// ordering key its parameters take.
struct YParameterSection {
  YBoundParameterModel* Generator = nullptr;
  int32_t HostOrder = 0;
};

// A continuous parameter (Base) whose processing side is the generator's
// field: setting it moves the field and asks the generator to rebuild;
// committing copies the value into the field and the last committed value and
// commits the generator's pending settings block.
template <class Base>
class YGeneratorBoundParameter : public Base {
 public:
  YGeneratorBoundParameter() : Base(YValueStore::Own<double>(0.0), 0.0, 1.0) {}
  using Base::Base;

  YBoundParameterModel* GetGenerator() const { return Generator; }
  void SetGenerator(YBoundParameterModel* generator) { Generator = generator; }
  double GetLastCommitted() const { return Last; }

  // OnSet: the mirror takes the number at position x, the change event
  // fires and the generator is marked for a rebuild.
  void SetProcessingNormalized(double x) override {
    Base::SetProcessingNormalized(x);
    if (Generator) Generator->RebuildNeeded = 1;
  }
  // Commit.
  void CommitProcessingValue() override {
    Base::CommitProcessingValue();
    Last = this->GetNumber();
    if (Generator) Generator->CommitParameters();
  }

  // The owner-event handler: sends the parameter's change (value event and
  // listener update, no edited notification).
  void NotifyParameterChanged(YEventArgs*) { this->SendChange(false, false, true); }

 private:
  YBoundParameterModel* Generator = nullptr;
  double Last = 0.0;
};

// ---- initialisers ----

namespace YSectionBinding {
// Steps 4 to 8 shared by the two binding initialisers.
template <class P>
void Finish(P& parameter, const YParameterSection& section, const YString& displayName, const YString& identifier,
            double* mirror, YPlainEvent* ownerEvent) {
  parameter.Init(nullptr, displayName, identifier, YString());
  parameter.SetHostOrder(section.HostOrder);
  YValueStore& processing = parameter.GetProcessingStore();
  if (mirror != nullptr && &processing.template Get<double>() != mirror) {
    processing = YValueStore::Bind(*mirror);
    processing.MarkChanged();
  }
  if (ownerEvent != nullptr) ownerEvent->AddHandler(&parameter, &P::NotifyParameterChanged);
  if (section.Generator != nullptr) parameter.NotifyEvent.AddRelay(&section.Generator->ChangeEvent);
}
}  // namespace YSectionBinding

// Binds the parameter to storage (its value) and mirror (its processing
// number) with the range min..max (reversed ends are swapped); default and
// value are the storage's number. With an owner event, every firing sends
// the parameter's change. A null storage or mirror keeps the parameter's own.
template <class P>
void InitParameterWithRange(P& parameter, const YParameterSection& section, const YString& displayName,
                            const YString& identifier, double min, double max, double* storage, double* mirror,
                            YPlainEvent* ownerEvent = nullptr) {
  parameter.SetGenerator(section.Generator);
  YDoubleValue& value = parameter.GetDoubleValue();
  if (storage != nullptr) value.GetStore() = YValueStore::Bind(*storage);
  if (min > max) std::swap(min, max);
  value.SetRange(min, max);
  value.SetDefault(value.GetNumber());
  YSectionBinding::Finish(parameter, section, displayName, identifier, mirror, ownerEvent);
}

// As InitParameterWithRange, keeping the range and default of the class.
template <class P>
void InitParameterBound(P& parameter, const YParameterSection& section, const YString& displayName,
                        const YString& identifier, double* storage, double* mirror,
                        YPlainEvent* ownerEvent = nullptr) {
  parameter.SetGenerator(section.Generator);
  if (storage != nullptr) parameter.GetDoubleValue().GetStore() = YValueStore::Bind(*storage);
  YSectionBinding::Finish(parameter, section, displayName, identifier, mirror, ownerEvent);
}

// Names a parameter without binding anything (the placeholders that keep the
// host numbering of the other parameters stable).
template <class P>
void InitParameterNamed(P& parameter, const YParameterSection& section, const YString& displayName,
                        const YString& identifier) {
  parameter.Init(nullptr, displayName, identifier, YString());
  parameter.SetGenerator(section.Generator);
  parameter.SetHostOrder(section.HostOrder);
}

// ---- the envelope section of a modulator ----

using YGeneratorTimeParameter = YGeneratorBoundParameter<YTimeParameter>;
using YGeneratorGainParameter = YGeneratorBoundParameter<YDecibelGainParameter>;
using YGeneratorPercentBoundParameter = YGeneratorBoundParameter<YPercentParameter>;
using YGeneratorLogFrequencyParameter = YGeneratorBoundParameter<YContinuousParameterOf<YLogFrequencyValue>>;

// The parameter objects of a modulator's envelope section, in construction
// order; the modulator names, ranges and binds them. Destroyed in reverse.
struct YEnvelopeSectionParameterSet {
  // Identifier and display name of each parameter, in member order.
  struct Name {
    const char* Identifier;
    const char* DisplayName;
  };
  static constexpr int32_t Count = 21;
  static const Name Names[Count];

  YGeneratorTimeParameter Delay, Attack, Hold, Decay, Release, TremoloFadeIn;
  YGeneratorGainParameter Sustain, HoldLevel;
  YGeneratorPercentBoundParameter Smoothing, Tremolo;
  YGeneratorPercentBoundParameter AttackShape, DecayShape, ReleaseShape;
  YGeneratorLogFrequencyParameter TremoloRate;
  YGeneratorPercentBoundParameter Reserved6, Reserved11, Reserved12, Reserved16, Reserved17, Reserved19, Reserved20;

  // Calls visit(parameter, index) for every parameter in member order, with
  // the parameter's own class (for the initialisers).
  template <class Visit>
  void ForEach(Visit&& visit) {
    int32_t i = 0;
    auto each = [&](auto&... parameters) { (visit(parameters, i++), ...); };
    each(Delay, Attack, Hold, Decay, Release, TremoloFadeIn, Sustain, HoldLevel, Smoothing, Tremolo, AttackShape,
         DecayShape, ReleaseShape, TremoloRate, Reserved6, Reserved11, Reserved12, Reserved16, Reserved17, Reserved19,
         Reserved20);
  }
  // The index-th parameter in member order, or null.
  YContinuousParameter* Get(int32_t index);
};

// The category texts of the modulator menus, in their order.
inline constexpr const char* ModulatorCategoryNames[7] = {"Envelope",         "Attack",  "Note",  "Controllers",
                                                          "Main controllers", "Special", "Custom"};
