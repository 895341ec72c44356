#include "modulation/YADSRParameters.h"

namespace {

// Display names in the order of the values.
constexpr const char* kDisplayNames[YADSR::ValueCount] = {"Delay",         "Attack",       "Hold",
                                                          "Decay",         "Release",      "Tremolo fade-in",
                                                          "Sustain",       "Smoothing",    "Hold level",
                                                          "Tremolo",       "Attack shape", "Decay shape",
                                                          "Release shape", "Tremolo rate"};

// The values whose parameters exist only with option 0.
bool NeedsOptionZero(int32_t index) {
  return index == YADSR::ValueTremoloFadeIn || index == YADSR::ValueHoldLevel || index == YADSR::ValueTremolo ||
         index == YADSR::ValueTremoloRate;
}

// The levels and percentages keep the range 0..1 of their construction.
bool KeepsConstructedRange(int32_t index) {
  return index == YADSR::ValueSustain || index == YADSR::ValueSmoothing || index == YADSR::ValueHoldLevel ||
         index == YADSR::ValueTremolo;
}

}  // namespace

YADSRParameters::YADSRParameters() {
  // 0 dB until the generator's value is bound.
  Parameters.Sustain.GetDoubleValue().SetDefault(1.0);
  Parameters.HoldLevel.GetDoubleValue().SetDefault(1.0);
}

YADSRParameters::~YADSRParameters() {
  if (Generator != nullptr && Generator->OwnerParameters == this) Generator->OwnerParameters = nullptr;
}

bool YADSRParameters::IsCreated(int32_t valueIndex) const {
  if (Generator == nullptr || valueIndex < 0 || valueIndex >= YADSR::ValueCount) return false;
  return !NeedsOptionZero(valueIndex) || (Options & OptionTremoloAndHold) != 0;
}

YContinuousParameter* YADSRParameters::GetParameter(int32_t valueIndex) {
  if (!IsCreated(valueIndex)) return nullptr;
  YEnvelopeSectionParameterSet& p = Parameters;
  YContinuousParameter* const byValue[YADSR::ValueCount] = {&p.Delay,        &p.Attack,      &p.Hold,
                                                            &p.Decay,        &p.Release,     &p.TremoloFadeIn,
                                                            &p.Sustain,      &p.Smoothing,   &p.HoldLevel,
                                                            &p.Tremolo,      &p.AttackShape, &p.DecayShape,
                                                            &p.ReleaseShape, &p.TremoloRate};
  return byValue[valueIndex];
}

void YADSRParameters::Initialize(YADSR& generator, const YString& groupName) {
  Generator = &generator;
  generator.OwnerParameters = this;
  GroupName = groupName;
  const YParameterSection section{&generator, HostOrderBase};
  YEnvelopeSectionParameterSet& p = Parameters;

  // Each parameter is bound to its value in the edited block, its processing
  // number to the active block, and listens to the generator's event of it.
  auto bind = [&](auto& parameter, int32_t index) {
    if (!IsCreated(index)) return;
    const YString name = YString::FromCString(kDisplayNames[index]);
    const YString identifier = YString::FromCString(YADSR::ValueTable[index].Key);
    double* value = &generator.EditedValues[index];
    double* target = &generator.ActiveValues[index];
    YPlainEvent* event = &generator.ValueChanged[index];
    if (KeepsConstructedRange(index)) {
      InitParameterBound(parameter, section, name, identifier, value, target, event);
    } else {
      InitParameterWithRange(parameter, section, name, identifier, YADSR::ValueTable[index].Min,
                             YADSR::ValueTable[index].Max, value, target, event);
    }
  };
  bind(p.Delay, YADSR::ValueDelay);
  bind(p.Attack, YADSR::ValueAttack);
  bind(p.Hold, YADSR::ValueHold);
  bind(p.Decay, YADSR::ValueDecay);
  bind(p.Release, YADSR::ValueRelease);
  bind(p.TremoloFadeIn, YADSR::ValueTremoloFadeIn);
  bind(p.Sustain, YADSR::ValueSustain);
  bind(p.Smoothing, YADSR::ValueSmoothing);
  bind(p.HoldLevel, YADSR::ValueHoldLevel);
  bind(p.Tremolo, YADSR::ValueTremolo);
  bind(p.AttackShape, YADSR::ValueAttackShape);
  bind(p.DecayShape, YADSR::ValueDecayShape);
  bind(p.ReleaseShape, YADSR::ValueReleaseShape);
  bind(p.TremoloRate, YADSR::ValueTremoloRate);
}
