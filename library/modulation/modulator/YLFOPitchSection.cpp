#include "modulation/modulator/YLFOPitchSection.h"

#include "modulation/modulator/YModulatorSections.h"

namespace {

YValueStore At440Hz(double& number) { return NumberStore(number, YLFOPitchSection::Log440Hz); }

}  // namespace

YLFOPitchSection::YLFOPitchSection()
    : LFOModulation(NumberStore(Numbers.LFOModulation, 0.0), 0.0, 1.0),
      MinFrequency(At440Hz(Numbers.MinFrequency)),
      MaxFrequency(At440Hz(Numbers.MaxFrequency)),
      MinRecognizedFrequency(At440Hz(Numbers.MinRecognizedFrequency)),
      MaxRecognizedFrequency(At440Hz(Numbers.MaxRecognizedFrequency)),
      PitchDetectionMode(NumberStore(Numbers.PitchDetectionMode, 0), 0, &DetectionModeNames),
      Stabilization(NumberStore(Numbers.Stabilization, 1.0), 0.0, 1.0),
      Speed(NumberStore(Numbers.Speed, 0.0), 0.0, 1.0),
      Threshold(NumberStore(Numbers.Threshold, 1.0), 0.0, 1.0),
      DetectionAccuracy(NumberStore(Numbers.DetectionAccuracy, 0.0), 0.0, 1.0),
      FFTSize(NumberStore(Numbers.FFTSize, 0), 0, 1),
      AutoTuneSpeed(NumberStore(Numbers.AutoTuneSpeed, 0.0), 0.0, 1.0),
      AutoTuneDepth(NumberStore(Numbers.AutoTuneDepth, 0.0), 0.0, 1.0),
      ShiftOctaves(NumberStore(Numbers.ShiftOctaves, 0), 0, 1),
      ShiftSemitones(NumberStore(Numbers.ShiftSemitones, 0), 0, 1),
      ShiftCents(NumberStore(Numbers.ShiftCents, 0.0), 0.0, 1.0) {
  // Value bars of the speed grow from the middle.
  Speed.GetTypedValue().SetOrigin(0.5);
}

YLFOPitchSection::~YLFOPitchSection() { PitchDetector.reset(); }
