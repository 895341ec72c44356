#pragma once
// YGpuSettings: the process-wide options kept in the GUI settings file
// ("GPU.xml"): drawing mode, display scaling, frame rate, keyboard handling,
// sleep on silence, anti-aliasing, the binary XML switch, tablet mode and a
// few values kept for sample-playing products. They live here, below the
// window library, so the signal path reads its two (sleep on silence and the
// waveshapers' anti-aliasing) without linking any GUI; the window manager
// reads and writes the file (windows/YWindows.h, LoadGuiSettings).
//
// Every value starts at its "initial" value (the one without a file). Reads
// and writes are atomic, so any thread may read; the file is read and written
// on the GUI thread.

#include <cstdint>

#include "core/YString.h"

class YGpuSettings {
 public:
  YGpuSettings() = delete;

  static constexpr char FileName[] = "GPU.xml";
  static constexpr char RootName[] = "GPU";
  static constexpr char SaturationAntialiasingKey[] = "SaturationAntialiasing";
  static constexpr char SampleRootKey[] = "SampleRoot";

  // The numeric settings, in the order the file's store visits them
  // ("SampleRoot", the one text, comes between ParallelLoadingThreads and
  // TabletMode).
  enum Key : int32_t {
    Enable,                      // 0 software drawing, 1 OpenGL, 2 OpenGL without offscreen framebuffer
    HDPI,                        // scale windows by their monitor's DPI
    FPS,                         // frames per second of the GUI tick
    EnablePluginKeyboardInput,   // windows inside a host's window claim the keyboard
    ForwardPluginKeyboardInput,  // unused keys go on to the host's window
    PluginSleepOnSilence,        // the block path may sleep while its input is silent
    CheckForUpdates,
    SaturationAntialiasing,  // waveshapers use their anti-aliased kernels
    SamplePreloadingLength,
    SampleMaxMemory,
    SampleMinimizeSize,
    DisableYBX,  // XML files are written as text instead of YBX
    ParallelLoadingThreads,
    TabletMode,  // touch mode: the pointer is never moved
    KeyCount
  };

  // One numeric setting: its attribute name, whether it is a truth value, its
  // value without a file and its value for a key missing from a file.
  struct KeyInfo {
    const char* Name;
    bool IsBool;
    int32_t Initial;
    int32_t Default;
  };
  static const KeyInfo& GetKeyInfo(Key key);

  // Any thread. Set keeps "Enable" within 0..2 and "FPS" within 1..240 (the
  // tick period divides by it); setting "DisableYBX" switches the XML saver.
  static int32_t Get(Key key);
  static void Set(Key key, int32_t value);

  static constexpr int32_t MinFPS = 1;
  static constexpr int32_t MaxFPS = 240;
  // The GUI tick's period: 1000 / FPS milliseconds, integer division.
  static uint32_t GetTickPeriod() { return uint32_t(1000 / Get(FPS)); }

  static bool GetSaturationAntialiasing() { return Get(SaturationAntialiasing) != 0; }
  static void SetSaturationAntialiasing(bool on) { Set(SaturationAntialiasing, on ? 1 : 0); }

  // The sample root folder (GUI thread): empty until a file is read; a file
  // without one, or naming no existing folder, gives the default root: the
  // program-files folder joined with "Samples".
  static YString GetSampleRoot();
  static void SetSampleRoot(const YString& root);
  static YString GetDefaultSampleRoot();

  // Every setting back to its initial value (tests; a fresh process).
  static void ResetToInitial();
};
