#pragma once
// YOpenGLTexture: the OpenGL texture cache of one bitmap or alpha mask, kept
// in the raster's texture descriptor slot. It is uploaded on demand and again
// after the image changed (the raster's changed flag). Rectangles of an image
// that need a texture of their own (too large for GL, or drawn as a repeating
// pattern) hang below it as sub-textures, sorted by their source rectangles.
//
// A tall bitmap drawn a part at a time (a film strip: each frame a band of
// its rows) gets a sub-texture for each band it is drawn from, made as the
// band is first drawn: the part's rows and one beyond each edge (what a
// smoothed sample there reads, so it blends as from the whole image), and
// the caller's rectangle becomes the part's place in it. A first frame so
// uploads one frame of each strip instead of all of them; drawn whole, the
// image gets its whole texture, which then serves its parts too.
//
// Texture names are never deleted here: a texture may die on any thread with
// no context current, so its name goes to the deletion queue
// (YOpenGLShared::FlushTextureDeletions).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YGraphicsTypes.h"
#include "graphics/YRaster.h"
#include "x11/YOpenGLFunctions.h"

class YAlphaMask;
class YBitmap;

class YOpenGLTexture final : public YTextureDescriptor {
 public:
  // Flag bits.
  static constexpr uint8_t FlagUploaded = 0x01;
  static constexpr uint8_t FlagNoSmoothing = 0x02;  // the raster's own second flag bit, copied
  static constexpr uint8_t FlagBandsOnly = 0x04;    // drawn in bands; the whole image not uploaded yet
  // Sub-textures are found by binary search; above this count an insertion
  // also finds its place by one.
  static constexpr size_t LinearInsertLimit = 7;

  YOpenGLTexture();
  ~YOpenGLTexture() override;
  YOpenGLTexture(const YOpenGLTexture&) = delete;
  YOpenGLTexture& operator=(const YOpenGLTexture&) = delete;

  // The texture to draw the rectangle of the bitmap with, made and uploaded
  // on demand; null for an empty bitmap or a failed upload. With tile clear
  // and a part of its own, rectangle becomes the whole of that part; with a
  // band, the part's place in the band.
  static YOpenGLTexture* Get(YBitmap& bitmap, YRect& rectangle, bool tile);
  // The texture of a whole alpha mask; null for an empty mask or a failed
  // upload.
  static YOpenGLTexture* GetAlphaMask(YAlphaMask& mask);
  // The image's descriptor, made or reset when the image changed (true: the
  // caller must upload). An empty image has none.
  static bool CreateDescriptor(YRaster& image, YOpenGLTexture*& texture);

  // Every texture still alive, in order of construction.
  static size_t LiveCount();
  // Detaches and destroys every texture left (their names are queued).
  static void ReleaseAll();

  YBitmap* Bitmap = nullptr;
  YAlphaMask* Mask = nullptr;
  GLuint Name = 0;
  uint8_t Flags = 0;
  YPoint Size;
  YPoint Allocated;
  double ScaleX = 1.0, ScaleY = 1.0;  // the share of the texture the image covers
  YRect Source = YRect::Empty();
  std::vector<std::unique_ptr<YOpenGLTexture>> SubTextures;

  bool IsUploaded() const { return (Flags & FlagUploaded) != 0; }
  // The sub-texture of exactly that rectangle, or null.
  YOpenGLTexture* FindSubTexture(const YRect& rectangle) const;
  // Takes a sub-texture into its sorted place; returns it.
  YOpenGLTexture* InsertSubTexture(std::unique_ptr<YOpenGLTexture> texture);
  void RemoveSubTexture(const YOpenGLTexture* texture);

 private:
  static YOpenGLTexture* GetWhole(YBitmap& bitmap, bool tile);
  // Whether the rectangle's part is drawn from a band of its own.
  static bool TakesBand(const YBitmap& bitmap, const YRect& rectangle);
  // The band's sub-texture, made and uploaded on demand; rectangle becomes
  // the part's place in it.
  static YOpenGLTexture* GetBand(YBitmap& bitmap, YRect& rectangle);
  // The sub-texture of the source rectangle, made and uploaded on demand
  // (raises when the upload fails; nothing is kept then).
  YOpenGLTexture* GetPart(YBitmap& bitmap, const YRect& source, bool tile);
  template <typename Load>
  static YOpenGLTexture* GetUploaded(YRaster& image, const char* guardText, Load upload);
  void Upload(const YBitmap& bitmap, bool tile);
  void Upload(const YAlphaMask& mask);
  static void FinishUpload(bool tile);

  YOpenGLTexture* parent = nullptr;  // the descriptor a sub-texture hangs below
};
