#pragma once
// YBitmap: a raster of colour pixels, either 32 bits per pixel (YColor rows
// from the top, exactly width pixels each) or, in palette mode, 256 palette
// colours and one index byte per pixel (rows of width bytes). Image readers
// fill bitmaps, the software drawer draws into them, GPU drawers upload them.
//
// Every operation that changes pixels, palette or size sets the changed flag.
// Operations that address 32-bit pixels do nothing on a palette-mode bitmap
// (or with a palette-mode source).
//
// On Linux there is no GDI: the "system bitmaps" are plain memory blocks
// (YSystemBitmap) that the window layer hands to X11. A direct bitmap keeps
// its pixels (or index plane) in its direct system bitmap; the system bitmap
// with alpha is a premultiplied copy for ARGB windows.

#include <cstdint>
#include <memory>

#include "core/YBuffer.h"
#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "graphics/YRaster.h"

class YColorAdjustment;
class YResource;
class YStream;

// Pixel memory standing in for a system bitmap: width x height pixels of
// bytesPerPixel bytes, rows of rowBytes bytes, zeroed when made.
class YSystemBitmap {
 public:
  YSystemBitmap(int32_t width, int32_t height, int32_t rowBytes);

  uint8_t* GetBits() { return Bits.GetData(); }
  const uint8_t* GetBits() const { return Bits.GetData(); }
  int32_t GetWidth() const { return Width; }
  int32_t GetHeight() const { return Height; }
  int32_t GetRowBytes() const { return RowBytes; }
  const YRect& GetClipRect() const { return Clip; }
  void SetClipRect(const YRect& clip) { Clip = clip; }

 private:
  YBuffer Bits;
  int32_t Width;
  int32_t Height;
  int32_t RowBytes;
  YRect Clip;
};

// The colour of YBitmap::DrawLine: its colour, and the least alpha a pixel
// it touches keeps.
struct YLineColor {
  YColor Color;
  uint8_t AlphaFloor = 0;
};

class YBitmap : public YRaster {
 public:
  static constexpr int32_t PaletteSize = 256;

  YBitmap() = default;
  YBitmap(int32_t width, int32_t height) { Create(width, height); }
  // A deep copy, marked changed.
  YBitmap(const YBitmap& source);
  YBitmap& operator=(const YBitmap& source) {
    Assign(source);
    return *this;
  }
  ~YBitmap() override;

  // ---- storage ----
  // 32-bit pixels, all opaque white. The same size in 32-bit mode keeps the
  // pixels untouched and only sets the changed flag; a side of 0 or less
  // leaves an empty bitmap that is not marked changed. Sizes beyond the raster
  // limit raise.
  void Create(int32_t width, int32_t height);
  // 32-bit pixels, all transparent black, in memory the system hands out
  // cleared: the pages of rows never written are never touched (an image
  // decoded from the top only as far as it is drawn). The block starts on 16
  // bytes, not on Create's 64. Always a new block; sizes beyond the raster
  // limit raise.
  void CreateCleared(int32_t width, int32_t height);
  // Palette mode with its own index plane; palette and indices are not
  // initialised. The same size in palette mode only sets the changed flag.
  void CreatePalette(int32_t width, int32_t height);
  // Back to an empty 32-bit bitmap without system bitmaps or texture data.
  void Free();
  // Deep copy of the source's size, mode, pixels or palette and indices; the
  // copy owns its storage and is marked changed.
  virtual void CopyFrom(const YBitmap& source);
  void Assign(const YBitmap& source);

  // 32-bit pixels in a direct system bitmap (the window layer's back buffer).
  // The same size in 32-bit mode does nothing at all; the bitmap is never
  // marked changed.
  void CreateDirect(int32_t width, int32_t height);
  // Palette mode with the index plane in a direct system bitmap.
  void CreatePaletteDirect(int32_t width, int32_t height, const YColor palette[PaletteSize]);
  // A copy of the pixels (or indices, rows padded to 4 bytes) as the direct
  // system bitmap. A bitmap whose storage already is its direct system bitmap
  // keeps it and returns it.
  virtual YSystemBitmap* GetSystemBitmap();
  // A premultiplied 32-bit copy (each channel (c x alpha) >> 8, alpha kept);
  // a palette bitmap is copied through its palette.
  virtual YSystemBitmap* GetSystemBitmapWithAlpha();
  virtual void ReleaseSystemBitmapWithAlpha();
  YSystemBitmap* GetDirectBitmap() const { return DirectBitmap.get(); }
  YSystemBitmap* GetAlphaBitmap() const { return AlphaBitmap.get(); }

  // ---- pixel access ----
  bool IsPaletteMode() const { return PaletteMode; }
  YColor* GetPixels() { return Pixels; }
  const YColor* GetPixels() const { return Pixels; }
  YColor* GetRow(int32_t y) { return Pixels + int64_t(y) * Width; }
  const YColor* GetRow(int32_t y) const { return Pixels + int64_t(y) * Width; }
  YColor GetPixel(int32_t x, int32_t y) const { return GetRow(y)[x]; }
  void SetPixel(int32_t x, int32_t y, YColor color) { GetRow(y)[x] = color; }
  YColor* GetPalette() { return Palette; }
  const YColor* GetPalette() const { return Palette; }
  uint8_t* GetIndexPlane() { return IndexPlane; }
  const uint8_t* GetIndexPlane() const { return IndexPlane; }
  uint8_t* GetIndexRow(int32_t y) { return IndexPlane + int64_t(y) * Width; }
  const uint8_t* GetIndexRow(int32_t y) const { return IndexPlane + int64_t(y) * Width; }

  // The current positions of the drawers' line chains: the integer one of
  // LineTo and PolyLine, the double one of LineToF and PolyLineF. They belong
  // to the bitmap, so every drawer on it continues from the same points.
  YPoint GetLinePosition() const { return LinePosition; }
  void SetLinePosition(YPoint position) { LinePosition = position; }
  YPointF GetLinePositionF() const { return LinePositionF; }
  void SetLinePositionF(YPointF position) { LinePositionF = position; }

  // ---- unblended drawing ----
  // Every palette colour, or every pixel, becomes colour.
  void Fill(YColor color);
  // The alpha byte of every palette colour, or every pixel.
  void SetAlpha(uint8_t alpha);
  // clip = rect limited to the bitmap; a direct system bitmap gets rect as given.
  void SetClipRect(const YRect& rect);
  // Copies the source's pixels at sourcePosition into dest (clipped in place).
  void CopyRect(YRect& dest, const YBitmap& source, YPoint sourcePosition);
  // Every pixel of rect (clipped in place) becomes colour; nothing left, nothing marked.
  void FillRect(YRect& rect, const YColor& color);

  // ---- sampling (positions within [0, width - 1] x [0, height - 1]) ----
  // Bilinear, weights in 1/256 that add up to one, rounded to the nearest.
  YColor GetPixelLinear(float x, float y) const;
  // Separable Catmull-Rom over 4 x 4 pixels.
  YColor GetPixelCubic(float x, float y) const;
  // The pixel at the rounded position, limited to the bitmap.
  YColor GetPixelNearest(float x, float y) const;

  // ---- transforms ----
  // Stretches the source rectangle (x0, y0)-(x1, y1) (pixel centres, inclusive)
  // into dest (clipped in place), with alpha scaled by opacity's alpha. A
  // drawing step: the changed flag is left alone.
  void StretchFrom(YRect& dest, const YBitmap& source, float x0, float y0, float x1, float y1, const YColor& opacity,
                   int32_t mode);
  // This bitmap becomes a width x height copy of source: a copy at the same
  // size, the 2 x 2 average at the integer half size, else a stretch (never
  // nearest when enlarging).
  void ScaleFrom(const YBitmap& source, int32_t width, int32_t height, int32_t mode);
  // Scales in place; the same size does nothing.
  void Resize(int32_t width, int32_t height, int32_t mode);
  // Half size, each pixel the alpha-weighted average of a 2 x 2 block.
  void HalveFrom(const YBitmap& source);
  // Rows first ... end - 1 of a 32-bit bitmap of half the source's size
  // (sides rounded down) as HalveFrom makes them, from source rows 2 x first
  // ... 2 x end - 1; other rows are left alone, other bitmaps untouched.
  void HalveRowsFrom(const YBitmap& source, int32_t first, int32_t end);
  void RotateClockwise();
  // The source rectangle turned by angle (radians) about its centre and
  // stretched into dest (clipped in place); pixels outside the turned source
  // are left alone. A drawing step: the changed flag is left alone.
  void RotatedStretchFrom(YRect& dest, const YBitmap& source, float x0, float y0, float x1, float y1, float angle,
                          const YColor& opacity);
  void FlipVertical();
  // Blue, green and red become 255 minus themselves.
  void Invert();
  // Gives fully transparent pixels the colour of their nearest visible
  // neighbours, so filtering pulls no foreign colour into visible edges.
  void BleedTransparent();
  // The "Overlay" blend along column x from y0 to y1 (either order).
  void OverlayVerticalLine(int32_t x, int32_t y0, int32_t y1, const YColor& color);

  // ---- averaging plots (waveforms) ----
  // Plots the colour at (x, y), which must lie in the bitmap: a transparent
  // pixel becomes the colour with alpha as its alpha; otherwise each colour
  // channel moves, by alpha, towards the average of the colour's and its own,
  // and the pixel's alpha is raised to at least alphaFloor.
  void PlotAverage(int32_t x, int32_t y, YColor color, uint32_t alpha, uint32_t alphaFloor);
  // An anti-aliased line from one point to another, clipped to the clip
  // rectangle, each pixel plotted with PlotAverage at its weight (the line
  // pixel and its neighbour across the line share 255); the end point comes
  // last at full weight.
  void DrawLine(YPoint from, YPoint to, const YLineColor& color);

  // ---- image files ----
  // The fixed fields of a YIMG image's 36-byte header.
  struct YIMGHeader {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t FramePeriod = 0;  // type 2: rows of one frame for the alpha prediction; 0 or less: none
    int32_t Type = 0;         // 0 zlib pixels, 1 JPEG, 2 JPEG and zlib alpha
    int32_t FirstSize = 0;    // bytes of the zlib stream (type 0) or the JPEG part
    int32_t SecondSize = 0;   // type 2: bytes of the zlib alpha stream
  };
  static constexpr int32_t YIMGHeaderSize = 36;

  // Each reader replaces the bitmap by the image read from the stream and
  // raises a YException for data it cannot take; sizes beyond the raster limit
  // are refused before anything is allocated. A failed read leaves the bitmap
  // empty or partly filled.
  // PNG: colour images become 32-bit bitmaps, palette and gray images
  // palette-mode bitmaps (gray over the gray ramp); 16-bit samples are rounded.
  void ReadPNG(YStream& stream);
  // A palette-mode bitmap as an 8-bit palette image (with a transparency chunk
  // when an entry is translucent), else 32 bits with alpha.
  void WritePNG(YStream& stream) const;
  void LoadPNGFile(const YString& path);
  void SavePNGFile(const YString& path) const;
  // Three-component (colour or gray) JPEGs become opaque 32-bit bitmaps.
  void ReadJPEG(YStream& stream);
  // The colour of the 32-bit pixels as a baseline JPEG (alpha is dropped).
  void WriteJPEG(YStream& stream, int32_t quality) const;
  // TGA: colour-mapped images become palette-mode bitmaps unless
  // expandColourMapped asks for 32 bits.
  void ReadTGA(YStream& stream, bool expandColourMapped);
  void ReadTGAResource(YResource& resource, bool expandColourMapped);
  // Reads and checks a YIMG header (magic, sides within the raster limit) and
  // returns it; the bitmap is not touched.
  static YIMGHeader ReadYIMGHeader(YStream& stream);
  // A complete YIMG image, always as a 32-bit bitmap.
  void LoadYIMG(YStream& stream);
  // LoadYIMG over a block in memory (borrowed while it reads).
  void LoadYIMGFromMemory(const void* data, int64_t size);
  // Writes the image as YIMG of type 0, 1 or 2; type 2 codes the alpha of
  // every frame after the first against the first frame when framePeriod > 0.
  // Palette-mode bitmaps are written through their palette.
  void WriteYIMG(YStream& stream, int32_t type, int32_t framePeriod, int32_t jpegQuality = 90) const;
  // Palette mode becomes 32-bit mode, each pixel its palette colour.
  void ExpandPalette();
  // Replaces the alpha channel with width x height bytes from the stream;
  // rows from framePeriod on are coded against the first frame.
  void ReadAlphaPlane(int32_t framePeriod, YStream& stream);
  // Decodes an image whose frames (framePeriod rows) are coded in all four
  // channels against the frame above.
  void ApplyFramePrediction(int32_t framePeriod);
  // Loads a file by its extension: "png", "yimg", "jpg"/"jpeg" are tried
  // first, then every file as TGA; raises "Could not load image \"...\"."
  void LoadImageFile(const YString& path);

  // ---- colour adjustment (palette colours in palette mode, else every pixel) ----
  void ApplyColorAdjustment(const YColorAdjustment& adjustment);
  void AdjustContrastBrightness(double contrast, double brightness);
  void AdjustHSV(double hue, double saturation, double value);
  void AdjustSaturationLinear(int32_t offset, float factor);
  void InvertBrightness();

 private:
  // Calls apply(colour&) for each palette colour in palette mode, else for each pixel.
  template <class Apply>
  void ForEachColor(Apply apply);
  // The shared start of the four Create operations. The same size and mode is
  // kept (marked changed when markKept is set); otherwise the bitmap is freed
  // after checking the raster limit. True when storage of the size is to be made.
  bool BeginCreate(int32_t width, int32_t height, bool palette, bool markKept);
  // Moves other's size, storage, mode, system bitmaps and texture data in,
  // after releasing this bitmap's; clip = whole; changed.
  void TakeStorage(YBitmap& other);

  bool PaletteMode = false;
  YBuffer Storage;                // owned pixels, or the palette block (palette, then the own index plane)
  YColor* Pixels = nullptr;       // 32-bit pixels: Storage or the direct system bitmap
  YColor* Palette = nullptr;      // palette mode: the 256 colours at the start of Storage
  uint8_t* IndexPlane = nullptr;  // palette mode: the own plane in Storage or the direct system bitmap
  std::unique_ptr<YSystemBitmap> DirectBitmap;
  std::unique_ptr<YSystemBitmap> AlphaBitmap;
  YPoint LinePosition;
  YPointF LinePositionF;
};

template <class Apply>
void YBitmap::ForEachColor(Apply apply) {
  YColor* colors = PaletteMode ? Palette : Pixels;
  const int64_t count = PaletteMode ? (Palette ? PaletteSize : 0) : int64_t(Width) * Height;
  if (colors == nullptr) return;
  for (int64_t i = 0; i < count; ++i) apply(colors[i]);
}
