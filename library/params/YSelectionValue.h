#pragma once
// YSelectionValue: one item of a table of names that its owner provides. The
// value keeps the item's index; it shows, stores and reads the item's name
// (typed names compare without regard to ASCII case and Latin accents), and
// maps n items onto the positions 0, 1/(n - 1), ... 1. The owner keeps the
// table in a variable and hands the value that variable's address, so it can
// swap the table at run time; the table must outlive the value.

#include <cstdint>

#include "params/YValue.h"

class YSelectionValue : public YValue {
 public:
  // Flag bits.
  static constexpr uint8_t StoredByName = 0x01;

  // `names` points at the owner's variable that holds the table of `count`
  // zero-terminated 8-bit names. The store holds a 32-bit index.
  YSelectionValue(const YValueStore& store, int32_t count, const char* const* const* names,
                  int32_t defaultIndex) noexcept;

  int32_t GetIndex() const { return Store.Get<int32_t>(); }
  int32_t GetCount() const { return Count; }
  void SetCount(int32_t count) { Count = count; }
  int32_t GetDefaultIndex() const { return DefaultIndex; }
  void SetDefaultIndex(int32_t index) { DefaultIndex = index; }
  uint8_t GetFlags() const { return Flags; }
  void SetFlags(uint8_t flags) { Flags = flags; }
  YValueStore& GetStore() { return Store; }
  // The name of item i, or an empty text outside the table.
  YString GetItemName(int32_t index) const;
  // The first item whose name equals the text (no case, no accents), or -1.
  int32_t FindItem(YTextView text) const;

  // ---- the value interface ----
  YString ToString() const override { return ToDisplayText(); }
  void FromString(YTextView text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override { return GetIndex() == DefaultIndex; }
  double GetDefaultNormalized() const override { return IndexToNormalized(DefaultIndex); }
  const YCharFilter& GetCharacterFilter() const override;
  YString ToDisplayText() const override { return GetItemName(GetIndex()); }
  bool FromDisplayText(YTextView text) override;
  void Clamp() override;
  bool StepCoarse(int32_t count, int32_t shift) override;
  bool Step(int32_t delta) override;
  double ToNormalized(double) const override { return 0.0; }
  double GetNormalized() const override;
  bool SetNormalized(double x) override;
  YString NormalizedToText(double x) const override { return GetItemName(IndexAt(x)); }
  double TextToNormalized(YTextView text) const override;
  int32_t GetStepCount() const override { return Count; }
  YString IndexToText(int32_t index) const override { return GetItemName(index); }
  bool SetIndex(int32_t index) override { return Write(index); }

 private:
  // The item that position x selects: round(count x - 0.5), ties to even,
  // limited to the items.
  int32_t IndexAt(double x) const;
  // Writes the index (changed flag set) without clamping; true when it changed.
  bool Write(int32_t index);
  bool Move(int64_t items);

  int32_t Count;
  int32_t DefaultIndex;
  YValueStore Store;
  const char* const* const* Names;
  uint8_t Flags = 0;
  int32_t Reserved = 0;
};
