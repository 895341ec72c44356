#pragma once
// YGraphGrid: the reference lines of one axis of a graph editor: where they
// lie (0 at the axis minimum, 1 at its maximum), their captions and their
// detail level (0 the coarsest). The builders fill a grid for a kind of scale;
// LayoutLines picks, for the visible part of the axis, the lines that carry a
// caption (coarse ones first, captions never closer than the minimum gap) and
// the lines drawn plain.
//
// YGraphGridSet bundles nine ready-made scales behind one LayoutLines and
// builds each on first use.
//
// Also here: InsertByPosition, the sorted insertion of lines by position.

#include <cstdint>
#include <memory>

#include "core/YCriticalSection.h"
#include "core/YGraphicsTypes.h"
#include "core/YPointerArray.h"
#include "core/YString.h"
#include "graphics/YCaption.h"

class YDrawer;

struct YGraphGridLine {
  YGraphGridLine(double position, const YCaptionRef& caption, int8_t level)
      : Caption(caption), Position(position), Level(level) {}

  YCaptionRef Caption;
  double Position = 0.0;
  int8_t Level = 0;
  // Written by the layout.
  double PixelCoordinate = 0.0;
  double ViewPosition = 0.0;
  int32_t Extent = 0;
  YRect CaptionRect{0, 0, -1, -1};
};

struct YGraphGridOptions {
  // Pixels that must separate two captions.
  int32_t MinimumGap = 4;
  // Without captions every considered line measures 0.
  bool ShowCaptions = true;
};

// What one LayoutLines call found; appended to, so the caller clears it first.
struct YGraphGridLayout {
  struct PlainLine {
    double Pixel;
    double Position;
  };

  void Clear();

  // Copies of the captioned lines (sharing their captions), ascending by pixel
  // coordinate as counted before a vertical axis is flipped.
  YPointerArray<YGraphGridLine> Labels;
  YArray<PlainLine, 16> PlainLines;
};

class YGraphGrid {
 public:
  // Most lines any builder makes: a larger request leaves the grid empty.
  static constexpr int32_t MaximumLines = 10000;
  // Caption alignment of every line: single line, centred vertically.
  static constexpr uint8_t CaptionAlignment = 24;
  // The visible end of BuildTime that stands for the end itself.
  static constexpr double WholeTime = 1.7e308;

  YGraphGrid() = default;
  YGraphGrid(const YGraphGrid&) = delete;
  YGraphGrid& operator=(const YGraphGrid&) = delete;
  virtual ~YGraphGrid() = default;

  // The logarithmic frequency grid from fmin to fmax Hz.
  YGraphGrid(int32_t lowestFrequency, int32_t highestFrequency);
  // An empty grid, then BuildLinear.
  static std::unique_ptr<YGraphGrid> YGraphGridLinear(double minimum, double maximum, int32_t majorStep,
                                                      const YString& unit);

  // ---- rebuilds: each replaces all lines ----
  // Integer values from..to with "%" after each.
  void BuildPercent(int32_t from, int32_t to, int32_t majorStep);
  void BuildRange(int32_t from, int32_t to, int32_t majorStep);
  // Values from..to - 1 and a caption-less end line.
  void BuildSteps(int32_t from, int32_t to, int32_t majorStep);
  // Whole values between minimum and maximum, captions "v unit"; a line on 0
  // when the range crosses it.
  void BuildLinear(double minimum, double maximum, int32_t majorStep, const YString& unit);
  // Times in seconds with captions of whole milliseconds.
  void BuildTime(double start, double end, double step, double visibleEnd = WholeTime);
  // dB on a square-root amplitude axis, -120 dB up to maximum.
  void BuildDecibels(int32_t maximum);
  // dB on a linear amplitude axis, -90 dB up to maximum.
  void BuildDecibelsLinear(int32_t maximum);
  // Four bars of four beats.
  void BuildBeats();

  // The medium, minor and finest step under a major step.
  static void ChooseSteps(int32_t majorStep, int32_t& medium, int32_t& minor, int32_t& finest);

  // Lays out the lines for the view start..end (relative positions) of an
  // axis over rect: horizontal for orientation 1, else vertical. Returns
  // whether the view spans at least 0.2 or four captions are visible; false
  // for a grid without lines.
  virtual bool LayoutLines(YDrawer& drawer, const YRect& rect, int32_t orientation, YGraphGridLayout& layout,
                           const YGraphGridOptions& options, double viewStart, double viewEnd, int32_t fontIndex);

  int32_t GetLineCount() const { return Lines.GetCount(); }
  const YGraphGridLine& GetLine(int32_t index) const { return *Lines[index]; }

 private:
  // Integer lines from..to (to excluded with stopBefore), captions with suffix.
  void BuildIntegers(int32_t from, int32_t to, int32_t majorStep, const char* suffix, bool stopBefore);
  void AddLine(double position, const YString& caption, int32_t level);

  YCriticalSection Lock;
  YPointerArray<YGraphGridLine> Lines;
};

class YGraphGridSet {
 public:
  static constexpr int32_t TypeCount = 9;

  YGraphGridSet() = default;
  YGraphGridSet(const YGraphGridSet&) = delete;
  YGraphGridSet& operator=(const YGraphGridSet&) = delete;

  // The grid of Type (1 to 9), built on first use; any other type returns
  // false and leaves the layout alone.
  bool LayoutLines(YDrawer& drawer, const YRect& rect, int32_t orientation, YGraphGridLayout& layout,
                   const YGraphGridOptions& options, double viewStart, double viewEnd, int32_t fontIndex);

  int32_t Type = 1;

 private:
  std::unique_ptr<YGraphGrid> Grids[TypeCount];
};

// The index InsertByPosition inserts at, for any array of elements that key
// maps to doubles: a straight search up to 7 elements, else the ends and a
// bisection.
template <class Array, class Key>
int32_t FindInsertionIndex(const Array& array, double p, Key key) {
  constexpr double tolerance = 1e-10;
  const int32_t count = array.GetCount();
  int32_t at = count;
  if (count <= 7) {
    for (int32_t i = 0; i < count; ++i) {
      if (key(array[i]) - p >= -tolerance) {
        at = i;
        break;
      }
    }
  } else if (key(array[count - 1]) - p <= tolerance) {
    at = count;
  } else if (key(array[0]) >= p - tolerance) {
    at = 0;
  } else {
    int32_t lo = 0, hi = count - 1;
    at = -1;
    while (hi > lo + 1) {
      const int32_t mid = lo + (hi - lo) / 2;
      const double q = key(array[mid]);
      if (q - p <= tolerance && p - q <= tolerance) {
        at = mid;
        break;
      }
      if (q > p) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    if (at < 0) at = hi;
  }
  return at;
}

// Inserts item into the array kept ascending by Position: before the first
// element not more than 1e-10 below it (so before equal ones). Returns the
// index used.
// An array of 8 or more appends an item within 1e-10 of its last element.
template <class Array, class Item>
int32_t InsertByPosition(Array& array, Item* item) {
  return array.InsertAt(FindInsertionIndex(array, item->Position, [](const Item* e) { return e->Position; }), item);
}
