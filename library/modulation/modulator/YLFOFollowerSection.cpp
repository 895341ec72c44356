#include "modulation/modulator/YLFOFollowerSection.h"

#include "modulation/modulator/YModulatorSections.h"

YLFOFollowerSection::YLFOFollowerSection()
    : LFOModulation(NumberStore(Numbers.LFOModulation, 0.0), 0.0, 1.0),
      Attack(UnitStore(), 0.0, 1.0),
      Release(UnitStore(), 0.0, 1.0),
      Hold(UnitStore(), 0.0, 1.0),
      RMSLength(UnitStore(), 0.0, 1.0),
      Delay(UnitStore(), 0.0, 1.0),
      Phase(NumberStore(Numbers.Phase, 0.0), 0.0, 1.0),
      IntervalSize(NumberStore(Numbers.IntervalSize, 0.0), 0.0, 1.0),
      LevelMin(NumberStore(Numbers.LevelMin, 0.0)),
      LevelMax(NumberStore(Numbers.LevelMax, 0.0)),
      Threshold(NumberStore(Numbers.Threshold, 1.0), 0.0, 1.0),
      BandpassMin(NumberStore(Numbers.BandpassMin, BandLow), BandLow, BandHigh, true),
      BandpassMax(NumberStore(Numbers.BandpassMax, BandHigh), BandLow, BandHigh, true),
      BandpassQ(NumberStore(Numbers.BandpassQ, 0.0), 0.0, 1.0) {
  LevelMinMarker.Bind(&LevelMin, YString("Level Min"), 1);
  LevelMaxMarker.Bind(&LevelMax, YString("Level Max"), -1);
}
