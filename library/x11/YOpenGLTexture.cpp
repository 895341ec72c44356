#include "x11/YOpenGLTexture.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "core/YException.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "x11/YDrawerOpenGL.h"

namespace {

// Guarded by the deletion queue's lock: textures die on any thread.
std::vector<YOpenGLTexture*>& Live() {
  static std::vector<YOpenGLTexture*> live;
  return live;
}

auto Key(const YRect& r) { return std::make_tuple(r.Left, r.Top, r.Right, r.Bottom); }
bool Before(const std::unique_ptr<YOpenGLTexture>& texture, const YRect& r) { return Key(texture->Source) < Key(r); }

bool IsPowerOfTwo(int32_t side) { return side > 0 && (side & (side - 1)) == 0; }

// Row i of the padded copy is source row min(i, height - 1), its last pixel
// repeated to the allocated width.
template <typename T>
void Pad(const T* source, int32_t width, int32_t height, T* target, int32_t allocatedWidth, int32_t allocatedHeight) {
  for (int32_t y = 0; y < allocatedHeight; ++y) {
    const T* row = source + int64_t(std::min(y, height - 1)) * width;
    T* out = target + int64_t(y) * allocatedWidth;
    std::memcpy(out, row, sizeof(T) * size_t(width));
    std::fill(out + width, out + allocatedWidth, row[width - 1]);
  }
}

}  // namespace

YOpenGLTexture::YOpenGLTexture() {
  GL().GenTextures(1, &Name);
  YLocker lock(&YOpenGLShared::QueueLock());
  Live().push_back(this);
}

YOpenGLTexture::~YOpenGLTexture() {
  {
    YLocker lock(&YOpenGLShared::QueueLock());
    std::vector<YOpenGLTexture*>& live = Live();
    const auto at = std::find(live.rbegin(), live.rend(), this);
    if (at != live.rend()) live.erase(std::next(at).base());
  }
  YOpenGLShared::QueueTextureDeletion(Name);
  SubTextures.clear();
}

size_t YOpenGLTexture::LiveCount() {
  YLocker lock(&YOpenGLShared::QueueLock());
  return Live().size();
}

void YOpenGLTexture::ReleaseAll() {
  for (;;) {
    YOpenGLTexture* last = nullptr;
    {
      YLocker lock(&YOpenGLShared::QueueLock());
      if (Live().empty()) return;
      last = Live().back();
    }
    YRaster* owner = last->Bitmap != nullptr ? static_cast<YRaster*>(last->Bitmap) : last->Mask;
    if (last->parent != nullptr) {
      last->parent->RemoveSubTexture(last);
    } else if (owner != nullptr && owner->GetTextureDescriptor() == last) {
      owner->SetTextureDescriptor(nullptr);
    } else {
      delete last;
    }
  }
}

YOpenGLTexture* YOpenGLTexture::FindSubTexture(const YRect& rectangle) const {
  const auto at = std::lower_bound(SubTextures.begin(), SubTextures.end(), rectangle, Before);
  return at != SubTextures.end() && Key((*at)->Source) == Key(rectangle) ? at->get() : nullptr;
}

YOpenGLTexture* YOpenGLTexture::InsertSubTexture(std::unique_ptr<YOpenGLTexture> texture) {
  texture->parent = this;
  const YRect key = texture->Source;
  auto at = SubTextures.end();
  if (SubTextures.size() <= LinearInsertLimit) {
    at = std::find_if(SubTextures.begin(), SubTextures.end(), [&](const auto& t) { return !Before(t, key); });
  } else if (Before(SubTextures.back(), key) || Key(SubTextures.back()->Source) == Key(key)) {
    at = SubTextures.end();
  } else {
    at = std::lower_bound(SubTextures.begin(), SubTextures.end(), key, Before);
  }
  return SubTextures.insert(at, std::move(texture))->get();
}

void YOpenGLTexture::RemoveSubTexture(const YOpenGLTexture* texture) {
  const auto at =
      std::find_if(SubTextures.begin(), SubTextures.end(), [&](const auto& t) { return t.get() == texture; });
  if (at != SubTextures.end()) SubTextures.erase(at);
}

bool YOpenGLTexture::CreateDescriptor(YRaster& image, YOpenGLTexture*& texture) {
  bool changed = false;
  YGuard("YOpenGLTexture::CreateDescriptor", [&] {
    if (image.IsEmpty()) return;
    auto* descriptor = dynamic_cast<YOpenGLTexture*>(image.GetTextureDescriptor());
    if (!image.IsChanged() && descriptor != nullptr) {
      texture = descriptor;
      return;
    }
    image.ClearChanged();
    if (descriptor == nullptr) {
      auto made = std::make_unique<YOpenGLTexture>();
      // Its image, so that the end of OpenGL can detach it.
      made->Bitmap = dynamic_cast<YBitmap*>(&image);
      if (made->Bitmap == nullptr) made->Mask = dynamic_cast<YAlphaMask*>(&image);
      descriptor = made.get();
      image.SetTextureDescriptor(std::move(made));
    }
    texture = descriptor;
    descriptor->Source = YRect::FromSize(image.GetWidth(), image.GetHeight());
    descriptor->Flags = uint8_t(descriptor->Flags & ~FlagUploaded);
    descriptor->SubTextures.clear();
    changed = true;
  });
  return changed;
}

// A failed upload gives no texture: its pixels are undefined. It is tried
// again once the image changes.
template <typename Load>
YOpenGLTexture* YOpenGLTexture::GetUploaded(YRaster& image, const char* guardText, Load upload) {
  YOpenGLTexture* texture = nullptr;
  const bool changed = CreateDescriptor(image, texture);
  if (texture == nullptr) return nullptr;
  if (!changed) return texture->IsUploaded() ? texture : nullptr;
  bool uploaded = false;
  YGuard(guardText, [&] {
    upload(*texture);
    uploaded = true;
  });
  if (!uploaded) texture->Flags = uint8_t(texture->Flags & ~FlagUploaded);
  return uploaded ? texture : nullptr;
}

YOpenGLTexture* YOpenGLTexture::GetWhole(YBitmap& bitmap, bool tile) {
  auto* descriptor = dynamic_cast<YOpenGLTexture*>(bitmap.GetTextureDescriptor());
  if (descriptor != nullptr && !bitmap.IsChanged() && (descriptor->Flags & FlagBandsOnly) != 0) {
    // Drawn in bands so far: the whole image now.
    bool uploaded = false;
    YGuard("YOpenGLTexture::Get (create texture)", [&] {
      descriptor->Bitmap = &bitmap;
      descriptor->Upload(bitmap, tile);
      uploaded = true;
    });
    if (!uploaded) descriptor->Flags = uint8_t(descriptor->Flags & ~(FlagUploaded | FlagBandsOnly));
    return uploaded ? descriptor : nullptr;
  }
  return GetUploaded(bitmap, "YOpenGLTexture::Get (create texture)", [&](YOpenGLTexture& texture) {
    texture.Bitmap = &bitmap;
    texture.Upload(bitmap, tile);
  });
}

bool YOpenGLTexture::TakesBand(const YBitmap& bitmap, const YRect& rectangle) {
  // The power-of-two fallback pads and the palette is expanded for the whole
  // image; a part of half the image or more is uploaded whole too.
  const int64_t rows = int64_t(rectangle.Bottom) - rectangle.Top + 3;
  return YOpenGLShared::NonPowerOfTwo && !bitmap.IsPaletteMode() && rows > 0 && rows * 2 <= bitmap.GetHeight();
}

YOpenGLTexture* YOpenGLTexture::GetBand(YBitmap& bitmap, YRect& rectangle) {
  YOpenGLTexture* descriptor = nullptr;
  const bool changed = CreateDescriptor(bitmap, descriptor);
  if (descriptor == nullptr) return nullptr;
  if (changed) descriptor->Flags = uint8_t(descriptor->Flags | FlagBandsOnly);
  // Once uploaded whole, the image's texture serves its parts too.
  if (!changed && descriptor->IsUploaded()) return descriptor;
  const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
  const auto top = int32_t(std::max<int64_t>(int64_t(rectangle.Top) - 1, 0));
  const auto bottom = int32_t(std::min<int64_t>(int64_t(rectangle.Bottom) + 1, h - 1));
  const YRect band{0, top, w - 1, bottom};
  YOpenGLTexture* part = descriptor->GetPart(bitmap, band, false);
  // Smoothed or not as the image is.
  part->Flags = uint8_t((part->Flags & ~FlagNoSmoothing) | (bitmap.GetFlags() & YRaster::FlagNoSmoothing));
  rectangle = YRect{rectangle.Left, rectangle.Top - top, rectangle.Right, rectangle.Bottom - top};
  return part;
}

YOpenGLTexture* YOpenGLTexture::GetPart(YBitmap& bitmap, const YRect& source, bool tile) {
  if (YOpenGLTexture* part = FindSubTexture(source)) return part;
  auto made = std::make_unique<YOpenGLTexture>();
  made->Bitmap = &bitmap;
  made->Source = source;
  YOpenGLTexture* part = InsertSubTexture(std::move(made));
  const YPoint size{source.Right - source.Left + 1, source.Bottom - source.Top + 1};
  YBitmap copy(size.X, size.Y);
  YRect all = YRect::FromSize(size.X, size.Y);
  copy.CopyRect(all, bitmap, YPoint{source.Left, source.Top});
  try {
    part->Upload(copy, tile);
  } catch (...) {
    // Not kept: a later lookup would find its undefined pixels.
    RemoveSubTexture(part);
    throw;
  }
  return part;
}

YOpenGLTexture* YOpenGLTexture::Get(YBitmap& bitmap, YRect& rectangle, bool tile) {
  YOpenGLTexture* result = nullptr;
  YGuard("YOpenGLTexture::Get", [&] {
    const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
    if (rectangle == YRect::FromSize(w, h)) {
      result = GetWhole(bitmap, tile);
      return;
    }
    if (!tile && w <= YOpenGLShared::MaxTextureSize && h <= YOpenGLShared::MaxTextureSize) {
      result = TakesBand(bitmap, rectangle) ? GetBand(bitmap, rectangle) : GetWhole(bitmap, false);
      return;
    }
    YOpenGLTexture* descriptor = nullptr;
    CreateDescriptor(bitmap, descriptor);
    if (descriptor == nullptr) return;
    YOpenGLTexture* part = descriptor->GetPart(bitmap, rectangle, tile);
    if (!tile) rectangle = YRect::FromSize(part->Size.X, part->Size.Y);
    result = part;
  });
  return result;
}

YOpenGLTexture* YOpenGLTexture::GetAlphaMask(YAlphaMask& mask) {
  return GetUploaded(mask, "YOpenGLTexture::Get (create texture alphamask)", [&](YOpenGLTexture& texture) {
    texture.Mask = &mask;
    texture.Upload(mask);
  });
}

void YOpenGLTexture::Upload(const YBitmap& source, bool tile) {
  const YBitmap* bitmap = &source;
  YBitmap expanded;
  if (source.IsPaletteMode()) {
    expanded.CopyFrom(source);
    expanded.ExpandPalette();
    bitmap = &expanded;
  }
  Flags = uint8_t(FlagUploaded | (source.GetFlags() & YRaster::FlagNoSmoothing));
  GL().BindTexture(GL_TEXTURE_2D, Name);
  const int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
  Size = Allocated = YPoint{w, h};
  ScaleX = ScaleY = 1.0;
  if (YOpenGLShared::NonPowerOfTwo) {
    GL().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, bitmap->GetPixels());
    if (GL().GetError() == GL_NO_ERROR) return FinishUpload(tile);
    // The first failure of a size that is not a power of two ends them.
    if (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)) YOpenGLShared::NonPowerOfTwo = false;
  }
  Allocated = YPoint{NextPowerOfTwo(w), NextPowerOfTwo(h)};
  YBitmap padded;
  if (tile) {
    // The pattern repeats the whole image, scaled to the texture.
    padded.ScaleFrom(*bitmap, Allocated.X, Allocated.Y, YRaster::SampleLinear);
  } else {
    padded.Create(Allocated.X, Allocated.Y);
    Pad(bitmap->GetPixels(), w, h, padded.GetPixels(), Allocated.X, Allocated.Y);
    ScaleX = double(w) / Allocated.X;
    ScaleY = double(h) / Allocated.Y;
  }
  GL().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Allocated.X, Allocated.Y, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                  padded.GetPixels());
  FinishUpload(tile);
}

void YOpenGLTexture::Upload(const YAlphaMask& mask) {
  Flags = uint8_t(FlagUploaded | (mask.GetFlags() & YRaster::FlagNoSmoothing));
  GL().BindTexture(GL_TEXTURE_2D, Name);
  const int32_t w = mask.GetWidth(), h = mask.GetHeight();
  Size = YPoint{w, h};
  Allocated = YPoint{NextPowerOfTwo(w), NextPowerOfTwo(h)};
  ScaleX = double(w) / Allocated.X;
  ScaleY = double(h) / Allocated.Y;
  std::vector<uint8_t> padded(size_t(Allocated.X) * size_t(Allocated.Y));
  Pad(mask.GetCoverage(), w, h, padded.data(), Allocated.X, Allocated.Y);
  // Rows of any width: the default unpack alignment is 4.
  GL().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GL().TexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, Allocated.X, Allocated.Y, 0, GL_ALPHA, GL_UNSIGNED_BYTE, padded.data());
  FinishUpload(false);
}

void YOpenGLTexture::FinishUpload(bool tile) {
  const GLenum error = GL().GetError();
  if (error != GL_NO_ERROR) {
    const char* text = GL().ErrorString(error);
    YString message("Error loading OpenGL texture: ");
    message.Append(YString::FromCString(text != nullptr ? text : ""));
    throw YException(YString(), message, 0);
  }
  GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  const GLint wrap = tile ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  GL().BindTexture(GL_TEXTURE_2D, 0);
}
