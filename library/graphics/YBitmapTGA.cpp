// TGA images: uncompressed and run-length coded, 8-bit gray, 16, 24 and 32
// bits per pixel, and colour-mapped images with 8-bit indices.
//
// Every file that no other reader takes is tried as TGA, so the reader trusts
// no size: the pixel count is checked against the raster limit, a stream whose
// size is known must be able to hold the pixel data before anything is
// allocated, unknown depths are refused, and no packet writes past the image.

#include <algorithm>
#include <cstring>

#include "core/YException.h"
#include "graphics/YBitmap.h"
#include "system/YResourceLibrary.h"
#include "system/YStream.h"

namespace {

constexpr int32_t TgaHeaderSize = 18;
constexpr int32_t IndexBlock = 4096;

[[noreturn]] void RaiseNoHeader() {
  ThrowException("Invalid file contents. No TGA header present.", YException::StreamData);
}
[[noreturn]] void RaiseInvalidHeader() {
  ThrowException("Invalid file contents. Invalid TGA header.", YException::StreamData);
}
[[noreturn]] void RaiseCorrupt() { ThrowException("TGA image file is corrupt."); }

// One element read piece by piece: a short read is the stream read error.
void ReadElement(YStream& stream, void* buffer, int64_t count) {
  if (stream.Read(buffer, count) != count) RaiseStreamReadError();
}

// One block read in one piece: a short read means a corrupt file.
void ReadBlock(YStream& stream, void* buffer, int64_t count) {
  if (count > 0 && stream.Read(buffer, count) != count) RaiseCorrupt();
}

// Bytes left in a stream whose size is known; -1 when it is not.
int64_t RemainingBytes(YStream& stream) {
  try {
    const int64_t size = stream.GetSize();
    const int64_t position = stream.GetPosition();
    return size > position ? size - position : 0;
  } catch (const YException&) {
    return -1;
  }
}

// Refuses pixel data that the stream cannot hold: uncompressed data needs
// pixels x bytes, run-length data at least one packet of 128 pixels per
// header byte and value.
void CheckDataFits(YStream& stream, int64_t pixels, int32_t bytesPerPixel, bool runLength) {
  const int64_t remaining = RemainingBytes(stream);
  if (remaining < 0) return;
  const int64_t needed = runLength ? (pixels + 127) / 128 * (1 + bytesPerPixel) : pixels * bytesPerPixel;
  if (remaining < needed) RaiseCorrupt();
}

YColor PixelFromBytes(const uint8_t* bytes, int32_t depth) {
  switch (depth) {
    case 32:
      return YColor{bytes[0], bytes[1], bytes[2], bytes[3]};
    case 24:
      return YColor{bytes[0], bytes[1], bytes[2], 255};
    case 16: {
      const uint32_t v = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
      return YColor{uint8_t((v & 31) * 8), uint8_t(((v >> 5) & 31) * 8), uint8_t(((v >> 10) & 31) * 8),
                    uint8_t((v & 0x8000) != 0 ? 128 : 0)};
    }
    default:
      return YColor{bytes[0], bytes[0], bytes[0], 255};
  }
}

// Walks the run-length packets of count elements: raw(first, n) for n stored
// elements, run(first, n) for one element repeated n times. A packet that
// reaches past the last element refuses the file.
template <class Raw, class Run>
void DecodePackets(YStream& stream, int64_t count, Raw raw, Run run) {
  int64_t done = 0;
  while (done < count) {
    uint8_t header = 0;
    ReadElement(stream, &header, 1);
    const int64_t n = int64_t(header & 127) + 1;
    if (n > count - done) RaiseCorrupt();
    if ((header & 128) != 0)
      run(done, n);
    else
      raw(done, n);
    done += n;
  }
}

}  // namespace

void YBitmap::ReadTGA(YStream& stream, bool expandColourMapped) {
  Free();
  uint8_t header[TgaHeaderSize];
  if (stream.Read(header, TgaHeaderSize) != TgaHeaderSize) RaiseNoHeader();
  const uint8_t idLength = header[0];
  const bool colourMapped = header[1] != 0;
  const bool runLength = (header[2] & 8) != 0;
  const int32_t mapLength = int16_t(uint16_t(header[5] | header[6] << 8));
  const int32_t mapEntrySize = int8_t(header[7]);
  const int32_t width = header[12] | header[13] << 8;
  const int32_t height = header[14] | header[15] << 8;
  const int32_t depth = header[16];
  const bool topDown = (header[17] & 32) != 0;
  if (idLength > 0) stream.Seek(idLength, YStream::SeekCurrent);
  const int64_t count = int64_t(width) * height;

  if (colourMapped) {
    if (mapLength > PaletteSize || mapEntrySize < 24 || mapEntrySize > 127) RaiseInvalidHeader();
    if (width == 0 || height == 0) return;
    YColor palette[PaletteSize];
    for (YColor& entry : palette) entry = YColor::FromValue(0xFFFFFFFF);
    if (mapEntrySize == 32 || mapEntrySize == 24) {
      const int32_t bytes = mapEntrySize / 8;
      for (int32_t k = 0; k < mapLength; ++k) {
        uint8_t entry[4] = {0, 0, 0, 255};
        ReadElement(stream, entry, bytes);
        palette[k] = YColor{entry[0], entry[1], entry[2], entry[3]};
      }
    }
    if (!IsWithinLimit(width, height)) RaiseCorrupt();
    // One index byte per pixel whatever the depth field says; missing index
    // bytes refuse the file.
    CheckDataFits(stream, count, 1, runLength);
    if (expandColourMapped) {
      Create(width, height);
      YColor* pixels = GetPixels();
      if (runLength) {
        DecodePackets(
            stream, count,
            [&](int64_t first, int64_t n) {
              for (int64_t i = first; i < first + n; ++i) {
                uint8_t index = 0;
                ReadElement(stream, &index, 1);
                pixels[i] = palette[index];
              }
            },
            [&](int64_t first, int64_t n) {
              uint8_t index = 0;
              ReadElement(stream, &index, 1);
              std::fill(pixels + first, pixels + first + n, palette[index]);
            });
      } else {
        uint8_t block[IndexBlock];
        for (int64_t done = 0; done < count;) {
          const int64_t n = std::min<int64_t>(IndexBlock, count - done);
          ReadBlock(stream, block, n);
          for (int64_t i = 0; i < n; ++i) pixels[done + i] = palette[block[i]];
          done += n;
        }
      }
    } else {
      CreatePaletteDirect(width, height, palette);
      uint8_t* indices = GetIndexPlane();
      if (runLength) {
        DecodePackets(
            stream, count, [&](int64_t first, int64_t n) { ReadBlock(stream, indices + first, n); },
            [&](int64_t first, int64_t n) {
              uint8_t index = 0;
              ReadElement(stream, &index, 1);
              std::memset(indices + first, index, size_t(n));
            });
      } else {
        ReadBlock(stream, indices, count);
      }
    }
  } else {
    if (width == 0 || height == 0) return;
    // An unknown depth has no pixels to read: the file is refused instead of
    // coming out as a white image.
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) RaiseInvalidHeader();
    if (!IsWithinLimit(width, height)) RaiseCorrupt();
    const int32_t bytes = depth / 8;
    CheckDataFits(stream, count, bytes, runLength);
    Create(width, height);
    YColor* pixels = GetPixels();
    auto readPixel = [&]() {
      uint8_t value[4] = {};
      ReadElement(stream, value, bytes);
      return PixelFromBytes(value, depth);
    };
    if (runLength) {
      DecodePackets(
          stream, count,
          [&](int64_t first, int64_t n) {
            for (int64_t i = first; i < first + n; ++i) pixels[i] = readPixel();
          },
          [&](int64_t first, int64_t n) { std::fill(pixels + first, pixels + first + n, readPixel()); });
    } else if (depth == 32) {
      ReadBlock(stream, pixels, count * 4);
    } else {
      for (int64_t i = 0; i < count; ++i) pixels[i] = readPixel();
    }
  }
  if (!topDown) FlipVertical();
  SetClipRect(YRect::FromSize(Width, Height));
  SetChanged();
}

void YBitmap::ReadTGAResource(YResource& resource, bool expandColourMapped) {
  ReadTGA(resource.OpenStream(), expandColourMapped);
}
