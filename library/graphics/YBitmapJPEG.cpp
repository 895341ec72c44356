// JPEG images through libjpeg-turbo, read from and written to a YStream.
//
// The library's error exit formats its message and long-jumps back to the
// setjmp of the running call. As with libpng, each setjmp lives in a small
// function without C++ objects that only reports failure; the YException is
// raised by the caller once the jump has returned. The stream callbacks catch
// what the stream raises and turn it into a library error.

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <optional>

#include "core/YBuffer.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "graphics/YBitmap.h"
#include "graphics/YImageRows.h"
#include "system/YStream.h"

// The decompressor's state lives in the row reader across its steps, so its
// parts have a name outside this file's anonymous namespace.
namespace YJpegReading {

struct JpegErrorManager {
  jpeg_error_mgr Base;
  jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

struct JpegReadState {
  jpeg_decompress_struct Info;
  JpegErrorManager Error;
  YStream* Stream = nullptr;
  JSAMPLE* Row = nullptr;     // one sample row of Width x Components bytes
  uint8_t* Pixels = nullptr;  // the bitmap's 32-bit pixels
};

}  // namespace YJpegReading

namespace {

using YJpegReading::JpegErrorManager;
using YJpegReading::JpegReadState;

constexpr size_t JpegBufferSize = 4096;


void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
  (*info->err->format_message)(info, error->Message);
  longjmp(error->Jump, 1);
}

// The standard error manager with the error exit replaced; warnings keep the
// library's handling.
void InitErrorManager(JpegErrorManager& error) {
  jpeg_std_error(&error.Base);
  error.Base.error_exit = JpegErrorExit;
  error.Message[0] = 0;
}

// ---- reading ----

struct JpegSource {
  jpeg_source_mgr Base;
  YStream* Stream;
  JOCTET* Buffer;
  bool StartOfFile;
};

void JpegInitSource(j_decompress_ptr info) { reinterpret_cast<JpegSource*>(info->src)->StartOfFile = true; }

boolean JpegFillInputBuffer(j_decompress_ptr info) {
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  int64_t got = -1;
  try {
    got = source->Stream->Read(source->Buffer, int64_t(JpegBufferSize));
  } catch (...) {
    got = -1;
  }
  if (got < 0) ERREXIT(info, JERR_FILE_READ);
  if (got == 0) {
    if (source->StartOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
    // A stream that ends early: a fake end-of-image marker lets the library
    // finish the image with what it has.
    WARNMS(info, JWRN_JPEG_EOF);
    source->Buffer[0] = JOCTET(0xFF);
    source->Buffer[1] = JOCTET(JPEG_EOI);
    got = 2;
  }
  source->Base.next_input_byte = source->Buffer;
  source->Base.bytes_in_buffer = size_t(got);
  source->StartOfFile = false;
  return TRUE;
}

void JpegSkipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = info->src;
  while (size_t(count) > source->bytes_in_buffer) {
    count -= long(source->bytes_in_buffer);
    JpegFillInputBuffer(info);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= size_t(count);
}

void JpegTermSource(j_decompress_ptr) {}


bool JpegReadHeader(JpegReadState* s) {
  if (setjmp(s->Error.Jump)) return false;
  jpeg_create_decompress(&s->Info);
  auto* source = static_cast<JpegSource*>(
      (*s->Info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&s->Info), JPOOL_PERMANENT, sizeof(JpegSource)));
  source->Buffer = static_cast<JOCTET*>(
      (*s->Info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&s->Info), JPOOL_PERMANENT, JpegBufferSize));
  source->Stream = s->Stream;
  source->StartOfFile = true;
  source->Base.init_source = JpegInitSource;
  source->Base.fill_input_buffer = JpegFillInputBuffer;
  source->Base.skip_input_data = JpegSkipInputData;
  source->Base.resync_to_restart = jpeg_resync_to_restart;
  source->Base.term_source = JpegTermSource;
  source->Base.bytes_in_buffer = 0;
  source->Base.next_input_byte = nullptr;
  s->Info.src = &source->Base;
  jpeg_read_header(&s->Info, TRUE);
  // Gray and colour images come out as the bitmap's blue, green, red, alpha
  // bytes (the library's own conversion, written straight into the rows);
  // four-component files ask for red, green, blue triples, which the library
  // or the reader refuses, as before.
  const bool fourComponents = s->Info.jpeg_color_space == JCS_CMYK || s->Info.jpeg_color_space == JCS_YCCK;
  s->Info.out_color_space = fourComponents ? JCS_RGB : JCS_EXT_BGRA;
  return true;
}

bool JpegStart(JpegReadState* s) {
  if (setjmp(s->Error.Jump)) return false;
  jpeg_start_decompress(&s->Info);
  return true;
}

// Decodes rows until the first limit rows are done; the last row of the
// image also ends the decompression.
bool JpegReadRows(JpegReadState* s, JDIMENSION limit) {
  if (setjmp(s->Error.Jump)) return false;
  const JDIMENSION width = s->Info.output_width;
  const bool direct = s->Info.out_color_space == JCS_EXT_BGRA;
  const JDIMENSION end = std::min(limit, s->Info.output_height);
  while (s->Info.output_scanline < end) {
    uint8_t* out = s->Pixels + size_t(s->Info.output_scanline) * width * 4;
    JSAMPROW rows[1] = {direct ? out : s->Row};
    if (jpeg_read_scanlines(&s->Info, rows, 1) != 1) break;  // only a suspending source returns 0
    if (direct) continue;
    const JSAMPLE* in = s->Row;
    for (JDIMENSION x = 0; x < width; ++x, in += 3, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 255;
    }
  }
  if (s->Info.output_scanline >= s->Info.output_height) jpeg_finish_decompress(&s->Info);
  return true;
}

[[noreturn]] void RaiseJpegError(const char* message) {
  ThrowException(YFormat::FromLiteral("Error loading JPEG file - {0}") << YString::FromCString(message));
}

// ---- writing ----

struct JpegDestination {
  jpeg_destination_mgr Base;
  YStream* Stream;
  JOCTET* Buffer;
  std::optional<YException>* Failure;
};

// Writes count buffer bytes to the stream; a stream failure becomes a library error.
void JpegFlushBuffer(j_compress_ptr info, size_t count) {
  auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
  bool written = false;
  try {
    destination->Stream->Write(destination->Buffer, int64_t(count));
    written = true;
  } catch (const YException& e) {
    destination->Failure->emplace(e);
  } catch (...) {
  }
  if (!written) ERREXIT(info, JERR_FILE_WRITE);
  destination->Base.next_output_byte = destination->Buffer;
  destination->Base.free_in_buffer = JpegBufferSize;
}

void JpegInitDestination(j_compress_ptr info) {
  auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
  destination->Base.next_output_byte = destination->Buffer;
  destination->Base.free_in_buffer = JpegBufferSize;
}

boolean JpegEmptyOutputBuffer(j_compress_ptr info) {
  JpegFlushBuffer(info, JpegBufferSize);
  return TRUE;
}

void JpegTermDestination(j_compress_ptr info) { JpegFlushBuffer(info, JpegBufferSize - info->dest->free_in_buffer); }

struct JpegWriteState {
  jpeg_compress_struct Info;
  JpegErrorManager Error;
  YStream* Stream = nullptr;
  int Quality = 90;
  JDIMENSION Width = 0;
  JDIMENSION Height = 0;
  const uint8_t* Pixels = nullptr;  // blue, green, red, alpha
  JSAMPLE* Row = nullptr;
  std::optional<YException> Failure;
};

bool JpegWriteAll(JpegWriteState* s) {
  if (setjmp(s->Error.Jump)) return false;
  jpeg_create_compress(&s->Info);
  auto* destination = static_cast<JpegDestination*>(
      (*s->Info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&s->Info), JPOOL_PERMANENT, sizeof(JpegDestination)));
  destination->Buffer = static_cast<JOCTET*>(
      (*s->Info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&s->Info), JPOOL_PERMANENT, JpegBufferSize));
  destination->Stream = s->Stream;
  destination->Failure = &s->Failure;
  destination->Base.init_destination = JpegInitDestination;
  destination->Base.empty_output_buffer = JpegEmptyOutputBuffer;
  destination->Base.term_destination = JpegTermDestination;
  s->Info.dest = &destination->Base;
  s->Info.image_width = s->Width;
  s->Info.image_height = s->Height;
  s->Info.input_components = 3;
  s->Info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&s->Info);
  jpeg_set_quality(&s->Info, s->Quality, TRUE);
  jpeg_start_compress(&s->Info, TRUE);
  while (s->Info.next_scanline < s->Info.image_height) {
    const uint8_t* in = s->Pixels + size_t(s->Info.next_scanline) * s->Width * 4;
    JSAMPLE* out = s->Row;
    for (JDIMENSION x = 0; x < s->Width; ++x, in += 4, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
    JSAMPROW rows[1] = {s->Row};
    jpeg_write_scanlines(&s->Info, rows, 1);
  }
  jpeg_finish_compress(&s->Info);
  return true;
}

}  // namespace

// ---- YJpegRowReader ----

struct YJpegRowReader::State {
  YJpegReading::JpegReadState Read;
  YBuffer Row;
  bool Created = false;
  ~State() {
    if (Created) jpeg_destroy_decompress(&Read.Info);
  }
};

YJpegRowReader::YJpegRowReader() = default;
YJpegRowReader::~YJpegRowReader() = default;

void YJpegRowReader::Start(YBitmap& bitmap, YStream& stream) {
  bitmap.Free();
  Reading = std::make_unique<State>();
  YJpegReading::JpegReadState& state = Reading->Read;
  state.Stream = &stream;
  InitErrorManager(state.Error);
  state.Info.err = &state.Error.Base;
  state.Info.mem = nullptr;
  Reading->Created = true;
  if (!JpegReadHeader(&state)) RaiseJpegError(state.Error.Message);
  // Sizes come from the file: checked before the library allocates for them.
  if (!YRaster::IsWithinLimit(state.Info.image_width, state.Info.image_height))
    RaiseJpegError("Image size exceeds the supported limit.");
  if (!JpegStart(&state)) RaiseJpegError(state.Error.Message);
  // Only the bitmap's four bytes or red, green, blue triples are taken
  // (four-component files cannot be converted and are refused by the library
  // or here).
  const int components = state.Info.out_color_space == JCS_EXT_BGRA ? 4 : 3;
  if (state.Info.output_components != components) RaiseJpegError("Unsupported number of colour components.");
  const int32_t width = int32_t(state.Info.output_width);
  const int32_t height = int32_t(state.Info.output_height);
  if (!YRaster::IsWithinLimit(width, height)) RaiseJpegError("Image size exceeds the supported limit.");
  bitmap.CreateCleared(width, height);
  Reading->Row = YBuffer(int64_t(width) * 3);
  state.Row = Reading->Row.GetData();
}

void YJpegRowReader::ReadTo(YBitmap& bitmap, int32_t rows) {
  YJpegReading::JpegReadState& state = Reading->Read;
  if (rows <= int32_t(state.Info.output_scanline)) return;
  state.Pixels = reinterpret_cast<uint8_t*>(bitmap.GetPixels());
  if (!JpegReadRows(&state, JDIMENSION(rows))) RaiseJpegError(state.Error.Message);
  bitmap.SetChanged();
}

int32_t YJpegRowReader::GetRows() const { return Reading ? int32_t(Reading->Read.Info.output_scanline) : 0; }

// ---- whole images ----

void YBitmap::ReadJPEG(YStream& stream) {
  YJpegRowReader reader;
  reader.Start(*this, stream);
  reader.ReadTo(*this, GetHeight());
  SetChanged();
}

void YBitmap::WriteJPEG(YStream& stream, int32_t quality) const {
  if (Width < 1 || Height < 1) ThrowException("Empty image cannot be saved to JPEG.");
  if (PaletteMode) {
    YBitmap expanded(*this);
    expanded.ExpandPalette();
    expanded.WriteJPEG(stream, quality);
    return;
  }
  JpegWriteState state;
  state.Stream = &stream;
  state.Quality = quality;
  state.Width = JDIMENSION(Width);
  state.Height = JDIMENSION(Height);
  state.Pixels = reinterpret_cast<const uint8_t*>(Pixels);
  YBuffer row(int64_t(Width) * 3);
  state.Row = row.GetData();
  InitErrorManager(state.Error);
  state.Info.err = &state.Error.Base;
  state.Info.mem = nullptr;
  struct Cleanup {
    jpeg_compress_struct& Info;
    ~Cleanup() { jpeg_destroy_compress(&Info); }
  } cleanup{state.Info};
  if (!JpegWriteAll(&state)) {
    if (state.Failure) throw *state.Failure;
    ThrowException(YFormat::FromLiteral("Error saving JPEG file - {0}") << YString::FromCString(state.Error.Message));
  }
}
