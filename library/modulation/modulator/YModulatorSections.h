#pragma once
// What the modulator sections share when they construct their parameters.

#include "params/YValue.h"

// The band-pass limits of the detectors, in Hz.
inline constexpr double BandLow = 20.0;
inline constexpr double BandHigh = 20000.0;

// The store of a parameter constructed at 0 with the generic range 0..1.
inline YValueStore UnitStore() { return YValueStore::Own<double>(0.0); }
