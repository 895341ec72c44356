#pragma once
// YGpuSettings: the process-wide options kept in the GUI settings file
// ("GPU.xml"). So far the one the signal path reads: SaturationAntialiasing,
// which lets the saturator's waveshapers choose their anti-aliased curves. It
// is on until the settings file says otherwise; the waveshapers read it each
// time they are configured, so a change takes effect at their next
// reconfiguration.

class YGpuSettings {
 public:
  YGpuSettings() = delete;

  // The settings file and the key of the option in it.
  static constexpr char FileName[] = "GPU.xml";
  static constexpr char SaturationAntialiasingKey[] = "SaturationAntialiasing";

  // Any thread.
  static bool GetSaturationAntialiasing();
  static void SetSaturationAntialiasing(bool on);
};
