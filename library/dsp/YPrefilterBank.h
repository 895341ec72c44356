#pragma once
// The fixed filter designs that several owners share.
//
// The side-chain phase splitter: eight second-order all-pass sections designed
// at 44.1 kHz whatever the running rate. Sections 0, 2, 4, 6 and 1, 3, 5, 7
// form two chains whose outputs stay 90 degrees apart from 50 Hz to 18 kHz.
// The side-chain filter's three-phase stage and the module stages use it.

#include <cstdint>

class YFilterSection;

constexpr int32_t kPrefilterSections = 8;

// Designs the eight sections in place.
void DesignPrefilterBank(YFilterSection* sections);

// The loudness weighting of ITU-R BS.1770 as two sections at any rate: a high
// shelf of +4 dB around 1.5 kHz, then a high-pass at 38 Hz whose pass-band gain
// is trimmed to 1. The side-chain filter and the gain compensation use it.
constexpr int32_t kLoudnessWeightingSections = 2;
void DesignLoudnessWeighting(YFilterSection* sections, double sampleRate);
