#pragma once
// YLevelDetectorSettings: how a level detector follows a signal's level:
// attack and release times, RMS window, peak hold, limits, how the release
// time adapts to the level, and the curve shapes of attack and release.
// YDynamicsDetector::Configure reads it. The dynamics modules fill a record
// from their parameters at every set-up; the modulators' audio-input detector
// keeps one and stores it with its settings.
//
// Times are in seconds, levels linear amplitudes (1.0 full scale).

#include <cstdint>

#include "core/YString.h"

class YSettingsArchive;

// How the release time is chosen (stored by name).
struct YReleaseTimeMode {
  enum : int32_t { Manual = 0, Automatic = 1, AutomaticFast = 2, Linear1 = 3, Linear2 = 4, Opto = 5 };
  static constexpr int32_t Count = 6;
};

// The curve shape of a rising or falling level (stored by name).
struct YDetectorShapeMode {
  enum : int32_t {
    Slowest = 0,
    Slow = 1,
    Medium = 2,
    Fast = 3,
    Fastest = 4,
    Extreme = 5,
    Custom = 6,
    CustomLogarithmic = 7,
  };
  static constexpr int32_t Count = 8;
};

struct YLevelDetectorSettings {
  // Samples per second; the owner writes it before every configuration.
  double SampleRate = 0.0;
  double Attack = 0.001;
  // Lowest level the output may take; at or below 1e-5 there is none.
  double FloorLevel = 0.0;
  // Release time; in the adaptive release modes the longest one.
  double Release = 0.01;
  // Shortest release time of the adaptive modes.
  double ReleaseMin = 0.0;
  double AutoReleaseSpeed = 0.1;
  // Level above which the adaptive modes lengthen ("Opto": shorten) the release.
  double Threshold = 0.3;
  // RMS window; 0 means no averaging.
  double RMSLength = 0.0;
  // Peak-hold time; 0 means no hold.
  double PeakHold = 0.0;
  // Averaging over a rectangular window instead of a one-pole smoother.
  bool TrueRMS = true;
  // Hold as the exact maximum over a sliding window instead of a decaying hold.
  bool TrueHold = true;
  // The output is limited to 1.0.
  bool LimitLevel = false;
  int32_t ReleaseTimeMode = YReleaseTimeMode::Manual;
  int32_t AttackMode = YDetectorShapeMode::Fast;
  int32_t ReleaseMode = YDetectorShapeMode::Fast;

  bool operator==(const YLevelDetectorSettings&) const = default;

  // Every field to its default except SampleRate.
  void SetDefaults();
  // Writes or reads the thirteen stored fields as attributes of the
  // archive's node. Reading treats a missing "TrueHold" as false although
  // the default is true, so a record at its defaults writes "TrueHold" and
  // nothing else: stored settings depend on that asymmetry.
  void Store(const YSettingsArchive& archive);

  // The stored names of the modes ("Manual" .., "Slowest" ..); empty for a
  // value out of range.
  static const char* GetReleaseTimeModeName(int32_t mode);
  static const char* GetShapeModeName(int32_t mode);
  // The shape mode of a stored name (the table's comparison); -1 when the
  // name is not in the table.
  static int32_t FindShapeMode(YTextView name);
};
