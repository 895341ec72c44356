#include "modulation/modulator/YLFOPitchSection.h"

#include "modulation/modulator/YModulatorSections.h"

namespace {

YValueStore At440Hz() { return YValueStore::Own<double>(YLFOPitchSection::Log440Hz); }

}  // namespace

YLFOPitchSection::YLFOPitchSection()
    : LFOModulation(UnitStore(), 0.0, 1.0),
      MinFrequency(At440Hz()),
      MaxFrequency(At440Hz()),
      MinRecognizedFrequency(At440Hz()),
      MaxRecognizedFrequency(At440Hz()),
      PitchDetectionMode(YValueStore::Own<int32_t>(0), 0, &DetectionModeNames),
      Stabilization(YValueStore::Own<double>(1.0), 0.0, 1.0),
      Speed(UnitStore(), 0.0, 1.0),
      Threshold(YValueStore::Own<double>(1.0), 0.0, 1.0),
      DetectionAccuracy(UnitStore(), 0.0, 1.0),
      FFTSize(YValueStore::Own<int32_t>(0), 0, 1),
      AutoTuneSpeed(UnitStore(), 0.0, 1.0),
      AutoTuneDepth(UnitStore(), 0.0, 1.0),
      ShiftOctaves(YValueStore::Own<int32_t>(0), 0, 1),
      ShiftSemitones(YValueStore::Own<int32_t>(0), 0, 1),
      ShiftCents(UnitStore(), 0.0, 1.0) {
  // Value bars of the speed grow from the middle.
  Speed.GetTypedValue().SetOrigin(0.5);
}

YLFOPitchSection::~YLFOPitchSection() { PitchDetector.reset(); }
