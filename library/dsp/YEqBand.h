#pragma once
// YEqBand: one band of the side-chain equalizer - a filter node with a
// frequency position, gain, quality, filter type, cascade order, harmonic
// copies, channel switches and a mute flag. The equalizer's designer turns
// bands into filter sections, the band graph draws and drags them, and their
// settings travel as "point" elements.
//
// YEqBandList: the band graph's owned bands with their value range, and the
// generic stores behind its settings.

#include <cstdint>
#include <memory>

#include "core/YPointerArray.h"
#include "core/YString.h"
#include "core/YStringCompare.h"
#include "envelope/YEnvelope.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

class YVariant;

class YEqBand {
 public:
  // The quality 0.7071 in the stored form: Q = 20 - 19.95 x width^(1/4).
  static constexpr double DefaultWidth = 0.8746168546108438;
  static constexpr int32_t HarmonicSwitchCount = 16;
  static constexpr int32_t DefaultHarmonicsMaxCount = 16;
  static constexpr double DefaultHarmonicsSemitones = 12.0;
  // Filter types 0 to 11 (the design types of YFilterSection); 10 and 11 are
  // both stored as "AllPass".
  static constexpr int32_t TypeCount = 12;

  YEqBand();
  virtual ~YEqBand() = default;
  YEqBand(const YEqBand&) = delete;
  YEqBand& operator=(const YEqBand&) = delete;

  // Quality, type, order, harmonics, switches, channels and mute back to their
  // defaults; X, Y, Enabled and the dynamic part stay. Refreshes the "last"
  // copies.
  void ResetToDefaults();
  // Reads or writes the band's attributes and its "Harmonics" element in the
  // archive's node. Only values that differ from their defaults are written;
  // missing ones load as the defaults.
  void Store(const YSettingsArchive& archive);
  // Copies X, Y, Width and the dynamic gain into the copies the designer reads
  // (the targets).
  void SnapTargets() { RefreshLastCopies(); }

  // Q from the stored width, and the width of a Q (clamped to 0.05 .. 20).
  static double QualityOfWidth(double width);
  static double WidthOfQuality(double q);
  // Whether a type has a gain (bells and shelves) or a quality.
  static bool TypeHasGain(int32_t type) { return type >= 0 && type <= 3; }
  static bool TypeHasQuality(int32_t type) { return type != 6 && type != 7 && type != 11; }

  double X = 0.0;  // log10 of the frequency in Hz
  double Y = 0.0;  // gain in dB
  bool Enabled = true;
  double Width = DefaultWidth;
  int32_t Type = 0;
  // Pass, band-pass, notch and all-pass bands are Order + 1 identical sections;
  // kept to 0 .. MaxOrder, the number of harmonic switches.
  static constexpr int32_t MaxOrder = HarmonicSwitchCount;
  int32_t Order = 0;
  bool L = true;
  bool R = true;
  bool Mute = false;
  // Copies taken after every construction, reset and load; the designer
  // compares against them.
  double LastX = 0.0;
  double LastY = 0.0;
  double LastWidth = DefaultWidth;
  double LastDynamicGain = 0.0;
  // Harmonic copy j of a gain band: gain x Depth^j, at the frequency x
  // 2^(j x Semitones / 12) (Linear: x (j + 1)^(2^(Semitones / 12) / 2)).
  double HarmonicsDepth = 0.0;
  int32_t HarmonicsMaxCount = DefaultHarmonicsMaxCount;
  double HarmonicsSemitones = DefaultHarmonicsSemitones;
  bool HarmonicSwitches[HarmonicSwitchCount];
  bool HarmonicsLinear = false;
  // The dynamic part, owned and set by the equalizer; not stored here.
  bool DynamicActive = false;
  double DynamicGain = 0.0;
  YEnvelope DynamicEnvelope;

 private:
  void ResetShape();
  void RefreshLastCopies();
};

// The band graph's bands and the range they are clamped into on load.
class YEqBandList : public YPointerArray<YEqBand> {
 public:
  // The "point" elements of the archive's node; loading replaces the bands and
  // clamps them into the range.
  void Store(const YSettingsArchive& archive);
  // X into MinX .. MaxX and Y into MinY .. MaxY for every band.
  void Clamp();

  // The equalizer's range: log10 20 .. log10 20000 Hz and -24 .. 24 dB.
  double MinX = 1.3010299956639813;
  double MaxX = 4.301029995663981;
  double MinY = -24.0;
  double MaxY = 24.0;
};

// Replaces text by the variant's text form.
void VariantToString(YString& text, const YVariant& variant);

// Sixteen flags as the attributes prefix + (first + i). Storing writes only
// flags that differ from defaultValue. Loading reads the required "value" of a
// sub-item of that name, else the attribute, else takes the default; a text is
// true when it is not empty and does not begin with '0'.
void StoreFlagArray(const YSettingsArchive& archive, bool* flags, const char* prefix, int32_t first,
                    bool defaultValue);

// The elements of an owned array as sub-items named itemName, each through its
// Store. Loading with clear first deletes the elements; every sub-item of that
// name, in document order, then gives one new default element, loaded and
// appended.
template <typename T>
void StoreOwnedArray(const YSettingsArchive& archive, YPointerArray<T>& array, const YString& itemName, bool clear) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    for (T* element : array) element->Store(archive.ForSubItem(node.AddSubItem(itemName)));
    return;
  }
  if (clear) array.DeleteAll();
  for (YXmlNode* child = node.GetFirstSubItem(); child; child = child->GetNext()) {
    if (CompareNoCase(child->GetName().View(), itemName.View()) != 0) continue;
    auto element = std::make_unique<T>();
    element->Store(archive.ForSubItem(*child));
    array.Add(std::move(element));
  }
}
