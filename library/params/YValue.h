#pragma once
// YValue: the typed holder behind every number that a user, a host or a
// settings file can change. A value knows its range, default and step sizes,
// maps itself onto the normalised range 0..1 and back, shows itself as text and
// reads typed text, and stores itself as one attribute of a settings node.
// Parameters, value controls, menus and dialogs reach it only through the
// virtual operations below, so a control can drive an integer, a time, a
// logarithmic frequency or a list of names without knowing which.
//
// YValueStore binds a value to the number it edits: either the store's own
// number slot or a variable of the owner (a module's processing variable, a
// field of a dialog's settings), which the value then reads and writes in
// place. Every write sets the store's changed flag, also when the number stays
// the same, so the owner can see that the value was touched; values never
// clear it.
//
// A store may also carry a change mark (YChangeMark) of the object whose
// cached results read its number: every write through the store moves the
// mark after the number is stored, so a reader that finds the mark where it
// left it knows the number is the one it read then.
//
// No value operation raises, allocates the number, or takes a lock; the
// owners decide which thread writes. The number and the changed flag are read
// and written whole (relaxed atomic accesses, plain moves on the machines we
// build for): an editor may show a value while a host thread sets it.

#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/YString.h"

class YCharFilter;
class YEditDialog;
class YSettingsArchive;
class YXmlNode;
class YVariant;

// A count that moves on every write of the numbers it watches. A reader
// (the audio thread) keeps a result with the count it read before reading
// the numbers the result comes from: while the count stands there, no
// watched number moved since. A write racing that reading moves the count
// after its number is stored, so the reader recomputes at its next look.
// Any thread; never waits.
class YChangeMark {
 public:
  // Starts at 1, so a reader's first kept count (0) never matches.
  uint32_t Read() const noexcept { return Count.load(std::memory_order_acquire); }
  void Move() noexcept { Count.fetch_add(1, std::memory_order_release); }

 private:
  std::atomic<uint32_t> Count{1};
};

class YValueStore {
 public:
  // The number slot: a double, a 64-, 32-, 16- or 8-bit integer by the type of
  // the value that uses it.
  union Slot {
    double Double;
    int64_t Int64;
    int32_t Int32;
    int16_t Int16;
    int8_t Int8;
  };

  // The store's own slot, holding 0, changed.
  YValueStore() noexcept : Number{0.0}, Pointer(&Number), Changed(1) {}
  // A store that keeps `number` in its own slot, changed. T must be the number
  // type of the value built on it (Own<double>, Own<int32_t> ...).
  template <typename T>
  static YValueStore Own(T number) noexcept {
    YValueStore store;
    *static_cast<T*>(store.Pointer) = number;
    return store;
  }
  // A store bound to a variable of the owner, which must outlive every value
  // built on the store. The changed flag starts clear.
  template <typename T>
  static YValueStore Bind(T& variable) noexcept {
    YValueStore store;
    store.Pointer = &variable;
    store.Changed.store(0, std::memory_order_relaxed);
    return store;
  }

  // A copy of a store that uses its own slot uses the copy's own slot, holding
  // the source's number when the source is marked changed (else 0); a copy of
  // a bound store is bound to the same variable. The changed flag is copied.
  // The change mark is not: it belongs to the store's holder, so an assigned
  // store keeps its own and moves it (it may now read another number).
  YValueStore(const YValueStore& source) noexcept { CopyFrom(source); }
  YValueStore& operator=(const YValueStore& source) noexcept {
    if (this != &source) {
      CopyFrom(source);
      MoveMark();
    }
    return *this;
  }

  // The number in use, as the value's type.
  template <typename T>
  T& Get() noexcept {
    return *static_cast<T*>(Pointer);
  }
  template <typename T>
  const T& Get() const noexcept {
    return *static_cast<const T*>(Pointer);
  }

  // The number read or written whole, for a number that one thread shows
  // while another sets it.
  template <typename T>
  T Load() const noexcept {
    return std::atomic_ref<T>(*static_cast<T*>(Pointer)).load(std::memory_order_relaxed);
  }
  template <typename T>
  void Put(T number) noexcept {
    std::atomic_ref<T>(*static_cast<T*>(Pointer)).store(number, std::memory_order_relaxed);
    MoveMark();
  }

  bool UsesOwnSlot() const { return Pointer == &Number; }
  bool IsChanged() const { return Changed.load(std::memory_order_relaxed) != 0; }
  // Writers through Get call it after the number is stored: it also moves
  // the change mark.
  void MarkChanged() {
    Changed.store(1, std::memory_order_relaxed);
    MoveMark();
  }
  // For owners that have taken note of a change.
  void ClearChanged() { Changed.store(0, std::memory_order_relaxed); }

  // The change mark that every write through the store moves (null: none).
  // Set by the holder before another thread writes through the store.
  void WatchWith(YChangeMark* mark) noexcept { Mark = mark; }
  YChangeMark* GetMark() const noexcept { return Mark; }
  // For holders whose cached results also read numbers beside the store's
  // (a ramp's start): moves the mark after such a number is written.
  void MoveMark() noexcept {
    if (Mark != nullptr) [[unlikely]]
      Mark->Move();
  }

 private:
  void CopyFrom(const YValueStore& source) noexcept {
    if (source.UsesOwnSlot()) {
      Pointer = &Number;
      if (source.IsChanged())
        std::memcpy(&Number, &source.Number, sizeof(Number));
      else
        Number.Int64 = 0;
    } else {
      Number.Int64 = 0;
      Pointer = source.Pointer;
    }
    Changed.store(source.Changed.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }

  Slot Number;
  void* Pointer;
  YChangeMark* Mark = nullptr;
  std::atomic<uint8_t> Changed;
};

// Base of objects that code attaches to a value; an owned attachment is
// destroyed through this destructor.
class YValueAttachment {
 public:
  virtual ~YValueAttachment();
};

class YValue {
 public:
  // Alignment code of the captions that show value texts.
  static constexpr uint8_t CaptionAlignment = 24;
  // Ownership tag of an attachment the value deletes.
  static constexpr int32_t AttachmentOwned = 2;

  YValue() noexcept = default;
  virtual ~YValue();
  YValue(const YValue&) = delete;
  YValue& operator=(const YValue&) = delete;

  // ---- storage ----
  // Storage text of the current number, independent of format and locale.
  virtual YString ToString() const;
  // Sets the number from its storage text.
  virtual void FromString(YTextView text);
  // Sets the default; true when the number changed.
  virtual bool ResetToDefault() = 0;
  virtual bool IsDefault() const;
  // Stores the value as one text attribute named after the value, omitted
  // while the value is at its default; loading a node without that attribute
  // resets the value to its default. Clamps afterwards.
  virtual void Serialize(const YSettingsArchive& archive);
  // Reads the definition from description attributes; the root reads "id".
  virtual void LoadDefinition(const YXmlNode& node);

  // ---- text ----
  // What an edit field accepts for typing the value.
  virtual const YCharFilter& GetCharacterFilter() const = 0;
  virtual YString GetText() const { return ToDisplayText(); }
  virtual YString ToDisplayText() const = 0;
  // Sets the number from typed text; true when it changed. A refused text
  // leaves the number and the changed flag alone.
  virtual bool FromDisplayText(YTextView text) = 0;

  // ---- range and steps ----
  virtual void Clamp() = 0;
  virtual bool StepCoarse(int32_t count, int32_t shift) = 0;
  virtual bool Step(int32_t delta) = 0;
  // Sets the value from a time span; false when it has no such meaning.
  virtual bool SetFromPeriod(double seconds);

  // ---- normalised positions ----
  // The curve between the linear position t (0..1) and the normalised one.
  virtual double CurveToNormalized(double x) const { return x; }
  virtual double CurveFromNormalized(double x) const { return x; }
  virtual void CurveFromNormalizedArray(double* values, int32_t count) const;
  virtual void CurveFromNormalizedArray(float* values, int32_t count) const;
  virtual double ToNormalized(double number) const = 0;
  virtual double GetNormalized() const = 0;
  virtual double GetNormalizedQuantised() const { return GetNormalized(); }
  // The default as a position 0..1 (a knob whose default lies at 0.5 shows
  // a bipolar value; a value bar starts there).
  virtual double GetDefaultNormalized() const = 0;
  virtual bool SetNormalized(double x) = 0;
  virtual YString NormalizedToText(double x) const = 0;
  // Position of a typed text without touching the value (0 when refused).
  virtual double TextToNormalized(YTextView text) const = 0;
  virtual double GetOriginNormalized() const { return 0.0; }

  // ---- settings by index ----
  // Number of distinct settings (0 = continuous).
  virtual int32_t GetStepCount() const = 0;
  // The text of the index-th setting (what its caption shows): the text at
  // position index / (GetStepCount() - 1), or at 0 below two settings.
  virtual YString IndexToText(int32_t index) const;
  // Selects the index-th setting by the same position.
  virtual bool SetIndex(int32_t index);
  // Whether the settings are separate choices (an integer, an on/off, an
  // enumeration, a selection) rather than points on a range: only such a
  // value cycles through its settings on a click, and text entry offers the
  // menu of its settings. The integer-like values set it; the double values
  // (frequencies among them) leave it clear, also when they quantise to a
  // few steps. Not stored: the value's class and its owner decide it.
  bool IsDiscrete() const { return Discrete != 0; }
  // For a value whose class leaves the choice to its owner (a byte value
  // decides by the width of its range).
  void SetDiscrete(bool discrete) { Discrete = discrete ? 1 : 0; }

  // ---- value entry ----
  // Called with the value-entry dialog before it opens: a value may add a
  // panel that helps to fill the dialog's edit field (params/YEntryPanel.h).
  // Most values add nothing.
  virtual void AddEntryPanel(YEditDialog* dialog);

  // ---- name and attachment ----
  const YString4& GetName() const { return Name; }
  void SetName(const YString& name) { Name = YString4::FromString(name); }
  // Attaches an object; with tag AttachmentOwned the value deletes it when it
  // is replaced or when the value dies. Any earlier owned object is deleted.
  void SetAttachedObject(YValueAttachment* object, int32_t tag) noexcept;
  YValueAttachment* GetAttachedObject() const { return Attached; }
  int32_t GetAttachmentTag() const { return AttachmentTag; }

 protected:
  // The integer-like values start discrete.
  explicit YValue(bool discrete) noexcept : Discrete(discrete ? 1 : 0) {}
  // The position of the index-th setting (shared by IndexToText and SetIndex).
  double IndexToNormalized(int32_t index) const;
  // The text of a description attribute, when the node has it.
  static bool ReadAttributeText(const YXmlNode& node, const char* name, YString& text);
  // The variant of a description attribute, when the node has it.
  static const YVariant* FindAttribute(const YXmlNode& node, const char* name);

 private:
  YString4 Name = "value";
  int32_t AttachmentTag = 0;
  uint8_t Discrete = 0;
  YValueAttachment* Attached = nullptr;
};

// The range extension that every numeric value adds: recomputing the steps
// after a range change, and turning whole arrays of positions into numbers in
// place (the numbers of integer values are not rounded there).
class YNumericValue : public YValue {
 public:
  using YValue::YValue;

  // Clamps and recomputes the step sizes after a range change.
  virtual void UpdateRange() = 0;
  virtual void FromNormalizedArray(double* values, int32_t count) const = 0;
  virtual void FromNormalizedArray(float* values, int32_t count) const = 0;
};

namespace YValueText {
// The number inserted into a YFormat pattern; false when the pattern is broken
// (the caller then shows the plain number: displays never raise).
bool FormatInteger(const YString4& pattern, int64_t number, YString& text);
bool FormatDouble(const YString4& pattern, double number, YString& text);
// The one placeholder value of a text matched against a pattern; false unless
// exactly one value was found (and for a broken pattern).
bool ParseInteger(const YString4& pattern, YTextView text, int64_t& number);
bool ParseInteger(const YString4& pattern, YTextView text, int32_t& number);
bool ParseInteger(const YString4& pattern, YTextView text, int16_t& number);
bool ParseInteger(const YString4& pattern, YTextView text, int8_t& number);
bool ParseDouble(const YString4& pattern, YTextView text, double& number);
// A borrowed view of a static zero-terminated 8-bit name (no copy).
YString Borrow(const char* name);
// x limited to 0..1; a position that is not a number gives 0.
inline double Limit01(double x) { return x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0; }
}  // namespace YValueText
