#pragma once
// YTunerSettings: the one settings record that the tuner's single-note
// detector and its poly tuner read, kept as presets of the type
// "TunerSettings". The UI thread writes it while the audio thread reads it:
// every member is one lock-free atomic, written and read whole, so a reader may
// see a preset load half applied but never a torn value.
//
// The base frequency and the harmonic count are clamped wherever they are set
// (loads included); the other members are kept as given.

#include <atomic>
#include <cstdint>

#include "core/YEvent.h"
#include "core/YString.h"
#include "presets/YPresetable.h"

class YSettingsArchive;
class YXmlNode;

class YTunerSettings : public YPresetableSettings, public YEventReceiver {
 public:
  static constexpr int32_t StringCount = 8;
  static constexpr int32_t MaxHarmonics = 12;
  static constexpr double MinBaseFrequency = 400.0;
  static constexpr double MaxBaseFrequency = 480.0;
  // MIDI notes of the string slots; a negative note leaves the slot unused.
  static constexpr int32_t DefaultNotes[StringCount] = {-1, 40, 45, 50, 55, 59, 64, -1};
  static constexpr double DefaultLevelThreshold = 0.0316227766016838;  // -30 dB

  YTunerSettings() = default;
  // A copy takes the values, not the copied record's event handlers.
  YTunerSettings(const YTunerSettings& other);
  YTunerSettings& operator=(const YTunerSettings& other);
  ~YTunerSettings() override = default;

  // ---- presets ----
  // The preset type of the record's store.
  static constexpr char PresetTypeName[] = "TunerSettings";
  // Presets are saved after the new-preset question and loaded through
  // Store (YPresetableSettings). Writes the keys that differ from their defaults ("HighAccuracy" when on,
  // "PitchDetectionMode" always), or reads every key, a missing one as its
  // default ("HighAccuracy" as off).
  void Store(const YSettingsArchive& archive) override;

  // ---- members ----
  // Frequency of A4 (note 69), Hz: clamped to 400 .. 480; a value that is not
  // finite is refused (the setter returns false and changes nothing).
  double GetBaseFrequency() const { return BaseFrequency.load(std::memory_order_relaxed); }
  bool SetBaseFrequency(double hz);
  // On: the detector's smaller FFT (4096 at 48 kHz); off: 16384.
  bool GetHighAccuracy() const { return HighAccuracy.load(std::memory_order_relaxed); }
  void SetHighAccuracy(bool on) { HighAccuracy.store(on, std::memory_order_relaxed); }
  // The single-note detector's search range, Hz.
  double GetMinFrequency() const { return MinFrequency.load(std::memory_order_relaxed); }
  void SetMinFrequency(double hz) { MinFrequency.store(hz, std::memory_order_relaxed); }
  double GetMaxFrequency() const { return MaxFrequency.load(std::memory_order_relaxed); }
  void SetMaxFrequency(double hz) { MaxFrequency.store(hz, std::memory_order_relaxed); }
  // The single-note detector's smoothing time, seconds.
  double GetStabilization() const { return Stabilization.load(std::memory_order_relaxed); }
  void SetStabilization(double seconds) { Stabilization.store(seconds, std::memory_order_relaxed); }
  // 0 "Robust", 1 "Spectrum", 2 "Loudest frequency".
  int32_t GetPitchDetectionMode() const { return PitchDetectionMode.load(std::memory_order_relaxed); }
  void SetPitchDetectionMode(int32_t mode) { PitchDetectionMode.store(mode, std::memory_order_relaxed); }
  // Slot 0 .. 7.
  int32_t GetNote(int32_t slot) const { return Notes[slot].load(std::memory_order_relaxed); }
  void SetNote(int32_t slot, int32_t note) { Notes[slot].store(note, std::memory_order_relaxed); }
  // Poly tuner: peaks below this fraction of the strongest take no part.
  double GetLevelThreshold() const { return LevelThreshold.load(std::memory_order_relaxed); }
  void SetLevelThreshold(double fraction) { LevelThreshold.store(fraction, std::memory_order_relaxed); }
  // Poly tuner: the average relative level a string's harmonics need.
  double GetMinAverageLevel() const { return MinAverageLevel.load(std::memory_order_relaxed); }
  void SetMinAverageLevel(double level) { MinAverageLevel.store(level, std::memory_order_relaxed); }
  // Poly tuner: harmonics that must all be found, clamped to 1 .. 12.
  int32_t GetHarmonicCount() const { return HarmonicCount.load(std::memory_order_relaxed); }
  void SetHarmonicCount(int32_t count);
  // Poly tuner: largest distance of a harmonic from its expected frequency,
  // as a fraction of that frequency.
  double GetMaxHarmonicDeviation() const { return MaxHarmonicDeviation.load(std::memory_order_relaxed); }
  void SetMaxHarmonicDeviation(double fraction) { MaxHarmonicDeviation.store(fraction, std::memory_order_relaxed); }
  bool GetTunerEnabled() const { return TunerEnabled.load(std::memory_order_relaxed); }
  void SetTunerEnabled(bool on) { TunerEnabled.store(on, std::memory_order_relaxed); }
  bool GetPolyTunerEnabled() const { return PolyTunerEnabled.load(std::memory_order_relaxed); }
  void SetPolyTunerEnabled(bool on) { PolyTunerEnabled.store(on, std::memory_order_relaxed); }

  // The keyword of a detection mode ("Robust" for an unknown one), and the
  // mode of a keyword (case- and accent-insensitive; 0 for an empty or
  // unknown word).
  static const char* ModeKeyword(int32_t mode);
  static int32_t ModeOfKeyword(YTextView word);

 private:
  void CopyValues(const YTunerSettings& other);

  std::atomic<double> BaseFrequency{440.0};
  std::atomic<bool> HighAccuracy{true};
  std::atomic<double> MinFrequency{20.0};
  std::atomic<double> MaxFrequency{1000.0};
  std::atomic<double> Stabilization{0.1};
  std::atomic<int32_t> PitchDetectionMode{0};
  std::atomic<int32_t> Notes[StringCount] = {-1, 40, 45, 50, 55, 59, 64, -1};
  std::atomic<double> LevelThreshold{DefaultLevelThreshold};
  std::atomic<double> MinAverageLevel{0.01};
  std::atomic<int32_t> HarmonicCount{4};
  std::atomic<double> MaxHarmonicDeviation{0.05};
  std::atomic<bool> TunerEnabled{true};
  std::atomic<bool> PolyTunerEnabled{true};
};

// The power of two nearer to n (n itself below 3; a tie goes to the smaller),
// by which both tuner analyses round their FFT sizes.
int32_t TunerNearerPowerOfTwo(int32_t n);
