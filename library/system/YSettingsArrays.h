#pragma once
// Arrays in settings documents, one attribute per entry: the base name
// followed by the entry's index in decimal ("Item0", "Types3"). Loading also
// accepts the older form, a sub-item of that name whose required attribute
// "value" holds the entry; when both are present the sub-item wins. Values are
// read as text, so numbers stored as text, integers or doubles all load.
//
//   StoreDoubleArray(stepArchive, StepValues, count, "Item", 0, 1.0);
//
// A sub-item without "value" raises "Could not find required attribute
// ({0})." (entries read before it keep their new values).

#include <cstdint>

#include "core/YString.h"

class YSettingsArchive;

// Writes each of the first count values that differs from the default by
// 1e-10 or more as a double; reads them as decimal numbers ("." or "," as the
// decimal point), a missing entry as the default.
void StoreDoubleArray(const YSettingsArchive& archive, double* values, int32_t count, const YString& baseName,
                      int32_t firstIndex, double defaultValue);
// The same for 32-bit integers, read as an optional "-" and decimal digits up
// to the first other character.
void StoreIntArray(const YSettingsArchive& archive, int32_t* values, int32_t count, const YString& baseName,
                   int32_t firstIndex, int32_t defaultValue);
// The same for floats with the default 0 (the older numbered form of the
// generator's harmonic arrays).
void StoreFloatArray(const YSettingsArchive& archive, float* values, int32_t count, const YString& baseName,
                     int32_t firstIndex);
