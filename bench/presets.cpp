// Preset stores at the size a long-kept collection reaches: 5 000 presets in
// 50 folders, each with a few dozen settings. Saving and loading the store
// file (YBX and XML text), and one step through the presets as the preset
// bar's arrow does it (the cached store, the collected order, the current
// preset found, the next one applied).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchDataFolders.h"
#include "core/YVariant.h"
#include "gui/presets/YPresetManager.h"
#include "presets/YPresetable.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t kFolders = 50;
constexpr int32_t kPresetsPerFolder = 100;
constexpr int32_t kSettings = 40;

const std::filesystem::path& Root() {
  static const std::filesystem::path root = MakeBenchDataRoot("presets");
  return root;
}

YHashedName Key(const char* text) { return YHashedName(YString::FromCString(text)); }

// A store of kFolders x kPresetsPerFolder presets, packed as a saved store
// holds them.
void FillStore(YXmlNode& root) {
  char text[64];
  for (int32_t f = 0; f < kFolders; ++f) {
    YXmlNode& folder = root.AddSubItem(YString::FromCString("Directory"));
    std::snprintf(text, sizeof text, "Folder %d", f);
    folder.SetAttribute(Key("Name"), YVariant(YString::FromCString(text)));
    for (int32_t p = 0; p < kPresetsPerFolder; ++p) {
      YXmlNode& preset = folder.AddSubItem(YString::FromCString("preset"));
      std::snprintf(text, sizeof text, "Preset %d", p);
      preset.SetAttribute(Key("name"), YVariant(YString::FromCString(text)));
      for (int32_t s = 0; s < kSettings; ++s) {
        std::snprintf(text, sizeof text, "p%d", s);
        preset.SetAttribute(Key(text), YVariant(double(f * 7 + p * 3 + s) / 997.0));
      }
    }
  }
  YPresetStore::CompressPresets(root);
}

// A store of the type with its file written in the given form.
struct StoreOnDisk {
  explicit StoreOnDisk(bool text) {
    Root();
    Store.PresetType = YString::FromCString(text ? "BenchText" : "BenchYbx");
    FillStore(Store.Root);
    SetDisableYBX(text);
    Store.SaveStore();
    SetDisableYBX(false);
  }
  YPresetStore Store;
};

void BM_SaveStore(benchmark::State& state) {
  const bool text = state.range(0) != 0;
  StoreOnDisk disk(text);
  SetDisableYBX(text);
  for (auto _ : state) disk.Store.SaveStore();
  SetDisableYBX(false);
  state.SetItemsProcessed(state.iterations() * kFolders * kPresetsPerFolder);
  state.SetLabel(text ? "text" : "YBX");
}
BENCHMARK(BM_SaveStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadStore(benchmark::State& state) {
  const bool text = state.range(0) != 0;
  StoreOnDisk disk(text);
  YPresetStore reader;
  reader.PresetType = disk.Store.PresetType;
  for (auto _ : state) reader.ReloadPresets();
  YPresetStore::YPresetList list;
  YPresetStore::CollectPresets(reader.Root, list, true);
  if (reader.StoreUnreadable || list.GetCount() != kFolders * kPresetsPerFolder)
    state.SkipWithError("the store did not load whole");
  state.SetItemsProcessed(state.iterations() * kFolders * kPresetsPerFolder);
  state.SetLabel(text ? "text" : "YBX");
}
BENCHMARK(BM_LoadStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An owner that reads one setting back, as a small settings object does.
class Owner : public YPresetable {
 public:
  bool LoadPreset(YXmlNode& preset, YPresetWindow*) override {
    if (preset.HasAttribute(Key("p0"))) Value = preset.GetAttribute().GetDouble();
    return true;
  }
  double Value = 0.0;
};

void BM_StepPreset(benchmark::State& state) {
  StoreOnDisk disk(false);
  Owner owner;
  YPresetManager manager;
  manager.SetPresetType(&owner, disk.Store.PresetType, nullptr);
  manager.StepPreset(nullptr, 1);
  for (auto _ : state) {
    manager.StepPreset(nullptr, 1);
    benchmark::DoNotOptimize(owner.Value);
  }
}
BENCHMARK(BM_StepPreset)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksAndRemove(argc, argv, Root); }
