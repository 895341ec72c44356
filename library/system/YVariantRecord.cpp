#include "system/YVariantRecord.h"

#include <bit>
#include <cstring>
#include <limits>

#include "core/YBuffer.h"
#include "core/YCodec.h"
#include "core/YException.h"
#include "system/YMemoryStream.h"
#include "system/YStreamText.h"
#include "system/YZlibStream.h"

namespace {

static_assert(std::endian::native == std::endian::little, "records are little-endian and written in place");

// Compression quality of variant blocks (zlib level 9).
constexpr int32_t BlockQuality = 100;

using namespace YVariantRecordTags;
constexpr unsigned char TagUnknown = '!';

constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
// Texts up to this many bytes (zero included) are narrowed on the stack.
constexpr int64_t ShortTextArea = 256;

// A tag and a fixed payload of at most 8 bytes, kept together in the buffer.
void PutFixed(YbxWriteBuffer& writer, unsigned char tag, const void* payload, int32_t count) {
  unsigned char record[9];
  record[0] = tag;
  std::memcpy(record + 1, payload, size_t(count));
  writer.Put(record, 1 + count);
}

// A tag and its size field in the buffer, then a payload that goes through the
// buffer when it fits and straight to the stream when it does not.
template <typename Size>
void PutSized(YbxWriteBuffer& writer, unsigned char tag, Size size, const void* payload, int64_t count) {
  PutFixed(writer, tag, &size, int32_t(sizeof(Size)));
  writer.Put(payload, count);
}

void WriteIntegerRecord(YbxWriteBuffer& writer, int64_t value) {
  if (value >= -128 && value <= 127) {
    const int8_t narrow = int8_t(value);
    PutFixed(writer, TagInt8, &narrow, 1);
  } else if (value >= -32768 && value <= 32767) {
    const int16_t narrow = int16_t(value);
    PutFixed(writer, TagInt16, &narrow, 2);
  } else if (value >= std::numeric_limits<int32_t>::min() && value <= Int32Max) {
    const int32_t narrow = int32_t(value);
    PutFixed(writer, TagInt32, &narrow, 4);
  } else {
    PutFixed(writer, TagInt64, &value, 8);
  }
}

void WriteTextRecord(YbxWriteBuffer& writer, const YString24& text) {
  const YTextView view = text.View();
  bool narrow = true;
  bool zero = false;
  for (int32_t i = 0; i < view.Length; ++i) {
    narrow = narrow && view[i] <= 0xFF;
    zero = zero || view[i] == 0;
  }
  // A zero character would end an 8-bit record early and leave the rest of the
  // text to be read as records: such texts take the counted UTF-8 form.
  if (narrow && !zero) {
    // The code units as single bytes and a zero byte; short texts are narrowed
    // on the stack, so writing them allocates nothing.
    const int64_t count = int64_t(view.Length) + 1;
    unsigned char area[ShortTextArea];
    YBuffer longText;
    unsigned char* out = area;
    if (count > ShortTextArea) {
      longText = YBuffer(count);
      out = longText.GetData();
    }
    for (int32_t i = 0; i < view.Length; ++i) out[i] = static_cast<unsigned char>(view[i]);
    out[view.Length] = 0;
    writer.Put(&TagLatin1Text, 1);
    writer.Put(out, count);
    return;
  }
  const YBuffer bytes = YCodec::Find(YString("utf8"))->Encode(YString(text), false);
  // The count field is 32 bits: a longer encoding cannot be stored.
  if (bytes.GetSize() > Int32Max) ThrowException(YString("Data range not available."));
  PutSized(writer, TagUtf8Text, int32_t(bytes.GetSize()), bytes.GetData(), bytes.GetSize());
}

void WriteBlockRecord(YbxWriteBuffer& writer, const YVariant& value) {
  const YBuffer* block = value.GetBlock();
  const int64_t size = block ? block->GetSize() : 0;
  const unsigned char* bytes = block ? block->GetData() : nullptr;
  const bool compressed = value.IsCompressed();
  if (size > Int32Max) {
    PutSized(writer, compressed ? TagCompressedBlock64 : TagBlock64, size, bytes, size);
  } else {
    PutSized(writer, compressed ? TagCompressedBlock32 : TagBlock32, int32_t(size), bytes, size);
  }
}

// The bytes a text stands for (base64 or hexadecimal pairs), inflated when
// asked and when they are zlib data, else as they are.
int64_t ExtractText(const YString24& text, YStream& target, bool decompress, bool dollar, int64_t maximum) {
  YMemoryStream decoded;
  DecodeBase64Text(decoded, YString(text), dollar);
  decoded.Seek(0, YStream::SeekStart);
  if (decompress) {
    YMemoryStream inflated;
    bool inflatedAll = false;
    try {
      YZlibStream zlib;
      zlib.Open(&decoded, false, BlockQuality);
      YStream::CopyTo(zlib, inflated, maximum);
      inflatedAll = true;
    } catch (const YException&) {
      // Not zlib data: the decoded bytes themselves are the content.
      decoded.Seek(0, YStream::SeekStart);
    }
    if (inflatedAll) {
      inflated.Seek(0, YStream::SeekStart);
      return YStream::CopyTo(inflated, target, inflated.GetSize());
    }
  }
  return YStream::CopyTo(decoded, target, maximum);
}

}  // namespace

// ---- YbxWriteBuffer ----

YbxWriteBuffer::YbxWriteBuffer(YStream& target, int32_t capacity)
    : Target(&target),
      Buffer(new unsigned char[size_t(capacity > 0 ? capacity : 1)]),
      Capacity(capacity > 0 ? capacity : 1) {}

void YbxWriteBuffer::Put(const void* data, int64_t count) {
  if (count <= 0) return;
  if (count > Capacity - Position) FlushBuffer();
  if (count > Capacity) {
    Target->Write(data, count);
    return;
  }
  std::memcpy(Buffer.get() + Position, data, size_t(count));
  Position += int32_t(count);
}

void YbxWriteBuffer::FlushBuffer() {
  if (Position == 0) return;
  const int32_t count = Position;
  Position = 0;
  Target->Write(Buffer.get(), count);
}

// ---- records ----

void WriteRecord(const YVariant& value, YbxWriteBuffer& writer) {
  switch (value.GetType()) {
    case YVariant::TypeInt64:
    case YVariant::TypeInt32:
    case YVariant::TypeInt16:
    case YVariant::TypeInt8:
      WriteIntegerRecord(writer, value.GetInt64());
      return;
    case YVariant::TypeFloat: {
      const float number = value.GetFloat();
      PutFixed(writer, TagFloat, &number, 4);
      return;
    }
    case YVariant::TypeDouble: {
      const double number = value.GetDouble();
      PutFixed(writer, TagDouble, &number, 8);
      return;
    }
    case YVariant::TypeText:
      WriteTextRecord(writer, value.GetText());
      return;
    case YVariant::TypeBlock:
      WriteBlockRecord(writer, value);
      return;
    default:
      writer.Put(&TagUnknown, 1);
      return;
  }
}

// ---- blocks ----

void SetBuffer(YVariant& value, const void* bytes, int64_t length, bool compress) {
  if (length < 1) {
    value.Clear();
    return;
  }
  if (!compress) {
    value.SetBlock(bytes, length, false);
    return;
  }
  // Compressed first, so that a failure leaves the value as it was.
  YMemoryStream memory;
  {
    YZlibStream zlib;
    zlib.Open(&memory, true, BlockQuality);
    zlib.Write(bytes, length);
    zlib.Finish();
    zlib.Close();
  }
  YBuffer block;
  memory.Detach(block);
  const int64_t size = block.GetSize();
  value.TakeBlock(block.Detach(), size, true);
}

int64_t ExtractData(const YVariant& value, YStream& target, bool decompress, bool dollar, int64_t maximum) {
  if (value.IsNumber()) ThrowException(YString("Not a buffer variant."));
  if (maximum <= 0) return 0;
  if (value.GetType() == YVariant::TypeBlock) {
    const YBuffer* block = value.GetBlock();
    if (!block || block->GetSize() == 0) return 0;
    if (!value.IsCompressed()) {
      const int64_t count = block->GetSize() < maximum ? block->GetSize() : maximum;
      target.Write(block->GetData(), count);
      return count;
    }
    // Inflated in place, through a stream that borrows the block's bytes.
    YMemoryStream stored;
    stored.AttachBuffer(*block);
    YZlibStream zlib;
    zlib.Open(&stored, false, BlockQuality);
    return YStream::CopyTo(zlib, target, maximum);
  }
  return ExtractText(value.GetText(), target, decompress, dollar, maximum);
}
