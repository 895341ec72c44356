#include "params/YSectionParameters.h"

const YEnvelopeSectionParameterSet::Name YEnvelopeSectionParameterSet::Names[Count] = {
    {"Delay", "Delay"},
    {"Attack", "Attack"},
    {"Hold", "Hold"},
    {"Decay", "Decay"},
    {"Release", "Release"},
    {"TremoloFadeIn", "Tremolo fade-in"},
    {"Sustain", "Sustain"},
    {"HoldLevel", "Hold level"},
    {"Smoothing", "Smoothing"},
    {"Tremolo", "Tremolo"},
    {"AttackShape", "Attack shape"},
    {"DecayShape", "Decay shape"},
    {"ReleaseShape", "Release shape"},
    {"TremoloRate", "Tremolo rate"},
    {"Reserved 6", "Reserved 6"},
    {"Reserved 11", "Reserved 11"},
    {"Reserved 12", "Reserved 12"},
    {"Reserved 16", "Reserved 16"},
    {"Reserved 17", "Reserved 17"},
    {"Reserved 19", "Reserved 19"},
    {"Reserved 20", "Reserved 20"},
};

YContinuousParameter* YEnvelopeSectionParameterSet::Get(int32_t index) {
  YContinuousParameter* found = nullptr;
  ForEach([&](YContinuousParameter& parameter, int32_t i) {
    if (i == index) found = &parameter;
  });
  return found;
}
