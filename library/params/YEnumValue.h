#pragma once
// Enumerated values: a value whose state is one item of a fixed list of names
// built into the program (a cursor shape, a standard icon, a thread priority).
// Each enumeration is a static description: its item count, its default item
// and the keyword table over its names, which every other user of the names
// (stored settings, control and caption descriptions, styles, text markup)
// shares. Stored settings hold the item's name; positions and indexes follow
// the item order. An empty or unknown name is no error: it means the default.
//
// YEnumValue<E> turns one description into a value class with the count and
// default as constants. It is built either on an owner's int (a dialog's
// setting, clamped into the items at once) or empty for the GUI type registry,
// which then loads it from a description node ("default" and "value" name
// items; a number there is read as a name, so it gives the default).

#include <cstdint>

#include "core/YCharFilter.h"
#include "core/YKeywordTable.h"
#include "params/YValue.h"
#include "platform/YPlatformNumbers.h"

struct YEnumeration {
  // The GUI type name, or the setting's identifier for dialog enumerations.
  const char* Identifier;
  int32_t Count;
  int32_t Default;
  // The shared keyword table over the names (items without a name lie beyond
  // its end, so no lookup can select them).
  const YKeywordTableBase& (*Keywords)();

  // The static name of item i; an empty text for an item without a name.
  const char* GetName(int32_t index) const { return Keywords().GetKeyword(index); }
  // The item whose name equals the whole text (no case, no accents); the
  // default for an empty or unknown text.
  int32_t Lookup(YTextView text) const;
};

// Keyword tables of the enumerations that no other part of the framework
// owns; their names are stored in settings and descriptions.
const YKeywordTable<14>& StdCursorKeywords();  // "stdcursor" (items 14 and 15 have no name)
const YKeywordTable<142>& LanguageKeywords();  // "language"
const YKeywordTable<241>& CountryKeywords();   // "country"

namespace YEnumerations {
const YKeywordTableBase& PitchDetectionModeTable();
const YKeywordTableBase& DetectionModeTable();
const YKeywordTableBase& ThreadPriorityTable();
const YKeywordTableBase& StdIconTable();
const YKeywordTableBase& StdBitmapTable();
const YKeywordTableBase& StdCursorTable();
const YKeywordTableBase& StdFontTable();
const YKeywordTableBase& StdColorTable();
const YKeywordTableBase& HorizontalLayoutTable();
const YKeywordTableBase& VerticalLayoutTable();
const YKeywordTableBase& LanguageTable();
const YKeywordTableBase& CountryTable();
const YKeywordTableBase& ControlTypeTable();
const YKeywordTableBase& CaptionTypeTable();
const YKeywordTableBase& ModalValueTable();
const YKeywordTableBase& CheckboxStateTable();

// The two dialog enumerations (tuner settings, harmonics-generator editor).
inline constexpr YEnumeration PitchDetectionMode{"PitchDetectionMode", 3, 0, &PitchDetectionModeTable};
inline constexpr YEnumeration DetectionMode{"DetectionMode", 3, 2, &DetectionModeTable};
// The value types of GUI descriptions.
inline constexpr YEnumeration ThreadPriority{"threadpriority", 7, 3, &ThreadPriorityTable};
inline constexpr YEnumeration StdIcon{"stdicon", 138, 0, &StdIconTable};
inline constexpr YEnumeration StdBitmap{"stdbitmap", 5, 0, &StdBitmapTable};
inline constexpr YEnumeration StdCursor{"stdcursor", 16, 0, &StdCursorTable};
inline constexpr YEnumeration StdFont{"stdfont", 8, 0, &StdFontTable};
inline constexpr YEnumeration StdColor{"stdcolor", 5, 1, &StdColorTable};
inline constexpr YEnumeration HorizontalObjectLayout{"horizontalobjectlayout", 3, 1, &HorizontalLayoutTable};
inline constexpr YEnumeration VerticalObjectLayout{"verticalobjectlayout", 3, 1, &VerticalLayoutTable};
inline constexpr YEnumeration Language{"language", 142, 31, &LanguageTable};
inline constexpr YEnumeration Country{"country", 241, 0, &CountryTable};
inline constexpr YEnumeration ControlType{"controltype", 25, 2, &ControlTypeTable};
inline constexpr YEnumeration CaptionType{"captiontype", 4, 0, &CaptionTypeTable};
inline constexpr YEnumeration ModalValue{"modalvalue", 5, 0, &ModalValueTable};
inline constexpr YEnumeration CheckboxState{"checkboxstate", 3, 0, &CheckboxStateTable};

// All sixteen, dialog enumerations first.
inline constexpr const YEnumeration* All[] = {
    &PitchDetectionMode,
    &DetectionMode,
    &ThreadPriority,
    &StdIcon,
    &StdBitmap,
    &StdCursor,
    &StdFont,
    &StdColor,
    &HorizontalObjectLayout,
    &VerticalObjectLayout,
    &Language,
    &Country,
    &ControlType,
    &CaptionType,
    &ModalValue,
    &CheckboxState,
};
}  // namespace YEnumerations

template <const YEnumeration& E>
class YEnumValue final : public YValue {
 public:
  static constexpr int32_t Count = E.Count;
  static constexpr int32_t DefaultItem = E.Default;
  static_assert(Count >= 2, "positions divide by the item count minus one");
  static_assert(DefaultItem >= 0 && DefaultItem < Count);

  // The registry's form: item 0 in the store's own slot, default D, changed.
  YEnumValue() noexcept : YValue(true) { Store.Get<int32_t>() = 0; }
  // Bound to an owner's int, which is brought into the items at once.
  explicit YEnumValue(int32_t& variable) noexcept : YValue(true), Store(YValueStore::Bind(variable)) {
    Clamp();
    Store.MarkChanged();
  }

  int32_t GetIndex() const { return Store.Get<int32_t>(); }
  int32_t GetDefaultIndex() const { return DefaultIndex; }
  YValueStore& GetStore() { return Store; }

  // ---- the value interface ----
  YString ToString() const override { return GetText(); }
  void FromString(YTextView text) override {
    FromDisplayText(text);
    Clamp();
  }
  double GetDefaultNormalized() const override { return IndexToNormalized(DefaultIndex); }
  bool ResetToDefault() override {
    const bool changed = Write(DefaultIndex);
    Clamp();
    return changed;
  }
  bool IsDefault() const override { return GetIndex() == DefaultIndex; }
  void LoadDefinition(const YXmlNode& node) override {
    YValue::LoadDefinition(node);
    YString text;
    const bool hasDefault = ReadAttributeText(node, "default", text);
    if (hasDefault) {
      DefaultIndex = E.Lookup(text);
      Store.Get<int32_t>() = DefaultIndex;
      Store.MarkChanged();
    }
    if (ReadAttributeText(node, "value", text)) {
      Store.Get<int32_t>() = E.Lookup(text);
      Store.MarkChanged();
      if (!hasDefault) DefaultIndex = GetIndex();
    }
    Clamp();
  }
  const YCharFilter& GetCharacterFilter() const override { return YCharFilter::Any; }
  // The static name itself, borrowed.
  YString ToDisplayText() const override { return YValueText::Borrow(E.GetName(GetIndex())); }
  bool FromDisplayText(YTextView text) override { return Write(E.Lookup(text)); }
  void Clamp() override {
    int32_t& index = Store.Get<int32_t>();
    if (index < 0) {
      index = 0;
      Store.MarkChanged();
    } else if (index >= Count) {
      index = Count - 1;
      Store.MarkChanged();
    }
  }
  bool StepCoarse(int32_t count, int32_t) override { return Move(count); }
  bool Step(int32_t delta) override {
    const int64_t magnitude = delta < 0 ? -int64_t(delta) : int64_t(delta);
    const int64_t items = magnitude / 4 > 1 ? magnitude / 4 : 1;
    return Move(delta > 0 ? items : delta < 0 ? -items : 0);
  }
  double ToNormalized(double) const override { return 0.0; }
  double GetNormalized() const override {
    int32_t index = GetIndex();
    if (index < 0) index = 0;
    if (index > Count - 1) index = Count - 1;
    return index * (1.0 / (Count - 1));
  }
  bool SetNormalized(double x) override {
    const bool changed = Write(IndexAt(x));
    Clamp();
    return changed;
  }
  YString NormalizedToText(double x) const override { return YValueText::Borrow(E.GetName(IndexAt(x))); }
  double TextToNormalized(YTextView text) const override { return E.Lookup(text) * (1.0 / (Count - 1)); }
  int32_t GetStepCount() const override { return Count; }
  YString IndexToText(int32_t index) const override { return YValueText::Borrow(E.GetName(index)); }
  bool SetIndex(int32_t index) override { return Write(index); }

 private:
  // The item that position x selects: round(x N - 0.5), ties to even,
  // limited to the items (a position that is not a number gives item 0).
  static int32_t IndexAt(double x) {
    int32_t index = PlatformRoundToInt32(x * Count - 0.5);
    if (index > Count - 1) index = Count - 1;
    if (index < 0) index = 0;
    return index;
  }
  // Marks the store changed and writes the index; true when it changed.
  bool Write(int32_t index) {
    Store.MarkChanged();
    if (GetIndex() == index) return false;
    Store.Get<int32_t>() = index;
    return true;
  }
  bool Move(int64_t items) {
    const int32_t before = GetIndex();
    Store.MarkChanged();
    if (items != 0) {
      int64_t target = int64_t(before) + items;
      if (target < 0) target = 0;
      if (target > Count - 1) target = Count - 1;
      Store.Get<int32_t>() = int32_t(target);
    }
    Clamp();
    return GetIndex() != before;
  }

  YValueStore Store;
  int32_t DefaultIndex = DefaultItem;
};
