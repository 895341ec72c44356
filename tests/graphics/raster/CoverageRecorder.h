#pragma once
// A blend operator for the line tests that records what a loop hands it
// instead of blending: the pixel and the weight, which equals the coverage
// for a colour of alpha 255. It changes no pixel.

#include <cstdint>
#include <ostream>
#include <vector>

#include "graphics/YBitmap.h"

struct Touch {
  YPoint Pixel;
  uint32_t Coverage;
  bool operator==(const Touch&) const = default;
};

inline void PrintTo(const Touch& t, std::ostream* os) {
  *os << "(" << t.Pixel.X << ", " << t.Pixel.Y << ") " << t.Coverage;
}

struct CoverageRecorder {
  static constexpr bool KeepsAtZero = false;
  static inline std::vector<Touch>* Log = nullptr;
  static inline const YBitmap* Target = nullptr;
  uint32_t E;
  CoverageRecorder(const YColor&, uint32_t e) : E(e) {}
  void operator()(YColor& pixel) const {
    const int64_t index = &pixel - Target->GetPixels();
    const int32_t width = Target->GetWidth();
    Log->push_back(Touch{YPoint{int32_t(index % width), int32_t(index / width)}, E});
  }
};

// The touches of draw(bitmap), in order; draw runs its loop with
// CoverageRecorder and a colour of alpha 255.
template <class Draw>
std::vector<Touch> RecordTouches(const YBitmap& bitmap, Draw draw) {
  std::vector<Touch> log;
  CoverageRecorder::Log = &log;
  CoverageRecorder::Target = &bitmap;
  draw();
  CoverageRecorder::Log = nullptr;
  CoverageRecorder::Target = nullptr;
  return log;
}
