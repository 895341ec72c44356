// Benchmarks that read or write the user's data folders point them into a
// temporary folder of their own, so a run neither reads nor leaves the
// developer's caches, and remove it when they finish.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "graphics/YSystemFonts.h"
#include "system/YDataFolders.h"

// A fresh "<temp>/tarnwick-bench-<name>-<pid>" with empty "home" (the user's
// data) and "shared" (the shared data) folders, made the data folders.
inline std::filesystem::path MakeBenchDataRoot(const char* name) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("tarnwick-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(path / "home");
  std::filesystem::create_directories(path / "shared");
  ::setenv("XDG_DATA_HOME", (path / "home").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (path / "shared").c_str(), 1);
  YDataFolders::ResetForTest();
  return path;
}

// Where the font system keeps its cache under such a root.
inline std::filesystem::path BenchFontCachePath(const std::filesystem::path& root) {
  return root / "home" / "Corvane" / SystemFontCacheName;
}

// The benchmark program's main: runs what the command line asks, then
// removes the root.
inline int RunBenchmarksAndRemove(int argc, char** argv, const std::filesystem::path& (*root)()) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(root(), ignored);
  return 0;
}
