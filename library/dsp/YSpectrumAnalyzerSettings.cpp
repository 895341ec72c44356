// YSpectrumAnalyzer::SerializeSettings: every option of an analyzer in one
// settings node, in a fixed order, with the older keys "FFTSize", "Overlap"
// and "ShowComparison" read in place of the current ones.

#include <algorithm>
#include <cmath>

#include "core/YKeywordTable.h"
#include "core/YLocker.h"
#include "core/YVariant.h"
#include "dsp/YSpectrumAnalyzer.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

YHashedName SettingKey(const char* name) { return YHashedName::FromAscii(name); }

void StoreSettingDouble(const YSettingsArchive& archive, const char* key, double& value, double fallback) {
  YSettingsValues::StoreNumber(archive, SettingKey(key), value, fallback);
}

void StoreSettingInt(const YSettingsArchive& archive, const char* key, int32_t& value, int32_t fallback) {
  YSettingsValues::StoreInt(archive, SettingKey(key), value, fallback);
}

void StoreSettingBool(const YSettingsArchive& archive, const char* key, bool& value, bool fallback) {
  YSettingsValues::StoreBool(archive, SettingKey(key), value, fallback);
}

// An enumeration stored by its keyword; an empty or unknown one loads the
// default. always: written even when it is the default.
template <int32_t N>
void StoreSettingKeyword(const YSettingsArchive& archive, const char* key, int32_t& index,
                         const YKeywordTable<N>& table, int32_t fallback, bool always) {
  YXmlNode& node = archive.GetNode();
  const YHashedName name = SettingKey(key);
  if (archive.IsStoring()) {
    if (always || index != fallback) node.SetAttribute(name, YVariant(YString::FromCString(table.GetKeyword(index))));
    return;
  }
  if (!node.HasAttribute(name)) {
    index = fallback;
    return;
  }
  const int32_t found = table.Find(node.GetAttributeText(name, YString()).View());
  index = found >= 0 ? found : fallback;
}

// Takes or adds a sub-item and gives it the parent's direction.
YSettingsArchive SettingSubArchive(const YSettingsArchive& archive, const char* name) {
  return archive.ForSubItem(archive.GetNode().GetOrAddSubItem(YString::FromCString(name)));
}

// Removes a sub-item that holds nothing.
void DropEmptySubItem(YXmlNode& parent, YXmlNode& child) {
  if (child.GetAttributeCount() == 0 && child.GetSubItemCount() == 0) parent.RemoveSubItem(&child, false);
}

}  // namespace

void YSpectrumAnalyzer::SerializeSettings(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const bool loading = archive.IsLoading();

  // 1. The scalar options.
  StoreSettingBool(archive, "Enabled", Enabled, true);
  StoreSettingInt(archive, "Source", Source, 3);
  if (loading) Source = std::clamp(Source, 0, SourceCount - 1);
  if ((Options & (InputSource | SideChainSource)) == 0) Source = 0;
  StoreSettingDouble(archive, "Slope", Slope, 3.0);
  StoreSettingDouble(archive, "Gain", Gain, 0.0);
  StoreSettingDouble(archive, "Deharmonize", Deharmonize, 0.0);
  StoreSettingDouble(archive, "Decay", Decay, 0.0);
  if (loading) Decay = std::clamp(Decay, 0.0, 1.0);
  StoreSettingKeyword(archive, "AnalyzerChannelMode", ChannelMode, AnalyzerChannelModeKeywords(), Mix, false);
  StoreSettingBool(archive, "Normalize", Normalize, true);
  StoreSettingBool(archive, "NormalizeAbove0", NormalizeAbove0, true);
  StoreSettingBool(archive, "Freeze", Freeze, false);
  StoreSettingBool(archive, "SuperResolution", SuperResolution, false);
  StoreSettingInt(archive, "ViewType", ViewType, 0);
  if (loading) ViewType = std::clamp(ViewType, 0, ViewTypeCount - 1);
  StoreFloatSetting(archive, "Alpha", Alpha, DefaultAlpha);
  StoreSettingDouble(archive, "AverageLength", AverageLength, 0.3);
  if (loading) AverageLength = std::clamp(AverageLength, 0.0, MaxAverageLength);
  StoreSettingDouble(archive, "Smoothness", Smoothness, 0.01);
  StoreSettingDouble(archive, "MinSmoothness", MinSmoothness, 1.0);
  StoreSettingDouble(archive, "TimeResolution", TimeResolution, 0.0);
  StoreSettingDouble(archive, "PeakDetection", PeakDetection, 0.0);
  StoreSettingDouble(archive, "PeakDetectionThreshold", PeakThreshold, -40.0);
  StoreSettingBool(archive, "MaximizedSmoothing", MaximizedSmoothing, false);
  StoreSettingBool(archive, "LogAveraging", LogAveraging, true);
  StoreSettingBool(archive, "EnableWhenHidden", EnableWhenHidden, false);
  StoreSettingBool(archive, "UsePeakMax", UsePeakMax, true);
  StoreSettingBool(archive, "RainbowEnabled", RainbowEnabled, false);
  StoreFloatSetting(archive, "RainbowAlpha", RainbowAlpha, 0.6);

  // 2. The smoothing envelope; the bank reads it under its lock.
  {
    YLocker lock(&Smoothing.GetLock());
    YEnvelope& envelope = Smoothing.GetEnvelope();
    envelope.Serialize(SettingSubArchive(archive, YSmoothingKernelBank::EnvelopeName), true);
    if (envelope.GetPointCount() == 0) envelope.Reset(1.0, 0.0);
  }
  if (loading) UpdateSmoothing();

  // 3. The zoom range lives with the editor side.
  if (Display) Display->SerializeZoom(archive);

  // 4, 5. Level range and analysis sizes, with the older sizes in samples.
  StoreSettingInt(archive, "ResolutiondB", ResolutionDb, -60);
  if (loading) ResolutionDb = std::clamp(ResolutionDb, MinResolutionDb, MaxResolutionDb);
  StoreSettingInt(archive, "FFTSizePow", FFTSizePow, 12);
  if (loading && node.HasAttribute(SettingKey("FFTSize"))) FFTSizePow = LegacyPow(node.GetAttribute().GetInt64());
  if (loading) FFTSizePow = std::clamp(FFTSizePow, MinFFTSizePow, MaxFFTSizePow);
  StoreSettingInt(archive, "OverlapPow", OverlapPow, 2);
  if (loading && node.HasAttribute(SettingKey("Overlap"))) OverlapPow = LegacyPow(node.GetAttribute().GetInt64());
  if (loading) OverlapPow = std::clamp(OverlapPow, 0, MaxOverlapPow);

  // 6. Always written.
  StoreSettingKeyword(archive, "WindowType", WindowType, WindowTypeKeywords(), YSignalWindow::Hann, true);
  if (loading) {
    AxisColor = ReadColorAttribute(node, "AxisColor", 0);
    GridColor = ReadColorAttribute(node, "GridColor", 0);
  } else {
    WriteColorAttribute(node, "AxisColor", AxisColor);
    WriteColorAttribute(node, "GridColor", GridColor);
  }

  // 7. The prefilter weighting.
  {
    const YSettingsArchive prefilter = SettingSubArchive(archive, "Prefiltering");
    Prefilter.Serialize(prefilter, true);
    if (Prefilter.GetPointCount() == 0) Prefilter.Reset(0.0, 0.0);
    StoreSettingDouble(prefilter, "Depth", Depth, 1.0);
  }

  // 8. The four curve types.
  SerializeCurveTypes(archive);

  // 9. The comparison curve, with the older switch.
  StoreSettingBool(archive, "ComparisonEnable", ComparisonEnabled, false);
  if (loading && node.HasAttribute(SettingKey("ShowComparison"))) ComparisonEnabled = node.GetAttribute().GetBool();
  if (ComparisonEnabled) {
    const YSettingsArchive comparison = SettingSubArchive(archive, "Comparison");
    SerializeSpectrumLine(ComparisonLine, comparison);
    ComparisonStyle.Serialize(comparison);
  }

  // 10. The sonogram.
  {
    const YSettingsArchive sonogram = SettingSubArchive(archive, "Sonogram");
    StoreSettingBool(sonogram, "Enabled", SonogramEnabled, false);
    StoreFloatSetting(sonogram, "Alpha", SonogramAlpha, 1.0);
    DropEmptySubItem(node, sonogram.GetNode());
  }

  // 11. The level palette, written only when it is not the default one.
  const YString colorsName("Colors");
  if (archive.IsStoring()) {
    if (!std::equal(Palette, Palette + PaletteSize, DefaultPalette)) {
      SerializeColorList(Palette, archive.ForSubItem(node.GetOrAddSubItem(colorsName)));
    }
  } else if (YXmlNode* colors = node.FindSubItem(colorsName)) {
    SerializeColorList(Palette, archive.ForSubItem(*colors));
  } else {
    std::copy(DefaultPalette, DefaultPalette + PaletteSize, Palette);
  }
}

void YSpectrumAnalyzer::SerializeCurveTypes(const YSettingsArchive& archive) {
  static const char* const names[CurveTypes] = {"AP0", "AP1", "AP2", "AP3"};
  YXmlNode& node = archive.GetNode();
  for (int32_t t = 0; t < CurveTypes; ++t) {
    const YSettingsArchive item = SettingSubArchive(archive, names[t]);
    StoreSettingBool(item, "Enabled", CurveEnabled[t], false);
    CurveStyles[t].Serialize(item);
    DropEmptySubItem(node, item.GetNode());
  }
  if (archive.IsLoading() && std::none_of(CurveEnabled, CurveEnabled + CurveTypes, [](bool on) { return on; })) {
    CurveEnabled[0] = true;
  }
}
