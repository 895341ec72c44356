#include "modulation/modulator/YLFOEnvelopeSection.h"

#include "modulation/modulator/YModulatorSections.h"

YLFOEnvelopeSection::YLFOEnvelopeSection()
    : LFOModulation(UnitStore(), 0.0, 1.0),
      Phase(UnitStore(), 0.0, 1.0),
      IntervalSize(UnitStore(), 0.0, 1.0),
      ThresholdOn(YValueStore::Own<double>(0.0)),
      ThresholdOff(YValueStore::Own<double>(0.0)),
      DetectorAttack(UnitStore(), 0.0, 1.0),
      DetectorRelease(UnitStore(), 0.0, 1.0),
      DetectorHold(UnitStore(), 0.0, 1.0),
      RMSLength(UnitStore(), 0.0, 1.0),
      BandpassMin(YValueStore::Own<double>(BandLow), BandLow, BandHigh, true),
      BandpassMax(YValueStore::Own<double>(BandHigh), BandLow, BandHigh, true),
      BandpassQ(UnitStore(), 0.0, 1.0) {
  OnMarker.Bind(&ThresholdOn, YString("On"), 1);
  OffMarker.Bind(&ThresholdOff, YString("Off"), -1);
}
