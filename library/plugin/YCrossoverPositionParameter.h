#pragma once
// The crossover position parameters of the multiband plug-in. A position is
// stored as log10 of a frequency in hertz (20 Hz .. 20 kHz) and shown as that
// frequency; when the crossover kind in use does not split by frequency
// (level, panorama, mid/side ...), the plug-in hands the position another
// value object, the alternate layout, and every text of the position goes
// through that layout's position-to-text mapping instead.
//
// The host and the editor ask for texts on their own threads while the
// crossover configuration swaps the layout, so the locked form guards the
// layout with a critical section of its own.

#include "core/YCriticalSection.h"
#include "params/YTypedParameters.h"

class YCrossoverPositionParameter;

class YCrossoverPositionValue : public YDoubleValue {
 public:
  // log10 20 .. log10 20000.
  static constexpr double MinPosition = 1.3010299956639813;
  static constexpr double MaxPosition = 4.301029995663981;
  // log10 440.
  static constexpr double DefaultPosition = 2.6434526764861874;
  static constexpr double FineStep = 0.00075;
  static constexpr double CoarseStep = 0.0075;

  // Range min..max (the parameters give 20 Hz .. 20 kHz), default 440 Hz,
  // the position steps above.
  YCrossoverPositionValue(const YValueStore& store, double min, double max) noexcept;

  YString ToDisplayText() const override { return NormalizedToText(ToNormalized(GetNumber())); }
  // The note panel, as for every value that holds log10 of a frequency.
  void AddEntryPanel(YEditDialog* dialog) override;
  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;

  // The owner's alternate layout (null: hertz).
  virtual YValue* GetAlternateLayout() const;
  // The owner's lock (null when it has none).
  virtual YCriticalSection* GetLock() const;

  void SetOwner(YCrossoverPositionParameter* owner) { Owner = owner; }
  YCrossoverPositionParameter* GetOwner() const { return Owner; }

 private:
  YCrossoverPositionParameter* Owner = nullptr;
};

class YCrossoverPositionParameter : public YContinuousParameterOf<YCrossoverPositionValue> {
 public:
  // `store` holds the raw position (log10 Hz) that the audio code reads.
  explicit YCrossoverPositionParameter(const YValueStore& store,
                                       const YValueStore& processing = YValueStore::Own<double>(0.0)) noexcept;
  YCrossoverPositionParameter(const YCrossoverPositionParameter&) = delete;
  YCrossoverPositionParameter& operator=(const YCrossoverPositionParameter&) = delete;

  YString NormalizedToText(double x) const override { return Value.NormalizedToText(x); }
  double TextToNormalized(YTextView text) const override { return Value.TextToNormalized(text); }

  // The lock guarding the alternate layout; none in this class.
  virtual YCriticalSection* GetLock() const { return nullptr; }

  // Swaps the layout (not owned; null for hertz), waiting for the lock.
  void SetAlternateLayout(YValue* layout);
  // Audio thread: swaps the layout only when the lock is free now; false
  // (and the old layout stays) when it is busy.
  bool TrySetAlternateLayout(YValue* layout);
  YValue* GetAlternateLayout() const { return AlternateLayout; }

  // The raw position (log10 Hz) the audio code reads.
  double* GetValuePointer() const { return ValuePointer; }
  void SetValuePointer(double* pointer) { ValuePointer = pointer; }

 protected:
  YValue* AlternateLayout = nullptr;
  double* ValuePointer = nullptr;
};

// The position class the multiband plug-in uses: the layout and every text
// conversion run under the position's own critical section.
class YLockedCrossoverPositionParameter : public YCrossoverPositionParameter {
 public:
  using YCrossoverPositionParameter::YCrossoverPositionParameter;

  YCriticalSection* GetLock() const override { return &Lock; }
  YString GetValueText() const override;
  YString NormalizedToText(double x) const override;
  double TextToNormalized(YTextView text) const override;

 private:
  mutable YCriticalSection Lock;
};
