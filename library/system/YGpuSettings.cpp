#include "system/YGpuSettings.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YXmlDocument.h"

namespace {

// Three keys differ between the columns: "Enable" (2 without a file, 1 for a
// missing key), "EnablePluginKeyboardInput" (off, on) and "SampleMaxMemory"
// (10000, 4000).
constexpr YGpuSettings::KeyInfo Keys[YGpuSettings::KeyCount] = {
    {"Enable", false, 2, 1},
    {"HDPI", true, 1, 1},
    {"FPS", false, 40, 40},
    {"EnablePluginKeyboardInput", true, 0, 1},
    {"ForwardPluginKeyboardInput", true, 1, 1},
    {"PluginSleepOnSilence", true, 1, 1},
    {"CheckForUpdates", true, 1, 1},
    {"SaturationAntialiasing", true, 1, 1},
    {"SamplePreloadingLength", false, 1, 1},
    {"SampleMaxMemory", false, 10000, 4000},
    {"SampleMinimizeSize", true, 1, 1},
    {"DisableYBX", true, 0, 0},
    {"ParallelLoadingThreads", false, 4, 4},
    {"TabletMode", true, 0, 0},
};

// Constant-initialised: readable from any static initialiser or thread.
constinit std::atomic<int32_t> Values[YGpuSettings::KeyCount] = {
    Keys[0].Initial,  Keys[1].Initial,  Keys[2].Initial,  Keys[3].Initial,  Keys[4].Initial,
    Keys[5].Initial,  Keys[6].Initial,  Keys[7].Initial,  Keys[8].Initial,  Keys[9].Initial,
    Keys[10].Initial, Keys[11].Initial, Keys[12].Initial, Keys[13].Initial,
};

struct SampleRootState {
  std::mutex Lock;
  YString Root;
};

SampleRootState& SampleRoot() {
  static SampleRootState state;
  return state;
}

int32_t Valid(YGpuSettings::Key key, int32_t value) {
  switch (key) {
    case YGpuSettings::Enable:
      return std::clamp(value, 0, 2);
    case YGpuSettings::FPS:
      return std::clamp(value, YGpuSettings::MinFPS, YGpuSettings::MaxFPS);
    default:
      return Keys[key].IsBool ? int32_t(value != 0) : value;
  }
}

}  // namespace

const YGpuSettings::KeyInfo& YGpuSettings::GetKeyInfo(Key key) { return Keys[key]; }

int32_t YGpuSettings::Get(Key key) { return Values[key].load(std::memory_order_relaxed); }

void YGpuSettings::Set(Key key, int32_t value) {
  value = Valid(key, value);
  Values[key].store(value, std::memory_order_relaxed);
  if (key == DisableYBX) SetDisableYBX(value != 0);
}

YString YGpuSettings::GetSampleRoot() {
  std::lock_guard lock(SampleRoot().Lock);
  return SampleRoot().Root;
}

void YGpuSettings::SetSampleRoot(const YString& root) {
  std::lock_guard lock(SampleRoot().Lock);
  SampleRoot().Root = root;
}

YString YGpuSettings::GetDefaultSampleRoot() {
  static const YString root =
      YFile::CombinePath(YDataFolders::GetSystemFolder(YDataFolders::ProgramFiles), YString("Samples"));
  return root;
}

void YGpuSettings::ResetToInitial() {
  for (int32_t key = 0; key < KeyCount; ++key) Set(Key(key), Keys[key].Initial);
  SetSampleRoot(YString());
}
