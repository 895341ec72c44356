#include "midi/YTunerSettings.h"

#include <algorithm>
#include <cmath>

#include "core/YKeywordTable.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr double kEpsilon = 1e-10;

const char* const kModeKeywords[] = {"Robust", "Spectrum", "Loudest frequency"};

const YKeywordTable<3>& ModeKeywords() {
  static const YKeywordTable<3> table(kModeKeywords);
  return table;
}

#define TARNWICK_TUNER_KEY(Function, Text)                        \
  const YHashedName& Function() {                                 \
    static const YHashedName name = YHashedName::FromAscii(Text); \
    return name;                                                  \
  }
TARNWICK_TUNER_KEY(BaseFrequencyKey, "BaseFrequency")
TARNWICK_TUNER_KEY(HighAccuracyKey, "HighAccuracy")
TARNWICK_TUNER_KEY(MinFrequencyKey, "MinFrequency")
TARNWICK_TUNER_KEY(MaxFrequencyKey, "MaxFrequency")
TARNWICK_TUNER_KEY(StabilizationKey, "Stabilization")
TARNWICK_TUNER_KEY(ModeKey, "PitchDetectionMode")
TARNWICK_TUNER_KEY(LevelThresholdKey, "LevelThreshold")
TARNWICK_TUNER_KEY(MinAverageLevelKey, "MinAverageLevel")
TARNWICK_TUNER_KEY(HarmonicCountKey, "HarmonicCount")
TARNWICK_TUNER_KEY(MaxHarmonicDeviationKey, "MaxHarmonicDeviation")
TARNWICK_TUNER_KEY(TunerEnabledKey, "TunerEnabled")
TARNWICK_TUNER_KEY(PolyTunerEnabledKey, "PolyTunerEnabled")
#undef TARNWICK_TUNER_KEY

const YHashedName& NoteKey(int32_t slot) {
  static const YHashedName names[YTunerSettings::StringCount] = {
      YHashedName::FromAscii("Note0"), YHashedName::FromAscii("Note1"), YHashedName::FromAscii("Note2"),
      YHashedName::FromAscii("Note3"), YHashedName::FromAscii("Note4"), YHashedName::FromAscii("Note5"),
      YHashedName::FromAscii("Note6"), YHashedName::FromAscii("Note7")};
  return names[slot];
}

// One key in either direction: written when `differs`, read as `fallback` when missing.
template <typename T, typename Read>
T StoreKey(YXmlNode& node, bool storing, const YHashedName& key, T value, bool differs, T fallback, Read read) {
  if (storing) {
    if (differs) node.SetAttribute(key, YVariant(value));
    return value;
  }
  return node.HasAttribute(key) ? read(node.GetAttribute()) : fallback;
}

double StoreDouble(YXmlNode& node, bool storing, const YHashedName& key, double value, double fallback) {
  return StoreKey(node, storing, key, value, !(std::fabs(value - fallback) < kEpsilon), fallback,
                  [](const YVariant& v) { return v.GetDouble(); });
}

bool StoreBool(YXmlNode& node, bool storing, const YHashedName& key, bool value, bool fallback) {
  // Switches on by default are written when off, the others when on.
  return StoreKey(node, storing, key, value, value != fallback, fallback,
                  [](const YVariant& v) { return v.GetBool(); });
}

int32_t StoreInt(YXmlNode& node, bool storing, const YHashedName& key, int32_t value, int32_t fallback) {
  return StoreKey(node, storing, key, value, value != fallback, fallback,
                  [](const YVariant& v) { return v.GetInt(); });
}

}  // namespace

YTunerSettings::YTunerSettings(const YTunerSettings& other) : YEventReceiver() { CopyValues(other); }

YTunerSettings& YTunerSettings::operator=(const YTunerSettings& other) {
  if (this != &other) CopyValues(other);
  return *this;
}

void YTunerSettings::CopyValues(const YTunerSettings& other) {
  SetBaseFrequency(other.GetBaseFrequency());
  SetHighAccuracy(other.GetHighAccuracy());
  SetMinFrequency(other.GetMinFrequency());
  SetMaxFrequency(other.GetMaxFrequency());
  SetStabilization(other.GetStabilization());
  SetPitchDetectionMode(other.GetPitchDetectionMode());
  for (int32_t i = 0; i < StringCount; ++i) SetNote(i, other.GetNote(i));
  SetLevelThreshold(other.GetLevelThreshold());
  SetMinAverageLevel(other.GetMinAverageLevel());
  SetHarmonicCount(other.GetHarmonicCount());
  SetMaxHarmonicDeviation(other.GetMaxHarmonicDeviation());
  SetTunerEnabled(other.GetTunerEnabled());
  SetPolyTunerEnabled(other.GetPolyTunerEnabled());
}

bool YTunerSettings::SetBaseFrequency(double hz) {
  if (!std::isfinite(hz)) return false;
  BaseFrequency.store(std::clamp(hz, MinBaseFrequency, MaxBaseFrequency), std::memory_order_relaxed);
  return true;
}

void YTunerSettings::SetHarmonicCount(int32_t count) {
  HarmonicCount.store(std::clamp(count, int32_t(1), MaxHarmonics), std::memory_order_relaxed);
}

const char* YTunerSettings::ModeKeyword(int32_t mode) {
  return mode >= 0 && mode < 3 ? kModeKeywords[mode] : kModeKeywords[0];
}

int32_t YTunerSettings::ModeOfKeyword(YTextView word) {
  if (word.Length == 0) return 0;
  return std::max(ModeKeywords().Find(word), int32_t(0));
}

void YTunerSettings::Store(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const bool storing = archive.IsStoring();

  const double base = StoreDouble(node, storing, BaseFrequencyKey(), GetBaseFrequency(), 440.0);
  // A stored value that is not finite is refused: the default stands.
  if (!storing && !SetBaseFrequency(base)) SetBaseFrequency(440.0);
  SetHighAccuracy(StoreBool(node, storing, HighAccuracyKey(), GetHighAccuracy(), false));
  SetMinFrequency(StoreDouble(node, storing, MinFrequencyKey(), GetMinFrequency(), 20.0));
  SetMaxFrequency(StoreDouble(node, storing, MaxFrequencyKey(), GetMaxFrequency(), 1000.0));
  SetStabilization(StoreDouble(node, storing, StabilizationKey(), GetStabilization(), 0.1));
  if (storing) {
    node.SetAttribute(ModeKey(), YVariant(YString::FromCString(ModeKeyword(GetPitchDetectionMode()))));
  } else {
    SetPitchDetectionMode(node.HasAttribute(ModeKey()) ? ModeOfKeyword(node.GetAttribute().ToString()) : 0);
  }
  for (int32_t i = 0; i < StringCount; ++i)
    SetNote(i, StoreInt(node, storing, NoteKey(i), GetNote(i), DefaultNotes[i]));
  SetLevelThreshold(StoreDouble(node, storing, LevelThresholdKey(), GetLevelThreshold(), DefaultLevelThreshold));
  SetMinAverageLevel(StoreDouble(node, storing, MinAverageLevelKey(), GetMinAverageLevel(), 0.01));
  SetHarmonicCount(StoreInt(node, storing, HarmonicCountKey(), GetHarmonicCount(), 4));
  SetMaxHarmonicDeviation(StoreDouble(node, storing, MaxHarmonicDeviationKey(), GetMaxHarmonicDeviation(), 0.05));
  SetTunerEnabled(StoreBool(node, storing, TunerEnabledKey(), GetTunerEnabled(), true));
  SetPolyTunerEnabled(StoreBool(node, storing, PolyTunerEnabledKey(), GetPolyTunerEnabled(), true));
}

int32_t TunerNearerPowerOfTwo(int32_t n) {
  if (n < 3) return n;
  int64_t c = 1;
  while (c < n) c <<= 1;
  const int64_t nearer = std::llabs(c - n) < std::llabs(c / 2 - n) ? c : c / 2;
  return nearer > INT32_MAX ? int32_t(c / 2) : int32_t(nearer);
}
