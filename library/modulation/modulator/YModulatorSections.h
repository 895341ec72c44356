#pragma once
// What the modulator sections share when they construct their parameters.

#include "params/YValue.h"

// The band-pass limits of the detectors, in Hz.
inline constexpr double BandLow = 20.0;
inline constexpr double BandHigh = 20000.0;

// The store of a parameter constructed at 0 with the generic range 0..1.
inline YValueStore UnitStore() { return YValueStore::Own<double>(0.0); }

// The store of a parameter on an owner's number (a section's block numbers),
// which starts at `start` and is marked changed as a store of the
// parameter's own starts; the parameter reads and writes it in place.
template <typename T>
YValueStore NumberStore(T& number, T start) {
  number = start;
  YValueStore store = YValueStore::Bind(number);
  store.MarkChanged();
  return store;
}
