#include "modulation/modulator/YLFORandomSection.h"

#include "modulation/modulator/YModulatorSections.h"

YLFORandomSection::YLFORandomSection()
    : LFOModulation(NumberStore(Numbers.LFOModulation, 0.0), 0.0, 1.0),
      Speed(NumberStore(Numbers.Speed, 0.0), 0.0, 1.0),
      Smoothness(NumberStore(Numbers.Smoothness, 0.0), 0.0, 1.0),
      Phase(NumberStore(Numbers.Phase, 0.0), 0.0, 1.0),
      IntervalSize(NumberStore(Numbers.IntervalSize, 0.0), 0.0, 1.0) {}
