// YIMG, the framework's own image container: a 36-byte header, then zlib
// pixels (type 0), a JPEG (type 1), or a JPEG colour plane and a zlib alpha
// plane whose frames after the first may be coded against the first (type 2).
// Also the film-strip helpers built on it and loading an image file by its
// extension.

#include <algorithm>
#include <cstring>

#include "core/YBuffer.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "graphics/YBitmap.h"
#include "graphics/YImageRows.h"
#include "system/YFile.h"
#include "system/YFileStream.h"
#include "system/YMemoryStream.h"
#include "system/YStream.h"
#include "system/YZlibStream.h"

namespace {

constexpr char YimgMagic[4] = {'Y', 'I', 'M', 'G'};
constexpr int64_t AlphaBlock = 4096;

[[noreturn]] void RaiseCorruptYimg() { ThrowException("YIMG file is corrupt."); }
[[noreturn]] void RaiseUnknownType() { ThrowException("Unknown YIMG file type. Please update the software."); }

int32_t Int32At(const uint8_t* bytes) {
  return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

void PutInt32(uint8_t* bytes, int32_t value) {
  for (int k = 0; k < 4; ++k) bytes[k] = uint8_t(uint32_t(value) >> (8 * k));
}

// Reads count alpha bytes in blocks into the alpha byte of each pixel.
void ReadAlphaBytes(YStream& stream, YColor* pixels, int64_t count) {
  uint8_t block[AlphaBlock];
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min(AlphaBlock, count - done);
    if (stream.Read(block, n) != n) RaiseStreamReadError();
    for (int64_t i = 0; i < n; ++i) pixels[done + i].Alpha = block[i];
    done += n;
  }
}

// Alpha of the pixels begin ... end - 1 (each at least n), stored as a
// difference to the pixel at the same place in the first frame (the first n
// pixels).
void DecodeAlphaPrediction(YColor* pixels, int64_t n, int64_t begin, int64_t end) {
  for (int64_t i = begin, j = begin % n; i < end; ++i) {
    pixels[i].Alpha = uint8_t(pixels[i].Alpha + pixels[j].Alpha - 128);
    if (++j == n) j = 0;
  }
}

// Appends what the stream holds up to its end, until the block holds limit
// bytes.
void ReadUpTo(YStream& stream, YBuffer& bytes, int64_t limit) {
  int64_t size = bytes.GetSize();
  while (size < limit) {
    const int64_t step = std::min<int64_t>(std::max<int64_t>(size, 1 << 16), limit - size);
    bytes.Resize(size + step);
    const int64_t got = stream.Read(bytes.GetData() + size, step);
    size += std::max<int64_t>(got, 0);
    if (got < step) break;
  }
  bytes.Resize(size);
}

bool ExtensionIs(const YString& extension, YTextView name) {
  return extension.GetLength() == name.Length && extension.CompareNoCaseNoAccents(0, name, 0, name.Length) == 0;
}

}  // namespace

YBitmap::YIMGHeader YBitmap::ReadYIMGHeader(YStream& stream) {
  uint8_t bytes[YIMGHeaderSize];
  if (stream.Read(bytes, YIMGHeaderSize) != YIMGHeaderSize) RaiseStreamReadError();
  if (std::memcmp(bytes, YimgMagic, 4) != 0) RaiseCorruptYimg();
  YIMGHeader header;
  header.Width = Int32At(bytes + 4);
  header.Height = Int32At(bytes + 8);
  header.FramePeriod = Int32At(bytes + 12);
  header.Type = Int32At(bytes + 16);
  header.FirstSize = Int32At(bytes + 20);
  header.SecondSize = Int32At(bytes + 24);
  // Sides within 0 ... 262 144 whose product the raster limit takes.
  if (!IsWithinLimit(header.Width, header.Height)) RaiseCorruptYimg();
  return header;
}

// ---- YIMGRowReader ----

// The image's parts, each a window on the bytes: the zlib pixels (type 0) or
// the JPEG (types 1 and 2) in the first, the zlib alpha plane (type 2) in
// the second.
struct YIMGRowReader::Streams {
  YMemoryStream First;
  YMemoryStream Second;
  YJpegRowReader Jpeg;
  YZlibStream Zlib;
};

YIMGRowReader::YIMGRowReader() = default;
YIMGRowReader::~YIMGRowReader() = default;

void YIMGRowReader::Start(YBitmap& bitmap, const void* data, int64_t size) {
  YMemoryStream block;
  block.Attach(data, size);
  const YBitmap::YIMGHeader header = YBitmap::ReadYIMGHeader(block);
  if (header.Type < 0 || header.Type > 2) RaiseUnknownType();
  // The part sizes frame the two streams; negative ones frame nothing.
  if (header.Type == 2 && (header.FirstSize < 0 || header.SecondSize < 0)) RaiseCorruptYimg();
  bitmap.Free();
  Parts = std::make_unique<Streams>();
  Type = header.Type;
  Width = header.Width;
  Height = header.Height;
  FramePeriod = header.FramePeriod;
  Rows = 0;
  const auto* body = static_cast<const uint8_t*>(data) + YBitmap::YIMGHeaderSize;
  const int64_t left = size - YBitmap::YIMGHeaderSize;
  if (Type == 0) {
    bitmap.CreateCleared(Width, Height);
    Parts->First.Attach(body, left);
    Parts->Zlib.Open(&Parts->First, false, 100);
    return;
  }
  const int64_t jpegSize = Type == 2 ? std::min<int64_t>(header.FirstSize, left) : left;
  Parts->First.Attach(body, jpegSize);
  Parts->Jpeg.Start(bitmap, Parts->First);
  // The JPEG plane must have the header's size: the alpha plane and the
  // prediction follow the header.
  if (bitmap.GetWidth() != Width || bitmap.GetHeight() != Height) {
    bitmap.Free();
    RaiseCorruptYimg();
  }
  if (Type == 2) {
    Parts->Second.Attach(body + jpegSize, std::min<int64_t>(header.SecondSize, left - jpegSize));
    Parts->Zlib.Open(&Parts->Second, false, 100);
  }
}

void YIMGRowReader::ReadTo(YBitmap& bitmap, int32_t rows) {
  rows = std::min(rows, Height);
  if (rows <= Rows) return;
  const int64_t begin = int64_t(Rows) * Width;
  const int64_t end = int64_t(rows) * Width;
  YColor* pixels = bitmap.GetPixels();
  if (Type == 0) {
    if (Parts->Zlib.Read(pixels + begin, (end - begin) * 4) != (end - begin) * 4) RaiseStreamReadError();
  } else {
    Parts->Jpeg.ReadTo(bitmap, rows);
  }
  if (Type == 2) {
    ReadAlphaBytes(Parts->Zlib, pixels + begin, end - begin);
    const int64_t n = int64_t(FramePeriod) * Width;
    const int64_t count = int64_t(Width) * Height;
    if (FramePeriod > 0 && n < count && end > n) DecodeAlphaPrediction(pixels, n, std::max(begin, n), end);
  }
  Rows = rows;
  if (Rows >= Height && Type != 1) Parts->Zlib.Close();
  bitmap.SetChanged();
}

// ---- whole images ----

void YBitmap::LoadYIMG(YStream& stream) {
  // The header, then the parts: exactly the two of type 2, the rest of the
  // stream for the others.
  YBuffer bytes(YIMGHeaderSize);
  if (stream.Read(bytes.GetData(), YIMGHeaderSize) != YIMGHeaderSize) RaiseStreamReadError();
  YMemoryStream block;
  block.AttachBuffer(bytes);
  const YIMGHeader header = ReadYIMGHeader(block);
  if (header.Type < 0 || header.Type > 2) RaiseUnknownType();
  const int64_t parts = header.Type == 2 && header.FirstSize >= 0 && header.SecondSize >= 0
                            ? int64_t(header.FirstSize) + header.SecondSize
                            : INT64_MAX - YIMGHeaderSize;
  ReadUpTo(stream, bytes, YIMGHeaderSize + parts);
  LoadYIMGFromMemory(bytes.GetData(), bytes.GetSize());
}

void YBitmap::LoadYIMGFromMemory(const void* data, int64_t size) {
  YIMGRowReader reader;
  reader.Start(*this, data, size);
  reader.ReadTo(*this, reader.GetHeight());
  SetChanged();
}

void YBitmap::WriteYIMG(YStream& stream, int32_t type, int32_t framePeriod, int32_t jpegQuality) const {
  if (type < 0 || type > 2) RaiseUnknownType();
  if (PaletteMode) {
    YBitmap expanded(*this);
    expanded.ExpandPalette();
    expanded.WriteYIMG(stream, type, framePeriod, jpegQuality);
    return;
  }
  const int64_t count = int64_t(Width) * Height;
  YMemoryStream first;
  YMemoryStream second;
  auto deflate = [](YMemoryStream& target, const void* data, int64_t size) {
    YZlibStream zlib;
    zlib.Open(&target, true, 100);
    if (size > 0) zlib.Write(data, size);
    zlib.Finish();
    zlib.Close();
  };
  if (type == 0) {
    deflate(first, Pixels, count * 4);
  } else {
    WriteJPEG(first, jpegQuality);
  }
  if (type == 2) {
    YBuffer alpha(count);
    uint8_t* a = alpha.GetData();
    for (int64_t i = 0; i < count; ++i) a[i] = Pixels[i].Alpha;
    const int64_t n = int64_t(framePeriod) * Width;
    if (framePeriod > 0 && n < count)
      for (int64_t i = n, j = 0; i < count; ++i) {
        a[i] = uint8_t(Pixels[i].Alpha - Pixels[j].Alpha + 128);
        if (++j == n) j = 0;
      }
    deflate(second, a, count);
  }
  uint8_t header[YIMGHeaderSize];
  std::memcpy(header, YimgMagic, 4);
  PutInt32(header + 4, Width);
  PutInt32(header + 8, Height);
  PutInt32(header + 12, type == 2 ? framePeriod : 0);
  PutInt32(header + 16, type);
  PutInt32(header + 20, int32_t(first.GetSize()));
  PutInt32(header + 24, int32_t(second.GetSize()));
  PutInt32(header + 28, -1);
  PutInt32(header + 32, -1);
  stream.Write(header, YIMGHeaderSize);
  stream.Write(first.GetData(), first.GetSize());
  if (second.GetSize() > 0) stream.Write(second.GetData(), second.GetSize());
}

void YBitmap::ExpandPalette() {
  if (!PaletteMode) return;
  YBitmap expanded;
  expanded.Create(Width, Height);
  const int64_t count = int64_t(Width) * Height;
  YColor* pixels = expanded.GetPixels();
  for (int64_t i = 0; i < count; ++i) pixels[i] = Palette[IndexPlane[i]];
  TakeStorage(expanded);
  SetChanged();
}

void YBitmap::ReadAlphaPlane(int32_t framePeriod, YStream& stream) {
  ExpandPalette();
  const int64_t count = int64_t(Width) * Height;
  if (count <= 0) return;
  ReadAlphaBytes(stream, GetPixels(), count);
  const int64_t n = int64_t(framePeriod) * Width;
  if (framePeriod < Height && n > 0) DecodeAlphaPrediction(GetPixels(), n, n, count);
  SetChanged();
}

void YBitmap::ApplyFramePrediction(int32_t framePeriod) {
  ExpandPalette();
  const int64_t count = int64_t(Width) * Height;
  const int64_t n = int64_t(framePeriod) * Width;
  if (framePeriod <= 0 || n >= count) return;
  // Pixel by pixel from the top, so the frame above is already decoded.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(GetPixels());
  const int64_t offset = n * 4;
  for (int64_t k = 0; k < (count - n) * 4; ++k) bytes[k + offset] = uint8_t(bytes[k + offset] + bytes[k] - 128);
  SetChanged();
}

void YBitmap::LoadImageFile(const YString& path) {
  SetChanged();
  const YString extension = YFile::GetExtension(path);
  // Each reader gets a freshly opened file; any YException moves on to the next.
  auto attempt = [&](auto read) {
    try {
      // A FIFO or a device would block the reader: regular files only.
      YFileStream file(path, StreamOpenRead | StreamOpenRegular);
      read(file);
      file.Close();
      return true;
    } catch (const YException&) {
      return false;
    }
  };
  if (ExtensionIs(extension, "png") && attempt([&](YStream& file) { ReadPNG(file); })) return;
  if (ExtensionIs(extension, "yimg") && attempt([&](YStream& file) { LoadYIMG(file); })) return;
  if ((ExtensionIs(extension, "jpg") || ExtensionIs(extension, "jpeg")) &&
      attempt([&](YStream& file) { ReadJPEG(file); }))
    return;
  if (attempt([&](YStream& file) { ReadTGA(file, false); })) return;
  ThrowException(YFormat::FromLiteral("Could not load image \"{0}\".") << path);
}
