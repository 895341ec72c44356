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

  // Derived data, made by other layers.
  const YBuffer& GetDerivedBytes() const { return DerivedBytes; }
  void SetDerivedBytes(YBuffer bytes) { DerivedBytes = std::move(bytes); }
  const std::vector<YMaskSpan>* GetSpans() const { return Spans.get(); }
  void SetSpans(std::unique_ptr<std::vector<YMaskSpan>> spans) { Spans = std::move(spans); }

 private:
  void DropDerived();

  YBuffer DerivedBytes;
  std::unique_ptr<YBitmap> ColoredBitmap;
  uint32_t ColoredFor = 0xFFFFFFFF;
  YBuffer Coverage;
  std::unique_ptr<std::vector<YMaskSpan>> Spans;
};
