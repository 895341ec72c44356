#include "modulation/modulator/YLFORandomSection.h"

#include "modulation/modulator/YModulatorSections.h"

YLFORandomSection::YLFORandomSection()
    : LFOModulation(UnitStore(), 0.0, 1.0),
      Speed(UnitStore(), 0.0, 1.0),
      Smoothness(UnitStore(), 0.0, 1.0),
      Phase(UnitStore(), 0.0, 1.0),
      IntervalSize(UnitStore(), 0.0, 1.0) {}
