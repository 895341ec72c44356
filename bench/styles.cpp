// Styles: CreateStyle of the built-in embedded style (read the style file
// out of the resource container, decode the five message bitmaps, open the
// eight Roboto fonts), with the font system started afresh each time:
//   - cold: no font cache, so the scan opens every font file through FreeType;
//   - warm: the font cache of the previous run is read instead.
//
// The user and shared data folders point into a temporary folder whose
// shared "Fonts" folder holds a copy of Debian's Roboto files
// (fonts-roboto-unhinted), so the scan is the same on every machine.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

#include "BenchDataFolders.h"

#include "core/YStringArray.h"
#include "graphics/YFontFace.h"
#include "graphics/YSystemFonts.h"
#include "gui/styles/YStyleCreation.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace {

constexpr char RobotoFolder[] = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";

const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    const auto path = MakeBenchDataRoot("styles");
    const auto fonts = path / "shared" / "Corvane" / "Fonts";
    std::filesystem::create_directories(fonts);
    for (const char* file : {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf", "Roboto-BoldItalic.ttf"}) {
      std::error_code ignored;
      std::filesystem::copy_file(std::filesystem::path(RobotoFolder) / file, fonts / file, ignored);
    }
    // Only the copied files: no system font folder.
    YStringArray none;
    SetSystemFontFolders(&none);
    return path;
  }();
  return root;
}

std::filesystem::path CachePath() { return BenchFontCachePath(Root()); }

void CreateOnce(YWindowsModule& module) {
  StartFontSystem();
  CreateStyle(module, nullptr);
  benchmark::DoNotOptimize(module.Style);
  YWindows::ReleaseStyle(module.Style);
  module.Style = nullptr;
  StopFontSystem();
}

void BM_CreateStyleColdFontCache(benchmark::State& state) {
  Root();
  YWindowsModule module;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(CachePath());
    state.ResumeTiming();
    CreateOnce(module);
  }
}
BENCHMARK(BM_CreateStyleColdFontCache)->Unit(benchmark::kMillisecond);

void BM_CreateStyleWarmFontCache(benchmark::State& state) {
  Root();
  YWindowsModule module;
  CreateOnce(module);  // writes the cache
  for (auto _ : state) CreateOnce(module);
}
BENCHMARK(BM_CreateStyleWarmFontCache)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksAndRemove(argc, argv, Root); }
