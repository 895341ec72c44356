#include "modulation/modulator/YLFOFollowerSection.h"

#include "modulation/modulator/YModulatorSections.h"

YLFOFollowerSection::YLFOFollowerSection()
    : LFOModulation(UnitStore(), 0.0, 1.0),
      Attack(UnitStore(), 0.0, 1.0),
      Release(UnitStore(), 0.0, 1.0),
      Hold(UnitStore(), 0.0, 1.0),
      RMSLength(UnitStore(), 0.0, 1.0),
      Delay(UnitStore(), 0.0, 1.0),
      Phase(UnitStore(), 0.0, 1.0),
      IntervalSize(UnitStore(), 0.0, 1.0),
      LevelMin(YValueStore::Own<double>(0.0)),
      LevelMax(YValueStore::Own<double>(0.0)),
      Threshold(YValueStore::Own<double>(1.0), 0.0, 1.0),
      BandpassMin(YValueStore::Own<double>(BandLow), BandLow, BandHigh, true),
      BandpassMax(YValueStore::Own<double>(BandHigh), BandLow, BandHigh, true),
      BandpassQ(UnitStore(), 0.0, 1.0) {
  LevelMinMarker.Bind(&LevelMin, YString("Level Min"), 1);
  LevelMaxMarker.Bind(&LevelMax, YString("Level Max"), -1);
}
