#pragma once
// YADSRParameters: the fourteen parameters through which a YADSR's values are
// offered as plug-in parameters (the "MIDI Envelope" mode of a modulator).
// Each parameter keeps its value in the generator's edited block and writes
// its processing number into the active block; a change marks the generator
// for a rebuild, a commit copies the whole edited block into the active one,
// and a change the generator makes itself (YADSR::SetValue) makes the
// parameter send its change. The parameter objects are those of the
// modulator's envelope section (YEnvelopeSectionParameterSet). The set must
// not outlive its generator: owners declare it after the generator.
//
//   YADSRParameters set;                  // a member of the envelope section
//   set.Initialize(adsr, YString());      // once, before processing starts
//   set.ForEachParameter([&](YContinuousParameter& p) { p.AddToParameterList(list, set.GroupName); });

#include <cstdint>

#include "core/YString.h"
#include "modulation/YADSR.h"
#include "params/YSectionParameters.h"

class YADSRParameters {
 public:
  // Option 0: the tremolo and hold parameters ("Tremolo fade-in", "Hold
  // level", "Tremolo", "Tremolo rate"). Option 1 is off in every set.
  static constexpr uint8_t OptionTremoloAndHold = 0x01;
  static constexpr uint8_t OptionReserved = 0x02;

  YADSRParameters();
  virtual ~YADSRParameters();
  YADSRParameters(const YADSRParameters&) = delete;
  YADSRParameters& operator=(const YADSRParameters&) = delete;

  // Binds the set to the generator (and the generator to the set), takes the
  // group name and creates the parameters; with option 0 off the tremolo and
  // hold parameters stay uninitialised. Defaults of the times, shapes and the
  // tremolo rate are the generator's values now.
  void Initialize(YADSR& generator, const YString& groupName);

  // The parameter bound to value index (YADSR::Value...), or null when the set
  // does not create it.
  YContinuousParameter* GetParameter(int32_t valueIndex);
  // Calls visit(parameter) for each created parameter in creation (and
  // registration) order, which is the order of the values.
  template <class Visit>
  void ForEachParameter(Visit&& visit);

  // Adds every created parameter (with its modulation's parameters) to the
  // plug-in's parameter list under GroupName, in ForEachParameter's order;
  // the host ordering keys stay those of Initialize.
  template <class List>
  void Register(List& list) {
    ForEachParameter([&](YContinuousParameter& parameter) { parameter.AddToParameterList(list, GroupName); });
  }

  // Host ordering key of every parameter (0 in a modulator).
  int32_t HostOrderBase = 0;
  YADSR* Generator = nullptr;
  YString GroupName;
  uint8_t Options = OptionTremoloAndHold;
  YEnvelopeSectionParameterSet Parameters;

 private:
  bool IsCreated(int32_t valueIndex) const;
};

template <class Visit>
void YADSRParameters::ForEachParameter(Visit&& visit) {
  for (int32_t index = 0; index < YADSR::ValueCount; ++index) {
    if (YContinuousParameter* parameter = GetParameter(index)) visit(*parameter);
  }
}
