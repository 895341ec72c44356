#include "modulation/modulator/YLFOEnvelopeSection.h"

#include "modulation/modulator/YModulatorSections.h"

YLFOEnvelopeSection::YLFOEnvelopeSection()
    : LFOModulation(NumberStore(Numbers.LFOModulation, 0.0), 0.0, 1.0),
      Phase(NumberStore(Numbers.Phase, 0.0), 0.0, 1.0),
      IntervalSize(NumberStore(Numbers.IntervalSize, 0.0), 0.0, 1.0),
      Trigger(NumberStore(Numbers.Trigger, int8_t(0))),
      ThresholdOn(NumberStore(Numbers.ThresholdOn, 0.0)),
      ThresholdOff(NumberStore(Numbers.ThresholdOff, 0.0)),
      DetectorAttack(UnitStore(), 0.0, 1.0),
      DetectorRelease(UnitStore(), 0.0, 1.0),
      DetectorHold(UnitStore(), 0.0, 1.0),
      RMSLength(UnitStore(), 0.0, 1.0),
      BandpassMin(NumberStore(Numbers.BandpassMin, BandLow), BandLow, BandHigh, true),
      BandpassMax(NumberStore(Numbers.BandpassMax, BandHigh), BandLow, BandHigh, true),
      BandpassQ(NumberStore(Numbers.BandpassQ, 0.0), 0.0, 1.0) {
  OnMarker.Bind(&ThresholdOn, YString("On"), 1);
  OffMarker.Bind(&ThresholdOff, YString("Off"), -1);
}
