// PNG files through libpng, read and written through a YStream.
//
// libpng reports errors by a long jump back to the setjmp of the running call.
// A long jump across C++ objects with destructors is undefined, so every
// setjmp lives in a small function that holds no such object and only returns
// whether libpng failed; the YException is raised by the caller after the jump
// has returned. The stream callbacks catch what the stream raises and turn it
// into a libpng error, so no C++ exception crosses libpng's C frames.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <optional>

#include "core/YException.h"
#include "graphics/YBitmap.h"
#include "system/YFileStream.h"
#include "system/YStream.h"

namespace {

[[noreturn]] void RaisePngReadError() { ThrowException("Error loading a PNG file."); }

// Everything the libpng calls of one read need, in plain data.
struct PngReadState {
  YStream* Stream = nullptr;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  png_uint_32 Width = 0;
  png_uint_32 Height = 0;
  int ColorType = 0;
  int Passes = 1;
  size_t RowBytes = 0;
  int PaletteCount = 0;
  png_color Palette[PNG_MAX_PALETTE_LENGTH] = {};
  int AlphaCount = 0;
  png_byte Alphas[PNG_MAX_PALETTE_LENGTH] = {};
  png_bytep Rows = nullptr;  // the bitmap's first row; rows lie RowBytes apart
};

void PngRead(png_structp png, png_bytep data, size_t count) {
  auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
  int64_t got = -1;
  try {
    got = state->Stream->Read(data, int64_t(count));
  } catch (...) {
    got = -1;
  }
  if (got != int64_t(count)) png_error(png, "read error");
}

// Reads the header and sets up the transformations that bring every kind of
// file to 8-bit indices (palette and gray) or blue, green, red, alpha pixels.
bool PngReadHeader(PngReadState* s) {
  if (setjmp(png_jmpbuf(s->Png))) return false;
  png_set_read_fn(s->Png, s, PngRead);
  png_set_user_limits(s->Png, YRaster::MaxSide, YRaster::MaxSide);
  png_read_info(s->Png, s->Info);
  int bitDepth = 0;
  png_get_IHDR(s->Png, s->Info, &s->Width, &s->Height, &bitDepth, &s->ColorType, nullptr, nullptr, nullptr);
  if (s->ColorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(s->Png);
  if (s->ColorType == PNG_COLOR_TYPE_PALETTE && bitDepth < 8) png_set_packing(s->Png);
  if (bitDepth == 16) png_set_scale_16(s->Png);
  if (s->ColorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s->Png);
  if (s->ColorType == PNG_COLOR_TYPE_RGB) png_set_filler(s->Png, 0xFF, PNG_FILLER_AFTER);
  if ((s->ColorType & PNG_COLOR_MASK_COLOR) != 0 || s->ColorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_bgr(s->Png);
  s->Passes = png_set_interlace_handling(s->Png);
  png_read_update_info(s->Png, s->Info);
  s->RowBytes = png_get_rowbytes(s->Png, s->Info);
  if (s->ColorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    if (png_get_PLTE(s->Png, s->Info, &palette, &s->PaletteCount) != 0 && s->PaletteCount <= PNG_MAX_PALETTE_LENGTH)
      std::memcpy(s->Palette, palette, sizeof(png_color) * size_t(s->PaletteCount));
    png_bytep alphas = nullptr;
    if (png_get_tRNS(s->Png, s->Info, &alphas, &s->AlphaCount, nullptr) != 0 && alphas != nullptr &&
        s->AlphaCount <= PNG_MAX_PALETTE_LENGTH)
      std::memcpy(s->Alphas, alphas, size_t(s->AlphaCount));
    else
      s->AlphaCount = 0;
  }
  return true;
}

// Reads every row (each pass of an interlaced file over the same rows) and the end.
bool PngReadRows(PngReadState* s) {
  if (setjmp(png_jmpbuf(s->Png))) return false;
  for (int pass = 0; pass < s->Passes; ++pass)
    for (png_uint_32 y = 0; y < s->Height; ++y) png_read_row(s->Png, s->Rows + size_t(y) * s->RowBytes, nullptr);
  png_read_end(s->Png, nullptr);
  return true;
}

struct PngReadCleanup {
  PngReadState& State;
  ~PngReadCleanup() { png_destroy_read_struct(&State.Png, &State.Info, nullptr); }
};

struct PngWriteState {
  YStream* Stream = nullptr;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  png_uint_32 Width = 0;
  png_uint_32 Height = 0;
  bool PaletteMode = false;
  png_color Palette[PNG_MAX_PALETTE_LENGTH] = {};
  png_byte Alphas[PNG_MAX_PALETTE_LENGTH] = {};
  bool Translucent = false;
  png_const_bytep Rows = nullptr;
  size_t RowBytes = 0;
  // What the stream raised, handed on once libpng has returned.
  std::optional<YException> StreamFailure;
};

void PngWrite(png_structp png, png_bytep data, size_t count) {
  auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
  bool written = false;
  try {
    state->Stream->Write(data, int64_t(count));
    written = true;
  } catch (const YException& e) {
    state->StreamFailure.emplace(e);
  } catch (...) {
  }
  if (!written) png_error(png, "write error");
}

void PngFlush(png_structp png) {
  auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
  bool flushed = false;
  try {
    state->Stream->Flush();
    flushed = true;
  } catch (const YException& e) {
    state->StreamFailure.emplace(e);
  } catch (...) {
  }
  if (!flushed) png_error(png, "flush error");
}

bool PngWriteAll(PngWriteState* s) {
  if (setjmp(png_jmpbuf(s->Png))) return false;
  png_set_write_fn(s->Png, s, PngWrite, PngFlush);
  png_set_compression_level(s->Png, 9);
  png_set_IHDR(s->Png, s->Info, s->Width, s->Height, 8,
               s->PaletteMode ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (s->PaletteMode) {
    png_set_PLTE(s->Png, s->Info, s->Palette, PNG_MAX_PALETTE_LENGTH);
    if (s->Translucent) png_set_tRNS(s->Png, s->Info, s->Alphas, PNG_MAX_PALETTE_LENGTH, nullptr);
  }
  png_write_info(s->Png, s->Info);
  if (!s->PaletteMode) png_set_bgr(s->Png);
  for (png_uint_32 y = 0; y < s->Height; ++y) png_write_row(s->Png, s->Rows + size_t(y) * s->RowBytes);
  png_write_end(s->Png, nullptr);
  return true;
}

struct PngWriteCleanup {
  PngWriteState& State;
  ~PngWriteCleanup() { png_destroy_write_struct(&State.Png, &State.Info); }
};

}  // namespace

void YBitmap::ReadPNG(YStream& stream) {
  Free();
  PngReadState state;
  state.Stream = &stream;
  state.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (state.Png == nullptr) ThrowException("Could not initialize libpng.");
  state.Info = png_create_info_struct(state.Png);
  if (state.Info == nullptr) {
    png_destroy_read_struct(&state.Png, nullptr, nullptr);
    ThrowException("Could not initialize libpng info structure.");
  }
  PngReadCleanup cleanup{state};
  if (!PngReadHeader(&state)) RaisePngReadError();
  if (!IsWithinLimit(state.Width, state.Height)) RaisePngReadError();
  const int32_t width = int32_t(state.Width);
  const int32_t height = int32_t(state.Height);

  if (state.ColorType == PNG_COLOR_TYPE_PALETTE || state.ColorType == PNG_COLOR_TYPE_GRAY) {
    // The transformations leave one index byte per pixel; anything else would
    // overrun the index plane.
    if (state.RowBytes != size_t(width)) RaisePngReadError();
    YColor palette[PaletteSize];
    for (YColor& entry : palette) entry = YColor::FromValue(0xFFFFFFFF);
    if (state.ColorType == PNG_COLOR_TYPE_PALETTE) {
      if (state.PaletteCount > PaletteSize) ThrowException("Error loading PNG palette.");
      for (int k = 0; k < state.PaletteCount; ++k)
        palette[k] = YColor{state.Palette[k].blue, state.Palette[k].green, state.Palette[k].red, 255};
      for (int k = 0; k < state.AlphaCount && k < PaletteSize; ++k) palette[k].Alpha = state.Alphas[k];
    } else {
      for (int i = 0; i < PaletteSize; ++i) palette[i] = YColor{uint8_t(i), uint8_t(i), uint8_t(i), 255};
    }
    CreatePaletteDirect(width, height, palette);
    state.Rows = GetIndexPlane();
  } else {
    if (state.RowBytes != size_t(width) * 4) RaisePngReadError();
    Create(width, height);
    state.Rows = reinterpret_cast<png_bytep>(GetPixels());
  }
  if (!PngReadRows(&state)) RaisePngReadError();
  SetChanged();
}

void YBitmap::WritePNG(YStream& stream) const {
  if (Width < 1 || Height < 1) ThrowException("Empty image cannot be saved to PNG.");
  PngWriteState state;
  state.Stream = &stream;
  state.Width = png_uint_32(Width);
  state.Height = png_uint_32(Height);
  state.PaletteMode = PaletteMode;
  if (PaletteMode) {
    for (int32_t k = 0; k < PaletteSize; ++k) {
      state.Palette[k] = png_color{Palette[k].Red, Palette[k].Green, Palette[k].Blue};
      state.Alphas[k] = Palette[k].Alpha;
      if (Palette[k].Alpha != 255) state.Translucent = true;
    }
    state.Rows = IndexPlane;
    state.RowBytes = size_t(Width);
  } else {
    state.Rows = reinterpret_cast<png_const_bytep>(Pixels);
    state.RowBytes = size_t(Width) * 4;
  }
  state.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (state.Png == nullptr) ThrowException("Could not initialize libpng.");
  state.Info = png_create_info_struct(state.Png);
  if (state.Info == nullptr) {
    png_destroy_write_struct(&state.Png, nullptr);
    ThrowException("Could not initialize libpng info structure.");
  }
  PngWriteCleanup cleanup{state};
  if (!PngWriteAll(&state)) {
    if (state.StreamFailure) throw *state.StreamFailure;
    ThrowException("Error saving a PNG file.");
  }
}

void YBitmap::LoadPNGFile(const YString& path) {
  // A FIFO or a device would block the reader for ever: regular files only.
  YFileStream file(path, StreamOpenRead | StreamOpenRegular);
  ReadPNG(file);
  file.Close();
}

void YBitmap::SavePNGFile(const YString& path) const {
  YFileStream file(path, StreamOpenWrite | StreamOpenCreate);
  WritePNG(file);
  file.Commit();
}
