#pragma once
// OpenGL pictures compared with goldens of the software drawer:
//
//   EXPECT_TRUE(OpenGLGolden::MatchesGolden(shot, "gl-fills"));
//
// The golden (snapshots/<name>.png beside the test sources) is the software
// drawer's picture, written by its own snapshot check; the OpenGL picture
// must equal it, or stay within the bounds of a ".tolerance" file (the form
// of tests/Snapshot.h). On a mismatch the picture and a difference image
// (magenta, brighter for larger differences) go to "snapshots" in the build
// folder.

#include <algorithm>
#include <filesystem>
#include <string>

#include "Snapshot.h"

namespace OpenGLGolden {

// An OpenGL picture against a golden of the software drawer (in this
// folder's "snapshots"): exact, or within the bounds of "<bounds>.tolerance"
// (bounds defaults to the golden's name) when that file exists. Never
// rewrites the golden.
inline testing::AssertionResult MatchesGolden(const YBitmap& actual, const std::string& name,
                                              std::string bounds = {}) {
  if (bounds.empty()) bounds = name;
  const std::filesystem::path folder = SnapshotDetail::GoldenFolder(__FILE__);
  YBitmap golden;
  if (folder.empty() || !SnapshotDetail::Load(golden, folder / (name + ".png")))
    return testing::AssertionFailure() << "no golden " << name;
  SnapshotDetail::Tolerance tolerance;
  SnapshotDetail::ReadTolerance(folder / (bounds + ".tolerance"), tolerance);
  if (golden.GetWidth() != actual.GetWidth() || golden.GetHeight() != actual.GetHeight())
    return testing::AssertionFailure() << "size " << actual.GetWidth() << " x " << actual.GetHeight();
  int64_t differing = 0;
  int32_t largest = 0;
  YBitmap difference(actual.GetWidth(), actual.GetHeight());
  for (int32_t y = 0; y < actual.GetHeight(); ++y) {
    for (int32_t x = 0; x < actual.GetWidth(); ++x) {
      const int32_t d = SnapshotDetail::ChannelDifference(actual.GetPixel(x, y), golden.GetPixel(x, y));
      difference.SetPixel(x, y,
                          d == 0 ? YColor{0, 0, 0, 255} : YColor{uint8_t(std::min(255, 64 + d * 8)), 0, 255, 255});
      differing += d != 0 ? 1 : 0;
      largest = std::max(largest, d);
    }
  }
  if (largest <= tolerance.Channel && differing <= tolerance.Pixels) return testing::AssertionSuccess();
  const std::filesystem::path out = std::filesystem::current_path() / "snapshots";
  std::filesystem::create_directories(out);
  actual.SavePNGFile(SnapshotDetail::PathText(out / (name + ".opengl.png")));
  difference.SavePNGFile(SnapshotDetail::PathText(out / (name + ".opengl-diff.png")));
  return testing::AssertionFailure() << "OpenGL picture of " << name << ": " << differing
                                     << " pixels differ, largest channel difference " << largest << " (allowed "
                                     << tolerance.Pixels << " pixels, channel " << tolerance.Channel
                                     << "); written to " << out;
}

}  // namespace OpenGLGolden
