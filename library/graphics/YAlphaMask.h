#pragma once
// YAlphaMask: a raster of coverage bytes (0 transparent, 255 full), rows from
// the top with row stride = width. Glyphs, rounded corners, discs and small
// embedded shapes are masks that drawers paint in a colour.
//
// Besides the coverage a mask may carry derived data that describes the
// coverage as it was when made: a byte buffer, a list of covered spans (mask
// blits use it to skip empty areas) and a bitmap of the mask in one colour.
// Fill and Free drop all three.
//
// The "MASK" stream: the magic bytes "MASK", int32 width and height, two
// ignored int32, then width x height coverage bytes (little-endian).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YBuffer.h"
#include "graphics/YBitmap.h"
#include "graphics/YRaster.h"

class YStream;
class YTextLayout;

// One covered run of a mask row.
struct YMaskSpan {
  int32_t Row;
  int32_t First;
  int32_t Last;
};

class YAlphaMask : public YRaster {
 public:
  YAlphaMask() = default;
  ~YAlphaMask() override;

  // width x height coverage bytes, not cleared (follow with Fill); a side of
  // 0 or less leaves an empty mask. Does not set the changed flag. Sizes beyond
  // the raster limit raise.
  void Create(int32_t width, int32_t height);
  // Every coverage byte becomes value; the derived data is dropped.
  void Fill(uint8_t value);
  // Back to an empty mask without derived data or texture data.
  void Free();

  uint8_t* GetCoverage() { return Coverage.GetData(); }
  const uint8_t* GetCoverage() const { return Coverage.GetData(); }
  uint8_t* GetRow(int32_t y) { return Coverage.GetData() + int64_t(y) * Width; }
  const uint8_t* GetRow(int32_t y) const { return Coverage.GetData() + int64_t(y) * Width; }

  // An anti-aliased disc of the value, replacing the bytes it touches. A
  // radius of 0 or less draws nothing.
  void FillCircle(YPoint centre, int32_t radius, uint8_t value);
  // The same disc added to the bytes it touches (each sum held at 255), so
  // that overlapping strokes accumulate.
  void AddCircle(YPoint centre, int32_t radius, uint8_t value);
  // Adds a one-pixel anti-aliased line from start to end, clipped to the
  // clip rectangle: one sample per unit of length (per row when nearly
  // vertical), each spread over its four pixels by its fractional position;
  // sums are held at 255.
  void DrawLine(YPointF start, YPointF end, uint8_t value);
  // The mask as a bitmap in colour (alpha scaled by the coverage), owned by the
  // mask and kept until the colour, the coverage or the mask changes.
  YBitmap* GetColoredBitmap(YColor color);

  // Reads a "MASK" stream. A short header raises the stream read error, a
  // wrong magic or a size that is negative or beyond the raster limit raises
  // "Alphamask stream content is invalid."; either leaves the mask as it was.
  // A short coverage read leaves the mask empty and raises the read error.
  void Read(YStream& stream);
  // Reads a "MASK" block: when compressed, first through zlib; when that
  // fails, the block is read again as a plain stream.
  void Load(const void* block, int32_t size, bool compressed);

  // Stretches the source rectangle (x0, y0)-(x1, y1) into dest (clipped in
  // place), each byte scaled by opacity. A drawing step: the changed flag is
  // left alone.
  void StretchFrom(YRect& dest, const YAlphaMask& source, float x0, float y0, float x1, float y1, uint8_t opacity,
                   int32_t mode);
  // This mask becomes a width x height copy of source (never nearest when enlarging).
  void ScaleFrom(const YAlphaMask& source, int32_t width, int32_t height, int32_t mode);
  // Scales in place; the same size does nothing.
  void Resize(int32_t width, int32_t height, int32_t mode);

  // Adds the source's coverage, read from (sourceX, sourceY), into the
  // destination rectangle (inclusive), clipped to this mask's clip rectangle
  // and to the source: each byte becomes min(255, byte + s x (opacity + 1) /
  // 256), with s the source byte or 255 - s when inverted. A source with a
  // span list is read only along its spans (unless inverted), which gives
  // the same bytes. Clipping runs in 64 bits. Coverage that changes drops
  // the derived data and sets the changed flag.
  void AddMask(const YRect& dest, const YAlphaMask& source, int32_t sourceX, int32_t sourceY, uint8_t opacity,
               bool inverted);
  // Adds the mask of every glyph the layout delivers, in the layout's order
  // and up to where it stops.
  void DrawTextLayout(YTextLayout& layout, uint8_t opacity);
  // The target becomes this mask turned a quarter turn (height x width, clip
  // the whole mask). Counter-clockwise: pixel (x, y) goes to column y, row
  // width - 1 - x, so text reads from bottom to top; clockwise: to column
  // height - 1 - y, row x.
  void CopyRotatedCounterClockwise(YAlphaMask& target) const;
  void CopyRotatedClockwise(YAlphaMask& target) const;

  // Derived data, made by other layers.
  const YBuffer& GetDerivedBytes() const { return DerivedBytes; }
  void SetDerivedBytes(YBuffer bytes) { DerivedBytes = std::move(bytes); }
  const std::vector<YMaskSpan>* GetSpans() const { return Spans.get(); }
  void SetSpans(std::unique_ptr<std::vector<YMaskSpan>> spans) { Spans = std::move(spans); }

 private:
  void DropDerived();
  // The disc's rows and columns inside the clip, each pixel handed to write
  // with its coverage byte.
  template <typename Write>
  void RasterizeDisc(YPoint centre, int32_t radius, uint8_t value, Write write);
  void PlotLineSample(double x, double y, uint32_t valuePlusOne);
  // Writes the turned copy: pixel (x, y) goes to target column
  // y or height - 1 - y, row width - 1 - x or x.
  void CopyRotated(YAlphaMask& target, bool counterClockwise) const;

  YBuffer DerivedBytes;
  std::unique_ptr<YBitmap> ColoredBitmap;
  uint32_t ColoredFor = 0xFFFFFFFF;
  YBuffer Coverage;
  std::unique_ptr<std::vector<YMaskSpan>> Spans;
};
