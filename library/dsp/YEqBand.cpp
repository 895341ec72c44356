#include "dsp/YEqBand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/YKeywordTable.h"
#include "core/YVariant.h"
#include "kernels/YFilterSection.h"
#include "system/YHashedName.h"
#include "system/YSettingsValues.h"

namespace {

struct Keys {
  YHashedName X = YHashedName::FromAscii("X");
  YHashedName Y = YHashedName::FromAscii("Y");
  YHashedName Enabled = YHashedName::FromAscii("Enabled");
  YHashedName Q = YHashedName::FromAscii("q");
  YHashedName Type = YHashedName::FromAscii("type");
  YHashedName Order = YHashedName::FromAscii("Order");
  YHashedName HarmonicsDepth = YHashedName::FromAscii("Harmonics.Depth");
  YHashedName HarmonicsMaxCount = YHashedName::FromAscii("Harmonics.MaxCount");
  YHashedName HarmonicsSemitones = YHashedName::FromAscii("Harmonics.Semitones");
  YHashedName HarmonicsLinear = YHashedName::FromAscii("Harmonics.Linear");
  YHashedName L = YHashedName::FromAscii("L");
  YHashedName R = YHashedName::FromAscii("R");
  YHashedName Mute = YHashedName::FromAscii("Mute");
  YHashedName Value = YHashedName::FromAscii("value");
};

const Keys& GetKeys() {
  static const Keys keys;
  return keys;
}

const YString HarmonicsElement("Harmonics");
const YString PointElement("point");
constexpr const char* HarmonicSwitchPrefix = "Item";

using YSettingsValues::ReadBool;
using YSettingsValues::ReadInt;
using YSettingsValues::ReadNumber;
using YSettingsValues::WriteNumber;
using YSettingsValues::WriteThreshold;

// Q 0.7071 in the 19.95 x width^(1/4) domain, and how far a stored Q may lie
// from it and still count as the default.
constexpr double kDefaultQualityTerm = 19.292893218813454;
constexpr double kQualityTolerance = 1e-5;
constexpr double kQualityTop = 20.0;
constexpr double kQualitySpan = 19.95;
constexpr double kLowestQuality = 0.05;

double FourthRoot(double x) { return std::sqrt(std::sqrt(x)); }

// Types 10 and 11 share the name "AllPass".
const char* StoredTypeName(int32_t type) {
  return YFilterSection::FilterTypeName(type == YFilterSection::AllPass1 ? YFilterSection::AllPass : type);
}

// The type of a stored name: unknown names and "Peak" are 0.
int32_t TypeOfName(const YString& name) { return std::max(YFilterSection::FilterTypeKeywords().Find(name.View()), 0); }

// A flag's text is true when it is not empty and does not begin with '0'.
bool FlagOfText(const YString& text) { return !text.IsEmpty() && text[0] != u'0'; }

}  // namespace

// ---- YEqBand ----

YEqBand::YEqBand() {
  ResetShape();
  RefreshLastCopies();
}

double YEqBand::QualityOfWidth(double width) { return kQualityTop - kQualitySpan * FourthRoot(width); }

double YEqBand::WidthOfQuality(double q) {
  // Above 20 the base of the fourth power would turn negative and come back as
  // a high width; below 0.05 the width would pass 1.
  const double clamped = std::clamp(q, kLowestQuality, kQualityTop);
  const double root = (kQualityTop - clamped) / kQualitySpan;
  return std::clamp(root * root * root * root, 0.0, 1.0);
}

void YEqBand::ResetShape() {
  Width = DefaultWidth;
  Type = 0;
  Order = 0;
  HarmonicsDepth = 0.0;
  HarmonicsMaxCount = DefaultHarmonicsMaxCount;
  HarmonicsSemitones = DefaultHarmonicsSemitones;
  HarmonicsLinear = false;
  std::fill(std::begin(HarmonicSwitches), std::end(HarmonicSwitches), true);
  L = true;
  R = true;
  Mute = false;
}

void YEqBand::RefreshLastCopies() {
  LastX = X;
  LastY = Y;
  LastWidth = Width;
  LastDynamicGain = DynamicGain;
}

void YEqBand::ResetToDefaults() {
  ResetShape();
  RefreshLastCopies();
}

void YEqBand::Store(const YSettingsArchive& archive) {
  const Keys& keys = GetKeys();
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    WriteNumber(node, keys.X, X);
    WriteNumber(node, keys.Y, Y);
    if (!Enabled) node.SetAttribute(keys.Enabled, YVariant(false));
    const double term = kQualitySpan * FourthRoot(Width);
    if (std::fabs(kDefaultQualityTerm - term) > kQualityTolerance)
      node.SetAttribute(keys.Q, YVariant(kQualityTop - term));
    if (Type != 0) {
      if (const char* name = StoredTypeName(Type)) node.SetAttribute(keys.Type, YVariant(YString::FromCString(name)));
    }
    if (Order != 0) node.SetAttribute(keys.Order, YVariant(Order));
    WriteNumber(node, keys.HarmonicsDepth, HarmonicsDepth);
    if (HarmonicsMaxCount != DefaultHarmonicsMaxCount)
      node.SetAttribute(keys.HarmonicsMaxCount, YVariant(HarmonicsMaxCount));
    if (std::fabs(HarmonicsSemitones - DefaultHarmonicsSemitones) >= WriteThreshold)
      node.SetAttribute(keys.HarmonicsSemitones, YVariant(HarmonicsSemitones));
    if (HarmonicsLinear) node.SetAttribute(keys.HarmonicsLinear, YVariant(true));
    if (!L) node.SetAttribute(keys.L, YVariant(false));
    if (!R) node.SetAttribute(keys.R, YVariant(false));
    if (Mute) node.SetAttribute(keys.Mute, YVariant(true));
  } else {
    X = ReadNumber(node, keys.X, 0.0);
    Y = ReadNumber(node, keys.Y, 0.0);
    Enabled = ReadBool(node, keys.Enabled, true);
    const double q = ReadNumber(node, keys.Q, std::numeric_limits<double>::quiet_NaN());
    Width = std::isfinite(q) ? WidthOfQuality(q) : DefaultWidth;
    Type = 0;
    if (node.HasAttribute(keys.Type)) {
      YString name;
      VariantToString(name, node.GetAttribute());
      Type = TypeOfName(name);
    }
    // The further sections of a pass band follow the sixteen harmonic switches.
    Order = std::clamp(ReadInt(node, keys.Order, 0), 0, MaxOrder);
    HarmonicsDepth = ReadNumber(node, keys.HarmonicsDepth, 0.0);
    // The count of harmonic sections the band designs: at most one per switch.
    HarmonicsMaxCount =
        std::clamp(ReadInt(node, keys.HarmonicsMaxCount, DefaultHarmonicsMaxCount), 0, HarmonicSwitchCount);
    HarmonicsSemitones = ReadNumber(node, keys.HarmonicsSemitones, DefaultHarmonicsSemitones);
    HarmonicsLinear = ReadBool(node, keys.HarmonicsLinear, false);
    L = ReadBool(node, keys.L, true);
    R = ReadBool(node, keys.R, true);
    Mute = ReadBool(node, keys.Mute, false);
  }

  // The harmonic switches: a document without the element keeps them; no
  // empty element stays behind.
  if (archive.IsStoring() || node.FindSubItem(HarmonicsElement)) {
    YXmlNode& harmonics = node.GetOrAddSubItem(HarmonicsElement);
    StoreFlagArray(archive.ForSubItem(harmonics), HarmonicSwitches, HarmonicSwitchPrefix, 0, true);
    if (harmonics.GetAttributeCount() == 0 && harmonics.GetSubItemCount() == 0) node.RemoveSubItem(&harmonics, false);
  }

  if (archive.IsLoading()) RefreshLastCopies();
}

// ---- YEqBandList ----

void YEqBandList::Store(const YSettingsArchive& archive) {
  StoreOwnedArray(archive, *this, PointElement, true);
  if (archive.IsLoading()) Clamp();
}

void YEqBandList::Clamp() {
  for (YEqBand* band : *this) {
    band->X = std::clamp(band->X, MinX, MaxX);
    band->Y = std::clamp(band->Y, MinY, MaxY);
  }
}

// ---- settings helpers ----

void VariantToString(YString& text, const YVariant& variant) { variant.ToString(text); }

void StoreFlagArray(const YSettingsArchive& archive, bool* flags, const char* prefix, int32_t first,
                    bool defaultValue) {
  YXmlNode& node = archive.GetNode();
  for (int32_t i = 0; i < 16; ++i) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof(digits), first + i).ptr;
    YString nameText = YString::FromCString(prefix);
    nameText.Append(YTextView(digits, int32_t(end - digits)));
    const YHashedName name(nameText);
    if (archive.IsStoring()) {
      if (flags[i] != defaultValue) node.SetAttribute(name, YVariant(flags[i]));
      continue;
    }
    YString text;
    if (const YXmlNode* item = node.FindSubItem(nameText)) {
      VariantToString(text, item->GetRequiredAttribute(GetKeys().Value));
    } else if (node.HasAttribute(name)) {
      VariantToString(text, node.GetAttribute());
    } else {
      flags[i] = defaultValue;
      continue;
    }
    flags[i] = FlagOfText(text);
  }
}
