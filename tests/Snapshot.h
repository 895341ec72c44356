#pragma once
// Snapshot checks for the graphics tests: a rendered bitmap is compared, byte
// for byte after decoding, with a committed PNG in the "snapshots" folder
// beside the test source.
//
//   EXPECT_SNAPSHOT(bitmap, "fills");   // tests/<folder>/snapshots/fills.png
//
// UPDATE_GOLDENS=1 in the environment rewrites the committed PNG instead of
// comparing (look at a new golden once before committing it). On a mismatch
// the actual image and a difference image (differing pixels magenta, equal
// ones a dark copy of the golden) are written to "snapshots" in the test's
// working folder, the build folder.
//
// Where a GPU draws (the OpenGL path), pixels may differ slightly from one
// driver to the next. The tolerance form states its bounds in a text file
// beside the golden, "<name>.tolerance", written by hand and kept when the
// golden is rewritten:
//
//   EXPECT_SNAPSHOT_WITHIN(bitmap, "gl-frame");   // snapshots/gl-frame.png and gl-frame.tolerance
//
//   channel 4     # the largest difference of any channel of any pixel
//   pixels 120    # how many pixels may differ at all
//
// The exact form stays the default; a golden without its bounds fails.
//
// Goldens are the bitmap writer's own output: 8-bit RGBA with straight alpha.
// Never run a PNG optimiser over them: some clear the colour under alpha 0,
// which drawing with Copy and the transparent parts of a scene rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/YException.h"
#include "core/YString.h"
#include "graphics/YBitmap.h"

namespace SnapshotDetail {

inline YString PathText(const std::filesystem::path& path) { return YString::FromCString(path.string().c_str()); }

// tests/<folder>/snapshots in the source tree for a test source file, found
// from the part of its compiled name after the last "tests/" (compilers may
// see a relative name).
inline std::filesystem::path GoldenFolder(const std::string& testFile) {
  const char* root = std::getenv("TARNWICK_SOURCE_DIR");
  const size_t at = testFile.rfind("tests/");
  if (root == nullptr || at == std::string::npos) return {};
  return std::filesystem::path(root) / std::filesystem::path(testFile.substr(at)).parent_path() / "snapshots";
}

inline bool Load(YBitmap& bitmap, const std::filesystem::path& path) {
  try {
    bitmap.LoadPNGFile(PathText(path));
    return true;
  } catch (const YException&) {
    return false;
  }
}

// The bounds of the tolerance form; the exact form allows nothing.
struct Tolerance {
  int32_t Channel = 0;
  int64_t Pixels = 0;
};

// Reads "channel N" and "pixels N" lines ("#" starts a comment); false when
// the file is missing or states neither.
inline bool ReadTolerance(const std::filesystem::path& path, Tolerance& tolerance) {
  std::ifstream file(path);
  if (!file) return false;
  bool stated = false;
  std::string line;
  while (std::getline(file, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string key;
    int64_t value = 0;
    if (!(words >> key >> value)) continue;
    if (key == "channel") tolerance.Channel = int32_t(value), stated = true;
    if (key == "pixels") tolerance.Pixels = value, stated = true;
  }
  return stated;
}

inline int32_t ChannelDifference(YColor a, YColor b) {
  const auto d = [](uint8_t x, uint8_t y) { return x > y ? x - y : y - x; };
  return std::max(std::max(d(a.Red, b.Red), d(a.Green, b.Green)), std::max(d(a.Blue, b.Blue), d(a.Alpha, b.Alpha)));
}

inline testing::AssertionResult Check(const YBitmap& actual, const std::string& name, const std::string& testFile,
                                      bool tolerant = false) {
  const std::filesystem::path folder = GoldenFolder(testFile);
  if (folder.empty()) return testing::AssertionFailure() << "TARNWICK_SOURCE_DIR is not set for " << testFile;
  const std::filesystem::path golden = folder / (name + ".png");
  const char* update = std::getenv("UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(folder);
    actual.SavePNGFile(PathText(golden));
    return testing::AssertionSuccess();
  }
  YBitmap expected;
  if (!Load(expected, golden) || expected.IsPaletteMode())
    return testing::AssertionFailure() << "no 32-bit golden " << golden << " (UPDATE_GOLDENS=1 writes it)";
  Tolerance tolerance;
  const std::filesystem::path bounds = folder / (name + ".tolerance");
  if (tolerant && !ReadTolerance(bounds, tolerance))
    return testing::AssertionFailure() << "no bounds for " << golden << ": state them in " << bounds;
  bool sameSize = expected.GetWidth() == actual.GetWidth() && expected.GetHeight() == actual.GetHeight();
  int64_t differing = 0;
  int32_t largest = 0;
  int32_t firstX = -1, firstY = -1;
  YBitmap difference;
  if (sameSize) {
    difference.Create(actual.GetWidth(), actual.GetHeight());
    for (int32_t y = 0; y < actual.GetHeight(); ++y) {
      for (int32_t x = 0; x < actual.GetWidth(); ++x) {
        const YColor a = actual.GetPixel(x, y), e = expected.GetPixel(x, y);
        const bool same = a == e;
        difference.SetPixel(x, y,
                            same ? YColor{uint8_t(e.Blue / 4), uint8_t(e.Green / 4), uint8_t(e.Red / 4), 255}
                                 : YColor{255, 0, 255, 255});
        if (same) continue;
        largest = std::max(largest, ChannelDifference(a, e));
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
    if (differing == 0) return testing::AssertionSuccess();
    if (tolerant && largest <= tolerance.Channel && differing <= tolerance.Pixels) return testing::AssertionSuccess();
  }
  const std::filesystem::path out = std::filesystem::current_path() / "snapshots";
  std::filesystem::create_directories(out);
  actual.SavePNGFile(PathText(out / (name + ".actual.png")));
  if (sameSize) difference.SavePNGFile(PathText(out / (name + ".diff.png")));
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "snapshot " << name << " differs from " << golden << ": ";
  if (!sameSize) {
    failure << "size " << actual.GetWidth() << " x " << actual.GetHeight() << ", golden " << expected.GetWidth()
            << " x " << expected.GetHeight();
  } else {
    failure << differing << " pixels, first at (" << firstX << ", " << firstY << "), largest channel difference "
            << largest;
    if (tolerant) failure << " (allowed: " << tolerance.Pixels << " pixels, channel " << tolerance.Channel << ")";
  }
  return failure << "; actual and difference written to " << out;
}

}  // namespace SnapshotDetail

#define EXPECT_SNAPSHOT(bitmap, name) EXPECT_TRUE(SnapshotDetail::Check((bitmap), (name), __FILE__))
#define EXPECT_SNAPSHOT_WITHIN(bitmap, name) EXPECT_TRUE(SnapshotDetail::Check((bitmap), (name), __FILE__, true))
