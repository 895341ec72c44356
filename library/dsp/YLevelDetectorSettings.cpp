#include "dsp/YLevelDetectorSettings.h"

#include <cmath>

#include "core/YKeywordTable.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// Numbers closer than this to their default are not written.
constexpr double Tolerance = 1e-10;

const YLevelDetectorSettings Defaults;

#define TARNWICK_DETECTOR_KEY(Function, Text)                     \
  const YHashedName& Function() {                                 \
    static const YHashedName name = YHashedName::FromAscii(Text); \
    return name;                                                  \
  }
TARNWICK_DETECTOR_KEY(AttackKey, "Attack")
TARNWICK_DETECTOR_KEY(ReleaseKey, "Release")
TARNWICK_DETECTOR_KEY(ReleaseMinKey, "ReleaseMin")
TARNWICK_DETECTOR_KEY(AutoReleaseSpeedKey, "AutoReleaseSpeed")
TARNWICK_DETECTOR_KEY(ThresholdKey, "Threshold")
TARNWICK_DETECTOR_KEY(RMSLengthKey, "RMSLength")
TARNWICK_DETECTOR_KEY(PeakHoldKey, "PeakHold")
TARNWICK_DETECTOR_KEY(TrueRMSKey, "TrueRMS")
TARNWICK_DETECTOR_KEY(TrueHoldKey, "TrueHold")
TARNWICK_DETECTOR_KEY(LimitLevelKey, "LimitLevel")
TARNWICK_DETECTOR_KEY(ReleaseTimeModeKey, "ReleaseTimeMode")
TARNWICK_DETECTOR_KEY(AttackModeKey, "AttackMode")
TARNWICK_DETECTOR_KEY(ReleaseModeKey, "ReleaseMode")
#undef TARNWICK_DETECTOR_KEY

void StoreNumber(YXmlNode& node, bool storing, const YHashedName& key, double& field, double fallback) {
  if (storing) {
    if (!(std::fabs(field - fallback) < Tolerance)) node.SetAttribute(key, YVariant(field));
    return;
  }
  field = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : fallback;
}

// Written only when it equals writtenWhen (switches on by default are written
// when off, the others when on); a missing attribute reads as missing.
void StoreSwitch(YXmlNode& node, bool storing, const YHashedName& key, bool& field, bool writtenWhen, bool missing) {
  if (storing) {
    if (field == writtenWhen) node.SetAttribute(key, YVariant(field));
    return;
  }
  field = node.HasAttribute(key) ? node.GetAttribute().GetBool() : missing;
}

// A mode stored by its name, written when it is not the default. Reading
// looks the text up in the table; `unknown` maps the lookup's result (-1 for
// a name it does not know) to the mode loaded.
template <int32_t N, typename Unknown>
void StoreMode(YXmlNode& node, bool storing, const YHashedName& key, int32_t& field, int32_t fallback,
               const YKeywordTable<N>& names, Unknown&& unknown) {
  if (storing) {
    if (field != fallback) node.SetAttribute(key, YVariant(YString::FromCString(names.GetKeyword(field))));
    return;
  }
  if (!node.HasAttribute(key)) {
    field = fallback;
    return;
  }
  const YString text = node.GetAttribute().ToString();
  field = text.IsEmpty() ? fallback : unknown(names.Find(text.View()));
}

}  // namespace

void YLevelDetectorSettings::SetDefaults() {
  const double rate = SampleRate;
  *this = Defaults;
  SampleRate = rate;
}

const char* YLevelDetectorSettings::GetReleaseTimeModeName(int32_t mode) {
  return ReleaseTimeModeKeywords().GetKeyword(mode);
}

const char* YLevelDetectorSettings::GetShapeModeName(int32_t mode) {
  return AttackReleaseModeKeywords().GetKeyword(mode);
}

int32_t YLevelDetectorSettings::FindShapeMode(YTextView name) { return AttackReleaseModeKeywords().Find(name); }

void YLevelDetectorSettings::Store(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const bool storing = archive.IsStoring();
  StoreNumber(node, storing, AttackKey(), Attack, Defaults.Attack);
  StoreNumber(node, storing, ReleaseKey(), Release, Defaults.Release);
  StoreNumber(node, storing, ReleaseMinKey(), ReleaseMin, Defaults.ReleaseMin);
  StoreNumber(node, storing, AutoReleaseSpeedKey(), AutoReleaseSpeed, Defaults.AutoReleaseSpeed);
  StoreNumber(node, storing, ThresholdKey(), Threshold, Defaults.Threshold);
  StoreNumber(node, storing, RMSLengthKey(), RMSLength, Defaults.RMSLength);
  StoreNumber(node, storing, PeakHoldKey(), PeakHold, Defaults.PeakHold);
  StoreSwitch(node, storing, TrueRMSKey(), TrueRMS, false, true);
  StoreSwitch(node, storing, TrueHoldKey(), TrueHold, true, false);
  StoreSwitch(node, storing, LimitLevelKey(), LimitLevel, true, false);
  // "Manual" and unknown names both load as "Manual".
  StoreMode(node, storing, ReleaseTimeModeKey(), ReleaseTimeMode, YReleaseTimeMode::Manual, ReleaseTimeModeKeywords(),
            [](int32_t found) { return found < 1 ? int32_t(YReleaseTimeMode::Manual) : found; });
  const auto shape = [](int32_t found) { return found < 0 ? int32_t(YDetectorShapeMode::Fast) : found; };
  StoreMode(node, storing, AttackModeKey(), AttackMode, YDetectorShapeMode::Fast, AttackReleaseModeKeywords(), shape);
  StoreMode(node, storing, ReleaseModeKey(), ReleaseMode, YDetectorShapeMode::Fast, AttackReleaseModeKeywords(),
            shape);
}
