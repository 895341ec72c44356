// YAudioPluginMB: the multiband plug-in's node of the settings tree: the
// crossover selection, the switches, its own parameter values, the band
// count with the active bands' values, the analyzer's element and the
// complete settings of the master and band plug-ins in sub-elements; then
// the core's part. Older documents name the crossover kind with four
// booleans, or call "Parallel" "Disabled"; both still load.

#include <algorithm>

#include "core/YGuard.h"
#include "core/YKeywordTable.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "plugin/YAudioPluginMB.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr char CrossoverModeKey[] = "CrossoverMode";
constexpr char CrossoverTypeKey[] = "CrossoverType";
constexpr char LinearPhaseKey[] = "LinearPhaseCrossover";
constexpr char LinearPhaseFixedQKey[] = "LinearPhaseCrossoverFixedQ";
constexpr char CrossoverDisabledKey[] = "CrossoverDisabled";
constexpr char CrossoverLevelKey[] = "CrossoverLevel";
// The older name of "Parallel".
constexpr char DisabledKindName[] = "Disabled";
constexpr char MasterEnabledKey[] = "MasterEnabled";
constexpr char StoreNestedOperation[] = "YAudioPluginMB::Store bands";

const YKeywordTable<YAudioPluginMB::KindCount> KindKeywords(YAudioPluginMB::KindNames);
const YKeywordTable<YAudioPluginMB::AnalogModeCount> AnalogModeKeywords(YAudioPluginMB::AnalogModeNames);

// The text of an attribute, empty when it is missing.
YString GetText(const YXmlNode& node, const char* key) {
  const YXmlAttribute* attribute = node.FindAttribute(YHashedName::FromAscii(key));
  return attribute != nullptr ? attribute->GetValue().ToString() : YString();
}

bool GetFlag(const YXmlNode& node, const char* key) {
  const YXmlAttribute* attribute = node.FindAttribute(YHashedName::FromAscii(key));
  return attribute != nullptr && attribute->GetValue().GetBool();
}

// A switch written only when it differs from its default; a missing one
// loads as the default.
void StoreFlag(const YSettingsArchive& archive, const char* key, uint8_t& member, bool defaultOn) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if ((member != 0) != defaultOn) node.SetAttribute(YHashedName::FromAscii(key), YVariant(member != 0));
    return;
  }
  const YXmlAttribute* attribute = node.FindAttribute(YHashedName::FromAscii(key));
  member = (attribute != nullptr ? attribute->GetValue().GetBool() : defaultOn) ? 1 : 0;
}

// The index of a stored name: its position in the table (no case, no
// accents), else the fallback (also for a missing or empty text).
int32_t FindName(const YKeywordTableBase& table, const YString& text, int32_t fallback) {
  if (text.IsEmpty()) return fallback;
  const int32_t index = table.Find(text.View());
  return index >= 0 ? index : fallback;
}

// Writes the selection's current index without a change notification.
void WriteIndex(YSelectionParameter& parameter, int32_t index) {
  parameter.GetSelectionValue().GetStore().Get<int32_t>() = index;
}

// A nested plug-in's complete settings in a node, with the archive's flags.
void StoreNestedPlugin(YAudioPlugin& nested, const YSettingsArchive& archive, YXmlNode& node) {
  YSettingsArchive sub = archive.ForSubItem(node);
  nested.Store(sub);
}

}  // namespace

void YAudioPluginMB::Store(YSettingsArchive& archive) {
  YGuard(StoreOperation, [&] {
    YXmlNode& node = archive.GetNode();
    const bool storing = archive.IsStoring();
    // The messages of a settings load start empty.
    GetSettingsContext().Text1 = YString();
    GetSettingsContext().Text2 = YString();

    if (storing) {
      node.SetAttribute(YHashedName::FromAscii(CrossoverModeKey), YVariant(CrossoverAnalogMode.GetValueText()));
    } else {
      WriteIndex(CrossoverAnalogMode,
                 FindName(AnalogModeKeywords, GetText(node, CrossoverModeKey), DefaultAnalogMode));
    }

    const YHashedName typeKey = YHashedName::FromAscii(CrossoverTypeKey);
    if (storing) {
      node.SetAttribute(typeKey, YVariant(CrossoverType.GetValueText()));
    } else if (node.FindAttribute(typeKey) == nullptr) {
      int32_t kind = KindAnalog;
      if (GetFlag(node, CrossoverDisabledKey)) {
        kind = KindParallel;
      } else if (GetFlag(node, CrossoverLevelKey)) {
        kind = KindLevel;
      } else if (GetFlag(node, LinearPhaseKey)) {
        kind = GetFlag(node, LinearPhaseFixedQKey) ? KindHybrid : KindLinearPhase;
      }
      YSelectionValue& value = CrossoverType.GetSelectionValue();
      value.SetIndex(kind);
      value.Clamp();
    } else {
      YVariant& stored = node.FindAttribute(typeKey)->GetValue();
      if (stored.Compare(YVariant(YString(DisabledKindName))) == 0)
        stored = YVariant(YString::FromCString(KindNames[KindParallel]));
      WriteIndex(CrossoverType, FindName(KindKeywords, stored.ToString(), KindAnalog));
    }

    StoreFlag(archive, "DryWetAffectsInputGain", DryWetAffectsInputGain, false);
    StoreFlag(archive, "DryWetAffectsInputPan", DryWetAffectsInputPan, true);
    StoreFlag(archive, "MBDryWetAffectsInputGain", MBDryWetAffectsInputGain,
              MBOptions.MBDryWetAffectsInputGainDefault);
    StoreFlag(archive, "MBDryWetAffectsOutputGain", MBDryWetAffectsOutputGain,
              MBOptions.MBDryWetAffectsOutputGainDefault);
    StoreFlag(archive, "FilterSideChain", FilterSideChain, true);
    StoreFlag(archive, "CollapsedBandEditor", CollapsedBandEditor, false);
    StoreFlag(archive, "CollapsedMultiBandMeters", CollapsedMultiBandMeters, true);

    for (YContinuousParameter* parameter :
         {static_cast<YContinuousParameter*>(&CrossoverLevelSlope),
          static_cast<YContinuousParameter*>(&CrossoverLevelValue),
          static_cast<YContinuousParameter*>(&CSSpectralResolution), static_cast<YContinuousParameter*>(&CSSlope),
          static_cast<YContinuousParameter*>(&CSSmoothing), static_cast<YContinuousParameter*>(&CSTransientResolution),
          static_cast<YContinuousParameter*>(&CSTransientRelease)}) {
      parameter->StoreValue(archive);
    }

    const YString analyzerName(AnalyzerElement);
    if (storing || node.HasSubItem(analyzerName)) {
      YXmlNode& element = node.GetOrAddSubItem(analyzerName);
      if (BandAnalyzer) BandAnalyzer->Store(archive.ForSubItem(element));
    }

    if (!MBOptions.Compact) {
      const YHashedName linkKey = YHashedName::FromAscii(LinkKey);
      if (storing) {
        node.SetAttribute(linkKey, YVariant(Link != 0));
      } else if (const YXmlAttribute* attribute = node.FindAttribute(linkKey)) {
        Link = attribute->GetValue().GetBool() ? 1 : 0;
      }
      StoreBandCount(archive);
    }

    if (MBOptions.DryWet) {
      DryWet.StoreValue(archive);
      StoreFlag(archive, "DryWet0", DryWetForced0, false);
      StoreFlag(archive, "DryWet100", DryWetForced100, false);
    }
    if (MBOptions.DryWet2) {
      DryWet2.StoreValue(archive);
      StoreFlag(archive, "DryWet20", DryWet2Forced0, false);
      StoreFlag(archive, "DryWet2100", DryWet2Forced100, false);
    }
    if (MBOptions.InputGain) InputGain.StoreValue(archive);
    if (MBOptions.OutputGain) OutputGain.StoreValue(archive);
    if (MBOptions.TempGain) TempGain.StoreValue(archive);
    if (MBOptions.SwitchableMaster) StoreFlag(archive, MasterEnabledKey, MasterEnabled, true);

    YGuard(StoreNestedOperation, [&] {
      if (MasterPlugin) StoreNestedPlugin(*MasterPlugin, archive, node.GetOrAddSubItem(YString(MasterElement)));
      if (storing || node.HasSubItem(NumberedName(BandElement, 0))) {
        const int32_t n = std::min(BandCount, BandPlugins.GetCount());
        for (int32_t i = 0; i < n; ++i) {
          StoreNestedPlugin(*BandPlugins[i], archive, node.GetOrAddSubItem(NumberedName(BandElement, i)));
        }
      } else if (!BandPlugins.IsEmpty()) {
        // The settings of one band plug-in: band 0 reads this very node.
        BandCount = 1;
        BandPlugins[0]->Store(archive);
      }
    });

    YAudioPlugin::Store(archive);
  });
}

void YAudioPluginMB::StoreBandCount(YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const YHashedName key = YHashedName::FromAscii(BandCountKey);
  if (archive.IsStoring()) {
    if (BandCount != 1) node.SetAttribute(key, YVariant(int32_t(BandCount)));
  } else {
    const YXmlAttribute* attribute = node.FindAttribute(key);
    const int32_t stored = attribute != nullptr ? attribute->GetValue().GetInt() : 1;
    BandCount = std::max(std::min(stored, BandPlugins.GetCount()), int32_t(1));
  }
  const int32_t n = std::min(BandCount, BandPlugins.GetCount());
  for (int32_t j = 0; j + 1 < n && j < Limits.GetCount(); ++j) Limits[j]->StoreValue(archive);
  for (int32_t i = 0; i < n; ++i) {
    BandGains[i]->StoreValue(archive);
    BandPanoramas[i]->StoreValue(archive);
    for (YSwitchParameter* flag : {BandMutes[i], BandBypasses[i]}) {
      flag->SerializeValue(archive, YString::FromString4(flag->GetIdentifier()), flag->GetDefault());
    }
  }
}
