#pragma once
// Where the checked-in test data lies: CTest passes the source tree in
// TARNWICK_SOURCE_DIR; without it the working folder and the folders above it
// are searched, so a test program started by hand from the build tree works too.

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path TestSourcePath(const std::filesystem::path& relative) {
  namespace fs = std::filesystem;
  if (const char* root = std::getenv("TARNWICK_SOURCE_DIR"); root && *root) return fs::path(root) / relative;
  for (fs::path dir = fs::current_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / relative)) return dir / relative;
    if (dir == dir.parent_path()) break;
  }
  return relative;
}
